// Two workstations at the same rows: Bernd captures in the frame of his
// shown main window while Anna's workstation saves the same movement row or
// deletes the employee Bernd captures for. Whatever the order, a refused
// save says why and keeps what Bernd typed, and no movement row is ever left
// without its employee.

#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/core/qormodalresult.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "app/masterdata/tmasterdatadialog.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/edits/tdbmemo.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using MultiUser::Workstation;

// The general box text; for the row deleted meanwhile it is all the box itself says, and the
// reason has to be looked up in the message's details.
const QString FehlerAufgetreten = QStringLiteral("Es ist ein Fehler aufgetreten.");

// Bernd works by keystrokes in his shown frame, while Anna's side runs through her dialogs or as
// bare SQL in her write transaction. Everything happens in one thread, so a collision is staged by
// leaving one transaction open while the other side acts. Blocks that act as one workstation hold
// the object its Use() returns for as long as they act.
class OfficeConflictTest : public MultiUser::TwoWorkstationsTest
{
protected:
    // Shows and activates only Bernd's window, because the helpers below send keys to editors that
    // need the focus, and a widget gets that only in an active window.
    void SetUp() override
    {
        MultiUser::TwoWorkstationsTest::SetUp();
        // A fatal assertion or a skip in the base SetUp merely returns from that function, so this
        // must be asked here before bernd is dereferenced.
        if (HasFatalFailure() || IsSkipped())
            return;
        bernd->Main().show();
        bernd->Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bernd->Main()));
    }

    // A committed February row of employee Person with 8 hours at 12.50.
    void StoreRow(qint64 id, qint64 person) const
    {
        // PERSONALNUMMER holds the employee's ID, not the number the clerk types: for employee
        // 1001 the caller passes 101. Month 72 is the one Bernd captures in, and the dates lie in
        // February 2014 to match. The 8 hours differ from what the tests type later, so a count on
        // the hours tells whose save the server holds.
        Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                             "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                             "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (%1, %2, 72, "
                             "'2014-02-03', '2014-02-07', 51, 81, 1, 8, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')")
                  .arg(id)
                  .arg(person)});
    }

    // A save of Workstation under way: its write transaction has sent
    // Statement, the commit has not come yet.
    static void SaveUnderWay(Workstation &workstation, const QString &statement)
    {
        // The transaction stays open after this returns, and with it the claim on the rows it
        // touched. The caller has to end it with Commit on that workstation's ibtrWrite, after the
        // other side has had its try.
        workstation.WriteUncommitted(statement);
    }

    // Types Text into Bernd's editor of a capture column, over what it shows.
    void Type(const char *feldName, const QString &text) const
    {
        // Goes through the editor and not the field, so the data set enters its edit state the way
        // it does for a clerk. Selecting everything first makes the text replace the old value:
        // over a shown 8, typing "7,5" gives 7,5 and not 87,5. The cast is unchecked, so this is
        // only for columns whose editor is a QLineEdit.
        QWidget *editor = bernd->Frame().Editor(QLatin1String(feldName));
        ASSERT_TRUE(editor);
        editor->setFocus();
        static_cast<QLineEdit *>(editor)->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Reads what the editor shows instead of the field's value, so a check after a refused save
    // covers what the clerk still sees, decimal comma included: "7,5", where the SQL checks say
    // 7.5.
    QString EditorText(const char *feldName) const
    {
        return static_cast<QLineEdit *>(bernd->Frame().Editor(QLatin1String(feldName)))->text();
    }

    // Anna deletes the employee with ID in "Personal erfassen..." and
    // confirms the question.
    void AnnaDeletesEmployee(qint64 id)
    {
        // The first function opens the list and blocks in it; the second works the list once it is
        // open and must close it with Escape, or the trigger would not return. The messages are
        // not cleared here: the question stays as the first of them, and a refusal follows it, so
        // callers clear beforehand if they look at the first message.
        const auto use = anna->Use();
        // Has to be set before the delete is triggered, since the question comes up inside that
        // call and needs its answer there.
        messages.Answer(mrYes);
        msgtest::RunModal<TFormQueryDialog>(
            [this] {
                anna->Main().actPersonalErfassen->trigger();
                return 0;
            },
            [id](TFormQueryDialog *window) {
                ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("ID"), id));
                window->dsList->tbDelete->trigger();
                ListTest::Key(window->dsList->DBGrid, Qt::Key_Escape);
            });
    }

    // Anna changes Field of the employee with ID in "Personal erfassen..."
    // and saves him.
    void AnnaSavesEmployee(qint64 id, const char *field, const QString &value)
    {
        // Two modal windows are nested here, the list and the employee's dialog on top of it. The
        // dialog works on the list's own data set, which is why the value is set through the
        // list's field and then saved with the dialog's button.
        const auto use = anna->Use();
        msgtest::RunModal<TFormQueryDialog>(
            [this] {
                anna->Main().actPersonalErfassen->trigger();
                return 0;
            },
            [id, field, value](TFormQueryDialog *window) {
                TDataSet *list = window->dsList->DataSource()->DataSet();
                ASSERT_TRUE(list->Locate(QStringLiteral("ID"), id));
                // Must be registered before tbEdit is triggered, because that call returns only
                // once the dialog has been closed again.
                msgtest::DriveNextModal<TMasterDataDialog>([list, field, value](TMasterDataDialog *form) {
                    list->Edit();
                    list->FieldByName(QLatin1String(field))->SetAsString(value);
                    form->btnUebernehmen->click();
                });
                window->dsList->tbEdit->trigger();
                ListTest::Key(window->dsList->DBGrid, Qt::Key_Escape);
            });
    }

    // Runs Action of a main window, which shows a list, while Drive works
    // the list.
    static void InList(QAction *action, const std::function<void(TFormQueryDialog *)> &drive)
    {
        // Unlike the two helpers for Anna, this one takes no Use() and leaves closing the list to
        // Drive: the wage type list is left with Escape, the month list closes when the choice
        // made with Return is accepted.
        msgtest::RunModal<TFormQueryDialog>(
            [action] {
                action->trigger();
                return 0;
            },
            drive);
    }

    // Types a first note into Bernd's memo.
    void TypeNote(const QString &text) const
    {
        // The keys bring the note's data set ibdsMemo into insert state when the employee has no
        // note yet; a refused save is later checked against that state.
        bernd->Frame().memoInfo->setFocus();
        QTest::keyClicks(bernd->Frame().memoInfo, text);
    }

    // Must be 0 after each round of deleting and capturing, whichever side won. PERSONALNUMMER is
    // compared with the employee's ID, so a row stored for an employee already deleted would be
    // counted.
    qint64 RowsWithoutEmployee() const
    {
        return Value(QStringLiteral("select count(*) from KVR_BEWDAT B where not exists "
                                    "(select 1 from KVR_PERSONAL P where P.ID = B.PERSONALNUMMER)"));
    }

    // One record for the boxes of both workstations. A step that counts messages or looks at the
    // first one therefore has to clear those of the step before.
    ScriptedMsgDlg messages;
};

// Anna's update of the row is written but not committed when Bernd saves the same row. His save is
// refused, his input stays, and after her commit the same save goes through and its values stand.
TEST_F(OfficeConflictTest, TheSecondSaveOfARowIsRefusedKeepsWhatWasTypedAndARetrySavesItLater)
{
    StoreRow(900, 101);
    const auto use = bernd->Use();
    ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1001")));
    // Typing changes the row the frame stands on, so the collision only happens if that is row
    // 900.
    ASSERT_EQ(bernd->F("ID")->AsLargeInt(), 900);

    // The view is written with numbers instead of IDs, and the wage type number is right-aligned
    // to ten characters, nine blanks and a 1, as PadLeft(..., 10) makes it elsewhere. The 9 hours
    // are a third value beside the stored 8 and Bernd's 7.5, so each state can be told apart.
    SaveUnderWay(*anna, QStringLiteral("update VW_KVR_BEWDAT set ARBEITSSTUNDEN = 9, LOHNARTNUMMER = '         1', "
                                       "KSTNUMMER = '100', KTRNUMMER = '' where ID = 900"));
    Type("ARBEITSSTUNDEN", QStringLiteral("7,5"));
    Type("VERGUETUNG", QStringLiteral("14"));
    // This has to come back with a refusal while Anna's transaction is open. A save that waited
    // for her would wait for a commit that comes only further down in this same thread.
    bernd->Frame().actSpeichern->trigger();

    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Datensatz wird gerade an einem anderen Arbeitsplatz "
                                                     "geändert. Bitte versuchen Sie es erneut."));
    // The box speaks German to the clerk; the server's own English text is kept in the details.
    EXPECT_TRUE(messages.Last().Details().contains(QStringLiteral("update conflicts with concurrent update")))
        << messages.Last().Details().toStdString();
    EXPECT_EQ(bernd->Rows().State(), dsEdit);
    EXPECT_EQ(EditorText("ARBEITSSTUNDEN"), QStringLiteral("7,5"));
    EXPECT_EQ(EditorText("VERGUETUNG"), QStringLiteral("14"));
    // Another transaction sees only committed work, so the server still shows 8 hours and neither
    // Anna's 9 nor Bernd's 7.5.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where ID = 900 and ARBEITSSTUNDEN = 8")), 1)
        << "Anna's save is not committed yet";

    // Ends Anna's claim on the row, with 9 hours now stored. Bernd triggers the save again without
    // retyping anything, and his 7.5 replaces her 9.
    anna->Module()->ibtrWrite->Commit();
    bernd->Frame().actSpeichern->trigger();
    // Still the one message of the refused save; the successful retry adds none.
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(bernd->Rows().State(), dsBrowse);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where ID = 900 and ARBEITSSTUNDEN = 7.5 and "
                                   "VERGUETUNG = 14")),
              1);
}

// An employee deleted on Anna's workstation while Bernd captures for him:
// either Anna's delete or Bernd's save is refused, with a message.
TEST_F(OfficeConflictTest, AnEmployeeDeletedWhileAnotherWorkstationCapturesForHim)
{
    // One order of events and its expected outcome. An empty annasMessage means that the question
    // was her only box.
    struct Case
    {
        const char *name;
        // What Bernd has of employee 1002 (ID 102) when Anna deletes him.
        enum { NewRowTyped, SavedRowBeingChanged, SaveUnderWay } what;
        bool deleted;               // Anna's delete went through
        QString annasMessage;       // her last message after the question
        QString berndsMessage;      // the message of Bernd's save, if any
        QString berndsDetails;      // what its details say
    };
    // In the first two cases Bernd's work exists only in his frame, so the server lets Anna delete
    // and his save is the one refused. In the third his row is already written, though
    // uncommitted, and it is Anna's delete that must fail.
    const Case cases[] = {
        {"a new row typed", Case::NewRowTyped, true, QString(), QStringLiteral("Personalnummer ist nicht vorhanden"),
         QString()},
        {"a saved row being changed", Case::SavedRowBeingChanged, true, QString(), FehlerAufgetreten,
         QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.")},
        {"a save under way", Case::SaveUnderWay, false,
         QStringLiteral("Das Personal wird noch verwendet und kann nicht gelöscht werden."), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases really delete employee 102, so each pass starts by putting him back.
        // Update or insert also copes with him still being there, as after the third case.
        Exec({QStringLiteral("delete from KVR_BEWDAT"),
              QStringLiteral("update or insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, "
                             "AKTIV, IMPORTIERT) values (102, '1002', 'Muster', 'Max 1002', 72, 5, 1, 0) matching (ID)")});
        if (c.what == Case::SavedRowBeingChanged)
            StoreRow(910, 102);
        {
            // The block ends Bernd's Use() before Anna acts; his typed row or open transaction
            // stays as it is until he goes on below.
            const auto use = bernd->Use();
            ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1002")));
            if (c.what == Case::NewRowTyped) {
                bernd->Frame().actAnlegen->trigger();
                bernd->F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
                bernd->F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
                bernd->F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
                bernd->F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
                // The hours go in through the editor, unlike the other fields, because their text
                // is what is compared after the refusal.
                Type("ARBEITSSTUNDEN", QStringLiteral("6"));
            } else if (c.what == Case::SavedRowBeingChanged) {
                Type("ARBEITSSTUNDEN", QStringLiteral("6"));
            } else {
                // Written as bare SQL because the frame's own save would also commit. The view
                // takes the personnel number '1002' and stores the ID, so the check after the
                // commit looks for PERSONALNUMMER = 102.
                SaveUnderWay(*bernd, QStringLiteral(
                                         "insert into VW_KVR_BEWDAT (ID, PERSONALNR, MANDANTID, AMONAT, ANFANGSDATUM, "
                                         "ENDDATUM, KSTNUMMER, KTRNUMMER, LOHNARTNUMMER, ARBEITSTAGE, ARBEITSSTUNDEN, "
                                         "VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, GEAENDERT) values (gen_id(NEXTID, "
                                         "1), '1002', 5, 72, '2014-02-01', '2014-02-28', '100', '', '         1', 0, 6, "
                                         "12.5, 0, 0, current_timestamp)"));
            }
        }
        // Makes Anna's question the first message, as the check below expects.
        messages.Clear();
        AnnaDeletesEmployee(102);
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().front().Text(),
                  QStringLiteral("Möchten Sie das Personal und die dazugehörigen Bewegdaten wirklich löschen?"));
        if (c.annasMessage.isEmpty()) {
            EXPECT_EQ(messages.Messages().size(), 1u) << messages.Last().Text().toStdString();
        } else {
            EXPECT_EQ(messages.Last().Text(), c.annasMessage);
        }
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 102")), c.deleted ? 0 : 1);

        messages.Clear();
        {
            const auto use = bernd->Use();
            // Anna's delete was refused, so the commit must succeed and leave the row with its 6
            // hours and its employee.
            if (c.what == Case::SaveUnderWay) {
                bernd->Module()->ibtrWrite->Commit();
                EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 102 and "
                                               "ARBEITSSTUNDEN = 6")),
                          1);
            } else {
                bernd->Frame().actSpeichern->trigger();
                ASSERT_EQ(messages.Messages().size(), 1u);
                EXPECT_EQ(messages.Last().Text(), c.berndsMessage);
                EXPECT_EQ(messages.Last().Details(), c.berndsDetails);
                EXPECT_TRUE(bernd->Rows().Editing()) << "the typed row stays";
                EXPECT_EQ(EditorText("ARBEITSSTUNDEN"), QStringLiteral("6"));
                // Without discarding, the refused row would still be in edit when the next case
                // chooses an employee.
                bernd->Frame().actVerwerfen->trigger();
                // Zero in both cases: the new row was never stored, and the saved row 910 went
                // together with its employee, as Anna's question announces.
                EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 0);
            }
        }
        EXPECT_EQ(RowsWithoutEmployee(), 0);
    }
}

// Where two clerks collide the clerk reads German, what another saved is
// never undone, and what he typed stays.
TEST_F(OfficeConflictTest, CollisionsAreToldInGermanAndKeepTheTypedWork)
{
    // The note puts employee 103 in use without any movement row, for the refused delete further
    // down. Employee 101 gets the data his dialog demands, or Anna's save would stop at its checks
    // instead of reaching the server.
    Exec({QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                         "values (950, 103, 72, 'Aufgabe', 'Bitte prüfen')"),
          // Everything the employee dialog's checks ask for.
          QStringLiteral("update KVR_PERSONAL set NATIONALITAET = '000', STRASSE = 'Hauptstraße', HAUSNUMMER = '1', "
                         "LAND = 'Deutschland', PLZ = '54290', ORT = 'Trier', GEBDATUM = '1939-08-17', "
                         "VERSICHERUNGSNUMMER = '65170839J003', STEUERID = '86095742719', EINTRITT = '2014-02-01' "
                         "where ID = 101")});
    const QString note = QStringLiteral("Urlaub ab 20.02.");

    // Anna saves 1001 when Bernd's save of his first note has written it and
    // is about to commit.
    {
        const auto use = bernd->Use();
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1001")));
        TypeNote(note);
        // The second function runs inside the first, between the writing of the note and its
        // commit, and the result tells whether that moment was reached. The note refers to the
        // very employee Anna saves, yet neither save may block the other.
        ASSERT_TRUE(bernd->DuringCommit([this] { bernd->Frame().actSpeichern->trigger(); },
                                        [this] { AnnaSavesEmployee(101, "NAME", QStringLiteral("Neumann")); }));
    }
    // The text after << is evaluated only when the check fails, so Last() is asked only when there
    // is a message.
    EXPECT_TRUE(messages.Messages().empty()) << messages.Last().Text().toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 101 and NAME = 'Neumann'")), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                   "NACHRICHT = '%1'")
                        .arg(note)),
              1);

    // Anna saves 1002 while Bernd saves his first note.
    messages.Clear();
    {
        const auto use = bernd->Use();
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1002")));
        TypeNote(note);
    }
    // The same pair in the opposite order: this time Anna's change of the employee is the open one
    // while Bernd's note for him is saved.
    SaveUnderWay(*anna, QStringLiteral("update KVR_PERSONAL set NAME = 'Neumann' where ID = 102"));
    {
        const auto use = bernd->Use();
        bernd->Frame().actSpeichern->trigger();
    }
    // Checked before Anna commits: Bernd's note must get through while her change is still open.
    EXPECT_TRUE(messages.Messages().empty()) << messages.Last().Text().toStdString();
    anna->Module()->ibtrWrite->Commit();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 102 and "
                                   "NACHRICHT = '%1'")
                        .arg(note)),
              1);
    // Bernd's save came in between and must not have brought back the old name.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 102 and NAME = 'Neumann'")), 1);

    // An employee with a note is in use.
    messages.Clear();
    // Here the delete meets a committed note instead of an open transaction, and the clerk gets
    // the same refusal as for an uncommitted row.
    AnnaDeletesEmployee(103);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Das Personal wird noch verwendet und kann nicht gelöscht werden."));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 103")), 1);

    // A first note for an employee Anna deleted meanwhile.
    {
        const auto use = bernd->Use();
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1004")));
        TypeNote(note);
    }
    AnnaDeletesEmployee(104);
    // Fatal, because the refusal expected next arises only if employee 1004 is really gone.
    ASSERT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 104")), 0);
    messages.Clear();
    {
        const auto use = bernd->Use();
        bernd->Frame().actSpeichern->trigger();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Personalnummer ist nicht vorhanden"));
        // The refused note is still a new one, not yet stored, so another save would insert it.
        EXPECT_EQ(bernd->Frame().ibdsMemo->State(), dsInsert);
        EXPECT_EQ(bernd->Frame().memoInfo->toPlainText(), note);
        // Leaves the frame free of the refused note before employee 1005 is chosen.
        bernd->Frame().actVerwerfen->trigger();
    }

    // A cost centre Anna deleted after Bernd took its number.
    {
        const auto use = bernd->Use();
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1005")));
        bernd->Frame().actAnlegen->trigger();
        bernd->F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
        bernd->F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
        bernd->F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
        // Both the ID and the number are set, as they stand once a cost centre has been taken. At
        // the save 51 no longer exists and the number 100 leads nowhere.
        bernd->F("KOSTENSTELLE")->SetAsLargeInt(51);
        bernd->F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
        Type("ARBEITSSTUNDEN", QStringLiteral("6"));
    }
    // Committed outside either workstation, so Bernd's frame knows nothing of it until he saves.
    Exec({QStringLiteral("delete from KVR_KST where ID = 51")});
    messages.Clear();
    {
        const auto use = bernd->Use();
        bernd->Frame().actSpeichern->trigger();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Kostenstelle ist nicht vorhanden"));
        EXPECT_EQ(bernd->Rows().State(), dsInsert);
        EXPECT_EQ(EditorText("ARBEITSSTUNDEN"), QStringLiteral("6"));
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 0);
}

// A wage type saved with a cost centre another workstation deleted
// meanwhile, and a month taken over while another workstation's take-over
// of the first month ever is under way: each refused in German, the typed
// work kept, and the next try stores it.
TEST_F(OfficeConflictTest, AReferenceDeletedMeanwhileAndASettingStoredMeanwhileAreToldInGerman)
{
    // The second cost centre is the way out for Bernd: once 100 is gone, he can still enter 200,
    // which is ID 52.
    Exec({QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                         "values (52, '200', 'Lager', 1, 5)")});
    {
        const auto use = bernd->Use();
        InList(bernd->Main().actLohnartErfassen, [this](TFormQueryDialog *window) {
            TDataSet *list = window->dsList->DataSource()->DataSet();
            ASSERT_TRUE(list->Locate(QStringLiteral("ID"), qint64(81)));
            // Capturing by reference holds because this runs while tbEdit's trigger below is still
            // on the stack, so list is alive.
            msgtest::DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                // The cost centre is on the page "Finanzen", which the
                // clerk opens by its tab.
                auto *tabs = form->findChild<QTabWidget *>();
                auto *finanzen = form->findChild<QWidget *>(QStringLiteral("tsFinanzen"));
                auto *kostenstelle = form->findChild<QLineEdit *>(QStringLiteral("edtKostenstelle"));
                ASSERT_NE(tabs, nullptr);
                ASSERT_NE(finanzen, nullptr);
                ASSERT_NE(kostenstelle, nullptr);
                QTabBar *bar = tabs->tabBar();
                // The editor can take the focus only when its page is the current one; the click
                // lands in the middle of the tab that belongs to tsFinanzen.
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tabs->indexOf(finanzen)).center());
                ASSERT_EQ(tabs->currentWidget(), finanzen);
                kostenstelle->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), kostenstelle);
                // The number is resolved when Tab leaves the editor: "100" puts ID 51 into the
                // field. That has to be done before the delete, or the lookup would already miss
                // the cost centre.
                clerk::Type(QStringLiteral("100"), form);
                clerk::Key(Qt::Key_Tab, Qt::NoModifier, form);
                ASSERT_EQ(list->FieldByName(QStringLiteral("KOSTENSTELLE"))->AsLargeInt(), 51);

                // Anna deletes cost centre 100, which nothing uses yet.
                Exec({QStringLiteral("delete from KVR_KST where ID = 51")});
                // The dialog still holds ID 51, and it is the server's foreign key that refuses
                // it. The box therefore speaks of deleted data in general, and only the details
                // name the constraint.
                clerk::Key(Qt::Key_F10, Qt::NoModifier, form);
                ASSERT_EQ(messages.Messages().size(), 1u);
                EXPECT_EQ(messages.Last().Text(),
                          QStringLiteral("Der Datensatz verweist auf Daten, die inzwischen gelöscht wurden, oder "
                                         "wird noch von anderen Daten verwendet."));
                EXPECT_TRUE(messages.Last().Details().contains(QStringLiteral("FK_KVR_LOHNART_KST")))
                    << messages.Last().Details().toStdString();
                messages.Clear();
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(kostenstelle->text(), QStringLiteral("100"));

                // Retyping in the same dialog replaces the dead 51 with 52. This time F10 stores
                // the wage type and closes the dialog.
                kostenstelle->setFocus(Qt::TabFocusReason);
                kostenstelle->selectAll();
                clerk::Type(QStringLiteral("200"), form);
                clerk::Key(Qt::Key_Tab, Qt::NoModifier, form);
                clerk::Key(Qt::Key_F10, Qt::NoModifier, form);
                EXPECT_TRUE(messages.Messages().empty()) << messages.Last().Text().toStdString();
                EXPECT_FALSE(form->isVisible());
            });
            // Comes after the driver has been registered, since the call blocks until the dialog
            // is closed.
            window->dsList->tbEdit->trigger();
            ListTest::Key(window->dsList->DBGrid, Qt::Key_Escape);
        });
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_LOHNART where ID = 81 and KOSTENSTELLE = 52")), 1);

    // No month was ever taken over; Anna's take-over of January is under
    // way when Bernd takes over February.
    Exec({QStringLiteral("delete from VALUELIST where SECTION = 'KVREINSTELLUNG' and IDENT = 'ABRECHNUNGSMONAT'")});
    // With the setting deleted, both workstations would have to insert it, and the index on
    // SECTION and IDENT admits one such row. Anna's, for month 71, is written but not committed.
    SaveUnderWay(*anna, QStringLiteral("insert into VALUELIST (SECTION, IDENT, DATA) values ('KVREINSTELLUNG', "
                                       "'ABRECHNUNGSMONAT', '71')"));
    messages.Clear();
    {
        const auto use = bernd->Use();
        InList(bernd->Main().actAbrechnungsMonatAnlegen, [this](TFormQueryDialog *window) {
            ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("ID"), qint64(72)));
            // Bernd's take-over runs into Anna's uncommitted key and is refused although he cannot
            // see her row; the list stays open for another try.
            ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Datensatz ist bereits vorhanden."));
            EXPECT_TRUE(messages.Last().Details().contains(QStringLiteral("I_VALUELIST_SECTION_IDENT")))
                << messages.Last().Details().toStdString();
            messages.Clear();
            EXPECT_TRUE(window->isVisible());

            // Once committed, Anna's row is visible to Bernd. The second Return changes its 71 to
            // 72 instead of inserting a second row, and the list closes without Escape.
            anna->Module()->ibtrWrite->Commit();
            ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
            EXPECT_TRUE(messages.Messages().empty()) << messages.Last().Text().toStdString();
        });
        EXPECT_EQ(bernd->Main().AbrMonatID(), 72);
    }
    // Exactly one setting with Bernd's month: his retry replaced Anna's value and added no row
    // beside it.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VALUELIST where SECTION = 'KVREINSTELLUNG' and IDENT = "
                                   "'ABRECHNUNGSMONAT' and DATA = '72'")),
              1);
}

} // namespace
