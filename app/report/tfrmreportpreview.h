#pragma once
// The preview of a prepared report, shown modally: the pages as they will
// print, zoom (whole page, larger, smaller), page navigation ("Seite x von
// n"), an outline of the report's entries (a click or Enter scrolls the
// entry's line into view), search in the pages' texts (Ctrl+F selects the
// search field's text, Enter finds the first hit of a new text and then the
// next; the hit is scrolled into view at any zoom and marked on screen
// only), page setup (paper, orientation, margins) for printing and PDF,
// printing on the program's printer (the pages, current page and copies the
// print dialog asks for), saving as a PDF file and saving and loading the
// prepared pages in the program's report file.
// The tool bar wraps its buttons into further rows when the window is too
// narrow for one. Esc and "Schließen" close the window.

#include "framework/forms/tbasisform.h"
#include "framework/report/tpreparedreport.h"

#include <QRectF>

#include <functional>
#include <memory>

class QAction;
class QGraphicsItem;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmReportPreview : public TBasisForm
{
    Q_OBJECT

public:
    TfrmReportPreview(const TPreparedReport &pages, const QString &title, QWidget *owner = nullptr);

    ~TfrmReportPreview() override;

    QPrintPreviewWidget *Preview() const { return FPreview; }
    // The device the preview draws its pages on.
    QPrinter *PreviewPrinter() const { return FPreviewPrinter.get(); }
    int PageCount() const;
    int CurrentPage() const;
    // The pages as printed and saved: the report on the paper set up here.
    const TPreparedReport &Printed() const { return FPrinted; }
    // The pages as shown: the printed ones with the hit marked.
    const TPreparedReport &Shown() const { return FShown; }
    const TPreparedReport::THit &Hit() const { return FHit; }
    QLineEdit *SearchEdit() const { return FSearchEdit; }
    QTreeWidget *Outline() const { return FOutline; }
    QWidget *ToolBar() const { return FToolBar; }

    // The fill that marks the memo of the hit on screen.
    static constexpr quint32 HitFill = 0x00FFFF;

    void actGanzeSeiteExecute();
    void actVergroessernExecute();
    void actVerkleinernExecute();
    void actErsteSeiteExecute();
    void actVorherigeSeiteExecute();
    void actNaechsteSeiteExecute();
    void actLetzteSeiteExecute();
    void actDruckenExecute();
    void actPdfSpeichernExecute();
    void actOeffnenExecute();
    void actSpeichernExecute();
    void actSeiteEinrichtenExecute();
    void actSuchenExecute();
    void actWeitersuchenExecute();
    void actZuruecksuchenExecute();
    void actGliederungExecute();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateToolBar();
    QAction *AddAction(const QString &name, const QString &caption, const QKeySequence &key,
                       void (TfrmReportPreview::*execute)());
    void AddSeparator();
    void CreatePageBox();
    void CreateSearchBox();
    void CreateOutline();
    // Takes Pages as the report shown (a loaded file's or the first).
    void SetReport(const TPreparedReport &pages);
    void FillOutline();
    void OutlineItemChosen(QTreeWidgetItem *item);
    void ApplyPaper(const TReportPage &paper);
    // Marks Hit (an invalid one: none) and brings it into view.
    void Mark(const TPreparedReport::THit &hit);
    // Shows Page (1-based) scrolled so that Area (centimetres on the paper)
    // is in view; of an area larger than the view its top left part.
    void ShowArea(int page, const QRectF &areaCm);
    static QGraphicsItem *PaperItem(const QGraphicsView &view, int page);
    // Puts the focus into the search field, its text selected, so that
    // typing replaces it.
    void AskForSearchText();
    // Enter in the search field: the first hit of a new text, else the next.
    void SearchFromField();
    void Search(const TPreparedReport::THit &from, bool backwards, const QString &notFound);
    // Asks for a file to save to; Write writes it (false: it could not).
    void SaveAs(const QString &title, const QString &filter, const QString &suffix,
                const std::function<bool(const QString &)> &write);
    void PreviewPaintRequested(QPrinter *printer);
    void GoToPage(int page);
    void UpdatePageBox();
    static bool IsCloseKey(const QKeyEvent *event);

    // The report as prepared or loaded, on its own paper.
    TPreparedReport FPages;
    TPreparedReport FPrinted;
    TPreparedReport FShown;
    TPreparedReport::THit FHit;
    // The search text that found FHit.
    QString FHitText;
    QWidget *FToolBar = nullptr;
    QSplitter *FSplitter = nullptr;
    QTreeWidget *FOutline = nullptr;
    QAction *FOutlineAction = nullptr;
    std::unique_ptr<QPrinter> FPreviewPrinter;
    QPrintPreviewWidget *FPreview = nullptr;
    QLineEdit *FSearchEdit = nullptr;
    QSpinBox *FPageBox = nullptr;
    QLabel *FPageCountLabel = nullptr;
};
