/*
 * Edits the employees in KVR_PERSONAL for the client and accounting month current in the main
 * window, and picks or looks one up for a caller. The constructor sets up table, filter, fields,
 * controls and the look-up lists, which share the dialog's transaction. Values reach the row from
 * the bound edits, from picks that end in TakePicked, and from the exit rules that expand an
 * abbreviation; Checks then judges the row as a whole. SelectPersonal and FindPersonalNr leave
 * their result in the FSelected members, which ClearSelection empties before a new search.
 */
#include "app/masterdata/tfrmpersonal.h"

#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmorte.h"
#include "app/start/tdmdaten.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qorformatsettings.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tdbcombobox.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tstringfield.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

// These names serve as field names of the query and, in FindPersonalNr and AbrMonat, as parameter
// names of the SQL text, so they must agree with both.
const QString ID = QStringLiteral("ID");
const QString PERSONALNR = QStringLiteral("PERSONALNR");
const QString NAME = QStringLiteral("NAME");
const QString VORNAME = QStringLiteral("VORNAME");
const QString ANREDE = QStringLiteral("ANREDE");
const QString GESCHLECHT = QStringLiteral("GESCHLECHT");
const QString GEBDATUM = QStringLiteral("GEBDATUM");
const QString IMPORTIERT = QStringLiteral("IMPORTIERT");
const QString MANDANTID = QStringLiteral("MANDANTID");
const QString ABRMONAT = QStringLiteral("ABRMONAT");

// The defaults for an empty field. The OnGetText handlers show them, and Checks writes the shown
// text into the row.
const QString Herr = QStringLiteral("Herr");
const QString Maennlich = QStringLiteral("männlich");

// Every column the insert and modify statements write.
QStringList Columns()
{
    // Split at comma plus blank, so the separator must stay exact. Each name here has a field in
    // CreateFields. IMPORTIERT is a field as well but is left out of this list, because the form
    // reads it and does not write it.
    return QStringLiteral("ABRMONAT, AKTIV, ANREDE, EINTRITT, GEAENDERT, GEBDATUM, GEBNAME, GEBORT, GESCHLECHT, "
                          "HAUSNUMMER, ID, LAND, MANDANTID, NAME, NATIONALITAET, NVORSATZ, NZUSATZ, ORT, ORTSTEIL, "
                          "PERSONALNR, PLZ, STEUERID, STRASSE, TELEFON, TITEL, VERSICHERUNGSNUMMER, VORNAME, ZUSATZ")
        .split(QStringLiteral(", "));
}

// Matches the single letter alone: "de" or a letter with a blank beside it is left as typed.
bool IsAbbreviationOfGermany(const QString &text)
{
    return text == QLatin1String("d") || text == QLatin1String("D");
}

} // namespace

TfrmPersonal::TfrmPersonal(TfrmMain &main)
    : TMasterDataDialog(main, false)
{
    setObjectName(QStringLiteral("frmPersonal"));
    setWindowTitle(QStringLiteral("Personal"));
    Transaction()->setObjectName(QStringLiteral("ibtrWrite"));
    Query()->setObjectName(QStringLiteral("ibdsPersonal"));
    SetCapturedTable(QStringLiteral("KVR_PERSONAL"), QStringLiteral("Personaldaten bearbeiten und auswählen"),
                     QStringLiteral("KVR_PERSONAL"), Columns());
    SetErrorCaption(QStringLiteral("Fehler beim Speichern der Personaldaten"));
    SetInUse({QStringLiteral("FK_KVR_BEWDAT_PERSONAL"), QStringLiteral("FK_KVR_NACHRICHT_PERSONAL")},
             QStringLiteral("Das Personal wird noch verwendet und kann nicht gelöscht werden."));
    SetClientBound();
    // Rows of the current month only, besides the client.
    Query()->OnFilterRecord = [this](TDataSet *dataSet, bool &accept) { ibdsPersonalFilterRecord(dataSet, accept); };
    // Whether the take-over button is enabled can depend on the query being in edit state, so the
    // rule is applied again at each change of state.
    DataSource()->OnStateChange = [this](TDataSource *) { actUebernehmenUpdate(); };

    TIBValueList store(dmDaten->dbMandant);
    // Read once, when the form is built; a setting changed while it is open takes effect with the
    // next form.
    FDatenPersonaldaten = KvrEinstellung::ReadFlag(store, KvrEinstellung::DatenPersonaldaten);

    // The fields come first because the controls are bound to them by name. The look-up lists may
    // follow last, since the button handlers reach for them only when clicked.
    CreateFields();
    CreateControls();
    CreateLookUpLists();
    resize(604, 439 + pnlDialogButtons->sizeHint().height());
}

namespace {

// The label is read as UTF-8 because some carry umlauts, such as Schlüssel; the column name is
// plain ASCII.
void AddColumn(TQORIBQueryDialog *list, const char *name, int size, const char *label)
{
    (new TStringField(list, QString::fromLatin1(name), size))->SetDisplayLabel(QString::fromUtf8(label));
}

} // namespace

void TfrmPersonal::CreateLookUpLists()
{
    // The last argument is the column whose text a pick returns; the same name is used to sort the
    // list and, in the button handlers, to locate the present value.
    ibdsNamenszusatz = NewLookUpList("ibdsNamenszusatz", QStringLiteral("NAMENSZUSAETZE"),
                                     QStringLiteral("Namenszusatz auswählen"), QStringLiteral("NZUSATZ"));
    AddColumn(ibdsNamenszusatz, "NZUSATZ", 20, "Namenszusatz");
    ibdsNamenszusatz->SetOrderBy(QStringLiteral("NZUSATZ"));
    ibdsVorsatzwort = NewLookUpList("ibdsVorsatzwort", QStringLiteral("VORSATZWORTE"),
                                    QStringLiteral("Vorsatzwort auswählen"), QStringLiteral("NVORSATZ"));
    AddColumn(ibdsVorsatzwort, "NVORSATZ", 20, "Vorsatzwort");
    ibdsVorsatzwort->SetOrderBy(QStringLiteral("NVORSATZ"));
    // Both lists of the states carry the same title; one returns the key
    // of the nationality, the other the state's name.
    ibdsNationalitaet = NewLookUpList("ibdsNationalitaet", QStringLiteral("STAATEN"),
                                      QStringLiteral("Nationalität auswählen"), QStringLiteral("SCHLUESSEL"));
    ibdsLand = NewLookUpList("ibdsLand", QStringLiteral("STAATEN"), QStringLiteral("Nationalität auswählen"),
                             QStringLiteral("STAAT"));
    // Both lists of the states show the same three columns, so the user can search by key,
    // nationality or state whichever of them is returned.
    for (TQORIBQueryDialog *staaten : {ibdsNationalitaet, ibdsLand}) {
        AddColumn(staaten, "SCHLUESSEL", 3, "Schlüssel");
        AddColumn(staaten, "STAATSANGE", 40, "Staatsangehörigkeit");
        AddColumn(staaten, "STAAT", 70, "Staat");
    }
    // Each list of the states opens sorted by the column it returns.
    ibdsNationalitaet->SetOrderBy(QStringLiteral("SCHLUESSEL"));
    ibdsLand->SetOrderBy(QStringLiteral("STAAT"));
}

// Builds a list whose result travels through FPickedValue: taking over stores the text of the
// given column there, cancelling empties it. PickFromList reads it once Execute has returned. The
// lists share that one member, so it holds the result of a single pick at a time.
TQORIBQueryDialog *TfrmPersonal::NewLookUpList(const char *objectName, const QString &table, const QString &title,
                                               const QString &column)
{
    auto *list = new TQORIBQueryDialog(this);
    list->setObjectName(QString::fromLatin1(objectName));
    list->SetDatabase(dmDaten->dbMandant);
    list->SetTransaction(Transaction());
    list->SetTableName(table);
    list->SetTitle(title);
    list->SetSelectButtons();
    // The column is captured by value, because the handler runs long after the parameter it was
    // copied from is gone.
    list->DlgUebernehmen = [this, list, column](QObject *) { FPickedValue = list->FieldByName(column)->AsString(); };
    list->DlgAbbrechen = [this](QObject *) { FPickedValue.clear(); };
    return list;
}

void TfrmPersonal::CreateFields()
{
    // The order of the calls puts the labelled columns for the list first; the fields further down
    // serve the form and the checks.
    AddStringField(PERSONALNR, 10, QStringLiteral("PersonalNr."))->SetTag(TQORIBQueryDialog::NumberTextTag);
    Query()->SetOrderBy(PERSONALNR);
    AddStringField(NAME, 30, QStringLiteral("Name"));
    AddStringField(VORNAME, 30, QStringLiteral("Vorname"));
    AddStringField(QStringLiteral("ORT"), 40, QStringLiteral("Ort"));
    AddAktivField(QStringLiteral("Aktiv"));
    AddLargeIntField(ID);
    AddDateTimeField(QStringLiteral("GEAENDERT"));
    // The handler changes what is displayed, not what is stored: a row with an empty ANREDE shows
    // Herr while the field stays empty until it is written.
    AddStringField(ANREDE, 30)->OnGetText = ibdsPersonalANREDEGetText;
    // Only the first entry spells out std::pair; it fixes the element type for the plain braces
    // after it. The number is the field's size, against which TakePicked tests a picked text.
    for (const auto &[name, size] : {std::pair{"TITEL", 30}, {"NZUSATZ", 20}, {"NVORSATZ", 20}, {"NATIONALITAET", 3},
                                     {"STRASSE", 40}, {"HAUSNUMMER", 10}, {"LAND", 40}, {"PLZ", 10}, {"ORTSTEIL", 40},
                                     {"ZUSATZ", 40}, {"TELEFON", 30}, {"GEBORT", 40}, {"GEBNAME", 30},
                                     {"VERSICHERUNGSNUMMER", 12}, {"STEUERID", 11}})
        AddStringField(QString::fromLatin1(name), size);
    // Hidden in the list, but a pick that does not fit names the field as
    // the form labels it.
    for (const auto &[name, label] : {std::pair{"NZUSATZ", "Namenszusatz"}, {"NVORSATZ", "Vorsatzwort"},
                                      {"NATIONALITAET", "Staatsangh."}, {"LAND", "Land"}, {"PLZ", "PLZ"},
                                      {"ORTSTEIL", "Ortsteil"}, {"GEBORT", "Geburtsort"}})
        Query()->FieldByName(QString::fromLatin1(name))->SetDisplayLabel(QString::fromLatin1(label));
    AddStringField(GESCHLECHT, 10)->OnGetText = ibdsPersonalGESCHLECHTGetText;
    // Created directly, as date fields, and kept out of the list; the form shows them in edits
    // with a calendar.
    for (const QString &name : {GEBDATUM, QStringLiteral("EINTRITT")})
        (new TDateField(Query(), name))->SetVisible(false);
    // No control shows these three. ABRMONAT and MANDANTID are compared by the filter, and
    // IMPORTIERT decides in UebernehmenAllowed.
    AddLargeIntField(ABRMONAT);
    AddLargeIntField(MANDANTID);
    AddFlagField(IMPORTIERT);
}

// Both IDs have to match. They are asked of the main window for each row, so the filter follows
// the current selection without being set again. With client 3 and month 12 selected, a row of
// client 3 and month 11 is left out.
void TfrmPersonal::ibdsPersonalFilterRecord(TDataSet *DataSet, bool &Accept) const
{
    Accept = DataSet->FieldByName(MANDANTID)->AsLargeInt() == Main().MandantID()
             && DataSet->FieldByName(ABRMONAT)->AsLargeInt() == Main().AbrMonatID();
}

void TfrmPersonal::ibdsPersonalANREDEGetText(TField *Sender, QString &Text, bool)
{
    // The last argument is ignored, so the default appears whichever kind of text is asked for. A
    // stored value such as Frau passes through unchanged.
    Text = Sender->AsString().isEmpty() ? Herr : Sender->AsString();
}

void TfrmPersonal::ibdsPersonalGESCHLECHTGetText(TField *Sender, QString &Text, bool)
{
    Text = Sender->AsString().isEmpty() ? Maennlich : Sender->AsString();
}

// The two date edits pass ddKalender; the other callers take the default kind and set their own
// OnButtonClick.
TDBEditEx *TfrmPersonal::NewEditEx(const char *objectName, const QString &field, TDropDownTyp kind)
{
    auto *edit = NewBound<TDBEditEx>(objectName, field);
    edit->SetDropDownTyp(kind);
    return edit;
}

void TfrmPersonal::CreateControls()
{
    edtPersonalNr = Mandatory(NewEdit("edtPersonalNr", PERSONALNR));
    cbAktiv = NewComboBox("cbAktiv", QStringLiteral("AKTIV"), {QStringLiteral("nein"), QStringLiteral("ja")});
    auto *top = new QHBoxLayout();
    auto *caption = new QLabel(QStringLiteral("Personalnummer:"), this);
    caption->setBuddy(edtPersonalNr);
    top->addWidget(caption);
    top->addWidget(edtPersonalNr, 1);
    auto *aktiv = new QLabel(QStringLiteral("Aktiv"), this);
    aktiv->setBuddy(cbAktiv);
    top->addWidget(aktiv);
    top->addWidget(cbAktiv);
    ClientLayout()->addLayout(top);

    pcPersonal = new QTabWidget(this);
    pcPersonal->setObjectName(QStringLiteral("pcPersonal"));
    auto *page = new QWidget(pcPersonal);
    page->setObjectName(QStringLiteral("tsPerson"));
    pcPersonal->addTab(page, QStringLiteral("Person"));
    ClientLayout()->addWidget(pcPersonal, 1);

    // These calls create the groups and the edits in them, so they must come before the grid and
    // the tab order below, which use the pointers.
    CreateNameGroup();
    CreateAnschriftGroup();
    CreateVersicherungGroup();

    // Two columns: gbVersicherung spans rows 1 and 2 on the left, beside gbSteuer and gbSV on the
    // right. The empty row 3 takes the spare height. Adding a group to this layout also makes the
    // page its parent.
    auto *columns = new QGridLayout(page);
    columns->addWidget(gbName, 0, 0);
    columns->addWidget(gbAnschrift, 0, 1);
    columns->addWidget(gbVersicherung, 1, 0, 2, 1);
    columns->addWidget(gbSteuer, 1, 1);
    columns->addWidget(gbSV, 2, 1);
    columns->setRowStretch(3, 1);

    // Enter walks the fields group by group, whatever the layout's order.
    const QList<QWidget *> order = {edtPersonalNr, cbAktiv, edtAnrede, edtTitel, edtNzusatz, edtNvorsatz, edtName,
                                    edtVorname, edtNationalitaet, edtStrasse, edtHausnummer, edtLand, edtPLZ, edtOrt,
                                    edtOrtsteil, edtZusatz, edtTelefon, edtGebDatum, cbGeschlecht, edtGebName, edtVSNR,
                                    edtGebort, edtSteuerID, edtEintritt, btnUebernehmen, btnAbbrechen};
    // Links each widget to the one before it, so 26 entries give 25 links. A new control has to be
    // entered in the list above, or it stays outside this chain.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

namespace {

// Lays out one grid row per entry, the label in column 0 and its controls side by side in column
// 1. The label's buddy is the first control, so an entry must name at least one; an empty list
// would be dereferenced.
QGroupBox *NewGroup(QWidget *owner, const char *objectName, const QString &title,
                    std::initializer_list<std::pair<QString, std::initializer_list<QWidget *>>> rows)
{
    auto *group = new QGroupBox(title, owner);
    group->setObjectName(QString::fromLatin1(objectName));
    auto *layout = new QGridLayout(group);
    int row = 0;
    for (const auto &[label, controls] : rows) {
        auto *caption = new QLabel(label, group);
        caption->setBuddy(*controls.begin());
        layout->addWidget(caption, row, 0);
        auto *line = new QHBoxLayout();
        for (QWidget *control : controls)
            line->addWidget(control, 1);
        layout->addLayout(line, row, 1);
        ++row;
    }
    return group;
}

} // namespace

void TfrmPersonal::CreateNameGroup()
{
    edtAnrede = Mandatory(NewEdit("edtAnrede", ANREDE));
    edtTitel = NewEdit("edtTitel", QStringLiteral("TITEL"));
    edtNzusatz = NewEditEx("edtNzusatz", QStringLiteral("NZUSATZ"));
    edtNzusatz->OnButtonClick = [this](QObject *) { edtNzusatzButtonClick(); };
    edtNvorsatz = NewEditEx("edtNvorsatz", QStringLiteral("NVORSATZ"));
    edtNvorsatz->OnButtonClick = [this](QObject *) { edtNvorsatzButtonClick(); };
    edtName = Mandatory(NewEdit("edtName", NAME));
    edtVorname = Mandatory(NewEdit("edtVorname", VORNAME));
    edtNationalitaet = Mandatory(NewEditEx("edtNationalitaet", QStringLiteral("NATIONALITAET")));
    edtNationalitaet->OnButtonClick = [this](QObject *) { edtNationalitaetButtonClick(); };
    // Lets eventFilter see the edit lose the focus, which is when a typed d is expanded. edtLand
    // is watched in the same way.
    edtNationalitaet->installEventFilter(this);
    gbName = NewGroup(this, "gbName", QStringLiteral("Name"),
                      {{QStringLiteral("Anrede"), {edtAnrede}},
                       {QStringLiteral("Titel"), {edtTitel}},
                       {QStringLiteral("Namenszusatz"), {edtNzusatz}},
                       {QStringLiteral("Vorsatzwort"), {edtNvorsatz}},
                       {QStringLiteral("Name"), {edtName}},
                       {QStringLiteral("Vorname"), {edtVorname}},
                       {QStringLiteral("Staatsangh."), {edtNationalitaet}}});
}

void TfrmPersonal::CreateAnschriftGroup()
{
    edtStrasse = Mandatory(NewEdit("edtStrasse", QStringLiteral("STRASSE")));
    edtHausnummer = Mandatory(NewEdit("edtHausnummer", QStringLiteral("HAUSNUMMER")));
    // The row gives its controls equal stretch; the cap keeps the house number short and leaves
    // the rest to the street. The postcode is capped likewise beside the place.
    edtHausnummer->setMaximumWidth(60);
    edtLand = Mandatory(NewEditEx("edtLand", QStringLiteral("LAND")));
    edtLand->OnButtonClick = [this](QObject *) { edtLandButtonClick(); };
    edtLand->installEventFilter(this);
    edtPLZ = Mandatory(NewEdit("edtPLZ", QStringLiteral("PLZ")));
    // Five characters, although the column holds ten.
    edtPLZ->SetMaxLength(5);
    edtPLZ->setMaximumWidth(60);
    edtOrt = Mandatory(NewEditEx("edtOrt", QStringLiteral("ORT")));
    edtOrt->OnButtonClick = [this](QObject *) { edtOrtButtonClick(); };
    edtOrtsteil = NewEdit("edtOrtsteil", QStringLiteral("ORTSTEIL"));
    edtZusatz = NewEdit("edtZusatz", QStringLiteral("ZUSATZ"));
    edtTelefon = NewEdit("edtTelefon", QStringLiteral("TELEFON"));
    gbAnschrift = NewGroup(this, "gbAnschrift", QStringLiteral("Anschrift"),
                           {{QStringLiteral("Strasse / Nr."), {edtStrasse, edtHausnummer}},
                            {QStringLiteral("Land"), {edtLand}},
                            {QStringLiteral("PLZ"), {edtPLZ, edtOrt}},
                            {QStringLiteral("Ortsteil"), {edtOrtsteil}},
                            {QStringLiteral("Zusatz"), {edtZusatz}},
                            {QStringLiteral("Telefon"), {edtTelefon}}});
}

void TfrmPersonal::CreateVersicherungGroup()
{
    edtGebDatum = Mandatory(NewEditEx("edtGebDatum", GEBDATUM, ddKalender));
    // The first entry is the constant that an empty field displays, so the box and the default use
    // the same text.
    cbGeschlecht = NewComboBox("cbGeschlecht", GESCHLECHT, {Maennlich, QStringLiteral("weiblich")});
    edtGebName = NewEdit("edtGebName", QStringLiteral("GEBNAME"));
    edtVSNR = Mandatory(NewEdit("edtVSNR", QStringLiteral("VERSICHERUNGSNUMMER")));
    edtGebort = NewEditEx("edtGebort", QStringLiteral("GEBORT"));
    edtGebort->OnButtonClick = [this](QObject *) { edtGebortButtonClick(); };
    gbVersicherung = NewGroup(this, "gbVersicherung", QStringLiteral("Versicherungsnummer / Geburtsangaben"),
                              {{QStringLiteral("Geburtsdatum"), {edtGebDatum}},
                               {QStringLiteral("Geschlecht"), {cbGeschlecht}},
                               {QStringLiteral("Geburtsname"), {edtGebName}},
                               {QStringLiteral("VSNR"), {edtVSNR}},
                               {QStringLiteral("Geburtsort"), {edtGebort}}});
    edtSteuerID = Mandatory(NewEdit("edtSteuerID", QStringLiteral("STEUERID")));
    gbSteuer = NewGroup(this, "gbSteuer", QStringLiteral("Steuer"), {{QStringLiteral("Steuer-IdNr"), {edtSteuerID}}});
    edtEintritt = Mandatory(NewEditEx("edtEintritt", QStringLiteral("EINTRITT"), ddKalender));
    gbSV = NewGroup(this, "gbSV", QStringLiteral("SV"), {{QStringLiteral("Eintritt"), {edtEintritt}}});
}

// --- entry points

bool TfrmPersonal::Execute()
{
    // The selection is brought up to date before the month is tested and the employee located,
    // since both are read from the main window.
    Main().FollowCurrentSelection();
    // 0 stands for no month. The filter would have no month to match, and NewRecord would write 0
    // into ABRMONAT.
    if (Main().AbrMonatID() == 0) {
        InfoDlg(QStringLiteral("Bitte legen Sie zuerst einen Abrechnungsmonat an."));
        return false;
    }
    Query()->SetEditButtons();
    // Opens the list on the employee shown in the capture frame; the locate values have to be set
    // before Execute.
    Query()->SetLocateField(ID);
    Query()->SetLocateValue(Main().FramePersonalID());
    return Query()->Execute();
}

// An ID of 0 together with empty texts means that nobody is selected.
void TfrmPersonal::ClearSelection()
{
    SetSelectedID(0);
    FSelectedPersonalNr.clear();
    FSelectedName.clear();
    FSelectedVorname.clear();
}

bool TfrmPersonal::SelectPersonal()
{
    // Cleared before the list opens, so a cancelled pick does not leave the previous employee as
    // the result.
    ClearSelection();
    Query()->SetLocateField(ID);
    Query()->SetLocateValue(Main().FramePersonalID());
    QVariantList values;
    // The values come back in the order of the column list: number, name, first name. The size is
    // tested before the positions are used.
    if (!ExecutePick(PERSONALNR + QLatin1Char(',') + NAME + QLatin1Char(',') + VORNAME, values) || values.size() != 3)
        return false;
    FSelectedPersonalNr = values.at(0).toString();
    FSelectedName = values.at(1).toString();
    FSelectedVorname = values.at(2).toString();
    return true;
}

bool TfrmPersonal::FindPersonalNr(const QString &PersonalNr)
{
    ClearSelection();
    // A longer text is no personnel number (the database would refuse the
    // parameter instead of finding nothing).
    if (PersonalNr.size() > Query()->FieldByName(PERSONALNR)->Size())
        return false;
    // The first function binds the parameters, the second copies the found row into the selection.
    // A personnel number is looked up within the current client and month, the same scope as the
    // list's filter, so an equal number of another month is not found.
    return LookUp(
        QStringLiteral("select * from KVR_PERSONAL where PERSONALNR = :PERSONALNR and MANDANTID = :MANDANTID and "
                       "ABRMONAT = :ABRMONAT"),
        [&](TIBSQL &sql) {
            sql.ParamByName(PERSONALNR).SetAsString(PersonalNr);
            sql.ParamByName(MANDANTID).SetAsInt64(Main().MandantID());
            sql.ParamByName(ABRMONAT).SetAsInt64(Main().AbrMonatID());
        },
        [this](TIBSQL &sql) {
            SetSelectedID(sql.FieldByName(ID).AsInt64());
            FSelectedPersonalNr = sql.FieldByName(PERSONALNR).AsString();
            FSelectedName = sql.FieldByName(NAME).AsString();
            FSelectedVorname = sql.FieldByName(VORNAME).AsString();
        });
}

QDate TfrmPersonal::AbrMonat()
{
    // A default QDate is invalid and stays so when no row sets it. GetAbrMonatText and Checks rely
    // on that to recognise a month that does not exist.
    QDate month;
    LookUp(
        QStringLiteral("select ABRECHMONAT from KVR_MONAT where ID = :ID"),
        [this](TIBSQL &sql) { sql.ParamByName(ID).SetAsInt64(Main().AbrMonatID()); },
        [&month](TIBSQL &sql) { month = sql.Field(0).AsDate(); });
    return month;
}

QString TfrmPersonal::GetAbrMonatText()
{
    const QDate month = AbrMonat();
    // Without a valid month the text is empty.
    return month.isValid() ? month.toString(FormatSettings().ShortDateFormat) : QString();
}

// --- checks

void TfrmPersonal::Checks(TMessageList &list)
{
    // Trimmed, so that a field holding nothing but blanks counts as missing.
    const auto text = [this](const QString &name) { return Query()->FieldByName(name)->AsString().trimmed(); };
    const auto required = [&](const char *name, const char *finding) {
        if (text(QString::fromLatin1(name)).isEmpty())
            list.AddError(QString::fromUtf8(finding));
    };
    // The search for a duplicate runs only when there is a number; an empty one gives a single
    // finding.
    if (text(PERSONALNR).isEmpty())
        list.AddError(QStringLiteral("Personalnummer fehlt"));
    else if (NumberTaken(QStringLiteral("KVR_PERSONAL"), PERSONALNR, Query()->FieldByName(PERSONALNR)->AsString(), true))
        list.AddError(QStringLiteral("Personalnummer ist bereits vorhanden"));
    // The defaults "Herr" and "männlich" that an empty field shows are what
    // is stored.
    for (const QString &name : {ANREDE, GESCHLECHT}) {
        // DisplayText goes through the OnGetText handlers, so an empty field comes back as Herr or
        // männlich. This has to precede the test of ANREDE below and the use of GESCHLECHT in
        // CheckVSNR. An ANREDE made of blanks is not empty, keeps its blanks and is reported as
        // missing.
        TField *field = Query()->FieldByName(name);
        field->SetAsString(field->DisplayText());
    }
    required("ANREDE", "Anrede fehlt");
    required("NAME", "Name fehlt");
    required("VORNAME", "Vorname fehlt");
    required("NATIONALITAET", "Staatsangehörigkeit fehlt");
    required("STRASSE", "Strasse fehlt");
    required("HAUSNUMMER", "Hausnummer fehlt");
    required("PLZ", "PLZ fehlt");
    required("ORT", "Ort fehlt");
    required("GEBDATUM", "Geburtsdatum fehlt");

    // Without an insurance number the place of birth has to be given instead. With one, it is
    // checked against gender and birth date; if the birth date is missing, that check is skipped,
    // as the missing date has already been reported.
    const QString vsnr = Query()->FieldByName(QStringLiteral("VERSICHERUNGSNUMMER"))->AsString();
    if (vsnr.isEmpty()) {
        if (text(QStringLiteral("GEBORT")).isEmpty())
            list.AddError(QStringLiteral("Versicherungsnummer oder Geburtsort angeben"));
    } else if (!Query()->FieldByName(GEBDATUM)->IsNull()) {
        CheckVSNR(vsnr, Query()->FieldByName(GESCHLECHT)->AsString(), Query()->FieldByName(GEBDATUM)->AsString(),
                  list);
    }

    // The tax number is checked with regard to the accounting month, so the month's date is needed
    // first. If its row is gone, that becomes the finding and CheckSteuerID is not called.
    const QDate month = AbrMonat();
    if (month.isValid())
        CheckSteuerID(Query()->FieldByName(QStringLiteral("STEUERID"))->AsString(), month, list);
    else
        list.AddError(QStringLiteral("Der Abrechnungsmonat des Personals ist nicht mehr vorhanden."));
    required("EINTRITT", "SV-Eintritt fehlt");
}

// --- the form

bool TfrmPersonal::UebernehmenAllowed() const
{
    // With FDatenPersonaldaten set, an edit must be under way, and imported rows are treated like
    // others. Without it, the state does not matter and a row is barred only when IMPORTIERT is 1;
    // a closed query or a missing field bars nothing.
    if (FDatenPersonaldaten)
        return Query()->Editing();
    const TField *imported = Query()->Active() ? Query()->FindField(IMPORTIERT) : nullptr;
    return !imported || imported->AsInteger() != 1;
}

void TfrmPersonal::actUebernehmenUpdate()
{
    btnUebernehmen->setEnabled(UebernehmenAllowed());
}

void TfrmPersonal::showEvent(QShowEvent *event)
{
    // The button is set once more on showing, because the state may not have changed since the
    // form was filled.
    TMasterDataDialog::showEvent(event);
    actUebernehmenUpdate();
}

void TfrmPersonal::btnUebernehmenClick()
{
    // The rule is tested again here, so a call does not depend on the button's enabled state being
    // current.
    if (!UebernehmenAllowed())
        return;
    // The shown Anrede and gender go into the row, also of an employee the
    // user has not touched.
    if (!Query()->Editing())
        Query()->Edit();
    // Taken from the controls, not the fields, so a default that is merely displayed gets stored.
    // Both must be in the row before the base class carries on with the take-over.
    Query()->FieldByName(ANREDE)->SetAsString(edtAnrede->text());
    Query()->FieldByName(GESCHLECHT)->SetAsString(cbGeschlecht->currentText());
    TMasterDataDialog::btnUebernehmenClick();
}

void TfrmPersonal::NewRecord(TDataSet &dataSet)
{
    TMasterDataDialog::NewRecord(dataSet);
    // Added after the base class has prepared the row. A row without the current month would be
    // rejected by ibdsPersonalFilterRecord.
    dataSet.FieldByName(ABRMONAT)->SetAsLargeInt(Main().AbrMonatID());
}

// --- picks

void TfrmPersonal::PickFromList(TQORIBQueryDialog *list, const QString &column, const QString &field)
{
    // Emptied so that the result of an earlier pick cannot be taken for this one.
    FPickedValue.clear();
    list->SetLocateField(column);
    list->SetLocateValue(Query()->FieldByName(field)->AsString());
    // A completed pick is written through TakePicked. A cancelled one leaves the value alone but
    // still puts the row into edit state.
    if (list->Execute())
        TakePicked({{field, FPickedValue}});
    else if (!Query()->Editing())
        Query()->Edit();
}

void TfrmPersonal::edtNzusatzButtonClick()
{
    PickFromList(ibdsNamenszusatz, QStringLiteral("NZUSATZ"), QStringLiteral("NZUSATZ"));
}

void TfrmPersonal::edtNvorsatzButtonClick()
{
    PickFromList(ibdsVorsatzwort, QStringLiteral("NVORSATZ"), QStringLiteral("NVORSATZ"));
}

void TfrmPersonal::edtNationalitaetButtonClick()
{
    // The two names differ here: SCHLUESSEL is the column read from the list, NATIONALITAET the
    // field written in the employee's row.
    PickFromList(ibdsNationalitaet, QStringLiteral("SCHLUESSEL"), QStringLiteral("NATIONALITAET"));
}

void TfrmPersonal::edtLandButtonClick()
{
    PickFromList(ibdsLand, QStringLiteral("STAAT"), QStringLiteral("LAND"));
}

void TfrmPersonal::PickOrt(const std::function<TPicked(const TfrmOrte &)> &values)
{
    // The dialog lives until this method returns, so the function may read its results; it hands
    // back texts of its own. After a cancelled pick the row is not touched and not put into edit
    // state.
    TfrmOrte frmOrte(Main());
    if (frmOrte.SelectOrt())
        TakePicked(values(frmOrte));
}

void TfrmPersonal::TakePicked(const TPicked &values)
{
    // Two passes on purpose: the lengths are tested for the whole pick before a value is written
    // or editing begins, so a refusal leaves no half-filled address. A place name in ORTE may have
    // 50 characters but ORT takes 40, so one of 45 is refused before its PLZ is written. Fields
    // that are not string fields are passed over.
    for (const auto &[name, text] : values) {
        if (const auto *field = dynamic_cast<const TStringField *>(Query()->FieldByName(name)))
            field->CheckLength(text);
    }
    if (!Query()->Editing())
        Query()->Edit();
    for (const auto &[name, text] : values)
        Query()->FieldByName(name)->SetAsString(text);
}

void TfrmPersonal::edtOrtButtonClick()
{
    // The three parts are written together. An empty Ortsteil is written as well, so the district
    // of the former place does not stay behind.
    PickOrt([](const TfrmOrte &orte) -> TPicked {
        return {{QStringLiteral("PLZ"), orte.SelectedPLZ()},
                {QStringLiteral("ORT"), orte.SelectedOrtsname()},
                {QStringLiteral("ORTSTEIL"), orte.SelectedOrtsteil()}};
    });
}

void TfrmPersonal::edtGebortButtonClick()
{
    PickOrt([](const TfrmOrte &orte) -> TPicked { return {{QStringLiteral("GEBORT"), orte.SelectedGeburtsort()}}; });
}

// --- exit rules

void TfrmPersonal::ExpandAbbreviation(TDBEditEx *edit, const QString &full)
{
    // Does nothing unless the edit holds exactly d or D and is bound to a field, so merely passing
    // through does not start an edit.
    if (!IsAbbreviationOfGermany(edit->text()) || !edit->Field())
        return;
    if (!Query()->Editing())
        Query()->Edit();
    // Written into the field, the edit shows it and has nothing left to write.
    edit->Field()->SetAsString(full);
}

void TfrmPersonal::edtNationalitaetExit()
{
    // The nationality is stored as a key, the one for Germany being 000 here, while the country in
    // edtLandExit is stored by name. The same letter d therefore expands differently in the two
    // edits.
    ExpandAbbreviation(edtNationalitaet, QStringLiteral("000"));
}

void TfrmPersonal::edtLandExit()
{
    ExpandAbbreviation(edtLand, QStringLiteral("Deutschland"));
}

bool TfrmPersonal::eventFilter(QObject *watched, QEvent *event)
{
    // Only a move to another control leaves the edit; a window that loses
    // the activation keeps what was typed.
    const auto *focus = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent *>(event) : nullptr;
    // The cast above is made only for a FocusOut event, so focus is null for other events and they
    // go straight to the base class. Leaving with Tab or a mouse click expands the abbreviation;
    // opening a popup does not.
    if (focus && focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason) {
        if (watched == edtNationalitaet)
            edtNationalitaetExit();
        else if (watched == edtLand)
            edtLandExit();
    }
    // The filter runs before the edit handles the event itself, so the expanded value is in the
    // field by then. The event is still passed on, since the edit needs it.
    return TMasterDataDialog::eventFilter(watched, event);
}

// --- list handlers

void TfrmPersonal::DlgLoeschen()
{
    if (Query()->IsEmpty())
        return;
    if (!ConfirmDelete(QStringLiteral("Möchten Sie das Personal und die dazugehörigen Bewegdaten wirklich löschen?")))
        return;
    // Noted before the delete, while the row can still be read. An empty number does not count as
    // a match, or an employee without one would seem to be on show in an empty frame.
    const QString personalNr = Query()->FieldByName(PERSONALNR)->AsString();
    const bool shownByFrame = !personalNr.isEmpty() && Main().FramePersonalNr() == personalNr;
    // The frame's pending row of this employee is saved or dropped before
    // his movement rows go; one that cannot be saved keeps him.
    if (shownByFrame && !Main().PostBeforeReload())
        return;
    try {
        // Despite its name, PERSONALNUMMER in KVR_BEWDAT holds the employee's ID and not the text
        // in PERSONALNR, hence the ID as parameter.
        const std::unique_ptr<TIBSQL> sql = Statement(
            QStringLiteral("delete from KVR_BEWDAT where PERSONALNUMMER = :PERSONALNUMMER"));
        sql->ParamByName(QStringLiteral("PERSONALNUMMER")).SetAsInt64(CurrentId());
        sql->ExecQuery();
        sql->Close();
    } catch (const Exception &e) {
        // Rolled back before the message appears, so no open transaction waits for the user to
        // close it.
        RollbackWork();
        ShowDbError(e);
        return;
    }
    // The movement rows and the employee commit together, or neither.
    if (DeleteCurrentRow() && shownByFrame)
        Main().ReloadErfassungsmaske();
}

void TfrmPersonal::DlgUebernehmen()
{
    // Copies the row the list stands on into the same members that SelectPersonal and
    // FindPersonalNr fill, so a caller reads the result in one way whichever path was taken.
    SetSelectedID(CurrentId());
    FSelectedPersonalNr = Query()->FieldByName(PERSONALNR)->AsString();
    FSelectedName = Query()->FieldByName(NAME)->AsString();
    FSelectedVorname = Query()->FieldByName(VORNAME)->AsString();
}
