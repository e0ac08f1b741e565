#pragma once
// The import's surroundings: a fresh client database with client 5
// "Bäckerei Korn" (employer number 12345678) current, February 2014 (ID 7)
// the current month, a few master-data rows, an employee of February with
// one movement row, and client 6 beside it; a host that answers the
// import's questions from a script; the exchange files of
// tests/exchange/files and files made from them.

#include "exchange/import/iimporthost.h"
#include "exchange/import/txmlimport.h"
#include "framework/messages/tfrmmessages.h"
#include "framework/messages/tmessagelist.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace importtest {

// A message list as "Kind: text" lines, the kind as the list window names it.
inline QStringList Lines(const TMessageList &list)
{
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i) {
        const TMessageItem &item = list.GetItem(i);
        lines << MessageKindNames[std::size_t(item.Kind)] + QStringLiteral(": ") + item.Text;
    }
    return lines;
}

// Answers the month question from MonthAnswers (a question not scripted
// fails the test and is cancelled) and the tasks with Importieren; keeps
// what it was asked.
class ScriptedImportHost : public IImportHost
{
public:
    int AskImportAbrMonat(const QStringList &commandLinks) override
    {
        MonthQuestions.push_back(commandLinks);
        CursorsWhenAsked.push_back(CursorShape());
        if (MonthAnswers.empty()) {
            ADD_FAILURE() << "the month question was not expected";
            return mrCancel;
        }
        const int answer = MonthAnswers.front();
        MonthAnswers.pop_front();
        return answer;
    }

    bool AskImportTasks(TMessageList &tasks) override
    {
        Tasks.push_back(Lines(tasks));
        CursorsWhenAsked.push_back(CursorShape());
        if (OnTasks)
            OnTasks();
        return Importieren;
    }

    void SetImportProgressMaximum(int maximum) override { Maximum = maximum; }
    void ReloadErfassungsmaske() override { ++Reloads; }

    // The shape of the override cursor; -1 for none.
    static int CursorShape()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : -1;
    }

    std::deque<int> MonthAnswers;
    std::vector<QStringList> MonthQuestions;
    bool Importieren = true;
    std::function<void()> OnTasks;
    std::vector<QStringList> Tasks;
    std::vector<int> CursorsWhenAsked;
    int Maximum = -1;
    int Reloads = 0;
};

inline QString SourceFile(const QString &name)
{
    return QStringLiteral(KVR_SOURCE_DIR "/tests/exchange/files/") + name;
}

inline QString ReadSource(const QString &name)
{
    QFile file(SourceFile(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Writes Text as UTF-8 into a new file of a fresh folder.
inline QString WriteFile(const QString &text, const QString &name = QStringLiteral("import.xml"))
{
    const QString path = TestEnv::NewDir(QStringLiteral("xml")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

// The file Name of tests/exchange/files with each replacement made once
// (every replaced text must be there).
inline QString Variant(const QString &name, const std::vector<std::pair<QString, QString>> &replacements)
{
    QString text = ReadSource(name);
    for (const auto &[from, to] : replacements) {
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << from.toStdString();
        if (at >= 0)
            text.replace(at, from.size(), to);
    }
    return WriteFile(text);
}

// A file of our peer's with the given records, for the month 3/2014 of the
// client's employer number.
inline QString PeerFile(const QString &records,
                        const QString &root = QStringLiteral(
                            R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="12345678")"))
{
    return WriteFile(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QOR-Kolvarendaten ") + root
                     + QStringLiteral(">\n") + records + QStringLiteral("\n</QOR-Kolvarendaten>\n"));
}

// One record: its kind, then pairs of field name and text.
inline QString Record(const QString &kind, const QStringList &fields)
{
    QString text = QStringLiteral("  <") + kind + QLatin1Char('>');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        text += QStringLiteral("<%1>%2</%1>").arg(fields[i], fields[i + 1]);
    return text + QStringLiteral("</") + kind + QStringLiteral(">\n");
}

// An employee of the file with the fields a peer always sends.
inline QString Personal(const QString &nummer, const QString &aktiv, const QString &name,
                        const QStringList &more = {})
{
    return Record(QStringLiteral("Personal"), QStringList{QStringLiteral("Personalnummer"), nummer,
                                                          QStringLiteral("Aktiv"), aktiv, QStringLiteral("Name"),
                                                          name, QStringLiteral("SVEintrittsdatum"),
                                                          QStringLiteral("01.01.2010")}
                                                  + more);
}

// A movement row of the file: the employee, the wage type, the amounts 1,
// and further fields.
inline QString Bewegdaten(const QString &nummer, const QString &lohnart, const QStringList &more = {})
{
    QStringList fields{QStringLiteral("Personalnummer"), nummer, QStringLiteral("Lohnart"), lohnart};
    for (const char *amount : {"Arbeitstage", "Arbeitsstunden", "Verguetung", "Ueberstunden", "Ueberstundenzuschlag"})
        fields << QString::fromLatin1(amount) << QStringLiteral("1");
    return Record(QStringLiteral("Bewegdaten"), fields + more);
}

class ImportTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        // Keys the import makes are above 1000, apart from the rows here.
        Exec({QStringLiteral("set generator NEXTID to 1000")});
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, BETRIEBSNUMMER) "
                             "values (5, 12, 'Bäckerei Korn', '12345678')"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, BETRIEBSNUMMER) "
                             "values (6, 13, 'Metzgerei Wolf', '87654321')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (7, '2014-02-01')"),
              QStringLiteral("insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                             "values (100, 0, 'KT1', 'Alt Nord', 5, 0)"),
              QStringLiteral("insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                             "values (101, 1, 'KT2', 'Wolf Süd', 6, 0)"),
              QStringLiteral("insert into KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                             "values (110, 1, '4711', 'Alt Verwaltung', 5, 0)"),
              QStringLiteral("insert into KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                             "values (111, 0, '4712', 'Alt Backstube', 5, 0)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, FAKTOR, MANDANTID, IMPORTIERT) "
                             "values (120, '       100', 'Grundlohn alt', 1, 5, 0)"),
              QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, BREITE, "
                             "UEBERNAHME, MANDANTID, IMPORTIERT) values (130, 'LOHNART', 5, 'Lohnart', 0, 1, 60, 0, "
                             "5, 0)"),
              QStringLiteral("insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, VORNAME, EINTRITT, ABRMONAT, "
                             "MANDANTID, IMPORTIERT) values (140, 1, '1001', 'Muster', 'Hans', '2010-01-01', 7, 5, "
                             "0)"),
              QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, LOHNART, ARBEITSTAGE, "
                             "ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT) "
                             "values (150, 140, 7, 120, 1, 8, 12.5, 0, 0, 5, 0)")});
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("7"));
    }

    // Runs one import of Path with the script's host; the progress counts
    // are kept.
    void RunImport(const QString &path)
    {
        TXMLImport xmlImport(host);
        xmlImport.SetDatabase(dmDaten->dbMandant);
        xmlImport.SetOnProgress([this](int count) { progress.push_back(count); });
        lastImport.reset();
        try {
            xmlImport.Import(path);
        } catch (...) {
            SaveState(xmlImport);
            throw;
        }
        SaveState(xmlImport);
    }

    // The rows of a query on the client database, as SchemaTest::Rows.
    QStringList Rows(const QString &query) const
    {
        DbTest::Session session(dbPath);
        return SchemaTest::Rows(session, query);
    }

    // Every row of the client's tables and the settings, but the months.
    QStringList Snapshot() const
    {
        QStringList rows;
        for (const char *table : {"KVR_MANDANTEN", "KVR_KTR", "KVR_KST", "KVR_LOHNART", "KVR_BEWOPT", "KVR_PERSONAL",
                                  "KVR_BEWDAT"})
            rows << QString::fromLatin1(table)
                 << Rows(QStringLiteral("select * from %1 order by ID").arg(QString::fromLatin1(table)));
        rows << Rows(QStringLiteral("select SECTION, IDENT, DATA from VALUELIST order by SECTION, IDENT"));
        return rows;
    }

    QString Einstellung(const QString &key) const
    {
        const QStringList rows =
            Rows(QStringLiteral("select DATA from VALUELIST where SECTION = 'KVREINSTELLUNG' and IDENT = '%1'").arg(key));
        return rows.isEmpty() ? QStringLiteral("(fehlt)") : rows.first();
    }

    // The ID of the month row of a date ("2014-03-01"); 0 when none.
    qint64 MonatID(const QString &date) const
    {
        const QStringList rows = Rows(QStringLiteral("select ID from KVR_MONAT where ABRECHMONAT = '%1'").arg(date));
        return rows.isEmpty() ? 0 : rows.first().toLongLong();
    }

    struct TState
    {
        QStringList Messages;
        qint64 MonatID = 0;
        bool UseFileDates = false;
        QDate MonatDatum;
    };

    void SaveState(const TXMLImport &xmlImport)
    {
        lastImport = std::make_unique<TState>(
            TState{Lines(xmlImport.Messages()), xmlImport.MonatID(), xmlImport.UseFileDates(), xmlImport.MonatDatum()});
    }

    ScriptedImportHost host;
    ScriptedMsgDlg messages;
    std::vector<int> progress;
    std::unique_ptr<TState> lastImport;
};

} // namespace importtest
