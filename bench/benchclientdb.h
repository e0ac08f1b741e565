#pragma once
// The client database of the backup figures: private folders for the
// engine and the program's data, messages printed instead of shown, and one
// accounting month with 100 employees and 200,000 movement rows, filled in
// one transaction.

#include "app/start/tdmdaten.h"
#include "bench/benchtable.h"
#include "framework/core/qorfolders.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/messages/iqormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "platform/win/utf8locale.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace BenchClientDb {

constexpr int Rows = 200000;
constexpr int People = 100;

// A run by hand has nobody to answer: a message is printed and gets the
// answer Enter would give.
class TPrintedMsgDlg : public IQORMsgDlg
{
public:
    int Execute() override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(Text()));
        return DefaultButton() != 0 ? DefaultButton() : CommonButtons().testFlag(cbYes) ? mrYes : mrOk;
    }
};

// The folders of the program's data and of the engine in Dir, the
// offscreen platform, and the names and messages of a run by hand; before
// the application object is made, SetNames after it.
inline void UsePrivateFolders(const QTemporaryDir &dir)
{
    for (const char *sub : {"data", "config", "lock", "work"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
    qputenv("FIREBIRD_TMP", QFile::encodeName(dir.filePath(QStringLiteral("work"))));
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("work"))));
}

inline void SetNames()
{
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    MsgDlgFactory = [] { return std::make_unique<TPrintedMsgDlg>(); };
}

using TWork = std::function<int(TQORIbDb &db, const QTemporaryDir &dir)>;

// Runs Work with the running program's data module (dmDaten) on a new,
// empty client database whose folders (and those of the engine) lie in a
// temporary folder Dir, with the process-wide names the program's start
// sets and every message printed. A main window made by Work frees the data
// module when it goes. Returns Work's exit code, 1 when the database cannot
// be opened or Work raised.
inline int RunProgram(int argc, char **argv, const TWork &work)
{
    UseUtf8Locale();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    UsePrivateFolders(dir);
    QApplication app(argc, argv);
    SetNames();
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
    try {
        dmDaten = new TdmDaten();
        if (!dmDaten->dbMandant->Connected()) {
            std::fprintf(stderr, "no client database: %s\n", qPrintable(dmDaten->LastError()));
            delete dmDaten;
            return 1;
        }
        return work(*dmDaten->dbMandant, dir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// RunProgram for work without a main window: the data module goes at the end.
inline int Run(int argc, char **argv, const TWork &work)
{
    return RunProgram(argc, argv, [&work](TQORIbDb &db, const QTemporaryDir &dir) {
        const std::unique_ptr<TdmDaten> dm(dmDaten);
        return work(db, dir);
    });
}

// Seconds that Work took; Ok turns false when it failed.
inline double Seconds(const std::function<bool()> &work, bool &ok)
{
    QElapsedTimer clock;
    clock.start();
    ok = work() && ok;
    return double(clock.nsecsElapsed()) / 1e9;
}

inline double MiB(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

inline void Fill(TQORIbDb &db)
{
    using BenchTable::Exec;
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("INSERT INTO KVR_MONAT (ID, ABRECHMONAT) VALUES (1, '2026-12-01')"));
    for (int p = 1; p <= People; ++p)
        Exec(s.sql, QStringLiteral("INSERT INTO KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID) "
                                   "VALUES (%1, '%1', 'Müller', 'Jürgen', 1, 1)")
                        .arg(p));
    s.sql.SetSQL(QStringLiteral("INSERT INTO KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                "ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, MANDANTID) "
                                "VALUES (:ID, :PERSONALNUMMER, 1, :ANFANGSDATUM, :ENDDATUM, :ARBEITSTAGE, "
                                ":ARBEITSSTUNDEN, :VERGUETUNG, :UEBERSTUNDEN, :ZUSCHLAG, 1)"));
    const QDate month(2026, 12, 1);
    for (int i = 1; i <= Rows; ++i) {
        s.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(1000 + i);
        s.sql.ParamByName(QStringLiteral("PERSONALNUMMER")).SetAsInt64(1 + i % People);
        s.sql.ParamByName(QStringLiteral("ANFANGSDATUM")).SetAsDate(month.addDays(i % 28));
        s.sql.ParamByName(QStringLiteral("ENDDATUM")).SetAsDate(month.addDays(i % 28 + 2));
        s.sql.ParamByName(QStringLiteral("ARBEITSTAGE")).SetAsNumeric(TNumeric{100 + i % 2000, 2});
        s.sql.ParamByName(QStringLiteral("ARBEITSSTUNDEN")).SetAsNumeric(TNumeric{800 + i % 977, 2});
        s.sql.ParamByName(QStringLiteral("VERGUETUNG")).SetAsNumeric(TNumeric{i * 37LL % 500000, 2});
        s.sql.ParamByName(QStringLiteral("UEBERSTUNDEN")).SetAsNumeric(TNumeric{i % 300, 2});
        s.sql.ParamByName(QStringLiteral("ZUSCHLAG")).SetAsNumeric(TNumeric{i % 25 * 100, 2});
        s.sql.ExecQuery();
    }
    s.tr.Commit();
}

} // namespace BenchClientDb
