#pragma once
// Lets one instance of the program run per user. The first instance holds a
// lock file named after the mutex name and the user and answers on a local
// socket of the same name; a later instance finds the lock taken, asks the
// first one to bring its window to the front and reports that it must end.
// A lock left behind by a crashed process is taken over.
//
// The files live in the user's runtime folder (else the temporary folder);
// the lock and the socket go away with the first instance's guard.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    // MutexName names the guard; WindowClassNames are the classes of the
    // top-level windows the first instance brings to the front on request,
    // in order of preference (see ActivateFirstTopLevelWindow).
    TSingleInstance(const QString &MutexName, const QStringList &WindowClassNames, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True: this process is the first instance; it keeps the lock and answers
    // activation requests from the event loop until the guard is destroyed.
    // Also true, without lock and answers, when no lock can be made at all
    // (folder not writable): a broken folder must not stop the program.
    // False: another instance runs; it has been asked to come to the front
    // (waiting at most about one second for its answer) and nothing else was
    // touched. Call once.
    bool TryStart();

    QString LockFileName() const { return FLockFileName; }
    QString ServerName() const { return FServerName; }

private:
    void AnswerRequests();

    QStringList FWindowClassNames;
    QString FLockFileName;
    QString FServerName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
};

// Brings the first visible top-level window whose class name
// (metaObject()->className()) is in ClassNames to the front, trying the names
// in order: restores it when minimised, shows, raises and activates it.
// Returns the window, or nullptr when there is none.
QWidget *ActivateFirstTopLevelWindow(const QStringList &ClassNames);
