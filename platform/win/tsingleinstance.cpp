#include "platform/win/tsingleinstance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>

namespace {

const QByteArray ActivationRequest = QByteArrayLiteral("activate\n");
const QByteArray ActivationAnswer = QByteArrayLiteral("ok\n");
constexpr int AnswerTimeoutMs = 1000;
constexpr qint64 MaxRequestLength = 64;

// The runtime folder is private to the user; the temporary folder is shared,
// hence the user id in the names.
QString GuardPathBase(const QString &mutexName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + mutexName + QLatin1Char('-') + QString::number(::getuid());
}

void RequestActivation(const QString &serverName)
{
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return;
    socket.write(ActivationRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return;
    while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
}

} // namespace

TSingleInstance::TSingleInstance(const QString &MutexName, const QStringList &WindowClassNames, QObject *parent)
    : QObject(parent), FWindowClassNames(WindowClassNames)
{
    const QString base = GuardPathBase(MutexName);
    FLockFileName = base + QLatin1String(".lock");
    FServerName = base + QLatin1String(".socket");
}

TSingleInstance::~TSingleInstance()
{
    // The socket goes before the lock, so that a starting instance that wins
    // the lock never finds a server that is about to close.
    delete FServer;
    FServer = nullptr;
}

bool TSingleInstance::TryStart()
{
    FLock = std::make_unique<QLockFile>(FLockFileName);
    // Only a dead owner makes a lock stale, never its age: the first instance
    // may run for weeks.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0)) {
        // Holding the lock, any socket of this name belongs to a dead instance.
        QLocalServer::removeServer(FServerName);
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::AnswerRequests);
        FServer->listen(FServerName);
        return true;
    }
    if (FLock->error() != QLockFile::LockFailedError) {
        // The lock cannot be made at all (folder not writable, ...): run as
        // the first instance rather than refuse to start, but without serving
        // a socket that might belong to someone else.
        FLock.reset();
        return true;
    }
    FLock.reset();
    RequestActivation(FServerName);
    return false;
}

void TSingleInstance::AnswerRequests()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequestLength)
                    socket->disconnectFromServer();
                return;
            }
            if (socket->readLine(MaxRequestLength) == ActivationRequest) {
                ActivateFirstTopLevelWindow(FWindowClassNames);
                socket->write(ActivationAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}

QWidget *ActivateFirstTopLevelWindow(const QStringList &ClassNames)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QString &name : ClassNames) {
        for (QWidget *window : windows) {
            // A hidden window is a closed one: it must not come back.
            if (!window->isVisible() || QLatin1String(window->metaObject()->className()) != name)
                continue;
            if (window->isMinimized())
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    return nullptr;
}
