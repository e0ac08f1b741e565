// Backup and restore dialog figures: the client database with 200,000
// movement rows, backed up through the backup dialog and restored through
// the restore dialog (OK pressed, the run with its progress window and
// questions), with the backup component set up as the main window sets it
// up: its test restore after every backup and its check before every
// restore on, as they are by default, the program's compression level 3
// (and level 2 beside it).
//
// The baselines do the same work by the cheapest means the engine offers:
// for the backup the services backup followed by a services restore of its
// file into a scratch database; for the restore a services restore into a
// new file (what proves the backup and what replaces the database at once),
// and the same followed by the validation of the new file, which the
// program's proof includes. Five rounds run the sides in turn, every other
// round in the reverse order, so that other work on the machine hits them
// alike. Prints the load of the machine, for each side the minimum, median
// and maximum of its times and the ratios of the medians (with the spread
// of the rounds' ratios), and the files' sizes; run by hand, and with
// `taskset -c 0,1` for two cores.

#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qorfolders.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "bench/benchservices.h"
#include "framework/db/database/servicetasks.h"
#include "platform/ibx/tibrestoreservice.h"
#include "platform/ibx/tibvalidationservice.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using BenchClientDb::MiB;
using BenchClientDb::Seconds;

namespace {

using BenchServices::BareRestore;
using BenchServices::BareValidate;

constexpr int Rounds = 5;
constexpr int Levels[] = {3, 2};
constexpr double Goal = 1.3;

void PrintLoad(const char *when)
{
    std::printf("uptime %s: ", when);
    std::fflush(stdout);
    std::system("uptime");
}

// The backup component as the main window makes it and prepares it before
// a backup or restore.
void SetUpAsTheMainWindow(TqorIBBackupRestore &component, TQORIbDb &db)
{
    TqorIBBRDatabaseItem *item = component.Databases().Add();
    item->SetDatabase(&db);
    item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
    component.MailEnabled = false;
    component.BurnEnabled = false;
    const QString folder = GetProgramDataDir() + QStringLiteral("Sicherung/");
    QDir().mkpath(folder);
    component.Programm = TQORIbDb::ProgrammKolvarendaten;
    component.SetDefaultDir(folder);
}

// Each side's runs, and the size of its last file.
struct TSide
{
    std::vector<double> Runs;
    double FileMiB = 0;
};

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        BenchClientDb::Fill(db);
        std::printf("%d movement rows, database %.1f MiB, %d cores; %d rounds, the sides in turn\n",
                    BenchClientDb::Rows, MiB(QFileInfo(db.DatabaseName()).size()), QThread::idealThreadCount(),
                    Rounds);
        PrintLoad("before");

        TqorIBBackupRestore component;
        SetUpAsTheMainWindow(component, db);
        TqorIBBRDatabaseItem *item = component.Databases().Item(0);
        std::printf("test restore after the backup %s, check before the restore %s\n",
                    component.ValidateAfterBackup ? "on" : "off", component.ValidateBeforeRestore ? "on" : "off");
        const QString folder = component.EffectiveDefaultDir();
        const QString scratch = dir.filePath(QStringLiteral("scratch.fdb"));
        QStringList log;
        bool ok = true;

        // A side's run into its own file, which goes once its size is known
        // (25 backups of the database would fill the temporary folder).
        const auto timed = [&](TSide &side, const QString &file, const std::function<bool()> &work) {
            side.Runs.push_back(Seconds(work, ok));
            side.FileMiB = MiB(QFileInfo(file).size());
            QFile::remove(file);
        };

        // Backup: services backup and restore of its file into a scratch
        // database (and its validation, timed apart) against the dialog.
        TSide bareBackup;
        TSide bareBackupChecked;
        std::array<TSide, 2> viaDialog;
        for (int round = 0; round < Rounds; ++round) {
            std::vector<std::function<void()>> sides;
            sides.push_back([&, round] {
                const QString file = folder + QStringLiteral("bare%1.fbk").arg(round);
                double validation = 0;
                timed(bareBackup, file, [&] {
                    const bool done = db.ServiceBackup(file, &log) && BareRestore(db, file, scratch);
                    validation = Seconds([&] { return BareValidate(db, scratch); }, ok);
                    return done;
                });
                bareBackupChecked.Runs.push_back(bareBackup.Runs.back() + validation);
                bareBackup.Runs.back() -= validation;
                QFile::remove(scratch);
            });
            for (std::size_t l = 0; l < std::size(Levels); ++l) {
                const int level = Levels[l];
                sides.push_back([&, round, l, level] {
                    item->CompressionLevel = level;
                    const QString name = QStringLiteral("dialog%1_%2").arg(level).arg(round);
                    TIBBackupDlg dialog(&component);
                    dialog.edtBackupName->setText(name);
                    dialog.show();
                    timed(viaDialog[l], folder + name + QStringLiteral(".bak"), [&] {
                        dialog.btnUebernehmen->click();
                        return dialog.result() == mrOk;
                    });
                });
            }
            if (round % 2 == 1)
                std::reverse(sides.begin(), sides.end());
            for (const auto &side : sides)
                side();
        }
        if (!ok) {
            std::fprintf(stderr, "backup failed:\n%s\n", qPrintable(log.join(QLatin1Char('\n'))));
            return 1;
        }
        BenchFigures::PrintHeading("backup dialog / its baseline (s)");
        for (std::size_t l = 0; l < std::size(Levels); ++l) {
            std::printf("level %d: services backup file %.1f MiB, dialog file %.1f MiB\n", Levels[l],
                        bareBackup.FileMiB, viaDialog[l].FileMiB);
            const QByteArray goal =
                QStringLiteral("  / backup + restore (goal <= %1)").arg(Goal, 0, 'f', 1).toUtf8();
            BenchFigures::Print(goal.constData(), viaDialog[l].Runs, bareBackup.Runs);
            BenchFigures::Print("  / backup + restore + validation", viaDialog[l].Runs, bareBackupChecked.Runs);
        }
        PrintLoad("after the backups");

        // Restore: the program's backup file at level 3 through the dialog,
        // against the services restore of the same database's tool file.
        const QString backupFile = folder + QStringLiteral("quelle.bak");
        const QString toolFile = folder + QStringLiteral("quelle.fbk");
        item->CompressionLevel = 3;
        db.SetProgramm(component.Programm);
        if (!db.Backup(backupFile, TQORIbDb::bmAutomatic, 0, nullptr, false, 3, &log, QString())
            || !db.ServiceBackup(toolFile, &log)) {
            std::fprintf(stderr, "no backup to restore:\n%s\n", qPrintable(log.join(QLatin1Char('\n'))));
            return 1;
        }
        TSide bareRestore;
        TSide bareRestoreChecked;
        TSide restoreDialog;
        for (int round = 0; round < Rounds; ++round) {
            std::vector<std::function<void()>> sides;
            sides.push_back([&] {
                double validation = 0;
                bareRestore.Runs.push_back(Seconds(
                    [&] {
                        const bool done = BareRestore(db, toolFile, scratch);
                        validation = Seconds([&] { return BareValidate(db, scratch); }, ok);
                        return done;
                    },
                    ok));
                bareRestoreChecked.Runs.push_back(bareRestore.Runs.back());
                bareRestore.Runs.back() -= validation;
                QFile::remove(scratch);
            });
            sides.push_back([&] {
                TIBRestoreDlg dialog(&component, &db);
                dialog.show();
                dialog.EditName->setText(backupFile);
                restoreDialog.Runs.push_back(Seconds(
                    [&] {
                        dialog.btnUebernehmen->click();
                        return dialog.result() == mrOk;
                    },
                    ok));
                // The main window connects again after a restore.
                db.Open();
            });
            if (round % 2 == 1)
                std::reverse(sides.begin(), sides.end());
            for (const auto &side : sides)
                side();
        }
        if (!ok) {
            std::fprintf(stderr, "restore failed\n");
            return 1;
        }
        BenchFigures::PrintHeading("restore dialog / its baseline (s)");
        std::printf("backup file %.1f MiB, tool file %.1f MiB\n", MiB(QFileInfo(backupFile).size()),
                    MiB(QFileInfo(toolFile).size()));
        const QByteArray goal =
            QStringLiteral("  / restore + validation (goal <= %1)").arg(Goal, 0, 'f', 1).toUtf8();
        BenchFigures::Print(goal.constData(), restoreDialog.Runs, bareRestoreChecked.Runs);
        BenchFigures::Print("  / restore", restoreDialog.Runs, bareRestore.Runs);
        PrintLoad("after the restores");
        return 0;
    });
}
