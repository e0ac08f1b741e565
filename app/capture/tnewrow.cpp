#include "app/capture/tnewrow.h"

#include "app/capture/capturerow.h"
#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

using namespace CaptureRow;

TNewRow::TNewRow(TframeBewdat &frame, TfrmMain &main)
    : FFrame(frame)
    , FMain(main)
{
}

TNewRow::~TNewRow() = default;

bool TNewRow::IsUebernahmeFeld(const QString &FieldName)
{
    return FFrame.FOptions.CarriedOver(FieldName);
}

TNewRowRead TNewRow::ReadNewRow(const QString &PersonalNr)
{
    // Only a carried-over column asks for the month or the last row: without
    // one the new row takes nothing from the server.
    TNewRowRead read;
    if (std::none_of(std::begin(Felder), std::end(Felder),
                     [this](const TFeld &feld) { return IsUebernahmeFeld(QLatin1String(feld.FeldName)); }))
        return read;
    // One statement, one round trip to the server for each new row: the
    // month, the row captured last (whatever order the engine returns them
    // in) and the look-ups of its numbers, each of them also without the
    // others.
    QString joins;
    const QString lookups = TCaptureLookups::LookupsOfRow(QStringLiteral("B"), joins);
    const QString query =
        QStringLiteral("SELECT M.ABRECHMONAT AS NEUER_MONAT, B.*, %1 FROM RDB$DATABASE LEFT JOIN KVR_MONAT M ON M.ID = "
                       ":AMONAT LEFT JOIN (SELECT FIRST 1 * FROM VW_KVR_BEWDAT WHERE PERSONALNR = :PERSONALNR AND "
                       "MANDANTID = :MANDANTID AND AMONAT = :AMONAT ORDER BY ID DESC) B ON 1 = 1%2")
            .arg(lookups, joins);
    FFrame.ReadFrameRow(
        query,
        [&](TIBSQL &sql) {
            sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(PersonalNr);
            sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
            sql.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(FMain.AbrMonatID());
        },
        [&](TIBSQL &sql) {
            const QDate month = sql.FieldByName(QStringLiteral("NEUER_MONAT")).AsDate();
            if (month.isValid())
                read.First = QDate(month.year(), month.month(), 1);
            read.LastRow = !sql.FieldByName(QStringLiteral("ID")).IsNull();
            if (!read.LastRow)
                return;
            for (const TFeld &feld : Felder) {
                const QString column = QLatin1String(feld.DataField);
                if (feld.Art == TFeldArt::Nummer)
                    read.Texts[column] = sql.FieldByName(column).AsString();
                else if (feld.Art == TFeldArt::Betrag)
                    read.Values[column] = sql.FieldByName(column).AsDouble();
            }
            TCaptureLookups::TakeLookups(sql, read);
        });
    return read;
}

const TNewRowRead *TNewRow::NewRowRead() const
{
    // Every new row is read anew, so the read kept belongs to the new row
    // as long as the rows are inserting.
    return FRead && FFrame.ibdsBewegdaten->State() == dsInsert ? &*FRead : nullptr;
}

void TNewRow::ibdsBewegdatenNewRecord()
{
    TIBDataSet &rows = *FFrame.ibdsBewegdaten;
    const auto field = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)); };
    FRead = ReadNewRow(FFrame.FSwitch.OpenPersonalNr());
    const TNewRowRead &read = *FRead;
    const QDate first = read.First;
    field("GEAENDERT")->SetAsDateTime(QDateTime::currentDateTime());
    // The rows on show belong to the number last confirmed, whatever the
    // edit holds now.
    field("PERSONALNR")->SetAsString(FFrame.FSwitch.OpenPersonalNr());
    field("AMONAT")->SetAsLargeInt(FMain.AbrMonatID());
    for (const TFeld &feld : Felder) {
        TField *target = field(feld.DataField);
        const bool uebernahme = IsUebernahmeFeld(QLatin1String(feld.FeldName));
        switch (feld.Art) {
        case TFeldArt::Datum:
            if (uebernahme && first.isValid()) {
                const QDate date = target->FieldName() == QLatin1String("ENDDATUM")
                                       ? first.addDays(first.daysInMonth() - 1)
                                       : first;
                target->SetAsVariant(date);
            }
            break;
        case TFeldArt::Nummer:
            if (uebernahme)
                target->SetAsString(read.Texts.value(target->FieldName()));
            break;
        case TFeldArt::Betrag:
            target->SetAsFloat(uebernahme ? read.Values.value(target->FieldName()) : 0.0);
            break;
        }
    }
    field("MANDANTID")->SetAsLargeInt(FMain.MandantID());
    // Carried-over numbers show their names at once, empty ones none.
    FFrame.FLookups.ShowNewRowNames(read);
}

void TNewRow::actAnlegenExecute()
{
    // The new row's first statement is its read from the server, or the
    // save of the row being left, which find a lost connection as a check
    // beforehand would: only work kept over a failed renewal, or a row to
    // leave that is not alone, is checked before.
    const bool readFirst = dmDaten && dmDaten->dbMandant->Connected() && FFrame.ibdsBewegdaten->Active()
                           && !FFrame.ibdsBewegdaten->Editing() && !FFrame.FKept.KeptWaiting();
    const bool rowFirst = !readFirst && FFrame.RowGoesFirst();
    if ((!readFirst && !rowFirst && !FFrame.RenewConnection()) || !FFrame.ibdsBewegdaten->Active()
        || !(rowFirst ? FFrame.LeaveRowFirst(NewRowRule::TWay::Append) : FFrame.LeaveRow(NewRowRule::TWay::Append)))
        return;
    try {
        FFrame.ibdsBewegdaten->Append();
    } catch (const Exception &) {
        // A connection that failed once refuses every later call with an
        // error of its own: whether it is lost, the check tells. Lost, it is
        // made anew as the check does it, silently when the server is back;
        // without the server the clerk is told, and nothing else changed.
        if ((!readFirst && !rowFirst) || dmDaten->ConnectionWorks())
            throw;
        if (!FFrame.RenewConnection())
            return;
        FFrame.ibdsBewegdaten->Append();
    }
    FFrame.FocusEingabeFeld(FFrame.FirstField);
}

void TNewRow::AutoSpeichern(Qt::FocusReason reason)
{
    if (!FFrame.ibdsBewegdaten->Active())
        return;
    // Passing the last editor backwards or by the mouse confirms nothing:
    // only a change is saved then, and no next row opens.
    const NewRowRule::TWay way =
        reason == Qt::TabFocusReason ? NewRowRule::TWay::LastFieldConfirmed : NewRowRule::TWay::LastFieldPassed;
    if (!FFrame.RowPending() && NewRowRule::Untouched(way) == NewRowRule::TUntouched::Keep)
        return;
    if (!(FFrame.RowGoesFirst() ? FFrame.LeaveRowFirst(way) : FFrame.LeaveRow(way)))
        return;
    if (AutoDatensatz())
        FFrame.ibdsBewegdaten->Append();
    if (!FFrame.FNote.PostNote())
        return;
    FFrame.FocusEingabeFeld(FFrame.FirstField);
}

bool TNewRow::AutoDatensatz()
{
    // Read at the first automatic save after the options were read, not at
    // every row: the setting changes in the settings dialog, after which
    // the main window has the options read again.
    if (FAutoDatensatz)
        return *FAutoDatensatz;
    FFrame.StartFrameTransaction();
    if (!FSettings)
        FSettings = std::make_unique<TIBValueList>(dmDaten->dbMandant, FFrame.ibtrWriteBewdat);
    FAutoDatensatz = KvrEinstellung::ReadFlag(*FSettings, KvrEinstellung::BewdatAutodatensatz);
    return *FAutoDatensatz;
}

void TNewRow::ForgetAutoDatensatz()
{
    FAutoDatensatz.reset();
}

void TNewRow::ResetSettings()
{
    FSettings.reset();
    FAutoDatensatz.reset();
}
