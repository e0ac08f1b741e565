#include "app/report/tfrmreportpreview.h"

#include "framework/forms/qorfiledialogs.h"
#include "framework/messages/connectaction.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tsimpleprinter.h"
#include "framework/report/treportrenderer.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Each step of "Vergrößern" and "Verkleinern" changes the zoom by a quarter.
constexpr qreal ZoomStep = 1.25;

} // namespace

TfrmReportPreview::TfrmReportPreview(const TPreparedReport &pages, const QString &title, QWidget *owner)
    : TBasisForm(owner), FPages(pages), FTitle(title)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vorschau") : QStringLiteral("Vorschau - %1").arg(title));
    resize(900, 700);
    FPreview = new QPrintPreviewWidget(this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->setZoomFactor(1.0);
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &TfrmReportPreview::PreviewPaintRequested);
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this, &TfrmReportPreview::UpdatePageBox);
    CreateToolBar();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FPreview, 1);
    FPreview->updatePreview();
    UpdatePageBox();
    FormCreate();
}

int TfrmReportPreview::PageCount() const
{
    return FPreview->pageCount();
}

int TfrmReportPreview::CurrentPage() const
{
    return FPreview->currentPage();
}

void TfrmReportPreview::CreateToolBar()
{
    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddAction(QStringLiteral("actDrucken"), QStringLiteral("&Drucken..."), QKeySequence::Print,
              &TfrmReportPreview::actDruckenExecute);
    AddAction(QStringLiteral("actPdfSpeichern"), QStringLiteral("Als &PDF speichern..."), QKeySequence::Save,
              &TfrmReportPreview::actPdfSpeichernExecute);
    FToolBar->addSeparator();
    AddAction(QStringLiteral("actGanzeSeite"), QStringLiteral("&Ganze Seite"), QKeySequence(Qt::CTRL | Qt::Key_0),
              &TfrmReportPreview::actGanzeSeiteExecute);
    AddAction(QStringLiteral("actVergroessern"), QStringLiteral("&Vergrößern"), QKeySequence::ZoomIn,
              &TfrmReportPreview::actVergroessernExecute);
    AddAction(QStringLiteral("actVerkleinern"), QStringLiteral("Ver&kleinern"), QKeySequence::ZoomOut,
              &TfrmReportPreview::actVerkleinernExecute);
    FToolBar->addSeparator();
    AddAction(QStringLiteral("actErsteSeite"), QStringLiteral("&Erste Seite"), QKeySequence(Qt::CTRL | Qt::Key_Home),
              &TfrmReportPreview::actErsteSeiteExecute);
    AddAction(QStringLiteral("actVorherigeSeite"), QStringLiteral("V&orherige Seite"),
              QKeySequence(Qt::Key_PageUp), &TfrmReportPreview::actVorherigeSeiteExecute);
    CreatePageBox();
    AddAction(QStringLiteral("actNaechsteSeite"), QStringLiteral("&Nächste Seite"), QKeySequence(Qt::Key_PageDown),
              &TfrmReportPreview::actNaechsteSeiteExecute);
    AddAction(QStringLiteral("actLetzteSeite"), QStringLiteral("&Letzte Seite"), QKeySequence(Qt::CTRL | Qt::Key_End),
              &TfrmReportPreview::actLetzteSeiteExecute);
    FToolBar->addSeparator();
    AddAction(QStringLiteral("actSchliessen"), QStringLiteral("&Schließen"), QKeySequence(),
              &TfrmReportPreview::reject);
}

QAction *TfrmReportPreview::AddAction(const QString &name, const QString &caption, const QKeySequence &key,
                                      void (TfrmReportPreview::*execute)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    ConnectAction(action, this, execute);
    FToolBar->addAction(action);
    addAction(action);
    return action;
}

void TfrmReportPreview::CreatePageBox()
{
    FToolBar->addWidget(new QLabel(QStringLiteral(" Seite "), FToolBar));
    FPageBox = new QSpinBox(FToolBar);
    FPageBox->setObjectName(QStringLiteral("edtSeite"));
    FPageBox->setMinimum(1);
    FPageBox->setKeyboardTracking(false);
    connect(FPageBox, &QSpinBox::valueChanged, this, &TfrmReportPreview::GoToPage);
    FToolBar->addWidget(FPageBox);
    FPageCountLabel = new QLabel(FToolBar);
    FPageCountLabel->setObjectName(QStringLiteral("lblSeitenzahl"));
    FToolBar->addWidget(FPageCountLabel);
}

void TfrmReportPreview::PreviewPaintRequested(QPrinter *printer)
{
    // Blank paper would pass for an empty report: say that it failed.
    if (!TReportRenderer::Render(FPages, *printer, true))
        ErrorDlg(QStringLiteral("Die Vorschau des Reports konnte nicht erstellt werden."));
}

void TfrmReportPreview::UpdatePageBox()
{
    const int count = qMax(1, PageCount());
    const QSignalBlocker blocker(FPageBox);
    FPageBox->setMaximum(count);
    FPageBox->setValue(qBound(1, CurrentPage(), count));
    FPageCountLabel->setText(QStringLiteral(" von %1 ").arg(PageCount()));
}

void TfrmReportPreview::GoToPage(int page)
{
    FPreview->setCurrentPage(page);
    UpdatePageBox();
}

void TfrmReportPreview::actGanzeSeiteExecute()
{
    FPreview->fitInView();
}

void TfrmReportPreview::actVergroessernExecute()
{
    FPreview->zoomIn(ZoomStep);
}

void TfrmReportPreview::actVerkleinernExecute()
{
    FPreview->zoomOut(ZoomStep);
}

void TfrmReportPreview::actErsteSeiteExecute()
{
    GoToPage(1);
}

void TfrmReportPreview::actVorherigeSeiteExecute()
{
    GoToPage(qMax(1, CurrentPage() - 1));
}

void TfrmReportPreview::actNaechsteSeiteExecute()
{
    GoToPage(qMin(PageCount(), CurrentPage() + 1));
}

void TfrmReportPreview::actLetzteSeiteExecute()
{
    GoToPage(PageCount());
}

void TfrmReportPreview::actDruckenExecute()
{
    const TSimplePrinter::TPrinterSetup &setup = TSimplePrinter::PrinterSetup();
    if (!setup) {
        ErrorDlg(QStringLiteral("Es ist kein Drucker eingerichtet."));
        return;
    }
    QPagedPaintDevice *device = setup(true);
    if (!device)
        return;
    if (auto *pdf = dynamic_cast<QPdfWriter *>(device))
        pdf->setTitle(FTitle);
    else if (auto *printer = dynamic_cast<QPrinter *>(device))
        printer->setDocName(FTitle);
    if (!TReportRenderer::Render(FPages, *device))
        ErrorDlg(QStringLiteral("Der Report konnte nicht gedruckt werden."));
}

void TfrmReportPreview::actPdfSpeichernExecute()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = QStringLiteral("Als PDF speichern");
    request.Filter = QStringLiteral("PDF-Dateien (*.pdf);;Alle Dateien (*)");
    request.DefaultSuffix = QStringLiteral("pdf");
    const QString fileName = SaveFileDialog(request);
    if (fileName.isEmpty())
        return;
    if (!TReportRenderer::SavePdf(FPages, fileName))
        ErrorDlg(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                     .arg(QDir::toNativeSeparators(fileName)));
}

bool TfrmReportPreview::IsCloseKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

bool TfrmReportPreview::FormKeyDown(QKeyEvent *event)
{
    if (IsCloseKey(event)) {
        reject();
        return true;
    }
    return TBasisForm::FormKeyDown(event);
}

// Esc while no control has the focus.
void TfrmReportPreview::keyPressEvent(QKeyEvent *event)
{
    if (IsCloseKey(event)) {
        reject();
        return;
    }
    TBasisForm::keyPressEvent(event);
}
