// The list window's plain-text record file and "delete all" over a real
// embedded database: round trips, what an import may not take from the file,
// all-or-nothing imports, and the keys that reach them.

#include "framework/db/list/ttextrecordreader.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tlargeintfield.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/testenv.h"

#include <QFileDialog>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace ListTest;
using msgtest::DriveNextModal;
using msgtest::RunModal;

namespace {

// Wage types of one client, with the owner's rules: new rows get the
// client's ID, and a wage-type number the client has already is refused.
struct WageTypes : TListData
{
    // The path lets a second object open the same database for another client. The client number
    // is captured by value, because the events run long after the constructor's parameter is gone.
    explicit WageTypes(qint64 client, const QString &path = ClientDatabase())
        : TListData(path)
    {
        Table(QStringLiteral("LOHNART"), {"ID", "MANDANTID", "LOHNART", "BEZEICHNUNG", "FAKTOR", "KOSTENSTELLE"});
        query->SetFilter(QStringLiteral("MANDANTID = %1").arg(client));
        query->SetOrderBy(QStringLiteral("ID"));
        // The handler does nothing, but it has to be there: without a New event the import key
        // does nothing either.
        query->DlgAnlegen = [](QObject *) {};
        query->DlgLoeschen = [this](QObject *) { query->Delete(); };
        query->OnNewRecord = [client](TDataSet *ds) { ds->FieldByName(QStringLiteral("MANDANTID"))->SetAsLargeInt(client); };
        query->BeforePost = [this, client](TDataSet *ds) {
            TIBSQL sql;
            sql.SetDatabase(&db);
            // The check runs in the list's own transaction, so it also sees records that the same
            // import has posted but not committed.
            sql.SetTransaction(&tr);
            // The condition on ID leaves out the row being posted, which would otherwise count as
            // its own duplicate once it is stored.
            sql.SetSQL(QStringLiteral("select count(*) from LOHNART where MANDANTID = :M and LOHNART = :L and ID <> :ID"));
            sql.ParamByName(QStringLiteral("M")).SetAsInt64(client);
            sql.ParamByName(QStringLiteral("L")).SetAsString(ds->FieldByName(QStringLiteral("LOHNART"))->AsString());
            sql.ParamByName(QStringLiteral("ID")).SetAsInt64(ds->FieldByName(QStringLiteral("ID"))->AsLargeInt());
            sql.ExecQuery();
            if (sql.Field(0).AsInt64() > 0)
                throw EDatabaseError(QStringLiteral("Die Lohnart ist schon vorhanden."));
        };
    }

    // Runs the list and Work inside it, then cancels.
    void Within(const std::function<void(TFormQueryDialog *)> &work)
    {
        RunModal<TFormQueryDialog>([&] { return int(query->Execute()); }, [&](TFormQueryDialog *window) {
            work(window);
            window->dsList->tbCancel->trigger();
        });
    }
};


TEST(TextRecords, ExportAndImportRoundTrip)
{
    ScriptedMsgDlg messages;
    WageTypes a(1);
    const QString file = TestEnv::NewDir() + QStringLiteral("/lohnarten.txt");
    a.Within([&](TFormQueryDialog *window) { window->ExportTextTo(file); });
    const QByteArray bytes = TestEnv::ReadFile(file);
    // The file holds Windows-1252 bytes: 0xE4 is "ä" and 0x80 the euro sign. Both sides are read
    // as Latin-1, which maps each byte to one character and keeps a failure readable. The ID is
    // not written, and empty fields are left out, so the second record has no FAKTOR or
    // KOSTENSTELLE line.
    EXPECT_EQ(Str(QString::fromLatin1(bytes)), Str(QString::fromLatin1(
              QByteArray("MANDANTID=1\r\nLOHNART=1000\r\nBEZEICHNUNG=Gehalt\r\nFAKTOR=1,5\r\nKOSTENSTELLE=1\r\n-\r\n"
                         "MANDANTID=1\r\nLOHNART=2000\r\nBEZEICHNUNG=Pr\xe4mie \x80\r\n-\r\n"))));

    // Under client B: rows of B, without A's cost centre.
    WageTypes b(2, a.db.DatabaseName());
    // The file says MANDANTID=1, but the new rows must belong to client 2. The ID above 1000 shows
    // a newly assigned key, and "1,5" must come back as the number 1.5.
    b.Within([&](TFormQueryDialog *window) { window->ImportTextFrom(file); });
    EXPECT_EQ(b.Count(QStringLiteral("LOHNART"), QStringLiteral("MANDANTID = 2")), 2);
    EXPECT_EQ(b.Count(QStringLiteral("LOHNART"), QStringLiteral("MANDANTID = 2 and KOSTENSTELLE is not null")), 0);
    EXPECT_EQ(b.Count(QStringLiteral("LOHNART"), QStringLiteral("MANDANTID = 2 and BEZEICHNUNG = 'Prämie €' and ID > 1000")), 1);
    EXPECT_EQ(b.Count(QStringLiteral("LOHNART"), QStringLiteral("MANDANTID = 2 and FAKTOR = 1.5")), 1);

    // The same file again: the numbers exist, nothing changes.
    messages.Clear();
    b.Within([&](TFormQueryDialog *window) { window->ImportTextFrom(file); });
    EXPECT_EQ(b.Count(QStringLiteral("LOHNART")), 4);
    ASSERT_FALSE(messages.Messages().empty());
    // Line and reason in the text the clerk sees, not behind "Details...".
    EXPECT_TRUE(messages.Last().Text().startsWith(
        QStringLiteral("Die Importdatei %1 konnte nicht importiert werden.\r\rZeile 6: ").arg(file)))
        << Str(messages.Last().Text());
    EXPECT_TRUE(messages.Last().Text().contains(QStringLiteral("Die Lohnart ist schon vorhanden.")));
}

TEST(TextRecords, AFailingFileLeavesTheTableAsItWas)
{
    // Line: the line named in the refusal, negative when the file is refused
    // before its first record is read.
    struct Case
    {
        const char *what;
        QByteArray file;
        int line;
        const char *reason;
    };
    const Case cases[] = {
        {"third record fails",
         "LOHNART=7001\r\n-\r\nLOHNART=7002\r\n-\r\nLOHNART=7001\r\n-\r\n", 6, "Die Lohnart ist schon vorhanden."},
        {"cut before its last \"-\"", "LOHNART=7001\r\n-\r\nLOHNART=7002\r\n", -3,
         "Der letzte Datensatz endet nicht mit \"-\"."},
        {"a value the field cannot take", "LOHNART=7001\r\nFAKTOR=viel\r\n-\r\n", 2,
         "\"viel\" ist kein gültiger Zahlenwert für das Feld \"FAKTOR\"."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMsgDlg messages;
        WageTypes a(1);
        const QString file = TestEnv::NewDir() + QStringLiteral("/kaputt.txt");
        TestEnv::WriteFile(file, c.file);
        a.Within([&](TFormQueryDialog *window) {
            window->StatusBar->hide();
            window->ImportTextFrom(file);
            // RecordCount covers only the rows fetched so far, so they are all fetched before the
            // comparison.
            a.query->FetchAll();
            EXPECT_EQ(a.query->RecordCount(), 2);
            // What the bar said while the refusal was shown: nothing was kept.
            if (c.line > 0) {
                EXPECT_EQ(window->StatusBar->currentMessage(), QStringLiteral("Es wurden keine Datensätze importiert."));
            }
        });
        // Counts in the table itself, as the list alone could hide rows that were left behind.
        EXPECT_EQ(a.Count(QStringLiteral("LOHNART")), 2);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Importdatei %1 konnte nicht importiert werden.\r\rZeile %2: ")
                                              .arg(file)
                                              .arg(c.line < 0 ? -c.line : c.line) +
                                              QString::fromUtf8(c.reason));
    }
}

TEST(TextRecords, MultiLineValuesAndSkippedColumns)
{
    ScriptedMsgDlg messages;
    TListData l;
    l.Table(QStringLiteral("VORLAGEN"), {"ID", "BEZEICHNUNG", "VORLAGE_TEXT"});
    l.query->DlgAnlegen = [](QObject *) {};
    {
        DbTest::Session s(l.db.DatabaseName());
        // The text contains a line that is just "-", the mark that ends a record, and a line that
        // starts with a space. Both must survive the round trip.
        s.Exec(QStringLiteral("insert into VORLAGEN values (1, 'Brief', 'Sehr geehrte Damen,\r\n-\r\n Grüße')"));
        s.Exec(QStringLiteral("insert into VORLAGEN values (2, null, null)"));
        s.tr.Commit();
    }
    const QString file = TestEnv::NewDir() + QStringLiteral("/vorlagen.txt");
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        window->ExportTextTo(file);
        window->ImportTextFrom(file);
        window->dsList->tbCancel->trigger();
    });
    // Each continuation line gets one extra space in front, so "-" becomes " -" and no longer ends
    // the record. The row with two nulls is written as a bare "-". The literal is split after \xdf
    // because the following "e" would be read as another hex digit.
    EXPECT_EQ(TestEnv::ReadFile(file),
              QByteArray("BEZEICHNUNG=Brief\r\nVORLAGE_TEXT=Sehr geehrte Damen,\r\n -\r\n  Gr\xfc\xdf" "e\r\n-\r\n-\r\n"));
    // Two original rows and two imported ones: the record without fields also makes a row.
    EXPECT_EQ(l.Count(QStringLiteral("VORLAGEN")), 4);
    // The ID limit picks the imported copy, whose text must match the original with the extra
    // spaces removed again.
    EXPECT_EQ(l.Count(QStringLiteral("VORLAGEN"),
                      QStringLiteral("ID > 1000 and VORLAGE_TEXT = 'Sehr geehrte Damen,' || ascii_char(13) || "
                                     "ascii_char(10) || '-' || ascii_char(13) || ascii_char(10) || ' Grüße'")),
              1);
}

TEST(TextRecords, ReaderRules)
{
    TTextRecordReader reader;
    reader.Parse("NAME\r\n\r\nA=b=c\r\n continued\r\n-\r\nX=1\r\n");
    ASSERT_EQ(reader.Records().size(), 1u);
    const TTextRecord &record = reader.Records().front();
    ASSERT_EQ(record.Fields.size(), 2u);
    EXPECT_EQ(record.Fields[0].Name, QStringLiteral("NAME"));
    EXPECT_EQ(record.Fields[0].Value, QStringLiteral("NAME"));
    EXPECT_EQ(record.Fields[1].Name, QStringLiteral("A"));
    EXPECT_EQ(record.Fields[1].Value, QStringLiteral("b=c\r\ncontinued"));
    EXPECT_EQ(record.EndLine, 5);
    EXPECT_EQ(reader.UnfinishedLine(), 6);
}

TEST(TextRecords, HiddenKeysFollowTheButtons)
{
    struct Case
    {
        const char *what;
        bool withNew;
        bool withDelete;
        qint64 expectedRows;
    };
    // The expected rows are those left before the import. With both events, deleting takes 2 rows
    // down to 1 and the import adds one, so 2 are there at the end; without them the 2 rows stay
    // untouched.
    const Case cases[] = {
        {"Delete and New hidden", false, false, 2},
        {"with both", true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMsgDlg messages;
        WageTypes a(1);
        if (!c.withNew)
            a.query->DlgAnlegen = nullptr;
        if (!c.withDelete)
            a.query->DlgLoeschen = nullptr;
        const QString file = TestEnv::NewDir() + QStringLiteral("/neu.txt");
        TestEnv::WriteFile(file, "LOHNART=9000\r\n-\r\n");
        if (c.withDelete)
            messages.Answer(mrYes);
        a.Within([&](TFormQueryDialog *window) {
            QWidget *grid = window->dsList->DBGrid;
            Key(grid, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
            // The driver has to be set up before the key is sent, because the key does not return
            // until the file dialog is closed. Without New no dialog may open, so none is set up.
            if (c.withNew)
                DriveNextModal<QFileDialog>([&](QFileDialog *dialog) {
                    dialog->selectFile(file);
                    // accept is protected in QFileDialog but public in QDialog, hence the cast.
                    static_cast<QDialog *>(dialog)->accept();
                });
            Key(grid, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        });
        // Delete all stops at the wage type that movement rows use.
        EXPECT_EQ(a.Count(QStringLiteral("LOHNART")), c.expectedRows + (c.withNew ? 1 : 0));
        if (c.withDelete) {
            EXPECT_EQ(a.Count(QStringLiteral("LOHNART"), QStringLiteral("ID = 12")), 1);
        }
    }
}

TEST(TextRecords, DeleteAllFromTheLastRowEmptiesTheTable)
{
    ScriptedMsgDlg messages;
    WageTypes a(1);
    // Removes the movement rows that refer to the wage types, since they would stop the deletion
    // as in HiddenKeysFollowTheButtons.
    DbTest::Exec(a.db.DatabaseName(), QStringLiteral("delete from BEWDAT"));
    messages.Answer(mrYes);
    a.Within([&](TFormQueryDialog *window) {
        // Starts at the end of the list: deleting must also cover the rows before the cursor, not
        // just those from it onwards.
        a.query->Last();
        window->DeleteAll();
        EXPECT_TRUE(a.query->IsEmpty());
    });
    EXPECT_EQ(a.Count(QStringLiteral("LOHNART"), QStringLiteral("MANDANTID = 1")), 0);
}

} // namespace
