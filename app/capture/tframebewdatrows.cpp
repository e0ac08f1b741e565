#include "app/capture/tframebewdat.h"

#include "app/capture/capturerow.h"
#include "app/capture/tcapturegrid.h"
#include "app/masterdata/tfrmpersonal.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/core/qormodalresult.h"
#include "framework/edits/teditex.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMetaObject>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <exception>
#include <iterator>

using namespace CaptureRow;

namespace {

// The server's refusals of the view's triggers and what the clerk is told.
struct TServerFehler
{
    const char *Name;
    const char *Meldung;
};

constexpr TServerFehler ServerFehler[] = {
    {"E_PERSONAL_NOT_EXIST", "Personalnummer ist nicht vorhanden"},
    {"E_KST_NOT_EXIST", "Kostenstelle ist nicht vorhanden"},
    {"E_KTR_NOT_EXIST", "Kostenträger ist nicht vorhanden"},
    {"E_LOHNART_NOT_EXIST", "Lohnart ist nicht vorhanden"},
    // A number looked up before another workstation deleted its row: the
    // trigger takes the key as given.
    {"FK_KVR_BEWDAT_PERSONAL", "Personalnummer ist nicht vorhanden"},
    {"FK_KVR_BEWDAT_KST", "Kostenstelle ist nicht vorhanden"},
    {"FK_KVR_BEWDAT_KTR", "Kostenträger ist nicht vorhanden"},
    {"FK_KVR_BEWDAT_LOHNART", "Lohnart ist nicht vorhanden"},
};

const QString AmountPattern = QStringLiteral("0.00");

// The text a required field is checked by: a date in the short date
// format (day 0 when empty), a number trimmed, an amount as shown.
QString PflichtText(const TFeld &feld, TField *field)
{
    switch (feld.Art) {
    case TFeldArt::Datum:
        return FieldFormat::FormatDate(field->IsNull() ? FieldFormat::DayZero() : field->AsDateTime().date());
    case TFeldArt::Nummer:
        // A wage-type number is stored padded with blanks: blanks alone are
        // no number.
        return field->AsString().trimmed();
    case TFeldArt::Betrag:
        return FieldFormat::FormatDecimal(static_cast<TBCDField *>(field)->AsScaled(), 2, AmountPattern);
    }
    return QString();
}

} // namespace

// --- person choice

TframeBewdat::TSwitchHeld::TSwitchHeld(TframeBewdat &frame)
    : FFrame(frame)
{
    ++FFrame.FSwitchHeld;
    FFrame.ibdsBewegdaten->HoldFieldControls();
    FFrame.ibdsMemo->HoldFieldControls();
    FFrame.cxGridBewDat->HoldNavigator();
}

TframeBewdat::TSwitchHeld::~TSwitchHeld()
{
    FFrame.ibdsBewegdaten->ReleaseFieldControls();
    FFrame.ibdsMemo->ReleaseFieldControls();
    FFrame.cxGridBewDat->ReleaseNavigator();
    if (--FFrame.FSwitchHeld != 0)
        return;
    const QHash<QString, QString> names = std::exchange(FFrame.FPendingNames, {});
    for (auto name = names.cbegin(); name != names.cend(); ++name)
        FFrame.SetLookupName(name.key(), name.value());
    if (!FFrame.FActionsPending)
        return;
    // Left by an error (the server gone while the rows opened): the rule
    // reads the datasets, which must not happen while the error unwinds; it
    // runs once the error is handled.
    if (std::uncaught_exceptions() > 0) {
        QMetaObject::invokeMethod(
            &FFrame, [frame = &FFrame] { frame->UpdateActions(); }, Qt::QueuedConnection);
        return;
    }
    FFrame.UpdateActions();
}

void TframeBewdat::edtPersonalNrChange()
{
    if (FNumberEntering)
        return;
    // Rows and input panel are open for input only while the edit names the
    // employee whose rows are open: a number still being typed is nobody's.
    const QString nummer = edtPersonalNr->text();
    const bool person = !nummer.isEmpty() && nummer == FOpenPersonalNr;
    panelEingabe->setEnabled(person);
    cxGridBewDat->setEnabled(person);
    UpdateActions();
}

void TframeBewdat::edtPersonalNrFind(bool &Gefunden)
{
    if (!RenewConnection()) {
        // Without the server the employee on show stays, with his rows and
        // what was typed for him.
        if (!FOpenPersonalNr.isEmpty()) {
            edtPersonalNr->setText(FOpenPersonalNr);
            Gefunden = true;
        }
        return;
    }
    const QString nummer = edtPersonalNr->text();
    const QString shownName = edtPersonalName->text();
    const QString shownNr = FOpenPersonalNr;
    // The server went during the switch: the employee on show stays, and
    // his rows are read again on the connection made anew. A read that met
    // it has told the clerk already (EAbort). False for any other failure.
    const auto keepShown = [&](const Exception &e) {
        const bool told = dynamic_cast<const EAbort *>(&e) != nullptr;
        if (!told && DbRefusalOf(e) != TDbRefusal::ConnectionLost)
            return false;
        FOpenPersonalNr = shownNr;
        edtPersonalNr->setText(shownNr);
        edtPersonalName->setText(shownName);
        Gefunden = !shownNr.isEmpty();
        if (!told)
            ShowDbError(e);
        return true;
    };
    QString name;
    bool found = false;
    try {
        found = FindPersonalName(nummer, name);
    } catch (const Exception &e) {
        if (!keepShown(e))
            throw;
        return;
    }
    const bool pending = RowPending() || NotePending() || ibdsBewegdaten->Editing();
    if (!found) {
        panelEingabe->setEnabled(false);
        cxGridBewDat->setEnabled(false);
        InfoDlg(QStringLiteral("Personalnummer ist nicht vorhanden."));
        // A slip of the hand while a row or note is typed is refused where
        // it was typed: the employee on show and his work stay as they are,
        // for the number to be put right.
        if (pending)
            return;
        ShowNoPerson();
        return;
    }
    if (nummer == FOpenPersonalNr && (ibdsBewegdaten->Editing() || ibdsMemo->Editing())) {
        // His rows are on show already: a row or note being typed for him
        // stays as it is, touched or not.
        Gefunden = true;
        ShowLookupNames();
        return;
    }
    if (pending) {
        // While the typed row is asked for and checked, and when its save
        // fails, the employee it belongs to stays on show (a check moving
        // the focus away must find nothing changed here).
        edtPersonalNr->setText(FOpenPersonalNr);
        if (!PostPending(NewRowRule::TWay::PersonSwitch,
                         QStringLiteral("Daten wurden nicht gespeichert. Möchten Sie die Daten speichern?"))) {
            Gefunden = true;
            return;
        }
        edtPersonalNr->setText(nummer);
    }
    edtPersonalName->setText(name);
    bool opened = false;
    try {
        // The look-up names of his first row come in the same change as the
        // rows: a name that stays is not emptied on the way.
        const TSwitchHeld held(*this);
        Gefunden = OpenBewegdaten(nummer);
        opened = true;
        ShowLookupNames();
    } catch (const Exception &e) {
        if (opened || !keepShown(e))
            throw;
    }
}

bool TframeBewdat::EnterPersonalNr(const QString &PersonalNr)
{
    FNumberEntering = true;
    edtPersonalNr->setText(PersonalNr);
    FNumberEntering = false;
    bool confirmed = false;
    try {
        confirmed = edtPersonalNr->CheckInput();
    } catch (...) {
        edtPersonalNrChange();
        throw;
    }
    // A check that did not come as far as the rule (the number was the
    // entry text already, a refusal that kept it) leaves the rule to run
    // here, on the text as it is now.
    edtPersonalNrChange();
    return confirmed;
}

bool TframeBewdat::FindPersonalName(const QString &PersonalNr, QString &Name)
{
    bool found = false;
    ReadPersonal(QStringLiteral("SELECT NAME, VORNAME FROM KVR_PERSONAL WHERE PERSONALNR = :PERSONALNR AND "
                                "MANDANTID = :MANDANTID AND ABRMONAT = :ABRMONAT ROWS 1"),
                 PersonalNr, [&](TIBSQL &sql) {
                     found = true;
                     Name = sql.Field(0).AsString() + QStringLiteral(", ") + sql.Field(1).AsString();
                 });
    return found;
}

void TframeBewdat::ReadPersonal(const QString &Select, const QString &PersonalNr,
                                const std::function<void(TIBSQL &)> &Row)
{
    // A longer text is no personnel number (the engine would refuse the
    // parameter instead of finding nothing).
    if (PersonalNr.size() > ibdsBewegdaten->FieldByName(QStringLiteral("PERSONALNR"))->Size())
        return;
    dmDaten->Read(Select, [&](TIBSQL &sql) {
        sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(PersonalNr);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
        sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(FMain.AbrMonatID());
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            Row(sql);
    });
}

void TframeBewdat::edtPersonalNrButtonClick()
{
    if (!RenewConnection())
        return;
    FMain.FollowCurrentSelection();
    if (!FMain.IsMandantSelected()) {
        InfoDlg(QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
        return;
    }
    FPersonalID = ibdsBewegdaten->Active() && !ibdsBewegdaten->IsEmpty()
                      ? ibdsBewegdaten->FieldByName(QStringLiteral("PERSONALNUMMER"))->AsLargeInt()
                      : 0;
    TfrmPersonal personal(FMain);
    personal.Query()->SetFilter(QStringLiteral("AKTIV = 1"));
    if (!personal.SelectPersonal())
        return;
    panelEingabe->setEnabled(true);
    edtPersonalNr->setFocus(Qt::OtherFocusReason);
    edtPersonalName->setText(personal.SelectedName() + QStringLiteral(", ") + personal.SelectedVorname());
    // The edit's input check opens the employee's rows now, not only when
    // the focus leaves it: the window may not have the activation back yet
    // after the pick list, and the rows must never belong to another number
    // than the edit shows. A refusal keeps the focus in the edit.
    if (!EnterPersonalNr(personal.SelectedPersonalNr()))
        return;
    FocusEingabeFeld(FirstField);
}

bool TframeBewdat::OpenBewegdaten(const QString &PersonalNr)
{
    if (PersonalNr.isEmpty())
        return false;
    const QList<qint64> personal = PersonalIDs(PersonalNr);
    if (personal.size() != 1) {
        // Rows of a number that names two employees would be shown and
        // stored for either of them.
        if (personal.size() > 1)
            ErrorDlg(QStringLiteral("Die Personalnummer %1 ist in diesem Mandanten und Abrechnungsmonat mehrfach "
                                    "vergeben.")
                         .arg(PersonalNr.trimmed()));
        ShowNoPerson();
        return false;
    }
    const TSwitchHeld held(*this);
    // The frame's reads run in a read-committed transaction: ending it here
    // keeps it from living for the whole session.
    CommitFrameTransaction();
    ClearLookupNames();
    TIBTransaction *transaction = ibdsBewegdaten->Transaction();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    ibdsBewegdaten->Close();
    // The number is resolved to the employee's key first (the number is
    // one employee's in a client and month, as the view's insert trigger
    // takes it), so that the engine finds his rows by the key's index
    // instead of walking every row of the month; "ID + 0" sorts the few rows
    // found instead of walking the whole primary key in order.
    const QString rows = QStringLiteral(
        "SELECT * FROM VW_KVR_BEWDAT WHERE PERSONALNUMMER = (SELECT ID FROM KVR_PERSONAL WHERE PERSONALNR = "
        ":PERSONALNR AND MANDANTID = :MANDANTID AND ABRMONAT = :AMONAT) AND AMONAT = :AMONAT AND MANDANTID = "
        ":MANDANTID ORDER BY ID + 0");
    if (ibdsBewegdaten->SelectSQL() != rows)
        ibdsBewegdaten->SetSelectSQL(rows);
    ibdsBewegdaten->ParamByName(QStringLiteral("PERSONALNR")).SetAsString(PersonalNr);
    ibdsBewegdaten->ParamByName(QStringLiteral("AMONAT")).SetAsInt64(FMain.AbrMonatID());
    ibdsBewegdaten->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
    FOpenPersonalNr = PersonalNr;
    FLohnTexts.clear();
    ibdsBewegdaten->Open();
    transaction->CommitRetaining();
    cxGridBewDat->SetEmptyText(QStringLiteral("Keine Bewegdaten vorhanden..."));

    TIBTransaction *noteTransaction = ibdsMemo->Transaction();
    if (!noteTransaction->InTransaction())
        noteTransaction->StartTransaction();
    ibdsMemo->Close();
    const QString note = QStringLiteral("SELECT * FROM KVR_BENACHRICHTIGUNGEN WHERE PERSONALID = :PERSONALID AND "
                                        "ABRECHNUNGSMONATID = :ABRECHNUNGSMONATID");
    if (ibdsMemo->SelectSQL() != note)
        ibdsMemo->SetSelectSQL(note);
    ibdsMemo->ParamByName(QStringLiteral("PERSONALID")).SetAsInt64(personal.first());
    ibdsMemo->ParamByName(QStringLiteral("ABRECHNUNGSMONATID")).SetAsInt64(FMain.AbrMonatID());
    ibdsMemo->Open();
    edtPersonalNrChange();
    return true;
}

void TframeBewdat::ShowNoPerson()
{
    const TSwitchHeld held(*this);
    FOpenPersonalNr.clear();
    FLohnTexts.clear();
    edtPersonalName->clear();
    ClearLookupNames();
    TIBTransaction *transaction = ibdsBewegdaten->Transaction();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    ibdsBewegdaten->Close();
    // Open and empty, so that the grid keeps its columns.
    ibdsBewegdaten->ParamByName(QStringLiteral("PERSONALNR")).SetAsString(QString());
    ibdsBewegdaten->Open();
    ibdsMemo->Close();
    edtPersonalNrChange();
}

// --- checks

bool TframeBewdat::ValidateBewegdaten()
{
    for (const TFeld &feld : Felder) {
        TField *field = ibdsBewegdaten->FieldByName(QLatin1String(feld.DataField));
        if (!CheckPflichtfeld(QLatin1String(feld.FeldName), PflichtText(feld, field)))
            return false;
    }
    return true;
}

bool TframeBewdat::CheckPflichtfeld(const QString &FieldName, const QString &Text)
{
    if (!FOptions.Required(FieldName))
        return true;
    const TFeld *feld = FindFeld(FieldName);
    if (feld && feld->Art == TFeldArt::Betrag) {
        // An amount is never empty: a required one left empty is stored as 0.
        if (Text == FieldFormat::FormatDecimal(0, 2, AmountPattern))
            ibdsBewegdaten->FieldByName(QLatin1String(feld->DataField))->SetAsInteger(0);
        return true;
    }
    if (!Text.isEmpty() && Text != FieldFormat::FormatDate(FieldFormat::DayZero()))
        return true;
    if (feld)
        InfoDlg(QString::fromUtf8(feld->Meldung));
    if (Editor(FieldName))
        FocusEditor(FieldName);
    return false;
}

// --- carry-over

bool TframeBewdat::IsUebernahmeFeld(const QString &FieldName)
{
    return FOptions.CarriedOver(FieldName);
}

TframeBewdat::TNewRowRead TframeBewdat::ReadNewRow(const QString &PersonalNr)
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
    const QString lookups = LookupsOfRow(QStringLiteral("B"), joins);
    const QString query =
        QStringLiteral("SELECT M.ABRECHMONAT AS NEUER_MONAT, B.*, %1 FROM RDB$DATABASE LEFT JOIN KVR_MONAT M ON M.ID = "
                       ":AMONAT LEFT JOIN (SELECT FIRST 1 * FROM VW_KVR_BEWDAT WHERE PERSONALNR = :PERSONALNR AND "
                       "MANDANTID = :MANDANTID AND AMONAT = :AMONAT ORDER BY ID DESC) B ON 1 = 1%2")
            .arg(lookups, joins);
    ReadFrameRow(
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
            TakeLookups(sql, read);
        });
    return read;
}

const TframeBewdat::TNewRowRead *TframeBewdat::NewRowRead() const
{
    // Every new row is read anew, so the read kept belongs to the new row
    // as long as the rows are inserting.
    return FNewRow && ibdsBewegdaten->State() == dsInsert ? &*FNewRow : nullptr;
}

QString TframeBewdat::GetAbrMonatFirstDay()
{
    const QDate first = AbrMonatFirstDate();
    return first.isValid() ? FieldFormat::FormatDate(first) : QString();
}

QDate TframeBewdat::AbrMonatFirstDate()
{
    QDate first;
    ReadFrameRow(
        QStringLiteral("SELECT ABRECHMONAT FROM KVR_MONAT WHERE ID = :ID"),
        [this](TIBSQL &sql) { sql.ParamByName(QStringLiteral("ID")).SetAsInt64(FMain.AbrMonatID()); },
        [&first](TIBSQL &sql) {
            const QDate month = sql.Field(0).AsDate();
            if (month.isValid())
                first = QDate(month.year(), month.month(), 1);
        });
    return first;
}

qint64 TframeBewdat::GetPersonalID(const QString &PersonalNr)
{
    return PersonalIDs(PersonalNr).value(0);
}

QList<qint64> TframeBewdat::PersonalIDs(const QString &PersonalNr)
{
    QList<qint64> ids;
    ReadPersonal(QStringLiteral("SELECT ID FROM KVR_PERSONAL WHERE PERSONALNR = :PERSONALNR AND MANDANTID = "
                                ":MANDANTID AND ABRMONAT = :ABRMONAT ROWS 2"),
                 PersonalNr.trimmed(), [&](TIBSQL &sql) { ids.append(sql.Field(0).AsInt64()); });
    return ids;
}

void TframeBewdat::ReadFrameRow(const QString &Query, const std::function<void(TIBSQL &)> &Bind,
                                const std::function<void(TIBSQL &)> &Read)
{
    StartFrameTransaction();
    // A statement of its own for each query, prepared once: the month and
    // the carry-over of every new row would otherwise prepare each other's
    // text again, a round trip to the server each time.
    std::unique_ptr<TIBSQL> &sql = FFrameReads[Query];
    if (!sql) {
        sql = std::make_unique<TIBSQL>();
        sql->SetDatabase(ibSQL->Database());
        sql->SetTransaction(ibtrWriteBewdat);
        sql->SetSQL(Query);
    }
    Bind(*sql);
    sql->ExecQuery();
    if (!sql->Eof())
        Read(*sql);
    sql->Close();
}

// --- saving

bool TframeBewdat::RowPending() const
{
    // A new row counts only once the clerk changed it: the values it was
    // created with (carry-over and defaults) are nobody's input, and the
    // automatic next row would otherwise be asked about and stored as a
    // row of nothing.
    return (ibdsBewegdaten->Active() && Changed(*ibdsBewegdaten, *dsBewegdaten)) || FKeptRow.Modified;
}

bool TframeBewdat::TryPost(TIBDataSet &dataSet)
{
    try {
        dataSet.Post();
    } catch (const EAbort &) {
        return false;
    } catch (const Exception &e) {
        if (!HoldRowFirstError([](const Exception &error) { ShowDbError(error); }))
            ShowDbError(e);
        return false;
    }
    return true;
}

bool TframeBewdat::RowGoesFirst() const
{
    return ibdsBewegdaten->Editing() && !NotePending() && !KeptWaiting() && dmDaten && dmDaten->dbMandant->Connected()
           && !ibdsBewegdaten->AttachmentLost();
}

bool TframeBewdat::LeaveRowFirst(NewRowRule::TWay way)
{
    const QScopedValueRollback<bool> checked(FConnectionChecked, true);
    std::function<void()> held;
    {
        const QScopedValueRollback<bool> first(FRowFirst, true);
        const QScopedValueRollback<bool> committing(FRowCommitting, false);
        const QMetaObject::Connection commit =
            connect(ibdsBewegdaten->Transaction(), &TIBTransaction::Committing, this, [this] { FRowCommitting = true; });
        const auto disconnectCommit = qScopeGuard([&commit] { QObject::disconnect(commit); });
        if (LeaveRow(way))
            return true;
        held = std::exchange(FRowFirstError, nullptr);
    }
    // Refused by the row's checks: the clerk was told.
    if (!held)
        return false;
    // A connection that failed once refuses every later call with an error
    // of its own: whether it is lost, the check tells.
    if (dmDaten->ConnectionWorks()) {
        held();
        return false;
    }
    {
        const QScopedValueRollback<bool> unchecked(FConnectionChecked, false);
        if (!RenewConnection())
            return false;
    }
    return LeaveRow(way);
}

bool TframeBewdat::HoldRowFirstError(const std::function<void(const Exception &)> &tell)
{
    if (!FRowFirst || FRowCommitting)
        return false;
    FRowFirstError = [tell, error = std::current_exception()] {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            tell(e);
        }
    };
    return true;
}

bool TframeBewdat::LeaveRow(NewRowRule::TWay way)
{
    const NewRowRule::TUntouched untouched = NewRowRule::Untouched(way);
    if (!RowPending()) {
        if (untouched == NewRowRule::TUntouched::Keep)
            return true;
        // Nothing typed is lost: this goes without the server.
        if (untouched == NewRowRule::TUntouched::Drop) {
            if (ibdsBewegdaten->Active())
                ibdsBewegdaten->Cancel();
            FKeptRow = TTyped();
            return true;
        }
    }
    if (KeptWaiting() && !RenewConnection())
        return false;
    if (!ibdsBewegdaten->Active() || !ibdsBewegdaten->Editing())
        return true;
    if (!WriteControls(*ibdsBewegdaten))
        return false;
    if (!RowPending() && ibdsBewegdaten->State() != dsInsert) {
        ibdsBewegdaten->Cancel();
        return true;
    }
    // A renewed connection may have found the row stored already.
    return RenewConnection() && (!ibdsBewegdaten->Editing() || TryPost(*ibdsBewegdaten));
}

bool TframeBewdat::PostPending(NewRowRule::TWay way, const QString &question)
{
    if (!RowPending() && !NotePending()) {
        const bool left = LeaveRow(way);
        if (left)
            DiscardPending();
        return left;
    }
    if (ConfirmDlg(question, false) != mrYes) {
        DiscardPending();
        CommitWrite();
        return true;
    }
    if (!LeaveRow(way) || !PostNote())
        return false;
    CommitWrite();
    return true;
}

void TframeBewdat::DiscardPending()
{
    FKeptRow = TTyped();
    FKeptNote = TTyped();
    if (ibdsBewegdaten->Active())
        ibdsBewegdaten->Cancel();
    if (ibdsMemo->Active())
        ibdsMemo->Cancel();
}

void TframeBewdat::CommitWrite()
{
    TIBTransaction *transaction = ibdsBewegdaten->Transaction();
    if (transaction && transaction->InTransaction())
        transaction->CommitRetaining();
}

void TframeBewdat::ClearLookupNames()
{
    for (const char *feld : {"KOSTENSTELLE", "KOSTENTRAEGER", "LOHNART"})
        SetLookupName(QLatin1String(feld), QString());
}

bool TframeBewdat::PostBeforeReload()
{
    // The reload closes the note as well: a note being typed is asked for
    // with the row.
    return PostPending(NewRowRule::TWay::Reload,
                       QStringLiteral("Erfassungsmaske wird neu geladen, möchten Sie den Datensatz speichern?"));
}

void TframeBewdat::AutoSpeichern(Qt::FocusReason reason)
{
    if (!ibdsBewegdaten->Active())
        return;
    // Passing the last editor backwards or by the mouse confirms nothing:
    // only a change is saved then, and no next row opens.
    const NewRowRule::TWay way =
        reason == Qt::TabFocusReason ? NewRowRule::TWay::LastFieldConfirmed : NewRowRule::TWay::LastFieldPassed;
    if (!RowPending() && NewRowRule::Untouched(way) == NewRowRule::TUntouched::Keep)
        return;
    if (!(RowGoesFirst() ? LeaveRowFirst(way) : LeaveRow(way)))
        return;
    if (AutoDatensatz())
        ibdsBewegdaten->Append();
    if (!PostNote())
        return;
    FocusEingabeFeld(FirstField);
}

bool TframeBewdat::AutoDatensatz()
{
    // Read at the first automatic save after the options were read, not at
    // every row: the setting changes in the settings dialog, after which
    // the main window has the options read again.
    if (FAutoDatensatz)
        return *FAutoDatensatz;
    StartFrameTransaction();
    if (!FSettings)
        FSettings = std::make_unique<TIBValueList>(dmDaten->dbMandant, ibtrWriteBewdat);
    FAutoDatensatz = KvrEinstellung::ReadFlag(*FSettings, KvrEinstellung::BewdatAutodatensatz);
    return *FAutoDatensatz;
}

bool TframeBewdat::CanCloseFrame()
{
    if (!RowPending() && !NotePending()) {
        const bool left = LeaveRow(NewRowRule::TWay::Close);
        if (left)
            DiscardPending();
        return left;
    }
    if (ConfirmDlg(QStringLiteral("Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert werden?"),
                   false)
        == mrYes)
        return LeaveRow(NewRowRule::TWay::Close) && PostNote();
    DiscardPending();
    TIBTransaction *transaction = ibdsBewegdaten->Transaction();
    if (transaction && transaction->InTransaction()) {
        try {
            transaction->RollbackRetaining();
        } catch (const Exception &) {
            // The connection is lost (the server went away), and with it the
            // work to discard: the window may close.
        }
    }
    return true;
}

// --- imported rows

void TframeBewdat::UpdateActions()
{
    if (FSwitchHeld > 0) {
        FActionsPending = true;
        return;
    }
    FActionsPending = false;
    const bool idle = !FMain.IsLongOperationRunning();
    const bool rowsOpen = ibdsBewegdaten->Active();
    const bool rowsEditing = rowsOpen && ibdsBewegdaten->Editing();
    const bool noteEditing = ibdsMemo->Active() && ibdsMemo->Editing();
    const bool hasRows = rowsOpen && !ibdsBewegdaten->IsEmpty();
    const bool imported = EditImported != 1 && hasRows
                          && ibdsBewegdaten->FieldByName(QStringLiteral("IMPORTIERT"))->AsInteger() == 1;
    FieldsEnabled = imported ? 0 : 1;
    for (const TFeld &feld : Felder)
        EnableEditor(QLatin1String(feld.FeldName), !imported);
    // Work kept over a failed renewal of the connection is saved or
    // discarded as if it were on show.
    const bool saveCancel = (imported ? noteEditing : rowsEditing || noteEditing) || KeptWaiting();
    actSpeichern->setEnabled(idle && saveCancel);
    actVerwerfen->setEnabled(idle && saveCancel);
    // New rows, editing and deleting are for the employee the edit names.
    const bool named = !FOpenPersonalNr.isEmpty() && edtPersonalNr->text() == FOpenPersonalNr;
    const bool person = (hasRows && !ibdsBewegdaten->FieldByName(QStringLiteral("PERSONALNUMMER"))->IsNull())
                        || !edtPersonalName->text().isEmpty();
    actAnlegen->setEnabled(idle && named && person);
    actBearbeiten->setEnabled(idle && named && hasRows);
    actLoeschen->setEnabled(idle && named && hasRows);
    actVorlage->setEnabled(idle && ibdsMemo->Active());
}

// --- actions

void TframeBewdat::actSpeichernExecute()
{
    // One check of the connection for both: without the server the clerk
    // is told once.
    const bool check = ibdsBewegdaten->Editing() || ibdsMemo->Editing() || KeptWaiting();
    const bool rowFirst = check && RowGoesFirst();
    if (check && !rowFirst && !RenewConnection())
        return;
    const QScopedValueRollback<bool> checked(FConnectionChecked, FConnectionChecked || check);
    // The note is saved whatever the row's checks say: it does not depend
    // on the row.
    const bool rowSaved = rowFirst ? LeaveRowFirst(NewRowRule::TWay::Save) : LeaveRow(NewRowRule::TWay::Save);
    const bool noteSaved = PostNote();
    if (!rowSaved || !noteSaved)
        return;
    if (FieldsEnabled == 1)
        FocusEingabeFeld(FirstField);
}

void TframeBewdat::actVerwerfenExecute()
{
    DiscardPending();
    ShowLookupNames();
}

void TframeBewdat::actAnlegenExecute()
{
    // The new row's first statement is its read from the server, or the
    // save of the row being left, which find a lost connection as a check
    // beforehand would: only work kept over a failed renewal, or a row to
    // leave that is not alone, is checked before.
    const bool readFirst = dmDaten && dmDaten->dbMandant->Connected() && ibdsBewegdaten->Active()
                           && !ibdsBewegdaten->Editing() && !KeptWaiting();
    const bool rowFirst = !readFirst && RowGoesFirst();
    if ((!readFirst && !rowFirst && !RenewConnection()) || !ibdsBewegdaten->Active()
        || !(rowFirst ? LeaveRowFirst(NewRowRule::TWay::Append) : LeaveRow(NewRowRule::TWay::Append)))
        return;
    try {
        ibdsBewegdaten->Append();
    } catch (const Exception &) {
        // A connection that failed once refuses every later call with an
        // error of its own: whether it is lost, the check tells. Lost, it is
        // made anew as the check does it, silently when the server is back;
        // without the server the clerk is told, and nothing else changed.
        if ((!readFirst && !rowFirst) || dmDaten->ConnectionWorks())
            throw;
        if (!RenewConnection())
            return;
        ibdsBewegdaten->Append();
    }
    FocusEingabeFeld(FirstField);
}

void TframeBewdat::actBearbeitenExecute()
{
    FocusEingabeFeld(FirstField);
}

void TframeBewdat::actLoeschenExecute()
{
    if (!RenewConnection() || !ibdsBewegdaten->Active() || ibdsBewegdaten->IsEmpty())
        return;
    if (ConfirmDlg(QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?"), false) != mrYes)
        return;
    try {
        ibdsBewegdaten->Delete();
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        ShowDbError(e);
        return;
    }
    // The names beside the numbers are those of the row now shown.
    ShowLookupNames();
}

// --- dataset events

void TframeBewdat::ibdsBewegdatenNewRecord()
{
    TIBDataSet &rows = *ibdsBewegdaten;
    const auto field = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)); };
    FNewRow = ReadNewRow(FOpenPersonalNr);
    const TNewRowRead &read = *FNewRow;
    const QDate first = read.First;
    field("GEAENDERT")->SetAsDateTime(QDateTime::currentDateTime());
    // The rows on show belong to the number last confirmed, whatever the
    // edit holds now.
    field("PERSONALNR")->SetAsString(FOpenPersonalNr);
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
    ShowNewRowNames(read);
}

void TframeBewdat::ibdsBewegdatenBeforePost()
{
    if (!ValidateBewegdaten())
        Abort();
    TField *importiert = ibdsBewegdaten->FieldByName(QStringLiteral("IMPORTIERT"));
    // A saved imported row counts as captured here from then on.
    if (importiert->AsInteger() == 1)
        importiert->SetAsInteger(0);
}

void TframeBewdat::ibdsBewegdatenCalcFields()
{
    TIBDataSet &rows = *ibdsBewegdaten;
    const auto value = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name))->AsFloat(); };
    rows.FieldByName(QStringLiteral("LOHN"))
        ->SetAsFloat(CalcLohn(rows.FieldByName(QStringLiteral("BUCHART"))->AsString(),
                              rows.FieldByName(QStringLiteral("VERARBKZ"))->AsString(), value("ARBEITSTAGE"),
                              value("ARBEITSSTUNDEN"), value("VERGUETUNG"), value("FAKTOR"), value("UEBERSTUNDEN"),
                              value("UEBERSTUNDENZUSCHLAG"), FLohnReporter));
}

void TframeBewdat::ibdsBewegdatenLohnartChange()
{
    TIBDataSet &rows = *ibdsBewegdaten;
    if (!rows.Editing())
        return;
    const QString number = rows.FieldByName(QStringLiteral("LOHNARTNUMMER"))->AsString();
    TField *buchart = rows.FieldByName(QStringLiteral("BUCHART"));
    TField *verarbkz = rows.FieldByName(QStringLiteral("VERARBKZ"));
    auto *faktor = static_cast<TBCDField *>(rows.FieldByName(QStringLiteral("FAKTOR")));
    bool found = false;
    const TNewRowRead *newRow = NewRowRead();
    if (number.trimmed().isEmpty()) {
        // No wage type: nothing to look up.
    } else if (newRow && newRow->LastRow && newRow->Texts.value(QStringLiteral("LOHNARTNUMMER")) == number) {
        // The wage type the new row carries over, also typed again: the new
        // row's read looked it up.
        found = newRow->LohnartFound;
        if (found) {
            buchart->SetAsString(newRow->Buchart);
            verarbkz->SetAsString(newRow->Verarbkz);
            faktor->SetAsScaled(newRow->Faktor);
        }
    } else if (FFoundLookup && FFoundLookup->Nummer == number) {
        // A typed wage type being stored: its look-up read these already.
        found = true;
        buchart->SetAsString(FFoundLookup->Buchart);
        verarbkz->SetAsString(FFoundLookup->Verarbkz);
        faktor->SetAsScaled(FFoundLookup->Faktor);
    } else {
        dmDaten->Read(QStringLiteral("SELECT BUCHART, VERARBKZ, FAKTOR FROM KVR_LOHNART WHERE LOHNART = :LOHNART AND "
                                     "MANDANTID = :MANDANTID"),
                      [&](TIBSQL &sql) {
                          sql.ParamByName(QStringLiteral("LOHNART")).SetAsString(number);
                          sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
                          sql.ExecQuery();
                          if (sql.Eof())
                              return;
                          found = true;
                          buchart->SetAsString(sql.Field(0).AsString());
                          verarbkz->SetAsString(sql.Field(1).AsString());
                          faktor->SetAsScaled(sql.Field(2).AsNumeric(2).Value);
                      });
    }
    if (!found) {
        buchart->Clear();
        verarbkz->Clear();
        faktor->Clear();
    }
}

void TframeBewdat::ibdsBewegdatenPostError(const Exception &error, TDataAction &action)
{
    action = daAbort;
    if (!HoldRowFirstError([this](const Exception &held) { ShowPostError(held); }))
        ShowPostError(error);
}

void TframeBewdat::ShowPostError(const Exception &error)
{
    const QString &message = error.Message();
    bool known = false;
    for (const TServerFehler &fehler : ServerFehler) {
        if (message.contains(QLatin1String(fehler.Name))) {
            ErrorDlg(QString::fromUtf8(fehler.Meldung));
            known = true;
        }
    }
    // Anything else (another workstation holds the row) is shown too: the
    // clerk must know the row was not saved.
    if (!known)
        ShowDbError(error);
}

// --- wage boxes

TLohnReporter TframeBewdat::MakeLohnReporter()
{
    return TLohnReporter{[this](const QString &message) { QueueLohnBox(message, &ShowErrorBox); },
                         [this](const QString &message) { QueueLohnBox(message, &ShowMessage); }};
}

void TframeBewdat::QueueLohnBox(const QString &message, void (*box)(const QString &))
{
    if (FLohnTexts.contains(message))
        return;
    FLohnTexts.append(message);
    QMetaObject::invokeMethod(this, [message, box] { box(message); }, Qt::QueuedConnection);
}
