// The wage-type dialog on a real client database: the code tables and their
// texts in list and form, the padded number and the look-up by it, the
// findings of an empty or duplicate wage type, the tax kind's flat-rate
// controls, imported rows under DATEN_LOHNARTEN, deletes, the pick, and the
// client gate of the main window's action.

#include "app/masterdata/lohnartcodes.h"
#include "app/masterdata/tdbcodebox.h"
#include "app/masterdata/tfrmlohnart.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tqordblinkbox.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "platform/vcl/tfield.h"
#include "tests/app/masterdata/tst_lohnart_fixture.h"

#include <QAbstractItemView>
#include <QTabWidget>
#include <QTimer>

#include <cstring>
#include <utility>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// --- the code tables

TEST(LohnartCodesTest, ListsHoldTheirCodesInOrder)
{
    // The literals are joined by the compiler before the split, so every part but the last must
    // end in a blank. Without it "SFT" and "WGZ" would merge into one code. The empty code cannot
    // be written here and is put in front when the table below is built.
    const QStringList verarbKZ = QStringLiteral(
        "VWL ABB ABA VB SG SB FG FGSB VP ESZ DOH KG HU KUG KKG KUV KUGF LFZ1 LFZ2 LFZ3 MUG ZMG ANB FIB BMB SFV SFT "
        "WGZ WGA WGDRV PKAG PKAN PKAUF EGUW NETTO ZN ZNB SFN1 SFN2 SFN3 SFN4 SFN5 SFN6 SFN7 SFN8 SFN9 SFN10 SFN11 "
        "AGKK SKUG SKUGF SKUKG SKUFB ZWG MWG ÜG ÜGZ KW BU BUZ BV BVZ VOR LAG LAF BT")
                                     .split(QLatin1Char(' '));
    const struct
    {
        const char *name;
        const QStringList &items;
        QStringList codes;
        // The width of the database column. Each code is checked against it, because the code and
        // not the whole line is what gets stored.
        int columnSize;
    } lists[] = {
        {"BUCHART", LohnartCodes::BuchartItems(),
         QStringLiteral("FB G MES MEN STM STD U ZUM ZUS RS OB FM").split(QLatin1Char(' ')), 4},
        {"VERSTEUERUNG", LohnartCodes::VersteuerungItems(),
         QStringLiteral("nein Tabelle pauschal DBA ATE").split(QLatin1Char(' ')), 20},
        {"VERARBKZ", LohnartCodes::VerarbKZItems(), QStringList{QString()} + verarbKZ, 5},
    };
    // Checks the expected list itself, so that a lost blank between two codes is reported here and
    // not as a puzzling shift further down.
    ASSERT_EQ(verarbKZ.size(), 66);
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        // Has to stop the test on a difference, since the loop uses one index for both lists.
        ASSERT_EQ(list.items.size(), list.codes.size());
        for (int i = 0; i < list.items.size(); ++i) {
            const QString &code = list.codes.at(i);
            EXPECT_EQ(LohnartCodes::CodeOfItem(list.items.at(i), 20), code);
            // A line is its code, a colon, a blank and the text, as in "G: Gehalt". The empty code
            // needs its own branch: its line is empty too and does not begin with ": ".
            EXPECT_TRUE(code.isEmpty() ? list.items.at(i).isEmpty() : list.items.at(i).startsWith(code + ": "))
                << list.items.at(i).toStdString();
            EXPECT_LE(code.size(), list.columnSize);
        }
    }
    // Samples of whole lines. The loop above checks just the part up to the colon, so a wrong
    // description would pass it.
    const QStringList &items = LohnartCodes::VerarbKZItems();
    for (const char *telling : {"SFN1: Nachtzuschlag 1 (20:00 - 6:00 Uhr) bis 25%",
                                "SFN4: Feiertagszuschlag 1 (ges. Feiertage, 31.12.) bis 125%",
                                "SFN11: Feiertagszuschlag 2 + Nachtzuschlag 2 bis 190%", "VWL: VWL ohne Sparzulage",
                                "LFZ1: Lohnfortzahlung - Kürzung nach Dreißigstel-Methode", "NETTO: Nettobetrag",
                                "BT: Bautage"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(telling))) << telling;
    EXPECT_EQ(LohnartCodes::VersteuerungItems().at(2), QStringLiteral("pauschal: pauschale Versteuerung"));
    EXPECT_EQ(LohnartCodes::BuchartItems().at(1), QStringLiteral("G: Gehalt"));
}

// Covers the way from a stored value to its line and back to the code. A value without a matching
// line must give an empty text and not the nearest line.
TEST(LohnartCodesTest, StoredValuesAndTheirLines)
{
    const QStringList &buchart = LohnartCodes::BuchartItems();
    const QStringList &verarbKZ = LohnartCodes::VerarbKZItems();
    const QStringList &versteuerung = LohnartCodes::VersteuerungItems();
    const struct
    {
        const char *stored;
        const QStringList &items;
        // Chooses the look-up: true compares the value with the codes through ItemOfCode, false
        // goes through ItemBeginningWith. The second still wants the whole code, so "Tab" does not
        // find "Tabelle: Lohnsteuertabelle".
        bool exactCode;
        const char *line;
    } cases[] = {
        {"G", buchart, true, "G: Gehalt"},
        {"FM", buchart, true, "FM: Formel"},
        {"XX", buchart, true, ""},
        {" G", buchart, true, ""},
        {"", buchart, true, ""},
        {"pauschal", versteuerung, false, "pauschal: pauschale Versteuerung"},
        {"Tab", versteuerung, false, ""},
        {"  ", versteuerung, false, ""},
        // "SFN1" is not the beginning of "SFN10: ...".
        {"SFN1", verarbKZ, false, "SFN1: Nachtzuschlag 1 (20:00 - 6:00 Uhr) bis 25%"},
        {"SFN10", verarbKZ, false, "SFN10: Feiertagszuschlag 2 + Nachtzuschlag 1 bis 175%"},
        {"ÜG", verarbKZ, false, "ÜG: Überstunden-Grundvergütung"},
        {"", verarbKZ, false, ""},
    };
    // Nothing is trimmed on the way: " G" finds no line although "G" does, and two blanks find
    // none either.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        const QString line = c.exactCode ? LohnartCodes::ItemOfCode(c.items, stored)
                                         : LohnartCodes::ItemBeginningWith(c.items, stored);
        EXPECT_EQ(line, QString::fromUtf8(c.line));
    }
    const struct
    {
        const char *item;
        // Upper limit for the code cut from the line. "SFN10" fills the five characters exactly,
        // and "VWL" ends earlier, at its colon.
        int maxLength;
        const char *code;
    } codes[] = {{"SFN10: Feiertagszuschlag 2 + Nachtzuschlag 1 bis 175%", 5, "SFN10"},
                 {"VWL: VWL ohne Sparzulage", 5, "VWL"},
                 {"Tabelle: Lohnsteuertabelle", 20, "Tabelle"},
                 {"", 5, ""}};
    for (const auto &c : codes) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(LohnartCodes::CodeOfItem(QString::fromUtf8(c.item), c.maxLength), QString::fromUtf8(c.code));
    }
}

// Blanks around the number are dropped, the rest is cut to its first ten characters and then
// filled with blanks on the left. "1" becomes nine blanks and "1", "12345678901" becomes
// "1234567890". A text of nothing but blanks stays empty, so it still counts as a missing number.
TEST(LohnartCodesTest, NumbersAreStoredRightAlignedInTen)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {{"1", "         1"},
                 {"         1", "         1"},
                 {" 1 ", "         1"},
                 {"12345678901", "1234567890"},
                 {"", ""},
                 {"   ", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TfrmLohnart::StoredNummer(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored));
    }
}

// --- the dialog

TEST_F(LohnartTest, ANumberIsStoredPaddedShownTrimmedAndFoundEitherWay)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {{"1", "         1"}, {"12345678901", "1234567890"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        RunLohnart([&](TFormQueryDialog *window) {
            // Registered before the Insert key below, which opens the form modally and returns
            // when it has closed.
            DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
                Activate(form);
                EXPECT_EQ(QApplication::focusWidget(), form->edtLohnart);
                EXPECT_TRUE(form->edtLohnart->isEnabled());
                TypeEnter(QString::fromLatin1(c.typed));
                TypeEnter(QStringLiteral("Stundenlohn"));
                Choose(form->cbBezugsart, "Brutto");
                Choose(form->cbBuchart, "STD: Stunden-Vergütung");
                Press(Qt::Key_F10);
            });
            Key(Grid(window), Qt::Key_Insert);
            // The list shows the number as typed, without the blanks.
            EXPECT_EQ(GridText(window, "Lohnart"), QString::fromLatin1(c.typed).left(10));
            Key(Grid(window), Qt::Key_Escape);
        });
        const QString stored = QLatin1String(c.stored);
        // Compares with the padded text, so a number stored without its leading blanks would not
        // be counted.
        EXPECT_EQ(Count(QStringLiteral("LOHNART = '%1' and MANDANTID = 5 and IMPORTIERT = 0").arg(stored)), 1);
    }
    EXPECT_TRUE(messages.Messages().empty());

    // The id is assigned by the database, so it is read back here to compare the look-ups with it.
    const qint64 id =
        Value(QStringLiteral("select ID from KVR_LOHNART where LOHNART = '         1' and MANDANTID = 5"));
    for (const char *number : {"1", "         1"}) {
        SCOPED_TRACE(number);
        // A new dialog for each number, so that the second look-up cannot succeed on values left
        // by the first.
        TfrmLohnart dialog(*main);
        EXPECT_TRUE(dialog.FindLohnart(QString::fromLatin1(number)));
        EXPECT_EQ(dialog.SelectedID(), id);
        // The dialog hands out the number as stored, with its nine blanks, even if it was looked
        // up as "1". Callers that show it have to trim it.
        EXPECT_EQ(dialog.SelectedLohnart(), QStringLiteral("         1"));
        EXPECT_EQ(dialog.SelectedBezeichnung(), QStringLiteral("Stundenlohn"));
    }
    // Wage type 9 belongs to the other client only.
    TfrmLohnart dialog(*main);
    // A miss must also leave the selection empty, so that a caller reading the id gets 0 and not
    // some other row.
    EXPECT_FALSE(dialog.FindLohnart(QStringLiteral("9")));
    EXPECT_EQ(dialog.SelectedID(), 0);
    EXPECT_TRUE(dialog.SelectedLohnart().isEmpty());
}

// The numbers are stored right-aligned ("         9"); typed over the list
// as it opens, sorted by number, they find the wage type as the list shows it.
TEST_F(LohnartTest, TypingANumberOverTheSortedListFindsItAsShown)
{
    // Together with the fixture's rows these give a list in which 9 stands before 10 and 19 by
    // value, while as plain text "10" would come first.
    Exec({QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                         "values (73, '         9', 'Urlaub', 'Brutto', 'U', 5)"),
          QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                         "values (74, '        10', 'Zuschlag', 'Brutto', 'ZUS', 5)"),
          QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                         "values (75, '        19', 'Reise', 'Brutto', 'RS', 5)")});
    // "1" must find 10, the first row in the sorted list that begins with it, and the longer "19"
    // must go on to 19. "8" is a row of the fixture and lies before all the rows added here.
    const struct
    {
        const char *typed;
        qint64 id;
        const char *shown;
    } cases[] = {{"9", 73, "9"}, {"1", 74, "10"}, {"19", 75, "19"}, {"8", 72, "8"}};
    RunLohnart([&](TFormQueryDialog *window) {
        TQORDBGridSort *grid = window->dsList->DBGrid;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            ListTest::Type(grid, QString::fromLatin1(c.typed));
            EXPECT_EQ(List("ibdsLohnart")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.id);
            EXPECT_EQ(GridText(window, "Lohnart"), QString::fromLatin1(c.shown));
            // Takes back one character for each one typed. The search text adds up, so without
            // this the "1" after the "9" would search for "91".
            for (std::size_t i = 0; i < std::strlen(c.typed); ++i)
                Key(grid, Qt::Key_Backspace);
        }
        Key(grid, Qt::Key_Escape);
    });
}

// Checks that all missing fields are reported together and in the order of the form, not one at
// each attempt to save.
TEST_F(LohnartTest, AnEmptyWageTypeGetsItsFourFindings)
{
    RunLohnart([&](TFormQueryDialog *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Lohnarten bearbeiten und auswählen"));
        // Only the current client's rows are listed.
        List("ibdsLohnart")->FetchAll();
        EXPECT_EQ(List("ibdsLohnart")->RecordCount(), 2);
        DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Lohnarten"));
            EXPECT_FALSE(form->KeepsPlacement());
            Activate(form);
            // More than one finding opens a modal list, which blocks the key press until it is
            // closed. The checks and the reject therefore run inside this call.
            PressOpening<TfrmMessagesPrn>(Qt::Key_F10, [&](TfrmMessagesPrn *list) {
                EXPECT_EQ(list->windowTitle(), QStringLiteral("Fehler beim Speichern der Lohnart"));
                EXPECT_EQ(list->GetHeader(), QStringLiteral("Folgende Fehler sind aufgetreten:"));
                list->reject();
            });
            // The refused save must leave the form open. The test stops here if it did not, as the
            // findings are read from that form.
            ASSERT_TRUE(form->isVisible());
            const TMessageList &findings = form->MessageList();
            ASSERT_EQ(findings.Count(), 4);
            const char *expected[] = {"Lohnart fehlt", "Beichnung fehlt", "Bezugsart fehlt", "Buchart fehlt"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(findings.GetItem(i).Text, QString::fromUtf8(expected[i]));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    // Insert followed by a cancel must leave no row behind, neither an empty one nor one without a
    // number.
    EXPECT_EQ(Count(QStringLiteral("MANDANTID = 5")), 2);
}

// The comparison works on the stored form, so "7" and the padded "7" are the same number and both
// taken. "9" exists for the other client alone and is free here.
TEST_F(LohnartTest, ANumberOfTheClientIsTakenOneOfAnotherClientIsNot)
{
    const struct
    {
        const char *number;
        bool taken;
    } cases[] = {{"7", true}, {"         7", true}, {"9", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        messages.Clear();
        RunLohnart([&](TFormQueryDialog *window) {
            DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
                Activate(form);
                TypeEnter(QString::fromLatin1(c.number));
                TypeEnter(QStringLiteral("Doppelt"));
                Choose(form->cbBezugsart, "Brutto");
                Choose(form->cbBuchart, "G: Gehalt");
                form->btnUebernehmen->click();
                // Visible means refused. The form that stays open has to be cancelled below, or
                // the modal call would not end.
                EXPECT_EQ(form->isVisible(), c.taken);
                if (c.taken) {
                    ASSERT_EQ(messages.Messages().size(), 1u);
                    EXPECT_TRUE(messages.Last().Text().contains(QStringLiteral("Lohnart ist bereits vorhanden")))
                        << messages.Last().Text().toStdString();
                    form->btnAbbrechen->click();
                }
            });
            Key(Grid(window), Qt::Key_Insert);
            Key(Grid(window), Qt::Key_Escape);
        });
        // One row is right in every case, for different reasons: for "7" it is the one that was
        // there before, for "9" the one just saved.
        EXPECT_EQ(Count(QStringLiteral("LOHNART = '%1' and MANDANTID = 5").arg(TfrmLohnart::StoredNummer(
                            QString::fromLatin1(c.number)))),
                  1);
    }
    // The other client's wage type and the new one of client 5 stand side by side under the same
    // number.
    EXPECT_EQ(Count(QStringLiteral("LOHNART = '         9'")), 2);

    // The row's own number is no duplicate.
    RunLohnart([&](TFormQueryDialog *window) {
        EditRow(window, 72, [&](TfrmLohnart *form) {
            EXPECT_FALSE(form->edtLohnart->isEnabled());
            Activate(form);
            // The number cannot be changed: the form opens in the name.
            EXPECT_EQ(QApplication::focusWidget(), form->edtBezeichnung);
            // The text is selected so that typing replaces the old name; otherwise "Umbenannt"
            // would be added to it and the count at the end would find nothing.
            form->edtBezeichnung->selectAll();
            Type(QStringLiteral("Umbenannt"));
            // Its booking kind "XX" is none of the list's: one must be chosen.
            Press(Qt::Key_F10);
            ASSERT_TRUE(form->isVisible());
            EXPECT_TRUE(messages.Last().Text().contains(QStringLiteral("Buchart fehlt")));
            // Once a valid booking kind is chosen the same form can be saved, so a refused attempt
            // does not block the next one.
            Choose(form->cbBuchart, "OB: Ohne Betrag");
            Press(Qt::Key_F10);
            EXPECT_FALSE(form->isVisible());
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    // The number is part of the condition, because saving a row whose number edit is disabled must
    // not clear or repad it.
    EXPECT_EQ(Count(QStringLiteral("ID = 72 and BEZEICHNUNG = 'Umbenannt' and LOHNART = '         8'")), 1);
}

TEST_F(LohnartTest, CodedColumnsShowTheirCodeInTheListAndTheirLineInTheForm)
{
    // Row 71 is an imported one and can be saved below only while this setting is 1.
    WriteEinstellung(QStringLiteral("DATEN_LOHNARTEN"), QStringLiteral("1"));
    RunLohnart([&](TFormQueryDialog *window) {
        const struct
        {
            qint64 id;
            const char *grid;
            const char *form;
        } rows[] = {{71, "G", "G: Gehalt"}, {72, "XX", ""}};
        // Row 72 holds a code that is in no list. The list still shows the raw "XX", while the
        // form shows an empty box because there is no line to select.
        for (const auto &r : rows) {
            SCOPED_TRACE(r.id);
            EditRow(window, r.id, [&](TfrmLohnart *form) {
                EXPECT_EQ(form->cbBuchart->currentText(), QString::fromUtf8(r.form));
                form->btnAbbrechen->click();
            });
            EXPECT_EQ(GridText(window, "Buchart"), QString::fromLatin1(r.grid));
        }
        // The loop ended on 72 and cancelled its form, so these two lines read that row.
        EXPECT_EQ(GridText(window, "Verab.-KZ"), QStringLiteral("ABB"));
        EXPECT_EQ(GridText(window, "Lohnart"), QStringLiteral("8"));

        EditRow(window, 72, [&](TfrmLohnart *form) {
            EXPECT_EQ(form->cbVerarbKZ->currentText(), QStringLiteral("ABB: Abfindung, beitragsfrei"));
            // The 66 codes and the empty line in front of them, which stands for no code.
            EXPECT_EQ(form->cbVerarbKZ->count(), 67);
            EXPECT_EQ(form->cbVerarbKZ->maxVisibleItems(), 20);
            EXPECT_EQ(form->cbBuchart->maxVisibleItems(), 12);
            EXPECT_EQ(form->cbVerarbKZ->view()->minimumWidth(), 300);
            EXPECT_EQ(form->cbBuchart->view()->minimumWidth(), 220);
            EXPECT_EQ(form->cbVersteuerung->view()->minimumWidth(), 220);
            // The box shows the whole line, but just the part before the colon is stored: "SFN10",
            // which fits the column's five characters exactly.
            Choose(form->cbVerarbKZ, "SFN10: Feiertagszuschlag 2 + Nachtzuschlag 1 bis 175%");
            Choose(form->cbBuchart, "FB: Festbetrag");
            Press(Qt::Key_F10);
        });
        EXPECT_EQ(GridText(window, "Verab.-KZ"), QStringLiteral("SFN10"));
        EditRow(window, 71, [&](TfrmLohnart *form) {
            Choose(form->cbVerarbKZ, "VWL: VWL ohne Sparzulage");
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("ID = 72 and VERARBKZ = 'SFN10' and BUCHART = 'FB'")), 1);
    EXPECT_EQ(Count(QStringLiteral("ID = 71 and VERARBKZ = 'VWL'")), 1);
}

// The tax kind switches the flat rate and its yes/no box together, both while the choice changes
// and when a stored row is opened.
TEST_F(LohnartTest, OnlyTheFlatRateTaxKindEnablesItsTwoControls)
{
    WriteEinstellung(QStringLiteral("DATEN_LOHNARTEN"), QStringLiteral("1"));
    RunLohnart([&](TFormQueryDialog *window) {
        DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
            // Checks at each call that the two controls agree and returns their common state, so
            // each expectation below covers both.
            const auto flatRate = [form] {
                EXPECT_EQ(form->cbPauschalStAN->isEnabled(), form->edtPauschalsatz->isEnabled());
                return form->edtPauschalsatz->isEnabled();
            };
            EXPECT_EQ(form->cbVersteuerung->currentText(), QStringLiteral("nein: keine Versteuerung"));
            EXPECT_FALSE(flatRate());
            // "pauschal" is chosen twice, with another kind in between, so that switching on again
            // is tested as well as switching off.
            const struct
            {
                const char *choice;
                bool enabled;
            } choices[] = {{"pauschal: pauschale Versteuerung", true},
                           {"DBA: Doppelbesteuerungsabkommen", false},
                           {"pauschal: pauschale Versteuerung", true},
                           {"nein: keine Versteuerung", false}};
            for (const auto &c : choices) {
                SCOPED_TRACE(c.choice);
                Choose(form->cbVersteuerung, c.choice);
                EXPECT_EQ(flatRate(), c.enabled);
            }
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Insert);
        // A flat-rate wage type opens with its rate editable.
        EditRow(window, 71, [&](TfrmLohnart *form) {
            EXPECT_EQ(form->cbVersteuerung->currentText(), QStringLiteral("pauschal: pauschale Versteuerung"));
            EXPECT_TRUE(form->edtPauschalsatz->isEnabled());
            Activate(form);
            form->edtPauschalsatz->setFocus();
            form->edtPauschalsatz->selectAll();
            // Three digits are typed and two remain: the edit does not accept the third. The
            // stored rate is therefore 25 and not 250.
            Type(QStringLiteral("250"));
            EXPECT_EQ(form->edtPauschalsatz->text(), QStringLiteral("25"));
            Choose(form->cbPauschalStAN, "ja");
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("ID = 71 and PAUSCHALSATZ = 25 and PAUSCHALSTAN = 1")), 1);
}

// Tests two things on one row: what a form stores for fields nobody touched, and that cancelling a
// later edit leaves the new row alone.
TEST_F(LohnartTest, ANewWageTypeHasItsDefaultsAndSurvivesALaterCancelledEdit)
{
    // Declared outside the list's function because the final count needs it after the list has
    // closed.
    qint64 id = 0;
    RunLohnart([&](TFormQueryDialog *window) {
        DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
            Activate(form);
            EXPECT_EQ(form->pcLohnart->currentWidget(), form->tsBerechnung);
            // These boxes show texts for stored numbers: "nein" and "ja" are found again as 0 and
            // 1 in the final condition.
            const struct
            {
                TQORDBLinkBox *box;
                const char *shown;
            } flags[] = {{form->cbVSVorschlagen, "nein"}, {form->cbPauschalStAN, "nein"}, {form->cbSVPfl, "ja"},
                         {form->cbEinmalzahl, "nein"}, {form->cbLohnsatz, "0"}};
            for (const auto &f : flags) {
                SCOPED_TRACE(f.box->objectName().toStdString());
                EXPECT_EQ(f.box->currentText(), QString::fromLatin1(f.shown));
            }
            // Index 0 is the empty line. Left as it is, it must be stored as null and not as an
            // empty text, which the final condition asks for.
            EXPECT_EQ(form->cbVerarbKZ->currentIndex(), 0);
            TypeEnter(QStringLiteral("3"));
            TypeEnter(QStringLiteral("Urlaub"));
            Choose(form->cbBezugsart, "Nettobezug");
            Choose(form->cbBuchart, "U: Urlaubstage");
            Choose(form->cbEinmalzahl, "ja");
            Choose(form->cbLohnsatz, "4");
            form->edtFaktor->setFocus();
            // Typed with the German decimal comma; the database must hold 1.5.
            Type(QStringLiteral("1,5"));
            // The last page shown does not decide where the next form opens.
            form->pcLohnart->setCurrentWidget(form->tsFinanzen);
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        // After the insert the list stands on the new row, so its id can be read from there.
        id = List("ibdsLohnart")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
            EXPECT_EQ(form->pcLohnart->currentWidget(), form->tsBerechnung);
            Activate(form);
            form->edtBezeichnung->setFocus();
            Type(QStringLiteral(" verworfen"));
            form->btnAbbrechen->click();
        });
        window->dsList->tbEdit->trigger();
        Key(Grid(window), Qt::Key_Escape);
    });
    // Names the untouched fields as well, so a default that is shown in the form but not stored is
    // noticed. The discarded " verworfen" would make the name differ and the count 0.
    EXPECT_EQ(Count(QStringLiteral("ID = %1 and LOHNART = '         3' and BEZEICHNUNG = 'Urlaub' and BEZUGSART = "
                                   "'Nettobezug' and BUCHART = 'U' and VERARBKZ is null and FAKTOR = 1.5 and VS = 0 "
                                   "and VSVORSCHLAGEN = 0 and LOHNSATZ = 4 and VERSTEUERUNG = 'nein' and "
                                   "PAUSCHALSTAN = 0 and PAUSCHALSATZ = 0 and SVPFL = 1 and EINMALZAHL = 1 and "
                                   "KOSTENSTELLE is null and MANDANTID = 5 and IMPORTIERT = 0 and "
                                   "GEAENDERT > current_timestamp - 1")
                          .arg(id)),
              1);
}

// Factor and proposed remuneration are NUMERIC(15,2): their limits can be
// typed and are stored, one digit more is refused in German, naming the
// field as the form labels it, and the focus stays to mend it.
TEST_F(LohnartTest, TheAmountsTakeTheirColumnsLimitAndRefuseOnePastIt)
{
    // NUMERIC(15,2) leaves 13 digits before the comma. 9999999999999,99 is the largest value, and
    // 10000000000000 with its 14 digits is one step too far. The refused values come with both
    // signs.
    const struct
    {
        const char *typed;
        const char *stored; // null: refused
    } numbers[] = {
        {"10000000000000", nullptr},
        {"-10000000000000", nullptr},
        {"99999999999999", nullptr},
        {"-9999999999999", "-9999999999999.00"},
        {"9999999999999,9", "9999999999999.90"},
        {"9999999999999,99", "9999999999999.99"},
        {"-9999999999999,99", "-9999999999999.99"},
    };
    // Runs every value against both columns. The label is the name the message must use, which
    // differs from the column's. The lambdas below capture these structured bindings, which needs
    // C++20.
    for (const auto &[column, label] : {std::pair{"FAKTOR", "Faktor"}, std::pair{"VS", "Vergütungsvorschlag"}}) {
        SCOPED_TRACE(column);
        for (const auto &number : numbers) {
            SCOPED_TRACE(number.typed);
            messages.Clear();
            RunLohnart([&](TFormQueryDialog *window) {
                EditRow(window, 72, [&](TfrmLohnart *form) {
                    Activate(form);
                    TQORDBEdit *edit = qstrcmp(column, "FAKTOR") == 0 ? form->edtFaktor : form->edtVS;
                    // With the Tab reason a Qt line edit selects its whole text, so the typed
                    // number replaces the old value and is not added to it.
                    edit->setFocus(Qt::TabFocusReason);
                    Type(QString::fromLatin1(number.typed));
                    // Leaving the field is what triggers the check, so the message is expected
                    // here, before any attempt to save.
                    Press(Qt::Key_Tab);
                    QCoreApplication::processEvents();
                    if (!number.stored) {
                        ASSERT_EQ(messages.Messages().size(), 1u);
                        EXPECT_EQ(messages.Last().Text(),
                                  QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs des Feldes \"%2\" "
                                                 "(-9999999999999,99 bis 9999999999999,99).")
                                      .arg(QString::fromLatin1(number.typed), QString::fromUtf8(label)));
                        EXPECT_EQ(QApplication::focusWidget(), edit);
                        // The form is cancelled and the function left at once; the rest would try
                        // to save the row.
                        form->btnAbbrechen->click();
                        return;
                    }
                    EXPECT_TRUE(messages.Messages().empty());
                    // Its booking kind "XX" is none of the list's.
                    Choose(form->cbBuchart, "G: Gehalt");
                    Press(Qt::Key_F10);
                });
                Key(Grid(window), Qt::Key_Escape);
            });
            // A refused number must leave the field as it was, which coalesce reads as 0 whether
            // the column holds null or 0.
            const QString stored = number.stored ? QString::fromLatin1(number.stored) : QStringLiteral("0");
            EXPECT_EQ(Count(QStringLiteral("ID = 72 and coalesce(%1, 0) = %2").arg(QLatin1String(column), stored)), 1);
            // Puts the column back to 0, so that the next value is judged on its own and not
            // against one stored before.
            Exec({QStringLiteral("update KVR_LOHNART set %1 = 0 where ID = 72").arg(QLatin1String(column))});
        }
    }
}

TEST_F(LohnartTest, AnImportedWageTypeIsSavedOnlyWithItsFlag)
{
    // The saving case stands last, because the save clears the imported mark and the row would no
    // longer be refused afterwards.
    const struct
    {
        const char *flag;
        bool saves;
    } cases[] = {{"0", false}, {"x", false}, {"1", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        WriteEinstellung(QStringLiteral("DATEN_LOHNARTEN"), QString::fromLatin1(c.flag));
        RunLohnart([&](TFormQueryDialog *window) {
            EditRow(window, 71, [&](TfrmLohnart *form) {
                // The cancel button works in all cases, so a user without the flag can still look
                // at the row and leave.
                EXPECT_EQ(form->btnUebernehmen->isEnabled(), c.saves);
                if (c.saves)
                    form->btnUebernehmen->click();
                else
                    form->btnAbbrechen->click();
            });
            Key(Grid(window), Qt::Key_Escape);
        });
        // Nothing is changed in the form. The mark alone tells whether the row was saved: 0 after
        // a save, still 1 after a cancel.
        EXPECT_EQ(Count(QStringLiteral("ID = 71 and IMPORTIERT = 0")), c.saves ? 1 : 0);
    }
}

TEST_F(LohnartTest, AWageTypeInUseStaysAndAFreeOneGoes)
{
    // The movement row 42 refers to wage type 71 through its LOHNART column, which holds the id
    // and not the number. Nothing here refers to 72.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (40, '2024-03-01')"),
          QStringLiteral("insert into KVR_PERSONAL (ID, ABRMONAT, MANDANTID) values (41, 40, 5)"),
          QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, LOHNART, MANDANTID) "
                         "values (42, 41, 40, 71, 5)")});
    RunLohnart([&](TFormQueryDialog *window) {
        for (const qint64 id : {qint64(71), qint64(72)}) {
            SCOPED_TRACE(id);
            GoTo("ibdsLohnart", id);
            // Queued before the delete, since the question is asked and answered within the
            // trigger call.
            messages.Answer(mrYes);
            window->dsList->tbDelete->trigger();
        }
        Key(Grid(window), Qt::Key_Escape);
    });
    // Three messages in all: the question and the refusal for 71, then just the question for 72.
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_EQ(messages.Messages().at(0).Text(), QStringLiteral("Möchten Sie die Lohnart wirklich löschen?"));
    EXPECT_EQ(messages.Messages().at(1).Text(),
              QStringLiteral("Die Lohnart wird noch verwendet und kann nicht gelöscht werden."));
    EXPECT_EQ(Count(QStringLiteral("ID = 71")), 1);
    EXPECT_EQ(Count(QStringLiteral("ID = 72")), 0);
    // The refused delete must not have removed or changed the movement row either.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where LOHNART = 71")), 1);
}

TEST_F(LohnartTest, APickTakesTheStoredNumberAndNameOrNothing)
{
    FakeFrame frame;
    // Row 72 is the second of the client's two, so opening on it shows that the frame's wage type
    // was used.
    frame.lohnartID = 72;
    main->SetCaptureFrame(&frame);
    TfrmLohnart dialog(*main);
    bool taken = false;
    // The assignment inside the return keeps the result for the check after the window has closed
    // and passes it on to RunModal too.
    RunModal<TFormQueryDialog>([&] { return taken = dialog.SelectLohnart(); }, [&](TFormQueryDialog *window) {
        // The list opens on the capture frame's wage type.
        EXPECT_EQ(dialog.Query()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 72);
        Key(Grid(window), Qt::Key_Return);
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(dialog.SelectedID(), 72);
    EXPECT_EQ(dialog.SelectedLohnart(), QStringLiteral("         8"));
    EXPECT_EQ(dialog.SelectedBezeichnung(), QStringLiteral("Sonder"));

    // The same dialog is used again on purpose of the check: its values from the first pick must
    // be gone after Escape, or a caller would take wage type 8 a second time.
    RunModal<TFormQueryDialog>([&] { return taken = dialog.SelectLohnart(); },
                               [&](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(dialog.SelectedID(), 0);
    EXPECT_TRUE(dialog.SelectedLohnart().isEmpty());
    EXPECT_TRUE(dialog.SelectedBezeichnung().isEmpty());
    // Takes the pointer back before the local frame is destroyed.
    main->SetCaptureFrame(nullptr);
}

TEST_F(LohnartTest, WithoutAClientTheActionIsOffAndItsHandlerOpensNothing)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    main->LoadCurrentSelection();
    EXPECT_FALSE(main->actLohnartErfassen->isEnabled());
    bool opened = false;
    // Waits in the event queue and fires inside the event loop of any modal window the handler
    // opens, closing it so that the test fails and does not hang.
    QTimer::singleShot(0, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            modal->done(-1);
        }
    });
    // Called directly, because the disabled action would not reach it. The handler has to check
    // for a client on its own.
    main->actLohnartErfassenExecute();
    // Runs the timer if it is still waiting, since it writes to the local opened and must not fire
    // after the test has ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
}

} // namespace
