// The cost-centre and cost-unit dialogs, each case run for both kinds: the
// look-up by number within the client, the pick positioned on the capture
// frame's row, a new row by keyboard from the main window, the findings
// (duplicates within the client), the DATEN_ flag of imported rows, deletes
// refused while a wage type or a movement row refers to the row, and the
// client gate of the two actions.

#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmkostentraeger.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tdbcombobox.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/masterdata/tst_fakeframe.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"
#include "tests/support/exceptiontext.h"

#include <QComboBox>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// One kind of dialog with what the tests expect of it.
struct Kind
{
    // Becomes the suffix of each generated test's name, where GoogleTest accepts just ASCII
    // letters, digits and underscores and wants every name unique. That is why the second kind is
    // spelled "Kostentraeger" here.
    const char *name;
    const char *table;
    // Spliced into SQL text as an identifier, both when the rows are inserted and in the
    // conditions handed to Count, so it has to be the exact column name of the table above it.
    const char *column;
    const char *caption;
    // Object name by which List and GoTo reach the open list's dataset, so it must match the name
    // the dialog gives that dataset.
    const char *list;
    const char *edit;
    const char *listTitle;
    const char *missing;
    const char *taken;
    const char *errorCaption;
    const char *question;
    const char *inUse;
    const char *datenKey;
    const char *lohnartColumn; // the wage type's and the movement row's column
    // A pointer to member rather than to an action, because the table is static while each test
    // has its own main window. It is bound to that window with ->* at the time of use.
    QAction *TfrmMain::*action;
    // Lets a test call the slot directly, past the action. The client gate needs this, since a
    // disabled action would not run its handler when triggered.
    void (TfrmMain::*handler)();
    std::unique_ptr<TKostenDialog> (*make)(TfrmMain &);
    // The function casts the dialog down without a check, so it may only be given a dialog made by
    // the make of the same row. Passing the other kind's dialog would be undefined behaviour. The
    // same holds for select.
    bool (*find)(TKostenDialog &, const QString &);
    bool (*select)(TKostenDialog &);
};

// The entries are matched to the fields of Kind by position. The first thirteen or so are all
// plain strings, so two of them swapped still compile and show up only as failing expectations. A
// new field has to be added at the same place in both rows.
const Kind Kinds[] = {
    {"Kostenstelle", "KVR_KST", "KOSTENSTELLE", "Kostenstelle", "ibdsKostenstelle", "edtKostenstelle",
     "Kostenstellen bearbeiten und auswählen", "Kostenstelle fehlt", "Kostenstelle ist bereits vorhanden",
     "Fehler beim Speichern der Kostenstelle", "Möchten Sie die Kostenstelle wirklich löschen?",
     "Die Kostenstelle wird noch verwendet und kann nicht gelöscht werden.", "DATEN_KST", "KOSTENSTELLE",
     &TfrmMain::actKostenstellenErfassen, &TfrmMain::actKostenstellenErfassenExecute,
     [](TfrmMain &main) -> std::unique_ptr<TKostenDialog> { return std::make_unique<TfrmKostenstelle>(main); },
     [](TKostenDialog &d, const QString &n) { return static_cast<TfrmKostenstelle &>(d).FindKostenstelle(n); },
     [](TKostenDialog &d) { return static_cast<TfrmKostenstelle &>(d).SelectKostenstelle(); }},
    {"Kostentraeger", "KVR_KTR", "KOSTENTRAEGER", "Kostentraeger", "ibdsKostentraeger", "edtKostentraeger",
     "Kostenträger bearbeiten und auswählen", "Kostenträger fehlt", "Kostenträger ist bereits vorhanden",
     "Fehler beim Speichern des Kostenträgers", "Möchten Sie den Kostenträger wirklich löschen?",
     "Der Kostenträger wird noch verwendet und kann nicht gelöscht werden.", "DATEN_KTR", "KOSTENTRAEGER",
     &TfrmMain::actKostentraegerErfassen, &TfrmMain::actKostentraegerErfassenExecute,
     [](TfrmMain &main) -> std::unique_ptr<TKostenDialog> { return std::make_unique<TfrmKostentraeger>(main); },
     [](TKostenDialog &d, const QString &n) { return static_cast<TfrmKostentraeger &>(d).FindKostentraeger(n); },
     [](TKostenDialog &d) { return static_cast<TfrmKostentraeger &>(d).SelectKostentraeger(); }},
};

// Names the kind in test output.
void PrintTo(const Kind &kind, std::ostream *out)
{
    *out << kind.name;
}

// The literals in Kinds hold umlauts as UTF-8. Read as Latin-1, the "ä" of "Kostenträger" would
// turn into two characters and every comparison with a window text would fail.
QString Text(const char *text)
{
    return QString::fromUtf8(text);
}

// Client 5 is the current one: 51 "200" active, 52 "300" inactive, 53 "400"
// imported. Client 6 has its own 61 "100".
class KostenTest : public MasterDataTest, public ::testing::WithParamInterface<Kind>
{
protected:
    // Runs again for every test and kind, so each starts from the same four rows. The rows and the
    // setting are written before LoadMandant, so that the main window loads the client from a
    // database that is already filled.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        const QString table = Text(GetParam().table);
        // Filled in two steps. The arg call with two texts replaces %1 by the table and %2 by the
        // number column, which leaves %3. Each later insert.arg then replaces %3, the lowest
        // marker left, by one row's values: "values (51, '200', 'Verwaltung', 1, 5, 0)".
        const QString insert = QStringLiteral("insert into %1 (ID, %2, BEZEICHNUNG, AKTIV, MANDANTID, IMPORTIERT) "
                                              "values (%3)")
                                   .arg(table, Text(GetParam().column));
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (5, 5, 'Fünf GmbH')"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (6, 6, 'Sechs GmbH')"),
              insert.arg(QStringLiteral("51, '200', 'Verwaltung', 1, 5, 0")),
              insert.arg(QStringLiteral("52, '300', 'Lager', 0, 5, 0")),
              insert.arg(QStringLiteral("53, '400', 'Import', 1, 5, 1")),
              insert.arg(QStringLiteral("61, '100', 'Fremd', 1, 6, 0"))});
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        main->LoadMandant();
    }

    // Replaces the text of Edit by typing.
    static void Retype(TQORDBEdit *edit, const QString &text)
    {
        // Selecting the old text first lets the first typed character replace it. The tests that
        // pass an empty text do so on new rows, where the edit has nothing to clear.
        edit->setFocus();
        edit->selectAll();
        Type(text);
    }

    // The caller owns the dialog, which is built on the fixture's main window. Held in a local of
    // the test body, it is destroyed before the fixture and thus before that window.
    std::unique_ptr<TKostenDialog> Dialog() const { return GetParam().make(*main); }

    // The condition goes into the statement as it stands, and no client is added to it. "1 = 1"
    // therefore counts client 6's row as well, and a check meant for client 5 has to name
    // MANDANTID itself.
    qint64 Count(const QString &condition) const
    {
        return Value(QStringLiteral("select count(*) from %1 where %2").arg(Text(GetParam().table), condition));
    }

    // The main window's action, while Drive works the list.
    void RunList(const std::function<void(TFormQueryDialog *)> &drive)
    {
        // A smart pointer has no ->* of its own, hence the get(). The member access in
        // GetParam().action binds tighter than ->*, so the pointer to member is fetched first and
        // then applied to the window.
        RunAction(main.get()->*GetParam().action, drive);
    }
};

// Covers the look-up without a window: the number must match as a whole and within client 5. A
// miss has to leave id, number and name empty, and it is reported by the return value alone,
// without a message.
TEST_P(KostenTest, FindTakesExactlyTheNumberOfTheCurrentClient)
{
    const struct
    {
        const char *number;
        qint64 id; // 0: not found
        const char *name;
    } cases[] = {
        {"200", 51, "Verwaltung"},
        {"300", 52, "Lager"}, // inactive rows are found too
        {"100", 0, ""},       // another client's
        {" 200", 0, ""},      // taken as given
        {"", 0, ""},
        {"12345678901", 0, ""}, // longer than any number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // One fresh dialog per look-up, as the capture frame makes it.
        const std::unique_ptr<TKostenDialog> dlg = Dialog();
        // All expectations follow from the id. For "300" it is 52, so the look-up must succeed and
        // give back the number "300"; for "100" it is 0, so it must fail and the number must be
        // empty.
        EXPECT_EQ(GetParam().find(*dlg, Text(c.number)), c.id != 0);
        EXPECT_EQ(dlg->SelectedID(), c.id);
        EXPECT_EQ(dlg->SelectedNummer(), c.id ? Text(c.number) : QString());
        EXPECT_EQ(dlg->SelectedBezeichnung(), Text(c.name));
        // The look-up holds no transaction open after it.
        EXPECT_FALSE(dlg->Transaction()->Active());
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(KostenTest, APickStartsOnTheFramesRowAndOffersActiveRowsWhenFiltered)
{
    FakeFrame frame;
    // Both ids are set so that one frame serves either kind. Row 53 is the third of client 5, so
    // starting there cannot be mistaken for a list that simply opens on its first row.
    frame.kostenstelleID = frame.kostentraegerID = 53;
    // The main window keeps a pointer to this local frame. It has to be taken back at the end of
    // the test, before the frame goes out of scope.
    main->SetCaptureFrame(&frame);
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    dlg->Query()->SetFilter(QStringLiteral("AKTIV = 1"));
    bool taken = false;
    // The select call blocks in the modal list while the second function works the window. Its
    // result is kept in taken as well, since the check comes after RunModal has returned.
    RunModal<TFormQueryDialog>([&] { return int(taken = GetParam().select(*dlg)); },
                               [&](TFormQueryDialog *window) {
                                   EXPECT_EQ(window->windowTitle(), Text(GetParam().listTitle));
                                   // Has to be read before anything moves the cursor; the Locate
                                   // calls below would hide where the list opened.
                                   EXPECT_EQ(dlg->Query()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 53);
                                   // An IBX dataset counts just the rows it has fetched so far, so
                                   // everything is fetched before the count. The filter leaves 51
                                   // and 53 of client 5: 52 is inactive and 61 belongs to client
                                   // 6.
                                   dlg->Query()->FetchAll();
                                   EXPECT_EQ(dlg->Query()->RecordCount(), 2);
                                   EXPECT_FALSE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(52)));
                                   // Moves off the starting row 53, so that the values checked
                                   // after Return prove that the pick takes the current row and
                                   // not the one the frame asked for.
                                   ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(51)));
                                   Key(Grid(window), Qt::Key_Return);
                               });
    EXPECT_TRUE(taken);
    EXPECT_EQ(dlg->SelectedID(), 51);
    EXPECT_EQ(dlg->SelectedNummer(), QStringLiteral("200"));
    EXPECT_EQ(dlg->SelectedBezeichnung(), QStringLiteral("Verwaltung"));

    // Left without a take-over: nothing, not the last pick's row.
    RunModal<TFormQueryDialog>([&] { return int(taken = GetParam().select(*dlg)); },
                               [](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(dlg->SelectedID(), 0);
    EXPECT_TRUE(dlg->SelectedNummer().isEmpty());
    EXPECT_TRUE(dlg->SelectedBezeichnung().isEmpty());
    // Undoes the registration while the frame still exists; otherwise the main window would keep a
    // dangling pointer into this test's stack.
    main->SetCaptureFrame(nullptr);
}

TEST_P(KostenTest, ANewRowByKeyboardFromTheMainWindow)
{
    RunList([&](TFormQueryDialog *window) {
        EXPECT_EQ(window->windowTitle(), Text(GetParam().listTitle));
        EXPECT_NE(List(GetParam().list), nullptr);
        // Has to be set up before the Insert key is sent. That key opens the form modally and does
        // not return until the form is closed, so nothing placed after it could work the form.
        DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
            EXPECT_EQ(form->windowTitle(), Text(GetParam().caption));
            EXPECT_FALSE(form->KeepsPlacement());
            EXPECT_EQ(form->edtNummer->objectName(), Text(GetParam().edit));
            EXPECT_EQ(form->edtNummer->maxLength(), 10);
            EXPECT_EQ(form->edtBezeichnung->maxLength(), 20);
            EXPECT_EQ(form->cbAktiv->currentText(), QStringLiteral("ja"));
            // QApplication::focusWidget() is null while no window of the application is active, so
            // the form is activated before the focus is compared.
            Activate(form);
            EXPECT_EQ(QApplication::focusWidget(), form->edtNummer);
            TypeEnter(QStringLiteral("100"));
            EXPECT_EQ(QApplication::focusWidget(), form->edtBezeichnung);
            Type(QStringLiteral("Verwaltung"));
            Press(Qt::Key_F10);
        });
        // By the time this call returns, the form has been filled, saved and closed. The Escape
        // after it therefore goes to the list and ends it.
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_TRUE(messages.Messages().empty());
    // Client 6 has its own "100"; this one belongs to client 5.
    EXPECT_EQ(Count(QStringLiteral("%1 = '100' and BEZEICHNUNG = 'Verwaltung' and MANDANTID = 5 and AKTIV = 1 and "
                                   "IMPORTIERT = 0 and GEAENDERT > current_timestamp - 1")
                        .arg(Text(GetParam().column))),
              1);
    // Four rows come from SetUp, 51, 52, 53 and 61, and one from the form. The count spans both
    // clients, so a row saved twice or under the wrong client would show here too.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 5);
}

TEST_P(KostenTest, TabLeavesTheFlagOut)
{
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, [&](TFormQueryDialog *window) {
        DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
            Activate(form);
            Press(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), form->edtBezeichnung);
            Press(Qt::Key_Tab);
            // Requires just that the second Tab passes over the flag. Which control receives the
            // focus instead is left open, so adding a button does not break the test.
            EXPECT_NE(QApplication::focusWidget(), form->cbAktiv);
            Press(Qt::Key_Escape);
        });
        window->dsList->tbEdit->trigger();
        Key(Grid(window), Qt::Key_Escape);
    });
}

// Runs each case through the form and compares three things: the findings in their order, how they
// are shown, and what the table holds afterwards. The cases build on one another, because the rows
// saved by earlier ones remain.
TEST_P(KostenTest, FindingsAndDuplicatesWithinTheClient)
{
    const QString missing = Text(GetParam().missing);
    const QString taken = Text(GetParam().taken);
    const QString name = QStringLiteral("Bezeichnung fehlt");
    const struct
    {
        qint64 row; // 0: a new row
        const char *number;
        const char *name;
        QStringList findings; // empty: saved
    } cases[] = {
        {0, "", "", {missing, name}},
        {0, "", "Neu", {missing}},
        {0, "500", "", {name}},
        {0, "200", "Doppelt", {taken}},
        {0, "300", "", {taken, name}}, // an inactive row's number is taken too
        {0, "100", "Eigen", {}},       // another client's number is free here
        {51, "400", "Verwaltung", {taken}},
        {51, "200", "Zentrale", {}}, // a row keeps its own number
    };
    // One dialog serves all cases, so findings left over from the previous form would show up as a
    // wrong list in the next case.
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.name);
        messages.Clear();
        RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, [&](TFormQueryDialog *window) {
            DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
                Activate(form);
                Retype(form->edtNummer, QString::fromLatin1(c.number));
                Press(Qt::Key_Return);
                Retype(form->edtBezeichnung, QString::fromLatin1(c.name));
                // Two or more findings open a list window, which blocks the F10 key press until it
                // is closed; PressOpening supplies the code that closes it. A single finding comes
                // as a plain message, which the fixture records.
                if (c.findings.size() > 1)
                    PressOpening<TfrmMessagesPrn>(Qt::Key_F10, [&](TfrmMessagesPrn *list) {
                        EXPECT_EQ(list->GetHeader(), QStringLiteral("Folgende Fehler sind aufgetreten:"));
                        EXPECT_EQ(list->windowTitle(), Text(GetParam().errorCaption));
                        list->reject();
                    });
                else
                    Press(Qt::Key_F10);
                QStringList findings;
                for (int i = 0; i < form->MessageList().Count(); ++i)
                    findings << form->MessageList().GetItem(i).Text;
                // Compares text and order. With both fields empty the number's finding must come
                // before the name's.
                EXPECT_EQ(findings, c.findings);
                if (c.findings.size() == 1) {
                    ASSERT_EQ(messages.Messages().size(), 1u);
                    EXPECT_TRUE(messages.Last().Text().contains(c.findings.front())) << messages.Last().Text().toStdString();
                }
                // The form closes on a successful save and stays open with findings. If it stays,
                // it must be cancelled here, or the modal call that opened it would not return.
                EXPECT_EQ(form->isVisible(), !c.findings.isEmpty());
                if (form->isVisible())
                    form->btnAbbrechen->click();
            });
            // An existing row is first made current and then edited; id 0 stands for a new row,
            // opened by the Insert key.
            if (c.row != 0) {
                GoTo(GetParam().list, c.row);
                window->dsList->tbEdit->trigger();
            } else {
                Key(Grid(window), Qt::Key_Insert);
            }
            Key(Grid(window), Qt::Key_Escape);
        });
        // Describes the row exactly as typed. For the refused case 51 with "400" and "Verwaltung"
        // it finds nothing, because "400" is stored with the name "Import"; for the saved "100"
        // with "Eigen" it finds one row.
        const QString stored = QStringLiteral("%1 = '%2' and BEZEICHNUNG = '%3'")
                                   .arg(Text(GetParam().column), QString::fromLatin1(c.number),
                                        QString::fromLatin1(c.name));
        EXPECT_EQ(Count(stored + QStringLiteral(" and MANDANTID = 5")), c.findings.isEmpty() ? 1 : 0);
    }
    // SetUp leaves four rows and only the case "100" with "Eigen" adds one, which makes five. The
    // renaming of 51 changes a row without adding any.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 5);
    EXPECT_EQ(Count(QStringLiteral("ID = 51 and BEZEICHNUNG = 'Zentrale'")), 1);
}

// Guards the border between two edits in one open list: cancelling the second must undo just its
// own changes and not the row inserted before it.
TEST_P(KostenTest, ANewRowSurvivesALaterCancelledEdit)
{
    RunList([&](TFormQueryDialog *window) {
        DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
            Activate(form);
            TypeEnter(QStringLiteral("700"));
            Type(QStringLiteral("Technik"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
            Activate(form);
            Retype(form->edtBezeichnung, QStringLiteral("Anders"));
            form->btnAbbrechen->click();
        });
        // No row is searched for first, so this edits the current row. That is the one just
        // inserted, as the check of the list's name below confirms.
        window->dsList->tbEdit->trigger();
        // Still there for everyone while the list is open.
        EXPECT_EQ(Count(QStringLiteral("BEZEICHNUNG = 'Technik'")), 1);
        EXPECT_EQ(List(GetParam().list)->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString(),
                  QStringLiteral("Technik"));
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("BEZEICHNUNG = 'Technik' and MANDANTID = 5")), 1);
    EXPECT_EQ(Count(QStringLiteral("BEZEICHNUNG = 'Anders'")), 0);
}

TEST_P(KostenTest, AnImportedRowIsSavedOnlyWhileItsFlagIsOne)
{
    // The order matters. Saving sets IMPORTIERT to 0, after which 53 is no longer an imported row,
    // so the one case that saves has to be the last. "x" shows that a value other than a number
    // counts as off.
    const struct
    {
        const char *flag;
        bool saves;
    } cases[] = {{"0", false}, {"x", false}, {"1", true}};
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        // Written before the form opens, while the dialog object stays the same over all cases. A
        // flag read once and then kept would fail in the third case.
        WriteEinstellung(Text(GetParam().datenKey), QString::fromLatin1(c.flag));
        RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, [&](TFormQueryDialog *window) {
            DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
                EXPECT_EQ(form->btnUebernehmen->isEnabled(), c.saves);
                Activate(form);
                Retype(form->edtBezeichnung, QStringLiteral("Eigen"));
                // Pressed even when the button is disabled: the key must not save what the button
                // refuses.
                Press(Qt::Key_F10);
                if (form->isVisible())
                    form->btnAbbrechen->click();
            });
            GoTo(GetParam().list, 53);
            window->dsList->tbEdit->trigger();
            Key(Grid(window), Qt::Key_Escape);
        });
        // The two counts complement each other. Either the row has its new name and is no longer
        // marked as imported, or both values are unchanged; a half-done save fails one of them.
        EXPECT_EQ(Count(QStringLiteral("ID = 53 and BEZEICHNUNG = 'Eigen' and IMPORTIERT = 0")), c.saves ? 1 : 0);
        EXPECT_EQ(Count(QStringLiteral("ID = 53 and BEZEICHNUNG = 'Import' and IMPORTIERT = 1")), c.saves ? 0 : 1);
    }
    // A new row is always editable.
    WriteEinstellung(Text(GetParam().datenKey), QStringLiteral("0"));
    RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, [&](TFormQueryDialog *window) {
        DriveNextModal<TKostenDialog>([](TKostenDialog *form) {
            EXPECT_TRUE(form->btnUebernehmen->isEnabled());
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
}

// Saved as it is, an imported row becomes one captured here.
TEST_P(KostenTest, AnUnchangedImportedRowSavedWithItsFlagOnIsCapturedHere)
{
    WriteEinstellung(Text(GetParam().datenKey), QStringLiteral("1"));
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, [&](TFormQueryDialog *window) {
        DriveNextModal<TKostenDialog>([&](TKostenDialog *form) {
            Activate(form);
            Press(Qt::Key_F10);
            EXPECT_FALSE(form->isVisible());
        });
        GoTo(GetParam().list, 53);
        window->dsList->tbEdit->trigger();
        // Read from the open list's own row, so the list must show the new flag without being
        // reopened. The count at the end then confirms the stored value.
        EXPECT_EQ(dlg->Query()->FieldByName(QStringLiteral("IMPORTIERT"))->AsInteger(), 0);
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("ID = 53 and BEZEICHNUNG = 'Import' and IMPORTIERT = 0")), 1);
}

// A text of 65,536 bytes set by code on the list's row is refused whole:
// the row keeps its name, nothing is cut.
TEST_P(KostenTest, ATextLongerThanItsColumnSetByCodeIsRefusedNotCut)
{
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    RunModal<TFormQueryDialog>([&] { return int(dlg->Execute()); }, [&](TFormQueryDialog *window) {
        TQORIBQueryDialog *query = dlg->Query();
        ASSERT_TRUE(query->Locate(QStringLiteral("ID"), qint64(51)));
        // A field takes a new value only while its dataset is in edit state. Without this the
        // assignment would fail for that reason and not for the length.
        query->Edit();
        TField *name = query->FieldByName(QStringLiteral("BEZEICHNUNG"));
        // "Schmidt" has 7 characters and 65,529 times X follow, 65,536 in all. That is 2 to the
        // power of 16, so a length kept in 16 bits would read 0 and slip under the limit of 20.
        const QString tooLong = QStringLiteral("Schmidt") + QString(65536 - 7, QLatin1Char('X'));
        EXPECT_EQ(TestEnv::ExceptionText<EDatabaseError>([&] { name->SetAsString(tooLong); }),
                  QStringLiteral("Der Text für das Feld \"%1\" ist länger als 20 Zeichen.").arg(name->DisplayName()));
        EXPECT_EQ(name->AsString(), QStringLiteral("Verwaltung"));
        // Ends the edit state left open by the refused assignment, so that closing the list has no
        // pending change to deal with.
        query->Cancel();
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("ID = 51 and BEZEICHNUNG = 'Verwaltung'")), 1);
}

TEST_P(KostenTest, ARowInUseStaysAndAFreeOneGoes)
{
    const QString column = Text(GetParam().lohnartColumn);
    // Inserted in the order of their references: the month, the employee in that month, the wage
    // type, and last the movement row that names all three.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (70, '2024-03-01')"),
          QStringLiteral("insert into KVR_PERSONAL (ID, ABRMONAT, MANDANTID) values (84, 70, 5)"),
          // The wage type refers to 51; the movement row to 52 only.
          QStringLiteral("insert into KVR_LOHNART (ID, MANDANTID, %1) values (83, 5, 51)").arg(column),
          QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, LOHNART, MANDANTID, %1) "
                         "values (85, 84, 70, 83, 5, 52)")
              .arg(column)});
    const struct
    {
        qint64 row;
        const char *by;
        bool stays;
    } cases[] = {{51, "wage type", true}, {52, "movement row", true}, {53, "nothing", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.by);
        messages.Clear();
        RunList([&](TFormQueryDialog *window) {
            GoTo(GetParam().list, c.row);
            // The answer is queued before the delete is triggered, because the question is asked
            // and answered inside that call.
            messages.Answer(mrYes);
            window->dsList->tbDelete->trigger();
            Key(Grid(window), Qt::Key_Escape);
        });
        // Stops here if no question came, since front() on an empty list is undefined.
        ASSERT_GE(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages().front().Text(), Text(GetParam().question));
        // A refused delete leaves two messages, the question and the refusal. A successful one
        // leaves just the question.
        if (c.stays) {
            ASSERT_EQ(messages.Messages().size(), 2u);
            EXPECT_EQ(messages.Last().Text(), Text(GetParam().inUse));
        } else {
            EXPECT_EQ(messages.Messages().size(), 1u);
        }
        // Read by a connection of its own, as after a restart.
        EXPECT_EQ(Count(QStringLiteral("ID = %1").arg(c.row)), c.stays ? 1 : 0);
    }
    // The movement row must outlive all three attempts, so a delete that cascaded to it would be
    // noticed.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 1);
}

TEST_P(KostenTest, WithoutAClientTheActionOpensNothing)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    main->LoadMandant();
    // The parentheses are needed: -> binds tighter than ->*, so without them isEnabled would be
    // looked up on the pointer to member.
    EXPECT_FALSE((main.get()->*GetParam().action)->isEnabled());
    bool opened = false;
    // Closes whatever window the handler would wrongly open.
    QTimer::singleShot(0, [&opened] {
        if (auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            window->done(-1);
        }
    });
    (main.get()->*GetParam().handler)();
    // Lets the timer fire now if no window opened. It refers to the local opened by reference and
    // must not run after this function has ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
    EXPECT_EQ(main->findChild<TKostenDialog *>(), nullptr);
}

// The names end in the kind, for example Kinds/KostenTest.TabLeavesTheFlagOut/Kostentraeger, so
// one kind can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Kinds, KostenTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind> &param) { return std::string(param.param.name); });

} // namespace
