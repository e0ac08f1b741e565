// Backups and restores on a medium that fills up: a small real file system
// (a tmpfs the test mounts) is filled at each point of the run in turn:
// before the first volume, inside it, at each boundary between volumes,
// inside the last one and at its commit; for the restore in its work folder
// and beside the live database. After each run either the backup is
// reported made and restores to the data it was made of, or the clerk is
// told of the failed write and the earlier backup of that name is byte for
// byte as it was, with nothing of the failed run left beside it.
// Every run prints one line of the fill table ("@fill").

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tbackupvolumeheader.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"
#include "tests/support/testenv.h"
#include "tests/support/testserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QBuffer>
#include <QCoreApplication>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

constexpr qint64 Page = 4096;

// A tmpfs of its own, unmounted again at the end. Mounting needs root; where
// the system refuses, Refusal says why and the test skips.
class TSmallMedium
{
public:
    explicit TSmallMedium(int kilobytes)
    {
        Dir = TestEnv::NewDir(QStringLiteral("medium"));
        const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(Dir).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
            == 0)
            FMounted = true;
        else
            Refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TSmallMedium()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(Dir).constData(), MNT_DETACH);
    }
    TSmallMedium(const TSmallMedium &) = delete;
    TSmallMedium &operator=(const TSmallMedium &) = delete;

    bool Mounted() const { return FMounted; }

    qint64 Free() const
    {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(Dir).constData(), &st) != 0)
            return -1;
        return qint64(st.f_bavail) * qint64(st.f_frsize);
    }

    // A filler file takes all the room but Leave bytes (whole pages).
    void Fill(qint64 leave)
    {
        leave = leave / Page * Page;
        qint64 take = Free() - leave;
        QFile filler(FillerName());
        ASSERT_TRUE(filler.open(QIODevice::Append));
        const QByteArray block(64 * 1024, '\0');
        while (take > 0) {
            const qint64 piece = std::min<qint64>(take, block.size());
            ASSERT_EQ(filler.write(block.constData(), piece), piece);
            take -= piece;
        }
        ASSERT_TRUE(filler.flush());
    }
    void Unfill() { QFile::remove(FillerName()); }

    // The files on the medium with their bytes, the filler left out.
    QMap<QString, QByteArray> Files(const QString &folder = QString()) const
    {
        QMap<QString, QByteArray> files;
        const QDir dir(folder.isEmpty() ? Dir : folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (dir.filePath(name) != FillerName())
                files.insert(name, TestEnv::ReadFile(dir.filePath(name)));
        }
        return files;
    }

    QString Dir;
    QString Refusal;

private:
    QString FillerName() const { return Dir + QStringLiteral("/fueller"); }

    bool FMounted = false;
};

#define KVR_REQUIRE_MEDIUM(medium)                                                                            \
    do {                                                                                                        \
        if (!(medium).Mounted())                                                                                \
            GTEST_SKIP() << "no small file system can be mounted here (" << (medium).Refusal.toStdString()     \
                         << "); the writer's own failure path is tested in tst_backupfile_pack";              \
    } while (false)

// A connection whose medium answers as the real one, at most Cap bytes per
// volume (to get several volumes of a small database), and which runs
// Before and After around the answer to each query (call 0 first).
class TFillDb : public TQORIbDb
{
public:
    qint64 Cap = -1;
    int Calls = 0;
    std::function<void(int call)> Before;
    std::function<void(int call)> After;

    qint64 GetMediaCapacity(const QString &Path, int MediaType) override
    {
        const int call = Calls++;
        if (Before)
            Before(call);
        qint64 capacity = TQORIbDb::GetMediaCapacity(Path, MediaType);
        if (Cap > 0 && capacity > Cap)
            capacity = Cap;
        if (After)
            After(call);
        return capacity;
    }
};

// What the data of a database come to; equal data give equal sums.
struct TDataSum
{
    qint64 Rows = 0;
    qint64 Sum = 0;
    bool operator==(const TDataSum &other) const { return Rows == other.Rows && Sum == other.Sum; }
};

const QString DataTable = QStringLiteral("create table D (ID integer not null primary key, V varchar(100))");

// The value of row I: digits that compress to about half.
QString RowValue(int i)
{
    quint64 x = quint64(i) * 0x9E3779B97F4A7C15ull;
    QString value;
    for (int j = 0; j < 4; ++j) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        value += QString::number(x % 100000000000000000ull);
    }
    return value.left(100);
}

const QString SumQuery = QStringLiteral("select count(*), sum(mod(hash(V), 1000003)) from D");

// The database a run works on: local (embedded services) or on the test
// server (gbak).
class TTarget
{
public:
    virtual ~TTarget() = default;
    virtual QString Kind() const = 0;
    virtual std::unique_ptr<DbTest::Session> Session() = 0;
    virtual void Configure(TFillDb &db) = 0;
    // The live database's bytes, where the test can read them.
    virtual QByteArray Bytes() = 0;

    void Exec(const QString &statement)
    {
        const auto s = Session();
        s->Exec(statement);
        s->tr.Commit();
    }
    // Rows From to To - 1 in one transaction.
    void Insert(int from, int to)
    {
        const auto s = Session();
        for (int i = from; i < to; ++i)
            s->Exec(QStringLiteral("insert into D values (%1, '%2')").arg(i).arg(RowValue(i)));
        s->tr.Commit();
    }
    TDataSum Sum()
    {
        const auto s = Session();
        s->Exec(SumQuery);
        const TDataSum sum{s->sql.Field(0).AsInt64(), s->sql.Field(1).AsInt64()};
        s->sql.Close();
        return sum;
    }

protected:
    void Create()
    {
        Exec(DataTable);
        Insert(0, 3000);
    }
};

class TLocalTarget : public TTarget
{
public:
    explicit TLocalTarget(const QString &path) : Path(path) { Create(); }
    QString Kind() const override { return QStringLiteral("lokal"); }
    std::unique_ptr<DbTest::Session> Session() override { return std::make_unique<DbTest::Session>(Path); }
    void Configure(TFillDb &db) override
    {
        db.SetDatabaseName(Path);
        db.SetParams(DbTest::ConnectParams());
    }
    QByteArray Bytes() override { return TestEnv::ReadFile(Path); }

    QString Path;
};

class TServerTarget : public TTarget
{
public:
    explicit TServerTarget(TestServer::Instance &server) : Server(server), Name(server.NewDatabase()) { Create(); }
    QString Kind() const override { return QStringLiteral("Server"); }
    std::unique_ptr<DbTest::Session> Session() override
    {
        return std::make_unique<DbTest::Session>(Name, 3, Server.ConnectParams());
    }
    void Configure(TFillDb &db) override
    {
        db.SetDatabaseName(Name);
        db.SetParams(Server.ConnectParams());
        db.SetGbakPath(QStringLiteral("/usr/bin/gbak"));
        db.SetGfixPath(QStringLiteral("/usr/bin/gfix"));
    }
    QByteArray Bytes() override { return TestEnv::ReadFile(TestServer::Instance::LocalPath(Name)); }

    TestServer::Instance &Server;
    QString Name;
};

struct TConnection
{
    explicit TConnection(TTarget &target)
    {
        target.Configure(db);
        db.SetUpdateOnConnect(false);
        db.SetDatabaseNumber(3);
        db.SetProgramm(TQORIbDb::ProgrammKolvarendaten);
        SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
    }
    TFillDb db;
    TIBTransaction tr;
};

QString Joined(const QStringList &lines)
{
    QString text = lines.join(QStringLiteral(" / "));
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

void PrintFillLine(const QString &what, const QString &kind, const QString &point, bool made, const QString &text)
{
    std::printf("@fill | %s | %s | %s | %s | %s |\n", qPrintable(what), qPrintable(kind), qPrintable(point),
                made ? "gemacht" : "abgelehnt", qPrintable(text));
    std::fflush(stdout);
}

// ---- The backup ----------------------------------------------------------------

// Where the medium fills during a backup.
enum class TPoint {
    FullAtStart,   // no room from the start
    FewFree,       // a few kilobytes free from the start, no limit per volume
    BeforeFirst,   // right after the first volume's query: nothing of it fits
    InsideFirst,   // half of the first volume fits
    Boundary,      // volume Volume fits exactly, the next finds the medium full when it writes
    BoundaryAsked, // volume Volume fits exactly, the next one's query already sees the full medium
    Retried,       // as BoundaryAsked; the clerk frees room and answers "Wiederholen"
    InsideLast,    // half of the last volume fits
    AtCommit,      // the last volume but for its last page: its last bytes leave the buffer only at the end
    Room,          // everything fits
    StreamInside,  // one volume written while the engine writes: half of it fits
    StreamCommit,  // one volume written while the engine writes: all but its last page fits
    StreamRoom,    // one volume written while the engine writes, with room
};

struct TBackupCase
{
    const char *Name;
    TPoint Point;
    int Volume; // for the boundaries: the volume that still fits
    bool Validate;
};

const TBackupCase BackupCases[] = {
    {"voll von Anfang an", TPoint::FullAtStart, 0, false},
    {"4 KB frei von Anfang an", TPoint::FewFree, 0, false},
    {"vor dem ersten Volume", TPoint::BeforeFirst, 0, true},
    {"im ersten Volume", TPoint::InsideFirst, 0, true},
    {"Grenze 1|2", TPoint::Boundary, 1, true},
    {"Grenze 2|3", TPoint::Boundary, 2, false},
    {"Grenze 3|4", TPoint::Boundary, 3, true},
    {"Grenze 1|2, Platz vorher gemessen", TPoint::BoundaryAsked, 1, false},
    {"Grenze 2|3, Platz vorher gemessen, Wiederholen", TPoint::Retried, 2, true},
    {"im letzten Volume", TPoint::InsideLast, 0, false},
    {"beim Abschluss des letzten Volumes", TPoint::AtCommit, 0, true},
    {"Platz genug, mehrere Volumes", TPoint::Room, 0, false},
    {"ein Volume beim Sichern: darin", TPoint::StreamInside, 0, false},
    {"ein Volume beim Sichern: beim Abschluss", TPoint::StreamCommit, 0, false},
    {"ein Volume beim Sichern: Platz genug", TPoint::StreamRoom, 0, false},
};

bool Streamed(TPoint point)
{
    return point == TPoint::StreamInside || point == TPoint::StreamCommit || point == TPoint::StreamRoom;
}

// A per-volume limit that makes at least four volumes and a last one of a
// few kilobytes inside its page, so that it lies in the file's buffer until
// the end and the page cut lands inside it.
qint64 VolumeCap(qint64 total)
{
    for (qint64 cap = 20 * 1024; cap < total / 3; cap += 512) {
        const qint64 last = total % (cap - 31) + 31;
        if (last > Page && last < 3 * Page && last % Page > 1000 && last % Page < Page - 1000)
            return cap;
    }
    return 20 * 1024;
}

class BackupMedium : public ::testing::TestWithParam<std::tuple<bool, TBackupCase>>
{
protected:
    // Started only for the runs that need it: every run is a process of its own.
    static TestServer::Instance *Server()
    {
        if (!server)
            server = new TestServer::Instance({QStringLiteral("/usr/bin/gbak")});
        return server;
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static inline TestServer::Instance *server = nullptr;
};

TEST_P(BackupMedium, FilledAtEachPointTheBackupIsMadeOrTheEarlierOneStays)
{
    const auto &[onServer, c] = GetParam();
    TSmallMedium medium(4096);
    KVR_REQUIRE_MEDIUM(medium);
    std::unique_ptr<TTarget> target;
    if (onServer) {
        KVR_REQUIRE_TEST_SERVER(Server());
        target = std::make_unique<TServerTarget>(*Server());
    } else {
        target = std::make_unique<TLocalTarget>(DbTest::NewDatabaseFile());
    }
    ScriptedMsgDlg messages;
    const QString file = medium.Dir + QStringLiteral("/kvr.bak");
    const bool streamed = Streamed(c.Point);
    // A limit per volume gives a small database several volumes; one
    // written while the engine writes needs the whole medium.
    const qint64 firstCap = streamed || c.Point == TPoint::FewFree ? -1 : 24 * 1024;
    QStringList log;

    // The earlier backup of the name, of the data as they are now.
    const TDataSum before = target->Sum();
    {
        TConnection earlier(*target);
        earlier.db.Cap = firstCap;
        earlier.db.Open();
        ASSERT_TRUE(earlier.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        earlier.db.Close();
    }
    const QMap<QString, QByteArray> earlierFiles = medium.Files();
    ASSERT_FALSE(earlierFiles.isEmpty());
    target->Insert(3000, 3600);
    const TDataSum after = target->Sum();
    ASSERT_FALSE(after == before);

    qint64 streamBytes = 0;
    if (streamed) {
        // A trial elsewhere tells the size of the stream of these data.
        TConnection trial(*target);
        trial.db.Open();
        const QString probe = TestEnv::NewDir(QStringLiteral("probe")) + QStringLiteral("/kvr.bak");
        ASSERT_TRUE(trial.db.Backup(probe, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        trial.db.Close();
        streamBytes = QFileInfo(probe).size() - 31;
    }

    TConnection run(*target);
    run.db.Cap = firstCap;
    messages.Clear();
    // The volumes' queries come once the stream is complete in its work
    // file, each after the volume before is written: K is the volume whose
    // query runs, 0 before them.
    const QString streamPattern = QStringLiteral("qor%1-*").arg(QCoreApplication::applicationPid());
    int k = 0;
    int volumes = 0;
    qint64 lastBytes = 0;
    run.db.Before = [&](int) {
        if (streamed)
            return;
        if (k == 0) {
            const QFileInfoList work =
                QDir(run.db.TempDir()).entryInfoList({streamPattern}, QDir::Files | QDir::Hidden);
            if (work.isEmpty())
                return;
            // The limit that gives a last volume of a few kilobytes inside
            // its page: it stays in the file's buffer until the end.
            const qint64 total = work.first().size();
            run.db.Cap = VolumeCap(total);
            volumes = int((total + run.db.Cap - 32) / (run.db.Cap - 31));
            lastBytes = total - qint64(volumes - 1) * (run.db.Cap - 31) + 31;
        }
        ++k;
        if ((c.Point == TPoint::BoundaryAsked || c.Point == TPoint::Retried) && k == c.Volume + 1)
            medium.Fill(0);
    };
    run.db.After = [&](int call) {
        const auto pagesOf = [](qint64 bytes) { return (bytes + Page - 1) / Page; };
        if (streamed) {
            if (call == 0 && c.Point == TPoint::StreamInside)
                medium.Fill(streamBytes / 2);
            if (call == 0 && c.Point == TPoint::StreamCommit)
                medium.Fill((pagesOf(streamBytes + 31) - 1) * Page);
            return;
        }
        if (k == 0)
            return;
        const qint64 volumeBytes = run.db.Cap;
        if ((c.Point == TPoint::BeforeFirst && k == 1) || (c.Point == TPoint::Boundary && k == c.Volume + 1))
            medium.Fill(0);
        else if (c.Point == TPoint::InsideFirst && k == 1)
            medium.Fill(volumeBytes / 2);
        else if (c.Point == TPoint::InsideLast && k == volumes)
            medium.Fill(lastBytes / 2);
        else if (c.Point == TPoint::AtCommit && k == volumes)
            medium.Fill((pagesOf(lastBytes) - 1) * Page);
    };
    if (c.Point == TPoint::BoundaryAsked || c.Point == TPoint::FullAtStart || c.Point == TPoint::FewFree)
        messages.Answer(mrCancel);
    if (c.Point == TPoint::FullAtStart)
        medium.Fill(0);
    if (c.Point == TPoint::FewFree) {
        // Volumes smaller than the file's buffer: nothing of them is on
        // the medium until it is flushed.
        run.db.Before = nullptr;
        run.db.After = nullptr;
        medium.Fill(Page);
    }
    if (c.Point == TPoint::Retried) {
        // The clerk makes room before answering.
        messages.WhileShown = [&](const ScriptedMsgDlg::Message &) { medium.Unfill(); };
        messages.Answer(mrRetry);
    }

    log.clear();
    run.db.Open();
    const bool made = run.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, c.Validate, 2, &log, QString());
    run.db.Close();
    medium.Unfill();

    QStringList seen = log;
    for (const auto &m : messages.Messages())
        seen.prepend(m.Text());
    PrintFillLine(QStringLiteral("Sicherung"), target->Kind(), QString::fromUtf8(c.Name), made, Joined(seen));

    const QMap<QString, QByteArray> files = medium.Files();
    if (made) {
        // Made: it restores to the data it was made of.
        EXPECT_TRUE(files != earlierFiles);
        // Only volumes of the new backup are left: none of the earlier one's
        // beyond the new one's last.
        TBackupVolumeHeader first;
        QBuffer firstBytes;
        firstBytes.setData(files.value(QStringLiteral("kvr.bak")));
        firstBytes.open(QIODevice::ReadOnly);
        ASSERT_TRUE(first.ReadFrom(firstBytes));
        for (auto f = files.cbegin(); f != files.cend(); ++f) {
            QBuffer bytes;
            bytes.setData(f.value());
            bytes.open(QIODevice::ReadOnly);
            TBackupVolumeHeader header;
            EXPECT_TRUE(header.ReadFrom(bytes) && header.SameBackup(first)) << f.key().toStdString();
        }
        target->Exec(QStringLiteral("delete from D"));
        QStringList restoreLog;
        TConnection restore(*target);
        ASSERT_TRUE(restore.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 0, &restoreLog, QString()))
            << restoreLog.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(target->Sum().Rows, after.Rows);
        EXPECT_TRUE(target->Sum() == after);
        EXPECT_TRUE(c.Point == TPoint::Room || c.Point == TPoint::StreamRoom || c.Point == TPoint::Retried
                    || c.Point == TPoint::StreamCommit)
            << "reported made though the medium filled";
    } else {
        // Told why, and the earlier backup byte for byte with nothing beside it.
        EXPECT_EQ(files.keys(), earlierFiles.keys());
        EXPECT_TRUE(files == earlierFiles) << "the earlier backup changed";
        const QString text = Joined(seen);
        if (c.Point == TPoint::BoundaryAsked || c.Point == TPoint::FullAtStart || c.Point == TPoint::FewFree) {
            EXPECT_TRUE(text.contains(QStringLiteral("Auf diesem Datenträger ist kein Platz mehr vorhanden.")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Datensicherung wurde von Benutzer abgebrochen.")))
                << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("konnte nicht geschrieben werden.")) && text.contains(NoRoomText()))
                << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("ordnungsgemäß"))) << text.toStdString();
        EXPECT_FALSE(c.Point == TPoint::Room || c.Point == TPoint::StreamRoom || c.Point == TPoint::Retried)
            << text.toStdString();
    }
}

std::string BackupCaseName(const ::testing::TestParamInfo<std::tuple<bool, TBackupCase>> &info)
{
    std::string name = std::get<0>(info.param) ? "Server_" : "Local_";
    for (const char *p = std::get<1>(info.param).Name; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch))
            name += char(ch);
        else if (ch < 0x80 && !name.empty() && name.back() != '_')
            name += '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(FillTable, BackupMedium,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(BackupCases)), BackupCaseName);

// ---- The restore ---------------------------------------------------------------

enum class TRestorePoint {
    WorkBefore,   // the work folder has no room at all
    WorkJoin,     // half the joined volumes fit
    WorkTool,     // the joined volumes and half the engine's file fit
    WorkToolEnd,  // all but the last page of the engine's file fits
    WorkRoom,     // everything fits
    TargetBefore, // no room beside the live database
    TargetInside, // half the restored database fits beside the live one
    TargetRoom,   // room for the restored database
};

struct TRestoreCase
{
    const char *Name;
    TRestorePoint Point;
};

const TRestoreCase RestoreCases[] = {
    {"Arbeitsordner: vor dem Zusammenfügen", TRestorePoint::WorkBefore},
    {"Arbeitsordner: beim Zusammenfügen der Volumes", TRestorePoint::WorkJoin},
    {"Arbeitsordner: in der Datei der Engine", TRestorePoint::WorkTool},
    {"Arbeitsordner: am Ende der Datei der Engine", TRestorePoint::WorkToolEnd},
    {"Arbeitsordner: Platz genug", TRestorePoint::WorkRoom},
    {"Zielordner: kein Platz", TRestorePoint::TargetBefore},
    {"Zielordner: in der neuen Datenbank", TRestorePoint::TargetInside},
    {"Zielordner: Platz genug", TRestorePoint::TargetRoom},
};

bool InWorkFolder(TRestorePoint point)
{
    return point <= TRestorePoint::WorkRoom;
}

// TMPDIR for the length of a run.
struct TTempDirAside
{
    explicit TTempDirAside(const QString &dir) : Saved(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir)); }
    ~TTempDirAside() { qputenv("TMPDIR", Saved); }
    QByteArray Saved;
};

class RestoreMedium : public ::testing::TestWithParam<TRestoreCase>
{
};

TEST_P(RestoreMedium, FilledAtEachPointTheRestoreIsDoneOrTheDatabaseStays)
{
    const TRestoreCase &c = GetParam();
    TSmallMedium medium(16384);
    KVR_REQUIRE_MEDIUM(medium);
    ScriptedMsgDlg messages;
    const bool work = InWorkFolder(c.Point);
    const QString path = work ? DbTest::NewDatabaseFile() : DbTest::NewDatabaseFile(3, medium.Dir + QStringLiteral("/kvr.fdb"));
    TLocalTarget target(path);
    const TDataSum saved = target.Sum();

    // A backup of several volumes elsewhere, and what its parts come to.
    const QString file = TestEnv::NewDir(QStringLiteral("bak")) + QStringLiteral("/kvr.bak");
    QStringList log;
    qint64 streamBytes = 0;
    qint64 toolBytes = 0;
    {
        TConnection backup(target);
        backup.db.Cap = 24 * 1024;
        backup.db.Open();
        ASSERT_TRUE(backup.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        const QString tool = TestEnv::NewDir(QStringLiteral("tool")) + QStringLiteral("/kvr.fbk");
        ASSERT_TRUE(backup.db.UnpackBackup(file, tool, 0, nullptr, true, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        toolBytes = QFileInfo(tool).size();
        backup.db.Close();
        for (int k = 1; QFileInfo::exists(VolumeFileName(file, k)); ++k)
            streamBytes += QFileInfo(VolumeFileName(file, k)).size() - 31;
    }
    target.Exec(QStringLiteral("delete from D where ID < 1000"));
    const TDataSum changed = target.Sum();
    const QByteArray liveBytes = target.Bytes();
    const QMap<QString, QByteArray> mediumBefore = medium.Files();

    const auto pagesOf = [](qint64 bytes) { return (bytes + Page - 1) / Page; };
    std::optional<qint64> leave;
    switch (c.Point) {
    case TRestorePoint::WorkBefore:
    case TRestorePoint::TargetBefore:
        leave = 0;
        break;
    case TRestorePoint::WorkJoin:
        leave = streamBytes / 2;
        break;
    case TRestorePoint::WorkTool:
        leave = pagesOf(streamBytes) * Page + toolBytes / 2;
        break;
    case TRestorePoint::WorkToolEnd:
        leave = (pagesOf(streamBytes) + pagesOf(toolBytes) - 1) * Page;
        break;
    case TRestorePoint::TargetInside:
        // The new database takes more than the engine's file of its data.
        leave = toolBytes / 2;
        break;
    default:
        break;
    }

    messages.Clear();
    bool restored = false;
    log.clear();
    {
        std::optional<TTempDirAside> aside;
        if (work)
            aside.emplace(medium.Dir);
        TConnection run(target);
        if (leave)
            medium.Fill(*leave);
        restored = run.db.Restore(file, rt_Default, 0, nullptr, QString(), false, 0, &log, QString());
    }
    medium.Unfill();

    QStringList seen = log;
    for (const auto &m : messages.Messages())
        seen.prepend(m.Text());
    const QString text = Joined(seen);
    PrintFillLine(QStringLiteral("Rücksicherung"), QStringLiteral("lokal"), QString::fromUtf8(c.Name), restored, text);

    const bool room = c.Point == TRestorePoint::WorkRoom || c.Point == TRestorePoint::TargetRoom;
    EXPECT_EQ(restored, room) << text.toStdString();
    if (restored) {
        EXPECT_TRUE(target.Sum() == saved);
    } else {
        EXPECT_EQ(target.Bytes(), liveBytes) << "the live database changed";
        EXPECT_TRUE(target.Sum() == changed);
        EXPECT_FALSE(text.contains(QStringLiteral("keine gültige Datensicherungsdatei"))) << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
        if (work) {
            EXPECT_TRUE(text.contains(QStringLiteral("konnte nicht geschrieben werden.")) && text.contains(NoRoomText()))
                << text.toStdString();
        }
    }
    // Nothing of the run is left on the medium: no work file, no new database beside the live one.
    QMap<QString, QByteArray> left = medium.Files();
    if (work) {
        const QString workDir = medium.Dir + QStringLiteral("/kvr-") + QString::number(::geteuid());
        EXPECT_TRUE(medium.Files(workDir).isEmpty()) << medium.Files(workDir).keys().join(QLatin1Char(' ')).toStdString();
        left.remove(QFileInfo(workDir).fileName());
    } else {
        left.remove(QStringLiteral("kvr.fdb"));
    }
    QMap<QString, QByteArray> expected = mediumBefore;
    expected.remove(QStringLiteral("kvr.fdb"));
    EXPECT_EQ(left.keys(), expected.keys());
}

std::string RestoreCaseName(const ::testing::TestParamInfo<TRestoreCase> &info)
{
    std::string name;
    for (const char *p = info.param.Name; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch))
            name += char(ch);
        else if (ch < 0x80 && !name.empty() && name.back() != '_')
            name += '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(FillTable, RestoreMedium, ::testing::ValuesIn(RestoreCases), RestoreCaseName);

} // namespace
