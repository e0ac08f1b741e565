// Backup dialog figures: the client database with 200,000 movement rows,
// backed up through the backup dialog (OK pressed, the run with its
// progress window and questions) beside TQORIbDb::Backup with the same
// arguments and the bare services backup, in one run, at compression levels
// 2 and 3. Prints the times and their ratios; run by hand.

#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/messages/tqorprogressstatus.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>

#include <cstdio>

using BenchClientDb::MiB;
using BenchClientDb::Seconds;

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        BenchClientDb::Fill(db);
        std::printf("%d movement rows, database %.1f MiB, %d cores\n", BenchClientDb::Rows,
                    MiB(QFileInfo(db.DatabaseName()).size()), QThread::idealThreadCount());

        const QString folder = dir.filePath(QStringLiteral("Sicherung")) + QLatin1Char('/');
        QDir().mkpath(folder);
        QStringList log;
        bool ok = true;
        const QString toolFile = folder + QStringLiteral("bare.fbk");
        const double bare = Seconds([&] { return db.ServiceBackup(toolFile, &log); }, ok);
        std::printf("services backup: %.3f s, tool file %.1f MiB\n", bare, MiB(QFileInfo(toolFile).size()));

        TqorIBBackupRestore component;
        component.SetDefaultDir(folder);
        component.ValidateAfterBackup = false;
        TqorIBBRDatabaseItem *item = component.Databases().Add();
        item->SetDatabase(&db);
        item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
        for (int level : {2, 3}) {
            item->CompressionLevel = level;
            const QString direct = folder + QStringLiteral("direkt%1.bak").arg(level);
            const double backup = Seconds(
                [&] {
                    TQORProgressStatus status;
                    status.SetCount(4);
                    status.Show();
                    return db.Backup(direct, TQORIbDb::bmAutomatic, 1, &status, false, level, &log, QString());
                },
                ok);
            const QString name = QStringLiteral("dialog%1").arg(level);
            TIBBackupDlg dialog(&component);
            dialog.edtBackupName->setText(name);
            dialog.show();
            const double viaDialog = Seconds(
                [&] {
                    dialog.btnUebernehmen->click();
                    return dialog.result() == mrOk;
                },
                ok);
            std::printf("level %d: TQORIbDb::Backup %.3f s (%.1f MiB), dialog %.3f s (%.1f MiB); "
                        "dialog / Backup %.2f, dialog / services backup %.2f, Backup / services backup %.2f\n",
                        level, backup, MiB(QFileInfo(direct).size()), viaDialog,
                        MiB(QFileInfo(folder + name + QStringLiteral(".bak")).size()), viaDialog / backup,
                        viaDialog / bare, backup / bare);
        }
        if (!ok) {
            std::fprintf(stderr, "failed:\n%s\n", qPrintable(log.join(QLatin1Char('\n'))));
            return 1;
        }
        return 0;
    });
}
