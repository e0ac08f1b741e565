// The single-instance guard: the second start sees the first, asks it to
// bring its login (else main) window to the front and changes nothing else; a
// lock left by a dead process does not block the start.

#include "platform/win/tsingleinstance.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

// The window classes the program's second start looks for.
class TfrmLogin : public QWidget
{
    Q_OBJECT
};

class TfrmMain : public QWidget
{
    Q_OBJECT
};

namespace {

const QStringList WindowClasses = {QStringLiteral("TfrmLogin"), QStringLiteral("TfrmMain")};

QString UniqueName()
{
    return QStringLiteral("KvrTest-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A second start of the program: its guard runs on another thread, as it
// would in another process, while this thread's event loop lets the first
// guard answer.
bool TryStartElsewhere(const QString &name)
{
    bool first = true;
    QEventLoop loop;
    QThread *thread = QThread::create([&] {
        TSingleInstance guard(name, WindowClasses);
        first = guard.TryStart();
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    QCoreApplication::processEvents();
    return first;
}

TEST(SingleInstanceTest, SecondStartSeesTheFirstAndLeavesItAlone)
{
    const QString name = UniqueName();
    QString lockFile;
    {
        TSingleInstance first(name, WindowClasses);
        lockFile = first.LockFileName();
        ASSERT_TRUE(first.TryStart());
        EXPECT_TRUE(QFileInfo::exists(lockFile));
        EXPECT_FALSE(TryStartElsewhere(name));
        // The failed start neither took the lock nor removed the socket.
        EXPECT_TRUE(QFileInfo::exists(lockFile));
        EXPECT_TRUE(QFileInfo::exists(first.ServerName()));
        EXPECT_FALSE(TryStartElsewhere(name));
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_TRUE(TryStartElsewhere(name));
}

TEST(SingleInstanceTest, GuardsOfOtherNamesDoNotMeet)
{
    TSingleInstance first(UniqueName(), WindowClasses);
    ASSERT_TRUE(first.TryStart());
    EXPECT_TRUE(TryStartElsewhere(UniqueName()));
}

TEST(SingleInstanceTest, SecondStartBringsTheRightWindowToTheFront)
{
    const struct Case
    {
        const char *name;
        bool login;           // a TfrmLogin is shown
        bool mainMinimised;   // the TfrmMain is minimised
        const char *expected; // class of the window that must be active
    } cases[] = {
        {"login over main", true, false, "TfrmLogin"},
        {"login over minimised main", true, true, "TfrmLogin"},
        {"minimised main", false, true, "TfrmMain"},
        {"main", false, false, "TfrmMain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = UniqueName();
        TSingleInstance first(name, WindowClasses);
        ASSERT_TRUE(first.TryStart());

        TfrmMain main;
        TfrmLogin login;
        QWidget other;
        if (c.mainMinimised)
            main.showMinimized();
        else
            main.show();
        if (c.login)
            login.show();
        other.show();
        other.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &other);

        EXPECT_FALSE(TryStartElsewhere(name));
        QWidget *active = QApplication::activeWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_STREQ(active->metaObject()->className(), c.expected);
        if (!c.login)
            EXPECT_FALSE(main.isMinimized());
        else
            EXPECT_EQ(main.isMinimized(), c.mainMinimised);
    }
}

TEST(SingleInstanceTest, ClosedOrMissingWindowsStayClosed)
{
    const QString name = UniqueName();
    TSingleInstance first(name, WindowClasses);
    ASSERT_TRUE(first.TryStart());
    {
        // Nothing to activate: the second start still ends quietly.
        EXPECT_FALSE(TryStartElsewhere(name));
    }
    TfrmLogin closedLogin;
    closedLogin.show();
    closedLogin.close();
    TfrmMain main;
    main.show();
    EXPECT_FALSE(TryStartElsewhere(name));
    EXPECT_FALSE(closedLogin.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

TEST(SingleInstanceTest, LockOfADeadProcessDoesNotBlockTheStart)
{
    const QString name = UniqueName();
    TSingleInstance probe(name, WindowClasses);

    QProcess dead;
    dead.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(dead.waitForStarted());
    const qint64 pid = dead.processId();
    ASSERT_TRUE(dead.waitForFinished());

    // What a crashed first instance leaves: its lock and its socket's file.
    TestEnv::WriteFile(probe.LockFileName(), QStringLiteral("%1\nkolvarendaten\n%2\n")
                                                 .arg(pid)
                                                 .arg(QSysInfo::machineHostName())
                                                 .toUtf8());
    TestEnv::WriteFile(probe.ServerName(), QByteArray());

    TSingleInstance first(name, WindowClasses);
    ASSERT_TRUE(first.TryStart());
    TfrmMain main;
    main.show();
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    // The new first instance serves activation requests on the old name.
    EXPECT_FALSE(TryStartElsewhere(name));
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

} // namespace

#include "tst_instance_singleinstance.moc"
