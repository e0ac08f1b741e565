#pragma once
// The list panel of the query dialog: a tool bar of standard record buttons
// (plus extra buttons), a search line for incremental search and a sorting
// data grid on a data source.
//
// The frame decides which buttons are shown and enabled, maps keys and
// shortcuts to them, turns typing in the grid into a search on the first
// sort field and hands every click to its event. It does no database work
// beyond moving the cursor and locating.
//
// A standard button is shown when its value is in Buttons and, for all but
// the navigation and filter buttons, its click event is set; assigning
// Buttons, a click event (but First, Prior, Next, Last), OnSortChange,
// ShowSearchBar or ToolsMenu applies this at once. The enable rules run on
// every data change of the grid and when DataSource is set.
//
// Ownership: the frame owns its widgets, extra-button collection and
// shortcuts; it does not own its data source or the tools menu.

#include "framework/db/grids/tqordbgridsort.h"
#include "framework/db/list/tdslftoolbuttons.h"
#include "framework/db/list/tdslistshortcuts.h"
#include "framework/db/list/tqorquerydlgbutton.h"

#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QLineEdit;
class QToolBar;
class TDataSource;
class TField;
class TQORGrayImageList;
class TQorResImgList;

class TDSListFrame : public QWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TSortChange = TQORDBGridSort::TSortChange;
    using TDataChangeEvent = std::function<void(QObject *sender, TField *field)>;
    using TDSListFrameButtonEnableEvent =
        std::function<void(QObject *sender, TQORQueryDlgButton button, bool &enable)>;
    // Key: the key with its modifiers as QKeyEvent gives them; set it to 0
    // to stop the frame from handling it.
    using TKeyEvent = std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)>;

    explicit TDSListFrame(QWidget *parent = nullptr);
    ~TDSListFrame() override;

    TQORQueryDlgButtons Buttons() const { return FButtons; }
    void SetButtons(TQORQueryDlgButtons value);
    TDSLFToolButtons &ExtraButtons() { return FExtraButtons; }
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    int ImageSize() const { return FImageSize; }
    void SetImageSize(int value);
    TSortDef *SortDef() { return DBGrid->SortDef(); }
    void SetSortDef(const TSortDef &value) { DBGrid->SetSortDef(value); }
    TDSListShortCuts &ShortCuts() { return FShortCuts; }
    bool ShowSearchBar() const { return FShowSearchBar; }
    void SetShowSearchBar(bool value);
    bool ShowFilterBar() const;
    void SetShowFilterBar(bool value);
    bool TitleMenu() const { return DBGrid->TitleMenu(); }
    void SetTitleMenu(bool value) { DBGrid->SetTitleMenu(value); }
    QMenu *ToolsMenu() const { return FToolsMenu; }
    void SetToolsMenu(QMenu *value);

    // The click event of a standard button (none for TQORQueryDlgButton::btnSuchen and TQORQueryDlgButton::btnFiltern).
    void SetOnBtnClick(TQORQueryDlgButton button, const TNotifyEvent &handler);
    const TNotifyEvent &OnBtnClick(TQORQueryDlgButton button) const { return FClickEvents[size_t(button)]; }
    void SetOnBtnNewClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnAnlegen, h); }
    void SetOnBtnEditClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnBearbeiten, h); }
    void SetOnBtnCopyClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnDuplizieren, h); }
    void SetOnBtnDeleteClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnLoeschen, h); }
    void SetOnBtnImportClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnImportieren, h); }
    void SetOnBtnExportClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnExportieren, h); }
    void SetOnBtnPrintClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnDrucken, h); }
    void SetOnBtnFirstClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnErsterDatensatz, h); }
    void SetOnBtnPriorClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnVorherigerDatensatz, h); }
    void SetOnBtnNextClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnNaechsterDatensatz, h); }
    void SetOnBtnLastClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnLetzterDatensatz, h); }
    void SetOnBtnRefreshClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnAktualisieren, h); }
    void SetOnBtnHelpClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnHelfen, h); }
    void SetOnBtnApplyClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnUebernehmen, h); }
    void SetOnBtnCancelClick(const TNotifyEvent &h) { SetOnBtnClick(TQORQueryDlgButton::btnAbbrechen, h); }
    // Whether it is set also switches the grid's sorting by title clicks.
    void SetOnSortChange(const TSortChange &handler);
    // After the enable rules.
    TDataChangeEvent OnDataChange;
    TDSListFrameButtonEnableEvent OnButtonEnable;
    // First for every key in the grid and the search line.
    TKeyEvent OnKeyDown;

    // The button of a value; TQORQueryDlgButton::btnSuchen stands for the cancel button.
    QAction *ButtonOf(TQORQueryDlgButton button) const;
    // The tool-bar widget of a button action (nullptr for a hidden one).
    QWidget *ButtonWidget(QAction *button) const;
    void ButtonsChanged();
    void ExtraButtonsChanged();
    // The take-over button when it is shown (if enabled), else the edit
    // button when it is shown and enabled; whether it clicked.
    bool DefaultAction();
    // Clicks a button only when it is shown and enabled.
    bool ClickIfEnabled(QAction *button);
    // The key rules of grid and search line; true when the key was used.
    bool HandleKey(QObject *sender, int key, Qt::KeyboardModifiers shift);
    void IncrementalSearch();
    // Empties the search line without searching.
    void ClearSearch();
    // Width the buttons take, edges included.
    int ToolBarWidth() const;

    QToolBar *ToolBar;
    QAction *tbNew;
    QAction *tbEdit;
    QAction *tbCopy;
    QAction *tbDelete;
    QAction *Separator1;
    QAction *tbImport;
    QAction *tbExport;
    QAction *tbPrint;
    QAction *Separator2;
    QAction *tbFirst;
    QAction *tbPrior;
    QAction *tbNext;
    QAction *tbLast;
    QAction *Separator3;
    QAction *tbFilter;
    QAction *tbTools;
    QAction *tbRefresh;
    QAction *Separator4;
    QAction *tbHelp;
    QAction *tbApply;
    QAction *tbCancel;
    QWidget *PanelEdit;
    QLineEdit *edtSearch;
    TQORDBGridSort *DBGrid;
    TQorResImgList *ImageList;
    TQORGrayImageList *DisabledImageList;

protected:
    void tbNewClick();
    void tbEditClick();
    void tbCopyClick();
    void tbDeleteClick();
    void tbImportClick();
    void tbExportClick();
    void tbPrintClick();
    void tbFirstClick();
    void tbPriorClick();
    void tbNextClick();
    void tbLastClick();
    void tbFilterClick();
    void tbToolsClick();
    void tbRefreshClick();
    void tbHelpClick();
    void tbApplyClick();
    void tbCancelClick();
    void edtSearchChange();
    void DBGridDblClick();
    void DBGridKeyPress(const QString &typed, bool backspace);
    void DBGridDataChange(TField *field);
    void DBGridSortChange(TQORDBGridSort *grid, TDataSet *dataSet, TSortDef *sortDef);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateToolBar();
    QAction *AddButton(const char *name, const QString &hint, int image, void (TDSListFrame::*handler)());
    QAction *AddSeparator(const char *name);
    void UpdateButtonVisibility();
    void TidySeparators();
    void UpdateIcons();
    void RebuildExtraButtons();
    // Standard click: empties the search line, then the event.
    void Click(TQORQueryDlgButton button);
    void Navigate(TQORQueryDlgButton button, void (TDataSet::*step)());

    TQORQueryDlgButtons FButtons = DefaultListFrameButtons;
    TDSLFToolButtons FExtraButtons;
    TDSListShortCuts FShortCuts;
    int FImageSize = 20;
    bool FShowSearchBar = true;
    QPointer<QMenu> FToolsMenu;
    std::array<TNotifyEvent, QueryDlgButtonCount> FClickEvents;
    TSortChange FOnSortChange;
    std::array<QAction *, QueryDlgButtonCount> FButtonOf{};
    // The frame's own handler of each of its buttons, so that a click made
    // by code or by key runs it directly: an exception of the owner's event
    // (a refused delete, an abort) then reaches the caller without passing
    // through Qt's signal delivery.
    QHash<const QAction *, void (TDSListFrame::*)()> FHandlerOf;
    bool FClearing = false;
};
