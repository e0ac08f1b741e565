// Backup dialog figures: the client database with 200,000 movement rows,
// backed up through the backup dialog (OK pressed, the run with its
// progress window and questions) beside TQORIbDb::Backup with the same
// arguments and the bare services backup, at compression levels 2 and 3.
// Five rounds run the five sides in turn, every other round in the reverse
// order, so that other work on the machine hits them alike; each into a
// file of its own. Prints for each side the minimum, median and maximum of
// its times and the ratios of the medians (with the spread of the rounds'
// ratios), and the files' sizes; run by hand.

#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/messages/tqorprogressstatus.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

using BenchClientDb::MiB;
using BenchClientDb::Seconds;

namespace {

constexpr int Rounds = 5;
constexpr int Levels[] = {2, 3};

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        BenchClientDb::Fill(db);
        std::printf("%d movement rows, database %.1f MiB, %d cores; %d rounds, the sides in turn\n",
                    BenchClientDb::Rows, MiB(QFileInfo(db.DatabaseName()).size()), QThread::idealThreadCount(),
                    Rounds);

        const QString folder = dir.filePath(QStringLiteral("Sicherung")) + QLatin1Char('/');
        QDir().mkpath(folder);
        QStringList log;
        bool ok = true;

        TqorIBBackupRestore component;
        component.SetDefaultDir(folder);
        component.ValidateAfterBackup = false;
        TqorIBBRDatabaseItem *item = component.Databases().Add();
        item->SetDatabase(&db);
        item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));

        // Each side's runs, and the size of its last file.
        struct TSide
        {
            std::vector<double> Runs;
            double FileMiB = 0;
        };
        TSide bare;
        std::array<TSide, 2> direct;
        std::array<TSide, 2> viaDialog;
        // A side's run into its own file, which goes once its size is known
        // (25 backups of the database would fill the temporary folder).
        const auto timed = [&](TSide &side, const QString &file, const std::function<bool()> &work) {
            side.Runs.push_back(Seconds(work, ok));
            side.FileMiB = MiB(QFileInfo(file).size());
            QFile::remove(file);
        };
        for (int round = 0; round < Rounds; ++round) {
            std::vector<std::function<void()>> sides;
            sides.push_back([&, round] {
                const QString file = folder + QStringLiteral("bare%1.fbk").arg(round);
                timed(bare, file, [&] { return db.ServiceBackup(file, &log); });
            });
            for (std::size_t l = 0; l < std::size(Levels); ++l) {
                const int level = Levels[l];
                sides.push_back([&, round, l, level] {
                    const QString file = folder + QStringLiteral("direkt%1_%2.bak").arg(level).arg(round);
                    timed(direct[l], file, [&] {
                        TQORProgressStatus status;
                        status.SetCount(4);
                        status.Show();
                        return db.Backup(file, TQORIbDb::bmAutomatic, 1, &status, false, level, &log, QString());
                    });
                });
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
            std::fprintf(stderr, "failed:\n%s\n", qPrintable(log.join(QLatin1Char('\n'))));
            return 1;
        }
        BenchFigures::PrintHeading("side / its baseline (s)");
        for (std::size_t l = 0; l < std::size(Levels); ++l) {
            std::printf("level %d: services backup file %.1f MiB, TQORIbDb::Backup file %.1f MiB, dialog file %.1f "
                        "MiB\n",
                        Levels[l], bare.FileMiB, direct[l].FileMiB, viaDialog[l].FileMiB);
            BenchFigures::Print("  dialog / TQORIbDb::Backup", viaDialog[l].Runs, direct[l].Runs);
            BenchFigures::Print("  dialog / services backup", viaDialog[l].Runs, bare.Runs);
            BenchFigures::Print("  TQORIbDb::Backup / services backup", direct[l].Runs, bare.Runs);
        }
        return 0;
    });
}
