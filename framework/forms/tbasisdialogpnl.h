#pragma once
// Base of the program's modal edit dialogs: a TBasisForm with a fixed
// dialog frame and a bottom panel with "Übernehmen" (ends the dialog with
// mrOk) and "Abbrechen" (mrCancel), after the other controls in the tab
// order. Neither
// button is a default button: Enter follows the base form's rule. Esc clicks
// "Abbrechen" unless the focused edit holds unsaved typing (the edit then
// gets the key); F10 moves the focus to "Übernehmen" and clicks it once the
// focus change is complete, and only when the control left behind let the
// focus go. Keys with Shift, Ctrl or Alt are left alone.
//
// Descendants place their controls in ClientLayout() and change what the
// buttons do by overriding their click handlers.

#include "framework/forms/tbasisform.h"

class QShowEvent;
class QVBoxLayout;
class TQORBitBtn;

class TBasisDialogPnl : public TBasisForm
{
    Q_OBJECT

public:
    explicit TBasisDialogPnl(QWidget *owner = nullptr);

    // The layout above the button panel; the dialog owns it.
    QVBoxLayout *ClientLayout() const { return FClientLayout; }

    QWidget *pnlDialogButtons;
    TQORBitBtn *btnUebernehmen;
    TQORBitBtn *btnAbbrechen;

protected:
    virtual void btnUebernehmenClick();
    virtual void btnAbbrechenClick();

    bool FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *FClientLayout;
};
