/*
 * Configures the shared master data dialog from a TKind and adds the entry points that return a
 * row. The constructor turns the kind's strings into statements, messages, fields and edits, and
 * the base class then runs the list, the edit form and the save, calling Checks before it writes.
 * Select and Find take different ways, the list window and a direct query, but both hand their row
 * over through SetResult.
 */
#include "app/masterdata/tkostendialog.h"

#include "app/mainwindow/tfrmmain.h"
#include "framework/db/list/tdbcombobox.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tqordbedit.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/tfield.h"

#include <QWidget>

namespace {

const QString Bezeichnung = QStringLiteral("BEZEICHNUNG");
const QString MandantID = QStringLiteral("MANDANTID");
const QString ID = QStringLiteral("ID");

} // namespace

// Only a reference to kind is kept and it is read again in later calls, so the TKind must outlive
// the dialog.
TKostenDialog::TKostenDialog(TfrmMain &main, const TKind &kind)
    : TMasterDataDialog(main, false), FKind(kind)
{
    setObjectName(QString::fromLatin1(kind.FormName));
    setWindowTitle(QString::fromUtf8(kind.Caption));
    Query()->setObjectName(QString::fromLatin1(kind.ListName));

    // IMPORTIERT is missing from the columns because SetCapturedTable adds it to both statements
    // itself, with the value 0.
    SetCapturedTable(QString::fromLatin1(kind.Table), QString::fromUtf8(kind.ListTitle), QString::fromLatin1(kind.Table),
                     {QStringLiteral("AKTIV"), Bezeichnung, QStringLiteral("GEAENDERT"), ID,
                      QString::fromLatin1(kind.NumberColumn), MandantID});
    SetErrorCaption(QString::fromUtf8(kind.ErrorCaption));
    SetDeleteQuestion(QString::fromUtf8(kind.DeleteQuestion));
    SetInUse({QString::fromLatin1(kind.InUseConstraints[0]), QString::fromLatin1(kind.InUseConstraints[1])},
             QString::fromUtf8(kind.InUseMessage));
    SetClientBound();
    SetImportKind(kind.DatenKey);
    CreateFields();
    CreateControls();
    resize(345, 112 + pnlDialogButtons->sizeHint().height());
}

void TKostenDialog::CreateFields()
{
    AddStringField(QString::fromLatin1(FKind.NumberColumn), 10, QString::fromUtf8(FKind.NumberLabel))
        ->SetTag(TQORIBQueryDialog::NumberTextTag);
    Query()->SetOrderBy(QString::fromLatin1(FKind.NumberColumn));
    AddStringField(Bezeichnung, 20, QStringLiteral("Bezeichnung"));
    AddAktivField(QStringLiteral("Aktiv"));
    AddLargeIntField(ID);
    AddDateTimeField(QStringLiteral("GEAENDERT"));
    // Without a label the field stays hidden, but the base class finds it by name to decide
    // whether an imported row may be saved.
    AddFlagField(QStringLiteral("IMPORTIERT"));
    AddLargeIntField(MandantID)->SetRequired(true);
}

void TKostenDialog::CreateControls()
{
    // Created in tab order: the number first, the flag last and out of the
    // Tab chain (it is changed by mouse or its own keys only).
    edtNummer = Mandatory(NewEdit(FKind.NumberEdit, QString::fromLatin1(FKind.NumberColumn)));
    edtBezeichnung = Mandatory(NewEdit("edtBezeichnung", Bezeichnung));
    // The items must match the texts the AKTIV field converts: SetAktivText ignores any other word
    // and leaves the value as it was.
    cbAktiv = NewComboBox("cbAktiv", QStringLiteral("AKTIV"), {QStringLiteral("nein"), QStringLiteral("ja")});
    cbAktiv->setFocusPolicy(Qt::ClickFocus);
    AddRow(QStringLiteral("Aktiv"), {cbAktiv});
    AddRow(QString::fromUtf8(FKind.NumberLabel), {edtNummer});
    AddRow(QStringLiteral("Bezeichnung"), {edtBezeichnung});
}

// --- entry points

bool TKostenDialog::Execute()
{
    Query()->SetEditButtons();
    return Query()->Execute();
}

bool TKostenDialog::Select()
{
    SetResult(0, QString(), QString());
    const qint64 remembered = (Main().*FKind.Remembered)();
    Query()->SetLocateField(ID);
    Query()->SetLocateValue(remembered != 0 ? QVariant(remembered) : QVariant());
    QVariantList values;
    const QString number = QString::fromLatin1(FKind.NumberColumn);
    // ExecutePick puts ID in front of these fields and takes it off the result again, so two
    // values remain: the number at 0, the name at 1.
    if (!ExecutePick(number + QLatin1Char(',') + Bezeichnung, values) || values.size() != 2) {
        // ExecutePick may have set the ID already when the count of values is wrong, so all three
        // results are cleared together.
        SetResult(0, QString(), QString());
        return false;
    }
    SetResult(SelectedID(), values.at(0).toString(), values.at(1).toString());
    return true;
}

bool TKostenDialog::Find(const QString &nummer)
{
    SetResult(0, QString(), QString());
    const QString number = QString::fromLatin1(FKind.NumberColumn);
    // A longer text is no number of this table (the database would refuse
    // the parameter instead of finding nothing).
    if (nummer.size() > Query()->FieldByName(number)->Size())
        return false;
    // The list's client filter does not reach this statement, so it names MANDANTID itself. The
    // second lambda runs only when a row was found; otherwise the results stay cleared.
    return LookUp(
        QStringLiteral("select * from %1 where %2 = :%3 and MANDANTID = :MANDANTID")
            .arg(QString::fromLatin1(FKind.Table), number, number),
        [&](TIBSQL &sql) {
            sql.ParamByName(number).SetAsString(nummer);
            sql.ParamByName(MandantID).SetAsInt64(Main().MandantID());
        },
        [&](TIBSQL &sql) {
            SetResult(sql.FieldByName(ID).AsInt64(), sql.FieldByName(number).AsString(),
                      sql.FieldByName(Bezeichnung).AsString());
        });
}

void TKostenDialog::SetResult(qint64 id, const QString &nummer, const QString &bezeichnung)
{
    SetSelectedID(id);
    FSelectedNummer = nummer;
    FSelectedBezeichnung = bezeichnung;
}

// --- checks

void TKostenDialog::Checks(TMessageList &list)
{
    // These checks also run for each imported record, where findings are thrown as an exception
    // instead of shown. NumberTaken leaves out the row's own ID, so saving a row with its number
    // unchanged is no duplicate.
    const QString number = Query()->FieldByName(QString::fromLatin1(FKind.NumberColumn))->AsString();
    if (number.isEmpty())
        list.AddError(QString::fromUtf8(FKind.Missing));
    else if (NumberTaken(QString::fromLatin1(FKind.Table), QString::fromLatin1(FKind.NumberColumn), number))
        list.AddError(QString::fromUtf8(FKind.Taken));
    if (Query()->FieldByName(Bezeichnung)->AsString().isEmpty())
        list.AddError(QStringLiteral("Bezeichnung fehlt"));
}
