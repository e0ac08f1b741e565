// An import whose process is killed half way: the client's tables hold
// exactly the rows they had before (the file's new month aside).

#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "tests/exchange/import/tst_import_fixture.h"
#include "tests/support/testchild.h"

#include <csignal>

namespace {

using namespace importtest;

// Names the database, the file and the count at which the child dies.
const char *const ChildVariable = "KVR_TEST_KILLED_IMPORT_CHILD";

// The child part of the next test: imports the file and kills itself once
// the given number of records is in the transaction. Skipped in normal runs.
TEST(KilledImportChild, Run)
{
    const QStringList work = qEnvironmentVariable(ChildVariable).split(QLatin1Char('|'));
    if (work.size() != 3)
        GTEST_SKIP() << "runs only as the child of KilledImport.LeavesTheOldRows";
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    TQORIbDb db;
    db.SetDatabaseName(work[0]);
    db.SetParams(DbTest::ConnectParams());
    db.Open();
    ScriptedImportHost host;
    TXMLImport xmlImport(host);
    xmlImport.SetDatabase(&db);
    const int killAt = work[2].toInt();
    xmlImport.SetOnProgress([killAt](int count) {
        if (count >= killAt)
            std::raise(SIGKILL);
    });
    xmlImport.Import(work[1]);
    ADD_FAILURE() << "the import was not interrupted";
}

using KilledImport = ImportTest;

TEST_F(KilledImport, LeavesTheOldRows)
{
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    // The embedded engine lets one process at a time have the file.
    delete dmDaten;
    dmDaten = nullptr;
    const QStringList before = Snapshot();

    // 15 of 17: the master data and the employees are written, the movement
    // rows half.
    const std::unique_ptr<QProcess> child =
        TestChild::Start("KilledImportChild.Run", ChildVariable,
                         dbPath + QLatin1Char('|') + SourceFile(QStringLiteral("maerz2014.xml")) + QStringLiteral("|15"));
    ASSERT_TRUE(child->waitForFinished(120000)) << child->readAll().toStdString();
    ASSERT_TRUE(TestChild::Killed(*child)) << child->readAll().toStdString();

    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(MonatID(QStringLiteral("2014-03-01")), 0) << "the month row was committed on its own";
}

} // namespace
