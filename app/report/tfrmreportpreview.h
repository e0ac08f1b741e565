#pragma once
// The preview of a prepared report, shown modally: the pages as they will
// print, zoom (whole page, larger, smaller), page navigation ("Seite x von
// n"), printing on the program's printer and saving as a PDF file. The
// orientation is the report's; the pages carry their own margins, so there
// is no page setup to change here. Esc and "Schließen" close the window.

#include "framework/forms/tbasisform.h"
#include "framework/report/tpreparedreport.h"

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QToolBar;

class TfrmReportPreview : public TBasisForm
{
    Q_OBJECT

public:
    TfrmReportPreview(const TPreparedReport &pages, const QString &title, QWidget *owner = nullptr);

    QPrintPreviewWidget *Preview() const { return FPreview; }
    int PageCount() const;
    int CurrentPage() const;

    void actGanzeSeiteExecute();
    void actVergroessernExecute();
    void actVerkleinernExecute();
    void actErsteSeiteExecute();
    void actVorherigeSeiteExecute();
    void actNaechsteSeiteExecute();
    void actLetzteSeiteExecute();
    void actDruckenExecute();
    void actPdfSpeichernExecute();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateToolBar();
    QAction *AddAction(const QString &name, const QString &caption, const QKeySequence &key,
                       void (TfrmReportPreview::*execute)());
    void CreatePageBox();
    void PreviewPaintRequested(QPrinter *printer);
    void GoToPage(int page);
    void UpdatePageBox();
    static bool IsCloseKey(const QKeyEvent *event);

    TPreparedReport FPages;
    // The report's name: the print job's and the PDF's title.
    QString FTitle;
    QToolBar *FToolBar = nullptr;
    QPrintPreviewWidget *FPreview = nullptr;
    QSpinBox *FPageBox = nullptr;
    QLabel *FPageCountLabel = nullptr;
};
