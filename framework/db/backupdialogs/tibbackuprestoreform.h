#pragma once
// What the backup and the restore dialog share: the backup component they
// work for, a centred dialog that keeps no placement, the pages "Auswahl"
// and "Fehlerprotokoll", the task-bar progress, help on F1 and FormShow on
// the first show.

#include "framework/forms/tbasisdialogpnl.h"

class QAction;
class QTabWidget;
class TqorIBBackupRestore;
class TTaskbarProgress;

class TIBBackupRestoreForm : public TBasisDialogPnl
{
    Q_OBJECT

public:
    QTabWidget *PageControl;
    QWidget *tsAuswahl;
    QWidget *tsFehlerprotokoll;
    QAction *actHilfe;
    TTaskbarProgress *dxTaskbarProgress;

protected:
    // Component: must outlive the dialog.
    TIBBackupRestoreForm(TqorIBBackupRestore *component, const QString &caption, int width, int height);

    void showEvent(QShowEvent *event) override;
    // Gives every wrapped text shown the height it needs at the width it has
    // now (a wrapped label asks for no height of its own in the minimum
    // size, so the notes were cut off) and makes the dialog tall enough.
    void AfterFirstPaint() override;
    // Runs once, when the dialog is first shown.
    virtual void FormShow() = 0;
    void actHilfeExecute();

    TqorIBBackupRestore *FComponent;

private:
    bool FShown = false;
};
