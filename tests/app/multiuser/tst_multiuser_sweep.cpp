// Every exchange of every action fails in turn. A clean run of the action
// counts its exchanges with the server through the relay; then the action
// runs again once for each N from 1 to that count, the connection failing
// at the N-th exchange: in one pass the answer is lost and the connection
// cut (the server did the work), in the other the request is held while the
// server is killed (it never did). The server is back afterwards. After each
// run the same holds: the program lives, every box is German and there is at
// most one, nothing shown as saved is missing, nothing is stored twice, no
// key is refused as taken, the typed work is on screen, and the next action
// works. Each action prints its count and one line for each N, the table of
// the sweep.

#include "tests/app/multiuser/tst_multiuser_sweep.h"
#include "tests/app/report/tst_print_dialog.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace Sweep {

namespace {

// Row 9001 of employee 1001 with 8 hours, and a note-free month.
const QString Row9001 = QStringLiteral(
    "insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, LOHNART, "
    "ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) "
    "values (9001, 101, 72, '2014-02-03', '2014-02-07', 51, 81, 1, 8, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')");

// Everything the employee dialog's checks ask for, in employee 1001.
const QString CompleteEmployee1001 =
    QStringLiteral("update KVR_PERSONAL set NATIONALITAET = '000', STRASSE = 'Hauptstraße', HAUSNUMMER = '1', "
                   "LAND = 'Deutschland', PLZ = '54290', ORT = 'Trier', GEBDATUM = '1939-08-17', "
                   "VERSICHERUNGSNUMMER = '65170839J003', STEUERID = '86095742719', EINTRITT = '2014-02-01' "
                   "where ID = 101");

// Row 9001 has 8 hours, so this count sees just a row saved with the typed 7,5 hours.
const QString NewRowsOf75 =
    QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and ARBEITSSTUNDEN = 7.5");

// A new row of 7,5 hours: stored once at most; when not stored, it is on
// show as typed. The next Ctrl+S (when it is still on show) stores it once.
void NewRowKept(SweepFixture &t)
{
    // Both the stored count and what is on show are read before the next Ctrl+S, since that key
    // changes them.
    const qint64 stored = t.Count(NewRowsOf75);
    t.Expect(stored <= 1, QStringLiteral("the row is stored %1 times").arg(stored));
    // A row counts as on show only while its dataset is still inserting or editing. A saved row
    // that merely shows 7,5 in browse state has nothing left to save.
    const bool onShow = t.W().Rows().State() != dsBrowse && t.ShowsHours(QStringLiteral("7,5"));
    // Stored and on show may both be true: when the answer to the save is lost, the server may
    // have the row while the program still takes it for unsaved. Neither being true means the
    // typed work is gone.
    if (stored == 0)
        t.Expect(onShow, QStringLiteral("the typed row is neither stored nor on show"));
    t.Noted(stored == 1 ? QStringLiteral("row stored") : QStringLiteral("row kept on show"));
    if (onShow)
        t.CtrlS();
    // With the row on show this counts what the repeated Ctrl+S left: 0 before must become 1, and
    // 1 before must stay 1. With no row on show no key was pressed, and the first save must
    // already have stored it.
    t.Expect(t.Count(NewRowsOf75) == 1,
             QStringLiteral("after the next Ctrl+S the row is stored %1 times").arg(t.Count(NewRowsOf75)));
    // Counts the whole table without a filter, so a second row with other hours or another
    // employee is noticed too. It needs a table that was empty before the row was typed.
    t.Expect(t.Count(QStringLiteral("select count(*) from KVR_BEWDAT")) == 1,
             QStringLiteral("%1 rows stored").arg(t.Count(QStringLiteral("select count(*) from KVR_BEWDAT"))));
}

// Opens the list of Action and closes it with Escape; once the server is
// back the list opens again.
TAction ListOpen(const char *name, QAction *TfrmMain::*action, int slices = 1)
{
    // The lambda keeps a pointer to member, not an action object, because the main window exists
    // only after Open; it is applied to the window of the current run.
    return {name, [action](SweepFixture &t) {
                t.Open();
                t.Start();
                // The result is dropped on purpose: with a failing exchange the list may stay
                // closed, and that is allowed. The second opening, after End, has to succeed.
                t.WhileListOpen(t.Main().*action, [](TFormQueryDialog *list) { SweepFixture::Escape(list); });
                t.End();
                const bool again =
                    t.WhileListOpen(t.Main().*action, [](TFormQueryDialog *list) { SweepFixture::Escape(list); });
                t.Expect(again, QStringLiteral("the list does not open once the server is back"));
            },
            slices};
}

// A master-data record of the list of Action changed in its form: Type
// changes what the form shows, F10 saves. When the save failed the form
// keeps what was typed (Kept) and F10 again stores it; Stored counts the
// record as changed.
TAction FormSave(const char *name, QStringList sql, QAction *TfrmMain::*action, qint64 id,
                 std::function<void(TMasterDataDialog *)> type, std::function<bool(TMasterDataDialog *)> kept,
                 QString stored)
{
    // Everything is captured by copy because the action is kept in the list of Actions and runs
    // long after the arguments of this function are gone. The inner lambdas may capture by
    // reference, as they run while the modal windows are open inside this call.
    return {name, [=](SweepFixture &t) {
                t.Exec(sql);
                t.Open();
                // Set from inside the list's callback, so that the check at the end can tell a
                // form that did not open from a record that was not stored.
                bool formOpened = false;
                const bool listOpened = t.WhileListOpen(t.Main().*action, [&](TFormQueryDialog *list) {
                    if (!SweepFixture::GoTo(list, id)) {
                        t.Broke(QStringLiteral("record %1 is not in the list").arg(id));
                        SweepFixture::Escape(list);
                        return;
                    }
                    // The form opens modally on top of the list, so this call returns once the
                    // form is closed; the list's callback goes on after that.
                    formOpened = t.WhileOpen<TMasterDataDialog>([list] { list->dsList->tbEdit->trigger(); },
                                                                [&](TMasterDataDialog *form) {
                        // Typing comes before Start, which leaves the exchanges of the F10 alone
                        // as the step under test. Opening the list and the form is preparation.
                        type(form);
                        t.Start();
                        SweepFixture::F10(form);
                        t.End();
                        // A form still visible after F10 did not finish its save. What was typed
                        // is compared before the second F10, because a successful save closes the
                        // form and there would be nothing left to compare.
                        if (form->isVisible()) {
                            t.Expect(kept(form), QStringLiteral("the form lost what was typed"));
                            t.Noted(QStringLiteral("form kept open"));
                            SweepFixture::F10(form);
                            t.Expect(!form->isVisible(), QStringLiteral("the second F10 does not save"));
                            // Closes a form that refuses to save even now; left open, its modal
                            // loop would keep the run from going on.
                            if (form->isVisible())
                                form->done(-1);
                        } else {
                            t.Noted(QStringLiteral("form closed"));
                        }
                    });
                    // Escape goes to the list only while it is still open, after the form has
                    // ended.
                    if (list->isVisible())
                        SweepFixture::Escape(list);
                });
                // Checked after both windows are gone. If the record was not found, the form flag
                // is still false and this is reported as well.
                t.Expect(listOpened && formOpened, QStringLiteral("the list or the form did not open"));
                // The query names the record's ID together with its new value, so 1 means the
                // change is there and 0 means it is not, whichever F10 stored it.
                t.Expect(t.Count(stored) == 1, QStringLiteral("the record as changed is stored %1 times")
                                                   .arg(t.Count(stored)));
            }};
}

// The editor Edit of a form gets Text typed over what it shows.
TAction TextSave(const char *name, QStringList sql, QAction *TfrmMain::*action, qint64 id, const char *edit,
                 QString text, QString stored)
{
    // Looks the editor up by object name in the form given, because each run opens a new form.
    // Only the pointer to the name is captured, so the name must outlive the action, as a string
    // literal does.
    const auto editor = [edit](TMasterDataDialog *form) { return form->findChild<QLineEdit *>(QLatin1String(edit)); };
    return FormSave(
        name, sql, action, id,
        [=](TMasterDataDialog *form) {
            // Without such an editor nothing is typed, and the run then fails on the stored count,
            // which looks for the new text.
            QLineEdit *line = editor(form);
            if (!line)
                return;
            line->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            // Selecting everything makes the typed text replace the old one. Without it the text
            // would be joined to the old name, and neither the comparison with the whole text nor
            // the query would match.
            line->selectAll();
            clerk::Type(text, form);
        },
        [=](TMasterDataDialog *form) { return editor(form) && editor(form)->text() == text; }, stored);
}

// Nowhere stops at the preview; the other two also print its pages. Queue is the one that makes
// the action ask for CUPS.
enum class TPrintTo { Nowhere, PdfFile, Queue };

// The pages of the preview printed from its "Drucken..." as the clerk
// prints them, all of them: into File, or on the private CUPS queue. True
// when every page came out.
bool PrintAll(const TPreparedReport &pages, TPrintTo to, const QString &file)
{
    const TPrintChoice all{"all pages", TPrintChoice::All, 0, 0, "", 1, true, false, {}};
    // Both are required: as many pages printed as the preview holds, and a file on disk that is
    // not empty.
    if (to == TPrintTo::PdfFile)
        return PrintFromPreview(pages, all, {}, file).Pages.size() == pages.Pages.size() && QFileInfo(file).size() > 0;
    TestCups::Scheduler &cups = TestCups::Shared();
    // The mark has to be taken before printing, since it is what the wait below uses to tell this
    // job from what the queue did earlier.
    const TestCups::Scheduler::TMark mark = cups.Mark();
    PrintFromPreview(pages, all, TestCups::Scheduler::QueueName(), {});
    // The output is read only after the wait for the job succeeded; the order of the two operands
    // matters. The proof is the number of pages in the PDF the queue wrote, not what the print
    // call returned.
    return cups.WaitForJob(mark) && TestCups::ReadPdf(cups.OutputFile()).size() == pages.Pages.size();
}

// The capture list of February 2014 chosen by keys, F10: its preview,
// printed (To) from there; then Escape closes the list, which ends its
// transaction, a part of the action. Once the server is back the list
// previews (and prints) again.
TAction CaptureList(const char *name, TPrintTo to, int slices = 1)
{
    const bool print = to != TPrintTo::Nowhere;
    return {name, [print, to](SweepFixture &t) {
                // Gives the list a row to show, with dates in February 2014.
                t.Exec({Row9001});
                t.Open();
                // An ASSERT leaves just this lambda. It stands before the viewer is set, so
                // leaving here cannot leave a viewer behind that refers to local variables.
                ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
                const QString folder = TestEnv::NewDir(QStringLiteral("liste"));
                int previews = 0;
                bool printed = false;
                // Takes the place of the preview window: it counts the previews and prints from
                // them when asked. It holds references to local variables of this run and must
                // therefore be taken out again before the lambda ends.
                TqxfrxReport::SetViewer([&](const TPreparedReport &pages, QWidget *) {
                    ++previews;
                    if (!print)
                        return;
                    // A preview without pages does not count as printed, and nothing is sent to
                    // the printer for it.
                    printed = !pages.Pages.isEmpty()
                              && PrintAll(pages, to, folder + QStringLiteral("/liste%1.pdf").arg(previews));
                });
                // Shared by the run under test and the repetition afterwards, so both go through
                // the same keys.
                const auto preview = [](TfrmErfassungsliste *dialog) {
                    dialog->activateWindow();
                    static_cast<void>(QTest::qWaitForWindowActive(dialog));
                    QCoreApplication::processEvents();
                    dialog->cbMonat->setFocus(Qt::TabFocusReason);
                    // The index counts from 0, so 1 is the second month; from index 0 one Down is
                    // enough.
                    while (dialog->cbMonat->currentIndex() < 1)
                        QTest::keyClick(dialog->cbMonat, Qt::Key_Down);
                    dialog->sedtJahr->setFocus(Qt::TabFocusReason);
                    // Ctrl+A selects the year shown, so that the digits typed next replace it
                    // instead of being added to it.
                    QTest::keyClick(dialog->sedtJahr, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(dialog->sedtJahr, QStringLiteral("2014"));
                    SweepFixture::F10(dialog);
                };
                // Start is called once the dialog is open, so opening it is not part of the step.
                // End comes after this call has returned, which brings the closing of the dialog
                // into the step.
                const bool opened = t.WhileOpen<TfrmErfassungsliste>(
                    [&t] { t.Main().actErfassungsliste->trigger(); },
                    [&](TfrmErfassungsliste *dialog) {
                        t.Start();
                        preview(dialog);
                        if (dialog->isVisible())
                            SweepFixture::DialogKey(dialog, Qt::Key_Escape);
                    });
                t.End();
                t.Expect(opened, QStringLiteral("the capture list did not open"));
                t.Noted(QStringLiteral("%1 preview(s)").arg(previews));
                // No preview is an accepted outcome of a failed exchange. A preview that did
                // appear must print completely, though.
                if (print && previews > 0)
                    t.Expect(printed, QStringLiteral("the preview shown did not print"));
                // Both are set back so that the checks below judge the repetition alone; a preview
                // from the first pass would otherwise count for it.
                previews = 0;
                printed = false;
                const bool again = t.WhileOpen<TfrmErfassungsliste>([&t] { t.Main().actErfassungsliste->trigger(); },
                                                                     [&](TfrmErfassungsliste *dialog) {
                                                                         preview(dialog);
                                                                         if (dialog->isVisible())
                                                                             SweepFixture::DialogKey(dialog,
                                                                                                     Qt::Key_Escape);
                                                                     });
                t.Expect(again && previews == 1,
                         QStringLiteral("the capture list does not preview once the server is back"));
                if (print)
                    t.Expect(printed, QStringLiteral("the capture list does not print once the server is back"));
                // Removes the viewer while the variables it refers to still exist.
                TqxfrxReport::SetViewer({});
            },
            slices, to == TPrintTo::Queue};
}

} // namespace

// The test entries hold an index into this list, and the known faults refer to an action by its
// name. Names must stay unique and match there letter by letter; the order only has to be the same
// within one run of the program.
const std::vector<TAction> &Actions()
{
    // Built at the first call and kept until the program ends, so references to its elements, such
    // as the test body holds, stay valid.
    static const std::vector<TAction> actions = {
        {"open the program",
         [](SweepFixture &t) {
             // Start comes before Open here, as starting the program is itself the step under
             // test; in the other actions Open is preparation.
             t.Start();
             t.Open();
             t.End();
             t.SwitchTo(QStringLiteral("1001"));
             t.Expect(t.ShowsEmployee(QStringLiteral("1001")), QStringLiteral("employee 1001 cannot be chosen afterwards"));
         },
         6},
        {"employee switch",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             t.Start();
             t.SwitchTo(QStringLiteral("1002"));
             t.End();
             // The switch may have happened or not, but number and name must belong to the same
             // employee. The new number over the old name, or the other way round, is a broken
             // run.
             t.Expect(t.ShowsEmployee(QStringLiteral("1001")) || t.ShowsEmployee(QStringLiteral("1002")),
                      QStringLiteral("the frame shows %1 over \"%2\"")
                          .arg(t.Frame().edtPersonalNr->text(), t.Frame().edtPersonalName->text()));
             // A third employee is used because the frame may be on 1001 or 1002 by now; showing
             // 1003 proves a real switch in both cases.
             t.SwitchTo(QStringLiteral("1003"));
             t.Expect(t.ShowsEmployee(QStringLiteral("1003")), QStringLiteral("the next switch does not show 1003"));
         }},
        {"Ctrl+N",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             t.Start();
             clerk::Key(Qt::Key_N, Qt::ControlModifier, &t.Main());
             t.End();
             // Both outcomes are allowed and just noted for the table.
             t.Noted(t.W().Rows().State() == dsInsert ? QStringLiteral("new row open") : QStringLiteral("no new row"));
             // Discards the row the first Ctrl+N opened. If it stayed open, the state would be
             // dsInsert already and the check after the next Ctrl+N would prove nothing.
             if (t.W().Rows().State() == dsInsert)
                 Workstation::Press(t.Frame().actVerwerfen);
             clerk::Key(Qt::Key_N, Qt::ControlModifier, &t.Main());
             t.Expect(t.W().Rows().State() == dsInsert, QStringLiteral("the next Ctrl+N opens no row"));
         }},
        {"Ctrl+S of a new row",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             // An ASSERT inside the helper leaves only the helper; this wrapper makes the action
             // stop too, rather than save a row that was not fully typed.
             ASSERT_NO_FATAL_FAILURE(t.TypeRow());
             t.Start();
             t.CtrlS();
             t.End();
             NewRowKept(t);
         }},
        {"Ctrl+S of an edited row",
         [](SweepFixture &t) {
             t.Exec({Row9001});
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             ASSERT_NO_FATAL_FAILURE(t.TypeHours(QStringLiteral("7,5")));
             // Makes sure the hours went into the existing row 9001 and not into a new one, which
             // would be dsInsert and a different case.
             ASSERT_EQ(t.W().Rows().State(), dsEdit);
             t.Start();
             t.CtrlS();
             t.End();
             const QString hours =
                 QStringLiteral("select count(*) from KVR_BEWDAT where ID = 9001 and ARBEITSSTUNDEN = 7.5");
             // The edit must not add a row: one row before, one row after, whether the change
             // arrived or not.
             t.Expect(t.Count(QStringLiteral("select count(*) from KVR_BEWDAT")) == 1,
                      QStringLiteral("rows other than 9001 stored"));
             const qint64 stored = t.Count(hours);
             // As with a new row, the change may be on the server and still open on screen. Ctrl+S
             // is then pressed again, and row 9001 must have 7.5 hours afterwards.
             const bool onShow = t.W().Rows().State() != dsBrowse && t.ShowsHours(QStringLiteral("7,5"));
             t.Noted(stored == 1 ? QStringLiteral("change stored") : QStringLiteral("change kept on show"));
             if (stored != 1)
                 t.Expect(onShow, QStringLiteral("the change is neither stored nor on show"));
             if (onShow)
                 t.CtrlS();
             t.Expect(t.Count(QStringLiteral("select count(*) from KVR_BEWDAT where ID = 9001 and ARBEITSSTUNDEN = "
                                             "7.5")) == 1,
                      QStringLiteral("after the next Ctrl+S the change is not stored"));
         }},
        {"Ctrl+S of a note",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             ASSERT_NO_FATAL_FAILURE(t.TypeIntoNote(Note));
             t.Start();
             t.CtrlS();
             t.End();
             const QString notes = QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 "
                                                  "and ABRECHNUNGSMONATID = 72");
             // Narrows the query above to a note with exactly the typed text. The text is put
             // between the quotes as it is, so Note must not contain an apostrophe.
             const QString asTyped = notes + QStringLiteral(" and NACHRICHT = '") + Note + u'\'';
             const qint64 stored = t.Count(notes);
             t.Expect(stored <= 1, QStringLiteral("%1 notes stored").arg(stored));
             // Unlike a row, the note is expected on screen in every case, also when it was
             // stored.
             const bool onShow = t.Frame().memoInfo->toPlainText() == Note;
             t.Expect(onShow, QStringLiteral("the note is not on show"));
             // Two cases need another Ctrl+S: the note is not stored as typed but still on show,
             // or it is stored while its dataset has not returned to browse state. The second case
             // checks that saving again adds no second note.
             if (t.Count(asTyped) == 0 && onShow)
                 t.CtrlS();
             else if (t.Frame().ibdsMemo->State() != dsBrowse)
                 t.CtrlS();
             // The two counts together say that there is one note for this employee and month and
             // that it is the typed one; a leftover note with other text would raise only the
             // second count.
             t.Expect(t.Count(asTyped) == 1 && t.Count(notes) == 1,
                      QStringLiteral("after the next Ctrl+S the note is stored %1 times").arg(t.Count(asTyped)));
         },
         2},
        {"Tab out of the last field",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             ASSERT_NO_FATAL_FAILURE(t.TypeRow());
             // Tabs forward until the last field has the focus, at most 12 times, so a changed tab
             // order ends in the ASSERT below and not in an endless loop.
             clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12,
                             [] { return SweepFixture::Focused() == QLatin1String("edtUEBERSTUNDENZUSCHLAG"); });
             ASSERT_EQ(SweepFixture::Focused(), QStringLiteral("edtUEBERSTUNDENZUSCHLAG"));
             t.Start();
             // Leaving the last field saves the row without Ctrl+S, which is why the outcome is
             // judged by the same rules as that save.
             clerk::Key(Qt::Key_Tab, Qt::NoModifier, &t.Main());
             t.End();
             NewRowKept(t);
         }},
        {"F3 pick",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             clerk::Key(Qt::Key_N, Qt::ControlModifier, &t.Main());
             ASSERT_EQ(t.W().Rows().State(), dsInsert);
             ASSERT_NO_FATAL_FAILURE(t.Focus("ARBEITSSTUNDEN"));
             // The hours are typed before the pick, so that there is work in the open row which a
             // failing list could lose.
             clerk::Type(QStringLiteral("7,5"));
             ASSERT_NO_FATAL_FAILURE(t.Focus("KOSTENSTELLE"));
             // Returns whether the list opened, and is used twice: under the failure, where the
             // answer is ignored, and afterwards, where it must be true.
             const auto pick = [&t] {
                 return t.WhileOpen<TFormQueryDialog>(
                     [&t] { clerk::Key(Qt::Key_F3, Qt::NoModifier, &t.Main()); },
                     [&t](TFormQueryDialog *list) {
                         if (!SweepFixture::GoTo(list, 51)) {
                             t.Broke(QStringLiteral("cost centre 51 is not in the list"));
                             SweepFixture::Escape(list);
                             return;
                         }
                         ListTest::Key(list->dsList->DBGrid, Qt::Key_Return);
                     });
             };
             t.Start();
             pick();
             t.End();
             // Checked whether or not the pick worked: a list that fails to open must leave the
             // row in insert state with its hours.
             t.Expect(t.W().Rows().State() == dsInsert && t.ShowsHours(QStringLiteral("7,5")),
                      QStringLiteral("the typed row is not on show"));
             // The focus is set again because the failed pick or its box may have moved it, and F3
             // acts on the focused field.
             ASSERT_NO_FATAL_FAILURE(t.Focus("KOSTENSTELLE"));
             t.Expect(pick(), QStringLiteral("the list does not open once the server is back"));
             t.Expect(t.W().F("KOSTENSTELLE")->AsLargeInt() == 51, QStringLiteral("cost centre 51 not taken"));
         }},
        ListOpen("employees open", &TfrmMain::actPersonalErfassen, 2),
        ListOpen("wage types open", &TfrmMain::actLohnartErfassen),
        ListOpen("cost centres open", &TfrmMain::actKostenstellenErfassen),
        ListOpen("cost units open", &TfrmMain::actKostentraegerErfassen),
        ListOpen("places open", &TfrmMain::actOrtErfassen),
        ListOpen("months open", &TfrmMain::actAbrechnungsMonatAnlegen),
        ListOpen("clients open", &TfrmMain::actMandantWechseln),
        TextSave("employee save", {CompleteEmployee1001}, &TfrmMain::actPersonalErfassen, 101, "edtName",
                 QStringLiteral("Neumann"),
                 QStringLiteral("select count(*) from KVR_PERSONAL where ID = 101 and NAME = 'Neumann'")),
        TextSave("wage type save", {}, &TfrmMain::actLohnartErfassen, 81, "edtBezeichnung",
                 QStringLiteral("Stundenlohn neu"),
                 QStringLiteral("select count(*) from KVR_LOHNART where ID = 81 and BEZEICHNUNG = 'Stundenlohn neu'")),
        TextSave("cost centre save", {}, &TfrmMain::actKostenstellenErfassen, 51, "edtBezeichnung",
                 QStringLiteral("Verwaltung neu"),
                 QStringLiteral("select count(*) from KVR_KST where ID = 51 and BEZEICHNUNG = 'Verwaltung neu'")),
        TextSave("cost unit save", {}, &TfrmMain::actKostentraegerErfassen, 61, "edtBezeichnung",
                 QStringLiteral("Auftrag neu"),
                 QStringLiteral("select count(*) from KVR_KTR where ID = 61 and BEZEICHNUNG = 'Auftrag neu'")),
        // January 2014 made January 2013: the year one down in its spin box.
        FormSave(
            "month save", {}, &TfrmMain::actAbrechnungsMonatAnlegen, 71,
            [](TMasterDataDialog *form) {
                // The form opens on the month; Tab leads to the year. The keys go to the
                // form's own window, where the clerk types them.
                QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
                QTest::keyClick(form->windowHandle(), Qt::Key_Down);
                QCoreApplication::processEvents();
            },
            [](TMasterDataDialog *form) {
                // A form without this spin box counts as having lost the year, which avoids
                // reading through a null pointer.
                auto *year = form->findChild<QSpinBox *>(QStringLiteral("sedtJahr"));
                return year && year->value() == 2013;
            },
            QStringLiteral("select count(*) from KVR_MONAT where ID = 71 and ABRECHMONAT = '2013-01-01'")),
        CaptureList("capture list Vorschau and close", TPrintTo::Nowhere),
        CaptureList("capture list print into a PDF file", TPrintTo::PdfFile, 2),
        CaptureList("capture list print on a queue", TPrintTo::Queue, 3),
        {"export",
         [](SweepFixture &t) {
             t.Exec({Row9001});
             t.Open();
             const QString folder = TestEnv::NewDir(QStringLiteral("export"));
             int files = 0;
             // Each question for a file gets a new name, Februar1.xml, then Februar2.xml, so a
             // file left by the first export cannot pass for one written by the second. The
             // counter also tells how often the program asked.
             const TFileDialogHandler answer = [&](const TFileDialogRequest &) {
                 return folder + QStringLiteral("/Februar%1.xml").arg(++files);
             };
             // The same answer serves all three handlers. It refers to local variables, so the
             // previous handlers are put back at the end of the action.
             const TFileDialogHandlers previous = SetFileDialogHandlers({answer, answer, answer});
             t.Tells(QStringLiteral("Daten erfolgreich Exportiert!"));
             const auto exportFebruary = [&t] {
                 return t.WhileOpen<TfrmExport_Monat>([&t] { t.Main().actExport->trigger(); },
                                                      [&t](TfrmExport_Monat *dialog) {
                                                          SweepFixture::F10(dialog);
                                                          // A month that could not be read keeps the
                                                          // dialog open under its box: Escape.
                                                          if (dialog->isVisible()) {
                                                              t.Noted(QStringLiteral("month dialog kept open"));
                                                              SweepFixture::DialogKey(dialog, Qt::Key_Escape);
                                                          }
                                                      });
             };
             t.Start();
             exportFebruary();
             t.End();
             t.Noted(QStringLiteral("%1 file(s) asked for").arg(files));
             // The first export may have failed before or after asking for a file, so the count is
             // 0 or more here. The repetition must add exactly one: from 0 it writes Februar1.xml,
             // from 1 Februar2.xml.
             const int before = files;
             t.Expect(exportFebruary(), QStringLiteral("the export's month does not open once the server is back"));
             const QString written = folder + QStringLiteral("/Februar%1.xml").arg(files);
             t.Expect(files == before + 1 && QFile::exists(written) && QFileInfo(written).size() > 0,
                      QStringLiteral("the export once the server is back writes no file"));
             SetFileDialogHandlers(previous);
         },
         5},
        {"the renewal",
         [](SweepFixture &t) {
             t.Open();
             ASSERT_TRUE(t.W().ChoosePerson(QStringLiteral("1001")));
             // The connection the workstation holds is gone: Ctrl+N renews it.
             ASSERT_TRUE(SweepFixture::Server().Kill());
             // The server is running again before Start, but the workstation still holds the
             // connection from before. The exchanges of the Ctrl+N below therefore include setting
             // up a new one.
             ASSERT_TRUE(SweepFixture::Server().Resume());
             t.Start();
             clerk::Key(Qt::Key_N, Qt::ControlModifier, &t.Main());
             t.End();
             // Discards an opened row for the same reason as in the Ctrl+N action: the next check
             // must see a row opened by the second key.
             if (t.W().Rows().State() == dsInsert)
                 Workstation::Press(t.Frame().actVerwerfen);
             clerk::Key(Qt::Key_N, Qt::ControlModifier, &t.Main());
             t.Expect(t.W().Rows().State() == dsInsert, QStringLiteral("Ctrl+N opens no row once the server is back"));
             // The renewed connection must not cost the clerk his place: the employee chosen
             // before the server went is still the one shown.
             t.Expect(t.ShowsEmployee(QStringLiteral("1001")), QStringLiteral("employee 1001 is no longer on show"));
         },
         6},
    };
    return actions;
}

// The runs that still fail because of a fault of the program nobody has
// mended yet, each with what breaks; a run that ends the program is not
// run at all.
struct TKnownFault
{
    // Compared by content with the name of a TAction, so renaming an action means renaming it here
    // as well.
    const char *Action;
    TFault Fault;
    // The numbers of the exchanges, counted from 1 within the action. They shift when the action
    // starts to exchange more or less with the server.
    std::vector<std::int64_t> N;
    // When set, the sweep passes over the run altogether, because a program that ends would take
    // the remaining N of the entry with it.
    bool EndsTheProgram;
    // Must not be empty: the caller takes an empty reason to mean that the run is not in the
    // table.
    const char *Reason;
};

const std::vector<TKnownFault> &KnownFaults()
{
    static const std::vector<TKnownFault> faults = {
        // Seen once in two runs: the key the lost save drew is posted again.
        {"Ctrl+S of a new row", TFault::AnswerLost, {6}, false,
         "key refused: the box \"Der Datensatz ist bereits vorhanden.\", the row kept on show"},
        {"Ctrl+S of a new row", TFault::AnswerLost, {7}, false,
         "after the next Ctrl+S the row is stored 2 times; 2 rows stored; the first box: \"Die Verbindung zum Datenbankserver ist unterbrochen. Sobald der Server wieder erreichbar ist, können Sie den Vorgang wiederholen.\""},
    };
    return faults;
}

// Returns the reason for this action, fault and N, or an empty string when there is no entry. The
// flag is written only on a match, so the caller has to set it beforehand; it may be null.
QString KnownFault(const char *action, TFault fault, std::int64_t n, bool *endsTheProgram)
{
    for (const TKnownFault &known : KnownFaults()) {
        if (qstrcmp(known.Action, action) == 0 && known.Fault == fault
            && std::find(known.N.begin(), known.N.end(), n) != known.N.end()) {
            if (endsTheProgram)
                *endsTheProgram = known.EndsTheProgram;
            return QString::fromUtf8(known.Reason);
        }
    }
    return {};
}

} // namespace Sweep

namespace {

using namespace Sweep;

// An action, a fault, and the slice of the N this entry runs.
using TEntry = std::tuple<int, TFault, int>;

class OfficeSweepTest : public SweepFixture, public ::testing::WithParamInterface<TEntry>
{
};

// Makes one entry for each action, fault and slice, each a test of its own. The export with its 5
// slices gives 10 entries, 5 for each of the two faults.
std::vector<TEntry> Entries()
{
    std::vector<TEntry> entries;
    for (int action = 0; action < int(Actions().size()); ++action) {
        for (const TFault fault : {TFault::AnswerLost, TFault::ServerKilled}) {
            for (int slice = 0; slice < Actions()[std::size_t(action)].Slices; ++slice)
                entries.emplace_back(action, fault, slice);
        }
    }
    return entries;
}

TEST_P(OfficeSweepTest, EveryExchangeFailsInTurnAndTheInvariantsHold)
{
    const TAction &action = Actions()[std::size_t(std::get<0>(GetParam()))];
    const TFault fault = std::get<1>(GetParam());
    const int slice = std::get<2>(GetParam());
    // The scheduler is asked for only by an action that prints on a queue, so the other entries do
    // not depend on CUPS.
    if (action.NeedsCups) {
        TestCups::Scheduler *cups = &TestCups::Shared();
        KVR_REQUIRE_CUPS(cups);
    }

    // The clean run: no failure, no box, and its exchanges counted.
    const TOutcome clean = RunOnce(action, TFault::None, 0);
    // Stops the entry here, because a count taken from a run that was itself broken would not tell
    // which exchanges to fail.
    ASSERT_TRUE(clean.Broken.isEmpty()) << "the clean run: " << clean.Broken.join(QStringLiteral("; ")).toStdString()
                                        << " (" << clean.Summary().toStdString() << ")";
    // With a count of 0 the loop below would not run once, and the test would pass without having
    // checked anything.
    ASSERT_GT(clean.Exchanges, 0) << "the action exchanged nothing with the server";
    std::printf("sweep | %s | %s | %lld exchanges\n", action.Name, FaultName(fault),
                static_cast<long long>(clean.Exchanges));
    std::fflush(stdout);

    QStringList skipped;
    // Slices share out the N without gaps or overlaps. With 3 slices and 8 exchanges, slice 0 runs
    // 1, 4, 7, slice 1 runs 2, 5, 8 and slice 2 runs 3, 6. The step must equal the number of
    // slices used in Entries.
    for (std::int64_t n = 1 + slice; n <= clean.Exchanges; n += action.Slices) {
        SCOPED_TRACE(testing::Message() << action.Name << ", " << FaultName(fault) << " at exchange " << n);
        std::printf("sweep | %s | %s | N=%lld | ", action.Name, FaultName(fault), static_cast<long long>(n));
        // The start of the line is flushed before the run, so the output names the N even if the
        // run ends the program.
        std::fflush(stdout);
        bool endsTheProgram = false;
        const QString known = KnownFault(action.Name, fault, n, &endsTheProgram);
        if (endsTheProgram) {
            std::printf("NOT RUN, ends the program: %s\n", known.toUtf8().constData());
            skipped << QStringLiteral("N=%1: %2").arg(n).arg(known);
            continue;
        }
        // Each N gets a complete run of the action, from its preparation on, not a continuation of
        // the run before.
        const TOutcome outcome = RunOnce(action, fault, n);
        // A run listed as known that holds after all is printed as held and is neither a failure
        // nor a skip.
        if (outcome.Broken.isEmpty()) {
            std::printf("held: %s\n", outcome.Summary().toUtf8().constData());
        } else {
            std::printf("BROKEN: %s (%s)\n", outcome.Broken.join(QStringLiteral("; ")).toUtf8().constData(),
                        outcome.Summary().toUtf8().constData());
            // An unexpected break is a non-fatal failure, so the remaining N still run and the
            // table is complete. An expected one is only collected for the skip message at the
            // end.
            if (known.isEmpty())
                ADD_FAILURE() << outcome.Broken.join(QStringLiteral("; ")).toStdString();
            else
                skipped << QStringLiteral("N=%1: %2").arg(n).arg(known);
        }
        std::fflush(stdout);
        // A failed ASSERT inside an action ends only the function it stands in, so it has to be
        // asked for here to stop the loop.
        if (HasFatalFailure())
            return;
    }
    // The skip makes known breaks visible in the result of the test. It is left out when there is
    // a real failure, which is then the result to report.
    if (!skipped.isEmpty() && !HasFailure())
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// GoogleTest wants unique names of letters, digits and underscores. "open the program" with its 6
// slices becomes open_the_program_, then the fault's name, then _part1 to _part6.
std::string CaseName(const ::testing::TestParamInfo<TEntry> &info)
{
    const TAction &action = Actions()[std::size_t(std::get<0>(info.param))];
    QString name = QString::fromLatin1(action.Name);
    // A run of other characters becomes a single underscore, so "Ctrl+S of a note" gives
    // Ctrl_S_of_a_note. The fault's name is added after this step and must consist of allowed
    // characters already.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    name += QLatin1Char('_') + QLatin1String(FaultName(std::get<1>(info.param)));
    // The part is counted from 1, while the slice starts at 0. An action with one slice gets no
    // suffix, as action and fault already make its name unique.
    if (action.Slices > 1)
        name += QStringLiteral("_part%1").arg(std::get<2>(info.param) + 1);
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Actions, OfficeSweepTest, ::testing::ValuesIn(Entries()), CaseName);

} // namespace
