#pragma once
// A private CUPS scheduler for the printing tests: its own cupsd on a free
// loopback port, with configuration, spool and logs in a fresh folder, and
// one queue "Testdrucker" whose device is a file, driven by the generic PDF
// printer of cups-filters, with Letter portrait as its default paper. The
// program reaches it through CUPS_SERVER, which is set for the whole
// process (and told the CUPS library where an earlier test loaded it).
//
// The filters run as the scheduler's unprivileged user, so the folder lies
// directly below /tmp and is open for that user to pass through.

#include "tests/support/freeport.h"
#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>

namespace TestCups {

// Under CI (CI=true) the scheduler is part of the machine: a missing one
// fails the tests instead of skipping them.
inline bool Required()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// A program's output and exit code; Ok only when it ran and returned 0.
struct TRun
{
    bool Ok = false;
    QString Output;
};

inline TRun Run(const QString &program, const QStringList &arguments, int timeoutMs = 20000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        run.Output = QStringLiteral("%1 did not end").arg(program);
        return run;
    }
    run.Output = QString::fromLocal8Bit(process.readAll());
    run.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// One page of a PDF file as poppler reads it.
struct TPdfPage
{
    // Points, as the page box says, rotation applied.
    QSizeF Size;
    // Whether its text runs across the long side of the paper: a landscape
    // page, whether the box is wide or the content is turned on tall paper.
    bool Landscape = false;
    QString Text;
    // Its words as drawn (a hyphenated word in its parts) and their boxes,
    // in points from the top left of the page box.
    QStringList Words;
    QList<QRectF> Boxes;
};

// The pages of a PDF file: sizes from pdfinfo, texts from pdftotext, and the
// direction of the text from the words' boxes.
inline QList<TPdfPage> ReadPdf(const QString &file)
{
    QList<TPdfPage> pages;
    const TRun info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                      QStringLiteral("9999"), file});
    if (!info.Ok)
        return pages;
    static const QRegularExpression sizeLine(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression rotLine(QStringLiteral("^Page\\s+\\d+ rot:\\s+(\\d+)"),
                                            QRegularExpression::MultilineOption);
    auto sizes = sizeLine.globalMatch(info.Output);
    auto rots = rotLine.globalMatch(info.Output);
    while (sizes.hasNext()) {
        const QRegularExpressionMatch size = sizes.next();
        const int rot = rots.hasNext() ? rots.next().captured(1).toInt() : 0;
        TPdfPage page;
        page.Size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        if (rot % 180 != 0)
            page.Size.transpose();
        pages << page;
    }
    const TRun plain = Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    const QStringList texts = plain.Output.split(u'\f');
    // The words as drawn, and their direction: words wider than tall run
    // across the page box; on tall paper they must run down it for the
    // page to be landscape.
    const TRun boxes = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression pageTag(QStringLiteral("<page "));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
    const QStringList perPage = boxes.Output.split(pageTag);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        pages[i].Text = texts.value(i);
        double across = 0.0;
        double down = 0.0;
        auto words = word.globalMatch(perPage.value(i + 1));
        while (words.hasNext()) {
            const QRegularExpressionMatch w = words.next();
            const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            const QString text = w.captured(5)
                                     .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                     .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                     .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                                     .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                                     .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages[i].Words << text;
            pages[i].Boxes << box;
            // Short words say little about their direction.
            if (text.size() >= 4)
                (box.width() >= box.height() ? across : down) += 1.0;
        }
        const bool wideBox = pages[i].Size.width() > pages[i].Size.height();
        pages[i].Landscape = wideBox ? across >= down : down > across;
    }
    return pages;
}

class Scheduler
{
public:
    static QString QueueName() { return QStringLiteral("Testdrucker"); }

    // Starts the scheduler and sets up the queue when cupsd, the generic PDF
    // driver and poppler's tools are there; otherwise Missing names what was not.
    Scheduler()
    {
        for (const QString &file : {QStringLiteral("/usr/sbin/cupsd"), QStringLiteral("/usr/sbin/lpadmin"),
                                    QStringLiteral("/usr/bin/lpstat"), QStringLiteral("/usr/bin/pdftotext"),
                                    QStringLiteral("/usr/bin/pdfinfo")}) {
            if (!QFileInfo::exists(file)) {
                FMissing = file;
                return;
            }
        }
        FDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/kvrcups-XXXXXX"));
        if (!FDir->isValid()) {
            FError = QStringLiteral("no folder for the scheduler");
            return;
        }
        QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                 | QFile::ExeGroup | QFile::ExeOther);
        for (int attempt = 0; attempt < 3 && !FRunning; ++attempt) {
            FPort = FreeLoopbackPort();
            FRunning = FPort != 0 && Start();
        }
        if (FRunning)
            FRunning = AddQueue();
    }

    ~Scheduler()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            for (QDeadlineTimer deadline(5000); !deadline.hasExpired() && ::kill(FPid, 0) == 0; QThread::msleep(20)) {
                if (FProcess.waitForFinished(20))
                    break;
            }
            if (FProcess.state() != QProcess::NotRunning) {
                FProcess.kill();
                FProcess.waitForFinished(2000);
            }
        }
    }

    Scheduler(const Scheduler &) = delete;
    Scheduler &operator=(const Scheduler &) = delete;

    bool Installed() const { return FMissing.isEmpty(); }
    QString Missing() const { return FMissing; }
    bool Running() const { return FRunning; }
    QString Error() const { return FError; }
    // The file the queue's device writes each job into.
    QString OutputFile() const { return Path(QStringLiteral("out.pdf")); }

    // Where the queue stands before a job: the jobs it has finished and the
    // length of its log.
    struct TMark
    {
        int Finished = 0;
        qsizetype LogSize = 0;
    };
    TMark Mark() const { return {FinishedJobs(), Log().size()}; }

    // Waits until the queue has finished a job since Before and holds no
    // other: then the output file is complete. False (with Error) when that
    // did not happen in time or the filters reported an error meanwhile.
    bool WaitForJob(const TMark &before, int timeoutMs = 30000)
    {
        for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); QThread::msleep(50)) {
            if (JobsPending() || FinishedJobs() <= before.Finished)
                continue;
            const QString news = Log().mid(before.LogSize);
            static const QRegularExpression jobError(QStringLiteral("^E .*\\[Job \\d+\\]"),
                                                     QRegularExpression::MultilineOption);
            if (news.contains(jobError)) {
                FError = QStringLiteral("the job failed: ") + news;
                return false;
            }
            return true;
        }
        FError = QStringLiteral("the job did not finish in time: ") + Log().mid(before.LogSize);
        return false;
    }

    // Whether the queue holds a job it has not finished: a job is there
    // from the moment it was sent.
    bool JobsPending() const
    {
        return !Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), QueueName()}).Output.trimmed().isEmpty();
    }

    QString Log() const { return QString::fromLocal8Bit(TestEnv::ReadFile(Path(QStringLiteral("error_log")))); }

private:
    QString Path(const QString &name) const { return FDir->path() + QLatin1Char('/') + name; }

    // Jobs the queue has finished, of every end (completed, aborted, cancelled).
    int FinishedJobs() const
    {
        const TRun run = Run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                        QStringLiteral("-o"), QueueName()});
        return int(run.Output.split(u'\n', Qt::SkipEmptyParts).size());
    }

    bool Start()
    {
        for (const char *sub : {"spool", "cache", "state", "ppd"})
            QDir().mkpath(Path(QLatin1String(sub)));
        // The filters write their temporary files as the scheduler's user.
        QDir().mkpath(Path(QStringLiteral("tmp")));
        ::chmod(Path(QStringLiteral("tmp")).toLocal8Bit().constData(), 01777);
        const QString conf = QStringLiteral(
                                 "Listen 127.0.0.1:%1\n"
                                 "LogLevel warn\n"
                                 "Browsing No\n"
                                 "WebInterface No\n"
                                 "DefaultAuthType None\n"
                                 "ErrorPolicy abort-job\n"
                                 "PreserveJobHistory Yes\n"
                                 "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                 "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                                 "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                                 .arg(FPort);
        const QString files = QStringLiteral(
                                  "ServerRoot %1\n"
                                  "StateDir %1/state\n"
                                  "CacheDir %1/cache\n"
                                  "RequestRoot %1/spool\n"
                                  "TempDir %1/tmp\n"
                                  "ErrorLog %1/error_log\n"
                                  "AccessLog %1/access_log\n"
                                  "PageLog %1/page_log\n"
                                  "FileDevice Yes\n")
                                  .arg(FDir->path());
        TestEnv::WriteFile(Path(QStringLiteral("cupsd.conf")), conf.toLocal8Bit());
        TestEnv::WriteFile(Path(QStringLiteral("cups-files.conf")), files.toLocal8Bit());
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"),
                                                           Path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                                                           Path(QStringLiteral("cups-files.conf"))});
        if (!FProcess.waitForStarted(5000)) {
            FError = QStringLiteral("cupsd did not start");
            return false;
        }
        FPid = pid_t(FProcess.processId());
        const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(FPort).toLocal8Bit();
        qputenv("CUPS_SERVER", server);
        // The CUPS library keeps the server it read first: where it is loaded
        // already (an earlier test printed), it is told the new one.
        if (void *cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD)) {
            if (auto *setServer = reinterpret_cast<void (*)(const char *)>(::dlsym(cups, "cupsSetServer")))
                setServer(server.constData());
            ::dlclose(cups);
        }
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(50)) {
            if (FProcess.state() == QProcess::NotRunning)
                break;
            if (Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).Output.contains(QStringLiteral("is running")))
                return true;
        }
        FError = QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(FProcess.readAll()) + Log();
        FProcess.kill();
        FProcess.waitForFinished(2000);
        FPid = 0;
        return false;
    }

    // The generic PDF printer as the installed drivers name it.
    QString PdfDriver()
    {
        const TRun models = Run(QStringLiteral("lpinfo"), {QStringLiteral("-m")});
        for (const QString &line : models.Output.split(u'\n')) {
            if (line.contains(QStringLiteral("Generic PDF Printer")))
                return line.section(u' ', 0, 0);
        }
        return {};
    }

    bool AddQueue()
    {
        const QString driver = PdfDriver();
        if (driver.isEmpty()) {
            FError = QStringLiteral("no generic PDF printer driver");
            return false;
        }
        const TRun add = Run(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), QueueName(), QStringLiteral("-E"), QStringLiteral("-v"),
                             QStringLiteral("file:") + OutputFile(), QStringLiteral("-m"), driver,
                             QStringLiteral("-o"), QStringLiteral("media=Letter"), QStringLiteral("-o"),
                             QStringLiteral("PageSize=Letter")});
        const TRun standard = Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QueueName()});
        if (!add.Ok || !standard.Ok) {
            FError = QStringLiteral("the queue could not be set up: ") + add.Output + standard.Output;
            return false;
        }
        return true;
    }

    QString FMissing;
    QString FError;
    std::unique_ptr<QTemporaryDir> FDir;
    QProcess FProcess;
    pid_t FPid = 0;
    int FPort = 0;
    bool FRunning = false;
};

// The process's scheduler, started at the first call, so that every test of
// a process prints through the same one. It stops with the application.
inline Scheduler &Shared()
{
    static Scheduler *shared = nullptr;
    if (!shared) {
        shared = new Scheduler();
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    return *shared;
}

} // namespace TestCups

// In a test's SetUp: skips the test when the scheduler could not be tried on
// this machine (under CI that fails it instead) and fails it when it did not
// start.
#define KVR_REQUIRE_CUPS(scheduler)                                                                             \
    do {                                                                                                         \
        if (!(scheduler)->Installed()) {                                                                         \
            ASSERT_FALSE(TestCups::Required()) << (scheduler)->Missing().toStdString() << " is missing under CI"; \
            GTEST_SKIP() << (scheduler)->Missing().toStdString() << " is missing";                                \
        }                                                                                                        \
        ASSERT_TRUE((scheduler)->Running()) << "the private CUPS scheduler did not start: "                       \
                                            << (scheduler)->Error().toStdString();                               \
    } while (false)
