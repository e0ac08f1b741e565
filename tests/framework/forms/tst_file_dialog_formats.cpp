// Qt's own file dialog lists sizes and dates in the program's German formats,
// also where the system's locale is C or English, and its date column is wide
// enough for them.

#include "framework/forms/qorfiledialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// What the dialog showed, widths in pixels. The texts stay empty when the row was not found, so
// the comparisons of size and date fail then.
struct TShownRow
{
    QString Size;
    QString Date;
    int DateTextWidth = 0;
    int DateColumnWidth = 0;
};

// The detail view's row of FileName in the open dialog, once the dialog has
// read its folder; the dialog is then cancelled.
void ReadRowAndCancel(const QString &fileName, TShownRow *shown)
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    // The dialog may not be up yet, so the function calls itself again after 10 ms. fileName is
    // copied into the lambda, while shown must outlive the retries.
    if (dialog == nullptr) {
        QTimer::singleShot(10, [fileName, shown] { ReadRowAndCancel(fileName, shown); });
        return;
    }
    QTreeView *view = nullptr;
    // The dialog can hold several tree views; the visible one is taken.
    for (QTreeView *candidate : dialog->findChildren<QTreeView *>()) {
        if (candidate->isVisible())
            view = candidate;
    }
    QModelIndex name;
    QDeadlineTimer deadline(10000);
    // The folder is read in the background, so qWait lets events run between looks, for up to ten
    // seconds.
    while (view != nullptr && !deadline.hasExpired()) {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            if (index.data().toString() == fileName)
                name = index;
        }
        if (name.isValid())
            break;
        QTest::qWait(20);
    }
    if (name.isValid()) {
        // In Qt's file model column 1 is the size and column 3 the date of change.
        shown->Size = name.siblingAtColumn(1).data().toString();
        shown->Date = name.siblingAtColumn(3).data().toString();
        shown->DateTextWidth = view->fontMetrics().horizontalAdvance(shown->Date);
        shown->DateColumnWidth = view->header()->sectionSize(3);
    }
    // Reached without a row too, as OpenFileDialog would otherwise never return.
    dialog->reject();
}

TEST(FileDialogFormats, SizesAndDatesAreGermanAndTheDateColumnHoldsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = QStringLiteral("Bewegungsdaten.xml");
    QFile file(dir.filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 * 1024, so the size has a fraction and shows the decimal comma.
    file.write(QByteArray(1536, 'x'));
    // Written out before the time is set, since a later write would change the file's time again.
    ASSERT_TRUE(file.flush());
    const QDateTime modified(QDate(2026, 12, 18), QTime(5, 55));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    // Holds the default locale, which applies to the whole process and is put back after the
    // dialog.
    const QLocale before;
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    const TFileDialogHandlers handlers = SetFileDialogHandlers({});
    TShownRow shown;
    // Queued first, because OpenFileDialog blocks until the dialog is closed.
    QTimer::singleShot(0, [&] { ReadRowAndCancel(fileName, &shown); });
    const QString chosen = OpenFileDialog({nullptr, QStringLiteral("Datei öffnen"), dir.path(), QString(),
                                           QStringLiteral("Alle Dateien (*)"), QString()});
    SetFileDialogHandlers(handlers);
    QLocale::setDefault(before);

    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(shown.Date, german.toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(shown.Size, german.formattedDataSize(1536));
    EXPECT_GE(shown.DateColumnWidth, shown.DateTextWidth);
}

} // namespace
