#pragma once
// The movement-data capture frame that fills the main window. The clerk
// chooses an employee by personnel number; the frame shows his movement rows
// of the current client and accounting month in a read-only grid with their
// wage amounts, and an input panel with one labelled editor per capture
// column of the client (table KVR_BEWOPT: order, captions, widths, required
// and carried-over fields), plus the employee's note of the month.
//
// Rows and the note live in datasets on the data module's write transaction;
// every saved change is committed (retaining) at once, so only what is still
// being edited can be lost, and the frame asks before a reload, a change of
// employee and closing. The months and carry-over values are read through
// the frame's own statements in a read-committed transaction of its own,
// which sees only committed rows.
//
// Grid columns and editors always belong to one client's options; they are
// rebuilt by ReloadErfassungsmaske (creation, settings, client or month
// change, import). The options that a new row and a save ask (required and
// carried-over fields) are read with the input panel and kept, and read
// again at every reload and after the settings dialog.
//
// The frame builds its widgets, datasets and actions and keeps the rules of
// leaving a row (checks, saving, the questions before a reload and closing).
// Its other jobs are parts of their own, each in its own file: the employee
// switch (TEmployeeSwitch: the personnel number, its look-up and the opening
// of an employee's rows), the new rows (TNewRow: Ctrl+N, the carry-over, the
// automatic save and next row), the work kept over a lost connection
// (TKeptWork), the note (TCaptureNote) and the look-ups of cost centre, cost
// unit and wage type (TCaptureLookups).

#include "app/capture/calclohn.h"
#include "app/capture/newrowrule.h"
#include "app/capture/tcapturelookups.h"
#include "app/capture/tcapturenote.h"
#include "app/capture/temployeeswitch.h"
#include "app/capture/tkeptwork.h"
#include "app/capture/tnewrow.h"
#include "app/capture/tnewrowread.h"
#include "app/capture/tcaptureoptions.h"
#include "app/mainwindow/icaptureframe.h"
#include "platform/vcl/dbtypes.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QTableView;
class QToolBar;
class TDataSetTableModel;
class TDataSource;
class TDBMemo;
class TEditEx;
class TIBDataSet;
class TIBSQL;
class TIBTransaction;
class TQORBitBtn;
class TQORGrayImageList;
class TQORLabel;
class TQorCopyResImgList;
class TQorResImgList;
class TdmDaten;
class TfrmMain;
class TCaptureGrid;
class Exception;

class TframeBewdat : public QWidget, public ICaptureFrame
{
    Q_OBJECT

public:
    // One grid column as built from an option row (and the wage column).
    struct TGridColumn
    {
        QString Name;      // "cxGridBewDatDBTV1" + FELDNAME, "cxGridBewDatDBTV1SUMME"
        QString FieldName; // the bound field of ibdsBewegdaten
        QString Caption;
        int Width = 0;
        bool Visible = false;
        bool Required = false; // drawn on the info background
    };

    // Lives in the main window, which must outlive it; registers itself as
    // the main window's capture frame and leaves it when it goes.
    explicit TframeBewdat(TfrmMain &main, QWidget *parent = nullptr);
    ~TframeBewdat() override;

    // --- ICaptureFrame
    void ReloadErfassungsmaske() override;
    // Of the main window's current client; none without the client
    // database. The automatic save's setting is read anew after it.
    void ReadCaptureOptions() override;
    bool PostBeforeReload() override;
    QString PersonalNr() const override;
    qint64 RememberedPersonalID() const override { return FSwitch.RememberedPersonalID(); }
    qint64 RememberedLohnartID() const override { return FLookups.RememberedLohnartID(); }
    qint64 RememberedKostenstelleID() const override { return FLookups.RememberedKostenstelleID(); }
    qint64 RememberedKostentraegerID() const override { return FLookups.RememberedKostentraegerID(); }

    // --- capture columns and input panel
    void BuildGridColumns();
    // BREITE of every shown or hidden grid column back into KVR_BEWOPT;
    // nothing without the server, and a width another workstation holds
    // at the moment is left as it stores it.
    void SaveColumnWidths();
    void SaveColumnWidth(const QString &feldName, int width);
    void BuildEingabePanel();
    void FreeEingabeControls();
    int CountEingabeFelder();
    void CreateEingabeEditor(const QString &FieldName, int i);
    // The grid's columns in display order (the wage column last).
    const QList<TGridColumn> &GridColumns() const { return FGridColumns; }

    void FocusEditor(const QString &FieldName);
    // The editor when it is enabled, else the note memo.
    void FocusEingabeFeld(const QString &FieldName);
    void EnableEditor(const QString &FieldName, bool enabled);
    void SetLookupName(const QString &FieldName, const QString &text);
    // "edt" + FieldName, nullptr when the field has no editor now.
    QWidget *Editor(const QString &FieldName) const;

    // The frame's labels in their own light blue, over what the form's
    // styling gave them (the main window styles every control on its first
    // paint).
    void StyleLabels();

    // --- person, rows, checks, saving and notes
    // The number edit's input check and pick list, a number confirmed at
    // once and an employee's rows opened: the employee switch does them.
    void edtPersonalNrFind(bool &Gefunden) { FSwitch.edtPersonalNrFind(Gefunden); }
    void edtPersonalNrButtonClick() { FSwitch.edtPersonalNrButtonClick(); }
    bool EnterPersonalNr(const QString &PersonalNr) { return FSwitch.EnterPersonalNr(PersonalNr); }
    bool OpenBewegdaten(const QString &PersonalNr) { return FSwitch.OpenBewegdaten(PersonalNr); }
    // The parts that look numbers up, for what calls them as the frame does.
    TEmployeeSwitch &EmployeeSwitch() { return FSwitch; }
    TCaptureLookups &Lookups() { return FLookups; }
    bool ValidateBewegdaten();
    bool CheckPflichtfeld(const QString &FieldName, const QString &Text);
    // The month's first day in the short date format, empty without the
    // month row.
    QString GetAbrMonatFirstDay();
    // Leaving the last editor saves the row (the new rows' automatic save).
    void AutoSpeichern(Qt::FocusReason reason = Qt::TabFocusReason) { FNewRow.AutoSpeichern(reason); }
    // False keeps the main window open.
    bool CanCloseFrame();
    // The imported-row rule: editors and the save and cancel actions.
    // While the datasets are closed and opened again for another employee
    // it runs once, at the end, so that a widget whose state ends as it
    // began is not touched.
    void UpdateActions();

    void actSpeichernExecute();
    void actVerwerfenExecute();
    void actAnlegenExecute() { FNewRow.actAnlegenExecute(); }
    void actBearbeitenExecute();
    void actLoeschenExecute();
    void actVorlageExecute() { FNote.actVorlageExecute(); }

    // --- frame state
    QString FirstField;
    int LastFieldIndex = 0;
    qint64 ColumnsClientID = 0;
    int EditImported = 0;
    int FieldsEnabled = 0;

    // --- components
    QWidget *Panel1 = nullptr;
    TQORLabel *labPersonalNr = nullptr;
    TEditEx *edtPersonalNr = nullptr;
    QLineEdit *edtPersonalName = nullptr;
    QWidget *panelEingabe = nullptr;
    TQORLabel *lbldbInfo = nullptr;
    TDBMemo *memoInfo = nullptr;
    TQORBitBtn *btnSpeichern = nullptr;
    // Created once by BuildEingabePanel, kept across rebuilds.
    TQORBitBtn *btnVorlage = nullptr;
    TCaptureGrid *cxGridBewDat = nullptr;
    QTableView *cxGridBewDatDBTV1 = nullptr;
    TDataSetTableModel *cxGridBewDatModel = nullptr;

    TIBDataSet *ibdsBewegdaten = nullptr;
    TDataSource *dsBewegdaten = nullptr;
    TIBDataSet *ibdsMemo = nullptr;
    TDataSource *dsMemo = nullptr;
    TIBSQL *ibSQL = nullptr;
    TIBTransaction *ibtrWriteBewdat = nullptr;

    // The frame's bar "Bewegdaten": Anlegen, Bearbeiten, Loeschen |
    // Speichern, Verwerfen; the main window shows its actions.
    QToolBar *Bewegdaten = nullptr;
    QObject *ActionList1 = nullptr;
    QAction *actSpeichern = nullptr;
    QAction *actVerwerfen = nullptr;
    QAction *actAnlegen = nullptr;
    QAction *actBearbeiten = nullptr;
    QAction *actLoeschen = nullptr;
    QAction *actVorlage = nullptr;

    TQorResImgList *QorResImgList16 = nullptr;
    TQORGrayImageList *QORGrayImageList16 = nullptr;
    TQorCopyResImgList *QorResImgList24 = nullptr;
    TQORGrayImageList *QORGrayImageList24 = nullptr;

    // The wage amounts' boxes: shown after the paint that computed them,
    // each text once per opened person.
    const TLohnReporter &LohnReporter() const { return FLohnReporter; }

    // Dataset and grid events.
    void ibdsBewegdatenBeforePost();
    void ibdsBewegdatenCalcFields();
    // The wage type's booking kind, processing code and factor into the row
    // being typed whenever its wage-type number changes: the view joins them
    // to stored rows only, and the wage shown while typing is computed from
    // them as for a stored row.
    void ibdsBewegdatenLohnartChange();
    void ibdsBewegdatenPostError(const Exception &error, TDataAction &action);
    void cxGridBewDatdbTV1FocusedRecordChanged();

private:
    // The frame's parts work on its widgets and datasets and save through
    // its rules.
    friend class TCaptureLookups;
    friend class TEmployeeSwitch;
    friend class TKeptWork;
    friend class TCaptureNote;
    friend class TNewRow;

    // The frame's controls, datasets and actions.
    // Every post and delete of a row or the note is committed (retaining)
    // by the dataset itself, as part of it, wherever it comes from.
    // dsBewegdaten's and dsMemo's state and data changes run UpdateActions.
    void CreateComponents();
    void CreatePanel1();
    void CreatePanelEingabe();
    void CreateGrid();
    void CreateDatasets();
    void CreateBewegdatenFields();
    void CreateMemo();
    void CreateActions();
    QAction *NewAction(const char *name, const QString &caption, const QString &hint, int image);
    TQORLabel *NewLabel(QWidget *parent, const QString &name, const QString &caption);
    // Shortens the caption of Label, whose right part lies under the editor
    // starting at EditorLeft, to end in "…" where it does not fit whole; the
    // whole caption becomes its tool tip.
    static void FitCaption(TQORLabel *label, int editorLeft);
    // Last: the editor is at position LastFieldIndex.
    QWidget *NewEingabeEditor(const QString &FieldName, bool last);
    // The template button, once.
    void CreateVorlageButton();
    // The note, its caption and the buttons at the panel's right and bottom.
    void PlaceInfo();
    // ibSQL's transaction.
    void StartFrameTransaction();
    void CommitFrameTransaction();
    // After a failed statement; on a lost connection the rollback's own
    // failure is not the news (the server discards the work).
    void RollbackFrameTransaction();
    bool ButtonSpeichern() const;

    // Rows, checks and notes.
    // The wage amounts' reporter of this frame (set once by the constructor).
    TLohnReporter MakeLohnReporter();
    // Shows a wage box after the current paint, each text once per opened
    // person, so that repainting cannot bring it again and again.
    void QueueLohnBox(const QString &message, void (*box)(const QString &));
    // When a row or the note is new and changed, or changed, asks Question:
    // "Ja" saves them (false when the save failed: what was typed stays),
    // "Nein" discards them. A row nobody changed goes as Way's rule says.
    bool PostPending(NewRowRule::TWay way, const QString &question);
    // A new or changed row (or note) waits to be saved.
    bool RowPending() const;
    // Leaves the row being typed by Way: a changed row is posted, an
    // unchanged edit cancelled (a row the clerk only passed through is never
    // written: an imported one would lose its mark), a new row nobody changed
    // stored, kept or dropped as Way's rule says. False when the checks or
    // the server refused the post: the row stays with what was typed.
    bool LeaveRow(NewRowRule::TWay way);
    // Posts DataSet; false when it stays in edit. Errors the post-error
    // event did not report are shown here.
    bool TryPost(TIBDataSet &dataSet);
    // Whether a row being typed is all that leaving it would save, on a
    // connection that is open: LeaveRowFirst then needs no check before.
    bool RowGoesFirst() const;
    // LeaveRow without a check of the connection beforehand: the row's own
    // statement is the first exchange with the server. Should that find the
    // connection lost, nothing of the row is stored; the connection is made
    // anew as the check does it and the row left again. Any other failure is
    // told as it would be at once.
    bool LeaveRowFirst(NewRowRule::TWay way);
    // While LeaveRowFirst has not reached the commit: holds what Tell would
    // show of the failure being handled. False when it is to be told now.
    bool HoldRowFirstError(const std::function<void(const Exception &)> &tell);
    void ShowPostError(const Exception &error);
    // Before a save and every action that needs the server: a connection
    // whose server went away and is back is made anew, kept work put back.
    bool RenewConnection() { return FKept.RenewConnection(); }
    void DiscardPending();
    void CommitWrite();
    QDate AbrMonatFirstDate();
    // Runs Query in the frame's own read-committed transaction (started
    // when needed; OpenBewegdaten ends it), on a statement kept for the
    // query; Read gets the first row when there is one.
    void ReadFrameRow(const QString &Query, const std::function<void(TIBSQL &)> &Bind,
                      const std::function<void(TIBSQL &)> &Read);

    // The data module the frame's datasets are on.
    QPointer<TdmDaten> FModule;
    QList<QString> FLohnTexts;

    TfrmMain &FMain;
    // The options the input panel was built from, which a new row and a
    // save ask.
    TCaptureOptions FOptions;
    // The save under way has made sure of the connection.
    bool FConnectionChecked = false;
    // LeaveRowFirst is under way, has reached the row's commit, and holds
    // what its failure would tell.
    bool FRowFirst = false;
    bool FRowCommitting = false;
    std::function<void()> FRowFirstError;
    // ReadFrameRow's statements by their query.
    std::map<QString, std::unique_ptr<TIBSQL>> FFrameReads;
    QList<TGridColumn> FGridColumns;
    TLohnReporter FLohnReporter;
    TCaptureLookups FLookups{*this, FMain};
    TEmployeeSwitch FSwitch{*this, FMain};
    TKeptWork FKept{*this};
    TCaptureNote FNote{*this, FMain};
    TNewRow FNewRow{*this, FMain};
};
