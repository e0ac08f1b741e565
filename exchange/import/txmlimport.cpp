/*
 * Runs an import from reading the file to the final message. Import loads the settings and the
 * file, opens the write transaction and hands over to RunImport, which makes its checks, runs the
 * record importers and asks the user before Commit. The importers share that transaction, the
 * prepared statements and the IDs already found. CleanUp releases them at every exit, so whatever
 * Commit has not kept by then is lost. The month checks work in short transactions of their own
 * and can replace FMonatID, so they have to come before the importers.
 */
#include "exchange/import/txmlimport.h"

#include "app/start/kvreinstellung.h"
#include "exchange/import/iimporthost.h"
#include "exchange/xml/texchangeformat.h"
#include "framework/core/qorformatsettings.h"
#include "framework/core/qormodalresult.h"
#include "framework/core/qorstrutils.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

// The month-question's answers: the file's month, the current one.
constexpr int FileMonthButton = mrCustom;
constexpr int CurrentMonthButton = mrCustom + 1;

// The default cursor while the user is asked or told something in the
// middle of the import; the hourglass comes back afterwards.
class TArrowCursor
{
public:
    // Qt keeps override cursors on a stack: the arrow lies on top of the hourglass, and taking it
    // off brings the hourglass back. Each push needs exactly one pop, hence the class without
    // copies.
    TArrowCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~TArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
    TArrowCursor(const TArrowCursor &) = delete;
    TArrowCursor &operator=(const TArrowCursor &) = delete;
};

// "März 2014".
QString MonthCaption(const QDate &month)
{
    // The name list counts from 0, so March, month 3, is entry 2. The date must be valid, as month
    // 0 would point before the list.
    return FormatSettings().LongMonthNames[month.month() - 1] + QLatin1Char(' ') + QString::number(month.year());
}

} // namespace

TXMLImport::TXMLImport(IImportHost &host)
    : FHost(host)
{
}

TXMLImport::~TXMLImport() = default;

void TXMLImport::DoProgress(int count)
{
    if (FOnProgress)
        FOnProgress(count);
}

int TXMLImport::CountNodes() const
{
    return int(FFile.Records.size());
}

void TXMLImport::ReadSettings()
{
    // Read afresh for each import. FMonatID is only a starting value, which CheckAbrechnungsmonat
    // may replace.
    TIBValueList store(FDatabase);
    FMandantID = KvrEinstellung::ReadId(store, KvrEinstellung::Mandant);
    FMonatID = KvrEinstellung::ReadId(store, KvrEinstellung::Abrechnungsmonat);
    FImpPersonaldaten = KvrEinstellung::ReadString(store, KvrEinstellung::ImpPersonaldaten);
}

void TXMLImport::Import(const QString &fileName)
{
    ReadSettings();
    // The whole file is read before anything else happens: a file that is
    // not well-formed changes nothing.
    FFile = ReadExchangeFile(fileName);
    // Cleared at the start and not in CleanUp, because Messages still offers the list after the
    // import.
    FMessages.Clear();
    FTransaction = std::make_unique<TIBTransaction>();
    FTransaction->SetDefaultDatabase(FDatabase);
    SetWriteTransactionParams(*FTransaction);
    // Set before the transaction starts, so that a failing start is cleaned up as well.
    const auto cleanUp = qScopeGuard([this] { CleanUp(); });
    FWaitCursor = std::make_unique<TWaitCursor>();
    FTransaction->StartTransaction();
    RunImport();
}

void TXMLImport::RunImport()
{
    FHost.SetImportProgressMaximum(CountNodes());
    // The first check that fails ends the import and the later ones do not run. The month comes
    // last because it may ask the user and create a month row.
    if (!CheckBetriebsNummer() || !CheckVersion() || !CheckAbrechnungsmonat())
        return;
    if (FMandantID == 0 || FMonatID == 0)
        return;

    FProcessedCount = 0;
    // Later kinds look up rows that earlier ones made in this transaction.
    ImportKostentraeger();
    ImportKostenstellen();
    ImportLohnarten();
    ImportBewegdatenoptionen();
    ImportPersonal();
    ImportBewegdaten();

    // Every record that is imported leaves a task; warnings come only with
    // records that are, so a file without tasks changes nothing.
    if (FMessages.CountOf(TqorTaskDialog::mtInformation) == 0)
        return;
    if (AskTasks())
        Commit();
}

void TXMLImport::CleanUp()
{
    // Statements go before the transaction they work in. The found IDs must go as well: they may
    // belong to rows that were just rolled back and would mislead the next import.
    for (auto &statement : FStatements)
        statement.reset();
    for (auto &found : FFoundIDs)
        found.clear();
    FTransaction.reset();
    FFile = TExchangeFile();
    FWaitCursor.reset();
    DoProgress(0);
}

bool TXMLImport::AskTasks()
{
    const TArrowCursor arrow;
    return FHost.AskImportTasks(FMessages);
}

void TXMLImport::Commit()
{
    // The data are kept from here on; an error in the steps below no longer undoes them. The
    // capture frame is rebuilt last, after the month setting has been dealt with.
    FTransaction->Commit();
    {
        const TArrowCursor arrow;
        InfoDlg(QStringLiteral("Daten erfolgreich importiert"));
    }
    SetDefaultAbrechnungsmonat();
    FHost.ReloadErfassungsmaske();
}

bool TXMLImport::CheckBetriebsNummer()
{
    FFileBetriebsNummer.clear();
    if (FFile.HasAttribute(QStringLiteral("BetriebsNummer")))
        FFileBetriebsNummer = FFile.Attribute(QStringLiteral("BetriebsNummer"));

    // Stays empty when the client has no row. The test below also demands a number in the file
    // that is not blank, so two empty numbers do not count as a match.
    QString mandantNummer;
    RunInShortTransaction(FDatabase, SetReadTransactionParams, [this, &mandantNummer](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("select BETRIEBSNUMMER from KVR_MANDANTEN where ID = :ID"));
        sql.ParamByName(QStringLiteral("ID")).SetAsInt64(FMandantID);
        sql.ExecQuery();
        if (!sql.Eof())
            mandantNummer = sql.Field(0).AsString();
    });
    // Exactly the client's number: a blank too many is another number.
    if (!FFileBetriebsNummer.trimmed().isEmpty() && FFileBetriebsNummer == mandantNummer)
        return true;
    const TArrowCursor arrow;
    ErrorDlg(QStringLiteral("Betriebsnummer ist falsch!"));
    return false;
}

bool TXMLImport::CheckVersion()
{
    // A file without a version keeps the 0 and is refused below.
    FFileVersion = 0;
    if (FFile.HasAttribute(QStringLiteral("Version")))
        FFileVersion = ExchangeFormat::ParseInteger(FFile.Attribute(QStringLiteral("Version")));
    // Any version but 0 is read alike.
    if (FFileVersion != 0)
        return true;
    const TArrowCursor arrow;
    ErrorDlg(QStringLiteral("Version ist falsch!"));
    return false;
}

bool TXMLImport::CheckAbrechnungsmonat()
{
    FUseFileDates = true;
    // A one-digit month is padded for the date text: "4" with year "2014" is parsed as
    // "01.04.2014".
    QString month = FFile.Attribute(QStringLiteral("Monat"));
    if (month.size() < 2)
        month.prepend(QLatin1Char('0'));
    // A missing or wrong Jahr or Monat ends the import here with the
    // conversion error.
    const QDate fileMonth = ExchangeFormat::ParseDate(QStringLiteral("01.") + month + QLatin1Char('.')
                                                      + FFile.Attribute(QStringLiteral("Jahr")));
    const QDate current = ReadMonat(FMonatID);
    const auto monthOf = [this](const QDate &date) {
        return FindOrCreateMonat(QString::number(date.month()), PadLeftZero(QString::number(date.year()), 4));
    };

    // No question is needed when there is no current month or the file has the same one. The
    // file's month is used and its dates are kept.
    if (!current.isValid() || current == fileMonth) {
        FMonatID = monthOf(fileMonth);
        return true;
    }

    int answer = mrCancel;
    {
        const TArrowCursor arrow;
        answer = FHost.AskImportAbrMonat(
            {QStringLiteral("Abrechnungsmonat aus Importdatei verwenden\\nAbrechnungsmonat: %1").arg(MonthCaption(fileMonth)),
             QStringLiteral("Aktuellen Abrechnungsmonat verwenden\\nAbrechnungsmonat: %1").arg(MonthCaption(current))});
    }
    // Cancel and any answer other than the two buttons end the import without a message.
    switch (answer) {
    case FileMonthButton:
        FMonatID = monthOf(fileMonth);
        FUseFileDates = true;
        FMonatDatum = GetImportMonatDatum();
        return true;
    case CurrentMonthButton:
        FMonatID = monthOf(current);
        FUseFileDates = false;
        FMonatDatum = GetImportMonatDatum();
        return true;
    default:
        return false;
    }
}

// Expects the month as a number text, with or without the leading zero: "4" and "04" both find the
// row for 1 April of the year.
qint64 TXMLImport::FindOrCreateMonat(QString month, const QString &year)
{
    if (month.size() <= 1)
        month.prepend(QLatin1Char('0'));
    const QDate date = ExchangeFormat::ParseDate(QStringLiteral("01.") + month + QLatin1Char('.') + year);
    // Committed at once: the month stays when the import is cancelled.
    qint64 id = 0;
    RunInShortTransaction(FDatabase, SetWriteTransactionParams, [&date, &id](TIBSQL &sql) {
        // Used twice, since the insert draws its ID from the generator and does not hand it back;
        // the second search fetches it. The cursor is closed each time because the same statement
        // gets new SQL afterwards.
        const auto find = [&] {
            sql.SetSQL(QStringLiteral("select ID from KVR_MONAT where ABRECHMONAT = :SEARCH"));
            sql.ParamByName(QStringLiteral("SEARCH")).SetAsDate(date);
            sql.ExecQuery();
            id = sql.Eof() ? 0 : sql.Field(0).AsInt64();
            sql.Close();
        };
        find();
        if (id != 0)
            return;
        sql.SetSQL(QStringLiteral(
            "insert into KVR_MONAT (ID, GEAENDERT, ABRECHMONAT) values (GEN_ID(NEXTID, 1), 'NOW', :ABRECHMONAT)"));
        sql.ParamByName(QStringLiteral("ABRECHMONAT")).SetAsDate(date);
        sql.ExecQuery();
        find();
    });
    return id;
}

QDate TXMLImport::ReadMonat(qint64 id) const
{
    // Stays invalid when the ID names no row, which CheckAbrechnungsmonat takes to mean that there
    // is no current month.
    QDate month;
    RunInShortTransaction(FDatabase, SetReadTransactionParams, [id, &month](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("select ABRECHMONAT from KVR_MONAT where ID = :ID"));
        sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
        sql.ExecQuery();
        if (!sql.Eof())
            month = sql.Field(0).AsDate();
    });
    return month;
}

QDate TXMLImport::GetImportMonatDatum() const
{
    // FMonatID must already hold the chosen month, so CheckAbrechnungsmonat assigns it first.
    return ReadMonat(FMonatID);
}

void TXMLImport::SetDefaultAbrechnungsmonat()
{
    // The month the data went to becomes the current one, so that the
    // capture frame shows what was just imported.
    TIBValueList store(FDatabase);
    if (KvrEinstellung::ReadString(store, KvrEinstellung::Abrechnungsmonat).isEmpty())
        KvrEinstellung::WriteId(store, KvrEinstellung::Abrechnungsmonat, FMonatID);
}
