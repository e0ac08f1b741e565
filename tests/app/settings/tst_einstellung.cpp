// The settings dialog, opened by the main window's action on a real client
// database: the capture-column options written at once, the flags written
// together on "Übernehmen", the login and its password, and what a failing
// write leaves behind.

#include "app/mainwindow/getmd5hash.h"
#include "app/mainwindow/icaptureframe.h"
#include "app/mainwindow/tfrmlogin.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/settings/tfrmeinstellung.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// The tests run the settings dialog modally and compare what it shows with what the database
// holds. SetUp stores a client with ten options and builds the main window on it; RunSettings
// triggers the window's action, hands the dialog to the test's lambda and returns the modal
// result. Stored and Option then read the tables through sessions of their own, so a check passes
// only on data the dialog has committed. RecordingFrame and the scripted message dialog collect
// the two other effects, reloads and messages. The MANDANT setting has to be written before the
// window is built, or be followed by LoadMandant.
const QString Hinterlegen = QStringLiteral("Sie müssen ein Passwort hinterlegen");
// What PASSWORT holds once "abc" has been set as the password. It serves both as a stored start
// value and as the expected result, so the upper-case spelling matters to the comparison.
const QString DigestAbc = QStringLiteral("900150983CD24FB0D6963F7D28E17F72");

// The position fixes the rest of the row: entry i becomes option 501 + i with FOLGE i + 1. SetUp
// and the tests address "Lohnart" by its index 4, so inserting or reordering captions breaks them.
const char *const Captions[] = {"Anfangsdatum", "Enddatum",  "Kostenstelle", "Kostenträger", "Lohnart",
                                "Arbeitsmenge", "Arbeitsstunden", "Vergütung", "Überstunden",
                                "Überstundenzuschlag"};

// Records what the main window asks of its capture frame, in order.
class RecordingFrame : public ICaptureFrame
{
public:
    void ReloadErfassungsmaske() override { calls << QStringLiteral("reload"); }
    bool PostBeforeReload() override
    {
        // The order in the list matters: after "Übernehmen" the tests expect "post" before
        // "reload", each exactly once.
        calls << QStringLiteral("post");
        return true;
    }
    // Nothing is selected or remembered: an empty number here and 0 for the IDs below.
    QString PersonalNr() const override { return QString(); }
    qint64 RememberedPersonalID() const override { return 0; }
    qint64 RememberedLohnartID() const override { return 0; }
    qint64 RememberedKostenstelleID() const override { return 0; }
    qint64 RememberedKostentraegerID() const override { return 0; }

    // Grows over the whole life of the fixture; a test that opens the dialog several times has to
    // clear it between the runs.
    QStringList calls;
};

// A key to the dialog's focused control, and what it queued.
void Key(QWidget *dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Without a focused child the key goes to the dialog itself, so a shortcut such as F10 is
    // still delivered.
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key, modifiers);
    // Callers check messages, visibility and stored values right after the key, so work it has
    // queued must have run by then.
    QCoreApplication::processEvents();
}

// Space on a check box, as the user toggles it.
void Toggle(QCheckBox *box)
{
    box->setFocus();
    // A key press goes through the button's click handling and emits clicked as well as toggled;
    // setChecked would leave out clicked, and with it whatever hangs on that signal.
    QTest::keyClick(box, Qt::Key_Space);
}

// The fixture of all tests here. Each test gets a new one, with its own main window, recording
// frame and message list. ASSERT inside a drive lambda leaves only that lambda, not the test.
class EinstellungTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        // Client 5 with its ten options 501 to 510 in FOLGE order; the wage
        // type is required and carried over.
        QStringList inserts{
            QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (5, 1, 'Muster GmbH')")};
        for (int i = 0; i < 10; ++i) {
            const int lohnart = i == 4 ? 1 : 0;
            // arg fills every occurrence of a place, so %2 gives both field name and FOLGE, and %4
            // both EINGEBEN and UEBERNAHME. For i = 4 the row is 505, 'F5', 5, 'Lohnart', 1, 1,
            // 60, 1, 5, 0; for the other nine EINGEBEN and UEBERNAHME are 0. EINTRAG is 1 for all
            // ten.
            inserts << QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, "
                                      "BREITE, UEBERNAHME, MANDANTID, IMPORTIERT) values (%1, 'F%2', %2, '%3', %4, 1, "
                                      "60, %4, 5, 0)")
                           .arg(501 + i)
                           .arg(i + 1)
                           .arg(QString::fromUtf8(Captions[i]))
                           .arg(lohnart);
        }
        Exec(inserts);
        // Selects client 5 before the window exists. A test that changes the setting later has to
        // call LoadMandant on the window.
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        frm = std::make_unique<TfrmMain>();
        // The window gets only a pointer. The frame is a member declared before frm and is
        // therefore destroyed after it.
        frm->SetCaptureFrame(&frame);
    }

    void TearDown() override
    {
        // The window goes before the base class takes down what the window works on.
        frm.reset();
        ClientDatabaseTest::TearDown();
    }

    // Runs the settings action while Drive works the dialog; the dialog's
    // result.
    int RunSettings(const std::function<void(TfrmEinstellung *)> &drive)
    {
        // Stays -1 when the dialog never became active and drive did not run, which matches none
        // of the results the tests expect.
        int result = -1;
        msgtest::RunModal<TfrmEinstellung>(
            [&] {
                frm->actEinstellung->trigger();
                return 0;
            },
            [&](TfrmEinstellung *dlg) {
                // Keys reach the focused control of the active window only.
                dlg->activateWindow();
                // A failure returns from this lambda, so drive is skipped rather than sending keys
                // to an inactive window.
                ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
                drive(dlg);
                // A close that drive has set off may still be queued; without this the dialog
                // could look open below and be cancelled by mistake.
                QCoreApplication::processEvents();
                // A dialog that drive left open is closed by "Abbrechen", so that the modal run
                // ends. A refused "Übernehmen" therefore comes back as mrCancel, not as mrNone.
                if (dlg->isVisible())
                    dlg->btnAbbrechen->click();
                // Read here, while the dialog is sure to exist, and not after the modal run.
                result = dlg->result();
            });
        return result;
    }

    QString Stored(const QString &key) const
    {
        DbTest::Session session(dbPath);
        session.Exec(QStringLiteral("select DATA from VALUELIST where SECTION = 'KVREINSTELLUNG' and IDENT = '%1'")
                         .arg(key));
        return session.sql.Eof() ? QStringLiteral("<none>") : session.sql.Field(0).AsString();
    }

    // For numeric columns only, as the value comes back as qint64. The column name is pasted into
    // the statement.
    qint64 Option(const QString &column, qint64 id) const
    {
        return DbTest::Value(dbPath, QStringLiteral("select %1 from KVR_BEWOPT where ID = %2").arg(column).arg(id));
    }

    static QStringList ListCaptions(const TfrmEinstellung *dlg)
    {
        QStringList captions;
        for (int i = 0; i < dlg->lbDatenfelder->count(); ++i)
            captions << dlg->lbDatenfelder->item(i)->text();
        return captions;
    }

    static QStringList Texts(const ScriptedMsgDlg &messages)
    {
        QStringList texts;
        for (const auto &message : messages.Messages())
            texts << message.Text();
        return texts;
    }

    // Declared before frm on purpose: members are destroyed in reverse order, so the frame
    // outlives the window that points to it.
    RecordingFrame frame;
    std::unique_ptr<TfrmMain> frm;
    ScriptedMsgDlg messages;
};

TEST_F(EinstellungTest, OptionsInOrderWithTheWageTypeLocked)
{
    const int result = RunSettings([&](TfrmEinstellung *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Einstellungen"));
        EXPECT_EQ(dlg->PageControlEinstellung->count(), 5);
        EXPECT_EQ(dlg->PageControlEinstellung->currentIndex(), 0);
        QStringList expected;
        for (const char *caption : Captions)
            expected << QString::fromUtf8(caption);
        EXPECT_EQ(ListCaptions(dlg), expected);
        // The first row is selected on opening, and its caption stands in the read-only edit,
        // without any click.
        EXPECT_EQ(dlg->lbDatenfelder->currentRow(), 0);
        EXPECT_EQ(dlg->edtBezeichnung->text(), QStringLiteral("Anfangsdatum"));
        EXPECT_TRUE(dlg->edtBezeichnung->isReadOnly());

        dlg->lbDatenfelder->setCurrentRow(4);
        EXPECT_EQ(dlg->edtBezeichnung->text(), QStringLiteral("Lohnart"));
        // Ticked and disabled, all three: the wage type must stay included, required and carried
        // over.
        for (QCheckBox *box : {dlg->cbEinbeziehen, dlg->cbEingabepflicht, dlg->cbUebernahme}) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_TRUE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
        }

        // Written at once; "Abbrechen" keeps it.
        dlg->lbDatenfelder->setCurrentRow(0);
        EXPECT_TRUE(dlg->cbEingabepflicht->isEnabled());
        EXPECT_FALSE(dlg->cbEingabepflicht->isChecked());
        Toggle(dlg->cbEingabepflicht);
        // Read while the dialog is still open, which shows that the toggle itself has committed
        // the value.
        EXPECT_EQ(Option(QStringLiteral("EINGEBEN"), 501), 1);
        Toggle(dlg->cbEinbeziehen);
        // EINTRAG starts as 1 for every option, so one toggle brings it to 0.
        EXPECT_EQ(Option(QStringLiteral("EINTRAG"), 501), 0);
        dlg->btnAbbrechen->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Option(QStringLiteral("EINGEBEN"), 501), 1);
    // The box that was not touched must not be written along with the other two.
    EXPECT_EQ(Option(QStringLiteral("UEBERNAHME"), 501), 0);
    EXPECT_TRUE(frame.calls.isEmpty()) << "no reload after Abbrechen";
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(EinstellungTest, MovingAnOptionSwapsItWithItsNeighbour)
{
    RunSettings([&](TfrmEinstellung *dlg) {
        dlg->lbDatenfelder->setCurrentRow(4);
        // Row 4 is option 505 with FOLGE 5, its upper neighbour 504 with FOLGE 4. After the click
        // 505 has 4 and 504 has 5, and the selection follows the moved option to row 3.
        dlg->sbDatenfelderUp->click();
        EXPECT_EQ(Option(QStringLiteral("FOLGE"), 505), 4);
        EXPECT_EQ(Option(QStringLiteral("FOLGE"), 504), 5);
        EXPECT_EQ(dlg->lbDatenfelder->currentRow(), 3);
        EXPECT_EQ(dlg->edtBezeichnung->text(), QStringLiteral("Lohnart"));
        EXPECT_EQ(dlg->lbDatenfelder->item(4)->text(), QStringLiteral("Kostenträger"));

        // Neither end moves further.
        dlg->lbDatenfelder->setCurrentRow(0);
        // No check follows directly; that 501 still has FOLGE 1 in the table below shows that the
        // click did nothing.
        dlg->sbDatenfelderUp->click();
        dlg->lbDatenfelder->setCurrentRow(9);
        dlg->sbDatenfelderDown->click();
        EXPECT_EQ(dlg->lbDatenfelder->currentRow(), 9);

        dlg->lbDatenfelder->setCurrentRow(8);
        // Options 509 and 510 trade FOLGE 9 and 10, and "Überstunden" becomes the last row.
        dlg->sbDatenfelderDown->click();
        EXPECT_EQ(dlg->lbDatenfelder->currentRow(), 9);
        EXPECT_EQ(dlg->lbDatenfelder->item(9)->text(), QStringLiteral("Überstunden"));
    });
    // Both swapped pairs and the untouched first option, read after the dialog has closed with
    // "Abbrechen": moves stay, as they are written at once.
    const struct
    {
        qint64 id;
        qint64 folge;
    } expected[] = {{501, 1}, {504, 5}, {505, 4}, {509, 10}, {510, 9}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(Option(QStringLiteral("FOLGE"), e.id), e.folge);
    }
    // The ten options still hold ten distinct places.
    EXPECT_EQ(
        DbTest::Value(dbPath, QStringLiteral("select count(distinct FOLGE) from KVR_BEWOPT where MANDANTID = 5")), 10);
}

TEST_F(EinstellungTest, WithoutAClientTheOptionsAreDisabled)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    // SetUp built the window with client 5 already chosen; only this call makes it take up the
    // emptied setting.
    frm->LoadMandant();
    RunSettings([&](TfrmEinstellung *dlg) {
        EXPECT_EQ(dlg->lbDatenfelder->count(), 0);
        for (QWidget *w : std::initializer_list<QWidget *>{dlg->lbDatenfelder, dlg->sbDatenfelder, dlg->cbEinbeziehen,
                                                           dlg->cbEingabepflicht, dlg->cbUebernahme}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_FALSE(w->isEnabled());
        }
        // A click without any options must pass in silence; the check for messages after the run
        // covers it.
        dlg->sbDatenfelderDown->click();
    });
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(EinstellungTest, FlagBoxesShowTheStoredValueAndAMissingKeyItsSeed)
{
    // Two missing keys with opposite seeds, so that one common default for missing keys would fail
    // the test.
    Exec({QStringLiteral("delete from VALUELIST where SECTION = 'KVREINSTELLUNG' and IDENT in "
                         "('DATEN_BEWEGDATEN', 'DATEN_KTR')")});
    WriteEinstellung(QStringLiteral("BUTTON_SPEICHERN"), QStringLiteral("1"));
    // Neither "0" nor "1": the box must show off, yet the odd text must stay stored after
    // "Abbrechen".
    WriteEinstellung(QStringLiteral("EXP_KTR"), QStringLiteral("ja"));
    WriteEinstellung(QStringLiteral("IMP_PERSONALDATEN"), QStringLiteral("1"));
    RunSettings([&](TfrmEinstellung *dlg) {
        const struct
        {
            QCheckBox *box;
            bool checked;
        } cases[] = {
            {dlg->cbDatenBewegdaten, true}, // missing: seed "1"
            {dlg->cbDatenKtr, false},       // missing: seed "0"
            {dlg->cbSpeichernButton, true},
            {dlg->cbKtr, false}, // only "1" is on
            {dlg->cbKst, true},
            {dlg->cbImpPersonaldaten, true},
            {dlg->cbImpKtr, false},
            {dlg->cbBewOptAutoDatensatz, true},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.box->objectName().toStdString());
            EXPECT_EQ(c.box->isChecked(), c.checked);
        }
        // These four are locked while cbImpPersonaldaten stays free, although its own stored value
        // is "1" too.
        for (QCheckBox *box : {dlg->cbImpKtr, dlg->cbImpKst, dlg->cbImpLohnarten, dlg->cbImpBewegdaten})
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_TRUE(dlg->cbImpPersonaldaten->isEnabled());

        // Abbrechen writes no flag.
        Toggle(dlg->cbSpeichernButton);
        Toggle(dlg->cbDatenKtr);
        dlg->btnAbbrechen->click();
    });
    EXPECT_EQ(Stored(QStringLiteral("BUTTON_SPEICHERN")), QStringLiteral("1"));
    // Still no row: showing the seed of a missing key must not store it.
    EXPECT_EQ(Stored(QStringLiteral("DATEN_KTR")), QStringLiteral("<none>"));
    EXPECT_EQ(Stored(QStringLiteral("EXP_KTR")), QStringLiteral("ja"));
}

TEST_F(EinstellungTest, ExportBoxesOffByKeyboardReachASecondConnection)
{
    const int result = RunSettings([&](TfrmEinstellung *dlg) {
        // The page keys go to the focused control, so the focus starts on the first page, from
        // where Ctrl+PageDown has to reach the tab control.
        dlg->lbDatenfelder->setFocus();
        for (int page = 0; page < 3; ++page)
            Key(dlg, Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_EQ(dlg->PageControlEinstellung->currentIndex(), 3);
        // All six start ticked, so one toggle each turns them off and "0" is expected for every
        // key.
        for (QCheckBox *box : {dlg->cbKtr, dlg->cbKst, dlg->cbLohnarten, dlg->cbPersonaldaten, dlg->cbBewegdaten,
                               dlg->cbBenachrichtigungen})
            Toggle(box);
        // F10 does the same as the "Übernehmen" button: it writes the flags and closes with mrOk.
        Key(dlg, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    for (const char *key : {"EXP_KTR", "EXP_KST", "EXP_LOHNARTEN", "EXP_PERSONALDATEN", "EXP_BEWEGDATEN",
                            "EXP_BENACHRICHTIGUNGEN"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Stored(QString::fromLatin1(key)), QStringLiteral("0"));
    }
    // The rest as they were shown; the login untouched.
    EXPECT_EQ(Stored(QStringLiteral("DATEN_BEWEGDATEN")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("BUTTON_SPEICHERN")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("PASSWORTABFRAGE")), QStringLiteral("0"));
    // One "Übernehmen" gives exactly one post and one reload, in this order.
    EXPECT_EQ(frame.calls, (QStringList{QStringLiteral("post"), QStringLiteral("reload")}));
    EXPECT_TRUE(messages.Messages().empty());
}

// One way through the password group and what it must leave behind.
struct PasswortCase
{
    const char *name;
    QString storedPasswort;
    QString storedAbfrage;
    // Whether the box is ticked on opening; the change button must be visible in just the same
    // cases.
    bool shownChecked;
    // Clicks on the check box and the change button, then the entries.
    bool clickAbfrage;
    // Opens the entry fields by the change button; leaveChangeMode clicks the same button again
    // after typing.
    bool changeMode;
    // Typed into the current, new and repeat fields in this order; an empty one is not typed at
    // all.
    QString alt, neu, wdh;
    bool leaveChangeMode;
    // Compared by number and order, each as a part of the message shown, so a surrounding heading
    // does no harm.
    QStringList expectedMessages;
    // The state right after F10: mrNone means that the dialog refused and stayed open.
    int expectedResult;
    QString expectedAbfrage;
    QString expectedPasswort;
};

TEST_F(EinstellungTest, PasswortTable)
{
    const QString none;
    const QString abc = QStringLiteral("abc");
    // The rows cover refusals, which must leave both stored values as they were, and successes. A
    // first password with a differing repeat gives two messages, since the login is then also on
    // without a usable password. The stored "2" shows that this flag reads otherwise than the
    // export boxes, where only "1" is on: here it shows ticked and is written back as "1".
    const PasswortCase cases[] = {
        {"login on with nothing stored or typed", none, QStringLiteral("0"), false, true, false, none, none, none,
         false, {Hinterlegen}, mrNone, QStringLiteral("0"), QString()},
        {"typing left behind by leaving change mode counts for nothing", none, QStringLiteral("0"), false, true, true,
         none, abc, abc, true, {Hinterlegen}, mrNone, QStringLiteral("0"), QString()},
        {"the first password", none, QStringLiteral("0"), false, true, true, none, abc, abc, false, {}, mrOk,
         QStringLiteral("1"), DigestAbc},
        {"wrong current password", DigestAbc, QStringLiteral("1"), true, false, true, QStringLiteral("xyz"),
         QStringLiteral("neu"), QStringLiteral("neu"), false, {QStringLiteral("Ihr Passwort ist falsch")}, mrNone,
         QStringLiteral("1"), DigestAbc},
        {"empty new password", DigestAbc, QStringLiteral("1"), true, false, true, abc, none, none, false,
         {QStringLiteral("Neues Passwort darf nicht leer sein")}, mrNone, QStringLiteral("1"), DigestAbc},
        {"repeat differs", DigestAbc, QStringLiteral("1"), true, false, true, abc, QStringLiteral("def"),
         QStringLiteral("deg"), false, {QStringLiteral("Neues Passwort stimmt nicht überein")}, mrNone,
         QStringLiteral("1"), DigestAbc},
        {"new equals current", DigestAbc, QStringLiteral("1"), true, false, true, abc, abc, abc, false,
         {QStringLiteral("Neues Passwort gleicht dem Aktuellen")}, mrNone, QStringLiteral("1"), DigestAbc},
        {"a first password whose repeat differs", none, QStringLiteral("0"), false, true, true, none, abc,
         QStringLiteral("abd"), false, {QStringLiteral("Neues Passwort stimmt nicht überein"), Hinterlegen}, mrNone,
         QStringLiteral("0"), QString()},
        {"login off keeps the digest", DigestAbc, QStringLiteral("1"), true, true, false, none, none, none, false, {},
         mrOk, QStringLiteral("0"), DigestAbc},
        {"a damaged value shows on and is written as on", DigestAbc, QStringLiteral("2"), true, false, false, none,
         none, none, false, {}, mrOk, QStringLiteral("1"), DigestAbc},
        {"changing the password", DigestAbc, QStringLiteral("1"), true, false, true, abc, QStringLiteral("def"),
         QStringLiteral("def"), false, {}, mrOk, QStringLiteral("1"), GetMD5Hash(QStringLiteral("def"))},
    };
    // All rows share one database and one main window, so each writes both stored values and
    // clears messages and frame calls before opening the dialog.
    for (const PasswortCase &c : cases) {
        SCOPED_TRACE(c.name);
        WriteEinstellung(QStringLiteral("PASSWORT"), c.storedPasswort);
        WriteEinstellung(QStringLiteral("PASSWORTABFRAGE"), c.storedAbfrage);
        messages.Clear();
        frame.calls.clear();
        const int result = RunSettings([&](TfrmEinstellung *dlg) {
            dlg->PageControlEinstellung->setCurrentIndex(4);
            EXPECT_EQ(dlg->cBPasswortAbfrage->isChecked(), c.shownChecked);
            EXPECT_EQ(dlg->btnPasswortEdit->isVisibleTo(dlg), c.shownChecked);
            // Lower bounds only, as the layout may need more room: 42 with the login off, 72 with
            // the change button, 144 with the entry fields.
            EXPECT_GE(dlg->gbPasswort->height(), c.shownChecked ? 72 : 42);
            // With no digest stored there is no current password to ask for, so the field is
            // locked and those rows leave alt empty.
            EXPECT_EQ(dlg->edtPasswortAlt->isEnabled(), !c.storedPasswort.isEmpty());
            // Comes before the change button, which is hidden while the box is off; a first
            // password needs both steps in this order.
            if (c.clickAbfrage)
                Toggle(dlg->cBPasswortAbfrage);
            if (c.changeMode) {
                dlg->btnPasswortEdit->click();
                EXPECT_EQ(dlg->btnPasswortEdit->text(), QStringLiteral("Abbrechen"));
                EXPECT_GE(dlg->gbPasswort->height(), 144);
                EXPECT_TRUE(dlg->edtPasswortNeu->isVisibleTo(dlg));
                for (const auto &[edit, text] : {std::pair{dlg->edtPasswortAlt, c.alt},
                                                 std::pair{dlg->edtPasswortNeu, c.neu},
                                                 std::pair{dlg->edtPasswortWdh, c.wdh}}) {
                    if (!text.isEmpty())
                        QTest::keyClicks(edit, text);
                }
            }
            if (c.leaveChangeMode) {
                dlg->btnPasswortEdit->click();
                EXPECT_EQ(dlg->btnPasswortEdit->text(), QStringLiteral("Passwort ändern"));
                EXPECT_GE(dlg->gbPasswort->height(), 72);
                EXPECT_FALSE(dlg->edtPasswortNeu->isVisibleTo(dlg));
            }
            // Takes the focus off the entry fields, which leaving change mode has hidden, so that
            // F10 starts from a visible control.
            dlg->btnUebernehmen->setFocus();
            Key(dlg, Qt::Key_F10);
            if (dlg->isVisible()) {
                EXPECT_EQ(dlg->result(), mrNone);
            }
        });
        // RunSettings cancels a dialog that is still open, so an expected refusal, mrNone, arrives
        // here as mrCancel.
        EXPECT_EQ(result, c.expectedResult == mrNone ? mrCancel : c.expectedResult);
        // A single finding comes as a plain message under the list's heading.
        const QStringList shown = Texts(messages);
        // An ASSERT, because the loop below indexes both lists by the same i.
        ASSERT_EQ(shown.size(), c.expectedMessages.size()) << shown.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown.at(i).contains(c.expectedMessages.at(i))) << shown.at(i).toStdString();
        EXPECT_EQ(Stored(QStringLiteral("PASSWORTABFRAGE")), c.expectedAbfrage);
        // Rows without a password expect QString(); Qt treats a null and an empty string as equal,
        // so an empty DATA matches.
        EXPECT_EQ(Stored(QStringLiteral("PASSWORT")), c.expectedPasswort);
    }
}

TEST_F(EinstellungTest, TheNewPasswordLetsTheLoginIn)
{
    RunSettings([&](TfrmEinstellung *dlg) {
        // The password page is never opened here: keys and clicks are sent straight to the
        // controls, whichever page is showing.
        Toggle(dlg->cBPasswortAbfrage);
        dlg->btnPasswortEdit->click();
        QTest::keyClicks(dlg->edtPasswortNeu, QStringLiteral("abc"));
        QTest::keyClicks(dlg->edtPasswortWdh, QStringLiteral("abc"));
        Key(dlg, Qt::Key_F10);
    });
    // Without the right digest the login below would fail for another reason, so the test stops
    // here.
    ASSERT_EQ(Stored(QStringLiteral("PASSWORT")), DigestAbc);
    bool loggedIn = false;
    msgtest::RunModal<TfrmLogin>(
        [&] {
            // The same main window that ran the settings asks for the password, so it must work
            // with the new digest without a restart.
            loggedIn = frm->Login();
            return 0;
        },
        [](TfrmLogin *login) {
            login->edtPasswort->setText(QStringLiteral("abc"));
            login->btnEinloggen->click();
        });
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(EinstellungTest, AFailedWriteIsShownKeepsTheDialogAndWritesNoFlag)
{
    // Another workstation holds EXP_KTR; the flags before it in the write
    // must not stay written either.
    DbTest::Session other(dbPath);
    // Left uncommitted: the open transaction keeps the row locked, and the dialog's write of
    // EXP_KTR runs into it.
    other.Exec(
        QStringLiteral("update VALUELIST set DATA = '1' where SECTION = 'KVREINSTELLUNG' and IDENT = 'EXP_KTR'"));
    const int result = RunSettings([&](TfrmEinstellung *dlg) {
        // Both boxes go from on to off. They keep that state after the failed write, so the second
        // F10 writes them without another toggle.
        Toggle(dlg->cbBewOptAutoDatensatz);
        Toggle(dlg->cbKst);
        Key(dlg, Qt::Key_F10);
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."));
        // Still the old "1": the flags are written in one transaction, and the failure at EXP_KTR
        // takes back those before it.
        EXPECT_EQ(Stored(QStringLiteral("BEWDAT_AUTODATENSATZ")), QStringLiteral("1"));

        // Once the other lets go, the same "Übernehmen" goes through.
        other.tr.Rollback();
        Key(dlg, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Stored(QStringLiteral("BEWDAT_AUTODATENSATZ")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("EXP_KST")), QStringLiteral("0"));
    // Two attempts but only one post and reload: the failed one must not have reached the frame.
    EXPECT_EQ(frame.calls, (QStringList{QStringLiteral("post"), QStringLiteral("reload")}));
}

TEST_F(EinstellungTest, AFailedOptionWriteIsShownAndTheBoxShowsWhatIsStored)
{
    DbTest::Session other(dbPath);
    // Touches another column than the dialog does, but the lock holds for the whole row 501.
    other.Exec(QStringLiteral("update KVR_BEWOPT set BREITE = 61 where ID = 501"));
    RunSettings([&](TfrmEinstellung *dlg) {
        Toggle(dlg->cbEingabepflicht);
        EXPECT_EQ(messages.Messages().size(), 1u);
        // The toggle had ticked the box; after the failure it must go back to the stored 0 and not
        // show a value that was never written.
        EXPECT_FALSE(dlg->cbEingabepflicht->isChecked());
        // Moving it fails alike and leaves the order.
        dlg->sbDatenfelderDown->click();
        // A swap has to write 501 and 502. The first is locked, so neither may change; FOLGE 2 for
        // 502 is checked at the end.
        EXPECT_EQ(messages.Messages().size(), 2u);
        EXPECT_EQ(dlg->lbDatenfelder->currentRow(), 0);
        EXPECT_EQ(dlg->lbDatenfelder->item(0)->text(), QStringLiteral("Anfangsdatum"));
    });
    other.tr.Rollback();
    EXPECT_EQ(Option(QStringLiteral("EINGEBEN"), 501), 0);
    EXPECT_EQ(Option(QStringLiteral("FOLGE"), 502), 2);
}

} // namespace
