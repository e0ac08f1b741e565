// The progress form of the structure refresh, as a real widget.

#include "framework/db/database/qoributils.h"
#include "framework/db/backup/tformdbrefresh.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/images/tqorresimage.h"
#include "tests/support/testdatabase.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives a real progress form through its public calls and reads the outcome back from its child
// widgets, found by object name. SetStep moves the run from row to row and back to 0 at its end,
// Timer1Timer is called directly instead of waiting for the clock, and ShowFailed ends a run
// early. The last test hands over an opened database before show(), since the information text is
// compared right after showing.
QLabel *Label(const TFormDBRefresh &form, const char *name)
{
    auto *label = form.findChild<QLabel *>(QLatin1String(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
}

// EXPECT_NE lets the helper go on and return its pointer. ASSERT_NE would not compile here,
// because it leaves the function with a plain return.
TqorResImage *Image(const TFormDBRefresh &form, const char *name)
{
    auto *image = form.findChild<TqorResImage *>(QLatin1String(name));
    EXPECT_NE(image, nullptr) << name;
    return image;
}

} // namespace

TEST(RefreshForm, FormatElapsed)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0, 0));
    struct Case
    {
        qint64 seconds;
        const char *text;
    };
    // Hours appear from 3600 seconds on, and only then are the minutes padded: 605 is 10 * 60 + 5
    // and gives "10:05", while 3725 is 3600 + 2 * 60 + 5 and gives "1:02:05".
    const Case cases[] = {{0, "0:00"},     {59, "0:59"},       {60, "1:00"},        {605, "10:05"},
                          {3599, "59:59"}, {3600, "1:00:00"},  {3725, "1:02:05"},   {36061, "10:01:01"},
                          // the same distance, whichever comes first
                          {-59, "0:59"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TFormDBRefresh::FormatElapsed(start.addSecs(c.seconds), start), QLatin1String(c.text));
    }
    // Parts of a second do not count.
    EXPECT_EQ(TFormDBRefresh::FormatElapsed(start.addMSecs(59999), start), QStringLiteral("0:59"));
}

TEST(RefreshForm, TextsAndLayoutAfterCreation)
{
    TFormDBRefresh form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Aktualisierung der Datenbankstruktur"));
    EXPECT_EQ(form.size(), QSize(444, 301));
    EXPECT_EQ(Label(form, "lblDBBackup")->text(), QStringLiteral("Datenbank sichern"));
    EXPECT_EQ(Label(form, "lblDBTest")->text(), QStringLiteral("Sicherung überprüfen"));
    EXPECT_EQ(Label(form, "lblDBRestore")->text(), QStringLiteral("Datenbank rücksichern"));
    EXPECT_EQ(Label(form, "lblDBRefresh")->text(), QStringLiteral("Gesamtdauer"));
    for (const char *name : {"lblDBBackup", "lblDBTest", "lblDBRestore"})
        EXPECT_FALSE(Label(form, name)->isEnabled()) << name;
    for (const char *name : {"lblDBBackupTime", "lblDBTestTime", "lblDBRestoreTime", "lblDBRefreshTime"})
        EXPECT_TRUE(Label(form, name)->text().isEmpty()) << name;
    EXPECT_TRUE(Label(form, "lblInfo")->wordWrap());
    EXPECT_EQ(Label(form, "lblInfo")->font().pixelSize(), 13);
    auto *timer = form.findChild<QTimer *>(QStringLiteral("Timer1"));
    // Fatal, because the next lines dereference the timer.
    ASSERT_NE(timer, nullptr);
    // The timer has its one-second interval from the start but stands still until a step begins.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(form.Step(), 0);
    EXPECT_FALSE(form.findChild<QProgressBar *>(QStringLiteral("ProgressBar"))->isTextVisible());
    // Without a database the information stays empty.
    form.show();
    EXPECT_TRUE(Label(form, "lblInfo")->text().isEmpty());
}

TEST(RefreshForm, StepsEnableTheirRowsAndTickTheFinishedOnes)
{
    TFormDBRefresh form;
    form.show();
    auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    auto *timer = form.findChild<QTimer *>(QStringLiteral("Timer1"));

    form.SetStep(1);
    EXPECT_TRUE(Label(form, "lblDBBackup")->isEnabled());
    EXPECT_FALSE(Label(form, "lblDBTest")->isEnabled());
    // QProgressBar shows a busy indicator instead of a percentage when its minimum and maximum are
    // both 0.
    EXPECT_EQ(bar->maximum(), 0); // moving block
    EXPECT_TRUE(timer->isActive());
    // A row gets its tick when the run moves on, not when its own step starts.
    EXPECT_TRUE(Image(form, "imgDBBackup")->PictureResourceName().isEmpty());

    form.SetStep(2);
    EXPECT_TRUE(Label(form, "lblDBTest")->isEnabled());
    EXPECT_EQ(Image(form, "imgDBBackup")->PictureResourceName(), QStringLiteral("BTNUEBERNEHMEN"));
    EXPECT_TRUE(Image(form, "imgDBTest")->PictureResourceName().isEmpty());

    // Called by hand, so the test need not wait a second. Step 2 has just begun, so both its row
    // and the total read "0:00".
    form.Timer1Timer();
    EXPECT_EQ(Label(form, "lblDBTestTime")->text(), QStringLiteral("0:00"));
    EXPECT_EQ(Label(form, "lblDBRefreshTime")->text(), QStringLiteral("0:00"));
    // A tick writes the time of the current row and the total. No tick came during step 1, so its
    // time is still blank.
    EXPECT_TRUE(Label(form, "lblDBBackupTime")->text().isEmpty());

    form.SetStep(3);
    EXPECT_TRUE(Label(form, "lblDBRestore")->isEnabled());
    EXPECT_EQ(Image(form, "imgDBTest")->PictureResourceName(), QStringLiteral("BTNUEBERNEHMEN"));

    // Step 0 ends a good run: it ticks the row just left, stops the timer and takes the bar out of
    // its busy state.
    form.SetStep(0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(Image(form, "imgDBRestore")->PictureResourceName(), QStringLiteral("BTNUEBERNEHMEN"));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(form.Step(), 0);
}

TEST(RefreshForm, FailureStopsTheClockWithARedHalfBar)
{
    TFormDBRefresh form;
    form.show();
    form.SetStep(1);
    form.SetStep(3); // a refresh without test
    // Only the step being left is ticked. Going from 1 to 3 must not mark the test in between as
    // done.
    EXPECT_TRUE(Image(form, "imgDBTest")->PictureResourceName().isEmpty());
    EXPECT_EQ(Image(form, "imgDBBackup")->PictureResourceName(), QStringLiteral("BTNUEBERNEHMEN"));
    form.ShowFailed();
    auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    EXPECT_FALSE(form.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
    // Without this check a bar still in its busy state would pass the line above, since 0 equals 0
    // / 2.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->palette().color(QPalette::Highlight), QColor(Qt::red));
    // Unlike SetStep(0), a failure leaves the row of the current step without a tick.
    EXPECT_TRUE(Image(form, "imgDBRestore")->PictureResourceName().isEmpty());
}

TEST(RefreshForm, ShowTellsWhyTheDatabaseIsRebuilt)
{
    const QString path = DbTest::NewDatabaseFile();
    TQORIbDb db;
    db.SetDatabaseName(path);
    db.SetParams(DbTest::ConnectParams());
    db.SetUpdateOnConnect(false);
    TIBTransaction tr;
    SetWriteTransactionParams(tr);
    db.SetDefaultTransaction(&tr);
    db.Open();
    // Declared after the database and the transaction, so the form is destroyed before both.
    TFormDBRefresh form;
    form.SetDatabase(&db);
    form.show();
    const QString text = Label(form, "lblInfo")->text();
    // The text is compared by its start and its end, because the creation date stands between
    // them. The date is looked for separately below.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datenbank ") + path + QStringLiteral(" wurde am "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" mit Firebird 3.0 erzeugt, die aktuelle Serverversion ist Firebird 3.0.\n\n"
                                             "Aus diesem Grund muss die Datenbankstruktur angepasst werden.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}
