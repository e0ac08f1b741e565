#include "app/report/tfrmreportpreview.h"

#include "framework/forms/qorfiledialogs.h"
#include "framework/forms/tflowlayout.h"
#include "framework/messages/connectaction.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tsimpleprinter.h"
#include "framework/report/tpreparedreportreader.h"
#include "framework/report/tpreparedreportwriter.h"
#include "framework/report/treportrenderer.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each step of "Vergrößern" and "Verkleinern" changes the zoom by a quarter.
constexpr qreal ZoomStep = 1.25;

const QString ReportFilter = QStringLiteral("Gespeicherte Reports (*.kvrr);;Alle Dateien (*)");
const QString ReportSuffix = QStringLiteral("kvrr");

QString WindowTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Vorschau") : QStringLiteral("Vorschau - %1").arg(title);
}

} // namespace

TfrmReportPreview::TfrmReportPreview(const TPreparedReport &pages, const QString &title, QWidget *owner)
    : TBasisForm(owner)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    resize(900, 700);
    FPreview = new QPrintPreviewWidget(this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->setZoomFactor(1.0);
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &TfrmReportPreview::PreviewPaintRequested);
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this, &TfrmReportPreview::UpdatePageBox);
    CreateToolBar();
    CreateOutline();
    FSplitter = new QSplitter(this);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FSplitter->addWidget(FOutline);
    FSplitter->addWidget(FPreview);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({200, 700});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FSplitter, 1);
    TPreparedReport named = pages;
    if (!title.isEmpty())
        named.Title = title;
    SetReport(named);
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
    FToolBar = new QWidget(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto *flow = new TFlowLayout(FToolBar);
    flow->setContentsMargins(2, 2, 2, 2);
    AddAction(QStringLiteral("actDrucken"), QStringLiteral("&Drucken..."), QKeySequence::Print,
              &TfrmReportPreview::actDruckenExecute);
    AddAction(QStringLiteral("actPdfSpeichern"), QStringLiteral("Als &PDF speichern..."), QKeySequence::Save,
              &TfrmReportPreview::actPdfSpeichernExecute);
    AddAction(QStringLiteral("actSeiteEinrichten"), QStringLiteral("Seite ein&richten..."), QKeySequence(),
              &TfrmReportPreview::actSeiteEinrichtenExecute);
    AddAction(QStringLiteral("actOeffnen"), QStringLiteral("Ö&ffnen..."), QKeySequence::Open,
              &TfrmReportPreview::actOeffnenExecute);
    AddAction(QStringLiteral("actSpeichern"), QStringLiteral("Spei&chern..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
              &TfrmReportPreview::actSpeichernExecute);
    AddSeparator();
    CreateSearchBox();
    AddSeparator();
    FOutlineAction = AddAction(QStringLiteral("actGliederung"), QStringLiteral("Gl&iederung"), QKeySequence(),
                               &TfrmReportPreview::actGliederungExecute);
    FOutlineAction->setCheckable(true);
    AddAction(QStringLiteral("actGanzeSeite"), QStringLiteral("&Ganze Seite"), QKeySequence(Qt::CTRL | Qt::Key_0),
              &TfrmReportPreview::actGanzeSeiteExecute);
    AddAction(QStringLiteral("actVergroessern"), QStringLiteral("&Vergrößern"), QKeySequence::ZoomIn,
              &TfrmReportPreview::actVergroessernExecute);
    AddAction(QStringLiteral("actVerkleinern"), QStringLiteral("Ver&kleinern"), QKeySequence::ZoomOut,
              &TfrmReportPreview::actVerkleinernExecute);
    AddSeparator();
    AddAction(QStringLiteral("actErsteSeite"), QStringLiteral("&Erste Seite"), QKeySequence(Qt::CTRL | Qt::Key_Home),
              &TfrmReportPreview::actErsteSeiteExecute);
    AddAction(QStringLiteral("actVorherigeSeite"), QStringLiteral("V&orherige Seite"),
              QKeySequence(Qt::Key_PageUp), &TfrmReportPreview::actVorherigeSeiteExecute);
    CreatePageBox();
    AddAction(QStringLiteral("actNaechsteSeite"), QStringLiteral("&Nächste Seite"), QKeySequence(Qt::Key_PageDown),
              &TfrmReportPreview::actNaechsteSeiteExecute);
    AddAction(QStringLiteral("actLetzteSeite"), QStringLiteral("&Letzte Seite"), QKeySequence(Qt::CTRL | Qt::Key_End),
              &TfrmReportPreview::actLetzteSeiteExecute);
    AddSeparator();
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
    addAction(action);
    auto *button = new QToolButton(FToolBar);
    button->setObjectName(QStringLiteral("btn") + name.mid(3));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    FToolBar->layout()->addWidget(button);
    return action;
}

void TfrmReportPreview::AddSeparator()
{
    auto *line = new QFrame(FToolBar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FToolBar->layout()->addWidget(line);
}

void TfrmReportPreview::CreatePageBox()
{
    FToolBar->layout()->addWidget(new QLabel(QStringLiteral(" Seite "), FToolBar));
    FPageBox = new QSpinBox(FToolBar);
    FPageBox->setObjectName(QStringLiteral("edtSeite"));
    FPageBox->setMinimum(1);
    FPageBox->setKeyboardTracking(false);
    connect(FPageBox, &QSpinBox::valueChanged, this, &TfrmReportPreview::GoToPage);
    FToolBar->layout()->addWidget(FPageBox);
    FPageCountLabel = new QLabel(FToolBar);
    FPageCountLabel->setObjectName(QStringLiteral("lblSeitenzahl"));
    FToolBar->layout()->addWidget(FPageCountLabel);
}

void TfrmReportPreview::CreateSearchBox()
{
    FSearchEdit = new QLineEdit(FToolBar);
    FSearchEdit->setObjectName(QStringLiteral("edtSuchtext"));
    FSearchEdit->setPlaceholderText(QStringLiteral("Suchtext"));
    FSearchEdit->setFixedWidth(FSearchEdit->fontMetrics().averageCharWidth() * 16);
    FToolBar->layout()->addWidget(FSearchEdit);
    AddAction(QStringLiteral("actSuchen"), QStringLiteral("&Suchen"), QKeySequence::Find,
              &TfrmReportPreview::actSuchenExecute);
    AddAction(QStringLiteral("actWeitersuchen"), QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3),
              &TfrmReportPreview::actWeitersuchenExecute);
    AddAction(QStringLiteral("actZuruecksuchen"), QStringLiteral("&Zurücksuchen"),
              QKeySequence(Qt::SHIFT | Qt::Key_F3), &TfrmReportPreview::actZuruecksuchenExecute);
}

void TfrmReportPreview::CreateOutline()
{
    FOutline = new QTreeWidget(this);
    FOutline->setObjectName(QStringLiteral("tvGliederung"));
    FOutline->setHeaderHidden(true);
    FOutline->setRootIsDecorated(false);
    connect(FOutline, &QTreeWidget::itemClicked, this, &TfrmReportPreview::OutlineItemChosen);
    connect(FOutline, &QTreeWidget::itemActivated, this, &TfrmReportPreview::OutlineItemChosen);
}

void TfrmReportPreview::SetReport(const TPreparedReport &pages)
{
    FPages = pages;
    setWindowTitle(WindowTitle(FPages.Title));
    FillOutline();
    FHit = {};
    ApplyPaper(FPages.Paper);
    GoToPage(1);
}

void TfrmReportPreview::FillOutline()
{
    FOutline->clear();
    for (const TPreparedReport::TOutlineEntry &entry : std::as_const(FPages.Outline)) {
        auto *item = new QTreeWidgetItem(FOutline, {entry.Text});
        item->setData(0, Qt::UserRole, int(entry.Page + 1));
    }
    FOutline->setVisible(!FPages.Outline.isEmpty());
    FOutlineAction->setEnabled(!FPages.Outline.isEmpty());
    FOutlineAction->setChecked(!FPages.Outline.isEmpty());
}

void TfrmReportPreview::OutlineItemChosen(QTreeWidgetItem *item)
{
    if (item)
        GoToPage(item->data(0, Qt::UserRole).toInt());
}

void TfrmReportPreview::actGliederungExecute()
{
    FOutline->setVisible(FOutlineAction->isChecked());
    if (FOutline->isVisible())
        FOutline->setFocus();
}

void TfrmReportPreview::ApplyPaper(const TReportPage &paper)
{
    FPrinted = FPages.OnPaper(paper);
    Mark(FHit);
}

void TfrmReportPreview::Mark(const TPreparedReport::THit &hit)
{
    FHit = hit;
    FShown = FPrinted;
    if (hit.IsValid())
        FShown.Pages[hit.Page][hit.Object].FillColor = HitFill;
    const int page = CurrentPage();
    FPreview->updatePreview();
    GoToPage(hit.IsValid() ? int(hit.Page) + 1 : page);
}

void TfrmReportPreview::PreviewPaintRequested(QPrinter *printer)
{
    // Blank paper would pass for an empty report: say that it failed.
    if (!TReportRenderer::Render(FShown, *printer, true))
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

bool TfrmReportPreview::AskForSearchText()
{
    if (focusWidget() == FSearchEdit && !FSearchEdit->text().isEmpty())
        return false;
    FSearchEdit->setFocus(Qt::ShortcutFocusReason);
    FSearchEdit->selectAll();
    return true;
}

void TfrmReportPreview::actSuchenExecute()
{
    if (!AskForSearchText())
        Search({}, false, QStringLiteral("Der Text \"%1\" wurde nicht gefunden."));
}

void TfrmReportPreview::actWeitersuchenExecute()
{
    if (FSearchEdit->text().isEmpty())
        AskForSearchText();
    else
        Search(FHit, false, QStringLiteral("Der Text \"%1\" wurde nicht weiter gefunden."));
}

void TfrmReportPreview::actZuruecksuchenExecute()
{
    if (FSearchEdit->text().isEmpty())
        AskForSearchText();
    else
        Search(FHit, true, QStringLiteral("Der Text \"%1\" wurde nicht weiter gefunden."));
}

void TfrmReportPreview::Search(const TPreparedReport::THit &from, bool backwards, const QString &notFound)
{
    const TPreparedReport::THit hit = FPrinted.Find(FSearchEdit->text(), from, backwards);
    if (!hit.IsValid()) {
        InfoDlg(notFound.arg(FSearchEdit->text()));
        return;
    }
    Mark(hit);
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
        pdf->setTitle(FPrinted.Title);
    else if (auto *printer = dynamic_cast<QPrinter *>(device))
        printer->setDocName(FPrinted.Title);
    if (!TReportRenderer::Render(FPrinted, *device))
        ErrorDlg(QStringLiteral("Der Report konnte nicht gedruckt werden."));
}

void TfrmReportPreview::SaveAs(const QString &title, const QString &filter, const QString &suffix,
                               const std::function<bool(const QString &)> &write)
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = title;
    request.Filter = filter;
    request.DefaultSuffix = suffix;
    const QString fileName = SaveFileDialog(request);
    if (!fileName.isEmpty() && !write(fileName))
        ErrorDlg(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                     .arg(QDir::toNativeSeparators(fileName)));
}

void TfrmReportPreview::actPdfSpeichernExecute()
{
    SaveAs(QStringLiteral("Als PDF speichern"), QStringLiteral("PDF-Dateien (*.pdf);;Alle Dateien (*)"),
           QStringLiteral("pdf"), [this](const QString &fileName) { return TReportRenderer::SavePdf(FPrinted, fileName); });
}

void TfrmReportPreview::actSpeichernExecute()
{
    SaveAs(QStringLiteral("Report speichern"), ReportFilter, ReportSuffix,
           [this](const QString &fileName) { return TPreparedReportWriter::Write(FPrinted, fileName); });
}

void TfrmReportPreview::actOeffnenExecute()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = QStringLiteral("Report öffnen");
    request.Filter = ReportFilter;
    const QString fileName = OpenFileDialog(request);
    if (fileName.isEmpty())
        return;
    // Read whole before anything changes: a damaged file leaves the pages shown.
    SetReport(TPreparedReportReader::Read(fileName));
}

void TfrmReportPreview::actSeiteEinrichtenExecute()
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(FPrinted.Paper.Layout());
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgSeiteEinrichten"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TReportPage paper = TReportPage::FromLayout(printer.pageLayout());
    if (paper.PrintableWidthCm() <= 0.0 || paper.PrintableHeightCm() <= 0.0) {
        ErrorDlg(QStringLiteral("Die Ränder lassen auf dem Papier keinen Platz für den Report."));
        return;
    }
    ApplyPaper(paper);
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
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && focusWidget() == FSearchEdit) {
        RunGuarded([this] { actSuchenExecute(); });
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
