// The import from the main window on a real client database, client 5 with
// February 2014 current: the client gate and the file dialog, the month
// question through the message service, the window of tasks, the commit on
// "Importieren" and the rebuilt capture frame, the current month a first
// import sets, every failure leaving the client's rows as they were, and
// nothing the user types or triggers reaching the window meanwhile.

#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "tests/exchange/import/tst_import_fixture.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/framework/messages/tst_msg_helpers.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QtGui/qpa/qwindowsysteminterface.h>

namespace {

using namespace importtest;
using backuptest::FakeFileDialogs;

// Name of the import file for March 2014. Its month differs from the current February, so
// importing it raises the month question unless a test first empties or changes the current month.
const QString Maerz = QStringLiteral("maerz2014.xml");
// The backslash and the n are two characters of the caption, not a line break, and the captions
// are compared in that raw form with the custom buttons of the question.
const QString FileMonth = QStringLiteral("Abrechnungsmonat aus Importdatei verwenden\\nAbrechnungsmonat: März 2014");
const QString CurrentMonth = QStringLiteral("Aktuellen Abrechnungsmonat verwenden\\nAbrechnungsmonat: Februar 2014");

// Counts the events of one type that reach a window from the display.
class TEventCounter : public QObject
{
public:
    // Keeps a reference to the caller's count, so that variable must live longer than the counter.
    TEventCounter(QEvent::Type type, int &count)
        : FType(type), FCount(count)
    {
    }

    // Installed on the application, it sees the events of every object, including the widgets a
    // window passes a key on to.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isWindowType is true for a QWindow but not for a widget, so a key is counted where it
        // enters from the display and not again when it reaches the widget with the focus.
        if (event->type() == FType && watched->isWindowType())
            ++FCount;
        // False lets the event go on its way, so counting does not alter what the program
        // receives.
        return false;
    }

private:
    QEvent::Type FType;
    int &FCount;
};

// Creates the main window on demand and runs whole imports through its action, with the file
// dialog and the message service answered by the test.
class MainWindowImportTest : public ImportTest
{
protected:
    // Destroys the window while the surroundings of the base class still stand.
    void TearDown() override
    {
        // The window frees the data module.
        frm.reset();
        ImportTest::TearDown();
    }

    // Creates the window at the first call and hands out the same one afterwards. Settings meant
    // to hold from its start must therefore be written before the first call; a later change needs
    // a reload such as LoadMandant.
    TfrmMain &Form()
    {
        if (!frm)
            frm = std::make_unique<TfrmMain>();
        return *frm;
    }

    // Imports File through the action; Drive (when given) works the window
    // of tasks, which must then be shown. The import lets timers run while
    // it goes, so the window is looked for at every turn of the event loop
    // until it is there.
    void ImportFile(const QString &file, const std::function<void(TfrmMessagesPrn *)> &drive = {})
    {
        // Answers the file dialog with this name for the length of the call; an empty name stands
        // for a cancelled dialog.
        FakeFileDialogs files(file);
        bool driven = false;
        QTimer poll;
        if (drive) {
            // An interval of zero fires at each turn of the event loop, also in the nested loop of
            // a modal window.
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                // The pointer turns null if the window is destroyed while it is driven, which the
                // check after drive relies on.
                QPointer<TfrmMessagesPrn> window = qobject_cast<TfrmMessagesPrn *>(QApplication::activeModalWidget());
                if (!window)
                    return;
                // Stopped first, because drive may run the event loop itself and the timer would
                // then start it a second time on the same window.
                poll.stop();
                drive(window);
                driven = true;
                // A window still open would keep its modal loop running and trigger() would never
                // return, so it is closed here and reported as a failure.
                if (window && window->isVisible()) {
                    ADD_FAILURE() << "the window of tasks was left open";
                    window->done(-1);
                }
            });
            poll.start();
        }
        // Returns only when the import has ended, modal windows included, which is why the timer
        // must be running beforehand. A disabled action would ignore the call.
        Form().Import->trigger();
        // Without drive both sides are false. The check then says nothing about a window of tasks,
        // and no one would answer one, so drive may be left out only where none is expected.
        EXPECT_EQ(driven, bool(drive)) << "the window of tasks was not shown";
        // Copied because the fake dialogs end with this function while the tests look at the
        // requests afterwards.
        fileRequests = files.Requests;
    }

    // The caption of the capture column of wage types.
    QString LohnartCaption()
    {
        // Looks the column up by its fixed name, since the caption is the very thing an import may
        // change.
        for (const auto &column : Form().frameBewdat->GridColumns())
            if (column.Name == QLatin1String("cxGridBewDatDBTV1LOHNART"))
                return column.Caption;
        // A text no test expects, so a missing column shows up as a failed comparison.
        return QStringLiteral("(keine Spalte)");
    }

    // Static and of the signature ImportFile takes as drive, so tests can pass it by name when
    // they only want to accept the tasks.
    static void PressImportieren(TfrmMessagesPrn *window)
    {
        window->findChild<TQORBitBtn *>(QStringLiteral("btnJa"))->click();
    }

    // Null until the first call of Form().
    std::unique_ptr<TfrmMain> frm;
    // The file dialogs requested during the last ImportFile; each call replaces them.
    std::vector<TFileDialogRequest> fileRequests;
};

// Without a client the action is disabled and the import itself refuses as well; with one, the
// file dialog opens and cancelling it changes nothing.
TEST_F(MainWindowImportTest, TheImportIsBehindTheClientGateAndTheFileDialog)
{
    // Emptied before the window exists, so it starts without a client.
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    TfrmMain &f = Form();
    EXPECT_FALSE(f.Import->isEnabled());
    {
        FakeFileDialogs files(SourceFile(Maerz));
        // Called directly because a disabled action does not pass on a trigger; this reaches the
        // check inside the import, which must refuse before any file dialog opens.
        f.ImportExecute();
        EXPECT_TRUE(files.Requests.empty());
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));

    messages.Clear();
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    // The window exists already and has to be told to read the client just written.
    f.LoadMandant();
    const QStringList before = Snapshot();
    ImportFile(QString());
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests.front().Parent, &f);
    EXPECT_EQ(fileRequests.front().Filter, QStringLiteral("XML-Datei (*.xml);;Alle Dateien (*)"));
    EXPECT_EQ(fileRequests.front().DefaultSuffix, QStringLiteral("xml"));
    EXPECT_TRUE(messages.Messages().empty()) << "a cancelled file dialog ends the import";
    EXPECT_EQ(Snapshot(), before);
}

// The employer number and the version in the root element decide whether a file is taken. Each
// case replaces the root attributes of the same file.
TEST_F(MainWindowImportTest, AFileOfAnotherEmployerOrWithoutVersionIsRefused)
{
    // With no current month the first import asks no month question and makes March current. The
    // cases below then meet a matching month, so each of them gives exactly one message.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    ImportFile(SourceFile(Maerz), PressImportieren);
    ASSERT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));

    // The attributes as they stand in the file; Variant swaps them for those of the case.
    const QString root = QStringLiteral(R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="12345678")");
    // The number must match exactly: one trailing blank is enough for a refusal. Version 0 and a
    // missing version give the same message, while version 7 passes like 4, so a higher version is
    // no obstacle.
    const struct Case
    {
        const char *root;
        const char *message;
    } cases[] = {
        {R"(Version="4" Jahr="2014" Monat="3")", "Betriebsnummer ist falsch!"},
        {R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="12345678 ")", "Betriebsnummer ist falsch!"},
        {R"(Version="0" Jahr="2014" Monat="3" BetriebsNummer="12345678")", "Version ist falsch!"},
        {R"(Jahr="2014" Monat="3" BetriebsNummer="12345678")", "Version ist falsch!"},
        {R"(Version="7" Jahr="2014" Monat="3" BetriebsNummer="12345678")", "Daten erfolgreich importiert"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root);
        messages.Clear();
        const QStringList before = Snapshot();
        // The expected message also picks the way through the import: an accepted file shows the
        // window of tasks and needs someone to press its button, a refused one must end before it.
        const bool passes = QLatin1String(c.message) == QLatin1String("Daten erfolgreich importiert");
        if (passes)
            ImportFile(Variant(Maerz, {{root, QString::fromLatin1(c.root)}}), PressImportieren);
        else
            ImportFile(Variant(Maerz, {{root, QString::fromLatin1(c.root)}}));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages.Last().Icon(), passes ? IQORMsgDlg::miInformation : IQORMsgDlg::miError);
        if (!passes) {
            // Compared only after a refusal, as an accepted file may change rows.
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

// Runs the same March file against the current February once per answer, and checks the wording of
// the question as well as where the employees and their movement rows end up.
TEST_F(MainWindowImportTest, AnotherMonthIsAskedForWithTwoCommandLinks)
{
    const struct Case
    {
        // mrCustom stands for the first custom button, the month of the file, and mrCustom + 1 for
        // the second, the current month.
        int answer;
        const char *month; // where the employees go; empty for none
        // Start and end by row ID. When the rows go to February their dates follow: 2014-03-03 to
        // 2014-03-28 becomes 2014-02-01 to 2014-02-28, while a missing end or a wholly undated row
        // stays as it is.
        QStringList dates; // of the movement rows
    } cases[] = {
        {mrCustom,
         "2014-03-01",
         {"2014-03-03|2014-03-28", "<null>|<null>", "2014-03-05|<null>", "2014-03-01|2014-03-31"}},
        {mrCustom + 1,
         "2014-02-01",
         {"2014-02-01|2014-02-28", "<null>|<null>", "2014-02-01|<null>", "2014-02-01|2014-02-28"}},
        {mrCancel, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        messages.Clear();
        // Laid down in advance, because the question is asked and answered inside ImportFile.
        messages.Answer(c.answer);
        const QStringList before = Snapshot();
        // Cancelling ends the import before the window of tasks, so nothing is there to drive.
        if (c.answer == mrCancel)
            ImportFile(SourceFile(Maerz));
        else
            ImportFile(SourceFile(Maerz), PressImportieren);

        ASSERT_GE(messages.Messages().size(), 1u);
        const ScriptedMsgDlg::Message &question = messages.Messages().front();
        EXPECT_EQ(question.Caption(), QStringLiteral("Abrechnungsmonat"));
        EXPECT_EQ(question.Instruction(), QStringLiteral("Abrechnungsmonat auswählen"));
        EXPECT_EQ(question.Text(), QStringLiteral("Der Abrechnungsmonat der Importdatei unterscheidet sich vom aktuell "
                                                  "eingestellten Abrechnungsmonat.\r\n\r\nWohin sollen die "
                                                  "Personaldaten kopiert werden?"));
        EXPECT_EQ(question.Icon(), IQORMsgDlg::miQuestion);
        EXPECT_EQ(question.CommonButtons(), IQORMsgDlg::TCommonButtons(IQORMsgDlg::cbCancel));
        EXPECT_TRUE(question.AllowCancel()) << "Esc cancels";
        EXPECT_TRUE(question.CommandLinks());
        EXPECT_EQ(question.CustomButtons(), (QStringList{FileMonth, CurrentMonth}));

        if (c.answer == mrCancel) {
            EXPECT_EQ(messages.Messages().size(), 1u) << "cancelled without a word";
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));
        // Looked up after the import, since the import itself can add the month.
        const qint64 month = MonatID(QString::fromLatin1(c.month));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_PERSONAL where ABRMONAT = %1 and IMPORTIERT = 1")
                           .arg(month)),
                  QStringList{"3"});
        EXPECT_EQ(Rows(QStringLiteral("select ANFANGSDATUM, ENDDATUM from KVR_BEWDAT where IMPORTIERT = 1 order by ID")),
                  c.dates);
        // The next answer finds the employees of the file new again.
        Exec({QStringLiteral("delete from KVR_BEWDAT where IMPORTIERT = 1"),
              QStringLiteral("delete from KVR_PERSONAL where ID > 1000")});
    }
}

// The question about the month is answered with the month of the file, then the window of tasks is
// inspected while it is open, and the effects are checked after its button.
TEST_F(MainWindowImportTest, ImportierenInTheWindowOfTasksCommitsAndRebuildsTheFrame)
{
    // The caption before the import, so that the changed one further down proves a rebuild.
    ASSERT_EQ(LohnartCaption(), QStringLiteral("Lohnart"));
    messages.Answer(mrCustom);
    ImportFile(SourceFile(Maerz), [this](TfrmMessagesPrn *window) {
        EXPECT_EQ(window->parentWidget(), frm.get());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Informationen"));
        EXPECT_EQ(window->GetHeader(), QStringLiteral("Aufgaben:"));
        EXPECT_EQ(window->GetFooter(), QStringLiteral("Wollen Sie die Datei importieren?"));
        EXPECT_EQ(msgtest::VisibleButtonCaptions(window),
                  (QStringList{"&Drucken", "&Importieren", "&Abbrechen"}));
        ASSERT_NE(window->List(), nullptr);
        // The same task appears in two forms: the list puts "Information: " in front and has no
        // full stop, the grid shows the sentence with one.
        const QStringList lines = Lines(*window->List());
        EXPECT_TRUE(lines.contains(QStringLiteral("Information: 3 Personal-Daten angelegt")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Information: 2 Kostenstellen aktualisiert")));
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), 10);
        EXPECT_EQ(grid->item(8, 1)->text(), QStringLiteral("3 Personal-Daten angelegt."));
        EXPECT_EQ(ScriptedImportHost::CursorShape(), int(Qt::ArrowCursor)) << "the question shows the default cursor";
        // Must come last, since the click ends the question and the import goes on to the commit.
        PressImportieren(window);
    });
    // The month question and the success message; the window of tasks is a window of its own and
    // does not count among them.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miInformation);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_BEWDAT where IMPORTIERT = 1")), QStringList{"4"});
    EXPECT_EQ(LohnartCaption(), QStringLiteral("Lohnart (Import)")) << "the frame shows the imported options";
    EXPECT_FALSE(frm->dxBarProgress->isVisible());
    // The maximum outlives the hiding of the bar, so the number of steps can still be read after
    // the import.
    EXPECT_EQ(frm->dxBarProgress->maximum(), 18);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(frm->Import->isEnabled());
}

// A single task goes through the message service instead of the window of tasks, hence no drive
// and a scripted mrYes.
TEST_F(MainWindowImportTest, OneTaskIsAskedInAPlainQuestion)
{
    // Makes March the current month under the known ID 8, so no month question comes before the
    // one about the task.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (8, '2014-03-01')")});
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("8"));
    messages.Answer(mrYes);
    ImportFile(PeerFile(Personal(QStringLiteral("2001"), QStringLiteral("True"), QStringLiteral("Klein"))));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages().front().Text(),
              QStringLiteral("Aufgaben:\r\n\r\n1 Personal angelegt.\r\n\r\nWollen Sie die Datei importieren?"));
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));
    EXPECT_EQ(Rows(QStringLiteral("select NAME from KVR_PERSONAL where ABRMONAT = 8")), QStringList{"Klein"});
}

// The window is created before the import, so the label is seen to change from no month to March
// in the same window.
TEST_F(MainWindowImportTest, WithoutACurrentMonthTheFilesMonthIsShownAfterwards)
{
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    TfrmMain &f = Form();
    ASSERT_EQ(f.labAbrMonat->text(), QStringLiteral("Abr.-Monat: kein Abrechnungsmonat"));
    ImportFile(SourceFile(Maerz), PressImportieren);
    const qint64 maerz = MonatID(QStringLiteral("2014-03-01"));
    // Rules out that the comparisons below agree merely because both sides are zero.
    ASSERT_NE(maerz, 0);
    EXPECT_EQ(Einstellung(QStringLiteral("ABRECHNUNGSMONAT")), QString::number(maerz));
    EXPECT_EQ(f.AbrMonatID(), maerz);
    EXPECT_EQ(f.labAbrMonat->text(), QStringLiteral("Abr.-Monat: März 2014"));
}

// A failure on the way: what the user sees, and that the client's rows are
// those before (a new month aside), the progress hidden, the cursor back.
struct TFailure
{
    // Also becomes the end of the test's name, so it may hold only letters and digits.
    const char *name;
    // Pairs of the text in the file and its replacement, applied through Variant.
    std::vector<std::pair<QString, QString>> changes; // of maerz2014.xml
    // Empty, not null, when the changed March file is used, because the test reads the first
    // character.
    const char *file;                                  // instead of it
    // Only a part of the message has to match. Empty means that nothing fails and the user
    // declines in the window of tasks.
    const char *error;                                 // in the error shown; empty for none
};

class MainWindowImportFailureTest : public MainWindowImportTest, public ::testing::WithParamInterface<TFailure>
{
};

TEST_P(MainWindowImportFailureTest, LeavesTheClientsRowsAsTheyWere)
{
    const TFailure &c = GetParam();
    // Without a current month no question precedes the error, and the label at the end can show
    // that a failed import has not set a month.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    const QStringList before = Snapshot();
    // A file of its own takes precedence, and the changes are then not looked at.
    const QString file = *c.file ? SourceFile(QString::fromLatin1(c.file)) : Variant(Maerz, c.changes);
    if (*c.error) {
        ImportFile(file);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_TRUE(messages.Last().Text().contains(QString::fromUtf8(c.error))) << messages.Last().Text().toStdString();
        EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
    } else {
        // btnNein declines the tasks, after which the import has to end without any message.
        ImportFile(file, [](TfrmMessagesPrn *window) {
            window->findChild<TQORBitBtn *>(QStringLiteral("btnNein"))->click();
        });
        EXPECT_TRUE(messages.Messages().empty());
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(frm->dxBarProgress->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(frm->IsLongOperationRunning());
    EXPECT_EQ(frm->labAbrMonat->text(), QStringLiteral("Abr.-Monat: kein Abrechnungsmonat"));
}

// The unknown employee arises by changing 1003 to 1004 only where Abrechnungsjahr follows, so the
// movement row points to a number no employee has. The long name counts 10 + 1 + 10 + 1 + 10 = 32
// characters against the 30 allowed.
INSTANTIATE_TEST_SUITE_P(
    Failures, MainWindowImportFailureTest,
    ::testing::Values(
        TFailure{"Abbrechen", {}, "", ""},
        TFailure{"NoNumberInTheMiddle",
                 {{"<Verguetung>11</Verguetung>", "<Verguetung>abc</Verguetung>"}},
                 "",
                 "'abc' ist kein gültiger Gleitkommawert"},
        TFailure{"NoEntryDate",
                 {{"<SVEintrittsdatum>15.02.2014</SVEintrittsdatum>", ""}},
                 "",
                 "'' ist kein gültiges Datum"},
        TFailure{"AnUnknownEmployee",
                 {{"<Personalnummer>1003</Personalnummer>\n    <Abrechnungsjahr>",
                   "<Personalnummer>1004</Personalnummer>\n    <Abrechnungsjahr>"}},
                 "",
                 "Bewegdaten in Zeile 185: Die Personalnummer 1004 gibt es im Abrechnungsmonat nicht."},
        TFailure{"ATextTooLong",
                 {{"<Name>Musterfrau</Name>", "<Name>Musterfrau-Mustermann-Musterfrau</Name>"}},
                 "",
                 "Personal in Zeile 112 (Personalnummer 1002), Feld Name: Der Text \"Musterfrau-Mustermann-Musterfrau\" "
                 "ist 32 Zeichen lang, erlaubt sind höchstens 30."},
        TFailure{"ALetterTheDatabaseCannotHold",
                 {{"<Vorname>Jürgen</Vorname>", "<Vorname>Łukasz</Vorname>"}},
                 "",
                 "(Personalnummer 1003), Feld Vorname: Der Text \"Łukasz\" enthält das Zeichen \"Ł\", das nicht "
                 "gespeichert werden kann."},
        TFailure{"NotWellFormed", {}, "nicht_wohlgeformt.xml", "Die Datei \""}),
    [](const ::testing::TestParamInfo<TFailure> &param) { return std::string(param.param.name); });

// Input that arrives during the import must wait, and the import must not start again from within
// itself.
TEST_F(MainWindowImportTest, NothingTheUserDoesReachesTheWindowWhileTheImportRuns)
{
    // With March current and one employee in the file, the only question is the plain one,
    // answered by mrYes.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (8, '2014-03-01')")});
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("8"));
    TfrmMain &f = Form();
    // The key below is addressed to the native window, which has to exist and be exposed first.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    // A key the display queued before the import, and the import's action
    // triggered from inside its progress.
    int keys = 0;
    TEventCounter counter(QEvent::KeyPress, keys);
    qApp->installEventFilter(&counter);
    // Asynchronous delivery only queues the key, so it is already waiting when the import starts
    // to process events.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        f.windowHandle(), QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    bool runningInside = false;
    bool enabledInside = true;
    // Runs at the first turn of the event loop that lets timers through, which comes inside the
    // import. It notes the state there and tries to start a second import.
    QTimer::singleShot(0, &f, [&] {
        runningInside = f.IsLongOperationRunning();
        enabledInside = f.Import->isEnabled();
        f.Import->trigger();
    });

    messages.Answer(mrYes);
    ImportFile(PeerFile(Personal(QStringLiteral("2001"), QStringLiteral("True"), QStringLiteral("Klein"))));
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(enabledInside);
    EXPECT_EQ(fileRequests.size(), 1u) << "the second import never asked for a file";
    EXPECT_EQ(messages.Messages().size(), 2u) << "one question, one success";
    EXPECT_EQ(keys, 0) << "the key waits while the import runs";

    // Ordinary event processing, with user input included, now hands over the key held back.
    QCoreApplication::processEvents();
    EXPECT_EQ(keys, 1) << "and comes once it has ended";
    qApp->removeEventFilter(&counter);
}

} // namespace
