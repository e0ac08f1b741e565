/*
 * Maintains the rows of VORLAGEN, each a label with a longer text, and lets a caller pick one. The
 * constructor sets the table with its SQL, then creates the fields and the controls bound to them.
 * A click on the take-over button passes through actUebernehmenExecute, which refuses empty input
 * before the base class carries on. SelectVorlage keeps the picked label and text in members until
 * its next call.
 */
#include "app/masterdata/tfrmvorlagen.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tdbmemo.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/tfield.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString Bezeichnung = QStringLiteral("BEZEICHNUNG");
const QString VorlageText = QStringLiteral("VORLAGE_TEXT");

} // namespace

TfrmVorlagen::TfrmVorlagen(TfrmMain &main)
    : TMasterDataDialog(main, true)
{
    setObjectName(QStringLiteral("frmVorlagen"));
    setWindowTitle(QStringLiteral("Vorlagen"));
    resize(409, 148);
    SetTable(QStringLiteral("VORLAGEN"), QStringLiteral("Vorlagen bearbeiten und auswählen"),
             QStringLiteral("insert into VORLAGEN (ID, BEZEICHNUNG, VORLAGE_TEXT) "
                            "values (:ID, :BEZEICHNUNG, :VORLAGE_TEXT)"),
             QStringLiteral("update VORLAGEN set BEZEICHNUNG = :BEZEICHNUNG, VORLAGE_TEXT = :VORLAGE_TEXT "
                            "where ID = :OLD_ID"),
             QStringLiteral("delete from VORLAGEN where ID = :OLD_ID"));
    SetDeleteQuestion(QStringLiteral("Möchten Sie diese Vorlage wirklich löschen?"));
    CreateFields();
    CreateControls();
}

void TfrmVorlagen::CreateFields()
{
    AddStringField(Bezeichnung, 30, QStringLiteral("Bezeichnung"))->SetRequired(true);
    Query()->SetOrderBy(Bezeichnung);
    // Calculated column that shows the text without its line breaks. The handler looks up
    // VORLAGE_TEXT by name when it runs, so that field may be created further down.
    TField *formatted =
        AddStringField(QStringLiteral("VORLAGE_FORMATIERT"), MaxVorlageText, QStringLiteral("Vorlagetext"));
    formatted->SetFieldKind(fkCalculated);
    formatted->SetDisplayWidth(60);
    formatted->OnGetText = [](TField *field, QString &text, bool) {
        text = ListText(field->DataSet()->FieldByName(VorlageText)->AsString());
    };
    AddLargeIntField(QStringLiteral("ID"));
    AddStringField(VorlageText, MaxVorlageText)->SetRequired(true);
}

void TfrmVorlagen::CreateControls()
{
    edtBezeichnung = Mandatory(NewEdit("edtBezeichnung", Bezeichnung));
    AddRow(QStringLiteral("Bezeichnung"), {edtBezeichnung});

    mmoVorlageText = Mandatory(new TDBMemo(this));
    mmoVorlageText->setObjectName(QStringLiteral("mmoVorlageText"));
    // Tab moves on to the next control instead of putting a tab character into the text.
    mmoVorlageText->setTabChangesFocus(true);
    auto *caption = new QLabel(QStringLiteral("Vorlagetext"), this);
    caption->setBuddy(mmoVorlageText);
    ClientLayout()->addWidget(caption);
    // The memo takes the room the form gains.
    ClientLayout()->addWidget(mmoVorlageText, 1);

    mmoVorlageText->SetMaxLength(MaxVorlageText);
    mmoVorlageText->SetDataField(VorlageText);
    mmoVorlageText->OnEditingChange = [this] { actUebernehmenUpdate(); };
    // Connected last, when length limit, field name and handler are already set.
    mmoVorlageText->SetDataSource(DataSource());
}

QString TfrmVorlagen::ListText(const QString &storedText)
{
    QString text = storedText;
    // Only the pair \r\n becomes a blank; a lone \n stays. The work is done on a copy, so the
    // stored text keeps its breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return text;
}

void TfrmVorlagen::actUebernehmenUpdate()
{
    btnUebernehmen->setEnabled(Query()->Editing());
}

void TfrmVorlagen::actUebernehmenExecute()
{
    if (!Query()->Editing())
        return;
    // Looks at what the controls show, not at the fields; blanks alone count as filled.
    if (edtBezeichnung->text().isEmpty() || mmoVorlageText->toPlainText().isEmpty()) {
        InfoDlg(QStringLiteral("Es müssen alle Pflichtfelder ausgefüllt sein."));
        return;
    }
    // The qualified name is needed: an unqualified call would reach the override below, which
    // leads back here without end.
    TMasterDataDialog::btnUebernehmenClick();
}

void TfrmVorlagen::btnUebernehmenClick()
{
    actUebernehmenExecute();
}

void TfrmVorlagen::showEvent(QShowEvent *event)
{
    TMasterDataDialog::showEvent(event);
    // Sets the button on showing, without waiting for the memo's OnEditingChange.
    actUebernehmenUpdate();
}

bool TfrmVorlagen::SelectVorlage()
{
    // Cleared first, so that after a pick without result both are empty rather than those of an
    // earlier one.
    FSelectedBezeichnung.clear();
    FSelectedText.clear();
    QVariantList values;
    // The order of the columns here fixes the indexes below: 0 is the label, 1 the text. The size
    // test guards both accesses.
    if (!ExecutePick(Bezeichnung + QLatin1Char(',') + VorlageText, values) || values.size() != 2)
        return false;
    FSelectedBezeichnung = values.at(0).toString();
    FSelectedText = values.at(1).toString();
    return true;
}
