/*
 * Builds the settings dialog from five tabs and saves in two different ways. The field options on
 * the first tab go to KVR_BEWOPT at once, each change in its own transaction through
 * RunOptionStatements. The flag boxes and the password state are read into the form by ReadFlags
 * and written together by btnUebernehmenClick through a TIBValueList. FOptions holds the list
 * box's rows index for index, so FillDatenfelder refills both together. The password rules sit in
 * PasswortSchritt, which decides but leaves the writing to its caller.
 */
#include "app/settings/tfrmeinstellung.h"

#include "app/mainwindow/getmd5hash.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "framework/messages/tmessagelist.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These captions are also state: IsPasswortChangeMode compares the button's text with
// CaptionAbbrechen, so the two must stay different and the button must get no other text.
const QString CaptionPasswortAendern = QStringLiteral("Passwort ändern");
const QString CaptionAbbrechen = QStringLiteral("Abbrechen");
// The wage type is always shown, required and carried over.
const QString BezeichnungLohnart = QStringLiteral("Lohnart");

// Heights of the password group: the check box alone, with the button, with
// the three edits.
constexpr int HeightAbfrage = 42;
constexpr int HeightButton = 72;
constexpr int HeightEdits = 144;

// The flag boxes with their keys, in the order they are written.
struct TFlagBox
{
    // A pointer to member names the box without a form at hand, so the table can be constexpr;
    // this->*Box finds the real one.
    QCheckBox *TfrmEinstellung::*Box;
    KvrEinstellung::Key Key;
};

// ReadFlags and WriteFlags both walk this table, so one row here both loads and saves a box. Every
// box listed must have been created by a page method before ReadFlags runs. cBPasswortAbfrage is
// left out because PasswortSchritt decides whether it may be stored.
constexpr TFlagBox FlagBoxes[] = {
    {&TfrmEinstellung::cbBewOptAutoDatensatz, KvrEinstellung::BewdatAutodatensatz},
    {&TfrmEinstellung::cbImpKtr, KvrEinstellung::ImpKtr},
    {&TfrmEinstellung::cbImpKst, KvrEinstellung::ImpKst},
    {&TfrmEinstellung::cbImpLohnarten, KvrEinstellung::ImpLohnarten},
    {&TfrmEinstellung::cbImpPersonaldaten, KvrEinstellung::ImpPersonaldaten},
    {&TfrmEinstellung::cbImpBewegdaten, KvrEinstellung::ImpBewegdaten},
    {&TfrmEinstellung::cbKtr, KvrEinstellung::ExpKtr},
    {&TfrmEinstellung::cbKst, KvrEinstellung::ExpKst},
    {&TfrmEinstellung::cbLohnarten, KvrEinstellung::ExpLohnarten},
    {&TfrmEinstellung::cbPersonaldaten, KvrEinstellung::ExpPersonaldaten},
    {&TfrmEinstellung::cbBewegdaten, KvrEinstellung::ExpBewegdaten},
    {&TfrmEinstellung::cbBenachrichtigungen, KvrEinstellung::ExpBenachrichtigungen},
    {&TfrmEinstellung::cbDatenKtr, KvrEinstellung::DatenKtr},
    {&TfrmEinstellung::cbDatenKst, KvrEinstellung::DatenKst},
    {&TfrmEinstellung::cbDatenLohnarten, KvrEinstellung::DatenLohnarten},
    {&TfrmEinstellung::cbDatenPersonaldaten, KvrEinstellung::DatenPersonaldaten},
    {&TfrmEinstellung::cbDatenBewegdaten, KvrEinstellung::DatenBewegdaten},
    {&TfrmEinstellung::cbSpeichernButton, KvrEinstellung::ButtonSpeichern},
};

// setLayout moves the widgets already in the layout under the group, so callers may create them
// with the page as parent.
QGroupBox *NewGroup(QWidget *parent, const QString &caption, QLayout *layout)
{
    auto *group = new QGroupBox(caption, parent);
    group->setLayout(layout);
    return group;
}

QWidget *NewPage(TfrmEinstellung &form, const char *name)
{
    auto *page = new QWidget(&form);
    page->setObjectName(QLatin1String(name));
    return page;
}

QCheckBox *NewCheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A check box of the form: where it is kept, its name and caption.
struct TBoxDef
{
    QCheckBox *TfrmEinstellung::*Box;
    const char *Name;
    const char *Caption;
};

// A group of check boxes one below the other, each kept in its member.
QGroupBox *NewBoxGroup(TfrmEinstellung &form, QWidget *page, const QString &caption,
                       std::initializer_list<TBoxDef> boxes)
{
    auto *layout = new QVBoxLayout();
    for (const TBoxDef &def : boxes) {
        form.*def.Box = NewCheckBox(page, def.Name, QString::fromUtf8(def.Caption));
        layout->addWidget(form.*def.Box);
    }
    return NewGroup(page, caption, layout);
}

} // namespace

// The pages come first because FormCreate fills their boxes, and the transaction and statement
// must exist before it too, since FillDatenfelder runs a query. The database dmDaten->dbMandant
// has to be there already.
TfrmEinstellung::TfrmEinstellung(TfrmMain &main)
    : TBasisDialogPnl(&main)
    , FMain(main)
{
    setObjectName(QStringLiteral("frmEinstellung"));
    setWindowTitle(QStringLiteral("Einstellungen"));

    PageControlEinstellung = new QTabWidget(this);
    PageControlEinstellung->setObjectName(QStringLiteral("PageControlEinstellung"));
    // Every tab in sight: the dialog grows to its tabs rather than hiding
    // some behind scroll arrows.
    PageControlEinstellung->setUsesScrollButtons(false);
    PageControlEinstellung->addTab(CreateBewegdatenPage(), QStringLiteral("Bewegdatenoptionen"));
    PageControlEinstellung->addTab(CreateDatenerfassungPage(), QStringLiteral("Datenerfassung"));
    PageControlEinstellung->addTab(CreateImportPage(), QStringLiteral("Import"));
    PageControlEinstellung->addTab(CreateExportPage(), QStringLiteral("Export"));
    PageControlEinstellung->addTab(CreateSicherheitPage(), QStringLiteral("Sicherheit"));
    ClientLayout()->addWidget(PageControlEinstellung);

    ibtrWriteEinstellung = new TIBTransaction(this);
    ibtrWriteEinstellung->setObjectName(QStringLiteral("ibtrWriteEinstellung"));
    ibtrWriteEinstellung->SetDefaultDatabase(dmDaten->dbMandant);
    // With nowait, a row locked by another user makes the update fail at once instead of hanging
    // the dialog; RunOptionStatements then reports it. read_committed with rec_version reads the
    // last committed version of a row that someone is changing.
    ibtrWriteEinstellung->SetParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    ibSQLEinstellung = new TIBSQL(this);
    ibSQLEinstellung->setObjectName(QStringLiteral("ibSQLEinstellung"));
    ibSQLEinstellung->SetDatabase(dmDaten->dbMandant);
    ibSQLEinstellung->SetTransaction(ibtrWriteEinstellung);

    // Runs before the resize because the list entries and the height of the password group count
    // in the size hint.
    FormCreate();
    // At least the designed size; larger where the captions of this
    // desktop's font need it.
    resize(sizeHint().expandedTo(QSize(424, 224)));
}

// Declared here, where the message list's type is complete.
TfrmEinstellung::~TfrmEinstellung() = default;

QLineEdit *TfrmEinstellung::NewPasswortEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(20);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QWidget *TfrmEinstellung::CreateBewegdatenPage()
{
    auto *page = NewPage(*this, "tsBewegdatenoptionen");

    lbDatenfelder = new QListWidget(page);
    lbDatenfelder->setObjectName(QStringLiteral("lbDatenfelder"));
    // Wide enough for the longest caption; no sideways scrolling.
    lbDatenfelder->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    lbDatenfelder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbDatenfelder = new QWidget(page);
    sbDatenfelder->setObjectName(QStringLiteral("sbDatenfelder"));
    auto *spin = new QVBoxLayout(sbDatenfelder);
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    const auto arrow = [this, spin](const char *name, Qt::ArrowType type) {
        auto *button = new QToolButton(sbDatenfelder);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(type);
        spin->addWidget(button);
        return button;
    };
    sbDatenfelderUp = arrow("sbDatenfelderUp", Qt::UpArrow);
    sbDatenfelderDown = arrow("sbDatenfelderDown", Qt::DownArrow);
    spin->addStretch(1);
    auto *felder = new QHBoxLayout();
    felder->addWidget(lbDatenfelder, 1);
    felder->addWidget(sbDatenfelder);

    edtBezeichnung = new QLineEdit(page);
    edtBezeichnung->setObjectName(QStringLiteral("edtBezeichnung"));
    // For display only, yet its text matters: WriteOptionFlag takes an empty text to mean that no
    // option is loaded.
    edtBezeichnung->setReadOnly(true);
    edtBezeichnung->setEnabled(false);
    edtBezeichnung->setMaxLength(20);
    cbEingabepflicht = NewCheckBox(page, "cbEingabepflicht", QStringLiteral("Eingabepflicht"));
    cbUebernahme = NewCheckBox(page, "cbUebernahme", QStringLiteral("automatische Übernahme"));
    cbEinbeziehen = NewCheckBox(page, "cbEinbeziehen", QStringLiteral("In Datenerfassung einbeziehen"));
    auto *optionen = new QVBoxLayout();
    optionen->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), page));
    optionen->addWidget(edtBezeichnung);
    optionen->addWidget(cbEingabepflicht);
    optionen->addWidget(cbUebernahme);
    optionen->addWidget(cbEinbeziehen);
    optionen->addStretch(1);

    auto *top = new QHBoxLayout();
    top->addWidget(NewGroup(page, QStringLiteral("Datenfelder"), felder), 1);
    top->addWidget(NewGroup(page, QStringLiteral("Feldoptionen"), optionen), 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addWidget(NewBoxGroup(*this, page, QStringLiteral("Datensatz automatisch erstellen"),
                                  {{&TfrmEinstellung::cbBewOptAutoDatensatz, "cbBewOptAutoDatensatz",
                                    "nach Speichern automatisch erzeugen"}}));

    // currentRowChanged also covers moves by keyboard, and it fires for changes made in code too,
    // which is why FillDatenfelder blocks the signals.
    connect(lbDatenfelder, &QListWidget::currentRowChanged, this, [this] { lbDatenfelderClick(); });
    connect(sbDatenfelderUp, &QToolButton::clicked, this, [this] { sbDatenfelderUpClick(); });
    connect(sbDatenfelderDown, &QToolButton::clicked, this, [this] { sbDatenfelderDownClick(); });
    // Only the user's clicks write; showing an option sets the boxes silently.
    connect(cbEinbeziehen, &QCheckBox::clicked, this, [this] { cbEinbeziehenClick(); });
    connect(cbEingabepflicht, &QCheckBox::clicked, this, [this] { cbEingabepflichtClick(); });
    connect(cbUebernahme, &QCheckBox::clicked, this, [this] { cbUebernahmeClick(); });
    return page;
}

QWidget *TfrmEinstellung::CreateDatenerfassungPage()
{
    auto *page = NewPage(*this, "tsDatenerfassung");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(NewBoxGroup(*this, page, QStringLiteral("Datenerfassung (veränderbare Daten)"),
                                  {{&TfrmEinstellung::cbDatenKtr, "cbDatenKtr", "Kostenträger"},
                                   {&TfrmEinstellung::cbDatenKst, "cbDatenKst", "Kostenstellen"},
                                   {&TfrmEinstellung::cbDatenLohnarten, "cbDatenLohnarten", "Lohnarten"},
                                   {&TfrmEinstellung::cbDatenPersonaldaten, "cbDatenPersonaldaten", "Personaldaten"},
                                   {&TfrmEinstellung::cbDatenBewegdaten, "cbDatenBewegdaten", "Bewegdaten"}}));
    layout->addWidget(NewBoxGroup(*this, page, QStringLiteral("Button Anzeige"),
                                  {{&TfrmEinstellung::cbSpeichernButton, "cbSpeichernButton",
                                    "Speichern-Button bei Erfassung anzeigen"}}));
    layout->addStretch(1);
    return page;
}

// The disabled boxes stay in FlagBoxes, so their stored values are loaded, shown and written back
// unchanged.
QWidget *TfrmEinstellung::CreateImportPage()
{
    auto *page = NewPage(*this, "tsImport");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(NewBoxGroup(*this, page, QStringLiteral("Importfilter"),
                                  {{&TfrmEinstellung::cbImpKtr, "cbImpKtr", "nur Aktive Kostenträger"},
                                   {&TfrmEinstellung::cbImpKst, "cbImpKst", "nur Aktive Kostenstellen"},
                                   {&TfrmEinstellung::cbImpLohnarten, "cbImpLohnarten", "nur Aktive Lohnarten"},
                                   {&TfrmEinstellung::cbImpPersonaldaten, "cbImpPersonaldaten",
                                    "nur Aktive Personaldaten"},
                                   {&TfrmEinstellung::cbImpBewegdaten, "cbImpBewegdaten", "nur Aktive Bewegdaten"}}));
    layout->addStretch(1);
    // Only the employees' filter is used by the import.
    for (QCheckBox *box : {cbImpKtr, cbImpKst, cbImpLohnarten, cbImpBewegdaten})
        box->setEnabled(false);
    return page;
}

QWidget *TfrmEinstellung::CreateExportPage()
{
    auto *page = NewPage(*this, "tsExport");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(NewBoxGroup(*this, page, QStringLiteral("Exportfilter"),
                                  {{&TfrmEinstellung::cbKtr, "cbKtr", "Kostenträger"},
                                   {&TfrmEinstellung::cbKst, "cbKst", "Kostenstellen"},
                                   {&TfrmEinstellung::cbLohnarten, "cbLohnarten", "Lohnarten"},
                                   {&TfrmEinstellung::cbPersonaldaten, "cbPersonaldaten", "Personaldaten"},
                                   {&TfrmEinstellung::cbBewegdaten, "cbBewegdaten", "Bewegdaten"},
                                   {&TfrmEinstellung::cbBenachrichtigungen, "cbBenachrichtigungen",
                                    "Benachrichtigungen"}}));
    layout->addStretch(1);
    return page;
}

// Edits and labels are created once and then only shown or hidden by ShowPasswortGroup; the
// stretch below the group takes up the height it gives away.
QWidget *TfrmEinstellung::CreateSicherheitPage()
{
    auto *page = NewPage(*this, "tsSicherheit");
    auto *grid = new QGridLayout();
    gbPasswort = NewGroup(page, QStringLiteral("Passwort"), grid);
    gbPasswort->setObjectName(QStringLiteral("gbPasswort"));
    gbPasswort->setForegroundRole(QPalette::Highlight);

    cBPasswortAbfrage = NewCheckBox(gbPasswort, "cBPasswortAbfrage", QStringLiteral("Passwortabfrage"));
    btnPasswortEdit = new QPushButton(CaptionPasswortAendern, gbPasswort);
    btnPasswortEdit->setObjectName(QStringLiteral("btnPasswortEdit"));
    // Otherwise Enter in one of the edits could press this button, which in change mode clears
    // what was typed.
    btnPasswortEdit->setAutoDefault(false);
    edtPasswortAlt = NewPasswortEdit(gbPasswort, "edtPasswortAlt");
    edtPasswortNeu = NewPasswortEdit(gbPasswort, "edtPasswortNeu");
    edtPasswortWdh = NewPasswortEdit(gbPasswort, "edtPasswortWdh");

    grid->addWidget(cBPasswortAbfrage, 0, 0);
    grid->addWidget(btnPasswortEdit, 0, 1, Qt::AlignRight);
    int row = 1;
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("Aktuelles Passwort"), edtPasswortAlt},
                                        std::pair{QStringLiteral("Neues Passwort"), edtPasswortNeu},
                                        std::pair{QStringLiteral("Passwort wdh."), edtPasswortWdh}}) {
        // No member keeps the labels. ShowPasswortGroup finds them as direct children of
        // gbPasswort, so the parent must stay this group.
        auto *label = new QLabel(caption, gbPasswort);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gbPasswort);
    layout->addStretch(1);

    connect(cBPasswortAbfrage, &QCheckBox::clicked, this, [this] { cBPasswortAbfrageClick(); });
    connect(btnPasswortEdit, &QPushButton::clicked, this, [this] { btnPasswortEditClick(); });
    return page;
}

void TfrmEinstellung::FormCreate()
{
    PageControlEinstellung->setCurrentIndex(0);
    FMessageList = std::make_unique<TMessageList>();
    ReadFlags();
    FillDatenfelder(0);
}

// setChecked does not emit clicked, so loading triggers no handler, and ShowPasswortGroup has to
// be called by hand at the end.
void TfrmEinstellung::ReadFlags()
{
    TIBValueList store(dmDaten->dbMandant);
    cBPasswortAbfrage->setChecked(
        KvrEinstellung::IsGuardOn(KvrEinstellung::ReadString(store, KvrEinstellung::Passwortabfrage)));
    // Without a stored password there is no current one to type. The disabled edit stays empty,
    // and PasswortSchritt treats that as a match.
    edtPasswortAlt->setEnabled(!KvrEinstellung::ReadString(store, KvrEinstellung::Passwort).isEmpty());
    for (const TFlagBox &flag : FlagBoxes)
        (this->*flag.Box)->setChecked(KvrEinstellung::ReadFlag(store, flag.Key));
    ShowPasswortGroup();
}

// Runs work with the shared statement inside one transaction, so several updates take effect
// together or not at all. A std::exception rolls back, is shown to the user and turns into false;
// callers only have to bring the form back in line with the database. Work starts with Close
// because the statement is reused.
bool TfrmEinstellung::RunOptionStatements(const std::function<void(TIBSQL &)> &work)
{
    try {
        if (!ibtrWriteEinstellung->InTransaction())
            ibtrWriteEinstellung->StartTransaction();
        work(*ibSQLEinstellung);
        // Ends any open result set before the commit that would pull the transaction from under
        // it.
        ibSQLEinstellung->Close();
        ibtrWriteEinstellung->Commit();
        return true;
    } catch (const std::exception &e) {
        if (ibtrWriteEinstellung->InTransaction())
            ibtrWriteEinstellung->Rollback();
        ShowException(e);
        return false;
    }
}

// Reloads the fields in their FOLGE order, with ID settling ties, and selects a row near the one
// asked for. select may be out of range: 5 with four fields becomes row 3. With no fields, list
// and arrows are disabled and ShowOption blanks the rest.
void TfrmEinstellung::FillDatenfelder(int select)
{
    QList<TOption> options;
    RunOptionStatements([this, &options](TIBSQL &sql) {
        sql.Close();
        sql.SetSQL(QStringLiteral(
            "select ID, BEZEICHNUNG from KVR_BEWOPT where MANDANTID = :MANDANTID order by FOLGE, ID"));
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            options.append({sql.Field(0).AsInt64(), sql.Field(1).AsString()});
    });
    FOptions = options;

    // clear and setCurrentRow could each send currentRowChanged and set off a query of their own;
    // ShowOption runs once at the end instead.
    const QSignalBlocker blocker(lbDatenfelder);
    lbDatenfelder->clear();
    for (const TOption &option : FOptions)
        lbDatenfelder->addItem(option.Bezeichnung);
    const bool any = !FOptions.isEmpty();
    lbDatenfelder->setEnabled(any);
    sbDatenfelder->setEnabled(any);
    if (any)
        lbDatenfelder->setCurrentRow(qBound(0, select, int(FOptions.size()) - 1));
    ShowOption();
}

void TfrmEinstellung::SetOptionBoxesEnabled(bool enabled)
{
    for (QCheckBox *box : {cbEinbeziehen, cbEingabepflicht, cbUebernahme})
        box->setEnabled(enabled);
}

// Rereads the selected field from the database rather than trusting the form, so after a failed
// write the boxes fall back to what is stored. The locals start blank: with no selection, a
// deleted row or a failed query, the form shows empty values and locked boxes.
void TfrmEinstellung::ShowOption()
{
    const int index = lbDatenfelder->currentRow();
    QString bezeichnung;
    bool eintrag = false;
    bool eingeben = false;
    bool uebernahme = false;
    if (index >= 0 && index < FOptions.size()) {
        const qint64 id = FOptions.at(index).ID;
        RunOptionStatements([&](TIBSQL &sql) {
            sql.Close();
            sql.SetSQL(QStringLiteral(
                "select BEZEICHNUNG, EINTRAG, EINGEBEN, UEBERNAHME from KVR_BEWOPT where ID = :ID"));
            sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
            sql.ExecQuery();
            // Leaves only the lambda; RunOptionStatements still closes and commits.
            if (sql.Eof())
                return;
            bezeichnung = sql.Field(0).AsString();
            eintrag = sql.Field(1).AsInteger() == 1;
            eingeben = sql.Field(2).AsInteger() == 1;
            uebernahme = sql.Field(3).AsInteger() == 1;
        });
    }
    edtBezeichnung->setText(bezeichnung);
    cbEinbeziehen->setChecked(eintrag);
    cbEingabepflicht->setChecked(eingeben);
    cbUebernahme->setChecked(uebernahme);
    // An empty name means nothing was loaded. Lohnart is recognised by its caption, so its three
    // boxes stay locked whatever the columns hold.
    SetOptionBoxesEnabled(!bezeichnung.isEmpty() && bezeichnung != BezeichnungLohnart);
}

void TfrmEinstellung::lbDatenfelderClick()
{
    ShowOption();
}

// Stores one box as 1 or 0 as soon as it is clicked; clicked comes after the box has changed, so
// isChecked is already the new value. SQL parameters stand for values only, so the column name is
// put into the text.
void TfrmEinstellung::WriteOptionFlag(const char *column, QCheckBox *box)
{
    const int index = lbDatenfelder->currentRow();
    if (edtBezeichnung->text().isEmpty() || index < 0 || index >= FOptions.size())
        return;
    const qint64 id = FOptions.at(index).ID;
    const bool ok = RunOptionStatements([&](TIBSQL &sql) {
        sql.Close();
        // Column names come from the three callers only.
        sql.SetSQL(QStringLiteral("update KVR_BEWOPT set %1 = :WERT where ID = :ID").arg(QLatin1String(column)));
        sql.ParamByName(QStringLiteral("WERT")).SetAsInteger(box->isChecked() ? 1 : 0);
        sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
        sql.ExecQuery();
    });
    // The box already shows the new state, so a failed update needs the stored one read back.
    if (!ok)
        ShowOption();
}

void TfrmEinstellung::cbEinbeziehenClick()
{
    WriteOptionFlag("EINTRAG", cbEinbeziehen);
}

void TfrmEinstellung::cbEingabepflichtClick()
{
    WriteOptionFlag("EINGEBEN", cbEingabepflicht);
}

void TfrmEinstellung::cbUebernahmeClick()
{
    WriteOptionFlag("UEBERNAHME", cbUebernahme);
}

// Exchanges two neighbours by writing each the other's list position, counted from 1. Moving row 2
// up gives it FOLGE 2 and gives row 1 FOLGE 3; this relies on the other fields being numbered row
// + 1 as well. Both updates share one transaction, so no half swap can remain. The reload selects
// the moved field, or the old row if the swap failed.
void TfrmEinstellung::SwapOption(int index, int other)
{
    const bool ok = RunOptionStatements([&](TIBSQL &sql) {
        for (const auto &[row, folge] : {std::pair{index, other + 1}, std::pair{other, index + 1}}) {
            sql.Close();
            sql.SetSQL(QStringLiteral("update KVR_BEWOPT set FOLGE = :FOLGE where ID = :ID"));
            sql.ParamByName(QStringLiteral("FOLGE")).SetAsInteger(folge);
            sql.ParamByName(QStringLiteral("ID")).SetAsInt64(FOptions.at(row).ID);
            sql.ExecQuery();
        }
    });
    FillDatenfelder(ok ? other : index);
}

void TfrmEinstellung::sbDatenfelderUpClick()
{
    const int index = lbDatenfelder->currentRow();
    if (index > 0 && index < FOptions.size())
        SwapOption(index, index - 1);
}

void TfrmEinstellung::sbDatenfelderDownClick()
{
    const int index = lbDatenfelder->currentRow();
    // An empty list gives size() - 1 = -1, which no index from 0 up is below.
    if (index >= 0 && index < FOptions.size() - 1)
        SwapOption(index, index + 1);
}

bool TfrmEinstellung::IsPasswortChangeMode() const
{
    return btnPasswortEdit->text() == CaptionAbbrechen;
}

// Three states: no query shows the box alone, query on adds the button, change mode adds the
// edits. Unticking the box only hides the edits; mode and typed text stay and return when it is
// ticked again.
void TfrmEinstellung::ShowPasswortGroup()
{
    const bool abfrage = cBPasswortAbfrage->isChecked();
    const bool edits = abfrage && IsPasswortChangeMode();
    btnPasswortEdit->setVisible(abfrage);
    for (QLineEdit *edit : {edtPasswortAlt, edtPasswortNeu, edtPasswortWdh})
        edit->setVisible(edits);
    for (QLabel *label : gbPasswort->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        label->setVisible(edits);
    // The designed heights, or more where this desktop's font needs it to
    // show the parts in sight.
    gbPasswort->layout()->invalidate();
    // Needs the visibility set above, since hidden widgets do not count in the hint. With the
    // button showing and a hint of 90, the height is max(72, 90) = 90.
    const int designed = !abfrage ? HeightAbfrage : edits ? HeightEdits : HeightButton;
    gbPasswort->setFixedHeight(std::max(designed, gbPasswort->layout()->totalSizeHint().height()));
}

void TfrmEinstellung::cBPasswortAbfrageClick()
{
    ShowPasswortGroup();
}

void TfrmEinstellung::btnPasswortEditClick()
{
    if (IsPasswortChangeMode()) {
        // Text left behind in hidden edits would count as an entry on
        // "Übernehmen" and let the login be switched on without a password.
        for (QLineEdit *edit : {edtPasswortAlt, edtPasswortNeu, edtPasswortWdh})
            edit->clear();
        btnPasswortEdit->setText(CaptionPasswortAendern);
    } else {
        btnPasswortEdit->setText(CaptionAbbrechen);
    }
    ShowPasswortGroup();
}

// Works out what applying the dialog means for the password, without writing to the store. An
// Abfrage or Passwort left unset tells btnUebernehmenClick to leave the stored value alone; Close
// and Hinterlegen say whether the dialog may close and whether to ask for a password. Expects an
// empty FMessageList, because a count of zero below is taken as a valid entry.
TfrmEinstellung::TPasswortSchritt TfrmEinstellung::PasswortSchritt(TIBValueList &store)
{
    TPasswortSchritt step;
    if (!cBPasswortAbfrage->isChecked()) {
        step.Abfrage = false;
        return step;
    }
    // All comparisons are between hashes, as only the hash is stored, so leer serves as the sign
    // of an empty entry.
    const QString leer = GetMD5Hash(QString());
    const QString alt = GetMD5Hash(edtPasswortAlt->text());
    const QString neu = GetMD5Hash(edtPasswortNeu->text());
    const QString wdh = GetMD5Hash(edtPasswortWdh->text());
    QString stored = KvrEinstellung::ReadString(store, KvrEinstellung::Passwort);
    // A store without a password counts as holding the hash of an empty entry, so a first password
    // passes the check against the current one: alt and stored are both leer.
    if (stored.isEmpty())
        stored = leer;
    const bool keinPasswort = stored == leer;

    // Nothing entered and nothing stored: the dialog stays open and asks for a password. Abfrage
    // stays unset, so the old setting remains.
    if (alt == leer && neu == leer && wdh == leer && keinPasswort) {
        step.Close = false;
        step.Hinterlegen = true;
        return step;
    }
    if (!IsPasswortChangeMode()) {
        step.Abfrage = true;
        return step;
    }
    // The first failing test gives the only message. A right current entry and two equal new ones
    // that differ from it reach the end without an error.
    if (alt != stored)
        FMessageList->AddError(QStringLiteral("Ihr Passwort ist falsch"));
    else if (neu == leer)
        FMessageList->AddError(QStringLiteral("Neues Passwort darf nicht leer sein"));
    else if (neu != wdh)
        FMessageList->AddError(QStringLiteral("Neues Passwort stimmt nicht überein"));
    else if (neu == alt)
        FMessageList->AddError(QStringLiteral("Neues Passwort gleicht dem Aktuellen"));
    if (FMessageList->Count() == 0) {
        step.Abfrage = true;
        step.Passwort = neu;
    } else {
        step.Close = false;
        step.Hinterlegen = keinPasswort;
    }
    return step;
}

void TfrmEinstellung::WriteFlags(TIBValueList &store)
{
    for (const TFlagBox &flag : FlagBoxes)
        KvrEinstellung::WriteFlag(store, flag.Key, (this->*flag.Box)->isChecked());
}

void TfrmEinstellung::ShowPasswortFindings(const TPasswortSchritt &step)
{
    if (FMessageList->Count() > 0)
        TfrmMessagesPrn::ShowFindings(&FMain, QStringLiteral("Fehler"), FMessageList.get());
    if (step.Hinterlegen)
        InfoDlg(QStringLiteral("Sie müssen ein Passwort hinterlegen"));
}

// Decides the password step first, then writes everything through one store, with UpdateFile after
// the last value. Rejected password entries do not hold back the other flags: those are saved, and
// only the dialog stays open. If saving throws, the dialog stays open as well, with the entries
// untouched.
void TfrmEinstellung::btnUebernehmenClick()
{
    FMessageList->Clear();
    TPasswortSchritt step;
    try {
        TIBValueList store(dmDaten->dbMandant);
        step = PasswortSchritt(store);
        // Asks whether a value was set, not whether it is true: switching the query off sets
        // false, and that has to be written too.
        if (step.Abfrage)
            KvrEinstellung::WriteFlag(store, KvrEinstellung::Passwortabfrage, *step.Abfrage);
        if (step.Passwort)
            KvrEinstellung::WriteString(store, KvrEinstellung::Passwort, *step.Passwort);
        WriteFlags(store);
        store.UpdateFile();
    } catch (const std::exception &e) {
        ErrorDlgDetails(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."),
                        QString::fromUtf8(e.what()));
        return;
    }
    ShowPasswortFindings(step);
    if (step.Close)
        done(mrOk);
}
