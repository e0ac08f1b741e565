/*
 * Runs the modal list window of a query: the list frame sits above a status bar, and its buttons
 * run the query's Dlg events or built-in actions. The constructor builds the widgets, the first
 * show connects the events and places the window, and ShowModal waits in its own event loop until
 * done() sets the result. An event filter on the application sees the keys before the widgets do.
 * A new sort order rewrites the SQL text and reopens the query. Text export and import work on the
 * same query, and a failed import is undone as a whole.
 */
#include "framework/db/list/tformquerydialog.h"

#include "framework/core/qormodalresult.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/grids/tqorsortcelldelegate.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/timportkeyfilter.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/list/ttextrecordreader.h"
#include "framework/db/list/ttextrecordwriter.h"
#include "framework/db/query/qorsqlparser.h"
#include "framework/forms/basisfrm.h"
#include "framework/forms/tapplicationhelp.h"
#include "framework/forms/tfiledialogmodel.h"
#include "framework/forms/tformstyleproc.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tfield.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The help context of the list window in the program's help.
constexpr int ListHelpContext = 80;

// Columns whose values belong to the row's place in the database, not to
// its contents: an export leaves them out, an import never writes them.
const QStringList ExportSkipped = {QStringLiteral("ID"), QStringLiteral("BEARBEITER"), QStringLiteral("GEAENDERT")};
const QStringList ImportSkipped = {QStringLiteral("ID"), QStringLiteral("BEARBEITER"), QStringLiteral("GEAENDERT"),
                                   QStringLiteral("MANDANTID"), QStringLiteral("ABRMONAT")};

const QString ImportSavepoint = QStringLiteral("KVR_TEXTIMPORT");

// The program's own Exception carries its text as a QString; what() of other exceptions is read as
// UTF-8.
QString MessageOf(const std::exception &e)
{
    const auto *exception = dynamic_cast<const Exception *>(&e);
    return exception ? exception->Message() : QString::fromUtf8(e.what());
}

// The dataset's controls stay still while a long operation moves its cursor.
class TControlsDisabled
{
public:
    explicit TControlsDisabled(TDataSet &dataSet) : FDataSet(dataSet) { FDataSet.DisableControls(); }
    ~TControlsDisabled() { FDataSet.EnableControls(); }
    // A copy would enable the controls twice for one DisableControls().
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TDataSet &FDataSet;
};

// Closes the statement first, so that one TIBSQL can run several texts in turn, as the import does
// with its savepoint.
void ExecSql(TIBSQL &sql, const QString &text)
{
    sql.Close();
    sql.SetSQL(text);
    sql.ExecQuery();
}

// The grid's cells as the owner's cell events give them, striped by the
// list window on top.
class TStripeCellDelegate : public TQORSortCellDelegate
{
public:
    TStripeCellDelegate(TQORDBGridSort *grid, TFormQueryDialog *window) : TQORSortCellDelegate(grid), FWindow(window) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // Has to run first: the font and colours read below are the ones it leaves in the option.
        TQORSortCellDelegate::initStyleOption(option, index);
        const bool highlight = option->state & QStyle::State_Selected;
        QFont font = option->font;
        QColor text = option->palette.color(highlight ? QPalette::HighlightedText : QPalette::Text);
        // A selected cell starts from the highlight colour, another one from its own brush, or
        // from the base colour when it has no brush.
        QColor background = highlight ? option->palette.color(QPalette::Highlight)
                                      : option->backgroundBrush.style() != Qt::NoBrush
                                            ? option->backgroundBrush.color()
                                            : option->palette.color(QPalette::Base);
        FWindow->StripeCellParams(index.row(), font, text, background, highlight);
        ApplyCellLook(option, font, text, background, highlight);
    }

private:
    TFormQueryDialog *FWindow;
};

} // namespace

TFormQueryDialog::TFormQueryDialog(TQORIBQueryDialog *query)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint)
    , FQuery(query)
{
    setObjectName(QStringLiteral("FormQueryDialog"));
    resize(603, 452);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dsList = new TDSListFrame(this);
    dsList->setObjectName(QStringLiteral("dsList"));
    layout->addWidget(dsList, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setVisible(false);
    layout->addWidget(StatusBar);

    SaveDialog = new QFileDialog(this, QStringLiteral("Datensätze exportieren"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    OpenDialog = new QFileDialog(this, QStringLiteral("Datensätze importieren"));
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    for (QFileDialog *dialog : {SaveDialog, OpenDialog}) {
        dialog->setDefaultSuffix(QStringLiteral("txt"));
        dialog->setNameFilters({QStringLiteral("Textdatei (*.txt)"), QStringLiteral("Alle Dateien (*)")});
        TFileDialogModel::Install(dialog);
    }

    // The frame gets its data source before the handlers below are set, so changes reported while
    // it is being attached do not reach this window yet.
    DataSource.SetDataSet(query);
    dsList->SetDataSource(&DataSource);
    dsList->SetOnSortChange([this](TQORDBGridSort *, TDataSet *, TSortDef *sortDef) { dsListSortChange(sortDef); });
    dsList->OnDataChange = [this](QObject *, TField *) { dsListDataChange(); };
    // Installed on the application, so events of other windows arrive too; eventFilter sorts them
    // out.
    qApp->installEventFilter(this);
}

TFormQueryDialog::~TFormQueryDialog()
{
    qApp->removeEventFilter(this);
    // The frame is a child widget and is deleted only by the QWidget destructor, after members
    // such as DataSource are gone, so both links are cut here.
    dsList->OnDataChange = nullptr;
    dsList->SetDataSource(nullptr);
}

// Waits in a loop of its own because QDialog::exec() would return as soon as RunEditEvent hides
// the window; this loop ends on finished, which done() emits and hiding does not.
int TFormQueryDialog::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    setResult(mrNone);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    QPointer<TFormQueryDialog> self(this);
    show();
    // Code run by show() may already have closed or deleted the window. A loop started then would
    // wait for a finished signal that has already gone by.
    if (self && isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The pointer turns null when the window was deleted meanwhile; that counts as a cancel.
    return self ? result() : mrCancel;
}

void TFormQueryDialog::done(int result)
{
    QDialog::done(result);
}

// QDialog also calls this when the window is closed by its title bar, so closing gives mrCancel
// instead of QDialog::Rejected.
void TFormQueryDialog::reject()
{
    done(mrCancel);
}

// --- showing

void TFormQueryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // RunEditEvent shows the window again after an edit; the size and place the user has given it
    // by then must survive that.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFormQueryDialog::FormShow()
{
    // The query's events are read here and not in the constructor, so handlers set between the two
    // still get their buttons.
    ConnectFrame();
    // The enable rules again, now that the buttons with events show.
    dsList->SetDataSource(&DataSource);
    if (FQuery->Multicolor())
        ApplyMulticolor();
    // Comes after ApplyMulticolor, because the font set there counts in the sizes measured here.
    PlaceWindow();
    if (QWidget *owner = FQuery->OwnerForm())
        FQuery->PlaceOwnerForm(owner);
    TQORDBGridSort *grid = dsList->DBGrid;
    // The current row can be centred only now that the grid has its final height.
    grid->scrollTo(grid->currentIndex(), QAbstractItemView::PositionAtCenter);
    grid->setFocus();
}

void TFormQueryDialog::ConnectFrame()
{
    using THandler = void (TFormQueryDialog::*)();
    // With "when" false the click event is cleared, which hides the button. Without DlgLoeschen,
    // for example, the delete button is missing, and Ctrl+Del, which goes through ClickIfEnabled,
    // does nothing either.
    const auto connectButton = [this](TQORQueryDlgButton button, bool when, THandler handler) {
        dsList->SetOnBtnClick(button, when ? TDSListFrame::TNotifyEvent([this, handler](QObject *) { (this->*handler)(); })
                                           : TDSListFrame::TNotifyEvent());
    };
    connectButton(TQORQueryDlgButton::btnAnlegen, bool(FQuery->DlgAnlegen), &TFormQueryDialog::ToolButtonAnlegenClick);
    connectButton(TQORQueryDlgButton::btnBearbeiten, bool(FQuery->DlgBearbeiten), &TFormQueryDialog::ToolButtonBearbeitenClick);
    connectButton(TQORQueryDlgButton::btnDuplizieren, bool(FQuery->DlgDuplizieren), &TFormQueryDialog::ToolButtonDuplizierenClick);
    connectButton(TQORQueryDlgButton::btnLoeschen, bool(FQuery->DlgLoeschen), &TFormQueryDialog::ToolButtonLoeschenClick);
    connectButton(TQORQueryDlgButton::btnImportieren, bool(FQuery->DlgImportieren), &TFormQueryDialog::ToolButtonImportierenClick);
    connectButton(TQORQueryDlgButton::btnExportieren, bool(FQuery->DlgExportieren), &TFormQueryDialog::ToolButtonExportierenClick);
    connectButton(TQORQueryDlgButton::btnDrucken, bool(FQuery->DlgDrucken), &TFormQueryDialog::ToolButtonDruckenClick);
    // From here on the handlers are connected in any case, since each of them does something even
    // when the query sets no event.
    connectButton(TQORQueryDlgButton::btnErsterDatensatz, true, &TFormQueryDialog::ToolButtonErsterDatensatzClick);
    connectButton(TQORQueryDlgButton::btnVorherigerDatensatz, true, &TFormQueryDialog::ToolButtonVorherigerDatensatzClick);
    connectButton(TQORQueryDlgButton::btnNaechsterDatensatz, true, &TFormQueryDialog::ToolButtonNaechsterDatensatzClick);
    connectButton(TQORQueryDlgButton::btnLetzterDatensatz, true, &TFormQueryDialog::ToolButtonLetzterDatensatzClick);
    connectButton(TQORQueryDlgButton::btnHelfen, true, &TFormQueryDialog::ToolButtonHilfeClick);
    connectButton(TQORQueryDlgButton::btnUebernehmen, true, &TFormQueryDialog::ToolButtonUebernehmenClick);
    connectButton(TQORQueryDlgButton::btnAbbrechen, true, &TFormQueryDialog::ToolButtonAbbrechenClick);
    connectButton(TQORQueryDlgButton::btnAktualisieren, true, &TFormQueryDialog::ToolButtonAktuallsierenClick);
    dsList->SetToolsMenu(FQuery->PopupMenu());
}

void TFormQueryDialog::ApplyMulticolor()
{
    TQORDBGridSort *grid = dsList->DBGrid;
    grid->setShowGrid(false);
    grid->setItemDelegate(new TStripeCellDelegate(grid, this));
    // Linux counts as a Windows of version 6 or later; a missing family
    // falls back to the desktop's sans-serif font.
    const QFont font(QStringLiteral("Segoe UI"), 9);
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
}

// Changes only the colours. A selected cell keeps its highlight while the grid has the focus and
// turns pale blue when another widget, such as the search line, has it. On odd rows the stripe
// replaces the background the cell came with; even rows keep theirs.
void TFormQueryDialog::StripeCellParams(int row, QFont &, QColor &textColor, QColor &background, bool highlight)
{
    if (highlight) {
        if (!dsList->DBGrid->hasFocus()) {
            background = QColor(0xA4, 0xC4, 0xEB);
            textColor = palette().color(QPalette::WindowText);
        }
    } else if (TQORDBGrid::IsOddRow(row)) {
        background = QColor(0xEF, 0xF2, 0xF5);
    }
}

// Adds the scroll bar, the frame, a visible row header and each visible column plus one pixel:
// columns of 100 and 50 add 101 + 51 = 152. The result is at least the width of the tool bar, so
// the buttons fit a list with few columns.
int TFormQueryDialog::CalcGridWidth() const
{
    const TQORDBGridSort *grid = dsList->DBGrid;
    const QHeaderView *header = grid->horizontalHeader();
    // The size hint counts the scroll bar even while it is hidden, so the columns still fit once
    // it appears.
    int width = grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth();
    if (grid->verticalHeader()->isVisibleTo(grid))
        width += grid->verticalHeader()->width();
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            width += header->sectionSize(section) + 1;
    }
    return std::max(width, dsList->ToolBarWidth());
}

// Sizes the window first and centres it last, because centring needs the final size. The reference
// is the active window, else the main form, else the primary screen.
void TFormQueryDialog::PlaceWindow()
{
    QRect reference;
    QWidget *active = QApplication::activeWindow();
    // This window may already be the active one and cannot serve as its own reference.
    if (active && active != this)
        reference = active->geometry();
    else if (ApplicationMainForm())
        reference = ApplicationMainForm()->geometry();
    else if (QScreen *primary = QGuiApplication::primaryScreen())
        reference = primary->availableGeometry();
    // The work area comes from the screen the reference stands on, so the list opens beside its
    // caller on a desktop with several screens.
    QScreen *screen = QGuiApplication::screenAt(reference.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int workHeight = screen ? screen->availableGeometry().height() : height();
    // Takes 70 percent of the work height: on 1000 pixels the window starts 700 high. Without any
    // screen the present height is the base.
    resize(CalcGridWidth(), int(0.7 * workHeight));
    // Layouts normally run later, when events are handled. Both are activated by hand so that the
    // viewport height read below already belongs to the new size.
    layout()->activate();
    dsList->layout()->activate();
    // No partly shown row at the bottom of the grid.
    const TQORDBGridSort *grid = dsList->DBGrid;
    const int clientHeight = grid->horizontalHeader()->height() + grid->viewport()->height();
    // With 615 pixels of header and rows and a WholeRowsHeight() of 600, the window becomes 15
    // pixels lower.
    resize(width(), height() - (clientHeight - grid->WholeRowsHeight()));
    setGeometry(FitRectToWorkArea(CenterRect(geometry(), reference), true));
}

// Runs at each activation, so the style procedure, when one is set, is applied again when the user
// comes back from another window.
void TFormQueryDialog::FormActivate()
{
    if (TFormStyleProc proc = FormStyleProc())
        proc(this);
}

bool TFormQueryDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TFormQueryDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // Moves before the window is visible leave the owner form alone; FormShow places it for the
    // first time.
    if (isVisible())
        FQuery->PlaceOwnerForm(FQuery->OwnerForm());
}

void TFormQueryDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        FQuery->PlaceOwnerForm(FQuery->OwnerForm());
}

// --- keys

bool TFormQueryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses for widgets of this very window count. A dialog opened on top is a window
    // of its own and keeps its keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // FormKeyDown compares the modifiers for equality, so the keypad flag is dropped;
        // otherwise Ctrl with the Del key of the number pad would not match.
        if (FormKeyDown(key->key(), key->modifiers() & ~Qt::KeypadModifier))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormQueryDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc and Enter belong to the list frame; the window neither rejects
    // nor presses a default button on them.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFormQueryDialog::ClickIfEnabled(QAction *button)
{
    return dsList->ClickIfEnabled(button);
}

// Holds the window's fixed keys, which act before the grid or the search line gets them. The
// modifiers must match exactly: Alt+A clicks the new button, Shift+Alt+A is passed on. A listed
// key counts as used even when its button is hidden or disabled, so it never ends up as typed
// text.
bool TFormQueryDialog::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    const auto usable = [](const QAction *button) { return button->isVisible() && button->isEnabled(); };
    if (shift == (Qt::ControlModifier | Qt::AltModifier)) {
        switch (key) {
        // The export works whatever the buttons show, as it only reads. The import needs a usable
        // new button, deleting everything a usable delete button.
        case Qt::Key_E: ExportText(); return true;
        case Qt::Key_I:
            if (usable(dsList->tbNew))
                ImportText();
            return true;
        case Qt::Key_L:
            if (usable(dsList->tbDelete))
                DeleteAll();
            return true;
        default: return false;
        }
    }
    if (shift == Qt::ControlModifier && key == Qt::Key_Delete) {
        ClickIfEnabled(dsList->tbDelete);
        return true;
    }
    if (shift != Qt::AltModifier)
        return false;
    QAction *button = nullptr;
    switch (key) {
    case Qt::Key_A: button = dsList->tbNew; break;
    case Qt::Key_B: button = dsList->tbEdit; break;
    case Qt::Key_D: button = dsList->tbCopy; break;
    case Qt::Key_L: button = dsList->tbDelete; break;
    case Qt::Key_I: button = dsList->tbImport; break;
    case Qt::Key_E: button = dsList->tbExport; break;
    case Qt::Key_P: button = dsList->tbPrint; break;
    case Qt::Key_F: button = dsList->tbTools; break;
    case Qt::Key_H: button = dsList->tbHelp; break;
    default: return false;
    }
    ClickIfEnabled(button);
    return true;
}

// --- buttons

void TFormQueryDialog::RunEditEvent(const std::function<void(QObject *)> &handler)
{
    // Read once before the handler runs, so that a window hidden here is shown again below even if
    // the handler changes the option.
    const bool hide = FQuery->HideByEdit();
    if (hide)
        setVisible(false);
    if (handler) {
        try {
            handler(this);
        } catch (const EAbort &) {
            // Ended on purpose; its user was told already.
        } catch (const Exception &e) {
            ShowException(e);
        }
        // Applies also after an EAbort or Exception caught above, but not when no handler is set.
        // A window hidden for the edit stays hidden, and done() ends the loop in ShowModal.
        if (FQuery->CloseAfterEdit()) {
            done(mrCancel);
            return;
        }
    }
    if (hide)
        setVisible(true);
}

void TFormQueryDialog::ToolButtonAnlegenClick() { RunEditEvent(FQuery->DlgAnlegen); }
void TFormQueryDialog::ToolButtonBearbeitenClick() { RunEditEvent(FQuery->DlgBearbeiten); }
void TFormQueryDialog::ToolButtonDuplizierenClick() { RunEditEvent(FQuery->DlgDuplizieren); }

// Catches nothing, unlike the three edit buttons: an EAbort of the event has to reach DeleteAll,
// which ends its loop on it.
void TFormQueryDialog::ToolButtonLoeschenClick()
{
    if (FQuery->DlgLoeschen)
        FQuery->DlgLoeschen(this);
}

void TFormQueryDialog::ToolButtonImportierenClick()
{
    if (FQuery->DlgImportieren)
        FQuery->DlgImportieren(this);
}

void TFormQueryDialog::ToolButtonExportierenClick()
{
    if (FQuery->DlgExportieren)
        FQuery->DlgExportieren(this);
}

void TFormQueryDialog::ToolButtonDruckenClick()
{
    if (FQuery->DlgDrucken)
        FQuery->DlgDrucken(this);
}

// An event of the query replaces the plain cursor move and is not run in addition to it; the same
// holds for the next three methods.
void TFormQueryDialog::ToolButtonErsterDatensatzClick()
{
    FQuery->DlgErsterDatensatz ? FQuery->DlgErsterDatensatz(this) : FQuery->First();
}

void TFormQueryDialog::ToolButtonVorherigerDatensatzClick()
{
    FQuery->DlgVorherigerDatensatz ? FQuery->DlgVorherigerDatensatz(this) : FQuery->Prior();
}

void TFormQueryDialog::ToolButtonNaechsterDatensatzClick()
{
    FQuery->DlgNaechsterDatensatz ? FQuery->DlgNaechsterDatensatz(this) : FQuery->Next();
}

void TFormQueryDialog::ToolButtonLetzterDatensatzClick()
{
    FQuery->DlgLetzterDatensatz ? FQuery->DlgLetzterDatensatz(this) : FQuery->Last();
}

void TFormQueryDialog::ToolButtonHilfeClick()
{
    if (FQuery->DlgHelfen)
        FQuery->DlgHelfen(this);
    else
        ApplicationHelpContext(ListHelpContext);
}

void TFormQueryDialog::ToolButtonUebernehmenClick()
{
    if (FQuery->DlgUebernehmen) {
        // Only EAbort is caught. Any other exception also leaves the method before done(), so the
        // list stays open then too.
        try {
            FQuery->DlgUebernehmen(this);
        } catch (const EAbort &) {
            // The handler refused the take-over and told its user why: the
            // list stays open.
            return;
        }
    }
    // MultiField names the field whose values are handed over for all selected rows; when it is
    // blank, FMultiValues stays untouched.
    const QString fieldName = FQuery->MultiField().trimmed();
    if (!fieldName.isEmpty()) {
        const TField *field = FQuery->FieldByName(fieldName);
        const QModelIndexList rows = dsList->DBGrid->selectionModel()->selectedRows();
        QStringList values;
        for (const QModelIndex &row : rows) {
            // While the scope lives, the field reads the record of this row instead of the current
            // one; it ends with each pass of the loop.
            const TDataSet::TRecordScope scope(FQuery, row.row());
            values << field->AsString();
        }
        // Selected rows with 4, 7 and 9 give "4,7,9"; without a selected row the value of the
        // current record is taken.
        FQuery->FMultiValues = rows.isEmpty() ? field->AsString() : values.join(QLatin1Char(','));
    }
    done(mrOk);
}

void TFormQueryDialog::ToolButtonAbbrechenClick()
{
    if (FQuery->DlgAbbrechen)
        FQuery->DlgAbbrechen(this);
    // The caller can tell the cancel button, mrAbort, from a closed window, mrCancel.
    done(mrAbort);
}

void TFormQueryDialog::ToolButtonAktuallsierenClick()
{
    RefreshList();
}

void TFormQueryDialog::RefreshList()
{
    const TWaitCursor wait;
    struct TUpdatesLock
    {
        QWidget *Window;
        explicit TUpdatesLock(QWidget *window) : Window(window) { Window->setUpdatesEnabled(false); }
        // The destructor turns painting on again even when Open() below throws; otherwise the
        // window would stay frozen.
        ~TUpdatesLock() { Window->setUpdatesEnabled(true); }
    } lock(this);
    // Closing and opening runs the query anew. Painting is off meanwhile, so the grid does not
    // flash empty in between.
    FQuery->Close();
    FQuery->Open();
}

// --- status and order

void TFormQueryDialog::dsListDataChange()
{
    UpdateStatusBar();
}

void TFormQueryDialog::UpdateStatusBar()
{
    // During an import the bar shows the record counter, which the data change of each posted
    // record would otherwise overwrite.
    if (FImporting || StatusBar->isHidden() || !FQuery->Active())
        return;
    const TQORIBQueryDialogOptions options = FQuery->Options();
    QString text;
    if (options.testFlag(qdoShowRecNo)) {
        text = QStringLiteral("Satz: %1").arg(FQuery->RecNo());
        if (options.testFlag(qdoShowRecordCount))
            text += QStringLiteral(" von ");
    }
    if (options.testFlag(qdoShowRecordCount)) {
        if (!options.testFlag(qdoShowRecNo))
            text = QStringLiteral("Sätze: ");
        // Until the last record has been fetched the count is only a lower bound: on row 3 with
        // 100 records read the text is "Satz: 3 von mehr als 100". With qdoAskRecordCount the
        // count is shown without these words.
        if (!FQuery->EndReached() && !options.testFlag(qdoAskRecordCount) && !FQuery->Eof())
            text += QStringLiteral("mehr als ");
        text += QString::number(FQuery->RecordCount());
    }
    if (!text.isEmpty())
        StatusBar->showMessage(text);
}

// AllFields "NAME;ORT" with DescFields "ort" gives "NAME, ORT DESC", as case does not matter. With
// ixDescending each field gets DESC; no fields give an empty string.
QString TFormQueryDialog::SortDefToOrderBy(const TSortDef &sortDef)
{
    const QStringList descending = sortDef.DescFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList items;
    for (const QString &field : sortDef.AllFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const bool desc = sortDef.IdxOpts().testFlag(ixDescending) || descending.contains(field, Qt::CaseInsensitive);
        items << (desc ? field + QStringLiteral(" DESC") : field);
    }
    return items.join(QStringLiteral(", "));
}

void TFormQueryDialog::dsListSortChange(TSortDef *sortDef)
{
    const TWaitCursor wait;
    // Keeps the grid from following the close and reopen step by step; the controls come back on
    // every way out, exceptions included.
    const TControlsDisabled controls(*FQuery);
    FQuery->SetOrderBy(SortDefToOrderBy(*sortDef));
    QString sql = FQuery->SQL();
    // Without an order the clause itself is empty, because a bare ORDER BY would be invalid SQL.
    ReplaceOrderBy(sql, FQuery->OrderBy().isEmpty() ? QString()
                                                     : QStringLiteral("ORDER BY ") + FQuery->BuildOrderBy(FQuery->OrderBy()));
    FQuery->Close();
    FQuery->SetSQL(sql);
    FQuery->Open();
    // The search works on the first sort field, so text typed for the old order no longer fits. It
    // is emptied without starting a search.
    dsList->ClearSearch();
}

// --- text file

void TFormQueryDialog::ExportText()
{
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return;
    ExportTextTo(SaveDialog->selectedFiles().front());
}

// Writes every record the query delivers, not just selected ones, and then returns to the record
// the user was on. Null fields are left out, so records of one file can differ in their number of
// fields.
void TFormQueryDialog::ExportTextTo(const QString &fileName)
{
    TTextRecordWriter writer(fileName);
    if (!writer.Open()) {
        ShowMessage(QStringLiteral("Die Exportdatei %1 konnte nicht angelegt werden.").arg(fileName));
        return;
    }
    const TWaitCursor wait;
    {
        // The inner block ends before Commit(), so the cursor is back and the controls are live
        // again before a failure there is reported.
        const TControlsDisabled controls(*FQuery);
        const TBookmark current = FQuery->GetBookmark();
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
            for (const TField *field : FQuery->Fields()) {
                // Names are compared in capitals because the skip lists are written that way: "Id"
                // and "ID" are both left out.
                if (field->Calculated() || field->IsNull() ||
                    ExportSkipped.contains(Ansi::UpperCase(field->FieldName())))
                    continue;
                try {
                    writer.WriteField(field->FieldName(), field->AsString());
                } catch (const EConvertError &) {
                    // A value that cannot be converted is reported, and the export goes on with
                    // the next field.
                    ShowErrorBox(QStringLiteral("Fehler beim Schreiben der Exportdatei"));
                }
            }
            writer.EndRecord();
        }
        if (FQuery->BookmarkValid(current))
            FQuery->GotoBookmark(current);
    }
    if (!writer.Commit())
        ShowErrorBox(QStringLiteral("Fehler beim Schreiben der Exportdatei"));
}

void TFormQueryDialog::ImportText()
{
    if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
        return;
    ImportTextFrom(OpenDialog->selectedFiles().front());
}

void TFormQueryDialog::ImportTextFrom(const QString &fileName)
{
    TTextRecordReader reader;
    if (!reader.Load(fileName)) {
        ShowMessage(QStringLiteral("Die Importdatei %1 konnte nicht geöffnet werden.").arg(fileName));
        return;
    }
    // Checked before the database is touched: a file whose last record lacks its end mark is
    // refused as a whole.
    if (reader.UnfinishedLine() > 0) {
        ShowImportFailure(fileName, reader.UnfinishedLine(), QStringLiteral("Der letzte Datensatz endet nicht mit \"-\"."));
        return;
    }
    const TWaitCursor wait;
    const bool statusVisible = !StatusBar->isHidden();
    struct TImportScope
    {
        TFormQueryDialog &Window;
        bool StatusVisible;
        // Runs on every way out, exceptions included. FImporting has to be cleared first, as
        // UpdateStatusBar returns at once while it is set.
        ~TImportScope()
        {
            Window.FImporting = false;
            Window.StatusBar->setVisible(StatusVisible);
            Window.UpdateStatusBar();
        }
    } scope{*this, statusVisible};
    FImporting = true;
    // Shown for the progress text even when the list normally has no status bar; the scope above
    // restores the former state.
    StatusBar->setVisible(true);
    ImportRecords(reader, fileName);
}

// Appends the records behind a savepoint. On success the savepoint is released and the rows stay
// in the transaction, which is not committed here. On a failure all work since the savepoint is
// rolled back, while earlier work in the same transaction remains.
void TFormQueryDialog::ImportRecords(const TTextRecordReader &reader, const QString &fileName)
{
    TIBDatabase *database = FQuery->Database();
    // The savepoint must lie in the transaction the query posts in, or the rollback would not
    // reach the new rows.
    TIBTransaction *transaction = FQuery->Transaction() ? FQuery->Transaction() : database->DefaultTransaction();
    TIBSQL savepoint;
    savepoint.SetDatabase(database);
    savepoint.SetTransaction(transaction);
    // Stands before the try: if it fails, there is no savepoint the catch block could return to.
    ExecSql(savepoint, QStringLiteral("SAVEPOINT ") + ImportSavepoint);
    int line = 0;
    try {
        // Declared inside the try, so the controls are enabled again before the catch block
        // cancels and reopens.
        const TControlsDisabled controls(*FQuery);
        TImportKeyFilter keys(database, transaction, FQuery->TableName());
        int counter = 0;
        for (const TTextRecord &record : reader.Records()) {
            // A record without fields has no first field line; its end line stands in.
            const int firstLine = record.Fields.empty() ? record.EndLine : record.Fields.front().Line;
            line = firstLine;
            // A new record that is already begun is filled as it stands, without drawing another
            // ID.
            if (FQuery->State() != dsInsert) {
                FQuery->Append();
                TField *id = FQuery->FindField(QStringLiteral("ID"));
                // NextID() is used only without a generator field. The ID can't come from the
                // file, since ImportSkipped holds it.
                if (FQuery->GeneratorField().Field.isEmpty() && id)
                    id->SetAsLargeInt(FQuery->NextID());
            }
            // Read from the new record after Append(), because a MANDANTID in the file is never
            // written. A missing or null one gives an empty QVariant.
            const TField *client = FQuery->FindField(QStringLiteral("MANDANTID"));
            const QVariant clientId = client && !client->IsNull() ? client->AsVariant() : QVariant();
            for (const TTextRecordField &value : record.Fields) {
                line = value.Line;
                TField *field = FQuery->FindField(value.Name);
                // Unknown, calculated and skipped fields are passed over silently, so a file with
                // more columns than this list can still be read.
                if (!field || field->Calculated() || ImportSkipped.contains(Ansi::UpperCase(value.Name)))
                    continue;
                // A value the key filter does not keep leaves the field null; the record itself is
                // still imported.
                if (keys.Keeps(value.Name, value.Value, clientId))
                    field->SetAsString(value.Value);
                else
                    field->Clear();
            }
            if (FQuery->CheckImportedRecord) {
                line = firstLine;
                FQuery->CheckImportedRecord();
            }
            line = record.EndLine;
            FQuery->Post();
            ++counter;
            StatusBar->showMessage(QStringLiteral("%1 Datensätze wurden importiert ...").arg(counter));
        }
        StatusBar->showMessage(QStringLiteral("Datenbank-Transaktion wird ausgeführt ..."));
    } catch (const std::exception &e) {
        // Nothing of the file stays: back to the state before its first record.
        const QString message = MessageOf(e);
        // The half-filled record has to be dropped first, so that the query is out of its edit
        // state when it is reopened.
        if (FQuery->Editing())
            FQuery->Cancel();
        ExecSql(savepoint, QStringLiteral("ROLLBACK TO SAVEPOINT ") + ImportSavepoint);
        // Rolling back to a savepoint undoes the work but keeps the savepoint, so it is released
        // separately. ONLY leaves savepoints set after it alone.
        ExecSql(savepoint, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(ImportSavepoint));
        // The query still holds the records posted before the failure; reading anew brings it in
        // line with the database.
        FQuery->Reopen();
        StatusBar->showMessage(QStringLiteral("Es wurden keine Datensätze importiert."));
        ShowImportFailure(fileName, line, message);
        return;
    }
    ExecSql(savepoint, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(ImportSavepoint));
    FQuery->First();
}

// The line and its reason stand in the visible text: they are all the clerk
// needs to mend the file.
void TFormQueryDialog::ShowImportFailure(const QString &fileName, int line, const QString &message)
{
    ErrorDlg(QStringLiteral("Die Importdatei %1 konnte nicht importiert werden.\r\rZeile %2: %3")
                 .arg(fileName)
                 .arg(line)
                 .arg(message));
}

// Deletes by clicking the delete button on the first record over and over, so each record passes
// through the query's own delete event. The loop ends when the list is empty, the button refuses,
// the event aborts, the query closes or the first row stays.
void TFormQueryDialog::DeleteAll()
{
    if (ConfirmDlg(QStringLiteral("Wirklich alles löschen?"), false) != mrYes)
        return;
    FDeletingAll = true;
    // Clears the flag on every way out, also when the delete event throws something other than
    // EAbort.
    const auto done = qScopeGuard([this] { FDeletingAll = false; });
    // The contents of the first row, to tell a row that stayed from the
    // next one.
    const auto firstRow = [this] {
        // Reads the current record, so First() must have run just before each call.
        QStringList values;
        for (const TField *field : FQuery->Fields())
            values << field->AsString();
        return values;
    };
    FQuery->First();
    while (FQuery->Active() && !FQuery->IsEmpty()) {
        const QStringList before = firstRow();
        try {
            if (!ClickIfEnabled(dsList->tbDelete))
                break;
        } catch (const EAbort &) {
            break;
        }
        // The delete event may have closed the query, and First() needs an open one.
        if (!FQuery->Active())
            break;
        FQuery->First();
        // After A is deleted from A, B the first row reads B and the loop goes on. If A is still
        // there, for instance because the user declined, another pass would only ask about it
        // again.
        if (!FQuery->IsEmpty() && firstRow() == before)
            break;
    }
    FQuery->Reopen();
}
