#include "app/masterdata/tfrmvorlagen.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/tfield.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QString Bezeichnung = QStringLiteral("BEZEICHNUNG");
const QString VorlageText = QStringLiteral("VORLAGE_TEXT");

// The longest start of Text whose stored form fits into the column.
QString FittingText(const QString &text)
{
    int stored = 0;
    for (int i = 0; i < text.size(); ++i) {
        stored += text.at(i) == u'\n' ? 2 : 1;
        if (stored > TfrmVorlagen::MaxVorlageText)
            return text.left(i);
    }
    return text;
}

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

    mmoVorlageText = Mandatory(new QPlainTextEdit(this));
    mmoVorlageText->setObjectName(QStringLiteral("mmoVorlageText"));
    mmoVorlageText->setTabChangesFocus(true);
    auto *caption = new QLabel(QStringLiteral("Vorlagetext"), this);
    caption->setBuddy(mmoVorlageText);
    ClientLayout()->addWidget(caption);
    // The memo takes the room the form gains.
    ClientLayout()->addWidget(mmoVorlageText, 1);

    FMemoLink.SetControl(mmoVorlageText);
    FMemoLink.SetFieldName(VorlageText);
    FMemoLink.OnDataChange = [this] { ShowMemo(); };
    FMemoLink.OnUpdateData = [this] { WriteMemo(); };
    FMemoLink.OnEditingChange = [this] { actUebernehmenUpdate(); };
    FMemoLink.SetDataSource(DataSource());
    connect(mmoVorlageText, &QPlainTextEdit::textChanged, this, [this] { MemoChanged(); });
}

QString TfrmVorlagen::ListText(const QString &storedText)
{
    QString text = storedText;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return text;
}

QString TfrmVorlagen::StoredText(const QString &memoText)
{
    QString text = memoText;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TfrmVorlagen::SetMemoText(const QString &text, int cursor)
{
    const QScopedValueRollback<bool> showing(FShowingMemo, true);
    mmoVorlageText->setPlainText(text);
    QTextCursor position = mmoVorlageText->textCursor();
    position.setPosition(qBound(0, cursor, int(text.size())));
    mmoVorlageText->setTextCursor(position);
    // Typing lives in the row; Esc cancels the row like in every other edit.
    mmoVorlageText->document()->setModified(false);
}

void TfrmVorlagen::ShowMemo()
{
    const TField *field = FMemoLink.Field();
    QString text = field ? field->AsString() : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SetMemoText(text, int(text.size()));
}

void TfrmVorlagen::MemoChanged()
{
    if (FShowingMemo)
        return;
    const QString typed = mmoVorlageText->toPlainText();
    const int cursor = mmoVorlageText->textCursor().position();
    // Entering edit state shows the row again: the typing is put back.
    if (!FMemoLink.Editing() && !FMemoLink.Edit()) {
        ShowMemo();
        return;
    }
    const QString fitting = FittingText(typed);
    if (fitting.size() < typed.size())
        QApplication::beep();
    if (fitting != mmoVorlageText->toPlainText())
        SetMemoText(fitting, cursor);
    else
        mmoVorlageText->document()->setModified(false);
    FMemoLink.Modified();
}

void TfrmVorlagen::WriteMemo()
{
    if (TField *field = FMemoLink.Field())
        field->SetAsString(StoredText(mmoVorlageText->toPlainText()));
}

void TfrmVorlagen::actUebernehmenUpdate()
{
    btnUebernehmen->setEnabled(Query()->Editing());
}

void TfrmVorlagen::actUebernehmenExecute()
{
    if (!Query()->Editing())
        return;
    if (edtBezeichnung->text().isEmpty() || mmoVorlageText->toPlainText().isEmpty()) {
        InfoDlg(QStringLiteral("Es müssen alle Pflichtfelder ausgefüllt sein."));
        return;
    }
    TMasterDataDialog::btnUebernehmenClick();
}

void TfrmVorlagen::btnUebernehmenClick()
{
    actUebernehmenExecute();
}

void TfrmVorlagen::showEvent(QShowEvent *event)
{
    TMasterDataDialog::showEvent(event);
    actUebernehmenUpdate();
}

bool TfrmVorlagen::SelectVorlage()
{
    FSelectedBezeichnung.clear();
    FSelectedText.clear();
    QVariantList values;
    if (!ExecutePick(Bezeichnung + QLatin1Char(',') + VorlageText, values) || values.size() != 2)
        return false;
    FSelectedBezeichnung = values.at(0).toString();
    FSelectedText = values.at(1).toString();
    return true;
}
