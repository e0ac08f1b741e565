/*
 * Builds the common frame of two dialogs and leaves the content of both pages to the derived
 * classes. On the first show the derived FormShow fills in its data before the base class handles
 * the event; after the first paint, when the real widths are known, wrapped labels and the dialog
 * height are adjusted.
 */
#include "framework/db/backupdialogs/tibbackuprestoreform.h"

#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/db/backupdialogs/ttaskbarprogress.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TIBBackupRestoreForm::TIBBackupRestoreForm(TqorIBBackupRestore *component, const QString &caption, int width,
                                           int height)
    : TBasisDialogPnl(nullptr), FComponent(component)
{
    setWindowTitle(caption);
    SetPosition(poScreenCenter);
    SetKeepsPlacement(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(width, height);

    dxTaskbarProgress = new TTaskbarProgress(this);
    dxTaskbarProgress->setObjectName(QStringLiteral("dxTaskbarProgress"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ClientLayout()->addWidget(PageControl);
    tsAuswahl = new QWidget(PageControl);
    tsAuswahl->setObjectName(QStringLiteral("tsAuswahl"));
    PageControl->addTab(tsAuswahl, QStringLiteral("Auswahl"));
    tsFehlerprotokoll = new QWidget(PageControl);
    tsFehlerprotokoll->setObjectName(QStringLiteral("tsFehlerprotokoll"));
    PageControl->addTab(tsFehlerprotokoll, QStringLiteral("Fehlerprotokoll"));

    actHilfe = new QAction(QStringLiteral("Hilfe"), this);
    actHilfe->setObjectName(QStringLiteral("actHilfe"));
    actHilfe->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(actHilfe);
    connect(actHilfe, &QAction::triggered, this, &TIBBackupRestoreForm::actHilfeExecute);
}

void TIBBackupRestoreForm::showEvent(QShowEvent *event)
{
    if (!FShown) {
        // Set before the call, so that another show event during FormShow cannot run it a second
        // time.
        FShown = true;
        FormShow();
    }
    TBasisDialogPnl::showEvent(event);
}

void TIBBackupRestoreForm::AfterFirstPaint()
{
    TBasisDialogPnl::AfterFirstPaint();
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->wordWrap() && label->isVisibleTo(this))
            label->setMinimumHeight(label->heightForWidth(label->width()));
    }
    // The new label heights must enter the layout first, or the minimum size below would still be
    // the old one.
    if (layout())
        layout()->activate();
    // Only ever enlarges; a dialog that is tall enough keeps its height.
    if (height() < minimumSizeHint().height())
        resize(width(), minimumSizeHint().height());
}

void TIBBackupRestoreForm::actHilfeExecute()
{
    // Without a keyword or a handler, F1 does nothing.
    if (!FComponent->HelpKeyword.trimmed().isEmpty() && FComponent->OnHelp)
        FComponent->OnHelp(FComponent->HelpKeyword);
}
