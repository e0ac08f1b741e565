/*
 * Shows a prepared report in a window with zoom, page navigation, outline, search, page setup,
 * printing and saving. The report goes through three copies: FPages as handed over or loaded,
 * FPrinted as FPages laid on the chosen paper, and FShown as FPrinted with the search hit
 * coloured. SetReport, ApplyPaper and Mark build them in that order, each calling the next, so a
 * change at one stage renews what follows it. The preview paints FShown, while searching, printing
 * and saving work on FPrinted and never carry the colour. Pages count from 1 in the preview and
 * the page box, but from 0 in outline entries and hits.
 */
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
#include <QGraphicsItem>
#include <QGraphicsView>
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

#include <algorithm>

namespace {

// Each step of "Vergrößern" and "Verkleinern" changes the zoom by a quarter.
constexpr qreal ZoomStep = 1.25;
// Pixels between an area brought into view and the edge of the view.
constexpr int AreaMargin = 10;

// Shared by saving and opening, so both dialogs offer the same file type first.
const QString ReportFilter = QStringLiteral("Gespeicherte Reports (*.kvrr);;Alle Dateien (*)");
const QString ReportSuffix = QStringLiteral("kvrr");

// An empty title gives the bare "Vorschau", without a dangling dash.
QString WindowTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Vorschau") : QStringLiteral("Vorschau - %1").arg(title);
}

} // namespace

// Builds the controls first and hands over the report last, because SetReport already writes to
// the outline, the page box and the preview.
TfrmReportPreview::TfrmReportPreview(const TPreparedReport &pages, const QString &title, QWidget *owner)
    : TBasisForm(owner)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    resize(900, 700);
    // The pages are drawn for the screen as for paper, at print resolution.
    FPreviewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // As a PDF printer it needs no installed print device to give the preview its resolution.
    FPreviewPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPreview = new QPrintPreviewWidget(FPreviewPrinter.get(), this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->setZoomFactor(1.0);
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &TfrmReportPreview::PreviewPaintRequested);
    // Scrolling changes the current page without passing through GoToPage; this signal keeps the
    // page box in step.
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this, &TfrmReportPreview::UpdatePageBox);
    // These two calls create FPageBox, FOutlineAction and FOutline, which SetReport below uses
    // without a null check.
    CreateToolBar();
    CreateOutline();
    FSplitter = new QSplitter(this);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FSplitter->addWidget(FOutline);
    FSplitter->addWidget(FPreview);
    // Only the preview has a stretch factor, so a wider window gives its extra width to the pages
    // and not to the outline.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({200, 700});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FSplitter, 1);
    // Works on a copy because the title may be replaced; an empty title argument keeps the one the
    // report brings along.
    TPreparedReport named = pages;
    if (!title.isEmpty())
        named.Title = title;
    SetReport(named);
    FormCreate();
}

// The preview widget goes before the printer it draws on.
TfrmReportPreview::~TfrmReportPreview()
{
    // Left to the base class, this child widget would be deleted only after the members, when
    // FPreviewPrinter is already gone.
    delete FPreview;
}

int TfrmReportPreview::PageCount() const
{
    return FPreview->pageCount();
}

// Counted from 1; callers that need an index into the prepared pages subtract 1.
int TfrmReportPreview::CurrentPage() const
{
    return FPreview->currentPage();
}

// The order of the calls is the order of the controls in the bar, as each one appends to its
// layout.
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
    // Ctrl+S already belongs to the PDF action above, hence the added Shift.
    AddAction(QStringLiteral("actSpeichern"), QStringLiteral("Spei&chern..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
              &TfrmReportPreview::actSpeichernExecute);
    AddSeparator();
    CreateSearchBox();
    AddSeparator();
    // Kept in a field because FillOutline later enables and checks it to match the report.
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

// Creates an action together with its text button and appends the button to the tool bar. The name
// must start with a three-letter prefix, and FToolBar must already have its layout.
QAction *TfrmReportPreview::AddAction(const QString &name, const QString &caption, const QKeySequence &key,
                                      void (TfrmReportPreview::*execute)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    ConnectAction(action, this, execute);
    // A shortcut works through the widgets its action is added to; adding it to the form makes the
    // key independent of the button.
    addAction(action);
    auto *button = new QToolButton(FToolBar);
    // Drops the prefix "act": "actDrucken" gives "btnDrucken".
    button->setObjectName(QStringLiteral("btn") + name.mid(3));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click leaves the focus where it was, for instance in the search field.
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
    // Typing 12 reports one change to 12 when the entry is finished, instead of jumping to page 1
    // on the first digit.
    FPageBox->setKeyboardTracking(false);
    // GoToPage writes back to this box through UpdatePageBox, which blocks the box's signals so
    // that the two do not call each other again.
    connect(FPageBox, &QSpinBox::valueChanged, this, &TfrmReportPreview::GoToPage);
    FToolBar->layout()->addWidget(FPageBox);
    FPageCountLabel = new QLabel(FToolBar);
    FPageCountLabel->setObjectName(QStringLiteral("lblSeitenzahl"));
    FToolBar->layout()->addWidget(FPageCountLabel);
}

// Adds the field and its three actions at the current place in the bar, so it must run between the
// neighbouring groups. The field is about 16 average characters wide.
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
    // The entries form a flat list, so no space is kept for expand marks.
    FOutline->setRootIsDecorated(false);
    connect(FOutline, &QTreeWidget::itemClicked, this, &TfrmReportPreview::OutlineItemChosen);
    // Enter arrives through this signal. Where a click also activates an item, both signals come
    // and the second shows the same area again.
    connect(FOutline, &QTreeWidget::itemActivated, this, &TfrmReportPreview::OutlineItemChosen);
}

// Takes over a new report and starts it without a hit on page 1, on the paper it brings along.
void TfrmReportPreview::SetReport(const TPreparedReport &pages)
{
    FPages = pages;
    setWindowTitle(WindowTitle(FPages.Title));
    FillOutline();
    // Must come before ApplyPaper, which marks FHit again: the old page and object indices mean
    // nothing in the new pages. FHitText can stay, as it is compared only while the hit is valid.
    FHit = {};
    ApplyPaper(FPages.Paper);
    // Mark returns to the page that was current before, which belonged to the previous report.
    GoToPage(1);
}

// Adds one top-level item per entry in the report's order; OutlineItemChosen relies on an item's
// row being its entry's index. Without entries the tree is hidden and its action disabled.
void TfrmReportPreview::FillOutline()
{
    FOutline->clear();
    for (const TPreparedReport::TOutlineEntry &entry : std::as_const(FPages.Outline))
        new QTreeWidgetItem(FOutline, {entry.Text});
    FOutline->setVisible(!FPages.Outline.isEmpty());
    FOutlineAction->setEnabled(!FPages.Outline.isEmpty());
    FOutlineAction->setChecked(!FPages.Outline.isEmpty());
}

void TfrmReportPreview::OutlineItemChosen(QTreeWidgetItem *item)
{
    // A null item gives -1 and ends at the range check, as does a row beyond the outline of
    // FPrinted.
    const qsizetype index = item ? FOutline->indexOfTopLevelItem(item) : -1;
    if (index < 0 || index >= FPrinted.Outline.size())
        return;
    // From the entry's line down, as much of the page as the view holds.
    const TPreparedReport::TOutlineEntry &entry = FPrinted.Outline[index];
    const TReportPage &paper = FPrinted.Paper;
    // Margins and paper height are in millimetres, the area in centimetres: on paper 297 mm high,
    // an entry at 12 cm gives an area 29.7 - 12 = 17.7 cm high. The entry's page counts from 0,
    // ShowArea's from 1.
    ShowArea(int(entry.Page) + 1, QRectF(paper.LeftMarginMm / 10.0, entry.TopCm, paper.PrintableWidthCm(),
                                         paper.PaperHeightMm() / 10.0 - entry.TopCm));
}

void TfrmReportPreview::actGliederungExecute()
{
    // The checkable action has already switched its state when this runs, so the tree simply
    // follows it.
    FOutline->setVisible(FOutlineAction->isChecked());
    if (FOutline->isVisible())
        FOutline->setFocus();
}

// Starts from FPages each time, not from the last FPrinted, so repeated paper changes do not build
// on one another.
void TfrmReportPreview::ApplyPaper(const TReportPage &paper)
{
    FPrinted = FPages.OnPaper(paper);
    Mark(FHit);
}

void TfrmReportPreview::Mark(const TPreparedReport::THit &hit)
{
    FHit = hit;
    // A fresh copy of FPrinted removes the colour of the previous hit.
    FShown = FPrinted;
    if (hit.IsValid())
        FShown.Pages[hit.Page][hit.Object].FillColor = HitFill;
    // Read before the preview is rebuilt, so that without a hit the user comes back to the same
    // page.
    const int page = CurrentPage();
    // Makes the widget request painting again, which draws FShown; the colour must be set by then,
    // and ShowArea below needs the new page items.
    FPreview->updatePreview();
    if (!hit.IsValid()) {
        GoToPage(page);
        return;
    }
    const TPreparedObject &memo = FShown.Pages[hit.Page][hit.Object];
    ShowArea(int(hit.Page) + 1, QRectF(memo.LeftCm, memo.TopCm, memo.WidthCm, memo.HeightCm));
}

// Goes to the page first and then scrolls to the area. If the preview's inner view or the page's
// item is not found, it stops at the page change.
void TfrmReportPreview::ShowArea(int page, const QRectF &areaCm)
{
    GoToPage(page);
    auto *view = FPreview->findChild<QGraphicsView *>();
    QGraphicsItem *paper = view ? PaperItem(*view, page) : nullptr;
    if (!paper)
        return;
    // Page items are measured in printer dots: at 1200 dpi a centimetre is 1200 / 2.54, about 472
    // dots.
    const double dotsPerCm = FPreviewPrinter->resolution() / 2.54;
    QRectF area = paper->mapRectToScene(QRectF(areaCm.topLeft() * dotsPerCm, areaCm.size() * dotsPerCm));
    // What the view cannot hold whole shows from its top left corner,
    // where its text begins.
    const double scale = view->transform().m11();
    // The margin is needed on both sides, so a viewport 820 pixels wide leaves 800. At a scale of
    // 0.5 these hold 800 / 0.5 = 1600 scene units, the most the area may be wide.
    const QSize room = view->viewport()->size() - QSize(2 * AreaMargin, 2 * AreaMargin);
    if (scale > 0.0 && !room.isEmpty()) {
        area.setWidth(qMin(area.width(), room.width() / scale));
        area.setHeight(qMin(area.height(), room.height() / scale));
    }
    view->ensureVisible(area, AreaMargin, AreaMargin);
    // Scrolling to the area can change which page the widget counts as current.
    UpdatePageBox();
}

QGraphicsItem *TfrmReportPreview::PaperItem(const QGraphicsView &view, int page)
{
    // The preview's scene holds one item per page, laid out in page order
    // from the top left.
    QList<QGraphicsItem *> papers;
    for (QGraphicsItem *item : view.scene()->items())
        if (!item->parentItem())
            papers << item;
    // The scene lists its items by stacking order, so their position must decide: upper rows
    // first, and from left to right within a row.
    std::sort(papers.begin(), papers.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->pos().y() != b->pos().y() ? a->pos().y() < b->pos().y() : a->pos().x() < b->pos().x();
    });
    return page >= 1 && page <= papers.size() ? papers[page - 1] : nullptr;
}

void TfrmReportPreview::PreviewPaintRequested(QPrinter *printer)
{
    // Blank paper would pass for an empty report: say that it failed.
    if (!TReportRenderer::Render(FShown, *printer, true))
        ErrorDlg(QStringLiteral("Die Vorschau des Reports konnte nicht erstellt werden."));
}

void TfrmReportPreview::UpdatePageBox()
{
    // At least 1, to keep the box's range valid for a report without pages; the label still shows
    // the real count.
    const int count = qMax(1, PageCount());
    // Without the blocker, setting the maximum or the value would call GoToPage and move the
    // preview.
    const QSignalBlocker blocker(FPageBox);
    FPageBox->setMaximum(count);
    FPageBox->setValue(qBound(1, CurrentPage(), count));
    FPageCountLabel->setText(QStringLiteral(" von %1 ").arg(PageCount()));
}

// Reads the page back from the preview afterwards, so the box shows the page actually reached.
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
    // Multiplies the zoom, and zooming out divides by the same step: two steps in from 100 % give
    // 156.25 %, two steps out lead back to 100 %.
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
    // Stays on page 1 when already there.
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

void TfrmReportPreview::AskForSearchText()
{
    FSearchEdit->setFocus(Qt::ShortcutFocusReason);
    FSearchEdit->selectAll();
}

// Only prepares the field; the search itself starts with Enter, through SearchFromField.
void TfrmReportPreview::actSuchenExecute()
{
    AskForSearchText();
}

void TfrmReportPreview::SearchFromField()
{
    // The text of the hit shown once more: on to its next hit.
    if (FHit.IsValid() && FSearchEdit->text() == FHitText)
        Search(FHit, false, QStringLiteral("Der Text \"%1\" wurde nicht weiter gefunden."));
    else
        Search({}, false, QStringLiteral("Der Text \"%1\" wurde nicht gefunden."));
}

// Goes on from the current hit even if the text was changed since, unlike Enter, which then starts
// over. Without a hit FHit is invalid and the search runs as for a new text.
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

// A miss only shows the message, in which %1 stands for the text; the last hit, its text and its
// colour stay as they were.
void TfrmReportPreview::Search(const TPreparedReport::THit &from, bool backwards, const QString &notFound)
{
    const TPreparedReport::THit hit = FPrinted.Find(FSearchEdit->text(), from, backwards);
    if (!hit.IsValid()) {
        InfoDlg(notFound.arg(FSearchEdit->text()));
        return;
    }
    // Set together with the hit, so SearchFromField can tell a repeated text from a new one.
    FHitText = FSearchEdit->text();
    Mark(hit);
}

// Asks for a device, names the job, checks the chosen pages and only then renders FPrinted.
void TfrmReportPreview::actDruckenExecute()
{
    const TSimplePrinter::TPrinterSetup &setup = TSimplePrinter::PrinterSetup();
    if (!setup) {
        ErrorDlg(QStringLiteral("Es ist kein Drucker eingerichtet."));
        return;
    }
    QPagedPaintDevice *device = setup(true, {PageCount(), CurrentPage()});
    // No device means there is nothing to print on; the action ends without a message.
    if (!device)
        return;
    // The title is set differently on each device type; any other kind of device prints without
    // one.
    if (auto *pdf = dynamic_cast<QPdfWriter *>(device))
        pdf->setTitle(FPrinted.Title);
    else if (auto *printer = dynamic_cast<QPrinter *>(device))
        printer->setDocName(FPrinted.Title);
    const QString failed = QStringLiteral("Der Report konnte nicht gedruckt werden.");
    // The current page is passed as an index from 0, as in the Render call below.
    const TReportRenderer::TPageChoice chosen = TReportRenderer::ChosenPages(*device, CurrentPage() - 1);
    // Checked before rendering, so that a choice matching no page is answered with its reason
    // instead of the general failure alone.
    if (chosen.Pages(FPrinted.Pages.size()).isEmpty()) {
        // Nothing is sent: the choice must not linger for the next print.
        if (auto *printer = dynamic_cast<QPrinter *>(device))
            TReportRenderer::LeaveNoPagesToServer(*printer);
        ErrorDlg(failed + QStringLiteral("\r\r") + chosen.NothingToPrint(FPrinted.Pages.size()));
        return;
    }
    if (!TReportRenderer::Render(FPrinted, *device, false, CurrentPage() - 1))
        ErrorDlg(failed);
}

// An empty file name from the dialog ends the action silently; the writer runs only with a name,
// and its false leads to the error message.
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

// A cancelled dialog changes nothing. An opened report takes the same way as the constructor's:
// outline refilled, hit dropped, first page shown.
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
    // This printer only carries the page layout into the dialog and back; the preview's own
    // printer is not touched.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The dialog opens with the paper now in use, not with the one the report came with.
    printer.setPageLayout(FPrinted.Paper.Layout());
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgSeiteEinrichten"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TReportPage paper = TReportPage::FromLayout(printer.pageLayout());
    // Margins that use up the whole width or height are refused before ApplyPaper, so the present
    // paper stays in force.
    if (paper.PrintableWidthCm() <= 0.0 || paper.PrintableHeightCm() <= 0.0) {
        ErrorDlg(QStringLiteral("Die Ränder lassen auf dem Papier keinen Platz für den Report."));
        return;
    }
    ApplyPaper(paper);
}

// Only Esc without modifiers closes the window; combinations such as Shift+Esc do not count.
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
    // Enter searches only from the search field; elsewhere it goes on to the base class, so that
    // the outline can still use it.
    if (enter && event->modifiers() == Qt::NoModifier && focusWidget() == FSearchEdit) {
        RunGuarded([this] { SearchFromField(); });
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
