// The places dialog on a real client database: a new place by keyboard from
// the main window's action, the findings of a place without postcode or
// name, the pick with its three results, and a delete.

#include "app/masterdata/tfrmorte.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QAction>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// Drives the places dialog, partly through the main window's action and partly through dialogs
// built directly on main. The fixture seeds one place, 11, so expected counts are that row plus or
// minus what a test does. RunAction opens the list and hands it to a callback, and Count reads the
// table while the list is still open or after it has closed. Forms and message windows are queued
// with DriveNextModal before the step that opens them.
class OrteTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        Exec({QStringLiteral("insert into ORTE (ID, PLZ, ORTSNAME, ORTSTEIL, VORWAHL) "
                             "values (11, '54290', 'Trier', 'Mitte', '0651')")});
    }

    // The main window's action, while Drive works the list.
    void RunAction(const std::function<void(TFormQueryDialog *)> &drive)
    {
        RunModal<TFormQueryDialog>(
            [&] {
                // Returns when the list has closed again, so drive has to close it. The 0 below
                // merely gives RunModal a result.
                main->actOrtErfassen->trigger();
                return 0;
            },
            drive);
    }

    qint64 Count(const QString &condition) const
    {
        // The condition is appended as it stands, so it must be a complete SQL condition; "1 = 1"
        // counts the whole table.
        return Value(QStringLiteral("select count(*) from ORTE where ") + condition);
    }
};

TEST_F(OrteTest, ANewPlaceByKeyboardIsStoredAtOnce)
{
    RunAction([&](TFormQueryDialog *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Orte bearbeiten und auswählen"));
        DriveNextModal<TfrmOrte>([&](TfrmOrte *form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Ort"));
            EXPECT_TRUE(form->KeepsPlacement());
            // Pairs an edit with its maximum length and whether it must be filled. Checks in the
            // form and colours in the edits have to name the same two mandatory fields.
            const struct
            {
                TQORDBEdit *edit;
                int length;
                bool mandatory;
            } edits[] = {{form->edtPLZ, 10, true},
                         {form->edtOrtsname, 50, true},
                         {form->edtOrtsteil, 50, false},
                         {form->edtVorwahl, 20, false}};
            // The district is optional, so its background serves as the plain colour the mandatory
            // edits must differ from.
            const QColor plain = form->edtOrtsteil->palette().color(QPalette::Base);
            for (const auto &e : edits) {
                SCOPED_TRACE(e.edit->objectName().toStdString());
                EXPECT_EQ(e.edit->maxLength(), e.length);
                // The fields that must be filled stand out.
                EXPECT_EQ(e.edit->palette().color(QPalette::Base) != plain, e.mandatory);
            }
            Activate(form);
            EXPECT_EQ(QApplication::focusWidget(), form->edtPLZ);
            TypeEnter(QStringLiteral("12345"));
            // Typed without Enter, so F10 has to take over the open edit before it saves.
            Type(QStringLiteral("Musterstadt"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        // Visible to everyone while the list is still open.
        EXPECT_EQ(Count(QStringLiteral("PLZ = '12345' and ORTSNAME = 'Musterstadt' and ORTSTEIL is null and "
                                       "LAND is null and GEAENDERT > current_timestamp - 1")),
                  1);
        Key(Grid(window), Qt::Key_Escape);
    });
    // Place 11 and the new one.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(OrteTest, APlaceNeedsPostcodeAndName)
{
    // An empty postcode with "Trier" must give "PLZ fehlt" as a single message; with both empty
    // the two findings open the list window instead.
    const struct
    {
        const char *plz;
        const char *ort;
        const char *finding; // null: two findings in the list window
    } cases[] = {{"", "", nullptr}, {"12345", "", "Ort fehlt"}, {"", "Trier", "PLZ fehlt"}};
    // One dialog serves the three cases, so a cancelled form must leave nothing behind for the
    // next one.
    TfrmOrte dlg(*main);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.plz) + "/" + c.ort);
        // Cleared for each case, because the size check below expects exactly the one message of
        // this case.
        messages.Clear();
        RunModal<TFormQueryDialog>([&] { return int(dlg.Execute()); }, [&](TFormQueryDialog *window) {
            DriveNextModal<TfrmOrte>([&](TfrmOrte *form) {
                Activate(form);
                form->edtPLZ->setFocus();
                TypeEnter(QString::fromLatin1(c.plz));
                Type(QString::fromLatin1(c.ort));
                // Queued just for two findings: a single finding opens no such window, and the
                // callback would wait for one in vain.
                if (!c.finding)
                    DriveNextModal<TfrmMessagesPrn>([](TfrmMessagesPrn *list) {
                        EXPECT_EQ(list->GetHeader(), QStringLiteral("Folgende Fehler sind aufgetreten:"));
                        EXPECT_EQ(list->windowTitle(), QStringLiteral("Fehler beim Speichern des Ortes"));
                        list->reject();
                    });
                form->btnUebernehmen->click();
                EXPECT_TRUE(form->isVisible());
                if (c.finding) {
                    ASSERT_EQ(messages.Messages().size(), 1u);
                    // The text after << is evaluated only when the check fails.
                    EXPECT_TRUE(messages.Last().Text().contains(QString::fromLatin1(c.finding)))
                        << messages.Last().Text().toStdString();
                } else {
                    EXPECT_EQ(form->MessageList().Count(), 2);
                }
                form->btnAbbrechen->click();
            });
            Key(Grid(window), Qt::Key_Insert);
            Key(Grid(window), Qt::Key_Escape);
        });
    }
    // Three cancelled forms leave the seeded place alone in the table.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 1);
}

TEST_F(OrteTest, SelectOrtGivesPostcodeNameAndDistrict)
{
    TfrmOrte dlg(*main);
    bool taken = false;
    // The assignment inside the return keeps the result as a bool, while RunModal receives the
    // same value as its own result.
    RunModal<TFormQueryDialog>([&] { return taken = dlg.SelectOrt(); }, [&](TFormQueryDialog *window) {
        ASSERT_TRUE(dlg.Query()->Locate(QStringLiteral("ID"), qint64(11)));
        Key(Grid(window), Qt::Key_Return);
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(dlg.SelectedID(), 11);
    EXPECT_EQ(dlg.SelectedPLZ(), QStringLiteral("54290"));
    EXPECT_EQ(dlg.SelectedOrtsname(), QStringLiteral("Trier"));
    EXPECT_EQ(dlg.SelectedOrtsteil(), QStringLiteral("Mitte"));
    // The birth place is the plain name, without postcode or district.
    EXPECT_EQ(dlg.SelectedGeburtsort(), QStringLiteral("Trier"));

    // A second pick left without a take-over leaves nothing behind.
    RunModal<TFormQueryDialog>([&] { return taken = dlg.SelectOrt(); },
                               [&](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(dlg.SelectedID(), 0);
    // The first pick filled these four results; the cancelled one has to clear them along with the
    // ID.
    for (const QString &result : {dlg.SelectedPLZ(), dlg.SelectedOrtsname(), dlg.SelectedOrtsteil(),
                                  dlg.SelectedGeburtsort()})
        EXPECT_TRUE(result.isEmpty());
}

TEST_F(OrteTest, ADeleteAsksAndGoesAtOnce)
{
    RunAction([&](TFormQueryDialog *window) {
        // The answer is set before the key, since the question comes up during the key press.
        // Place 11 is the only row and needs no Locate.
        messages.Answer(mrYes);
        Key(Grid(window), Qt::Key_Delete);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Möchten Sie diesen Ort wirklich löschen"));
        EXPECT_EQ(Count(QStringLiteral("ID = 11")), 0);
        Key(Grid(window), Qt::Key_Escape);
    });
}

} // namespace
