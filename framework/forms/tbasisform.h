#pragma once
// Base of the program's windows: the main window and, through
// TBasisDialogPnl, every edit dialog.
//
// Placement: when the form is first shown it restores its rectangle and
// maximised state from the user's registry key FormRegistryKeyPrefix + its
// C++ class name ("Bounds", 16 bytes, and "WSMAX"), fitted to the nearest
// monitor; each time it is closed (hidden after being shown) it stores them.
// A form that is never shown touches no registry value. Only poDesigned,
// poDefaultPosOnly and poDefaultSizeOnly forms are restored; any other form
// is stored once, after a first opening that found no key while a main form
// (ApplicationMainForm) existed, and then centred on its owner. A failure
// of either step (empty key prefix, a stored value of the wrong type) is
// shown in the standard error box; the form still opens or closes.
//
// Keys: the form sees every key of its controls before they do. Enter moves
// the focus on like Tab, with a rule per control kind (see FormKeyDown);
// Ctrl+PageUp and Ctrl+PageDown switch the pages of the nearest enclosing
// tab widget. QDialog's own Esc and Enter handling is switched off; closing
// the window by its close box ends it with mrCancel.
//
// Styling: on the first paint the application's form-styling routine
// (FormStyleProc) runs once over the form, then AfterFirstPaint.
//
// A sizeable form is an ordinary top-level window with minimise and maximise
// buttons; no form is modal unless it is run with exec().

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QString>

class QKeyEvent;
class TRegistry;

// How a form is placed when it is shown.
enum TPosition : quint8 {
    poDesigned,        // its own rectangle, restored from the registry
    poDefault,         // its own rectangle, never restored
    poDefaultPosOnly,  // as poDesigned
    poDefaultSizeOnly, // as poDesigned
    poScreenCenter,    // centred on its monitor's work area
    poOwnerFormCenter, // centred on its owner window, else on the main form, else like poScreenCenter
};

// The frame of a form: sizeable, or a fixed dialog frame.
enum TFormBorderStyle : quint8 { bsSizeable, bsDialog };

class TBasisForm : public QDialog
{
    Q_OBJECT

public:
    // Owner: the window the form belongs to (centring, stacking); may be
    // nullptr. The form starts with poOwnerFormCenter, bsSizeable and a
    // client size of 592 x 373.
    explicit TBasisForm(QWidget *owner = nullptr);
    ~TBasisForm() override;

    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    // Set before the form is first shown: a new frame hides a visible form.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);

    // Off: the form neither restores nor stores its placement (a dialog
    // that always opens centred). Set before the form is first shown.
    bool KeepsPlacement() const { return FKeepsPlacement; }
    void SetKeepsPlacement(bool value) { FKeepsPlacement = value; }

    // The registry key of the placement; see GetFormRegistryKey.
    virtual QString GetRegistryKey() const;
    // The rectangle the window returns to from maximised; false (and R
    // empty) when there is none.
    bool GetNormalBounds(QRect &r) const;

    void LoadPlacement();
    void SavePlacement();
    void FirstPaint();

    void setVisible(bool visible) override;
    void reject() override;

protected:
    // Called with the open key after the placement was restored or stored.
    virtual void LoadFromRegistry(TRegistry &registry);
    virtual void SaveToRegistry(TRegistry &registry);
    // Called once on the first paint, after the styling routine.
    virtual void AfterFirstPaint();
    // Called before the placement is loaded.
    virtual void BeforeLoadPlacement();

    // Runs BeforeLoadPlacement and LoadPlacement.
    void FormCreate();
    // The form's keys before its controls see them. Returns true when the
    // key is used up (neither the control nor the form gets it).
    //
    // Enter without Shift, Ctrl or Alt moves to the next tab stop, except:
    // an extended edit keeps it while part of its text is selected, a
    // data-bound one (with a drop-down button) while typing is not yet in
    // its field; a combo box keeps it while its list is open; memos, rich
    // edits and tree views keep it; a table view keeps it when its "Tag"
    // property is not 0; the data grid (TQORDBGrid) moves to its next cell
    // and is left only when it cannot; a cell editor or filter box inside a
    // grid keeps it.
    virtual bool FormKeyDown(QKeyEvent *event);
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool RestoresOwnRect() const;
    bool HasOtherMainForm() const;
    void ApplyPosition();
    // R, the window without its frame, moved (and, when sizeable, shrunk)
    // so that the window with its title bar and frame lies on the work area.
    QRect FitToWorkArea(const QRect &r, bool sizeable);
    // The frame the desktop puts around this window: its own once it has
    // one, else that of another window of the program.
    QMargins FrameMargins();
    // The Enter rule; true when the key is used up.
    bool EnterKey(QWidget *active);
    bool PageKey(QWidget *active, bool forward);

    TPosition FPosition = poOwnerFormCenter;
    TFormBorderStyle FBorderStyle = bsSizeable;
    bool FCreated = false;
    bool FKeepsPlacement = true;
    bool FFirstPaintDone = false;
    bool FCenteredOnOwner = false;
    bool FMaximizePending = false;
    QRect FNormalBounds;
    bool FEnterHandled = false;
    // The frame of the last window the desktop had framed.
    static QMargins FLastFrame;
};
