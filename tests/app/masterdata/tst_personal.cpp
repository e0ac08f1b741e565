// The employee dialog on a real client database, opened from the main
// window's action with client 5 and "März 2024" as the current month: a new
// employee by keyboard, the findings, the picks and exit rules, the
// editability of imported employees, duplicates per client and month, and
// the delete that takes the movement rows along or keeps everything.

#include "app/masterdata/tfrmpersonal.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tdbcombobox.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "framework/messages/tmessageitem.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/masterdata/tst_fakeframe.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QLabel>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// Drives the employee dialog through the main window's action and through dialogs built directly
// on main. PersonalTest seeds clients, months and a place, and its helpers open the list, open a
// form for a new or an existing row, and fill in a complete employee. PersonalDeleteTest adds
// employees with movement rows and a fake capture frame that records when it is told to post and
// to reload. The settings for client and month have to be written before the dialog is made, and
// results are then read back from KVR_PERSONAL and KVR_BEWDAT.
const QString Duplicate = QStringLiteral("Personalnummer ist bereits vorhanden");

// Seeds no employee: a test adds those it needs, so a count over the whole table shows just its
// own rows.
class PersonalTest : public MasterDataTest
{
protected:
    // Clients 5 (current) and 6, months 71 (März 2024, current) and 72.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Client 6 and month 72 exist so that rows outside the current client and month can be
        // told from those inside.
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (5, 5, 'Fünf')"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (6, 6, 'Sechs')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2024-03-01')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (72, '2024-04-01')"),
              QStringLiteral("insert into ORTE (ID, PLZ, ORTSNAME, ORTSTEIL) values (11, '54290', 'Trier', 'Mitte')")});
        // Both settings are written before ReloadErfassungsmaske, since the main window sets up
        // its employee action from them there.
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("71"));
        main->ReloadErfassungsmaske();
    }

    void TearDown() override
    {
        // The frame is a member of the test and dies with it, so main must let go of its pointer
        // first.
        main->SetCaptureFrame(nullptr);
        MasterDataTest::TearDown();
    }

    // A complete employee without Anrede and gender.
    void AddEmployee(qint64 id, const char *nr, qint64 month = 71, qint64 client = 5, int imported = 0)
    {
        // Each arg call fills the lowest marker still open, so the calls must stay in the order %1
        // to %5: ID, number, month, client, imported flag.
        Exec({QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, NATIONALITAET, STRASSE, "
                             "HAUSNUMMER, LAND, PLZ, ORT, GEBDATUM, VERSICHERUNGSNUMMER, STEUERID, EINTRITT, ABRMONAT, "
                             "MANDANTID, AKTIV, IMPORTIERT) values (%1, '%2', 'Muster', 'Max', '000', 'Hauptstraße', "
                             "'1', 'Deutschland', '54290', 'Trier', '1939-08-17', '65170839J003', '86095742719', "
                             "'2024-03-01', %3, %4, 1, %5)")
                  .arg(id)
                  .arg(QString::fromLatin1(nr))
                  .arg(month)
                  .arg(client)
                  .arg(imported)});
    }

    qint64 Count(const QString &condition) const
    {
        return Value(QStringLiteral("select count(*) from KVR_PERSONAL where ") + condition);
    }

    // Fills every field a save needs into the form's row.
    static void Fill(TfrmPersonal *form, const QString &nr)
    {
        // Writes to the fields of the form's query and not to the edits, so key handling plays no
        // part. The row must already be in insert or edit state; a new form is, an existing row
        // needs Edit first.
        TQORIBQueryDialog *list = form->Query();
        const struct
        {
            const char *field;
            const char *value;
        } values[] = {{"NAME", "Muster"},
                      {"VORNAME", "Erika"},
                      {"NATIONALITAET", "000"},
                      {"STRASSE", "Hauptstraße"},
                      {"HAUSNUMMER", "2"},
                      {"LAND", "Deutschland"},
                      {"PLZ", "54290"},
                      {"ORT", "Trier"},
                      {"GEBDATUM", "17.08.1939"},
                      {"VERSICHERUNGSNUMMER", "65170839J504"},
                      {"STEUERID", "86095742719"},
                      {"EINTRITT", "01.03.2024"}};
        // The number comes from the caller because it is what the duplicate test varies; the other
        // values are the same for each row filled here.
        list->FieldByName(QStringLiteral("PERSONALNR"))->SetAsString(nr);
        for (const auto &v : values)
            list->FieldByName(QString::fromLatin1(v.field))->SetAsString(QString::fromUtf8(v.value));
        // Index 1 is stored as "weiblich", as the test with the birth place reads back. It is set
        // through the combo box, unlike the fields above.
        form->cbGeschlecht->setCurrentIndex(1);
    }

    // The list of the action; Drive works it.
    void RunList(const std::function<void(TFormQueryDialog *)> &drive)
    {
        RunAction(main->actPersonalErfassen, drive);
    }

    // The list's New (or, with an ID, Edit on that row) while Drive works the form.
    void OpenForm(TFormQueryDialog *window, qint64 id, const std::function<void(TfrmPersonal *)> &drive)
    {
        // Has to be queued before New or Edit is triggered, because the trigger returns only after
        // the form has closed. Drive must therefore close the form in every case.
        DriveNextModal<TfrmPersonal>(drive);
        // 0 stands for no row and asks for a new employee; another ID is located first, since Edit
        // works on the current row.
        if (id == 0) {
            window->dsList->tbNew->trigger();
        } else {
            GoTo("ibdsPersonal", id);
            window->dsList->tbEdit->trigger();
        }
    }

    // The IDs the list shows.
    static QList<qint64> ListedIds(TQORIBQueryDialog *list)
    {
        QList<qint64> ids;
        // Walks the query itself and leaves it at the end, so a test that cares about the current
        // row reads it before calling this.
        for (list->First(); !list->Eof(); list->Next())
            ids << list->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        return ids;
    }

    // Takes the place of the capture frame. A test connects it with SetCaptureFrame and sets the
    // employee it shows; TearDown disconnects it.
    FakeFrame frame;
};

TEST_F(PersonalTest, ANewEmployeeByKeyboard)
{
    RunList([&](TFormQueryDialog *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Personaldaten bearbeiten und auswählen"));
        DriveNextModal<TfrmPersonal>([&](TfrmPersonal *form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Personal"));
            EXPECT_FALSE(form->KeepsPlacement());
            // The fields that must be filled stand out.
            const QColor plain = form->edtTitel->palette().color(QPalette::Base);
            // The list names the common base QLineEdit, because the edits are of different classes
            // and a bare braced list would give no single type. The title edit, which is optional,
            // provides the plain colour.
            for (QLineEdit *edit : std::initializer_list<QLineEdit *>{
                     form->edtPersonalNr, form->edtAnrede, form->edtName, form->edtVorname, form->edtNationalitaet,
                     form->edtStrasse, form->edtHausnummer, form->edtLand, form->edtPLZ, form->edtOrt,
                     form->edtGebDatum, form->edtVSNR, form->edtSteuerID, form->edtEintritt})
                EXPECT_NE(edit->palette().color(QPalette::Base), plain) << edit->objectName().toStdString();
            for (QLineEdit *edit : std::initializer_list<QLineEdit *>{form->edtNzusatz, form->edtNvorsatz,
                                                                      form->edtOrtsteil, form->edtGebort})
                EXPECT_EQ(edit->palette().color(QPalette::Base), plain) << edit->objectName().toStdString();
            Activate(form);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtPersonalNr"));
            // From here on the keys follow the form's entry order, one Enter for a plain field and
            // two for an extended one. A field added to the form shifts every step after it, and
            // the focus checks in between show where.
            TypeEnter(QStringLiteral("1"));
            Press(Qt::Key_Return); // Aktiv
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtAnrede"));
            // A new employee starts with "Herr", so passing the field by with Enter is enough to
            // store it.
            EXPECT_EQ(form->edtAnrede->text(), QStringLiteral("Herr"));
            Press(Qt::Key_Return);
            Press(Qt::Key_Return); // Titel
            Press(Qt::Key_Return); // Namenszusatz
            Press(Qt::Key_Return); // Vorsatzwort
            TypeEnter(QStringLiteral("Muster"));
            TypeEnter(QStringLiteral("Max"));
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtNationalitaet"));
            // An extended edit takes its text with the first Enter and moves
            // on with the second.
            TypeEnter(QStringLiteral("d"));
            // On leaving, "d" becomes "000" here and "D" becomes "Deutschland" in the country
            // field, as the stored row shows.
            Press(Qt::Key_Return);
            TypeEnter(QStringLiteral("Hauptstraße"));
            TypeEnter(QStringLiteral("1"));
            TypeEnter(QStringLiteral("D"));
            Press(Qt::Key_Return);
            // The postcode takes five characters.
            TypeEnter(QStringLiteral("542901"));
            // The postcode before it was typed as 542901 and is stored as 54290. The place is an
            // extended edit and needs the second Enter below.
            TypeEnter(QStringLiteral("Trier"));
            Press(Qt::Key_Return);
            Press(Qt::Key_Return); // Ortsteil
            Press(Qt::Key_Return); // Zusatz
            Press(Qt::Key_Return); // Telefon
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtGebDatum"));
            TypeEnter(QStringLiteral("17.08.1939"));
            // The birth date takes two Enters as well, whereas the entry date at the end gets
            // none, so F10 has to take it over from the open edit.
            Press(Qt::Key_Return);
            Press(Qt::Key_Return); // Geschlecht
            Press(Qt::Key_Return); // Geburtsname
            TypeEnter(QStringLiteral("65170839J003"));
            Press(Qt::Key_Return); // Geburtsort
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtSteuerID"));
            TypeEnter(QStringLiteral("86095742719"));
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtEintritt"));
            Type(QStringLiteral("01.03.2024"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    // No message at all means that the checks passed and the save raised no error.
    EXPECT_TRUE(messages.Messages().empty());
    // One query covers all the values: if a single one differed, no row would match and id would
    // be 0, which the assertion below catches before the lookups.
    const qint64 id = Value(QStringLiteral(
        "select ID from KVR_PERSONAL where PERSONALNR = '1' and MANDANTID = 5 and ABRMONAT = 71 and IMPORTIERT = 0 "
        "and AKTIV = 1 and ANREDE = 'Herr' and NAME = 'Muster' and VORNAME = 'Max' and NATIONALITAET = '000' "
        "and STRASSE = 'Hauptstraße' and HAUSNUMMER = '1' and LAND = 'Deutschland' and PLZ = '54290' "
        "and ORT = 'Trier' and GEBDATUM = '1939-08-17' and GESCHLECHT = 'männlich' "
        "and VERSICHERUNGSNUMMER = '65170839J003' and STEUERID = '86095742719' and EINTRITT = '2024-03-01' "
        "and GEAENDERT > current_timestamp - 1"));
    ASSERT_NE(id, 0);

    // A second dialog, built after the save, finds the employee by number without opening a list
    // and fills the same results as a pick.
    TfrmPersonal dlg(*main);
    EXPECT_TRUE(dlg.FindPersonalNr(QStringLiteral("1")));
    EXPECT_EQ(dlg.SelectedID(), id);
    EXPECT_EQ(dlg.SelectedPersonalNr(), QStringLiteral("1"));
    EXPECT_EQ(dlg.SelectedName(), QStringLiteral("Muster"));
    EXPECT_EQ(dlg.SelectedVorname(), QStringLiteral("Max"));
}

TEST_F(PersonalTest, WithoutAClientOrAMonthNothingOpens)
{
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    // The handler is called directly; with a client but no month it stops with a message instead
    // of opening the list.
    main->actPersonalErfassenExecute();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte legen Sie zuerst einen Abrechnungsmonat an."));

    // The month is still missing too, yet the message expected below asks for the client, so the
    // client is checked first.
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    main->ReloadErfassungsmaske();
    EXPECT_FALSE(main->actPersonalErfassen->isEnabled());
    messages.Clear();
    // The action is disabled now, and a disabled QAction ignores trigger(), so only the direct
    // call reaches the handler's own check.
    main->actPersonalErfassenExecute();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
    // No dialog may be left behind under the main window after either refusal.
    EXPECT_EQ(main->findChild<TfrmPersonal *>(), nullptr);
}

TEST_F(PersonalTest, OnlyTheCurrentClientAndMonthAreListedAndFound)
{
    // Three employees carry the number "1": 102 is in the other month and 103 with the other
    // client, so just 101 may be found. 104 is in the current client and month.
    AddEmployee(101, "1");
    AddEmployee(102, "1", 72);
    AddEmployee(103, "1", 71, 6);
    AddEmployee(104, "2");
    // An inactive employee still belongs in the editing list; leaving him out is up to the pick's
    // filter below.
    Exec({QStringLiteral("update KVR_PERSONAL set AKTIV = 0, NAME = 'Alt' where ID = 104")});
    main->SetCaptureFrame(&frame);
    frame.personalID = 104;

    RunList([&](TFormQueryDialog *window) {
        // The list opens on the employee the frame shows, 104, although 101 comes first. This is
        // read before ListedIds, which moves the cursor.
        EXPECT_EQ(List("ibdsPersonal")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 104);
        EXPECT_EQ(ListedIds(List("ibdsPersonal")), (QList<qint64>{101, 104}));
        Key(Grid(window), Qt::Key_Escape);
    });

    TfrmPersonal find(*main);
    EXPECT_TRUE(find.FindPersonalNr(QStringLiteral("1")));
    EXPECT_EQ(find.SelectedID(), 101);
    // Number "3" exists nowhere. The search before it succeeded, so this also shows that a miss
    // resets the ID to 0.
    EXPECT_FALSE(find.FindPersonalNr(QStringLiteral("3")));
    EXPECT_EQ(find.SelectedID(), 0);
    // Longer than any personnel number: not found, no error.
    EXPECT_TRUE(find.FindPersonalNr(QStringLiteral("1")));
    // Eleven characters. A successful search runs just before, so that this miss has an ID and
    // names to clear.
    EXPECT_FALSE(find.FindPersonalNr(QStringLiteral("12345678901")));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(find.SelectedID(), 0);
    EXPECT_TRUE(find.SelectedName().isEmpty());
    EXPECT_TRUE(find.SelectedVorname().isEmpty());
    EXPECT_TRUE(find.SelectedPersonalNr().isEmpty());

    // The capture frame's pick offers the active ones only.
    frame.personalID = 101;
    TfrmPersonal pick(*main);
    // Set on the query before the pick opens, as the caller of a pick would do it; with it 104
    // drops out of the list.
    pick.Query()->SetFilter(QStringLiteral("AKTIV = 1"));
    bool taken = false;
    RunModal<TFormQueryDialog>([&] { return int(taken = pick.SelectPersonal()); }, [&](TFormQueryDialog *window) {
        // ListedIds leaves the query at its end, but with one row in the list Enter can still only
        // take 101.
        EXPECT_EQ(ListedIds(pick.Query()), QList<qint64>{101});
        Key(Grid(window), Qt::Key_Return);
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(pick.SelectedID(), 101);
    EXPECT_EQ(pick.SelectedPersonalNr(), QStringLiteral("1"));
    EXPECT_EQ(pick.SelectedName(), QStringLiteral("Muster"));
    EXPECT_EQ(pick.SelectedVorname(), QStringLiteral("Max"));

    // The same dialog picks again and is cancelled, so the results of the first pick must not
    // survive.
    RunModal<TFormQueryDialog>([&] { return int(taken = pick.SelectPersonal()); },
                               [&](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(pick.SelectedID(), 0);
    EXPECT_TRUE(pick.SelectedName().isEmpty());
}

TEST_F(PersonalTest, AnEmptyEmployeeGetsEveryFindingInOrder)
{
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            // The empty row gives twelve findings, so they come in the list window. It is queued
            // before the click, which blocks until the window is rejected.
            DriveNextModal<TfrmMessagesPrn>([](TfrmMessagesPrn *list) {
                EXPECT_EQ(list->GetHeader(), QStringLiteral("Folgende Fehler sind aufgetreten:"));
                EXPECT_EQ(list->windowTitle(), QStringLiteral("Fehler beim Speichern der Personaldaten"));
                list->reject();
            });
            form->btnUebernehmen->click();
            QStringList findings;
            for (int i = 0; i < form->MessageList().Count(); ++i)
                findings << form->MessageList().GetItem(i).Text;
            // Comparing the whole list checks wording, number and order at once. An empty tax
            // number gets the finding about its eleven digits, and insurance number and birth
            // place share one finding.
            EXPECT_EQ(findings, (QStringList{"Personalnummer fehlt", "Name fehlt", "Vorname fehlt",
                                             "Staatsangehörigkeit fehlt", "Strasse fehlt", "Hausnummer fehlt",
                                             "PLZ fehlt", "Ort fehlt", "Geburtsdatum fehlt",
                                             "Versicherungsnummer oder Geburtsort angeben",
                                             "Die Steuer-IdNr muss aus 11 Ziffern bestehen.", "SV-Eintritt fehlt"}));
            EXPECT_TRUE(form->isVisible());

            // A birth place stands in for the insurance number.
            Fill(form, QStringLiteral("5"));
            // Fill has set an insurance number, so it is cleared to null again before the birth
            // place takes its part.
            form->Query()->FieldByName(QStringLiteral("VERSICHERUNGSNUMMER"))->Clear();
            form->Query()->FieldByName(QStringLiteral("GEBORT"))->SetAsString(QStringLiteral("Trier"));
            // The same form saves after the correction, so a refused save must leave its row in a
            // state that can still be posted.
            form->btnUebernehmen->click();
            EXPECT_FALSE(form->isVisible());
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    // Gender and form of address are independent: "weiblich" is stored next to the "Herr" the form
    // started with.
    EXPECT_EQ(Count(QStringLiteral("PERSONALNR = '5' and VERSICHERUNGSNUMMER is null and GEBORT = 'Trier' and "
                                   "GESCHLECHT = 'weiblich' and ANREDE = 'Herr'")),
              1);
}

TEST_F(PersonalTest, ANumberIsUniqueInTheClientAndMonth)
{
    AddEmployee(101, "1");
    AddEmployee(102, "7", 72);
    AddEmployee(103, "8", 71, 6);
    // A number counts as taken when client and month both match. "1" is refused because of 101;
    // "7" exists only in month 72 and "8" only with client 6, so both are accepted for client 5 in
    // month 71.
    const struct
    {
        const char *nr;
        bool refused;
    } cases[] = {{"1", true}, {"7", false}, {"8", false}};
    RunList([&](TFormQueryDialog *window) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.nr);
            // Cleared for each case, so the size check counts the messages of this one alone.
            messages.Clear();
            OpenForm(window, 0, [&](TfrmPersonal *form) {
                Fill(form, QString::fromLatin1(c.nr));
                form->btnUebernehmen->click();
                EXPECT_EQ(form->isVisible(), c.refused);
                if (c.refused) {
                    ASSERT_EQ(messages.Messages().size(), 1u);
                    EXPECT_TRUE(messages.Last().Text().contains(Duplicate)) << messages.Last().Text().toStdString();
                    // A refused form is still open and has to be cancelled, or the call that
                    // opened it would not return.
                    form->btnAbbrechen->click();
                }
            });
        }
        // Its own number is no duplicate.
        messages.Clear();
        OpenForm(window, 101, [&](TfrmPersonal *form) {
            // Assigning a field directly needs the row in edit state; typing into the form isn't
            // involved here.
            form->Query()->Edit();
            form->Query()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Neu"));
            // The check for duplicates has to leave out the row being saved, otherwise 101 would
            // collide with its own "1".
            form->btnUebernehmen->click();
            EXPECT_FALSE(form->isVisible());
        });
        EXPECT_TRUE(messages.Messages().empty());
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("PERSONALNR = '1'")), 1);
    EXPECT_EQ(Count(QStringLiteral("ID = 101 and NAME = 'Neu'")), 1);
    // Employee 102 in month 72 and the new one in month 71. The "8" below gives two in the same
    // way, 103 of client 6 and the new one of client 5.
    EXPECT_EQ(Count(QStringLiteral("PERSONALNR = '7' and MANDANTID = 5")), 2);
    EXPECT_EQ(Count(QStringLiteral("PERSONALNR = '8' and ABRMONAT = 71")), 2);
}

TEST_F(PersonalTest, ANewEmployeeSurvivesALaterCancelledEdit)
{
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            Fill(form, QStringLiteral("3"));
            form->btnUebernehmen->click();
        });
        // After the save the list stands on the new row, which is how the test learns the ID it
        // was given.
        const qint64 id = List("ibdsPersonal")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        OpenForm(window, id, [&](TfrmPersonal *form) {
            Activate(form);
            form->edtName->setFocus();
            Type(QStringLiteral("Anders"));
            // Has to drop just this edit. The insert before it was committed on its own and must
            // not go back with it.
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("PERSONALNR = '3' and NAME = 'Muster' and MANDANTID = 5 and ABRMONAT = 71")), 1);
}

TEST_F(PersonalTest, TakingOverAnUntouchedEmployeeStoresTheShownAnredeAndGender)
{
    AddEmployee(101, "1");
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 101, [&](TfrmPersonal *form) {
            // AddEmployee left both columns null, and the form shows its defaults for them.
            EXPECT_EQ(form->edtAnrede->text(), QStringLiteral("Herr"));
            EXPECT_EQ(form->cbGeschlecht->currentText(), QStringLiteral("männlich"));
            // The button is enabled without any typing, because what the form shows differs from
            // what the row holds.
            EXPECT_TRUE(form->btnUebernehmen->isEnabled());
            form->btnUebernehmen->click();
            EXPECT_FALSE(form->isVisible());
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_TRUE(messages.Messages().empty());
    // Saving turns the shown defaults into stored values, so the row no longer depends on what a
    // form shows for null.
    EXPECT_EQ(Count(QStringLiteral("ID = 101 and ANREDE = 'Herr' and GESCHLECHT = 'männlich'")), 1);
}

TEST_F(PersonalTest, ImportedEmployeesAreSavedOnlyWhileTheSettingIsOne)
{
    AddEmployee(101, "1", 71, 5, 1);
    // A value other than "1" locks the row, even the unreadable "x". The "1" case must come last,
    // since its save sets IMPORTIERT to 0 and the employee would no longer be an imported one.
    const struct
    {
        const char *setting;
        bool saves;
    } cases[] = {{"0", false}, {"x", false}, {"1", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        // Written before RunList because the dialog takes the setting when it is made, and the
        // action makes the dialog for this run.
        WriteEinstellung(QStringLiteral("DATEN_PERSONALDATEN"), QString::fromLatin1(c.setting));
        RunList([&](TFormQueryDialog *window) {
            OpenForm(window, 101, [&](TfrmPersonal *form) {
                // With the setting on, "Übernehmen" waits for a change.
                EXPECT_FALSE(form->btnUebernehmen->isEnabled());
                Activate(form);
                form->edtTitel->setFocus();
                Type(QStringLiteral("Dr."));
                EXPECT_EQ(form->btnUebernehmen->isEnabled(), c.saves);
                // Pressed in every case: while the button is disabled, F10 must not save by
                // another way.
                Press(Qt::Key_F10);
                // The form closes by itself after a save; a locked one stays open and has to be
                // cancelled.
                if (form->isVisible())
                    form->btnAbbrechen->click();
            });
            Key(Grid(window), Qt::Key_Escape);
        });
        // The two counts exclude each other. With "0" and "x" the title stays null and the flag 1;
        // with "1" the title is stored and the flag goes to 0.
        EXPECT_EQ(Count(QStringLiteral("ID = 101 and TITEL = 'Dr.' and IMPORTIERT = 0")), c.saves ? 1 : 0);
        EXPECT_EQ(Count(QStringLiteral("ID = 101 and TITEL is null and IMPORTIERT = 1")), c.saves ? 0 : 1);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// Another workstation saved the employee's name after this list read him:
// saving his first name here keeps that name.
TEST_F(PersonalTest, ASaveWritesOnlyWhatTheClerkChangedAndKeepsAnotherWorkstationsChange)
{
    AddEmployee(112, "12");
    RunList([&](TFormQueryDialog *window) {
        // Runs after the list was opened, so the list's copy of the row can still hold "Muster" as
        // the name.
        Exec({QStringLiteral("update KVR_PERSONAL set NAME = 'Neumann' where ID = 112")});
        OpenForm(window, 112, [&](TfrmPersonal *form) {
            Activate(form);
            form->edtVorname->setFocus();
            form->edtVorname->selectAll();
            Type(QStringLiteral("VonB"));
            Press(Qt::Key_F10);
            EXPECT_FALSE(form->isVisible());
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    // Writing the whole row from the list's copy would put "Muster" back. Only the first name may
    // go into the update for both changes to last.
    EXPECT_EQ(Count(QStringLiteral("ID = 112 and NAME = 'Neumann' and VORNAME = 'VonB'")), 1);
    // The streamed text is evaluated only on failure, when there is a last message to show; with
    // no messages Last() isn't called.
    EXPECT_TRUE(messages.Messages().empty()) << messages.Last().Text().toStdString();
}

TEST_F(PersonalTest, TheSettingCountsAsItWasWhenTheDialogWasMade)
{
    AddEmployee(101, "1", 71, 5, 1);
    WriteEinstellung(QStringLiteral("DATEN_PERSONALDATEN"), QStringLiteral("1"));
    TfrmPersonal dlg(*main);
    // Changed after the dialog was made and before its list opens. The form below must still be
    // free to save, so the constructor's reading of the setting holds for the dialog's whole life.
    WriteEinstellung(QStringLiteral("DATEN_PERSONALDATEN"), QStringLiteral("0"));
    RunModal<TFormQueryDialog>([&] { return int(dlg.Execute()); }, [&](TFormQueryDialog *window) {
        OpenForm(window, 101, [&](TfrmPersonal *form) {
            Activate(form);
            form->edtTitel->setFocus();
            Type(QStringLiteral("Dr."));
            EXPECT_TRUE(form->btnUebernehmen->isEnabled());
            Press(Qt::Key_F10);
            EXPECT_FALSE(form->isVisible());
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("ID = 101 and TITEL = 'Dr.' and IMPORTIERT = 0")), 1);
}

TEST_F(PersonalTest, LookUpListsTakeTheirValueAndACancelKeepsTheField)
{
    // The nationality takes the key from SCHLUESSEL, "121", while the country takes the name from
    // STAAT, "Albanien". Both lists open under the same title, so the column tells them apart.
    const struct
    {
        const char *edit;
        // A pointer to member, so that a row of the table can name a query of a form that exists
        // only once the callback runs.
        TQORIBQueryDialog *TfrmPersonal::*list;
        const char *field;
        const char *title;
        const char *column;
        const char *chosen;
    } cases[] = {
        {"edtNzusatz", &TfrmPersonal::ibdsNamenszusatz, "NZUSATZ", "Namenszusatz auswählen", "NZUSATZ", "Baron"},
        {"edtNvorsatz", &TfrmPersonal::ibdsVorsatzwort, "NVORSATZ", "Vorsatzwort auswählen", "NVORSATZ", "von"},
        {"edtNationalitaet", &TfrmPersonal::ibdsNationalitaet, "NATIONALITAET", "Nationalität auswählen", "SCHLUESSEL",
         "121"},
        {"edtLand", &TfrmPersonal::ibdsLand, "LAND", "Nationalität auswählen", "STAAT", "Albanien"}};
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            for (const auto &c : cases) {
                SCOPED_TRACE(c.edit);
                auto *edit = form->findChild<TDBEditEx *>(QString::fromLatin1(c.edit));
                ASSERT_NE(edit, nullptr);
                TField *field = form->Query()->FieldByName(QString::fromLatin1(c.field));
                const QString column = QString::fromLatin1(c.column);
                const QString chosen = QString::fromUtf8(c.chosen);
                // DoButtonClick blocks until the look-up list closes, so drive works that list and
                // has to close it with Return or Escape.
                const auto pick = [&](const std::function<void(TFormQueryDialog *)> &drive) {
                    RunModal<TFormQueryDialog>(
                        [&] {
                            edit->DoButtonClick();
                            return 0;
                        },
                        drive);
                };
                // Cancelled on an empty field, taken, cancelled on the value.
                pick([&](TFormQueryDialog *list) {
                    EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.title));
                    Key(Grid(list), Qt::Key_Escape);
                });
                // A cancel must leave the field null and not turn it into an empty text.
                EXPECT_TRUE(field->IsNull());
                TQORIBQueryDialog *lookUp = form->*c.list;
                pick([&](TFormQueryDialog *list) {
                    // The column searched is the one the pick hands over, so the field must
                    // afterwards hold exactly the text located here.
                    ASSERT_TRUE(lookUp->Locate(column, chosen));
                    Key(Grid(list), Qt::Key_Return);
                });
                EXPECT_EQ(field->AsString(), chosen);
                pick([&](TFormQueryDialog *list) {
                    // Located on the employee's value.
                    EXPECT_EQ(lookUp->FieldByName(column)->AsString(), chosen);
                    Key(Grid(list), Qt::Key_Escape);
                });
                EXPECT_EQ(field->AsString(), chosen);
            }
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    // The form was cancelled, so the values picked into it never became an employee.
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 0);
}

TEST_F(PersonalTest, PlacePicksFillTheAddressOrTheBirthPlace)
{
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            TQORIBQueryDialog *list = form->Query();
            const auto text = [list](const char *name) { return list->FieldByName(QString::fromLatin1(name))->AsString(); };
            // The key decides the outcome: Return takes the place, Escape leaves it. Place 11 is
            // the only one seeded, so the list needs no Locate.
            const auto pick = [](TDBEditEx *edit, int key) {
                RunModal<TFormQueryDialog>(
                    [edit] {
                        edit->DoButtonClick();
                        return 0;
                    },
                    [key](TFormQueryDialog *places) { Key(Grid(places), key); });
            };
            pick(form->edtOrt, Qt::Key_Escape);
            EXPECT_TRUE(text("PLZ").isEmpty() && text("ORT").isEmpty() && text("ORTSTEIL").isEmpty());
            pick(form->edtOrt, Qt::Key_Return);
            EXPECT_EQ(text("PLZ"), QStringLiteral("54290"));
            EXPECT_EQ(text("ORT"), QStringLiteral("Trier"));
            EXPECT_EQ(text("ORTSTEIL"), QStringLiteral("Mitte"));
            // A pick for the address must not touch the birth place, although both come from the
            // same table.
            EXPECT_TRUE(text("GEBORT").isEmpty());

            // A different town than the pick's, so that a birth-place pick writing to ORT by
            // mistake would show.
            list->FieldByName(QStringLiteral("ORT"))->SetAsString(QStringLiteral("Konz"));
            pick(form->edtGebort, Qt::Key_Return);
            EXPECT_EQ(text("GEBORT"), QStringLiteral("Trier"));
            EXPECT_EQ(text("ORT"), QStringLiteral("Konz"));
            // A cancel on a filled field keeps the earlier pick.
            pick(form->edtGebort, Qt::Key_Escape);
            EXPECT_EQ(text("GEBORT"), QStringLiteral("Trier"));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Escape);
    });
}

// A pick writes all of its fields or none: a text longer than its field is
// refused with the field's message before anything changes. No pick list
// moves the form it was opened from.
TEST_F(PersonalTest, APickTooLongForItsFieldChangesNothingAndNoPickMovesTheForm)
{
    // The names in the places table may be longer than the employee's fields of 40 characters.
    // Place 12 has a name of 43; place 13 has the short name "Trier" but a district of 46, so its
    // refusal must also hold back the postcode and name that would fit.
    Exec({QStringLiteral("insert into ORTE (ID, PLZ, ORTSNAME, ORTSTEIL) values (12, '54470', "
                         "'Bernkastel-Kues Andel Kueser Plateau Wehlen', 'Andel')"),
          QStringLiteral("insert into ORTE (ID, PLZ, ORTSNAME, ORTSTEIL) values (13, '54292', 'Trier', "
                         "'Nord-Ost mit Kuerenz Olewig und dem Petrisberg')")});
    // The refused picks come first and run against the starting values; the fitting ones follow
    // and build up the final row checked at the end.
    const struct
    {
        const char *edit;
        const char *column;
        const char *value;
        const char *refused; // the field's message, none when the pick fits
    } cases[] = {
        {"edtOrt", "ID", "12", "Der Text für das Feld \"Ort\" ist länger als 40 Zeichen."},
        {"edtOrt", "ID", "13", "Der Text für das Feld \"ORTSTEIL\" ist länger als 40 Zeichen."},
        {"edtGebort", "ID", "12", "Der Text für das Feld \"GEBORT\" ist länger als 40 Zeichen."},
        {"edtLand", "STAAT", "Norwegen, einschl. Bäreninsel und Spitzbergen, auch Svalbard",
         "Der Text für das Feld \"LAND\" ist länger als 40 Zeichen."},
        {"edtLand", "STAAT", "Albanien", nullptr},
        {"edtNationalitaet", "SCHLUESSEL", "121", nullptr},
        {"edtNzusatz", "NZUSATZ", "Baron", nullptr},
        {"edtGebort", "ID", "11", nullptr},
        {"edtOrt", "ID", "11", nullptr},
    };
    // Covers every field the picks here may write. The order also fixes the order of the texts in
    // the final comparison.
    const char *const fields[] = {"PLZ", "ORT", "ORTSTEIL", "GEBORT", "LAND", "NATIONALITAET", "NZUSATZ"};
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            Activate(form);
            TQORIBQueryDialog *row = form->Query();
            const auto values = [&] {
                QStringList texts;
                for (const char *name : fields)
                    texts << row->FieldByName(QString::fromLatin1(name))->AsString();
                return texts;
            };
            // Starting values that differ from what each pick brings, so a partial write and a
            // successful pick both show as a change.
            row->FieldByName(QStringLiteral("PLZ"))->SetAsString(QStringLiteral("11111"));
            row->FieldByName(QStringLiteral("ORT"))->SetAsString(QStringLiteral("Alt"));
            row->FieldByName(QStringLiteral("ORTSTEIL"))->SetAsString(QStringLiteral("Altstadt"));
            row->FieldByName(QStringLiteral("GEBORT"))->SetAsString(QStringLiteral("Altdorf"));
            row->FieldByName(QStringLiteral("LAND"))->SetAsString(QStringLiteral("Deutschland"));
            // Taken after the form was activated, as the place it has to keep during and after
            // each pick.
            const QRect placed = form->geometry();
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.edit) + " " + c.value);
                auto *edit = form->findChild<TDBEditEx *>(QString::fromLatin1(c.edit));
                ASSERT_NE(edit, nullptr);
                edit->setFocus(Qt::TabFocusReason);
                const QStringList before = values();
                messages.Clear();
                RunModal<TFormQueryDialog>(
                    [edit] {
                        // Opens the list by key and not through DoButtonClick as the tests above
                        // do; F3 goes to the edit that has just been given the focus.
                        QTest::keyClick(edit, Qt::Key_F3);
                        return 0;
                    },
                    [&](TFormQueryDialog *list) {
                        EXPECT_EQ(form->geometry(), placed);
                        ASSERT_TRUE(list->Query()->Locate(QString::fromLatin1(c.column), QString::fromUtf8(c.value)));
                        Key(Grid(list), Qt::Key_Return);
                    });
                // Lets events still waiting, such as a late move of the window, take effect before
                // the geometry is compared.
                QCoreApplication::processEvents();
                EXPECT_EQ(form->geometry(), placed);
                if (c.refused) {
                    ASSERT_EQ(messages.Messages().size(), 1u);
                    EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(c.refused));
                    // Compares all seven fields, so a refusal by the last field also proves that
                    // the earlier ones were not written.
                    EXPECT_EQ(values(), before);
                } else {
                    EXPECT_TRUE(messages.Messages().empty());
                    EXPECT_NE(values(), before);
                }
            }
            // The places picked last win: "11" replaced the starting address and the birth place,
            // and the refused 12 and 13 left no trace.
            EXPECT_EQ(values(), QStringList({QStringLiteral("54290"), QStringLiteral("Trier"), QStringLiteral("Mitte"),
                                             QStringLiteral("Trier"), QStringLiteral("Albanien"), QStringLiteral("121"),
                                             QStringLiteral("Baron")}));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 0);
}

TEST_F(PersonalTest, LeavingNationalityOrCountryWithDSpellsItOut)
{
    // Only the single letter is spelled out, in either case; "DE" is more than that letter and
    // stays as typed.
    const struct
    {
        const char *edit;
        const char *typed;
        const char *stored;
    } cases[] = {{"edtNationalitaet", "d", "000"},
                 {"edtNationalitaet", "D", "000"},
                 {"edtLand", "d", "Deutschland"},
                 {"edtLand", "D", "Deutschland"},
                 {"edtLand", "DE", "DE"}};
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            Activate(form);
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
                auto *edit = form->findChild<TDBEditEx *>(QString::fromLatin1(c.edit));
                edit->setFocus();
                // Replaces what the case before left in the same edit, for example the "000" from
                // "d" before "D" is typed.
                edit->selectAll();
                Type(QString::fromLatin1(c.typed));
                // Moving the focus elsewhere is what triggers the spelling out; no Enter is
                // needed.
                form->edtStrasse->setFocus();
                // Field and edit are both checked, because the edit has to show the text that was
                // put into the field.
                EXPECT_EQ(edit->Field()->AsString(), QString::fromLatin1(c.stored));
                EXPECT_EQ(edit->text(), QString::fromLatin1(c.stored));
            }
            // A German postcode has five digits, although the column holds ten.
            form->edtPLZ->setFocus();
            Type(QStringLiteral("542901"));
            // The sixth character, "1", is not accepted, so 542901 ends as 54290.
            EXPECT_EQ(form->edtPLZ->text(), QStringLiteral("54290"));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Escape);
    });
}

TEST_F(PersonalTest, AMonthThatIsGoneBlocksTheSaveWithAFinding)
{
    {
        // Made and destroyed in a block of its own, so this dialog is gone before the setting
        // changes. Month 71 gives its first day as text.
        TfrmPersonal dlg(*main);
        EXPECT_EQ(dlg.GetAbrMonatText(), QStringLiteral("01.03.2024"));
    }
    // No month 79 was inserted, so the setting names a row that doesn't exist, just as if the
    // month had been deleted.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("79"));
    RunList([&](TFormQueryDialog *window) {
        OpenForm(window, 0, [&](TfrmPersonal *form) {
            EXPECT_TRUE(form->GetAbrMonatText().isEmpty());
            // Fills everything else, so that the missing month is the single finding and comes as
            // a plain message.
            Fill(form, QStringLiteral("4"));
            form->btnUebernehmen->click();
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_TRUE(messages.Last().Text().contains(
                QStringLiteral("Der Abrechnungsmonat des Personals ist nicht mehr vorhanden.")));
            EXPECT_TRUE(form->isVisible());
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Escape);
    });
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 0);
}

// Adds the delete's surroundings to PersonalTest: movement rows that belong to an employee and a
// frame that shows one.
class PersonalDeleteTest : public PersonalTest
{
protected:
    // Employee 101 ("1") with two movement rows, shown by the capture frame.
    void SetUp() override
    {
        PersonalTest::SetUp();
        AddEmployee(101, "1");
        AddEmployee(102, "2");
        // PERSONALNUMMER holds the employee's ID, 101 or 102, and not the personnel number "1" or
        // "2". The row of 102 shows whether a delete of 101 touches other employees.
        Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID) values (201, 101, 71, 5)"),
              QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID) values (202, 101, 71, 5)"),
              QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID) values (203, 102, 71, 5)")});
        main->SetCaptureFrame(&frame);
        // The frame shows employee 101 by number and ID; its post and reload counters start from
        // there.
        frame.personalNr = QStringLiteral("1");
        frame.personalID = 101;
    }

    // The list's delete on ID, the question answered with Answer.
    void Delete(qint64 id, int answer = mrYes)
    {
        // Laid down before the delete is triggered, since the question comes up while the trigger
        // is still running.
        messages.Answer(answer);
        RunList([&](TFormQueryDialog *window) {
            GoTo("ibdsPersonal", id);
            window->dsList->tbDelete->trigger();
            // The list stays open after the delete, whether it went through or not, and has to be
            // closed for RunList to return.
            Key(Grid(window), Qt::Key_Escape);
        });
    }

    qint64 Movements(qint64 personalId) const
    {
        return Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = %1").arg(personalId));
    }
};

TEST_F(PersonalDeleteTest, TheMovementRowsGoWithTheEmployeeAndTheFrameReloadsAfterwards)
{
    // Starts at -1, which no count can give, so a hook that never ran can't be taken for a result.
    qint64 movementsAtPost = -1;
    qint64 employeeAtReload = -1;
    // Counts at the moment of the call, which shows the order of the steps and not just that they
    // happened.
    frame.onPost = [&] { movementsAtPost = Movements(101); };
    frame.onReload = [&] { employeeAtReload = Count(QStringLiteral("ID = 101")); };
    Delete(101, mrNo);
    EXPECT_EQ(Count(QStringLiteral("ID = 101")), 1);
    EXPECT_EQ(Movements(101), 2);
    // After No the frame must not even be asked to post, since the question comes before any other
    // step.
    EXPECT_EQ(frame.posts, 0);
    messages.Clear();

    Delete(101);
    EXPECT_EQ(messages.Messages().front().Text(),
              QStringLiteral("Möchten Sie das Personal und die dazugehörigen Bewegdaten wirklich löschen?"));
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Count(QStringLiteral("ID = 101")), 0);
    EXPECT_EQ(Movements(101), 0);
    EXPECT_EQ(Movements(102), 1);
    EXPECT_EQ(frame.posts, 1);
    // Both rows were still there when the frame posted, so the post comes before the movement rows
    // are deleted.
    EXPECT_EQ(movementsAtPost, 2);
    EXPECT_EQ(frame.reloads, 1);
    // The employee was already gone when the frame reloaded; a reload before that would still have
    // read him.
    EXPECT_EQ(employeeAtReload, 0);

    // Another employee than the frame's: the frame is left alone.
    Delete(102);
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(Movements(102), 0);
    // Still 1 from the delete of 101: deleting 102, whom the frame doesn't show, calls neither
    // post nor reload.
    EXPECT_EQ(frame.posts, 1);
    EXPECT_EQ(frame.reloads, 1);
}

TEST_F(PersonalDeleteTest, AnEmployeeWithANoteKeepsEverything)
{
    // The note refers to the employee and isn't part of what the delete takes along, so the
    // database refuses to let the employee go.
    Exec({QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, NACHRICHT) "
                         "values (301, 101, 71, 'Bitte prüfen')")});
    Delete(101);
    // The question and the refusal make two messages.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Das Personal wird noch verwendet und kann nicht gelöscht werden."));
    EXPECT_EQ(frame.reloads, 0);

    // Read by the data module after it connected again.
    dmDaten->dbMandant->Close();
    dmDaten->dbMandant->Open();
    TIBTransaction read;
    read.SetDefaultDatabase(dmDaten->dbMandant);
    read.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(dmDaten->dbMandant);
    sql.SetTransaction(&read);
    // RDB$DATABASE has exactly one row in Firebird, so the three counts arrive together as the
    // columns of a single row.
    sql.SetSQL(QStringLiteral("select (select count(*) from KVR_PERSONAL where ID = 101), "
                              "(select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101), "
                              "(select count(*) from KVR_BENACHRICHTIGUNGEN where ID = 301) from RDB$DATABASE"));
    sql.ExecQuery();
    EXPECT_EQ(sql.Field(0).AsInt64(), 1);
    // Both movement rows are back, so their delete and that of the employee stand or fall
    // together.
    EXPECT_EQ(sql.Field(1).AsInt64(), 2);
    EXPECT_EQ(sql.Field(2).AsInt64(), 1);
    // The statement is closed before the transaction it runs in is committed.
    sql.Close();
    read.Commit();
}

TEST_F(PersonalDeleteTest, AMovementRowOfAnotherTransactionKeepsTheEmployeeInUse)
{
    // The capture frame's unsaved row of the employee.
    // The frame's empty grid may hold it open already.
    if (!dmDaten->ibtrWrite->InTransaction())
        dmDaten->ibtrWrite->StartTransaction();
    // Inserts row 204 in the write transaction and leaves it uncommitted, so another transaction
    // can't see the row and its delete can't take it along, yet the reference to 101 still blocks
    // the employee.
    TIBSQL pending;
    pending.SetDatabase(dmDaten->dbMandant);
    pending.SetTransaction(dmDaten->ibtrWrite);
    pending.SetSQL(QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID) values (204, 101, 71, 5)"));
    pending.ExecQuery();
    frame.personalNr.clear();

    Delete(101);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Das Personal wird noch verwendet und kann nicht gelöscht werden."));
    EXPECT_EQ(Count(QStringLiteral("ID = 101")), 1);
    // Counts 201 and 202, which the refused delete has to bring back. Row 204 is still uncommitted
    // and doesn't appear.
    EXPECT_EQ(Movements(101), 2);
    // Drops row 204, so the shared write transaction doesn't stay open into the teardown.
    dmDaten->ibtrWrite->Rollback();
}

} // namespace
