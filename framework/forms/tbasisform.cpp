#include "framework/forms/tbasisform.h"

#include "framework/forms/basisfrm.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/teditex.h"
#include "framework/forms/tformstyleproc.h"
#include "platform/vcl/tregistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWindow>

namespace {

const QString boundsValue = QStringLiteral("Bounds");
const QString maximizedValue = QStringLiteral("WSMAX");

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Asks a data grid for its next editable cell. The grid lives in a library
// above this one, so it is found by class name and called through the
// meta-object system.
bool GridSelectNextCell(QWidget *grid)
{
    bool moved = false;
    if (grid->metaObject()->indexOfMethod("SelectNextCell()") >= 0)
        QMetaObject::invokeMethod(grid, "SelectNextCell", Qt::DirectConnection, Q_RETURN_ARG(bool, moved));
    return moved;
}

} // namespace

QMargins TBasisForm::FLastFrame;

TBasisForm::TBasisForm(QWidget *owner) : QDialog(owner)
{
    SetBorderStyle(bsSizeable);
    resize(592, 373);
    qApp->installEventFilter(this);
}

TBasisForm::~TBasisForm()
{
    qApp->removeEventFilter(this);
}

void TBasisForm::SetBorderStyle(TFormBorderStyle value)
{
    FBorderStyle = value;
    const Qt::WindowFlags common = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (value == bsSizeable)
        setWindowFlags(Qt::Window | common | Qt::WindowMinMaxButtonsHint);
    else
        setWindowFlags(Qt::Dialog | common | Qt::MSWindowsFixedSizeDialogHint);
}

QString TBasisForm::GetRegistryKey() const
{
    return GetFormRegistryKey(*metaObject());
}

bool TBasisForm::GetNormalBounds(QRect &r) const
{
    r = normalGeometry();
    if (r.isEmpty()) {
        r = QRect();
        return false;
    }
    return true;
}

void TBasisForm::LoadFromRegistry(TRegistry &) {}

void TBasisForm::SaveToRegistry(TRegistry &) {}

void TBasisForm::AfterFirstPaint() {}

void TBasisForm::BeforeLoadPlacement() {}

void TBasisForm::FormCreate()
{
    BeforeLoadPlacement();
    if (FKeepsPlacement)
        LoadPlacement();
}

bool TBasisForm::RestoresOwnRect() const
{
    return FPosition == poDesigned || FPosition == poDefaultPosOnly || FPosition == poDefaultSizeOnly;
}

bool TBasisForm::HasOtherMainForm() const
{
    return ApplicationMainForm() && ApplicationMainForm() != this;
}

void TBasisForm::LoadPlacement()
{
    FCenteredOnOwner = false;
    const bool sizeable = FBorderStyle == bsSizeable;
    QRect r = FitToWorkArea(geometry(), sizeable);
    const QString key = GetRegistryKey();
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key)) {
        setGeometry(r);
        if (HasOtherMainForm()) {
            FPosition = poOwnerFormCenter;
            FCenteredOnOwner = true;
        }
        return;
    }
    if (RestoresOwnRect()) {
        // A "Bounds" of another type is damage worth reporting, like a bad
        // "WSMAX" below: the read raises the store's own error.
        if (registry.ValueExists(boundsValue) && registry.GetDataType(boundsValue) != TRegDataType::rdBinary)
            registry.ReadBinaryData(boundsValue);
        QRect stored;
        const bool loaded = LoadFormBounds(key, stored);
        if (loaded)
            r = FitToWorkArea(stored, sizeable);
        if (registry.ValueExists(maximizedValue) && registry.ReadBool(maximizedValue)) {
            FMaximizePending = true;
            FNormalBounds = r;
        } else {
            setGeometry(r);
            if (!loaded && HasOtherMainForm()) {
                FPosition = poOwnerFormCenter;
                FCenteredOnOwner = true;
            }
        }
    }
    LoadFromRegistry(registry);
    registry.CloseKey();
}

void TBasisForm::SavePlacement()
{
    const QString key = GetRegistryKey();
    TRegistry registry;
    if (!registry.OpenKey(key, true))
        return;
    if (FCenteredOnOwner || RestoresOwnRect()) {
        const bool minimized = isMinimized();
        const bool maximized = !minimized && isMaximized();
        registry.WriteBool(maximizedValue, maximized);
        QRect normal;
        if (!minimized && !maximized)
            SaveFormBounds(key, geometry());
        else if (maximized && GetNormalBounds(normal))
            SaveFormBounds(key, normal);
        // A minimised window keeps the rectangle stored before.
    }
    SaveToRegistry(registry);
    registry.CloseKey();
}

void TBasisForm::ApplyPosition()
{
    if (FPosition != poScreenCenter && FPosition != poOwnerFormCenter)
        return;
    QWidget *centreOn = nullptr;
    if (FPosition == poOwnerFormCenter) {
        if (parentWidget())
            centreOn = parentWidget()->window();
        else if (HasOtherMainForm())
            centreOn = ApplicationMainForm();
    }
    QRect outer;
    if (centreOn) {
        outer = centreOn->geometry();
    } else {
        const QWidget *active = QApplication::activeWindow();
        const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        outer = screen->availableGeometry();
    }
    setGeometry(FitToWorkArea(CenterRect(geometry(), outer), FBorderStyle == bsSizeable));
}

QMargins TBasisForm::FrameMargins()
{
    if (!isWindow())
        return {};
    // The platform window exists from here on anyway; made now, it tells
    // the frame where the platform knows it before the window is shown.
    winId();
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull())
        return frame;
    // A desktop tells the frame only of a window on the screen; the
    // program's other windows have the same.
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != this && other->isVisible() && other->windowHandle()) {
            frame = other->windowHandle()->frameMargins();
            if (!frame.isNull())
                return frame;
        }
    }
    if (!FLastFrame.isNull())
        return FLastFrame;
    return frame;
}

QRect TBasisForm::FitToWorkArea(const QRect &r, bool sizeable)
{
    const QMargins frame = FrameMargins();
    return FitRectToWorkArea(r.marginsAdded(frame), sizeable).marginsRemoved(frame);
}

void TBasisForm::setVisible(bool visible)
{
    // The placement is read once the whole form exists (its class name and
    // its designed rectangle are known only then) and written whenever it is
    // closed; a failure is reported and the window opens or closes anyway.
    if (visible && !isVisible()) {
        if (!FCreated) {
            FCreated = true;
            try {
                FormCreate();
            } catch (const std::exception &e) {
                ShowException(e);
            }
        }
        ApplyPosition();
        if (FMaximizePending) {
            FMaximizePending = false;
            setGeometry(FNormalBounds);
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        }
    } else if (!visible && isVisible() && FCreated && FKeepsPlacement) {
        try {
            SavePlacement();
        } catch (const std::exception &e) {
            ShowException(e);
        }
    }
    QDialog::setVisible(visible);
}

void TBasisForm::FirstPaint()
{
    if (FFirstPaintDone)
        return;
    // Marked first: a styling routine that fails is reported once, not on
    // every later paint.
    FFirstPaintDone = true;
    // Kept for a window that the desktop has not framed yet, such as the
    // main window after the login dialog has gone.
    if (windowHandle() && !windowHandle()->frameMargins().isNull())
        FLastFrame = windowHandle()->frameMargins();
    if (TFormStyleProc proc = FormStyleProc())
        proc(this);
    AfterFirstPaint();
}

bool TBasisForm::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !FFirstPaintDone)
        FirstPaint();
    return QDialog::event(event);
}

bool TBasisForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Only the delivery to the focused control of this form; a key that
        // the control passes on to its parents comes by here again.
        if (widget == QApplication::focusWidget() && widget->window() == this) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (type == QEvent::KeyPress)
                return FormKeyDown(key);
            // The control that Enter moved the focus to gets no part of it.
            return FEnterHandled && IsEnterKey(key->key());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBasisForm::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: Esc and Enter do only what the form's own key rules say.
    QWidget::keyPressEvent(event);
}

void TBasisForm::reject()
{
    done(mrCancel);
}

bool TBasisForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (key != 0)
        FEnterHandled = false;
    QWidget *active = focusWidget();
    if (!active || active == this)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (EnterAsTab && IsEnterKey(key) && modifiers == Qt::NoModifier && EnterKey(active))
        return true;
    if (CtrlPageSwitchesTabs && modifiers == Qt::ControlModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
        return PageKey(active, key == Qt::Key_PageDown);
    return false;
}

bool TBasisForm::EnterKey(QWidget *active)
{
    // A cell editor or the filter box of a grid takes Enter itself.
    for (QWidget *w = active->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w))
            return false;
    }
    bool next = true;
    if (auto *dbEdit = qobject_cast<TDBEditEx *>(active)) {
        next = dbEdit->DropDownTyp() == ddOhne || dbEdit->NoPendingInput();
    } else if (auto *edit = qobject_cast<TEditEx *>(active)) {
        next = edit->selectedText() == edit->text();
    } else if (auto *combo = qobject_cast<QComboBox *>(active)) {
        next = !combo->view()->isVisible();
    } else if (qobject_cast<QTextEdit *>(active) || qobject_cast<QPlainTextEdit *>(active)
               || qobject_cast<QTreeView *>(active)) {
        next = false;
    } else if (active->inherits("TQORDBGrid")) {
        if (GridSelectNextCell(active)) {
            FEnterHandled = true;
            return true;
        }
    } else if (qobject_cast<QTableView *>(active)) {
        next = active->property("Tag").toInt() == 0;
    }
    if (!next)
        return false;
    FEnterHandled = true;
    // Qt draws the focus frame only after a move by Tab; Enter moves like Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    focusNextPrevChild(true);
    return true;
}

bool TBasisForm::PageKey(QWidget *active, bool forward)
{
    for (QWidget *w = active; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        auto *pages = qobject_cast<QTabWidget *>(w);
        if (!pages)
            continue;
        const int count = pages->count();
        const int current = pages->currentIndex();
        for (int step = 1; step < count; ++step) {
            const int index = ((current + (forward ? step : -step)) % count + count) % count;
            if (pages->isTabVisible(index)) {
                pages->setCurrentIndex(index);
                break;
            }
        }
        return true;
    }
    return false;
}
