// The common pattern of the master-data dialogs, on a small dialog of cost
// centres: posts commit at once, a cancelled row leaves nothing, the
// findings come together, rows of other clients stay hidden, imported rows
// follow their settings flag, and a refused delete keeps the row.

#include "framework/db/list/tdbcombobox.h"
#include "app/masterdata/tmasterdatadialog.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "platform/vcl/tfield.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QVBoxLayout>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// Derives a small cost-centre dialog from TMasterDataDialog and drives it with keys and button
// actions against a client database. The derived class supplies the table, three statements,
// fields, form rows and checks, and the base runs list, form, save, delete and pick with them.
// MasterDataDialogTest seeds rows, sets the current client and then builds the dialog. A test
// opens the list and works it from a callback while the call that opened it is still waiting. The
// callback for a form is queued before the key that opens it, because that key press returns after
// the form has closed.
class TKstDialog : public TMasterDataDialog
{
public:
    explicit TKstDialog(TfrmMain &main)
        : TMasterDataDialog(main, false)
    {
        // The insert writes IMPORTIERT as 0 and the update resets it to 0, so an imported row
        // counts as the client's own once it is saved here. The update leaves MANDANTID out, so an
        // edit can't move a row to another client.
        SetTable(QStringLiteral("KVR_KST"), QStringLiteral("Kostenstellen"),
                 QStringLiteral("insert into KVR_KST (ID, GEAENDERT, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, "
                                "IMPORTIERT) values (:ID, :GEAENDERT, :AKTIV, :KOSTENSTELLE, :BEZEICHNUNG, "
                                ":MANDANTID, 0)"),
                 QStringLiteral("update KVR_KST set GEAENDERT = :GEAENDERT, AKTIV = :AKTIV, KOSTENSTELLE = "
                                ":KOSTENSTELLE, BEZEICHNUNG = :BEZEICHNUNG, IMPORTIERT = 0 where ID = :OLD_ID"),
                 QStringLiteral("delete from KVR_KST where ID = :OLD_ID"));
        // The field names match the parameters of the insert and update above; a parameter without
        // a field of its name would have no value to take.
        AddLargeIntField(QStringLiteral("ID"));
        AddDateTimeField(QStringLiteral("GEAENDERT"));
        // The sizes 10 and 20 also limit typing: the first test reads them back as maxLength of
        // the two edits.
        AddStringField(QStringLiteral("KOSTENSTELLE"), 10, QStringLiteral("Kostenstelle"));
        AddStringField(QStringLiteral("BEZEICHNUNG"), 20, QStringLiteral("Bezeichnung"));
        AddLargeIntField(QStringLiteral("MANDANTID"));
        AddAktivField(QStringLiteral("Aktiv"));
        AddFlagField(QStringLiteral("IMPORTIERT"));
        SetErrorCaption(QStringLiteral("Fehler beim Speichern der Kostenstelle"));
        SetDeleteQuestion(QStringLiteral("Kostenstelle löschen?"));
        // Ties a delete refused by this foreign key to a readable text. The seeded wage type 71
        // points to cost centre 52 and brings it up.
        SetInUse({QStringLiteral("FK_KVR_LOHNART_KST")}, QStringLiteral("Die Kostenstelle wird noch verwendet."));
        // Nothing else in this class deals with MANDANTID: this call keeps row 61 of client 6 out
        // of the list and gives a new row client 5.
        SetClientBound();
        // Makes imported rows follow the setting DATEN_KST, which decides whether the form can
        // take them over.
        SetImportKind(KvrEinstellung::DatenKst);
        // The order of the rows is the order of entry: a new form starts in the code, and Enter
        // leads on to the name.
        AddRow(QStringLiteral("Kostenstelle"), {NewEdit("edtKostenstelle", QStringLiteral("KOSTENSTELLE"))});
        AddRow(QStringLiteral("Bezeichnung"), {NewEdit("edtBezeichnung", QStringLiteral("BEZEICHNUNG"))});
        // The two words are those the AKTIV field itself shows for 0 and 1, so combo box and field
        // have to be changed together.
        AddRow(QStringLiteral("Aktiv"), {NewComboBox("cbAktiv", QStringLiteral("AKTIV"),
                                                    {QStringLiteral("nein"), QStringLiteral("ja")})});
    }

    // Opens the list for editing, unlike Select, which goes through ExecutePick. The edit buttons
    // are set before Execute because that call blocks until the list closes.
    bool Execute()
    {
        Query()->SetEditButtons();
        return Query()->Execute();
    }

    // A pick of a cost centre: its code and name.
    bool Select(QVariantList &values) { return ExecutePick(QStringLiteral("KOSTENSTELLE,BEZEICHNUNG"), values); }

protected:
    // Collects findings instead of stopping at the first one. Two findings open the list window,
    // while a single one arrives as a plain message; the findings test covers both ways.
    void Checks(TMessageList &list) override
    {
        if (Query()->FieldByName(QStringLiteral("KOSTENSTELLE"))->AsString().isEmpty())
            list.AddError(QStringLiteral("Kostenstelle fehlt"));
        if (Query()->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString().isEmpty())
            list.AddError(QStringLiteral("Bezeichnung fehlt"));
    }
};

class MasterDataDialogTest : public MasterDataTest
{
protected:
    // The order counts: the base fixture provides the database and main, the rows and the client
    // setting come next, and the dialog is built last so that it works for client 5.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Row 51 is imported and used nowhere, 52 is the client's own but in use, and 61 belongs
        // to client 6. The tests choose their rows by these traits.
        Exec({QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                             "values (51, '500', 'Lager', 5, 1)"),
              QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, MANDANTID) "
                             "values (52, '600', 'Versand', 5)"),
              QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, MANDANTID) "
                             "values (61, '700', 'Fremd', 6)"),
              QStringLiteral("insert into KVR_LOHNART (ID, MANDANTID, KOSTENSTELLE) values (71, 5, 52)")});
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        main->LoadMandant();
        dlg = std::make_unique<TKstDialog>(*main);
    }

    void TearDown() override
    {
        // The dialog was built on *main, so it is destroyed before the base fixture takes its own
        // parts down.
        dlg.reset();
        MasterDataTest::TearDown();
    }

    // Runs the list; Drive works it.
    void RunList(const std::function<void(TFormQueryDialog *)> &drive)
    {
        // Execute returns when the list closes, so drive has to end with something that closes it,
        // here Escape on the grid.
        RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, drive);
    }

    // A failed ASSERT leaves just this helper, not the calling test, which then goes on with
    // whatever row is current.
    void GoTo(qint64 id) const { ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("ID"), id)); }

    std::unique_ptr<TKstDialog> dlg;
};

TEST_F(MasterDataDialogTest, ANewRowIsCommittedAtOnceAndACancelledOneLeavesNothing)
{
    EXPECT_FALSE(dlg->KeepsPlacement());
    RunList([&](TFormQueryDialog *window) {
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            // Typed keys go to the widget with the focus, so the form is activated before the
            // focus is checked and anything is typed.
            Activate(form);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtKostenstelle"));
            EXPECT_EQ(form->findChild<TQORDBEdit *>(QStringLiteral("edtKostenstelle"))->maxLength(), 10);
            EXPECT_EQ(form->findChild<TQORDBEdit *>(QStringLiteral("edtBezeichnung"))->maxLength(), 20);
            EXPECT_EQ(form->findChild<TDBComboBox *>(QStringLiteral("cbAktiv"))->currentText(), QStringLiteral("ja"));
            // Enter moves from the code to the name. The name is left without Enter, so F10 also
            // has to take over the text of the field still being edited.
            TypeEnter(QStringLiteral("800"));
            Type(QStringLiteral("Technik"));
            Press(Qt::Key_F10);
        });
        // Opens the form handled above and returns once F10 has closed it, so the queries below
        // see the finished save.
        Key(Grid(window), Qt::Key_Insert);
        // Committed while the list is still open.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where KOSTENSTELLE = '800' and BEZEICHNUNG = "
                                       "'Technik' and MANDANTID = 5 and AKTIV = 1 and IMPORTIERT = 0")),
                  1);
        // Subtracting 1 from a Firebird timestamp goes back one day, so this asks for a change
        // stamp set within the last 24 hours.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where KOSTENSTELLE = '800' and "
                                       "GEAENDERT > current_timestamp - 1")),
                  1);

        // The next New starts in the first field again, wherever the last one ended.
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            Activate(form);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtKostenstelle"));
            TypeEnter(QStringLiteral("900"));
            Press(Qt::Key_Escape);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where KOSTENSTELLE = '900'")), 0);
    // Three seeded rows and "Technik" make four; the cancelled 900 added none.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST")), 4);
}

TEST_F(MasterDataDialogTest, FindingsComeTogetherAndKeepTheFormOpen)
{
    RunList([&](TFormQueryDialog *window) {
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            // Queued inside the form's callback because the click below blocks in the message
            // window until that is rejected.
            DriveNextModal<TfrmMessagesPrn>([](TfrmMessagesPrn *list) {
                EXPECT_EQ(list->GetHeader(), QStringLiteral("Folgende Fehler sind aufgetreten:"));
                EXPECT_EQ(list->windowTitle(), QStringLiteral("Fehler beim Speichern der Kostenstelle"));
                list->reject();
            });
            form->btnUebernehmen->click();
            ASSERT_TRUE(form->isVisible());
            // The untouched row lacks code and name, which makes two findings. With the code typed
            // below, one is left and reaches messages instead of the window.
            EXPECT_EQ(form->MessageList().Count(), 2);

            Activate(form);
            Type(QStringLiteral("800"));
            Press(Qt::Key_F10);
            ASSERT_TRUE(form->isVisible());
            EXPECT_TRUE(messages.Last().Text().contains(QStringLiteral("Bezeichnung fehlt")));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST")), 3);
}

TEST_F(MasterDataDialogTest, OnlyTheClientsRowsAndImportedOnesFollowTheirFlag)
{
    WriteEinstellung(QStringLiteral("DATEN_KST"), QStringLiteral("0"));
    RunList([&](TFormQueryDialog *window) {
        // RecordCount covers the rows fetched so far, so the list is read to its end first. The 2
        // stands for rows 51 and 52.
        dlg->Query()->FetchAll();
        EXPECT_EQ(dlg->Query()->RecordCount(), 2);
        GoTo(51);
        DriveNextModal<TMasterDataDialog>([](TMasterDataDialog *form) {
            EXPECT_FALSE(form->btnUebernehmen->isEnabled());
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Return);

        // Changed while the same dialog has its list open: the next form follows the new value, so
        // the setting isn't fixed when the dialog is made.
        WriteEinstellung(QStringLiteral("DATEN_KST"), QStringLiteral("1"));
        DriveNextModal<TMasterDataDialog>([](TMasterDataDialog *form) {
            EXPECT_TRUE(form->btnUebernehmen->isEnabled());
            Activate(form);
            auto *name = form->findChild<TQORDBEdit *>(QStringLiteral("edtBezeichnung"));
            name->setFocus();
            // Selects "Lager" so that the typing replaces it instead of adding to it.
            name->selectAll();
            Type(QStringLiteral("Hochlager"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Return);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Value(QStringLiteral("select IMPORTIERT from KVR_KST where ID = 51 and BEZEICHNUNG = 'Hochlager'")), 0);
}

TEST_F(MasterDataDialogTest, ARefusedDeleteKeepsTheRowAndAFreeOneGoesAtOnce)
{
    RunList([&](TFormQueryDialog *window) {
        GoTo(52);
        // The answer is laid down before the delete asks. With Yes the delete goes on to the
        // database, which refuses it because of wage type 71.
        messages.Answer(mrYes);
        dlg->DlgLoeschen();
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Kostenstelle wird noch verwendet."));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where ID = 52")), 1);

        GoTo(51);
        messages.Answer(mrNo);
        dlg->DlgLoeschen();
        // After No the question is still the last message, which shows that the delete stopped
        // there. The row stays current, so the second try needs no new GoTo.
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Kostenstelle löschen?"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where ID = 51")), 1);
        messages.Answer(mrYes);
        dlg->DlgLoeschen();
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where ID = 51")), 0);
        Key(Grid(window), Qt::Key_Escape);
    });
}

TEST_F(MasterDataDialogTest, APostTheDatabaseRefusesKeepsTheFormAndNothingIsWritten)
{
    RunList([&](TFormQueryDialog *window) {
        GoTo(52);
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            Activate(form);
            Press(Qt::Key_Return);
            // No character of the database's code page.
            Type(QStringLiteral("\u2603"));
            Press(Qt::Key_F10);
            // The sign isn't empty, so Checks passes and the refusal comes from the database. The
            // form stays open with the text for correction.
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Es ist ein Fehler aufgetreten."));
            ASSERT_TRUE(form->isVisible());
            // Entered by Enter, the name was selected and the typing replaced it.
            EXPECT_EQ(form->findChild<TQORDBEdit *>(QStringLiteral("edtBezeichnung"))->text(),
                      QStringLiteral("\u2603"));
            Press(Qt::Key_Escape);
        });
        window->dsList->tbEdit->trigger();
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where ID = 52 and BEZEICHNUNG = 'Versand'")), 1);
}

TEST_F(MasterDataDialogTest, APickGivesTheRowTakenOverAndNothingOnCancel)
{
    // Shared by both picks, so the cancelled one has to empty what the first one put in.
    QVariantList values;
    const int taken = RunModal<TFormQueryDialog>([&] { return int(dlg->Select(values)); },
                                                 [&](TFormQueryDialog *window) {
                                                     // In a pick Enter takes the row over, whereas in the
                                                     // editing list the same key opens the form.
                                                     GoTo(52);
                                                     Key(Grid(window), Qt::Key_Return);
                                                 });
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(dlg->SelectedID(), 52);
    // The values come in the order of the field list given to ExecutePick, code before name.
    EXPECT_EQ(values, QVariantList({QStringLiteral("600"), QStringLiteral("Versand")}));

    const int cancelled = RunModal<TFormQueryDialog>([&] { return int(dlg->Select(values)); },
                                                     [](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(dlg->SelectedID(), 0);
    EXPECT_TRUE(values.isEmpty());
}

TEST_F(MasterDataDialogTest, AktivTexts)
{
    // A missing value counts as active and shows "ja"; a number other than 0 and 1, here 2, shows
    // no text.
    const struct
    {
        QVariant stored;
        const char *text;
    } cases[] = {{QVariant(), "ja"}, {0, "nein"}, {1, "ja"}, {2, ""}};
    RunList([&](TFormQueryDialog *window) {
        TField *aktiv = dlg->Query()->FieldByName(QStringLiteral("AKTIV"));
        // The field can be assigned only while the row is being edited. Cancel at the end drops
        // the trial values, so none of them is posted.
        dlg->Query()->Edit();
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            aktiv->SetAsVariant(c.stored);
            EXPECT_EQ(aktiv->DisplayText(), QString::fromLatin1(c.text));
        }
        aktiv->SetEditText(QStringLiteral("nein"));
        EXPECT_EQ(aktiv->AsInteger(), 0);
        // A word that is neither of the two doesn't switch the row to active: the value is 0
        // before and after.
        aktiv->SetEditText(QStringLiteral("vielleicht"));
        EXPECT_EQ(aktiv->AsInteger(), 0);
        aktiv->SetEditText(QStringLiteral("ja"));
        EXPECT_EQ(aktiv->AsInteger(), 1);
        dlg->Query()->Cancel();
        Key(Grid(window), Qt::Key_Escape);
    });
}

} // namespace
