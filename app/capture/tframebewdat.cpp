#include "app/capture/tframebewdat.h"

#include "app/capture/tanchoredpanel.h"
#include "app/capture/tcapturegrid.h"
#include "app/capture/texitedit.h"
#include "app/capture/tframeshortcuts.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/start/applyformstyle.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tdbmemo.h"
#include "framework/edits/teditbutton.h"
#include "framework/edits/teditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/forms/tqorlabel.h"
#include "framework/images/actionimages.h"
#include "framework/images/tqorcopyresimglist.h"
#include "framework/images/tqorgrayimagelist.h"
#include "framework/images/tqorresimglist.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/connectaction.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegion>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The label colour of the frame (light blue) and its border.
const QColor LabelColor(0xCF, 0xD0, 0xFE);
const QColor LabelBorder(0x80, 0x80, 0x80);

// A column width another workstation holds: about a quarter of a second of
// tries before it is left.
constexpr int WidthAttempts = 5;
constexpr int WidthPause = 50;

// The capture fields in the order of their default options, with the
// dataset field each is bound to.
const struct
{
    const char *FeldName;
    const char *FieldName;
} CaptureFields[] = {
    {"ANFANGSDATUM", "ANFANGSDATUM"},
    {"ENDDATUM", "ENDDATUM"},
    {"KOSTENSTELLE", "KSTNUMMER"},
    {"KOSTENTRAEGER", "KTRNUMMER"},
    {"LOHNART", "LOHNARTNUMMER"},
    {"ARBEITSMENGE", "ARBEITSTAGE"},
    {"ARBEITSSTUNDEN", "ARBEITSSTUNDEN"},
    {"VERGUETUNG", "VERGUETUNG"},
    {"UEBERSTUNDEN", "UEBERSTUNDEN"},
    {"UEBERSTUNDENZUSCHLAG", "UEBERSTUNDENZUSCHLAG"},
};

QString BoundField(const QString &feldName)
{
    for (const auto &field : CaptureFields) {
        if (feldName == QLatin1String(field.FeldName))
            return QString::fromLatin1(field.FieldName);
    }
    return QString();
}

QString Einstellung(KvrEinstellung::Key key)
{
    return KvrEinstellung::ReadString(*dmDaten->SettingsReader(), key);
}

void StyleLabel(TQORLabel *label)
{
    label->SetColor(LabelColor);
    label->SetGradient(false);
    label->SetBorderStyle(bsSingle);
    label->SetBorderColor(LabelBorder);
    label->SetBevel(bvNone);
    label->SetTransparent(false);
}

QFont UIFont()
{
    return QFont(UIFontName, 9);
}

// A button that stands for an action: its caption, hint and enabled state
// follow the action, a click triggers it.
void LinkAction(TQORBitBtn *button, QAction *action)
{
    const auto update = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    update();
    QObject::connect(action, &QAction::changed, button, update);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}

// Image indexes of the frame's actions.
enum : int { imgSave, imgCancel, imgNew, imgEdit, imgDelete, imgImport, imgExport, imgOpen };

// Top of the input row at Position (1-based).
int RowTop(int position)
{
    return position == 1 ? 5 : 22 * position - 17;
}

} // namespace

TframeBewdat::TframeBewdat(TfrmMain &main, QWidget *parent)
    : QWidget(parent)
    , FMain(main)
{
    setObjectName(QStringLiteral("frameBewdat"));
    CreateComponents();
    CreateDatasets();
    CreateActions();
    FLohnReporter = MakeLohnReporter();
    FMain.SetCaptureFrame(this);
    FModule = dmDaten;
    if (FModule)
        FModule->SetConnectionUser(this, {[this] { FKept.KeepTyped(); }, [this] { FKept.ReopenKept(); }});
}

TframeBewdat::~TframeBewdat()
{
    FMain.SetCaptureFrame(nullptr);
    if (FModule)
        FModule->RemoveConnectionUser(this);
    // The controls go before the datasets: nothing may answer the datasets'
    // last notifications with a control that is gone. Nor may the grid's
    // last row change look names up: the connection may be lost.
    dsBewegdaten->OnStateChange = nullptr;
    dsMemo->OnStateChange = nullptr;
    disconnect(cxGridBewDatModel, nullptr, this, nullptr);
    cxGridBewDatModel->OnLeaveRow = nullptr;
    cxGridBewDatModel->SetDataSource(nullptr);
}

// --- components

void TframeBewdat::CreateComponents()
{
    QorResImgList16 = new TQorResImgList(16, 16, this);
    QorResImgList16->setObjectName(QStringLiteral("QorResImgList16"));
    QorResImgList16->ResourceList().SetResourceStrings(
        {QStringLiteral("bmpSave"), QStringLiteral("bmpCancel"), QStringLiteral("bmpNew"), QStringLiteral("bmpEdit"),
         QStringLiteral("bmpDelete"), QStringLiteral("bmpImport"), QStringLiteral("bmpExport"),
         QStringLiteral("bmpOpen")});
    QORGrayImageList16 = new TQORGrayImageList(this);
    QORGrayImageList16->setObjectName(QStringLiteral("QORGrayImageList16"));
    QORGrayImageList16->SetLinkedImages(QorResImgList16);
    QorResImgList24 = new TQorCopyResImgList(24, 24, this);
    QorResImgList24->setObjectName(QStringLiteral("QorResImgList24"));
    QorResImgList24->SetLinkedImages(QorResImgList16);
    QORGrayImageList24 = new TQORGrayImageList(this);
    QORGrayImageList24->setObjectName(QStringLiteral("QORGrayImageList24"));
    QORGrayImageList24->SetLinkedImages(QorResImgList24);

    CreatePanel1();
    CreateGrid();
    CreatePanelEingabe();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(cxGridBewDat, 1);
    layout->addWidget(panelEingabe);
}

TQORLabel *TframeBewdat::NewLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new TQORLabel(parent);
    label->setObjectName(name);
    label->setText(caption);
    label->setFont(UIFont());
    StyleLabel(label);
    return label;
}

void TframeBewdat::FitCaption(TQORLabel *label, int editorLeft)
{
    // The editor covers the label's right edge: a caption longer than the
    // room left of it ends in "…" rather than losing letters behind it.
    const QRect text = label->TextRect();
    const int room = std::min(text.right() + 1, editorLeft - label->x()) - text.left();
    const QString caption = label->text();
    const QString shown = label->fontMetrics().elidedText(caption, Qt::ElideRight, room);
    if (shown == caption)
        return;
    label->setText(shown);
    label->setToolTip(caption);
}

void TframeBewdat::CreatePanel1()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);

    labPersonalNr = NewLabel(Panel1, QStringLiteral("labPersonalNr"), QStringLiteral("Personalnr."));
    labPersonalNr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labPersonalNr->setFixedWidth(82);

    edtPersonalNr = new TEditEx(Panel1);
    edtPersonalNr->setObjectName(QStringLiteral("edtPersonalNr"));
    edtPersonalNr->SetDropDownTyp(ddSelf);
    if (TEditButton *button = edtPersonalNr->EditButton())
        button->setFixedSize(20, 22);
    edtPersonalNr->OnButtonClick = [this](QObject *, int, int) { FSwitch.edtPersonalNrButtonClick(); };
    edtPersonalNr->OnFind = [this](QObject *, bool &Gefunden) { FSwitch.edtPersonalNrFind(Gefunden); };
    connect(edtPersonalNr, &QLineEdit::textChanged, this, [this] { FSwitch.edtPersonalNrChange(); });
    labPersonalNr->setBuddy(edtPersonalNr);

    edtPersonalName = new QLineEdit(Panel1);
    edtPersonalName->setObjectName(QStringLiteral("edtPersonalName"));
    edtPersonalName->setReadOnly(true);
    edtPersonalName->setEnabled(false);
    edtPersonalName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtPersonalName->setFixedWidth(453);
    QPalette palette = edtPersonalName->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
    edtPersonalName->setPalette(palette);

    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(labPersonalNr);
    layout->addWidget(edtPersonalNr, 1);
    layout->addWidget(edtPersonalName);
}

void TframeBewdat::CreateGrid()
{
    cxGridBewDat = new TCaptureGrid(this);
    cxGridBewDat->setObjectName(QStringLiteral("cxGridBewDat"));
    cxGridBewDatDBTV1 = cxGridBewDat->View();
    cxGridBewDatModel = new TDataSetTableModel(this);
    cxGridBewDatModel->setObjectName(QStringLiteral("cxGridBewDatModel"));
}

void TframeBewdat::CreatePanelEingabe()
{
    auto *panel = new TAnchoredPanel(this);
    panelEingabe = panel;
    panelEingabe->setObjectName(QStringLiteral("panelEingabe"));
    panelEingabe->setFixedHeight(RowTop(1) + 23 + 6);

    lbldbInfo = NewLabel(panelEingabe, QStringLiteral("lbldbInfo"), QStringLiteral("Information"));
    lbldbInfo->setGeometry(0, 5, 250, 23);

    memoInfo = new TDBMemo(panelEingabe);
    memoInfo->setObjectName(QStringLiteral("memoInfo"));
    memoInfo->SetMaxLength(1024);
    memoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoInfo->setFocusPolicy(Qt::ClickFocus);
    memoInfo->setFont(UIFont());
    memoInfo->setGeometry(0, 27, 250, 0);

    btnSpeichern = new TQORBitBtn(panelEingabe);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    btnSpeichern->SetButtonType(::btnSpeichern);
    btnSpeichern->setGeometry(130, 0, 100, 25);
    btnSpeichern->setVisible(false);
    PlaceInfo();
}

void TframeBewdat::PlaceInfo()
{
    auto *panel = static_cast<TAnchoredPanel *>(panelEingabe);
    const int left = panel->width() - 255;
    lbldbInfo->setGeometry(left, 5, 250, 23);
    panel->Anchor(lbldbInfo, Qt::TopEdge | Qt::RightEdge, 5);
    memoInfo->setGeometry(left, 27, 250, qMax(0, panel->height() - 35));
    panel->Anchor(memoInfo, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, 5, 8);
    btnSpeichern->setGeometry(130, panel->height() - 27, 100, 25);
    panel->Anchor(btnSpeichern, Qt::LeftEdge | Qt::BottomEdge, 0, 2);
    if (btnVorlage) {
        btnVorlage->setGeometry(left + 250 - 100, 5, 100, 23);
        panel->Anchor(btnVorlage, Qt::TopEdge | Qt::RightEdge, 5);
        btnVorlage->raise();
    }
}

void TframeBewdat::CreateVorlageButton()
{
    btnVorlage = new TQORBitBtn(panelEingabe);
    btnVorlage->setObjectName(QStringLiteral("btnVorlage"));
    btnVorlage->SetButtonType(btnOeffnen);
    btnVorlage->setFocusPolicy(Qt::NoFocus);
    LinkAction(btnVorlage, actVorlage);
    btnVorlage->show();
}

// --- actions

QAction *TframeBewdat::NewAction(const char *name, const QString &caption, const QString &hint, int image)
{
    QAction *action = NewListAction(ActionList1, name, caption, hint,
                                    {QorResImgList16, QORGrayImageList16, QorResImgList24, QORGrayImageList24}, image);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

void TframeBewdat::CreateActions()
{
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    const struct
    {
        QAction *TframeBewdat::*action;
        const char *name;
        const char *caption;
        const char *hint;
        int image;
        QList<QKeySequence> shortcuts;
        void (TframeBewdat::*execute)();
    } actions[] = {
        {&TframeBewdat::actSpeichern, "actSpeichern", "&Speichern", "Speichern", imgSave,
         {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::ALT | Qt::Key_S)}, &TframeBewdat::actSpeichernExecute},
        {&TframeBewdat::actVerwerfen, "actVerwerfen", "&Verwerfen", "Verwerfen", imgCancel,
         {QKeySequence(Qt::ALT | Qt::Key_A)}, &TframeBewdat::actVerwerfenExecute},
        {&TframeBewdat::actAnlegen, "actAnlegen", "&Anlegen", "Bewegdatensatz anlegen", imgNew,
         {QKeySequence(Qt::CTRL | Qt::Key_N)}, &TframeBewdat::actAnlegenExecute},
        {&TframeBewdat::actBearbeiten, "actBearbeiten", "&Bearbeiten", "Bewegdatensatz bearbeiten", imgEdit,
         {QKeySequence(Qt::Key_F2)}, &TframeBewdat::actBearbeitenExecute},
        {&TframeBewdat::actLoeschen, "actLoeschen", "&Loeschen", "Bewegdatensatz löschen", imgDelete, {},
         &TframeBewdat::actLoeschenExecute},
        {&TframeBewdat::actVorlage, "actVorlage", "Vorlagen...", "Vorlagen auswählen", imgOpen, {},
         &TframeBewdat::actVorlageExecute},
    };
    auto *shortcuts = new TFrameShortcuts(this);
    for (const auto &a : actions) {
        QAction *action = NewAction(a.name, QString::fromUtf8(a.caption), QString::fromUtf8(a.hint), a.image);
        this->*a.action = action;
        action->setShortcuts(a.shortcuts);
        shortcuts->Add(action);
        ConnectAction(action, this, a.execute);
    }
    LinkAction(btnSpeichern, actSpeichern);

    Bewegdaten = new QToolBar(QStringLiteral("Bewegdaten"), this);
    Bewegdaten->setObjectName(QStringLiteral("Bewegdaten"));
    Bewegdaten->addActions({actAnlegen, actBearbeiten, actLoeschen});
    Bewegdaten->addSeparator();
    Bewegdaten->addActions({actSpeichern, actVerwerfen});
    // The main window shows these actions in its own tool bar.
    Bewegdaten->setVisible(false);
}

// --- reload and building

QString TframeBewdat::PersonalNr() const
{
    return edtPersonalNr->text();
}

void TframeBewdat::ReloadErfassungsmaske()
{
    // A restored database may differ in its settings table.
    FNewRow.ResetSettings();
    // Without the client database (a failed restore) there are no options.
    if (!dmDaten || !dmDaten->dbMandant->Connected()) {
        FMain.LoadCurrentSelection();
        FieldsEnabled = 0;
        FOptions.Clear();
        FreeEingabeControls();
        FGridColumns.clear();
        cxGridBewDat->SetColumns(FGridColumns);
        return;
    }
    // A new or changed row or note is offered for saving before the client
    // and month are read again, so that it is checked and stored for the
    // ones whose rows are on show. One that cannot be saved stays as typed
    // and nothing changes, the status bar included: status bar, columns and
    // rows never belong to different clients or months. The row is checked
    // by the options as they are now: an import may have changed them.
    ReadCaptureOptions();
    if (!PostPending(NewRowRule::TWay::Reload,
                     QStringLiteral("Erfassungsmaske wird neu geladen! Möchten Sie die Daten speichern?")))
        return;

    FMain.LoadCurrentSelection();
    FieldsEnabled = 0;
    {
        const std::unique_ptr<TIBValueList> store = dmDaten->SettingsReader();
        ColumnsClientID = KvrEinstellung::ReadId(*store, KvrEinstellung::Mandant);
        EditImported = KvrEinstellung::ReadString(*store, KvrEinstellung::DatenBewegdaten).toInt();
    }

    if (ibdsBewegdaten->Transaction() && ibdsBewegdaten->Transaction()->InTransaction())
        ibdsBewegdaten->Transaction()->Commit();

    FreeEingabeControls();
    ibdsBewegdaten->Close();

    if (ColumnsClientID != 0) {
        BuildGridColumns();
    } else {
        FGridColumns.clear();
        cxGridBewDat->SetColumns(FGridColumns);
    }

    BuildEingabePanel();
    ApplyFormStyle(this);
    StyleLabels();

    if (!edtPersonalNr->text().isEmpty())
        OpenBewegdaten(edtPersonalNr->text());
    if (!ibdsBewegdaten->Active()) {
        if (!ibdsBewegdaten->Transaction()->InTransaction())
            ibdsBewegdaten->Transaction()->StartTransaction();
        ibdsBewegdaten->Open();
    }
    if (edtPersonalNr->text().isEmpty())
        cxGridBewDat->SetEmptyText(QStringLiteral("Personalnummer auswählen..."));
}

void TframeBewdat::StartFrameTransaction()
{
    if (!ibtrWriteBewdat->InTransaction())
        ibtrWriteBewdat->StartTransaction();
}

void TframeBewdat::CommitFrameTransaction()
{
    if (ibtrWriteBewdat->InTransaction())
        ibtrWriteBewdat->Commit();
}

void TframeBewdat::RollbackFrameTransaction()
{
    if (!ibtrWriteBewdat->InTransaction())
        return;
    try {
        ibtrWriteBewdat->Rollback();
    } catch (const Exception &) {
        // The error that made the rollback necessary is the one to report.
    }
}

void TframeBewdat::BuildGridColumns()
{
    FGridColumns.clear();
    StartFrameTransaction();
    ibSQL->SetSQL(QStringLiteral("SELECT * FROM KVR_BEWOPT WHERE MANDANTID = :MANDANTID ORDER BY FOLGE"));
    ibSQL->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(ColumnsClientID);
    ibSQL->ExecQuery();
    for (; !ibSQL->Eof(); ibSQL->Next()) {
        const QString feldName = ibSQL->FieldByName(QStringLiteral("FELDNAME")).AsString().trimmed();
        const QString field = BoundField(feldName);
        if (field.isEmpty())
            continue;
        TGridColumn column;
        column.Name = QStringLiteral("cxGridBewDatDBTV1") + feldName;
        column.FieldName = field;
        column.Caption = ibSQL->FieldByName(QStringLiteral("BEZEICHNUNG")).AsString();
        column.Width = ibSQL->FieldByName(QStringLiteral("BREITE")).AsInteger();
        column.Visible = ibSQL->FieldByName(QStringLiteral("EINTRAG")).AsInteger() == 1;
        column.Required = ibSQL->FieldByName(QStringLiteral("EINGEBEN")).AsInteger() == 1;
        FGridColumns.append(column);
    }
    ibSQL->Close();
    CommitFrameTransaction();
    if (!FGridColumns.isEmpty()) {
        TGridColumn lohn;
        lohn.Name = QStringLiteral("cxGridBewDatDBTV1SUMME");
        lohn.FieldName = QStringLiteral("LOHN");
        lohn.Caption = QStringLiteral("Lohn");
        lohn.Width = 100;
        lohn.Visible = true;
        FGridColumns.append(lohn);
    }
    cxGridBewDat->SetColumns(FGridColumns);
}

void TframeBewdat::SaveColumnWidths()
{
    // Widths fitted to the rows are no one's choice: the stored ones stay
    // for the workstations whose clerks chose theirs.
    if (!cxGridBewDat->OwnWidths())
        return;
    // Closing needs no server: without one the stored widths stay, and a
    // server that is back gets them on a connection made anew.
    if (!dmDaten || !dmDaten->dbMandant->Connected() || !dmDaten->RenewIfLost())
        return;
    for (const auto &capture : CaptureFields) {
        const QString field = QString::fromLatin1(capture.FieldName);
        auto column = std::find_if(FGridColumns.begin(), FGridColumns.end(),
                                   [&field](const TGridColumn &c) { return c.FieldName == field; });
        if (column == FGridColumns.end())
            continue;
        // A hidden column keeps the width it has.
        if (const int shown = cxGridBewDat->ColumnWidth(field); shown >= 0)
            column->Width = shown;
        SaveColumnWidth(QString::fromLatin1(capture.FeldName), column->Width);
    }
}

void TframeBewdat::SaveColumnWidth(const QString &feldName, int width)
{
    // The options are the client's, shared by every workstation: one that
    // closes at the same moment holds the row for a moment. The width is
    // tried a few times, then left as the other stored it.
    try {
        RetryWhileLocked(
            [&] {
                try {
                    StartFrameTransaction();
                    ibSQL->SetSQL(QStringLiteral("UPDATE KVR_BEWOPT SET BREITE = :BREITE WHERE FELDNAME = :FELDNAME "
                                                 "AND MANDANTID = :MANDANTID"));
                    ibSQL->ParamByName(QStringLiteral("BREITE")).SetAsInteger(width);
                    ibSQL->ParamByName(QStringLiteral("FELDNAME")).SetAsString(feldName);
                    // The columns' own client: the one they were built from.
                    ibSQL->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(ColumnsClientID);
                    ibSQL->ExecQuery();
                    CommitFrameTransaction();
                } catch (const Exception &) {
                    RollbackFrameTransaction();
                    throw;
                }
            },
            WidthAttempts, WidthPause);
    } catch (const Exception &e) {
        if (DbRefusalOf(e) != TDbRefusal::LockConflict)
            throw;
    }
}

void TframeBewdat::StyleLabels()
{
    for (TQORLabel *label : findChildren<TQORLabel *>())
        StyleLabel(label);
}

bool TframeBewdat::ButtonSpeichern() const
{
    return KvrEinstellung::IsOn(Einstellung(KvrEinstellung::ButtonSpeichern));
}

int TframeBewdat::CountEingabeFelder()
{
    int count = 0;
    dmDaten->Read([&](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("SELECT COUNT(ID) AS ANZAHL FROM KVR_BEWOPT WHERE EINTRAG = 1 AND "
                                  "MANDANTID = :MANDANTID"));
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
        sql.ExecQuery();
        count = sql.FieldByName(QStringLiteral("ANZAHL")).AsInteger();
    });
    return count;
}

void TframeBewdat::ReadCaptureOptions()
{
    // The automatic save's setting is read again with the options.
    FNewRow.ForgetAutoDatensatz();
    if (!dmDaten || !dmDaten->dbMandant->Connected()) {
        FOptions.Clear();
        return;
    }
    dmDaten->Read([this](TIBSQL &sql) { FOptions.Read(sql, FMain.MandantID()); });
}

void TframeBewdat::BuildEingabePanel()
{
    LastFieldIndex = CountEingabeFelder();
    ReadCaptureOptions();
    QList<TCaptureOptions::TOption> options;
    for (const TCaptureOptions::TOption &option : FOptions.Options()) {
        if (option.Shown)
            options.append(option);
    }
    if (options.isEmpty())
        return;

    int i = 1;
    for (const TCaptureOptions::TOption &option : options) {
        TQORLabel *label = NewLabel(panelEingabe, QStringLiteral("lbl") + option.FeldName, option.Caption);
        label->setGeometry(1, RowTop(i), 130, 23);
        label->show();
        CreateEingabeEditor(option.FeldName, i);
        const int editorLeft = Editor(option.FeldName)->x();
        FitCaption(label, editorLeft);
        // The label's right edge lies under its editor, which draws the line
        // there: without that column in the label's region, a repainted
        // editor does not paint the label beneath it as well.
        label->setMask(QRegion(0, 0, editorLeft - label->x(), label->height()));
        if (i == 1)
            FirstField = option.FeldName;
        ++i;
    }
    // The save button comes after the last editor, as the clerk types.
    QWidget::setTabOrder(Editor(options.last().FeldName), btnSpeichern);

    const bool saveButton = ButtonSpeichern();
    panelEingabe->setFixedHeight(saveButton ? 23 * i + 6 : 23 * i - 17);
    btnSpeichern->setVisible(saveButton);
    if (!btnVorlage)
        CreateVorlageButton();
    PlaceInfo();
    if (!ibdsMemo->Active())
        memoInfo->clear();
}

QWidget *TframeBewdat::NewEingabeEditor(const QString &FieldName, bool last)
{
    const QString field = BoundField(FieldName);
    // The editor at the last position saves the row when it is left.
    const auto made = [&](auto *edit, bool savesOnExit) {
        edit->SetDataSource(dsBewegdaten);
        edit->SetDataField(field);
        if (savesOnExit)
            edit->OnExit = [this](Qt::FocusReason reason) { FNewRow.AutoSpeichern(reason); };
        return edit;
    };
    if (FieldName == QLatin1String("ANFANGSDATUM") || FieldName == QLatin1String("ENDDATUM")) {
        auto *edit = made(new TExitEdit<TDBEditEx>(panelEingabe), last);
        edit->SetDropDownTyp(ddKalender);
        return edit;
    }
    if (TCaptureLookups::IsLookupField(FieldName)) {
        auto *edit = made(new TExitEdit<TDBEditEx>(panelEingabe), last);
        FLookups.BindLookupEditor(edit, FieldName);
        return edit;
    }
    // With the save button a plain edit leaves saving to the button.
    return made(new TExitEdit<TQORDBEdit>(panelEingabe), last && !ButtonSpeichern());
}

void TframeBewdat::CreateEingabeEditor(const QString &FieldName, int i)
{
    QWidget *editor = NewEingabeEditor(FieldName, i == LastFieldIndex);
    editor->setObjectName(QStringLiteral("edt") + FieldName);
    editor->setFont(UIFont());
    editor->setGeometry(130, RowTop(i), 100, 23);
    editor->show();

    if (TCaptureLookups::IsLookupField(FieldName)) {
        auto *panel = static_cast<TAnchoredPanel *>(panelEingabe);
        TQORLabel *name = NewLabel(panel, QStringLiteral("lbldb") + FieldName, QString());
        name->setGeometry(253, RowTop(i), qMax(0, panel->width() - 253 - 270), 23);
        panel->Anchor(name, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge, 270);
        name->show();
    }
}

void TframeBewdat::FreeEingabeControls()
{
    for (const auto &capture : CaptureFields) {
        const QString feldName = QString::fromLatin1(capture.FeldName);
        for (const QString &name : {QStringLiteral("lbl") + feldName, QStringLiteral("edt") + feldName,
                                    QStringLiteral("lbldb") + feldName})
            delete panelEingabe->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    }
}

// --- editors by field name

QWidget *TframeBewdat::Editor(const QString &FieldName) const
{
    return panelEingabe->findChild<QWidget *>(QStringLiteral("edt") + FieldName, Qt::FindDirectChildrenOnly);
}

void TframeBewdat::FocusEditor(const QString &FieldName)
{
    QWidget *editor = Editor(FieldName);
    if (!editor)
        return;
    // The frame moves the focus as a shortcut does: the last editor left so
    // was not confirmed by the clerk's Tab or Enter, and the action that
    // moved it (Ctrl+N, F2, Ctrl+S, a refused check) says what becomes of
    // the row.
    editor->setFocus(Qt::ShortcutFocusReason);
    // Typing replaces a carried-over value instead of adding to it.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->selectAll();
}

void TframeBewdat::FocusEingabeFeld(const QString &FieldName)
{
    QWidget *editor = Editor(FieldName);
    if (editor && editor->isEnabled())
        FocusEditor(FieldName);
    else
        memoInfo->setFocus(Qt::OtherFocusReason);
}

void TframeBewdat::EnableEditor(const QString &FieldName, bool enabled)
{
    if (QWidget *editor = Editor(FieldName))
        editor->setEnabled(enabled);
}

void TframeBewdat::SetLookupName(const QString &FieldName, const QString &text)
{
    if (FSwitch.HoldLookupName(FieldName, text))
        return;
    if (auto *label = panelEingabe->findChild<TQORLabel *>(QStringLiteral("lbldb") + FieldName,
                                                           Qt::FindDirectChildrenOnly))
        label->setText(text);
}
