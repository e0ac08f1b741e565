#pragma once
// The data module: owns the one connection to the client database for the
// whole run, its default write transaction and a read-only transaction that
// runs from every connect to the next disconnect.
//
// Creating it reads the settings file "QOR_kvr.ini" and opens the client
// database. Only a local database file that does not exist yet is created
// (with its folder); a wrong password, an unreachable server or a damaged
// file is reported with the server's message and nothing is created or
// overwritten. A local name that is no absolute path, or a link to a missing
// file, is refused the same way without being opened. A new database is
// built beside its name and appears under it only complete, so a first
// start that is killed leaves nothing the next start could not build on.
// Destroying it rolls back unsaved work and closes the connection, also one
// whose server has gone away.

#include "platform/ibx/tsavemark.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class TIBSQL;
class TIBTransaction;
class TIBValueList;
class TQORIbDb;

class TdmDaten : public QObject
{
    Q_OBJECT
public:
    explicit TdmDaten(QObject *owner = nullptr);
    ~TdmDaten() override;

    TQORIbDb *dbMandant = nullptr;
    TIBTransaction *ibtrWrite = nullptr;
    TIBTransaction *ibtrRead = nullptr;

    // True when the database is open at the end. On False, LastError tells
    // what the server said.
    bool ConnectDatabase();
    // Opens the database of the settings file again, as after a restore:
    // it creates nothing, whatever is missing. Same answer as ConnectDatabase.
    bool ReopenDatabase();
    QString LastError() const { return FLastError; }

    // Whether the connection still reaches its server; every call on a
    // connection whose server went away fails, also once the server is
    // back. On False LastError tells what the lost connection reported.
    bool ConnectionWorks();
    // After ConnectionWorks said False: makes the connection anew. The lost
    // one is let go (closing every dataset on it that does not outlive it,
    // see TIBCustomDataSet::KeepsRowsWhenLost) only once the server
    // answers a new one, so that on False with the server still away
    // everything stays as it is and LastError keeps what the lost
    // connection reported. Every user of the connection keeps what was
    // typed first and opens its datasets again afterwards; the generators
    // are moved past every key the program drew, so that a key kept for a
    // row the crash kept from being saved is never handed out again.
    bool RenewLostConnection();
    // The one way to make sure of the connection without a word: True when
    // it works, also after being made anew (ConnectionWorks, then
    // RenewLostConnection).
    bool RenewIfLost();
    // The one check before an action that needs the server: True when the
    // connection works, also after being made anew; without a server it
    // tells the clerk in German that the connection is lost and that the
    // action can be repeated once the server is back, and says False.
    // A start that lost the server counts as a lost connection here, so the
    // first action after it connects anew. True without any connection for
    // another reason (the start could not open the file): the action
    // reports that itself.
    bool EnsureConnection();

    // What a user of the connection (a frame with datasets on it) does
    // around a renewal: Keep takes what is typed before the datasets close,
    // Reopen opens them again on the new connection (it may fail when the
    // server goes again: the renewal then fails, and Keep's copy must stay
    // until a later Reopen put it back). One user per owner.
    struct TConnectionUser
    {
        std::function<void()> Keep;
        std::function<void()> Reopen;
    };
    void SetConnectionUser(const QObject *owner, TConnectionUser user);
    void RemoveConnectionUser(const QObject *owner);

    // Short reads: the read-only transaction while it runs (it reads
    // committed data, so it sees what other workstations committed, and a
    // read in it costs no transaction of its own), else nullptr.
    TIBTransaction *RunningRead() const;
    // Runs Work with a statement in the running read-only transaction, or in
    // a short read transaction of its own without it. Both reads tell the
    // clerk of a lost connection and end his action with EAbort.
    void Read(const std::function<void(TIBSQL &)> &work);
    // The same for one statement Query that runs again and again (the
    // look-ups of an employee switch): in the running read-only transaction
    // it is prepared once per connection and kept; Work sets its parameters,
    // runs and reads it.
    void Read(const QString &query, const std::function<void(TIBSQL &)> &work);
    // A settings store that reads in the running read-only transaction, or
    // in one of its own without it.
    std::unique_ptr<TIBValueList> SettingsReader();

    // The mark this workstation's saves leave with their records, so that
    // what became of one whose answer was lost can be read.
    const TSaveMark &SaveMark() const { return FSaveMark; }

    // The settings file and its defaults.
    static QString SettingsFileName();
    static QString DefaultDatabaseName();

    void DataModuleCreate();
    void DataModuleDestroy();
    void dbMandantAfterConnect();
    void dbMandantBeforeDisconnect();

private:
    bool OpenDatabase(bool createMissing);
    void SetConnectParams(const QString &user, const QString &password);
    bool CreateMissingDatabase(const QString &user, const QString &password);

    // Runs Read; when it finds the connection lost, the clerk is told in
    // German, the connection is made anew right after the current event,
    // and EAbort ends the action.
    void ReadTellingALostConnection(const std::function<void()> &read);
    // Moves every generator the program drew from past its highest key.
    void MovePastDrawnKeys();

    QString FLastError;
    // A lost connection was let go and no new one is open yet.
    bool FConnectionLost = false;
    bool FRenewing = false;
    std::map<QString, std::unique_ptr<TIBSQL>> FPrepared;
    std::map<const QObject *, TConnectionUser> FUsers;
    // A workstation is its settings folder on its host.
    const TSaveMark FSaveMark{TSaveMark::WorkstationOf(SettingsFileName())};
};

// The data module of the running program; set by the program start.
extern TdmDaten *dmDaten;
