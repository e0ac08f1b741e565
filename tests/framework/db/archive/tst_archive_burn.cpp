// The disc-writing component over a fake engine and an empty registry, and
// the archive database: created only when its file is missing.

#include "framework/db/archive/tburnmasterlist.h"
#include "framework/db/archive/tdmarchiv.h"
#include "framework/db/archive/tqorburnmaster.h"
#include "framework/db/archive/tqordba.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "platform/vcl/exception.h"
#include "tests/framework/db/archive/tst_fakeburnengine.h"
#include "tests/support/testconnection.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Checks user-visible failures by their message text and successes by the state left in the engine
// or on disk. The burn tests register a fake engine for the length of one test and let the
// component find it through the global registry. The archive tests share a fixture whose handler
// supplies file name and connection parameters, so it has to be set before connecting. An empty
// result from the exception helper means nothing was thrown; exceptions of other types pass
// through it.
QString Raised(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(BurnMaster, AnEmptyRegistryHasNoEngine)
{
    // Holds in any test order because each FakeBurnEngineRegistered takes its entry out of the
    // shared list when its test ends.
    ASSERT_TRUE(BurnMasterList().IsEmpty());
    EXPECT_EQ(Raised([] { BurnMasterList().FindBurnMaster(QString()); }),
              QStringLiteral("Kein entsprechender BurnMaster: \"\""));
    TqorBurnMaster master;
    EXPECT_EQ(master.BurnMaster(), QString());
    EXPECT_EQ(master.DriveIndex(), -1);
    EXPECT_EQ(Raised([&] { master.EnsureEngine(); }), QStringLiteral("Kein BurnMaster gewählt"));
}

TEST(BurnMaster, CheckMediumTellsWhatIsMissing)
{
    FakeBurnEngineRegistered registered;
    struct Case
    {
        const char *name;
        bool withEngine;
        bool withWait;
        QString message;
    };
    const Case cases[] = {
        {"no engine", false, false, QStringLiteral("Kein Brenner ausgewählt")},
        {"no disc, nobody to ask", true, false, QStringLiteral("Keine Disk eingelegt: beschreibbar")},
        {"the user gives up", true, true, QStringLiteral("Brennvorgang durch Benutzer abgebrochen.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TqorBurnMaster master;
        // Without this call the component would fall back to the first registered engine, "Fake";
        // an unknown name leaves it with none.
        if (!c.withEngine)
            master.SetBurnMaster(QStringLiteral("Unbekannt"));
        int asked = 0;
        // The handler counts the call and leaves the abort flag alone, which counts as giving up:
        // one question, then the abort message.
        if (c.withWait)
            master.OnWaitCD = [&asked](QObject *, TMediaFlag, bool &) { ++asked; };
        EXPECT_EQ(Raised([&] { master.CheckMedium(rmfWritable); }), c.message);
        EXPECT_EQ(asked, c.withWait ? 1 : 0);
    }
}

TEST(BurnMaster, ADiscInsertedWhileWaitingIsWritten)
{
    // Declared before the component, so it is destroyed after it: the engine is gone before its
    // class leaves the registry.
    FakeBurnEngineRegistered registered;
    TqorBurnMaster master;
    ASSERT_EQ(master.BurnMaster(), QStringLiteral("Fake")) << "the first engine is the default";
    // The cast relies on the name checked above. The reference is valid only until SetBurnMaster
    // below frees the engine.
    auto &engine = static_cast<FakeBurnEngine &>(master.EnsureEngine());
    QStringList drives;
    master.ListDrives(drives);
    EXPECT_EQ(drives, QStringList{QStringLiteral("E: Brenner")});
    master.OnWaitCD = [&engine](QObject *, TMediaFlag flag, bool &abort) {
        // The flag is a bit position, not a mask: a flag of value 2 would set Medium to 4. The
        // component sees the disc once RefreshDrive copies Medium into the drive.
        engine.Medium = quint8(1u << flag);
        // Clearing the flag is what lets the burn go on; the case above that leaves it untouched
        // ends in an abort.
        abort = false;
    };
    master.Burn(QStringLiteral("KVR"), true, true, true);
    EXPECT_EQ(engine.Waits, 1);
    EXPECT_EQ(engine.Written, QStringLiteral("KVR"));
    EXPECT_EQ(master.DriveName(), QStringLiteral("usb-1"));

    master.SetBurnMaster(QStringLiteral("Unbekannt"));
    EXPECT_EQ(master.Engine(), nullptr) << "an unknown name frees the engine";
    EXPECT_EQ(Raised([&] { master.EnsureEngine(); }), QStringLiteral("Kein BurnMaster gewählt"));
}

namespace {

class ArchiveDatabase : public ::testing::Test
{
protected:
    // Only stores the handler; the file name is captured by value, so the handler has its own copy
    // when Connect needs it.
    void Prepare(const QString &file)
    {
        archive.OnParameter = [file](TIBDatabase *database) {
            database->SetDatabaseName(file);
            database->SetParams(DbTest::ConnectParams());
        };
    }

    TQORDBA archive;
};

} // namespace

TEST_F(ArchiveDatabase, AMissingFileIsCreatedWithItsSchema)
{
    const QString file = TestEnv::NewDir(QStringLiteral("archiv")) + QStringLiteral("/archiv.fdb");
    Prepare(file);
    archive.Connect();
    TQORIbDb *database = archive.GetDatabase();
    ASSERT_TRUE(database->Connected());
    EXPECT_EQ(database->GetDatabaseInfo()->PageSize(), 8192);
    EXPECT_EQ(database->GetGeneratorValue(QStringLiteral("VERSION")), 9);
    database->Close();
    EXPECT_EQ(DbTest::Value(file, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in "
                                                 "('ARCHIV', 'DATEIEN', 'ATTRIBUTE')")),
              3);
    EXPECT_EQ(DbTest::Value(file, QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where "
                                                 "RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'")),
              2);
    EXPECT_FALSE(QFileInfo::exists(database->LogDir() + database->UpdateLogFileName())) << "no statement failed";
}

TEST_F(ArchiveDatabase, AFailedCreationReportsBothErrors)
{
    // The folder "fehlt" is never made, so opening the file fails and creating it fails too.
    const QString file = TestEnv::NewDir(QStringLiteral("archiv")) + QStringLiteral("/fehlt/archiv.fdb");
    Prepare(file);
    const QString message = Raised([&] { archive.Connect(); });
    // The open error and the creation error are joined by a double carriage return, so exactly two
    // parts mean both were reported.
    const QStringList parts = message.split(QStringLiteral("\r\r"));
    ASSERT_EQ(parts.size(), 2) << message.toStdString();
    EXPECT_FALSE(parts.at(0).isEmpty());
    EXPECT_FALSE(parts.at(1).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ArchiveDatabase, AnUnreadableFileIsReportedAndKept)
{
    const QString file = TestEnv::NewDir(QStringLiteral("archiv")) + QStringLiteral("/archiv.fdb");
    // The file exists but holds no database, so a failed open alone must not lead to creating one
    // over it.
    TestEnv::WriteFile(file, QByteArray(4096, 'x'));
    Prepare(file);
    const QString message = Raised([&] { archive.Connect(); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(QStringLiteral("\r\r"))) << "nothing was created";
    EXPECT_EQ(TestEnv::ReadFile(file), QByteArray(4096, 'x'));
}

TEST_F(ArchiveDatabase, ItsWorkFolderGoesWithTheComponent)
{
    const QString work = TestEnv::NewDir(QStringLiteral("temp")) + QLatin1Char('/');
    {
        TQORDBA component;
        component.SetTempPfad(work);
        // The nested folder makes QORDBA non-empty, so a plain rmdir would not remove it.
        QDir().mkpath(work + QStringLiteral("QORDBA/x"));
        TestEnv::WriteFile(work + QStringLiteral("temp.pdf"), "x");
        // This file lies beside QORDBA, not in it, so removing that folder would not take it
        // along; it has to be registered by name.
        component.AddTempFile(work + QStringLiteral("temp.pdf"));
    }
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("QORDBA")));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("temp.pdf")));
}
