/*
 * Shows a data set in a read-only grid below a tool bar and a search line, and turns clicks, keys
 * and double clicks into the owner's callbacks or into steps through the data set. Setters that
 * affect the layout go through ButtonsChanged, which settles the visibility of the buttons before
 * the separators; data changes of the grid run the enable rules in DBGridDataChange instead.
 * Mouse, shortcuts and default action share the same click handlers. FClearing is set around
 * changes of the search text made by the code itself, so that they do not start a search of their
 * own.
 */
#include "framework/db/list/tdslistframe.h"

#include "framework/images/tqorgrayimagelist.h"
#include "framework/images/tqorresimglist.h"
#include "framework/messages/connectaction.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The glyphs of the image list in image-index order.
constexpr TQORBMPResources FrameGlyphs[] = {
    bmpNew,  bmpEdit, bmpCopy,   bmpDelete, bmpImport, bmpExport, bmpPrint,  bmpFirst, bmpPrior,
    bmpNext, bmpLast, bmpSeek,   bmpFilter, bmpTools,  bmpRetry,  bmpHelp,   bmpOk,    bmpCancel,
};

// Buttons shown only while their click event is set.
bool NeedsEvent(TQORQueryDlgButton button)
{
    // Navigation has a built-in step through the data set and the filter button works on the grid
    // itself, so these are useful without a click event; btnSuchen has no button at all.
    switch (button) {
    case TQORQueryDlgButton::btnErsterDatensatz:
    case TQORQueryDlgButton::btnVorherigerDatensatz:
    case TQORQueryDlgButton::btnNaechsterDatensatz:
    case TQORQueryDlgButton::btnLetzterDatensatz:
    case TQORQueryDlgButton::btnSuchen:
    case TQORQueryDlgButton::btnFiltern:
        return false;
    default:
        return true;
    }
}

// Relies on the four navigation values standing next to each other in the enum, with first and
// last at the ends.
bool IsNavigation(TQORQueryDlgButton button)
{
    return button >= TQORQueryDlgButton::btnErsterDatensatz && button <= TQORQueryDlgButton::btnLetzterDatensatz;
}

} // namespace

// The tool bar must exist before the grid's callbacks are set, because DBGridDataChange enables
// and disables its buttons.
TDSListFrame::TDSListFrame(QWidget *parent)
    : QWidget(parent)
{
    resize(540, 254);
    ImageList = new TQorResImgList(FImageSize, FImageSize, this);
    ImageList->setObjectName(QStringLiteral("ImageList"));
    ImageList->ResourceList().BeginUpdate();
    // The position in FrameGlyphs is the image number that CreateToolBar passes to AddButton, so a
    // glyph inserted in the middle would shift the icons of the buttons behind it.
    for (TQORBMPResources glyph : FrameGlyphs)
        ImageList->ResourceList().AddGlyph(glyph);
    ImageList->ResourceList().EndUpdate();
    DisabledImageList = new TQORGrayImageList(this);
    DisabledImageList->setObjectName(QStringLiteral("DisabledImageList"));
    DisabledImageList->SetLinkedImages(ImageList);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolBar();
    layout->addWidget(ToolBar);

    PanelEdit = new QWidget(this);
    PanelEdit->setObjectName(QStringLiteral("PanelEdit"));
    PanelEdit->setFixedHeight(23);
    auto *panelLayout = new QVBoxLayout(PanelEdit);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    edtSearch = new QLineEdit(PanelEdit);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    panelLayout->addWidget(edtSearch);
    layout->addWidget(PanelEdit);
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { edtSearchChange(); });

    DBGrid = new TQORDBGridSort(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The grid itself does not edit, append or delete; such changes are left to the click events
    // of the tool buttons.
    DBGrid->SetAllowDelete(false);
    DBGrid->SetAllowAppend(false);
    DBGrid->SetReadOnly(true);
    DBGrid->SetRowSelect(true);
    DBGrid->SortOptions()->SetTitleSort(false);
    layout->addWidget(DBGrid, 1);
    DBGrid->OnDataChange = [this](TQORDBGrid *, TField *field) { DBGridDataChange(field); };
    DBGrid->OnSortChange = [this](TQORDBGridSort *grid, TDataSet *ds, TSortDef *def) {
        DBGridSortChange(grid, ds, def);
    };
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(); });
    DBGrid->installEventFilter(this);
    edtSearch->installEventFilter(this);

    FExtraButtons.OnChange = [this] { ExtraButtonsChanged(); };
    connect(ImageList, &TCustomQorResImgList::Changed, this, [this] { UpdateIcons(); });
    connect(DisabledImageList, &TCustomQorResImgList::Changed, this, [this] { UpdateIcons(); });
    // The glyphs were loaded before the Changed signals were connected, so the first icons are set
    // by hand. The two calls after it give the buttons their starting visibility and enabled
    // state.
    UpdateIcons();
    ButtonsChanged();
    DBGridDataChange(nullptr);
}

TDSListFrame::~TDSListFrame()
{
    // The image lists go with the frame's children; their last change
    // notices must not reach the half-destroyed buttons.
    disconnect(ImageList, nullptr, this, nullptr);
    disconnect(DisabledImageList, nullptr, this, nullptr);
    // The grid is a child widget and is deleted only after the frame's own members are gone, so
    // its callbacks, which capture the frame, have to be cut here.
    FExtraButtons.OnChange = nullptr;
    DBGrid->OnDataChange = nullptr;
    DBGrid->OnSortChange = nullptr;
}

// Creates a button whose hint is also its text. The handler is connected for the mouse and also
// kept in FHandlerOf, from where ClickIfEnabled calls it for keys and double clicks.
QAction *TDSListFrame::AddButton(const char *name, const QString &hint, int image, void (TDSListFrame::*handler)())
{
    auto *action = new QAction(hint, ToolBar);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    // UpdateIcons reads this number back to find the glyph, which lets it renew the icons without
    // a table of its own.
    action->setData(image);
    ToolBar->addAction(action);
    ConnectAction(action, this, handler);
    FHandlerOf.insert(action, handler);
    if (QWidget *widget = ToolBar->widgetForAction(action))
        widget->setCursor(Qt::PointingHandCursor);
    return action;
}

QAction *TDSListFrame::AddSeparator(const char *name)
{
    QAction *separator = ToolBar->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

void TDSListFrame::CreateToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar->setIconSize(QSize(FImageSize, FImageSize));
    tbNew = AddButton("tbNew", QStringLiteral("Anlegen"), 0, &TDSListFrame::tbNewClick);
    tbEdit = AddButton("tbEdit", QStringLiteral("Bearbeiten"), 1, &TDSListFrame::tbEditClick);
    tbCopy = AddButton("tbCopy", QStringLiteral("Duplizieren"), 2, &TDSListFrame::tbCopyClick);
    tbDelete = AddButton("tbDelete", QStringLiteral("Löschen"), 3, &TDSListFrame::tbDeleteClick);
    Separator1 = AddSeparator("Separator1");
    tbImport = AddButton("tbImport", QStringLiteral("Importieren"), 4, &TDSListFrame::tbImportClick);
    tbExport = AddButton("tbExport", QStringLiteral("Exportieren"), 5, &TDSListFrame::tbExportClick);
    tbPrint = AddButton("tbPrint", QStringLiteral("Drucken"), 6, &TDSListFrame::tbPrintClick);
    Separator2 = AddSeparator("Separator2");
    tbFirst = AddButton("tbFirst", QStringLiteral("Erster Datensatz"), 7, &TDSListFrame::tbFirstClick);
    tbPrior = AddButton("tbPrior", QStringLiteral("Vorheriger Datensatz"), 8, &TDSListFrame::tbPriorClick);
    tbNext = AddButton("tbNext", QStringLiteral("Nächster Datensatz"), 9, &TDSListFrame::tbNextClick);
    tbLast = AddButton("tbLast", QStringLiteral("Letzter Datensatz"), 10, &TDSListFrame::tbLastClick);
    Separator3 = AddSeparator("Separator3");
    tbFilter = AddButton("tbFilter", QStringLiteral("Spaltenfilter"), 12, &TDSListFrame::tbFilterClick);
    tbFilter->setCheckable(true);
    tbTools = AddButton("tbTools", QStringLiteral("Weitere Funktionen"), 13, &TDSListFrame::tbToolsClick);
    tbRefresh = AddButton("tbRefresh", QStringLiteral("Datenmenge aktualisieren"), 14, &TDSListFrame::tbRefreshClick);
    Separator4 = AddSeparator("Separator4");
    tbHelp = AddButton("tbHelp", QStringLiteral("Hilfe zum Auswahldialog"), 15, &TDSListFrame::tbHelpClick);
    tbApply = AddButton("tbApply", QStringLiteral("Übernehmen"), 16, &TDSListFrame::tbApplyClick);
    tbCancel = AddButton("tbCancel", QStringLiteral("Abbrechen"), 17, &TDSListFrame::tbCancelClick);

    // Indexed by the value of TQORQueryDlgButton, so the order must follow the enum and not the
    // tool bar. The tbCancel between tbLast and tbFilter fills the place of btnSuchen, which has
    // no button; without it the later entries would move up by one.
    FButtonOf = {tbNew,   tbEdit,  tbCopy, tbDelete, tbImport,  tbExport,  tbPrint, tbFirst, tbPrior,
                 tbNext,  tbLast,  tbCancel, tbFilter, tbRefresh, tbHelp, tbApply, tbCancel};
}

void TDSListFrame::UpdateIcons()
{
    for (QAction *action : ToolBar->actions()) {
        bool isImage = false;
        // Separators carry no data, so the conversion fails and they are skipped, as are numbers
        // outside the image list.
        const int image = action->data().toInt(&isImage);
        if (!isImage || image < 0 || image >= ImageList->Count())
            continue;
        QIcon icon(QPixmap::fromImage(ImageList->Image(image)));
        // A shorter gray list leaves the action with its normal picture alone instead of reading
        // past the end of the list.
        if (image < DisabledImageList->Count())
            icon.addPixmap(QPixmap::fromImage(DisabledImageList->Image(image)), QIcon::Disabled);
        action->setIcon(icon);
    }
}

// --- properties

void TDSListFrame::SetButtons(TQORQueryDlgButtons value)
{
    if (value == FButtons)
        return;
    FButtons = value;
    ButtonsChanged();
}

TDataSource *TDSListFrame::DataSource() const
{
    return DBGrid->DataSource();
}

void TDSListFrame::SetDataSource(TDataSource *value)
{
    DBGrid->SetDataSource(value);
    // Applies the enable rules to the new source at once; there is no particular field to report,
    // hence nullptr.
    DBGridDataChange(nullptr);
}

void TDSListFrame::SetImageSize(int value)
{
    // Zero and negative sizes are ignored, so FImageSize stays positive.
    if (value == FImageSize || value <= 0)
        return;
    FImageSize = value;
    ImageList->SetSize(value, value);
    DisabledImageList->SetSize(value, value);
    ToolBar->setIconSize(QSize(value, value));
}

void TDSListFrame::SetShowSearchBar(bool value)
{
    if (value == FShowSearchBar)
        return;
    FShowSearchBar = value;
    ButtonsChanged();
}

bool TDSListFrame::ShowFilterBar() const
{
    return DBGrid->FilterBarOptions()->ShowFilterBar();
}

void TDSListFrame::SetShowFilterBar(bool value)
{
    DBGrid->FilterBarOptions()->SetShowFilterBar(value);
    // Keeps the button's check in step with the bar; tbFilterClick carries the state the other
    // way. If tbFilter is hidden, the next UpdateButtonVisibility switches the bar off again.
    tbFilter->setChecked(value);
}

void TDSListFrame::SetToolsMenu(QMenu *value)
{
    FToolsMenu = value;
    ButtonsChanged();
}

void TDSListFrame::SetOnBtnClick(TQORQueryDlgButton button, const TNotifyEvent &handler)
{
    // Searching and filtering are done by the frame itself, so a handler for them is dropped
    // without notice.
    if (button == TQORQueryDlgButton::btnSuchen || button == TQORQueryDlgButton::btnFiltern)
        return;
    FClickEvents[size_t(button)] = handler;
    // A navigation handler replaces the built-in step but does not decide whether the button
    // shows, so the layout can stay as it is.
    if (!IsNavigation(button))
        ButtonsChanged();
}

void TDSListFrame::SetOnSortChange(const TSortChange &handler)
{
    FOnSortChange = handler;
    // The presence of a handler is what allows sorting by column title; UpdateButtonVisibility
    // passes this on to the grid.
    ButtonsChanged();
}

QAction *TDSListFrame::ButtonOf(TQORQueryDlgButton button) const
{
    return FButtonOf[size_t(button)];
}

QWidget *TDSListFrame::ButtonWidget(QAction *button) const
{
    QWidget *widget = ToolBar->widgetForAction(button);
    // A hidden button gives nullptr, so callers need only one test before they use the widget.
    return widget && button->isVisible() ? widget : nullptr;
}

// --- visibility

void TDSListFrame::ButtonsChanged()
{
    // The order matters: separators are judged by the buttons shown around them, so visibility has
    // to be settled first.
    UpdateButtonVisibility();
    TidySeparators();
}

// Works out visibility afresh from FButtons, the click events, the tools menu and the search bar
// flag, so it can be repeated at any time. For example, btnDrucken in FButtons without a click
// event stays hidden, while btnErsterDatensatz shows without one.
void TDSListFrame::UpdateButtonVisibility()
{
    for (int b = 0; b < QueryDlgButtonCount; ++b) {
        const auto button = TQORQueryDlgButton(b);
        if (button == TQORQueryDlgButton::btnSuchen)
            continue;
        bool visible = FButtons.Contains(button);
        if (NeedsEvent(button))
            visible = visible && bool(FClickEvents[size_t(button)]);
        ButtonOf(button)->setVisible(visible);
    }
    // Without its button the user could no longer close the filter bar, so the bar goes with it.
    if (!tbFilter->isVisible() && tbFilter->isChecked()) {
        tbFilter->setChecked(false);
        DBGrid->FilterBarOptions()->SetShowFilterBar(false);
    }
    // The menu is looked at only when this method runs. Entries added to an empty menu later show
    // the button at the next layout change, or when SetToolsMenu is called again, which also
    // accepts the same menu.
    tbTools->setVisible(FToolsMenu && !FToolsMenu->actions().isEmpty());
    PanelEdit->setVisible(FShowSearchBar);
    DBGrid->SortOptions()->SetTitleSort(bool(FOnSortChange));
}

// Shows a separator only if some button is visible before it and another one between it and the
// next separator. With New and First shown but nothing in the import group, Separator1 has no
// visible button up to Separator2 and is hidden; Separator2 has New before and First after it and
// stays, so the two groups are divided once.
void TDSListFrame::TidySeparators()
{
    const QList<QAction *> actions = ToolBar->actions();
    bool buttonBefore = false;
    for (int i = 0; i < actions.size(); ++i) {
        QAction *action = actions[i];
        if (!action->isSeparator()) {
            buttonBefore = buttonBefore || action->isVisible();
            continue;
        }
        bool buttonAfter = false;
        for (int k = i + 1; k < actions.size() && !actions[k]->isSeparator(); ++k)
            buttonAfter = buttonAfter || actions[k]->isVisible();
        action->setVisible(buttonBefore && buttonAfter);
    }
}

int TDSListFrame::ToolBarWidth() const
{
    // The tool bar's preferred width covers exactly its shown buttons and
    // separators with its margins.
    return ToolBar->sizeHint().width();
}

// --- extra buttons

void TDSListFrame::ExtraButtonsChanged()
{
    // With no items left there is nothing to place, but the separators may have lost the button
    // that justified them.
    if (FExtraButtons.Count() > 0)
        RebuildExtraButtons();
    else
        ButtonsChanged();
}

void TDSListFrame::RebuildExtraButtons()
{
    // All old buttons go before the first new one is placed, so that no item is positioned beside
    // a button that is about to be freed.
    for (const auto &item : FExtraButtons)
        item->FreeButton();
    // The standard buttons show as their rules say, so that a button whose
    // main button is hidden lands after the nearest shown one.
    UpdateButtonVisibility();
    for (const auto &item : FExtraButtons)
        item->ApplyToButton(*this);
    for (const auto &item : FExtraButtons) {
        if (QAction *button = item->Button())
            button->setVisible(item->Visible());
    }
    // Runs after the items' own visibility is set, because a shown extra button can keep a
    // separator visible.
    ButtonsChanged();
}

// --- enable rules

void TDSListFrame::DBGridDataChange(TField *field)
{
    // Missing data sets count as being at both ends. Bof and Eof together mean an empty set: at
    // the first of several records bof is true and eof false, so notEmpty holds and editing is
    // allowed, First and Prior are off, Next and Last are on.
    const TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    const bool active = ds && ds->Active();
    const bool bof = !ds || ds->Bof();
    const bool eof = !ds || ds->Eof();
    const bool notEmpty = active && !(bof && eof);
    tbNew->setEnabled(active);
    for (QAction *action : {tbEdit, tbCopy, tbDelete, tbExport, tbPrint, tbApply})
        action->setEnabled(notEmpty);
    tbFirst->setEnabled(active && !bof);
    tbPrior->setEnabled(active && !bof);
    tbNext->setEnabled(active && !eof);
    tbLast->setEnabled(active && !eof);
    if (OnDataChange)
        OnDataChange(DBGrid, field);
    if (!OnButtonEnable)
        return;
    for (int b = 0; b < QueryDlgButtonCount; ++b) {
        QAction *button = ButtonOf(TQORQueryDlgButton(b));
        // The owner is asked only about buttons that are shown and still enabled, so it can forbid
        // what the rules above allow but not allow what they forbid.
        if (!button->isVisible() || !button->isEnabled())
            continue;
        bool enable = true;
        OnButtonEnable(this, TQORQueryDlgButton(b), enable);
        button->setEnabled(enable);
    }
}

// --- clicks

void TDSListFrame::ClearSearch()
{
    // Without the flag the emptied line would start IncrementalSearch, which moves to the first
    // record on empty text; Edit or Delete would then act on that record instead of the selected
    // one.
    FClearing = true;
    edtSearch->clear();
    FClearing = false;
}

void TDSListFrame::Click(TQORQueryDlgButton button)
{
    // Apply, Cancel and Help leave the search text as it stands.
    if (button != TQORQueryDlgButton::btnUebernehmen && button != TQORQueryDlgButton::btnAbbrechen && button != TQORQueryDlgButton::btnHelfen)
        ClearSearch();
    if (FClickEvents[size_t(button)])
        FClickEvents[size_t(button)](this);
}

// A click event replaces the built-in step completely; the step itself needs an active data set.
// The search text is emptied in both cases.
void TDSListFrame::Navigate(TQORQueryDlgButton button, void (TDataSet::*step)())
{
    ClearSearch();
    if (FClickEvents[size_t(button)]) {
        FClickEvents[size_t(button)](this);
        return;
    }
    if (TDataSet *ds = DBGrid->DataSet(); ds && ds->Active())
        (ds->*step)();
}

void TDSListFrame::tbNewClick() { Click(TQORQueryDlgButton::btnAnlegen); }
void TDSListFrame::tbEditClick() { Click(TQORQueryDlgButton::btnBearbeiten); }
void TDSListFrame::tbCopyClick() { Click(TQORQueryDlgButton::btnDuplizieren); }
void TDSListFrame::tbDeleteClick() { Click(TQORQueryDlgButton::btnLoeschen); }
void TDSListFrame::tbImportClick() { Click(TQORQueryDlgButton::btnImportieren); }
void TDSListFrame::tbExportClick() { Click(TQORQueryDlgButton::btnExportieren); }
void TDSListFrame::tbPrintClick() { Click(TQORQueryDlgButton::btnDrucken); }
void TDSListFrame::tbFirstClick() { Navigate(TQORQueryDlgButton::btnErsterDatensatz, &TDataSet::First); }
void TDSListFrame::tbPriorClick() { Navigate(TQORQueryDlgButton::btnVorherigerDatensatz, &TDataSet::Prior); }
void TDSListFrame::tbNextClick() { Navigate(TQORQueryDlgButton::btnNaechsterDatensatz, &TDataSet::Next); }
void TDSListFrame::tbLastClick() { Navigate(TQORQueryDlgButton::btnLetzterDatensatz, &TDataSet::Last); }
void TDSListFrame::tbRefreshClick() { Click(TQORQueryDlgButton::btnAktualisieren); }
void TDSListFrame::tbHelpClick() { Click(TQORQueryDlgButton::btnHelfen); }
void TDSListFrame::tbApplyClick() { Click(TQORQueryDlgButton::btnUebernehmen); }
void TDSListFrame::tbCancelClick() { Click(TQORQueryDlgButton::btnAbbrechen); }

void TDSListFrame::tbFilterClick()
{
    ClearSearch();
    // The click has already toggled the checkable action, so isChecked gives the wanted new state.
    DBGrid->FilterBarOptions()->SetShowFilterBar(tbFilter->isChecked());
}

void TDSListFrame::tbToolsClick()
{
    ClearSearch();
    QWidget *button = ToolBar->widgetForAction(tbTools);
    if (FToolsMenu && button)
        FToolsMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Returns whether the button was clicked, which HandleKey passes on as "key used". No button, a
// hidden one and a disabled one all give false, so the key continues on its normal way.
bool TDSListFrame::ClickIfEnabled(QAction *button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // Buttons not made by AddButton have no entry and give a null handler; they are triggered
    // through their action.
    if (const auto handler = FHandlerOf.value(button))
        (this->*handler)();
    else
        button->trigger();
    return true;
}

// Applies the current record where Apply is shown and edits it otherwise. A shown but disabled
// Apply, as with an empty data set, does nothing and does not fall back to Edit.
bool TDSListFrame::DefaultAction()
{
    if (tbApply->isVisible())
        return ClickIfEnabled(tbApply);
    return ClickIfEnabled(tbEdit);
}

void TDSListFrame::DBGridDblClick()
{
    DefaultAction();
}

// --- keys and search

bool TDSListFrame::HandleKey(QObject *sender, int key, Qt::KeyboardModifiers shift)
{
    // The owner sees the key first; if its handler leaves key at 0, the key is used up and the
    // frame does nothing more with it.
    if (OnKeyDown) {
        OnKeyDown(sender, key, shift);
        if (key == 0)
            return true;
    }
    QAction *selected = nullptr;
    const int combined = QKeyCombination(shift, Qt::Key(key)).toCombined();
    // Shortcut numbers are one higher than the button values: 1 leads to entry 0, tbNew, and 15 to
    // entry 14, tbHelp. A shortcut of 0 means none, and with duplicates the lowest number wins.
    for (int index : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}) {
        if (FShortCuts.ShortCut(index) != 0 && FShortCuts.ShortCut(index) == combined) {
            selected = ButtonOf(TQORQueryDlgButton(index - 1));
            break;
        }
    }
    // The fixed keys apply only without modifiers and only if no shortcut matched, so a configured
    // shortcut can take over one of them. While a filter box has the focus, Return, Escape and
    // Delete are left to it.
    if (!selected && shift == Qt::NoModifier) {
        const bool inFilterBox = DBGrid->FilterBoxFocused();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return !inFilterBox && DefaultAction();
        case Qt::Key_Escape:
            if (!inFilterBox)
                selected = tbCancel;
            break;
        case Qt::Key_Insert: selected = tbNew; break;
        case Qt::Key_Delete:
            // In the search line Delete must remove a character, not the record.
            if (sender != edtSearch && !inFilterBox)
                selected = tbDelete;
            break;
        case Qt::Key_F1: selected = tbHelp; break;
        case Qt::Key_F2: selected = tbEdit; break;
        default: break;
        }
    }
    return ClickIfEnabled(selected);
}

bool TDSListFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != DBGrid && watched != edtSearch))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys of the number pad carry an extra modifier; without removing it, Enter there would not
    // count as unmodified.
    const Qt::KeyboardModifiers shift = key->modifiers() & ~Qt::KeypadModifier;
    if (HandleKey(watched, key->key(), shift))
        return true;
    // Keys not used above stay with the search line or the filter box, which edit their own text.
    if (watched != DBGrid || DBGrid->FilterBoxFocused())
        return false;
    if (key->key() == Qt::Key_Backspace && shift == Qt::NoModifier) {
        DBGridKeyPress(QString(), true);
        return true;
    }
    const QString typed = key->text();
    // Takes one printable character, with or without Shift, for the search text. Control
    // characters, such as the one from Return, and combinations with Ctrl or Alt pass on to the
    // grid.
    if (typed.size() == 1 && typed.front() >= QLatin1Char(' ') && typed.front() != QChar(0x7f) &&
        !(shift & (Qt::ControlModifier | Qt::AltModifier))) {
        DBGridKeyPress(typed, false);
        return true;
    }
    return false;
}

// Lets the user search by typing in the grid, even while the search bar is hidden, since edtSearch
// holds the text either way.
void TDSListFrame::DBGridKeyPress(const QString &typed, bool backspace)
{
    QString text = edtSearch->text();
    if (backspace)
        text.chop(1);
    else
        text += typed;
    // The flag keeps textChanged from searching, and the call below searches exactly once. That
    // call also runs if the text stays the same: Backspace on an empty text still goes to the
    // first record.
    FClearing = true;
    edtSearch->setText(text);
    FClearing = false;
    IncrementalSearch();
}

void TDSListFrame::edtSearchChange()
{
    if (!FClearing)
        IncrementalSearch();
}

void TDSListFrame::IncrementalSearch()
{
    // The search follows the sort order and uses its first field only: sorted by "A;B" it looks in
    // A. Without a sort field or an active data set nothing happens.
    const QStringList sortFields = SortDef()->AllFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    TDataSet *ds = DBGrid->DataSet();
    if (sortFields.isEmpty() || !ds || !ds->Active())
        return;
    TField *field = ds->FindField(sortFields.first().trimmed());
    if (!field)
        return;
    const QString text = edtSearch->text();
    if (text.isEmpty()) {
        ds->First();
        return;
    }
    // A hidden sort field would match text the user cannot see. If a calculated field with the
    // same name after CALC_ exists, that one is searched; otherwise the hidden field is kept.
    if (!field->Visible()) {
        if (TField *shown = ds->FindField(QStringLiteral("CALC_") + field->FieldName()); shown && shown->Calculated())
            field = shown;
    }
    // Matches the beginning of the value regardless of case, so "mü" finds "Müller". The result is
    // not evaluated, so a miss is not reported.
    ds->Locate(field->FieldName(), text, loCaseInsensitive | loPartialKey);
}

void TDSListFrame::DBGridSortChange(TQORDBGridSort *grid, TDataSet *dataSet, TSortDef *sortDef)
{
    if (FOnSortChange)
        FOnSortChange(grid, dataSet, sortDef);
}
