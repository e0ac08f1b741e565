/*
 * Builds the wage-type dialog on TMasterDataDialog: a list read from a view, a two-page form bound
 * to the row, and a pick and a look-up for callers. Text handlers on the fields translate between
 * what is stored (a padded number, bare codes) and what the form shows, so Checks and the controls
 * work with the form's text. Cost centre and cost unit come from their own dialogs, through
 * templates that write ID, number and name into the row together. FormShow sets the page and the
 * flat-rate controls anew at each showing.
 */
#include "app/masterdata/tfrmlohnart.h"

#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/lohnartcodes.h"
#include "app/masterdata/tdbcodebox.h"
#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmkostentraeger.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/list/tdbcombobox.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqordblinkbox.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tsmallintfield.h"
#include "platform/vcl/tstringfield.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString Lohnart = QStringLiteral("LOHNART");
const QString Bezeichnung = QStringLiteral("BEZEICHNUNG");
const QString Buchart = QStringLiteral("BUCHART");
const QString Versteuerung = QStringLiteral("VERSTEUERUNG");
const QString VerarbKZ = QStringLiteral("VERARBKZ");
// Used both as the width of the number field and for the padding in StoredNummer. The look-ups
// compare padded text, so another value here would no longer match the rows already stored.
const int NummerLength = 10;
// The longest text of a NUMERIC(15,2) column, its lowest limit
// -9999999999999,99.
const int AmountLength = 17;

// The columns the insert and modify statements write besides IMPORTIERT.
QStringList WrittenColumns()
{
    // The text is split at a comma followed by one blank; a missing blank would fuse two names
    // into one. KSTNUMMER, KSTBEZEICHNUNG, KTRNUMMER and KTRBEZEICHNUNG are left out because the
    // row stores only the IDs of its cost centre and cost unit.
    return QStringLiteral("BEZEICHNUNG, BEZUGSART, BUCHART, EINMALZAHL, FAKTOR, GEAENDERT, ID, KOSTENSTELLE, "
                          "KOSTENTRAEGER, LOHNART, LOHNSATZ, MANDANTID, PAUSCHALSATZ, PAUSCHALSTAN, SVPFL, VERARBKZ, "
                          "VERSTEUERUNG, VS, VSVORSCHLAGEN")
        .split(QStringLiteral(", "));
}

// A coded column: its code in the grid, its line in the form's list.
void CodeText(const TField &field, QString &text, bool displayText, const QStringList &items, bool exactCode)
{
    // With displayText set the text stays as the caller passed it in; otherwise it is replaced by
    // the list line that belongs to the stored code.
    if (!displayText)
        text = exactCode ? LohnartCodes::ItemOfCode(items, field.AsString())
                         : LohnartCodes::ItemBeginningWith(items, field.AsString());
}

// A chosen line stores its code; the empty line stores nothing.
void SetCode(TField &field, const QString &text)
{
    // The field's size goes along with the line: 4 for BUCHART, 5 for VERARBKZ, 20 for
    // VERSTEUERUNG.
    const QString code = LohnartCodes::CodeOfItem(text, field.Size());
    // No code makes the column null instead of an empty string.
    if (code.isEmpty())
        field.Clear();
    else
        field.SetAsString(code);
}

// "nein" stands at index 0 and "ja" at index 1, in step with the 0 and 1 that NewRecord writes
// into the flag columns shown by these boxes; keep the order.
QStringList NeinJa()
{
    return {QStringLiteral("nein"), QStringLiteral("ja")};
}

// The controls are created as children of the dialog and collected in a layout without a parent.
// Setting that layout on the group hands the layout to the group and moves its widgets into it.
QGroupBox *NewGroup(QWidget *parent, const char *objectName, const QString &title, QLayout *layout)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(objectName));
    group->setLayout(layout);
    return group;
}

// The chosen cost centre or cost unit of a wage type: its ID and the
// number and name the list shows beside it.
struct TKostenFields
{
    const char *Id;
    const char *Nummer;
    const char *Bezeichnung;
};

// The first name is the column saved with the wage type; the other two come from the view and are
// only displayed.
const TKostenFields Kostenstelle = {"KOSTENSTELLE", "KSTNUMMER", "KSTBEZEICHNUNG"};
const TKostenFields Kostentraeger = {"KOSTENTRAEGER", "KTRNUMMER", "KTRBEZEICHNUNG"};

// Writes the dialog's result into the current row. The three fields are set together, so the
// number and name on the form keep matching the ID before the row is read again.
template <class TDialog> void TakeKosten(TDataSet &dataSet, const TKostenFields &fields, const TDialog &dialog)
{
    // Field values can be set only while the row is being edited; a row already in that state
    // keeps its other changes.
    if (!dataSet.Editing())
        dataSet.Edit();
    dataSet.FieldByName(QString::fromLatin1(fields.Id))->SetAsLargeInt(dialog.SelectedID());
    dataSet.FieldByName(QString::fromLatin1(fields.Nummer))->SetAsString(dialog.SelectedNummer());
    dataSet.FieldByName(QString::fromLatin1(fields.Bezeichnung))->SetAsString(dialog.SelectedBezeichnung());
}

// The pick list of the cost-centre or cost-unit dialog; a row taken over
// becomes the wage type's, leaving it changes nothing.
template <class TDialog>
void PickKosten(TfrmMain &main, TDataSet &dataSet, const TKostenFields &fields, bool (TDialog::*select)())
{
    // A dialog of its own for each call, gone when the function returns, so no earlier result can
    // be taken by mistake.
    TDialog dialog(main);
    if ((dialog.*select)() && !dialog.SelectedNummer().isEmpty())
        TakeKosten(dataSet, fields, dialog);
}

// The look-up by the typed number; only a number of the client is taken.
template <class TDialog>
bool FindKosten(TfrmMain &main, TDataSet &dataSet, const TKostenFields &fields, const QString &nummer,
                bool (TDialog::*find)(const QString &))
{
    TDialog dialog(main);
    // Nothing has been written at this point, so an unknown number leaves the row's cost centre or
    // cost unit as it was. The false ends up in the edit's Gefunden.
    if (!(dialog.*find)(nummer))
        return false;
    TakeKosten(dataSet, fields, dialog);
    return true;
}

} // namespace

// Sets up the query, the fields and the form in a fixed order. CreateControls has to come before
// FillVerarbKZ and ConnectHandlers, because both dereference controls it creates.
TfrmLohnart::TfrmLohnart(TfrmMain &main)
    : TMasterDataDialog(main, false)
{
    setObjectName(QStringLiteral("frmLohnart"));
    setWindowTitle(QStringLiteral("Lohnarten"));
    Query()->setObjectName(QStringLiteral("ibdsLohnart"));
    // The list reads the view, while writing goes to the table KVR_LOHNART with just the columns
    // of WrittenColumns; a new column to be saved needs an entry there as well as a field.
    SetCapturedTable(QStringLiteral("VW_KVR_LOHNART"), QStringLiteral("Lohnarten bearbeiten und auswählen"),
                     QStringLiteral("KVR_LOHNART"), WrittenColumns());
    SetErrorCaption(QStringLiteral("Fehler beim Speichern der Lohnart"));
    SetDeleteQuestion(QStringLiteral("Möchten Sie die Lohnart wirklich löschen?"));
    SetInUse({QStringLiteral("FK_KVR_BEWDAT_LOHNART")},
             QStringLiteral("Die Lohnart wird noch verwendet und kann nicht gelöscht werden."));
    SetClientBound();
    SetImportKind(KvrEinstellung::DatenLohnarten);
    CreateFields();
    CreateControls();
    FillVerarbKZ();
    ConnectHandlers();
    // The height of the button panel is added to the 280 for the form, so larger buttons take
    // nothing away from the pages.
    resize(528, 280 + pnlDialogButtons->sizeHint().height());
}

// Trims first, then pads on the left, so blanks typed around a number do not matter: " 42 "
// becomes "42" and is stored as eight blanks and "42". Blank input gives an empty string and not
// ten blanks; the callers rely on that to recognise a missing number.
QString TfrmLohnart::StoredNummer(const QString &nummer)
{
    const QString trimmed = nummer.trimmed();
    return trimmed.isEmpty() ? QString() : PadLeft(trimmed, NummerLength);
}

// --- fields

void TfrmLohnart::CreateFields()
{
    // Trimming and padding hang on the field itself, so the bound edit and Checks both get the
    // trimmed number while the row keeps the padded one.
    TField *lohnart = AddStringField(Lohnart, NummerLength, QStringLiteral("Lohnart"));
    lohnart->OnGetText = ibdsLohnartLOHNARTGetText;
    lohnart->OnSetText = ibdsLohnartLOHNARTSetText;
    lohnart->SetTag(TQORIBQueryDialog::NumberTextTag);
    Query()->SetOrderBy(Lohnart);
    AddStringField(Bezeichnung, 30, QStringLiteral("Bezeichnung"));
    AddStringField(QStringLiteral("BEZUGSART"), 10, QStringLiteral("Bezugsart"));
    TField *verarbKZ = AddStringField(VerarbKZ, 5, QStringLiteral("Verab.-KZ"));
    // A coded column needs both handlers. The getter turns the code into a line for the form, the
    // setter reduces the chosen line to its code; without the setter the whole line would be
    // headed for a column of five characters.
    verarbKZ->OnGetText = ibdsLohnartVERARBKZGetText;
    verarbKZ->OnSetText = ibdsLohnartVERARBKZSetText;
    TField *buchart = AddStringField(Buchart, 4, QStringLiteral("Buchart"));
    buchart->OnGetText = ibdsLohnartBUCHARTGetText;
    buchart->OnSetText = ibdsLohnartBUCHARTSetText;

    AddLargeIntField(QStringLiteral("ID"));
    AddDateTimeField(QStringLiteral("GEAENDERT"));
    // A refusal names the amount as the form labels it.
    for (const auto &[name, label] : {std::pair{"FAKTOR", "Faktor"}, std::pair{"VS", "Vergütungsvorschlag"}}) {
        auto *amount = new TBCDField(Query(), QString::fromLatin1(name), 2);
        // The label is decoded as UTF-8 because of the umlaut in "Vergütungsvorschlag"; the column
        // names are plain ASCII, so Latin-1 does for them.
        amount->SetDisplayLabel(QString::fromUtf8(label));
        amount->SetDisplayFormat(QStringLiteral("0.00"));
        amount->SetVisible(false);
    }
    AddFlagField(QStringLiteral("VSVORSCHLAGEN"));
    AddIntegerField(QStringLiteral("LOHNSATZ"));
    TField *versteuerung = AddStringField(Versteuerung, 20);
    versteuerung->OnGetText = ibdsLohnartVERSTEUERUNGGetText;
    versteuerung->OnSetText = ibdsLohnartVERSTEUERUNGSetText;
    AddFlagField(QStringLiteral("PAUSCHALSTAN"));
    (new TSmallintField(Query(), QStringLiteral("PAUSCHALSATZ")))->SetVisible(false);
    AddFlagField(QStringLiteral("SVPFL"));
    AddFlagField(QStringLiteral("EINMALZAHL"));
    AddLargeIntField(QStringLiteral("KOSTENSTELLE"));
    AddLargeIntField(QStringLiteral("KOSTENTRAEGER"));
    AddFlagField(QStringLiteral("IMPORTIERT"));
    AddLargeIntField(QStringLiteral("MANDANTID"));
    // These four are filled by the view when a row is read and by TakeKosten when another cost
    // centre or cost unit is chosen.
    AddStringField(QStringLiteral("KSTNUMMER"), 10);
    AddStringField(QStringLiteral("KSTBEZEICHNUNG"), 20);
    AddStringField(QStringLiteral("KTRNUMMER"), 10);
    AddStringField(QStringLiteral("KTRBEZEICHNUNG"), 20);
}

// Shown trimmed; a typed number is stored right-aligned in ten characters.
void TfrmLohnart::ibdsLohnartLOHNARTGetText(TField *Sender, QString &Text, bool)
{
    Text = Sender->AsString().trimmed();
}

void TfrmLohnart::ibdsLohnartLOHNARTSetText(TField *Sender, const QString &Text)
{
    // Text of blanks only clears the field, and Checks then reports the number as missing.
    const QString stored = StoredNummer(Text);
    if (stored.isEmpty())
        Sender->Clear();
    else
        Sender->SetAsString(stored);
}

// A booking kind shows the line of exactly its code, none for another code.
void TfrmLohnart::ibdsLohnartBUCHARTGetText(TField *Sender, QString &Text, bool DisplayText)
{
    // The exact match keeps a code from showing the line of a longer code that merely begins with
    // it. An unknown code gives an empty text, which Checks refuses.
    CodeText(*Sender, Text, DisplayText, LohnartCodes::BuchartItems(), true);
}

void TfrmLohnart::ibdsLohnartBUCHARTSetText(TField *Sender, const QString &Text)
{
    SetCode(*Sender, Text);
}

// Tax kinds and processing codes show the first line that begins with them.
void TfrmLohnart::ibdsLohnartVERSTEUERUNGGetText(TField *Sender, QString &Text, bool DisplayText)
{
    // When several lines begin with the stored text the first one wins, so the order of
    // VersteuerungItems matters.
    CodeText(*Sender, Text, DisplayText, LohnartCodes::VersteuerungItems(), false);
}

void TfrmLohnart::ibdsLohnartVERSTEUERUNGSetText(TField *Sender, const QString &Text)
{
    SetCode(*Sender, Text);
}

void TfrmLohnart::ibdsLohnartVERARBKZGetText(TField *Sender, QString &Text, bool DisplayText)
{
    CodeText(*Sender, Text, DisplayText, LohnartCodes::VerarbKZItems(), false);
}

void TfrmLohnart::ibdsLohnartVERARBKZSetText(TField *Sender, const QString &Text)
{
    SetCode(*Sender, Text);
}

// --- controls

namespace {

TQORDBLinkBox *NewLinkBox(TMasterDataDialog *dialog, const char *objectName, const char *field,
                          const QStringList &items)
{
    auto *box = dialog->NewBound<TQORDBLinkBox>(objectName, QString::fromLatin1(field));
    box->addItems(items);
    return box;
}

// Creates the box without any lines; the caller adds them. The parameter lines limits how many are
// visible at once, listWidth is the least width of the opened list in pixels.
TDBCodeBox *NewCodeBox(TMasterDataDialog *dialog, const char *objectName, const QString &field, int lines,
                       int listWidth)
{
    auto *box = dialog->NewBound<TDBCodeBox>(objectName, field);
    box->setMaxVisibleItems(lines);
    // The box is narrower than its longest line; its list opens wide.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    box->view()->setMinimumWidth(listWidth);
    return box;
}

// Returns the edit it was given, so that the call can wrap NewEdit. The name shown follows the
// chosen number through TakeKosten.
TQORDBEdit *ReadOnlyName(TQORDBEdit *edit)
{
    edit->SetReadOnly(true);
    // Readable and copyable, but Tab and Enter go past it.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

// The edit does nothing by itself for the button and the look-up; ConnectHandlers supplies both.
TDBEditEx *NewKostenEdit(TMasterDataDialog *dialog, const char *objectName, const QString &field)
{
    auto *edit = dialog->NewBound<TDBEditEx>(objectName, field);
    edit->SetDropDownTyp(ddSelf);
    return edit;
}

} // namespace

void TfrmLohnart::CreateControls()
{
    // Number and description sit above the tabs and so stay visible on both pages.
    edtLohnart = Mandatory(NewEdit("edtLohnart", Lohnart));
    edtBezeichnung = Mandatory(NewEdit("edtBezeichnung", Bezeichnung));
    QHBoxLayout *top = AddRow(QStringLiteral("Lohnart"), {edtLohnart});
    top->addWidget(new QLabel(QStringLiteral("Beschreibung"), this));
    top->addWidget(edtBezeichnung, 3);

    pcLohnart = new QTabWidget(this);
    pcLohnart->setObjectName(QStringLiteral("pcLohnart"));
    // Ctrl+PageUp and Ctrl+PageDown switch the pages; Tab and Enter stay
    // among the fields.
    pcLohnart->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The two calls also set the members for the controls on the pages, which hold no valid
    // pointer before. addTab then moves each page into the tab widget.
    tsBerechnung = CreateBerechnung();
    tsFinanzen = CreateFinanzen();
    pcLohnart->addTab(tsBerechnung, QStringLiteral("Berechnung"));
    pcLohnart->addTab(tsFinanzen, QStringLiteral("Finanzen"));
    ClientLayout()->addWidget(pcLohnart, 1);
}

QWidget *TfrmLohnart::CreateBerechnung()
{
    // This column has no text handlers: the chosen word itself is the value. "Nettoabzug" and
    // "Nettobezug" fill its ten characters exactly, so a longer word would not fit.
    cbBezugsart = NewComboBox("cbBezugsart", QStringLiteral("BEZUGSART"),
                              {QStringLiteral("Brutto"), QStringLiteral("Nettoabzug"), QStringLiteral("Nettobezug")});
    // Left empty here; FillVerarbKZ adds the lines once the controls exist.
    cbVerarbKZ = NewCodeBox(this, "cbVerarbKZ", VerarbKZ, 20, 300);
    cbBuchart = NewCodeBox(this, "cbBuchart", Buchart, 12, 220);
    cbBuchart->addItems(LohnartCodes::BuchartItems());
    edtFaktor = NewEdit("edtFaktor", QStringLiteral("FAKTOR"));
    // Room for a sign, 13 digits, the comma and 2 decimals: 1 + 13 + 1 + 2 = 17.
    edtFaktor->SetMaxLength(AmountLength);
    cbVSVorschlagen = NewLinkBox(this, "cbVSVorschlagen", "VSVORSCHLAGEN", NeinJa());
    edtVS = NewEdit("edtVS", QStringLiteral("VS"));
    edtVS->SetMaxLength(AmountLength);
    QStringList lohnsaetze;
    // Seven entries, 0 to 6, so each text equals its position in the list.
    for (int satz = 0; satz <= 6; ++satz)
        lohnsaetze << QString::number(satz);
    cbLohnsatz = NewLinkBox(this, "cbLohnsatz", "LOHNSATZ", lohnsaetze);
    cbVersteuerung = NewCodeBox(this, "cbVersteuerung", Versteuerung, 5, 220);
    cbVersteuerung->addItems(LohnartCodes::VersteuerungItems());
    cbPauschalStAN = NewLinkBox(this, "cbPauschalStAN", "PAUSCHALSTAN", NeinJa());
    edtPauschalsatz = NewEdit("edtPauschalsatz", QStringLiteral("PAUSCHALSATZ"));
    // Two characters, so 99 is the highest rate that can be typed.
    edtPauschalsatz->SetMaxLength(2);
    cbSVPfl = NewLinkBox(this, "cbSVPfl", "SVPFL", NeinJa());
    cbEinmalzahl = NewLinkBox(this, "cbEinmalzahl", "EINMALZAHL", NeinJa());

    auto *allgemein = new QFormLayout();
    allgemein->addRow(QStringLiteral("Bezugsart"), cbBezugsart);
    allgemein->addRow(QStringLiteral("Verarbeitungskennz."), cbVerarbKZ);
    allgemein->addRow(QStringLiteral("Buchungsart"), cbBuchart);
    allgemein->addRow(QStringLiteral("Faktor"), edtFaktor);
    allgemein->addRow(QStringLiteral("Verg. vorschlagen"), cbVSVorschlagen);
    allgemein->addRow(QStringLiteral("Vergütungsvorschlag"), edtVS);
    allgemein->addRow(QStringLiteral("Lohnsatz"), cbLohnsatz);
    auto *versteuerung = new QFormLayout();
    versteuerung->addRow(QStringLiteral("Lohnart steuerpflichtig nach"), cbVersteuerung);
    versteuerung->addRow(QStringLiteral("AN trägt Pauschalsteuer"), cbPauschalStAN);
    versteuerung->addRow(QStringLiteral("Steuersatz"), edtPauschalsatz);
    auto *zuordnung = new QFormLayout();
    zuordnung->addRow(QStringLiteral("SV-pflichtig"), cbSVPfl);
    zuordnung->addRow(QStringLiteral("Einmalzahlung"), cbEinmalzahl);

    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsBerechnung"));
    gbAllgemein = NewGroup(page, "gbAllgemein", QStringLiteral("Allgemeine Angaben"), allgemein);
    gbVersteuerung = NewGroup(page, "gbVersteuerung", QStringLiteral("Versteuerung"), versteuerung);
    gbZuordnung = NewGroup(page, "gbZuordnung", QStringLiteral("Zuordnung"), zuordnung);
    auto *right = new QVBoxLayout();
    right->addWidget(gbVersteuerung);
    right->addWidget(gbZuordnung);
    // The stretch takes the spare height and keeps both groups at the top of their column.
    right->addStretch(1);
    auto *columns = new QHBoxLayout(page);
    columns->addWidget(gbAllgemein, 1);
    columns->addLayout(right, 1);
    // Both flat-rate controls exist by now, as the call needs. They start disabled until FormShow
    // has looked at the row.
    EnableFlatRate(false);
    return page;
}

QWidget *TfrmLohnart::CreateFinanzen()
{
    // Bound to the number from the view, not to the ID column KOSTENSTELLE. The ID changes only
    // through TakeKosten, after a pick or a successful look-up.
    edtKostenstelle = NewKostenEdit(this, "edtKostenstelle", QStringLiteral("KSTNUMMER"));
    edtKstBezeichnung = ReadOnlyName(NewEdit("edtKstBezeichnung", QStringLiteral("KSTBEZEICHNUNG")));
    edtKostentraeger = NewKostenEdit(this, "edtKostentraeger", QStringLiteral("KTRNUMMER"));
    edtKtrBezeichnung = ReadOnlyName(NewEdit("edtKtrBezeichnung", QStringLiteral("KTRBEZEICHNUNG")));

    auto *finanzen = new QFormLayout();
    finanzen->addRow(QStringLiteral("Kostenstelle"), edtKostenstelle);
    // The empty label puts the name directly below the number it belongs to.
    finanzen->addRow(QString(), edtKstBezeichnung);
    finanzen->addRow(QStringLiteral("Kostenträger"), edtKostentraeger);
    finanzen->addRow(QString(), edtKtrBezeichnung);

    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFinanzen"));
    gbFinanzen = NewGroup(page, "gbFinanzen", QStringLiteral("Allgemeine Angaben"), finanzen);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gbFinanzen);
    layout->addStretch(1);
    return page;
}

void TfrmLohnart::FillVerarbKZ()
{
    // Emptied first, so that filling the box again does not double its lines.
    cbVerarbKZ->clear();
    cbVerarbKZ->addItems(LohnartCodes::VerarbKZItems());
}

void TfrmLohnart::ConnectHandlers()
{
    // The activated signal comes only from a choice by the user, not when the box is set by the
    // program; that is why FormShow sets the flat-rate controls itself.
    connect(cbVersteuerung, &QComboBox::activated, this, [this] { cbVersteuerungChange(); });
    edtKostenstelle->OnButtonClick = [this](QObject *) { edtKostenstelleButtonClick(); };
    edtKostenstelle->OnFind = [this](QObject *, bool &Gefunden) { edtKostenstelleFind(Gefunden); };
    edtKostentraeger->OnButtonClick = [this](QObject *) { edtKostentraegerButtonClick(); };
    edtKostentraeger->OnFind = [this](QObject *, bool &Gefunden) { edtKostentraegerFind(Gefunden); };
}

// --- the form

void TfrmLohnart::showEvent(QShowEvent *event)
{
    // Done before the base class handles the event, so page and flat-rate controls are already
    // right when it runs.
    FormShow();
    TMasterDataDialog::showEvent(event);
}

void TfrmLohnart::FormShow()
{
    // The tab widget keeps its page between showings, so the form is put back on the first one.
    pcLohnart->setCurrentWidget(tsBerechnung);
    // A flat-rate wage type opens with its rate editable; the form does not
    // keep the state of the row it showed last.
    EnableFlatRate(Query()->Active()
                   && Query()->FieldByName(Versteuerung)->AsString().trimmed() == LohnartCodes::Pauschal);
}

void TfrmLohnart::cbVersteuerungChange()
{
    // The box holds whole lines, so its text is compared with the line of the flat-rate code;
    // FormShow reads the field and can compare the code directly.
    EnableFlatRate(cbVersteuerung->currentText()
                   == LohnartCodes::ItemOfCode(LohnartCodes::VersteuerungItems(), LohnartCodes::Pauschal));
}

void TfrmLohnart::EnableFlatRate(bool enabled)
{
    // Only the controls change; the two fields keep their values.
    cbPauschalStAN->setEnabled(enabled);
    edtPauschalsatz->setEnabled(enabled);
}

void TfrmLohnart::edtKostenstelleButtonClick()
{
    // The member pointer also determines the dialog type. It has to name a method declared in
    // TfrmKostenstelle, as one inherited from TKostenDialog would make the template create the
    // base class.
    PickKosten(Main(), *Query(), Kostenstelle, &TfrmKostenstelle::SelectKostenstelle);
}

void TfrmLohnart::edtKostenstelleFind(bool &Gefunden)
{
    // Looks for the text as it stands in the edit. On success the row is already filled when
    // Gefunden reports true.
    Gefunden = FindKosten(Main(), *Query(), Kostenstelle, edtKostenstelle->text(), &TfrmKostenstelle::FindKostenstelle);
}

void TfrmLohnart::edtKostentraegerButtonClick()
{
    PickKosten(Main(), *Query(), Kostentraeger, &TfrmKostentraeger::SelectKostentraeger);
}

void TfrmLohnart::edtKostentraegerFind(bool &Gefunden)
{
    Gefunden = FindKosten(Main(), *Query(), Kostentraeger, edtKostentraeger->text(),
                          &TfrmKostentraeger::FindKostentraeger);
}

// --- the row

void TfrmLohnart::NewRecord(TDataSet &dataSet)
{
    // The base class goes first, so the values set below have the last word.
    TMasterDataDialog::NewRecord(dataSet);
    // Amounts, flags and rates start at zero instead of null. Booking kind and reference kind get
    // no default here, and Checks insists on both.
    for (const char *zero : {"FAKTOR", "VSVORSCHLAGEN", "VS", "LOHNSATZ", "PAUSCHALSTAN", "PAUSCHALSATZ", "EINMALZAHL"})
        dataSet.FieldByName(QString::fromLatin1(zero))->SetAsInteger(0);
    // A new wage type starts as "ja" for SV-pflichtig, unlike the other flags, which start as
    // "nein".
    dataSet.FieldByName(QStringLiteral("SVPFL"))->SetAsInteger(1);
    dataSet.FieldByName(Versteuerung)->SetAsString(QStringLiteral("nein"));
}

void TfrmLohnart::Checks(TMessageList &list)
{
    // What the form's controls show of each field: a booking kind that is
    // none of the list's lines counts as missing.
    const auto shown = [this](const QString &name) { return Query()->FieldByName(name)->EditText(); };
    // The handler of the field returns the number trimmed, so it is padded again below before the
    // comparison with stored numbers; a bare "1" would not equal the stored text with nine blanks
    // in front.
    const QString nummer = shown(Lohnart);
    if (nummer.isEmpty())
        list.AddError(QStringLiteral("Lohnart fehlt"));
    else if (NumberTaken(QStringLiteral("KVR_LOHNART"), Lohnart, StoredNummer(nummer)))
        list.AddError(QStringLiteral("Lohnart ist bereits vorhanden"));
    // The checks do not stop at the first error, so the user gets the missing fields in one list.
    if (shown(Bezeichnung).isEmpty())
        list.AddError(QStringLiteral("Beichnung fehlt"));
    if (shown(QStringLiteral("BEZUGSART")).isEmpty())
        list.AddError(QStringLiteral("Bezugsart fehlt"));
    if (shown(Buchart).isEmpty())
        list.AddError(QStringLiteral("Buchart fehlt"));
}

void TfrmLohnart::DlgAnlegen()
{
    // Set before the base class takes over, and in both methods, because the edit keeps the state
    // from the last time: after a change it would still be locked for a new row.
    edtLohnart->setEnabled(true);
    TMasterDataDialog::DlgAnlegen();
}

void TfrmLohnart::DlgBearbeiten()
{
    // The number of an existing wage type stays as it is.
    edtLohnart->setEnabled(false);
    TMasterDataDialog::DlgBearbeiten();
}

// --- entry points

namespace {

// An ID of 0 means that the capture frame remembers no wage type; the invalid value then names no
// row to locate, where a plain 0 would be searched for as an ID.
QVariant LocateId(qint64 id)
{
    return id != 0 ? QVariant(id) : QVariant();
}

} // namespace

bool TfrmLohnart::Execute()
{
    // Only maintenance asks for the edit buttons; SelectLohnart goes without this call. The locate
    // field and value have to be set before the query is executed.
    Query()->SetEditButtons();
    Query()->SetLocateField(QStringLiteral("ID"));
    Query()->SetLocateValue(LocateId(Main().FrameLohnartID()));
    return Query()->Execute();
}

bool TfrmLohnart::SelectLohnart()
{
    // Cleared before the list opens, so a cancelled pick cannot leave the result of an earlier
    // call.
    FSelectedLohnart.clear();
    FSelectedBezeichnung.clear();
    Query()->SetLocateField(QStringLiteral("ID"));
    Query()->SetLocateValue(LocateId(Main().FrameLohnartID()));
    QVariantList values;
    // The field list "LOHNART,BEZEICHNUNG" fixes the order of the values: number at 0, description
    // at 1. The size is checked before either is read.
    if (!ExecutePick(Lohnart + QLatin1Char(',') + Bezeichnung, values) || values.size() != 2)
        return false;
    FSelectedLohnart = values.at(0).toString();
    FSelectedBezeichnung = values.at(1).toString();
    return true;
}

bool TfrmLohnart::FindLohnart(const QString &nummer)
{
    // The ID is reset along with the texts, so none of the three results survives from an earlier
    // call when nothing is found.
    SetSelectedID(0);
    FSelectedLohnart.clear();
    FSelectedBezeichnung.clear();
    const QString stored = StoredNummer(nummer);
    // Without a number there is nothing to search for, and the database is not asked.
    if (stored.isEmpty())
        return false;
    // The first function binds the parameters, the second copies the row found. Reading the table
    // is enough here, since the view would add only cost-centre and cost-unit texts.
    return LookUp(
        QStringLiteral("select * from KVR_LOHNART where LOHNART = :LOHNART and MANDANTID = :MANDANTID"),
        [&](TIBSQL &sql) {
            // Binds the padded form, as the column holds it; the text as typed would miss shorter
            // numbers.
            sql.ParamByName(Lohnart).SetAsString(stored);
            sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(Main().MandantID());
        },
        [&](TIBSQL &sql) {
            SetSelectedID(sql.FieldByName(QStringLiteral("ID")).AsInt64());
            FSelectedLohnart = sql.FieldByName(Lohnart).AsString();
            FSelectedBezeichnung = sql.FieldByName(Bezeichnung).AsString();
        });
}
