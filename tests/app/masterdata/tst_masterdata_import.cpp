// The text import (Ctrl+Alt+I) and "delete all" (Ctrl+Alt+L) of the
// master-data lists from the main window: an imported record goes through
// the checks of the dialog's own save, a refused one refuses the whole file
// and keeps nothing; "delete all" asks once.

#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QFileDialog>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;

// One FIELD=value pair stands on each line and a line with a lone "-" ends the record. The 13
// fields and the end mark make 14 lines, a count the refusal test uses to work out where a second
// record starts.
const QByteArray NewEmployee = "PERSONALNR=1002\r\nNAME=Beispiel\r\nVORNAME=Erika\r\nNATIONALITAET=000\r\n"
                               "STRASSE=Hauptstrasse\r\nHAUSNUMMER=2\r\nLAND=Deutschland\r\nPLZ=54290\r\nORT=Trier\r\n"
                               "GEBDATUM=17.08.1939\r\nVERSICHERUNGSNUMMER=65170839J003\r\nSTEUERID=86095742719\r\n"
                               "EINTRITT=01.03.2024\r\n-\r\n";
// Its number is 1003 and not 1002, so that behind NewEmployee in one file the missing NAME is what
// gets reported and not a number already taken.
const QByteArray NamelessEmployee = "PERSONALNR=1003\r\nVORNAME=Erika\r\nNATIONALITAET=000\r\n"
                                    "STRASSE=Hauptstrasse\r\nHAUSNUMMER=2\r\nLAND=Deutschland\r\nPLZ=54290\r\n"
                                    "ORT=Trier\r\nGEBDATUM=17.08.1939\r\nVERSICHERUNGSNUMMER=65170839J003\r\n"
                                    "STEUERID=86095742719\r\nEINTRITT=01.03.2024\r\n-\r\n";

// One master-data list with a row of number "100", "1" or "1001" of the
// current client (and month).
struct Kind
{
    const char *name;
    // A pointer to member, because the table is built before any test has created a TfrmMain; the
    // tests bind it to the current window with main.get()->*kind.action.
    QAction *TfrmMain::*action;
    const char *table;
    const char *numberColumn;
    const char *taken; // the finding of a number the client has
    QByteArray newRecord;
    // Compared with the stored column as it stands, so the wage type keeps its leading blanks here
    // just as in newRecord.
    const char *newNumber;
    QByteArray missing; // a record without its required name
    const char *missingFinding;
};

// Must stay below NewEmployee and NamelessEmployee: these are copied while the table is
// initialised, and within one source file that runs in the order of definition. The new numbers
// 300, 5 and 1002 differ from the 100, 1 and 1001 that AddMusterClient inserts, so a new record
// conflicts with nothing until it is repeated.
const Kind Kinds[] = {
    {"cost centres", &TfrmMain::actKostenstellenErfassen, "KVR_KST", "KOSTENSTELLE",
     "Kostenstelle ist bereits vorhanden.", "KOSTENSTELLE=300\r\nBEZEICHNUNG=Lager\r\n-\r\n", "300",
     "KOSTENSTELLE=400\r\n-\r\n", "Bezeichnung fehlt."},
    {"wage types", &TfrmMain::actLohnartErfassen, "KVR_LOHNART", "LOHNART", "Lohnart ist bereits vorhanden.",
     "LOHNART=         5\r\nBEZEICHNUNG=Urlaub\r\nBEZUGSART=Brutto\r\nBUCHART=U\r\n-\r\n", "         5",
     "LOHNART=         6\r\nBEZUGSART=Brutto\r\nBUCHART=U\r\n-\r\n", "Beichnung fehlt."},
    {"employees", &TfrmMain::actPersonalErfassen, "KVR_PERSONAL", "PERSONALNR",
     "Personalnummer ist bereits vorhanden.", NewEmployee, "1002", NamelessEmployee, "Name fehlt."},
};

// Starts each test with exactly one cost centre, one wage type and one employee, which the tests'
// expected row counts of 1 and 2 rely on.
class MasterDataImportTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        AddMusterClient();
        // The main window was created before client 5 and month 71 were inserted and made current,
        // so it has to read them again before a list is opened.
        main->ReloadErfassungsmaske();
        folder = TestEnv::NewDir(QStringLiteral("import"));
    }

    // Counts the whole table, whatever the client, so a record stored under a wrong client would
    // show up too. The query runs on a connection of its own and therefore sees committed rows
    // only.
    qint64 Rows(const Kind &kind) const
    {
        return Value(QStringLiteral("select count(*) from %1").arg(QLatin1String(kind.table)));
    }

    // Ctrl+Alt+I over the list's grid, the file chosen in the file dialog.
    static void ImportByKeys(TFormQueryDialog *window, const QString &file)
    {
        QWidget *grid = Grid(window);
        grid->setFocus(Qt::OtherFocusReason);
        // Set up before the key is sent, because the key call does not return until the file
        // dialog has been closed.
        DriveNextModal<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(file);
            // QFileDialog declares accept() protected while QDialog has it public; the call
            // through the base class still reaches the override, as it is virtual.
            static_cast<QDialog *>(dialog)->accept();
        });
        Key(grid, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    }

    // The refusal of File: the failure box with its line and reason in the
    // text the clerk sees.
    void ExpectRefused(const QString &file, const QString &lineAndReason)
    {
        // Last() needs a message to return. The assertion leaves just this method, so the caller
        // goes on with its own checks.
        ASSERT_FALSE(messages.Messages().empty());
        // The file name is filled in before the second part is appended, so a percent sign in that
        // part could not be taken for a place marker.
        EXPECT_EQ(messages.Last().Text(),
                  QStringLiteral("Die Importdatei %1 konnte nicht importiert werden.\r\r").arg(file) + lineAndReason);
    }

    QString folder;
};

TEST_F(MasterDataImportTest, ARecordTheFormWouldRefuseRefusesTheWholeFile)
{
    for (const Kind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        const qint64 before = Rows(kind);
        const QString exported = folder + QStringLiteral("/%1.txt").arg(QLatin1String(kind.table));
        // The second record of the same number as the first, and a record
        // without its name after a good one.
        const QString twice = folder + QStringLiteral("/%1-zweimal.txt").arg(QLatin1String(kind.table));
        TestEnv::WriteFile(twice, kind.newRecord + kind.newRecord);
        const QString missing = folder + QStringLiteral("/%1-ohne.txt").arg(QLatin1String(kind.table));
        TestEnv::WriteFile(missing, kind.newRecord + kind.missing);
        // Every line ends in a line feed, so their number plus one is the line where the second
        // record begins: 3 + 1 = 4 for cost centres, 5 + 1 = 6 for wage types, 14 + 1 = 15 for
        // employees.
        const int secondRecord = int(kind.newRecord.count('\n')) + 1;
        RunAction(main.get()->*kind.action, [&](TFormQueryDialog *window) {
            // Writes the one existing row, whose number the client already has when the same file
            // is read back.
            window->ExportTextTo(exported);
            const struct
            {
                QString file;
                QString details;
            } refused[] = {
                {exported, QStringLiteral("Zeile 1: ") + QString::fromUtf8(kind.taken)},
                {twice, QStringLiteral("Zeile %1: ").arg(secondRecord) + QString::fromUtf8(kind.taken)},
                {missing, QStringLiteral("Zeile %1: ").arg(secondRecord) + QString::fromUtf8(kind.missingFinding)},
            };
            for (const auto &r : refused) {
                SCOPED_TRACE(r.file.toStdString());
                // Without this, a file that was wrongly accepted could pass on the message left by
                // the file before it.
                messages.Clear();
                // One file per list takes the way through keys and file dialog; the other two call
                // the import directly.
                if (r.file == exported)
                    ImportByKeys(window, r.file);
                else
                    window->ImportTextFrom(r.file);
                ExpectRefused(r.file, r.details);
                // Fetches the remaining rows first, so that the count does not depend on how many
                // the grid has read so far.
                window->Query()->FetchAll();
                EXPECT_EQ(window->Query()->RecordCount(), 1);
            }
            // Closes the list; RunAction returns only after that.
            window->dsList->tbCancel->trigger();
        });
        EXPECT_EQ(Rows(kind), before);
    }
}

TEST_F(MasterDataImportTest, AFileWithoutConflictsIsImported)
{
    for (const Kind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        const QString file = folder + QStringLiteral("/%1-neu.txt").arg(QLatin1String(kind.table));
        TestEnv::WriteFile(file, kind.newRecord);
        messages.Clear();
        RunAction(main.get()->*kind.action, [&](TFormQueryDialog *window) {
            ImportByKeys(window, file);
            window->Query()->FetchAll();
            // The row from AddMusterClient and the imported one.
            EXPECT_EQ(window->Query()->RecordCount(), 2);
            window->dsList->tbCancel->trigger();
        });
        // Last() is evaluated only when the expectation fails, that is, when there is a message to
        // return.
        EXPECT_TRUE(messages.Messages().empty()) << messages.Last().Details().toStdString();
        // The file names no client, so MANDANTID = 5 shows that the import itself put the record
        // under the current one.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1 where %2 = '%3' and MANDANTID = 5")
                            .arg(QLatin1String(kind.table), QLatin1String(kind.numberColumn),
                                 QLatin1String(kind.newNumber))),
                  1);
    }
}

// "Wirklich alles löschen?" is the only question; the rows in use stay.
TEST_F(MasterDataImportTest, DeleteAllAsksOnce)
{
    // With cost centre 100 from AddMusterClient the client now has three, so a question asked per
    // row would be counted as more than one message.
    Exec({QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                         "values (52, '200', 'Vertrieb', 1, 5)"),
          QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                         "values (53, '300', 'Lager', 1, 5)")});
    // The answer has to be waiting before the key is sent, as the question comes up while the key
    // is being handled.
    messages.Answer(mrYes);
    RunAction(main->actKostenstellenErfassen, [&](TFormQueryDialog *window) {
        QWidget *grid = Grid(window);
        grid->setFocus(Qt::OtherFocusReason);
        Key(grid, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        window->dsList->tbCancel->trigger();
    });
    // Stops the test here if there is no message, since front() on an empty list is undefined.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages().front().Text(), QStringLiteral("Wirklich alles löschen?"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where MANDANTID = 5")), 0);
}

} // namespace
