// Every master-data dialog opened from its list as the program opens it, by
// F2 on a row and by a click on "Anlegen": its first edit shows its value
// selected, so that what the clerk types replaces it.

#include "app/masterdata/tfrmvorlagen.h"
#include "app/masterdata/tmasterdatadialog.h"
#include "framework/db/list/tdslistframe.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QToolBar>

namespace {

using msgtest::DriveNextModal;

class DialogEntryTest : public MasterDataTest
{
protected:
    // Client 5 and month 71 are current; each list has a row (the note
    // templates those of a new database).
    void SetUp() override
    {
        MasterDataTest::SetUp();
        AddMusterClient();
        Exec({QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (52, '200', 'Auftrag', 1, 5)"),
              QStringLiteral("insert into ORTE (ID, PLZ, ORTSNAME, ORTSTEIL) values (55, '54290', 'Trier', 'Mitte')")});
        main->LoadCurrentSelection();
    }
};

// The edit a dialog's first value is typed into: the focused line edit, or
// the line edit of a focused spin box.
QLineEdit *FocusedEdit()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        return edit;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return spin->findChild<QLineEdit *>();
    return nullptr;
}

struct TDialogCase
{
    const char *name;
    // Shows the list as the program does and returns when it is closed.
    std::function<void(TfrmMain &)> open;
    // The row's value of the first edit, as F2 shows it.
    QString value;
    // Enter presses before the first edit: the month dialog starts with its
    // month list and has its first edit, the year, after it.
    int entersBefore = 0;
};

struct TWay
{
    const char *name;
    // Opens the dialog from the list window.
    std::function<void(TFormQueryDialog *)> open;
    bool shows;
};

// The first edit of Form as it opened: its whole value selected, and a typed
// digit replaces it. Then Esc leaves the form without a change.
void CheckFirstEdit(TMasterDataDialog *form, const TDialogCase &dialog, bool showsRow)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QWindow *window = form->windowHandle();
    for (int i = 0; i < dialog.entersBefore; ++i)
        QTest::keyClick(window, Qt::Key_Return);
    QLineEdit *edit = FocusedEdit();
    ASSERT_NE(edit, nullptr) << "the focus is in an edit";
    if (showsRow) {
        EXPECT_EQ(edit->text(), dialog.value);
    }
    EXPECT_EQ(edit->selectedText(), edit->text()) << "the whole value is selected";
    QTest::keyClick(window, '7');
    EXPECT_EQ(edit->text(), QStringLiteral("7")) << "the typed digit replaces the value";
    for (int i = 0; i < 3 && form->isVisible(); ++i)
        QTest::keyClick(window, Qt::Key_Escape);
}

} // namespace

TEST_F(DialogEntryTest, EveryMasterDataDialogOpensWithItsFirstValueSelected)
{
    const TDialogCase dialogs[] = {
        {"cost centres", [](TfrmMain &m) { m.actKostenstellenErfassen->trigger(); }, QStringLiteral("100")},
        {"cost units", [](TfrmMain &m) { m.actKostentraegerErfassen->trigger(); }, QStringLiteral("200")},
        // The number of a stored wage type cannot be changed; its name comes first.
        {"wage types", [](TfrmMain &m) { m.actLohnartErfassen->trigger(); }, QStringLiteral("Stundenlohn")},
        {"employees", [](TfrmMain &m) { m.actPersonalErfassen->trigger(); }, QStringLiteral("1001")},
        {"places", [](TfrmMain &m) { m.actOrtErfassen->trigger(); }, QStringLiteral("54290")},
        {"note templates",
         // As the capture frame's "Vorlage" opens it.
         [](TfrmMain &m) {
             TfrmVorlagen vorlagen(m);
             vorlagen.SelectVorlage();
         },
         QStringLiteral("Krankheit")},
        {"clients", [](TfrmMain &m) { m.actMandantWechseln->trigger(); }, QStringLiteral("5")},
        {"months", [](TfrmMain &m) { m.actAbrechnungsMonatAnlegen->trigger(); }, QStringLiteral("2024"), 1},
    };
    const TWay ways[] = {
        {"F2", [](TFormQueryDialog *list) { QTest::keyClick(list->windowHandle(), Qt::Key_F2); }, true},
        {"a click on Anlegen",
         [](TFormQueryDialog *list) {
             QWidget *button = list->dsList->ToolBar->widgetForAction(list->dsList->tbNew);
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               button->mapTo(list, button->rect().center()));
         },
         false},
    };
    for (const TDialogCase &dialog : dialogs) {
        for (const TWay &way : ways) {
            SCOPED_TRACE(std::string(dialog.name) + ", opened by " + way.name);
            bool driven = false;
            msgtest::DriveNextModal<TFormQueryDialog>(
                [&](TFormQueryDialog *list) {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
                    // The second opening of the same form starts afresh too.
                    for (int opening = 1; opening <= 2; ++opening) {
                        SCOPED_TRACE(opening);
                        DriveNextModal<TMasterDataDialog>(
                            [&](TMasterDataDialog *form) { CheckFirstEdit(form, dialog, way.shows); });
                        way.open(list);
                        QCoreApplication::processEvents();
                    }
                    QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
                },
                &driven);
            dialog.open(*main);
            EXPECT_TRUE(driven);
        }
    }
    EXPECT_TRUE(messages.Messages().empty());
}
