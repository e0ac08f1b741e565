#pragma once
// The modal list window of the query dialog: a list frame over the
// component, a status bar with record number and count, keyboard
// accelerators, a plain-text export and import of all rows and "delete all".
//
// The window is created and freed by TQORIBQueryDialog::ExecuteWithValues,
// which owns it; it never commits: the component's transaction is ended by
// Execute. A text import runs inside a savepoint, so a file that fails
// anywhere leaves the table as it was.
//
// Results: take-over mrOk, the cancel button mrAbort, the close box mrCancel.

#include "platform/vcl/tdatasource.h"

#include <QDialog>

#include <functional>

class QAction;
class QFileDialog;
class QStatusBar;
class TDSListFrame;
class TQORIBQueryDialog;
class TSortDef;
class TTextRecordReader;

class TFormQueryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFormQueryDialog(TQORIBQueryDialog *query);
    ~TFormQueryDialog() override;

    TQORIBQueryDialog *Query() const { return FQuery; }

    // Shows the window application-modal until it ends; its result. The
    // window may be hidden and shown again meanwhile (HideByEdit).
    int ShowModal();

    QStatusBar *StatusBar;
    TDSListFrame *dsList;
    QFileDialog *SaveDialog;
    QFileDialog *OpenDialog;
    TDataSource DataSource;
    // Set while a text import runs.
    bool Importing() const { return FImporting; }
    // Set while "delete all" deletes the rows it asked about once: the
    // owner's delete handler asks no question of its own then.
    bool DeletingAll() const { return FDeletingAll; }

    void ToolButtonAnlegenClick();
    void ToolButtonBearbeitenClick();
    void ToolButtonDuplizierenClick();
    void ToolButtonLoeschenClick();
    void ToolButtonImportierenClick();
    void ToolButtonExportierenClick();
    void ToolButtonDruckenClick();
    void ToolButtonErsterDatensatzClick();
    void ToolButtonVorherigerDatensatzClick();
    void ToolButtonNaechsterDatensatzClick();
    void ToolButtonLetzterDatensatzClick();
    void ToolButtonHilfeClick();
    void ToolButtonUebernehmenClick();
    void ToolButtonAbbrechenClick();
    void ToolButtonAktuallsierenClick();

    void RefreshList();
    void UpdateStatusBar();
    // Asks for a file, then writes every row into it.
    void ExportText();
    void ExportTextTo(const QString &fileName);
    // Asks for a file, then appends its records.
    void ImportText();
    void ImportTextFrom(const QString &fileName);
    void DeleteAll();
    // Clicks a frame button only when it is shown and enabled.
    bool ClickIfEnabled(QAction *button);
    // Scroll bar, edges and the visible columns, at least the tool bar.
    int CalcGridWidth() const;
    // The sort definition as an order list ("NAME DESC, VORNAME").
    static QString SortDefToOrderBy(const TSortDef &sortDef);

    // The list's first show: sizes and places the window over the active
    // form and the owner form over the list.
    void FormShow();
    // The striped look of Multicolor for a cell of Row (the grid's row).
    void StripeCellParams(int row, QFont &font, QColor &textColor, QColor &background, bool highlight);
    void FormActivate();
    // The window's accelerators; true when the key was used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);

    void done(int result) override;
    void reject() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ConnectFrame();
    void ApplyMulticolor();
    void PlaceWindow();
    void dsListSortChange(TSortDef *sortDef);
    void dsListDataChange();
    // New, Edit and Copy: hide and close as the options say; an error of
    // the handler is shown and swallowed.
    void RunEditEvent(const std::function<void(QObject *)> &handler);
    void ImportRecords(const TTextRecordReader &reader, const QString &fileName);
    void ShowImportFailure(const QString &fileName, int line, const QString &message);

    TQORIBQueryDialog *FQuery;
    bool FImporting = false;
    bool FDeletingAll = false;
    bool FShown = false;
    bool FPlacing = false;
};
