// The note-template dialog on a real client database: texts of several
// lines stored with CR LF and listed on one line, the pick with its three
// results, a template without text refused, "Übernehmen" only for a changed
// row, the memo's limit, and a new template that stays when a later edit is
// cancelled.

#include "app/masterdata/tfrmvorlagen.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tdbmemo.h"
#include "framework/edits/tqordbedit.h"
#include "platform/vcl/tfield.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"


namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// Drives the template list and its edit form by keyboard and checks the outcome in the dialog, the
// message list and the database. RunPick opens the list through SelectVorlage and hands its window
// to the test, which opens the edit form from there by key. That form is modal too, so its handler
// is registered with DriveNextModal before the key is sent, and the lines after the key run once
// the form has closed. Stored reads back through a separate connection.
class VorlagenTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Needs the main object, so it comes after the base class's SetUp.
        dlg = std::make_unique<TfrmVorlagen>(*main);
    }

    void TearDown() override
    {
        // The dialog was built on the base class's main object and has to go before the base class
        // tears down.
        dlg.reset();
        MasterDataTest::TearDown();
    }

    // Returns what SelectVorlage reported: the lambda keeps the bool in taken and passes it on as
    // the int RunModal expects. The drive function has to close the window, with Return or Escape
    // in these tests.
    bool RunPick(const std::function<void(TFormQueryDialog *)> &drive)
    {
        bool taken = false;
        RunModal<TFormQueryDialog>([&] { return int(taken = dlg->SelectVorlage()); }, drive);
        return taken;
    }

    // A new template typed into the form: name, Enter, text (line breaks as
    // Enter), F10.
    static void TypeTemplate(TfrmVorlagen *form, const QString &name, const QStringList &lines)
    {
        Activate(form);
        form->edtBezeichnung->setFocus();
        TypeEnter(name);
        // Enter must have moved on to the memo, otherwise the lines below would be typed into the
        // name.
        EXPECT_EQ(QApplication::focusWidget(), form->mmoVorlageText);
        for (int i = 0; i < lines.size(); ++i) {
            // Breaks go between lines, so two lines give one break and an empty list leaves the
            // memo empty.
            if (i > 0)
                Press(Qt::Key_Return);
            Type(lines.at(i));
        }
        Press(Qt::Key_F10);
    }

    QString Stored(const QString &name) const
    {
        DbTest::Session session(dbPath);
        session.Exec(QStringLiteral("select VORLAGE_TEXT from VORLAGEN where BEZEICHNUNG = '%1'").arg(name));
        return session.sql.Eof() ? QStringLiteral("<none>") : session.sql.Field(0).AsString();
    }

    std::unique_ptr<TfrmVorlagen> dlg;
};

TEST_F(VorlagenTest, LinesAreStoredWithCrLfAndListedOnOneLine)
{
    RunPick([&](TFormQueryDialog *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Vorlagen bearbeiten und auswählen"));
        DriveNextModal<TfrmVorlagen>([&](TfrmVorlagen *form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorlagen"));
            EXPECT_TRUE(form->KeepsPlacement());
            EXPECT_EQ(form->edtBezeichnung->maxLength(), 30);
            TypeTemplate(form, QStringLiteral("Dienstreise"), {QStringLiteral("Urlaub Von:"), QStringLiteral("Bis:")});
        });
        Key(Grid(window), Qt::Key_Insert);
        // The list is still open here, so the row must have been committed when the form was taken
        // over, not when the list closes.
        EXPECT_EQ(Stored(QStringLiteral("Dienstreise")), QStringLiteral("Urlaub Von:\r\nBis:"));
        ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("BEZEICHNUNG"), QStringLiteral("Dienstreise")));
        // The listed field shows the stored CR LF as a single blank, while the raw text field
        // stays hidden.
        const TField *listed = dlg->Query()->FieldByName(QStringLiteral("VORLAGE_FORMATIERT"));
        EXPECT_EQ(listed->DisplayText(), QStringLiteral("Urlaub Von: Bis:"));
        EXPECT_EQ(listed->DisplayLabel(), QStringLiteral("Vorlagetext"));
        EXPECT_FALSE(dlg->Query()->FieldByName(QStringLiteral("VORLAGE_TEXT"))->Visible());

        // Shown again in the memo with its line break.
        DriveNextModal<TfrmVorlagen>([](TfrmVorlagen *form) {
            EXPECT_EQ(form->mmoVorlageText->toPlainText(), QStringLiteral("Urlaub Von:\nBis:"));
            form->btnAbbrechen->click();
        });
        // F2 edits; Enter would take the row over.
        Key(Grid(window), Qt::Key_F2);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(VorlagenTest, SelectVorlageGivesTheTemplateOrNothing)
{
    EXPECT_TRUE(RunPick([&](TFormQueryDialog *window) {
        // Finds the row by key; the test relies on the database already holding the template
        // "Urlaub" under ID -2.
        ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(-2)));
        Key(Grid(window), Qt::Key_Return);
    }));
    EXPECT_EQ(dlg->SelectedID(), -2);
    EXPECT_EQ(dlg->SelectedBezeichnung(), QStringLiteral("Urlaub"));
    EXPECT_EQ(dlg->SelectedText(), QStringLiteral("Urlaub Von:   Bis:"));

    // The same dialog object is used again, so a cancelled pick has to clear the ID, name and text
    // left by the first one.
    EXPECT_FALSE(RunPick([&](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); }));
    EXPECT_EQ(dlg->SelectedID(), 0);
    EXPECT_EQ(dlg->SelectedBezeichnung(), QString());
    EXPECT_EQ(dlg->SelectedText(), QString());
}

TEST_F(VorlagenTest, NameAndTextAreRequiredAndOnlyAChangedRowIsTakenOver)
{
    RunPick([&](TFormQueryDialog *window) {
        DriveNextModal<TfrmVorlagen>([&](TfrmVorlagen *form) {
            // A new row can be taken over at once, unlike the unchanged existing row further down.
            EXPECT_TRUE(form->btnUebernehmen->isEnabled());
            TypeTemplate(form, QStringLiteral("Leer"), {});
            // The refused F10 leaves the form open with one message, so the test has to cancel it
            // before the Insert key call can return.
            EXPECT_TRUE(form->isVisible());
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Es müssen alle Pflichtfelder ausgefüllt sein."));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Insert);
        EXPECT_EQ(Stored(QStringLiteral("Leer")), QStringLiteral("<none>"));

        ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(-1)));
        DriveNextModal<TfrmVorlagen>([&](TfrmVorlagen *form) {
            EXPECT_FALSE(form->btnUebernehmen->isEnabled()) << "nothing changed yet";
            Activate(form);
            form->mmoVorlageText->setFocus();
            // Typing has to append: the final comparison expects the old text followed by the new
            // word.
            form->mmoVorlageText->moveCursor(QTextCursor::End);
            Type(QStringLiteral(" ganztags"));
            EXPECT_TRUE(form->btnUebernehmen->isEnabled());
            Press(Qt::Key_F10);
        });
        // F2 edits; Enter would take the row over.
        Key(Grid(window), Qt::Key_F2);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Stored(QStringLiteral("Krankheit")), QStringLiteral("Krank Von:   Bis: ganztags"));
}

TEST_F(VorlagenTest, TheMemoHoldsFiveHundredStoredCharacters)
{
    RunPick([&](TFormQueryDialog *window) {
        DriveNextModal<TfrmVorlagen>([&](TfrmVorlagen *form) {
            Activate(form);
            form->edtBezeichnung->setFocus();
            TypeEnter(QStringLiteral("Lang"));
            // A line break would make 501 stored characters: refused.
            form->mmoVorlageText->insertPlainText(QString(499, u'x'));
            Press(Qt::Key_Return);
            EXPECT_EQ(form->mmoVorlageText->toPlainText(), QString(499, u'x'));
            // Pasted text is cut where the column ends.
            form->mmoVorlageText->moveCursor(QTextCursor::Start);
            // The insert is 5 characters in the memo but 6 when stored, as the break becomes CR
            // LF. That leaves room for 494 of the 499 x: 6 + 494 = 500 stored, 5 + 494 = 499 in
            // the memo.
            form->mmoVorlageText->insertPlainText(QStringLiteral("ab\ncd"));
            EXPECT_EQ(form->mmoVorlageText->toPlainText().size(), 499);
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Stored(QStringLiteral("Lang")), QStringLiteral("ab\r\ncd") + QString(494, u'x'));
}

TEST_F(VorlagenTest, ANewTemplateStaysWhenALaterEditIsCancelled)
{
    RunPick([&](TFormQueryDialog *window) {
        DriveNextModal<TfrmVorlagen>([&](TfrmVorlagen *form) {
            TypeTemplate(form, QStringLiteral("Schulung"), {QStringLiteral("Kurs am:")});
        });
        // Returns after the new template has been taken over, so the cancelled edit below starts
        // with that row already entered.
        Key(Grid(window), Qt::Key_Insert);

        ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(-2)));
        DriveNextModal<TfrmVorlagen>([&](TfrmVorlagen *form) {
            Activate(form);
            form->edtBezeichnung->setFocus();
            // Selecting first makes the typed name replace "Urlaub", so a leaked edit would show
            // up as a row named "Ferien".
            form->edtBezeichnung->selectAll();
            Type(QStringLiteral("Ferien"));
            form->btnAbbrechen->click();
        });
        // F2 edits; Enter would take the row over.
        Key(Grid(window), Qt::Key_F2);
        Key(Grid(window), Qt::Key_Escape);
    });
    // A connection of its own sees what was committed.
    EXPECT_EQ(Stored(QStringLiteral("Schulung")), QStringLiteral("Kurs am:"));
    // Looks for the cancelled edit from both sides: the old name still has its text, and the typed
    // name has no row.
    EXPECT_EQ(Stored(QStringLiteral("Urlaub")), QStringLiteral("Urlaub Von:   Bis:"));
    EXPECT_EQ(Stored(QStringLiteral("Ferien")), QStringLiteral("<none>"));
}

} // namespace
