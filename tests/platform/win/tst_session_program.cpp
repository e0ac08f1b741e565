// The program itself, as a clerk starts it and as the session or a terminal
// ends it: started with one of its standard streams closed, a backup and a
// restore each end with their outcome; the end of the session (SIGTERM) or
// Ctrl+C in its terminal at each question and window of the backup and the
// restore ends the program within seconds, with the database openable and
// as it was. The program runs on Qt's VNC platform, and the keys come as a
// viewer's keyboard sends them.

#include "tests/platform/win/vnckeyboard.h"
#include "tests/support/freeport.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"
#include "tests/support/testterminal.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using VncTest::TKeyboard;

const quint32 KeyF10 = 0xffc7;
const QByteArray BackupPassword = "geheim";

QString Program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kolvarendaten");
}

// Used processor time of a process as /proc shows it; empty once it is gone.
QByteArray Ticks(pid_t pid)
{
    // User and system time are the 14th and 15th fields, counted from the
    // third one behind the command name in parentheses.
    const QByteArray text = TestEnv::ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11] + ' ' + fields[12] : QByteArray();
}

// Waits until the process has used no processor time for half a second, as
// when it waits for the clerk; false when it ended or the deadline passed.
bool WaitUntilIdle(pid_t pid, QDeadlineTimer deadline = QDeadlineTimer(60000))
{
    QByteArray last = Ticks(pid);
    for (int quiet = 0; !deadline.hasExpired() && !last.isEmpty(); QThread::msleep(100)) {
        const QByteArray now = Ticks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
        if (quiet >= 5)
            return true;
    }
    return false;
}

// Every file and folder below the folders, for telling when work began.
QStringList Entries(const QStringList &folders)
{
    QStringList entries;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
    }
    return entries;
}

// The folders of one start of the program: data, settings, runtime and
// temporary files of its own, and the screen on a port of its own.
class THome
{
public:
    THome()
        : FRoot(TestEnv::NewDir(QStringLiteral("session"))), FPort(FreeLoopbackPort())
    {
        for (const QString &dir : {Temp(), Runtime(), QFileInfo(DbPath()).absolutePath(), BackupFolder()})
            QDir().mkpath(dir);
        ::chmod(QFile::encodeName(Runtime()).constData(), 0700);
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), FRoot);
        env.insert(QStringLiteral("XDG_DATA_HOME"), FRoot + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FRoot + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        env.insert(QStringLiteral("TMPDIR"), Temp());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=1000x700:port=%1").arg(FPort));
        return env;
    }

    int Port() const { return FPort; }
    QString Temp() const { return FRoot + QStringLiteral("/tmp"); }
    QString Runtime() const { return FRoot + QStringLiteral("/runtime"); }
    QString DbPath() const { return FRoot + QStringLiteral("/data/QOR-Software/Daten/KVR_DATEN.FB3"); }
    QString BackupFolder() const { return FRoot + QStringLiteral("/data/QOR-Software/QOR-Kolvarendaten/Sicherung"); }
    // The name the backup proposes today.
    QString BackupFile() const
    {
        return BackupFolder() + QStringLiteral("/KVR_Datensicherung_")
               + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bak");
    }
    QString Log() const { return FRoot + QStringLiteral("/program.log"); }

private:
    QString FRoot;
    int FPort;
};

// The program started as a desktop starts it, with the standard streams
// Closed (0, 1, 2) closed and the others writing to a log.
class TProgram
{
public:
    TProgram(const THome &home, std::vector<int> closed = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(home.Environment());
        std::vector<QByteArray> strings{Program().toLocal8Bit()};
        for (const QString &entry : environment.toStringList())
            strings.push_back(entry.toLocal8Bit());
        std::vector<char *> envp;
        for (size_t i = 1; i < strings.size(); ++i)
            envp.push_back(strings[i].data());
        envp.push_back(nullptr);
        char *argv[] = {strings[0].data(), nullptr};
        const QByteArray log = QFile::encodeName(home.Log());
        bool close[3] = {false, false, false};
        for (int descriptor : closed)
            close[descriptor] = true;

        FPid = ::fork();
        if (FPid == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // Its own group, as a desktop's start has: a terminal's Ctrl+C
            // of the test does not reach it.
            ::setpgid(0, 0);
            const int input = ::open("/dev/null", O_RDONLY);
            const int output = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            for (int descriptor = 0; descriptor < 3; ++descriptor)
                ::dup2(descriptor == 0 ? input : output, descriptor);
            ::close(input);
            ::close(output);
            for (int descriptor = 0; descriptor < 3; ++descriptor) {
                if (close[descriptor])
                    ::close(descriptor);
            }
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
    }

    ~TProgram()
    {
        if (FPid > 0 && !FEnded) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
    }

    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    pid_t Pid() const { return FPid; }

    bool WaitForEnd(int msecs)
    {
        for (QDeadlineTimer deadline(msecs); !FEnded; QThread::msleep(20)) {
            int status = 0;
            if (::waitpid(FPid, &status, WNOHANG) == FPid) {
                FEnded = true;
                FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (deadline.hasExpired()) {
                return false;
            }
        }
        return true;
    }

    int ExitCode() const { return FExitCode; }

private:
    pid_t FPid = -1;
    bool FEnded = false;
    int FExitCode = -1;
};

// The clerk's ways through the menu "Datei", at a clerk's pace: the next
// key only once the menu or the dialog that the last one opens is there.
// Keys that are already queued while Qt's frame-buffer screen (the VNC
// platform's) shows a window are handed out inside that show; when one of
// them closes the menu being shown, the menu stays in the screen's stack of
// windows after it is gone, and the next repaint reads freed memory.
void OpenBackup(TKeyboard &keys, pid_t pid)
{
    keys.Press('d', {VncTest::KeyAlt});
    WaitUntilIdle(pid);
    keys.Press(VncTest::KeyDown);
    keys.Press(VncTest::KeyReturn);
}

void OpenRestore(TKeyboard &keys, pid_t pid, const QString &file)
{
    keys.Press('d', {VncTest::KeyAlt});
    WaitUntilIdle(pid);
    keys.Press(VncTest::KeyDown);
    keys.Press(VncTest::KeyDown);
    keys.Press(VncTest::KeyReturn);
    WaitUntilIdle(pid);
    // From the page's tab over the database to the file name.
    keys.Press(VncTest::KeyTab);
    keys.Press(VncTest::KeyTab);
    keys.Type(file.toUtf8());
}

// The one line of a table that a test adds after a backup: gone after its
// restore, there while nothing was restored.
const char *const MarkerTable = "KVR_MANDANTEN";
const char *const MarkerRow = "insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (77, 77, 'Nach der Sicherung')";

qint64 Markers(const QString &database)
{
    return DbTest::Value(database, QStringLiteral("select count(*) from %1 where ID = 77").arg(QLatin1String(MarkerTable)));
}

// Runs Work on the program started in Home and ends it by the session's
// end; true when it then ended by itself with 0.
testing::AssertionResult RunAndEnd(const THome &home, const std::function<void(TKeyboard &, pid_t)> &work)
{
    TProgram program(home);
    TKeyboard keys;
    if (!keys.Connect(home.Port(), QDeadlineTimer(30000)))
        return testing::AssertionFailure() << "no screen";
    if (!WaitUntilIdle(program.Pid()))
        return testing::AssertionFailure() << "the start does not end";
    work(keys, program.Pid());
    ::kill(program.Pid(), SIGTERM);
    if (!program.WaitForEnd(20000) || program.ExitCode() != 0)
        return testing::AssertionFailure() << "the program did not end with 0: " << program.ExitCode();
    return testing::AssertionSuccess();
}

// What the cases start from, built once per test program: the client
// database of a first start with client 1 selected (and, for the cases that
// stop work in flight, rows enough that it takes a while), a backup of it
// and a backup protected by a password, each taken before the marker row.
struct TTemplate
{
    QString Database;
    QString Backup;
    QString ProtectedBackup;
};

bool BuildDatabase(const QString &target, bool bulk)
{
    THome home;
    {
        TProgram program(home);
        TKeyboard keys;
        if (!keys.Connect(home.Port(), QDeadlineTimer(30000)) || !WaitUntilIdle(program.Pid()))
            return false;
        ::kill(program.Pid(), SIGTERM);
        if (!program.WaitForEnd(20000))
            return false;
    }
    DbTest::Exec(home.DbPath(), QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (1, 1, 'Lohnbüro Eins')"));
    DbTest::Exec(home.DbPath(), QStringLiteral("update VALUELIST set DATA = '1' "
                                               "where SECTION = 'KVREINSTELLUNG' and IDENT = 'MANDANT'"));
    if (bulk) {
        DbTest::Exec(home.DbPath(), QStringLiteral("create table BULK (ID integer, TEXT varchar(200))"));
        DbTest::Exec(home.DbPath(), QStringLiteral("insert into BULK (ID, TEXT) select first 100000 a.RDB$TYPE, "
                                                   "uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) || "
                                                   "uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) "
                                                   "from RDB$TYPES a cross join RDB$TYPES b cross join RDB$TYPES c"));
    }
    return QFile::copy(home.DbPath(), target);
}

// Makes the proposed backup of Database, with Password when not empty.
bool BuildBackup(const QString &database, const QByteArray &password, const QString &target)
{
    THome home;
    if (!QFile::copy(database, home.DbPath()))
        return false;
    const bool ended = RunAndEnd(home, [&](TKeyboard &keys, pid_t pid) {
        OpenBackup(keys, pid);
        WaitUntilIdle(pid);
        if (!password.isEmpty()) {
            // From the list of databases over the target, the folder, the
            // name and its button to the password.
            for (int i = 0; i < 6; ++i)
                keys.Press(VncTest::KeyTab);
            keys.Type(password);
        }
        keys.Press(KeyF10);
        WaitUntilIdle(pid);
        // "Die Datensicherung wurde ordnungsgemäß erstellt."
        keys.Press(VncTest::KeyReturn);
        WaitUntilIdle(pid);
    });
    return ended && QFile::copy(home.BackupFile(), target);
}

const TTemplate &Template(bool bulk)
{
    static std::unique_ptr<TTemplate> built[2];
    std::unique_ptr<TTemplate> &slot = built[bulk ? 1 : 0];
    if (!slot) {
        slot = std::make_unique<TTemplate>();
        const QString dir = TestEnv::NewDir(QStringLiteral("template"));
        if (BuildDatabase(dir + QStringLiteral("/KVR_DATEN.FB3"), bulk))
            slot->Database = dir + QStringLiteral("/KVR_DATEN.FB3");
    }
    return *slot;
}

// The template's plain backup, made at the first call.
QString TemplateBackup(bool bulk)
{
    TTemplate &slot = const_cast<TTemplate &>(Template(bulk));
    if (slot.Backup.isEmpty() && !slot.Database.isEmpty()) {
        const QString file = TestEnv::NewDir(QStringLiteral("plain")) + QStringLiteral("/plain.bak");
        if (BuildBackup(slot.Database, {}, file))
            slot.Backup = file;
    }
    return slot.Backup;
}

QString ProtectedBackup()
{
    static QString built;
    if (built.isEmpty()) {
        const QString file = TestEnv::NewDir(QStringLiteral("protected")) + QStringLiteral("/geschuetzt.bak");
        if (!Template(false).Database.isEmpty() && BuildBackup(Template(false).Database, BackupPassword, file))
            built = file;
    }
    return built;
}

// A home with the template's database and the marker row added.
void Furnish(const THome &home, bool bulk)
{
    ASSERT_FALSE(Template(bulk).Database.isEmpty()) << "the program's first start failed";
    ASSERT_TRUE(QFile::copy(Template(bulk).Database, home.DbPath()));
    DbTest::Exec(home.DbPath(), QLatin1String(MarkerRow));
}

// ---------------------------------------------------------------------------
// Started with a standard stream closed.

struct TStartCase
{
    const char *name;
    int closed;
    bool restore;
};

class ProgramStartedWithoutAStream : public testing::TestWithParam<TStartCase>
{
};

TEST_P(ProgramStartedWithoutAStream, ABackupOrARestoreEndsWithItsOutcome)
{
    const TStartCase &c = GetParam();
    THome home;
    Furnish(home, false);
    if (HasFatalFailure())
        return;
    const QString backup = home.Temp() + QStringLiteral("/eingang.bak");
    if (c.restore) {
        ASSERT_FALSE(TemplateBackup(false).isEmpty());
        ASSERT_TRUE(QFile::copy(TemplateBackup(false), backup));
    }

    TProgram program(home, {c.closed});
    TKeyboard keys;
    ASSERT_TRUE(keys.Connect(home.Port(), QDeadlineTimer(30000))) << TestEnv::ReadFile(home.Log()).toStdString();
    ASSERT_TRUE(WaitUntilIdle(program.Pid()));
    // The closed stream's number is no connection or file of the program's
    // own, which the backup's putting aside of the streams would cut.
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(program.Pid()).arg(c.closed)),
              QStringLiteral("/dev/null"));
    if (c.restore)
        OpenRestore(keys, program.Pid(), backup);
    else
        OpenBackup(keys, program.Pid());
    ASSERT_TRUE(WaitUntilIdle(program.Pid()));
    keys.Press(KeyF10);
    ASSERT_TRUE(WaitUntilIdle(program.Pid())) << "the program froze or ended in the middle";
    // The outcome's box, then the end of the session.
    keys.Press(VncTest::KeyReturn);
    ASSERT_TRUE(WaitUntilIdle(program.Pid()));
    QElapsedTimer clock;
    clock.start();
    ::kill(program.Pid(), SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(20000)) << "the program outlived the session";
    std::printf("%s: ended %lld ms after SIGTERM\n", c.name, static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(program.ExitCode(), 0);

    if (c.restore) {
        EXPECT_EQ(Markers(home.DbPath()), 0) << "the restore brought the backup's state back\n"
                                             << TestEnv::ReadFile(home.Log()).toStdString();
    } else {
        ASSERT_TRUE(QFileInfo::exists(home.BackupFile()));
        EXPECT_GT(QFileInfo(home.BackupFile()).size(), 0);
        EXPECT_EQ(Markers(home.DbPath()), 1);
        // Whole: its header names the program's backup format.
        EXPECT_TRUE(TestEnv::ReadFile(home.BackupFile()).size() > 1024);
    }
}

const TStartCase StartCases[] = {
    {"stdin_closed_backup", 0, false},
    {"stdout_closed_backup", 1, false},
    {"stderr_closed_backup", 2, false},
};

INSTANTIATE_TEST_SUITE_P(Streams, ProgramStartedWithoutAStream, testing::ValuesIn(StartCases),
                         [](const testing::TestParamInfo<TStartCase> &entry) { return std::string(entry.param.name); });

const TStartCase RestoreStartCases[] = {
    {"stdin_closed_restore", 0, true},
    {"stdout_closed_restore", 1, true},
    {"stderr_closed_restore", 2, true},
};

INSTANTIATE_TEST_SUITE_P(RestoreStreams, ProgramStartedWithoutAStream, testing::ValuesIn(RestoreStartCases),
                         [](const testing::TestParamInfo<TStartCase> &entry) { return std::string(entry.param.name); });

// ---------------------------------------------------------------------------
// The session's end and Ctrl+C at each question and window.

enum class TWay { SigTerm, CtrlC };
enum class TPoint { Replace, Password, BackupProgress, RestoreProgress };

struct TEndCase
{
    const char *name;
    TPoint point;
    TWay way;
};

class ProgramEndedAtAQuestion : public testing::TestWithParam<TEndCase>
{
};

TEST_P(ProgramEndedAtAQuestion, EndsWithinSecondsAndLeavesTheDatabaseAsItWas)
{
    const TEndCase &c = GetParam();
    const bool bulk = c.point == TPoint::BackupProgress || c.point == TPoint::RestoreProgress;
    THome home;
    Furnish(home, bulk);
    if (HasFatalFailure())
        return;
    const QString backup = home.Temp() + QStringLiteral("/eingang.bak");
    // An earlier backup of today's name, which the question is about.
    const QByteArray earlier = "frühere Sicherung";
    if (c.point == TPoint::Replace)
        TestEnv::WriteFile(home.BackupFile(), earlier);
    if (c.point == TPoint::Password) {
        ASSERT_FALSE(ProtectedBackup().isEmpty());
        ASSERT_TRUE(QFile::copy(ProtectedBackup(), backup));
    }
    if (c.point == TPoint::RestoreProgress) {
        ASSERT_FALSE(TemplateBackup(true).isEmpty());
        ASSERT_TRUE(QFile::copy(TemplateBackup(true), backup));
    }

    // Ctrl+C comes from the terminal of the shell that started the program;
    // the session's end is a SIGTERM.
    std::unique_ptr<TestTerminal::TSession> terminal;
    std::unique_ptr<TProgram> desktop;
    pid_t pid = -1;
    if (c.way == TWay::CtrlC) {
        terminal = std::make_unique<TestTerminal::TSession>(Program(), QStringList(), home.Environment());
        ASSERT_TRUE(terminal->Started());
        pid = terminal->Program();
    } else {
        desktop = std::make_unique<TProgram>(home);
        pid = desktop->Pid();
    }
    TKeyboard keys;
    ASSERT_TRUE(keys.Connect(home.Port(), QDeadlineTimer(30000)));
    ASSERT_TRUE(WaitUntilIdle(pid));

    const QStringList watched = c.point == TPoint::BackupProgress
                                    ? QStringList{home.BackupFolder(), home.Temp()}
                                    : QStringList{QFileInfo(home.DbPath()).absolutePath(), home.Temp()};
    if (c.point == TPoint::Replace || c.point == TPoint::BackupProgress)
        OpenBackup(keys, pid);
    else
        OpenRestore(keys, pid, backup);
    ASSERT_TRUE(WaitUntilIdle(pid));
    const QStringList before = Entries(watched);
    keys.Press(KeyF10);
    if (c.point == TPoint::Replace || c.point == TPoint::Password) {
        ASSERT_TRUE(WaitUntilIdle(pid)) << "the question waits for the clerk";
    } else {
        // The work is in flight once its first file appears.
        QDeadlineTimer deadline(60000);
        while (Entries(watched) == before && !deadline.hasExpired())
            QThread::msleep(5);
        ASSERT_FALSE(deadline.hasExpired()) << "the work never began";
    }

    keys.Disconnect();
    ASSERT_TRUE(WaitUntilIdle(pid));
    QElapsedTimer clock;
    clock.start();
    if (terminal)
        terminal->Send("\x03");
    else
        ::kill(pid, SIGTERM);
    const bool ended = terminal ? terminal->WaitForEnd(20000) : desktop->WaitForEnd(20000);
    ASSERT_TRUE(ended) << "the program outlived the request";
    std::printf("%s: ended %lld ms after the request\n", c.name, static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(terminal ? terminal->ExitCode() : desktop->ExitCode(), 0);

    // Released and as it was: the marker row is there, nothing restored.
    EXPECT_EQ(Markers(home.DbPath()), 1);
    if (c.point == TPoint::Replace) {
        EXPECT_EQ(TestEnv::ReadFile(home.BackupFile()), earlier) << "the earlier backup stays";
    }
    // No half-written backup or restore stays behind beside the live files.
    const QStringList left = Entries({home.BackupFolder(), QFileInfo(home.DbPath()).absolutePath()});
    for (const QString &entry : left) {
        const QString name = QFileInfo(entry).fileName();
        EXPECT_TRUE(name == QFileInfo(home.DbPath()).fileName() || entry == home.BackupFile()) << entry.toStdString();
    }
}

const TEndCase EndCases[] = {
    {"SIGTERM_at_Ersetzen", TPoint::Replace, TWay::SigTerm},
    {"SIGTERM_at_backup_progress", TPoint::BackupProgress, TWay::SigTerm},
    {"CtrlC_at_Ersetzen", TPoint::Replace, TWay::CtrlC},
    {"CtrlC_at_backup_progress", TPoint::BackupProgress, TWay::CtrlC},
};

INSTANTIATE_TEST_SUITE_P(Points, ProgramEndedAtAQuestion, testing::ValuesIn(EndCases),
                         [](const testing::TestParamInfo<TEndCase> &entry) { return std::string(entry.param.name); });

// The restore's password question and its progress window.
const TEndCase RestoreEndCases[] = {
    {"SIGTERM_at_password", TPoint::Password, TWay::SigTerm},
    {"CtrlC_at_password", TPoint::Password, TWay::CtrlC},
    {"SIGTERM_at_restore_progress", TPoint::RestoreProgress, TWay::SigTerm},
    {"CtrlC_at_restore_progress", TPoint::RestoreProgress, TWay::CtrlC},
};

INSTANTIATE_TEST_SUITE_P(RestorePoints, ProgramEndedAtAQuestion, testing::ValuesIn(RestoreEndCases),
                         [](const testing::TestParamInfo<TEndCase> &entry) { return std::string(entry.param.name); });

// A program that leads its terminal's session (a terminal window started
// it) gives the terminal up while the engine backs up; Ctrl+C in that
// terminal still ends it afterwards, as the first time.
TEST(ProgramInItsTerminal, CtrlCEndsTheProgramAfterABackup)
{
    THome home;
    Furnish(home, false);
    if (HasFatalFailure())
        return;
    TestTerminal::TSession terminal(Program(), {}, home.Environment(), true);
    ASSERT_TRUE(terminal.Started());
    TKeyboard keys;
    ASSERT_TRUE(keys.Connect(home.Port(), QDeadlineTimer(30000)));
    ASSERT_TRUE(WaitUntilIdle(terminal.Program()));
    OpenBackup(keys, terminal.Program());
    ASSERT_TRUE(WaitUntilIdle(terminal.Program()));
    keys.Press(KeyF10);
    ASSERT_TRUE(WaitUntilIdle(terminal.Program()));
    keys.Press(VncTest::KeyReturn);
    ASSERT_TRUE(WaitUntilIdle(terminal.Program()));
    ASSERT_GT(QFileInfo(home.BackupFile()).size(), 0) << "the backup was made";

    terminal.Send("\x03");
    ASSERT_TRUE(terminal.WaitForEnd(15000)) << "Ctrl+C no longer reaches the program";
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(Markers(home.DbPath()), 1);
}

} // namespace
