#include "framework/db/database/tembeddedmaintenance.h"

#include "framework/core/qorsysutils.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/database/qoribtools.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/servicetasks.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/database/tqoribrestoreservice.h"
#include "platform/ibx/tibbackupservice.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibvalidationservice.h"
#include "platform/win/durablefiles.h"
#include "platform/win/tterminalaside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include <sys/stat.h>

namespace {

QString SiblingPrefixOf(const QString &path)
{
    return QFileInfo(path).fileName() + QStringLiteral(".qor");
}

} // namespace

// A name beside Path that nothing uses: the same folder, Path's name, ".qor",
// the id of this process and a random part. The name is reserved
// exclusively and given up again, as the engine creates the file itself and
// refuses an existing one.
QString TEmbeddedMaintenance::NewSiblingName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = CreateUniqueFile(info.absolutePath() + QLatin1Char('/'), SiblingPrefixOf(path), QString());
    if (name.isEmpty())
        throw Exception(QStringLiteral("Im Verzeichnis %1 kann keine Datei angelegt werden: %2")
                            .arg(info.absolutePath(), LastErrorText()));
    QFile::remove(name);
    return name;
}

QString TEmbeddedMaintenance::NewSiblingFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString name = CreateUniqueFolder(info.absolutePath() + QLatin1Char('/'), SiblingPrefixOf(path));
    if (name.isEmpty())
        throw Exception(QStringLiteral("Im Verzeichnis %1 kann keine Datei angelegt werden: %2")
                            .arg(info.absolutePath(), LastErrorText()));
    return name;
}

namespace {

// The permission bits of the file at Path; -1 when there is none.
int FileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Whether the restored database opens with the connection's settings and
// came through to its very last step: the restore brings its database
// online only then, so one that stopped early (a backup cut short) stays
// shut down.
bool RestoreCompleted(const TQORIbDb &db, const QString &restored)
{
    TIBDatabase probe;
    probe.SetDatabaseName(restored);
    probe.SetParams(db.Params());
    probe.SetSQLDialect(db.SQLDialect());
    probe.Open();
    int mode = 0;
    RunInShortTransaction(&probe, SetReadTransactionParams, [&](TIBSQL &query) {
        query.SetSQL(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
        query.ExecQuery();
        mode = query.Field(0).AsInteger();
    });
    probe.Close();
    return mode == 0;
}

} // namespace

QString TEmbeddedMaintenance::SiblingPrefix(const QString &databasePath)
{
    return SiblingPrefixOf(databasePath);
}

IDatabaseMaintenance::TOutcome TEmbeddedMaintenance::Backup(const QString &fileName, QStringList *log)
{
    try {
        TIBBackupService service;
        FDb.ConfigureService(service);
        ServiceTasks::Run(service, TIBBackupService::NoGarbageCollection, FDb.GetDatabasePath(), fileName, nullptr);
        return TOutcome::Done;
    } catch (const Exception &e) {
        ServiceTasks::AppendMessage(e, log);
        return TOutcome::Failed;
    }
}

IDatabaseMaintenance::TOutcome
TEmbeddedMaintenance::BackupFollowed(const QString &fileName,
                                     const std::function<void(const QByteArray &piece)> &piece, QStringList *log,
                                     const std::function<void()> &whole)
{
    // The engine writes the file strictly in order (it can as well write to
    // a pipe): what it has written is final and can be read behind it.
    TIBBackupService service;
    FDb.ConfigureService(service);
    const QString database = FDb.GetDatabasePath();
    // A first write that fails asks for another volume, as a restore does.
    const TTerminalAside noAnswers;
    std::atomic<bool> finished = false;
    std::exception_ptr failure;
    std::thread engine([&] {
        try {
            ServiceTasks::Start(service, TIBBackupService::NoGarbageCollection, database, fileName, false);
            service.WaitForEnd();
            service.Detach();
        } catch (...) {
            // Raised again below, in this thread.
            failure = std::current_exception();
        }
        finished = true;
    });
    auto join = qScopeGuard([&] { engine.join(); });

    constexpr qint64 pieceSize = 1024 * 1024;
    QFile file(fileName);
    bool told = false;
    for (;;) {
        // Seen before the read: a backup that had finished then has nothing
        // left when the read comes back empty.
        const bool done = finished;
        if (done && !told) {
            told = true;
            if (!failure && file.exists() && whole)
                whole();
        }
        if (!file.isOpen())
            file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const QByteArray bytes = file.isOpen() ? file.read(pieceSize) : QByteArray();
        // Served between pieces as well: behind a slow compression the
        // reader may trail the engine for the whole run.
        QCoreApplication::processEvents();
        if (!bytes.isEmpty()) {
            piece(bytes);
            continue;
        }
        if (done)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.join();
    join.dismiss();
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const Exception &e) {
        ServiceTasks::AppendMessage(e, log);
        return TOutcome::Failed;
    }
    return file.isOpen() ? TOutcome::Done : TOutcome::Failed;
}

QString TEmbeddedMaintenance::UnsupportedOption(const QStringList &options) const
{
    QString unknown;
    for (const QString &option : options) {
        if (option.compare(QLatin1String("-NO_VALIDITY"), Qt::CaseInsensitive) != 0)
            unknown = option;
    }
    return unknown;
}

IDatabaseMaintenance::TOutcome TEmbeddedMaintenance::Restore(const QString &fileName, const TRestoreRun &run,
                                                            QStringList *log)
{
    quint32 options = 0;
    for (const QString &option : run.ExtraOptions) {
        if (option.compare(QLatin1String("-NO_VALIDITY"), Qt::CaseInsensitive) == 0)
            options |= TIBRestoreService::NoValidity;
    }
    try {
        return RestoreProven(fileName, run.Rt8k, options, run.Verify, nullptr, run.Cancelled) ? TOutcome::Done
                                                                                            : TOutcome::Cancelled;
    } catch (const Exception &e) {
        ServiceTasks::AppendMessage(e, log);
        return TOutcome::Failed;
    }
}

bool TEmbeddedMaintenance::RestoreProven(const QString &fileName, bool rt8k, quint32 options, bool verify,
                                         QStringList *verboseLog, const std::function<bool()> &cancelled)
{
    const QString path = QFileInfo(FDb.GetDatabasePath()).absoluteFilePath();
    // The engine makes its new file readable by the group whatever the
    // umask, so it is written in a folder only the owner can enter.
    const QString folder = NewSiblingFolder(path);
    const QString sibling = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    auto removeSibling = qScopeGuard([&] {
        QFile::remove(sibling);
        QDir().rmdir(folder);
    });

    TFirebirdBackupHeader header;
    header.ReadFromFile(fileName);
    std::unique_ptr<TIBRestoreService> service;
    if (ServiceTasks::NeedsMetadataRepair(header.GetServerType(), GetServerTypeByName(FDb.GetServerVersion())))
        service = std::make_unique<TqorIBRestoreService>();
    else
        service = std::make_unique<TIBRestoreService>();
    FDb.ConfigureService(*service);
    service->SetPageSize(rt8k ? 8192 : 0);
    try {
        ServiceTasks::Run(*service, TIBRestoreService::CreateNewDB | options, sibling, fileName, verboseLog);
    } catch (const Exception &e) {
        // The engine tells of a full disk in its own words, after which
        // the clerk should read what to do about it.
        if (!MediumFull(sibling))
            throw;
        throw Exception(BackupSteps::CannotWrite(sibling, NoRoomText() + QLatin1Char('\r') + e.Message()));
    }

    // Proven only when it opens and its structure checks out; on a large
    // database that takes a while as well.
    bool completed = false;
    ServiceTasks::RunAside([&] {
        completed = RestoreCompleted(FDb, sibling);
        if (!completed)
            return;
        TIBValidationService validation;
        FDb.ConfigureService(validation);
        validation.SetDatabaseName(sibling);
        validation.Attach();
        validation.ServiceStart();
        ServiceTasks::Drain(validation, nullptr);
        validation.Detach();
    });
    if (!completed)
        throw Exception(QStringLiteral("Die Rücksicherung wurde nicht vollständig abgeschlossen."));

    if (verify)
        return true;
    if (cancelled && cancelled())
        return false;
    // On the disk before it takes the live database's place, and the new
    // name on the disk with it, so that a power cut leaves one of the two;
    // on a busy disk that takes its time as well.
    const int mode = FileMode(path);
    ServiceTasks::RunAside([&] {
        // The restored database is seen by whom the live one was.
        if (mode >= 0 && ::chmod(QFile::encodeName(sibling).constData(), mode_t(mode)) != 0)
            throw Exception(
                QStringLiteral("Die Datenbank %1 konnte nicht ersetzt werden: %2").arg(path, LastErrorText()));
        if (const int error = SyncFileToDisk(sibling))
            throw Exception(
                QStringLiteral("Die Datenbank %1 konnte nicht ersetzt werden: %2").arg(path, SysErrorText(error)));
        if (std::rename(QFile::encodeName(sibling).constData(), QFile::encodeName(path).constData()) != 0)
            throw Exception(
                QStringLiteral("Die Datenbank %1 konnte nicht ersetzt werden: %2").arg(path, LastErrorText()));
        removeSibling.dismiss();
        QDir().rmdir(folder);
        // The database is replaced by now; a folder the system cannot sync
        // keeps the name it writes in its own time.
        SyncFolderToDisk(QFileInfo(path).absolutePath());
    });
    return true;
}

bool TEmbeddedMaintenance::SwitchMode(int action)
{
    const bool shutdown = action == 0 || action == 1;
    if (shutdown && FDb.Connected())
        FDb.Close();
    try {
        ServiceTasks::WithConnectionAside(FDb, [&] {
            TqorIBConfigService service;
            FDb.ConfigureService(service);
            service.Attach();
            switch (action) {
            case 0: service.Shutdown(3, 0, 0); break;
            case 1: service.Shutdown(2, 0, 0); break;
            case 2: service.BringOnline(0); break;
            default: service.BringOnline(2); break;
            }
            service.Detach();
        });
        return true;
    } catch (const Exception &) {
        // The outcome is the answer: the caller decides what a refused
        // switch means.
        return false;
    }
}
