#include "app/capture/temployeeswitch.h"

#include "app/capture/tcapturegrid.h"
#include "app/capture/tframebewdat.h"
#include "app/masterdata/tfrmpersonal.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/teditex.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QLineEdit>
#include <QMetaObject>

#include <exception>
#include <utility>

TEmployeeSwitch::TEmployeeSwitch(TframeBewdat &frame, TfrmMain &main)
    : FFrame(frame)
    , FMain(main)
{
}

TEmployeeSwitch::TSwitchHeld::TSwitchHeld(TEmployeeSwitch &employeeSwitch)
    : FSwitch(employeeSwitch)
{
    ++FSwitch.FSwitchHeld;
    FSwitch.FFrame.ibdsBewegdaten->HoldFieldControls();
    FSwitch.FFrame.ibdsMemo->HoldFieldControls();
    FSwitch.FFrame.cxGridBewDat->HoldNavigator();
}

TEmployeeSwitch::TSwitchHeld::~TSwitchHeld()
{
    FSwitch.FFrame.ibdsBewegdaten->ReleaseFieldControls();
    FSwitch.FFrame.ibdsMemo->ReleaseFieldControls();
    FSwitch.FFrame.cxGridBewDat->ReleaseNavigator();
    if (--FSwitch.FSwitchHeld != 0)
        return;
    const QHash<QString, QString> names = std::exchange(FSwitch.FPendingNames, {});
    for (auto name = names.cbegin(); name != names.cend(); ++name)
        FSwitch.FFrame.SetLookupName(name.key(), name.value());
    if (!FSwitch.FActionsPending)
        return;
    // Left by an error (the server gone while the rows opened): the rule
    // reads the datasets, which must not happen while the error unwinds; it
    // runs once the error is handled.
    if (std::uncaught_exceptions() > 0) {
        QMetaObject::invokeMethod(
            &FSwitch.FFrame, [frame = &FSwitch.FFrame] { frame->UpdateActions(); }, Qt::QueuedConnection);
        return;
    }
    FSwitch.FFrame.UpdateActions();
}

void TEmployeeSwitch::edtPersonalNrChange()
{
    if (FNumberEntering)
        return;
    // Rows and input panel are open for input only while an employee's rows
    // are open and the edit names him. A number typed over his is checked
    // by Enter or by leaving the edit before anything else takes a key, and
    // new rows, edits and deletions wait for the edit to name him
    // (UpdateActions); so the panel and the grid keep their state meanwhile
    // instead of greying out at the first digit and repainting every child
    // at the Enter.
    const QString nummer = FFrame.edtPersonalNr->text();
    if (nummer.isEmpty() || FOpenPersonalNr.isEmpty() || nummer == FOpenPersonalNr) {
        const bool person = !nummer.isEmpty() && nummer == FOpenPersonalNr;
        FFrame.panelEingabe->setEnabled(person);
        FFrame.cxGridBewDat->setEnabled(person);
    }
    FFrame.UpdateActions();
}

void TEmployeeSwitch::edtPersonalNrFind(bool &Gefunden)
{
    if (!FFrame.RenewConnection()) {
        // Without the server the employee on show stays, with his rows and
        // what was typed for him.
        if (!FOpenPersonalNr.isEmpty()) {
            FFrame.edtPersonalNr->setText(FOpenPersonalNr);
            Gefunden = true;
        }
        return;
    }
    const QString nummer = FFrame.edtPersonalNr->text();
    const QString shownName = FFrame.edtPersonalName->text();
    const QString shownNr = FOpenPersonalNr;
    // The server went during the switch: the employee on show stays, and
    // his rows are read again on the connection made anew. A read that met
    // it has told the clerk already (EAbort). False for any other failure.
    const auto keepShown = [&](const Exception &e) {
        const bool told = dynamic_cast<const EAbort *>(&e) != nullptr;
        if (!told && DbRefusalOf(e) != TDbRefusal::ConnectionLost)
            return false;
        FOpenPersonalNr = shownNr;
        FFrame.edtPersonalNr->setText(shownNr);
        FFrame.edtPersonalName->setText(shownName);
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
    const bool pending = FFrame.RowPending() || FFrame.FNote.NotePending() || FFrame.ibdsBewegdaten->Editing();
    if (!found) {
        FFrame.panelEingabe->setEnabled(false);
        FFrame.cxGridBewDat->setEnabled(false);
        InfoDlg(QStringLiteral("Personalnummer ist nicht vorhanden."));
        // A slip of the hand while a row or note is typed is refused where
        // it was typed: the employee on show and his work stay as they are,
        // for the number to be put right.
        if (pending)
            return;
        ShowNoPerson();
        return;
    }
    if (nummer == FOpenPersonalNr && (FFrame.ibdsBewegdaten->Editing() || FFrame.ibdsMemo->Editing())) {
        // His rows are on show already: a row or note being typed for him
        // stays as it is, touched or not.
        Gefunden = true;
        FFrame.FLookups.ShowLookupNames();
        return;
    }
    if (pending) {
        // While the typed row is asked for and checked, and when its save
        // fails, the employee it belongs to stays on show (a check moving
        // the focus away must find nothing changed here).
        FFrame.edtPersonalNr->setText(FOpenPersonalNr);
        if (!FFrame.PostPending(NewRowRule::TWay::PersonSwitch,
                         QStringLiteral("Daten wurden nicht gespeichert. Möchten Sie die Daten speichern?"))) {
            Gefunden = true;
            return;
        }
        FFrame.edtPersonalNr->setText(nummer);
    }
    FFrame.edtPersonalName->setText(name);
    bool opened = false;
    try {
        // The look-up names of his first row come in the same change as the
        // rows: a name that stays is not emptied on the way.
        const TSwitchHeld held(*this);
        Gefunden = OpenBewegdaten(nummer);
        opened = true;
        FFrame.FLookups.ShowLookupNames();
    } catch (const Exception &e) {
        if (opened || !keepShown(e))
            throw;
    }
}

bool TEmployeeSwitch::EnterPersonalNr(const QString &PersonalNr)
{
    FNumberEntering = true;
    FFrame.edtPersonalNr->setText(PersonalNr);
    FNumberEntering = false;
    bool confirmed = false;
    try {
        confirmed = FFrame.edtPersonalNr->CheckInput();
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

bool TEmployeeSwitch::FindPersonalName(const QString &PersonalNr, QString &Name)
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

void TEmployeeSwitch::ReadPersonal(const QString &Select, const QString &PersonalNr,
                                const std::function<void(TIBSQL &)> &Row)
{
    // A longer text is no personnel number (the engine would refuse the
    // parameter instead of finding nothing).
    if (PersonalNr.size() > FFrame.ibdsBewegdaten->FieldByName(QStringLiteral("PERSONALNR"))->Size())
        return;
    dmDaten->Read(Select, [&](TIBSQL &sql) {
        sql.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(PersonalNr);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
        sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(FMain.AbrMonatID());
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            Row(sql);
    });
}

void TEmployeeSwitch::edtPersonalNrButtonClick()
{
    if (!FFrame.RenewConnection())
        return;
    FMain.FollowCurrentSelection();
    if (!FMain.IsMandantSelected()) {
        InfoDlg(QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
        return;
    }
    FPersonalID = FFrame.ibdsBewegdaten->Active() && !FFrame.ibdsBewegdaten->IsEmpty()
                      ? FFrame.ibdsBewegdaten->FieldByName(QStringLiteral("PERSONALNUMMER"))->AsLargeInt()
                      : 0;
    TfrmPersonal personal(FMain);
    personal.Query()->SetFilter(QStringLiteral("AKTIV = 1"));
    if (!personal.SelectPersonal())
        return;
    FFrame.panelEingabe->setEnabled(true);
    FFrame.edtPersonalNr->setFocus(Qt::OtherFocusReason);
    FFrame.edtPersonalName->setText(personal.SelectedName() + QStringLiteral(", ") + personal.SelectedVorname());
    // The edit's input check opens the employee's rows now, not only when
    // the focus leaves it: the window may not have the activation back yet
    // after the pick list, and the rows must never belong to another number
    // than the edit shows. A refusal keeps the focus in the edit.
    if (!EnterPersonalNr(personal.SelectedPersonalNr()))
        return;
    FFrame.FocusEingabeFeld(FFrame.FirstField);
}

bool TEmployeeSwitch::OpenBewegdaten(const QString &PersonalNr)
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
    FFrame.CommitFrameTransaction();
    FFrame.FLookups.ClearLookupNames();
    TIBTransaction *transaction = FFrame.ibdsBewegdaten->Transaction();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    FFrame.ibdsBewegdaten->Close();
    // The number is resolved to the employee's key first (the number is
    // one employee's in a client and month, as the view's insert trigger
    // takes it), so that the engine finds his rows by the key's index
    // instead of walking every row of the month; "ID + 0" sorts the few rows
    // found instead of walking the whole primary key in order.
    const QString rows = QStringLiteral(
        "SELECT * FROM VW_KVR_BEWDAT WHERE PERSONALNUMMER = (SELECT ID FROM KVR_PERSONAL WHERE PERSONALNR = "
        ":PERSONALNR AND MANDANTID = :MANDANTID AND ABRMONAT = :AMONAT) AND AMONAT = :AMONAT AND MANDANTID = "
        ":MANDANTID ORDER BY ID + 0");
    if (FFrame.ibdsBewegdaten->SelectSQL() != rows)
        FFrame.ibdsBewegdaten->SetSelectSQL(rows);
    FFrame.ibdsBewegdaten->ParamByName(QStringLiteral("PERSONALNR")).SetAsString(PersonalNr);
    FFrame.ibdsBewegdaten->ParamByName(QStringLiteral("AMONAT")).SetAsInt64(FMain.AbrMonatID());
    FFrame.ibdsBewegdaten->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
    FOpenPersonalNr = PersonalNr;
    FFrame.FLohnTexts.clear();
    FFrame.ibdsBewegdaten->Open();
    transaction->CommitRetaining();
    FFrame.cxGridBewDat->SetEmptyText(QStringLiteral("Keine Bewegdaten vorhanden..."));

    TIBTransaction *noteTransaction = FFrame.ibdsMemo->Transaction();
    if (!noteTransaction->InTransaction())
        noteTransaction->StartTransaction();
    FFrame.ibdsMemo->Close();
    const QString note = QStringLiteral("SELECT * FROM KVR_BENACHRICHTIGUNGEN WHERE PERSONALID = :PERSONALID AND "
                                        "ABRECHNUNGSMONATID = :ABRECHNUNGSMONATID");
    if (FFrame.ibdsMemo->SelectSQL() != note)
        FFrame.ibdsMemo->SetSelectSQL(note);
    FFrame.ibdsMemo->ParamByName(QStringLiteral("PERSONALID")).SetAsInt64(personal.first());
    FFrame.ibdsMemo->ParamByName(QStringLiteral("ABRECHNUNGSMONATID")).SetAsInt64(FMain.AbrMonatID());
    FFrame.ibdsMemo->Open();
    edtPersonalNrChange();
    return true;
}

void TEmployeeSwitch::ShowNoPerson()
{
    const TSwitchHeld held(*this);
    FOpenPersonalNr.clear();
    FFrame.FLohnTexts.clear();
    FFrame.edtPersonalName->clear();
    FFrame.FLookups.ClearLookupNames();
    TIBTransaction *transaction = FFrame.ibdsBewegdaten->Transaction();
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    FFrame.ibdsBewegdaten->Close();
    // Open and empty, so that the grid keeps its columns.
    FFrame.ibdsBewegdaten->ParamByName(QStringLiteral("PERSONALNR")).SetAsString(QString());
    FFrame.ibdsBewegdaten->Open();
    FFrame.ibdsMemo->Close();
    edtPersonalNrChange();
}

qint64 TEmployeeSwitch::GetPersonalID(const QString &PersonalNr)
{
    return PersonalIDs(PersonalNr).value(0);
}

QList<qint64> TEmployeeSwitch::PersonalIDs(const QString &PersonalNr)
{
    QList<qint64> ids;
    ReadPersonal(QStringLiteral("SELECT ID FROM KVR_PERSONAL WHERE PERSONALNR = :PERSONALNR AND MANDANTID = "
                                ":MANDANTID AND ABRMONAT = :ABRMONAT ROWS 2"),
                 PersonalNr.trimmed(), [&](TIBSQL &sql) { ids.append(sql.Field(0).AsInt64()); });
    return ids;
}

bool TEmployeeSwitch::HoldActions()
{
    if (FSwitchHeld > 0) {
        FActionsPending = true;
        return true;
    }
    FActionsPending = false;
    return false;
}

bool TEmployeeSwitch::HoldLookupName(const QString &FieldName, const QString &text)
{
    if (FSwitchHeld == 0)
        return false;
    FPendingNames.insert(FieldName, text);
    return true;
}
