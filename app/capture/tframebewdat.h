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

#include "app/capture/calclohn.h"
#include "app/capture/tcapturelookup.h"
#include "app/capture/newrowrule.h"
#include "app/capture/tcaptureoptions.h"
#include "app/mainwindow/icaptureframe.h"
#include "platform/vcl/dbtypes.h"
#include "platform/vcl/tkeptrecord.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLineEdit;
class QTableView;
class QToolBar;
class TDataSetTableModel;
class TDataSource;
class TDBEditEx;
class TDBMemo;
class TEditEx;
class TIBDataSet;
class TIBSQL;
class TIBTransaction;
class TIBValueList;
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
    // What a row or the note holds in edit or insert state.
    using TTyped = TKeptRecord;
    using TTypedValue = TKeptRecord::TValue;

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
    qint64 RememberedPersonalID() const override { return FPersonalID; }
    qint64 RememberedLohnartID() const override { return FLohnartID; }
    qint64 RememberedKostenstelleID() const override { return FKostenstelleID; }
    qint64 RememberedKostentraegerID() const override { return FKostentraegerID; }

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

    // Kind "KST", "KTR" or "LOHNART"; the number in its stored form.
    QString LookupBezeichnung(const QString &Number, const QString &Kind);
    void ShowLookupNames();
    void FocusEditor(const QString &FieldName);
    // The editor when it is enabled, else the note memo.
    void FocusEingabeFeld(const QString &FieldName);
    void EnableEditor(const QString &FieldName, bool enabled);
    void SetLookupName(const QString &FieldName, const QString &text);
    // "edt" + FieldName, nullptr when the field has no editor now.
    QWidget *Editor(const QString &FieldName) const;

    // Pick (button) and find (input check) of the lookup editors.
    void edtKostenstelleClick();
    void edtKostenstelleFind(bool &Gefunden);
    void edtKostentraegerClick();
    void edtKostentraegerFind(bool &Gefunden);
    void edtLohnartClick();
    void edtLohnartFind(bool &Gefunden);

    // The frame's labels in their own light blue, over what the form's
    // styling gave them (the main window styles every control on its first
    // paint).
    void StyleLabels();

    // --- person, rows, checks, saving and notes
    void edtPersonalNrFind(bool &Gefunden);
    // The employee of a personnel number in the current client and month,
    // as "Name, Vorname"; false when there is none. The employee dialog's own
    // find stays for the dialog: building one costs more than the switch.
    bool FindPersonalName(const QString &PersonalNr, QString &Name);
    void edtPersonalNrButtonClick();
    // Rows, grid and actions open for input by the number the edit holds.
    void edtPersonalNrChange();
    // Puts a whole number into the edit and confirms it at once, as a choice
    // from the pick list does; false when the input check refused it. Such a
    // number is never one still being typed: panel, grid and actions take
    // the confirmation's outcome once instead of closing for the number set
    // and opening again for the number confirmed.
    bool EnterPersonalNr(const QString &PersonalNr);
    // Opens the rows and the note of a person. False for an empty number,
    // and for one that names no employee or (through SQL) several of them
    // in the client and month: then no employee's rows are open.
    bool OpenBewegdaten(const QString &PersonalNr);
    bool ValidateBewegdaten();
    bool CheckPflichtfeld(const QString &FieldName, const QString &Text);
    bool IsUebernahmeFeld(const QString &FieldName);
    // The month's first day in the short date format, empty without the
    // month row.
    QString GetAbrMonatFirstDay();
    qint64 GetPersonalID(const QString &PersonalNr);
    // The employees of the number in the current client and month: at most
    // two, enough to tell one from several.
    QList<qint64> PersonalIDs(const QString &PersonalNr);
    // Runs Select (a statement with the parameters PERSONALNR, MANDANTID and
    // ABRMONAT) for the number in the current client and month; Row gets
    // each row found.
    void ReadPersonal(const QString &Select, const QString &PersonalNr, const std::function<void(TIBSQL &)> &Row);
    // Leaving the last editor: by Tab or Enter the clerk confirms the row,
    // which is saved even when nobody changed it (every value carried over);
    // a row nobody changed and left otherwise (a click, Shift+Tab) stays as
    // it is, and no next row opens.
    void AutoSpeichern(Qt::FocusReason reason = Qt::TabFocusReason);
    // Whether the automatic save opens the next row: the setting as it was
    // stored when first asked after the options were last read.
    bool AutoDatensatz();
    // False keeps the main window open.
    bool CanCloseFrame();
    // The imported-row rule: editors and the save and cancel actions.
    // While the datasets are closed and opened again for another employee
    // it runs once, at the end, so that a widget whose state ends as it
    // began is not touched.
    void UpdateActions();

    void actSpeichernExecute();
    void actVerwerfenExecute();
    void actAnlegenExecute();
    void actBearbeitenExecute();
    void actLoeschenExecute();
    void actVorlageExecute();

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
    void ibdsBewegdatenNewRecord();
    void ibdsBewegdatenBeforePost();
    void ibdsBewegdatenCalcFields();
    // The wage type's booking kind, processing code and factor into the row
    // being typed whenever its wage-type number changes: the view joins them
    // to stored rows only, and the wage shown while typing is computed from
    // them as for a stored row.
    void ibdsBewegdatenLohnartChange();
    void ibdsBewegdatenPostError(const Exception &error, TDataAction &action);
    void ibdsMemoBeforePost();
    void cxGridBewDatdbTV1FocusedRecordChanged();

private:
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
    // Cost centre, cost unit and wage type have lookup editors.
    static bool IsLookupField(const QString &FieldName);
    // The button (pick) and the input check (find) of a lookup editor.
    void BindLookupEditor(TDBEditEx *edit, const QString &FieldName);
    // Kind: the index of cost centre, cost unit or wage type in the
    // frame's table of lookups.
    void PickLookup(int kind, qint64 &remembered);
    bool FindLookup(int kind);
    void StoreLookup(int kind, qint64 id, const QString &nummer);
    void ShowLookupName(int kind);
    bool ButtonSpeichern() const;

    // What a new row takes from the server, read in one statement: the
    // month's first day, the employee's last row of the month, and what the
    // look-ups of that row's numbers find (the names shown beside them, the
    // wage type's booking kind, processing code and factor).
    struct TNewRowRead
    {
        // Invalid without the month's row.
        QDate First;
        bool LastRow = false;
        // The last row's numbers and amounts by column.
        QMap<QString, QString> Texts;
        QMap<QString, double> Values;
        // By kind of look-up, as LookupBezeichnung finds them.
        QString Names[3];
        bool LohnartFound = false;
        QString Buchart;
        QString Verarbkz;
        // Scaled by 100.
        qint64 Faktor = 0;
    };
    TNewRowRead ReadNewRow(const QString &PersonalNr);
    // The select list and, in Joins, the joins on the row aliased Row that
    // look its numbers up as LookupBezeichnung and the wage type's change
    // do (in the client of the parameter MANDANTID); TakeLookups puts what
    // they found into Read.
    static QString LookupsOfRow(const QString &Row, QString &Joins);
    static void TakeLookups(TIBSQL &Sql, TNewRowRead &Read);
    // The read of the new row being typed, nullptr when none is: its
    // carried-over numbers' names and wage type come from it, looked up
    // already.
    const TNewRowRead *NewRowRead() const;
    // The names beside the new row's numbers: a number carried over from
    // the last row has the name Read found for it, any other is looked up.
    void ShowNewRowNames(const TNewRowRead &Read);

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
    bool NotePending() const;
    // Leaves the row being typed by Way: a changed row is posted, an
    // unchanged edit cancelled (a row the clerk only passed through is never
    // written: an imported one would lose its mark), a new row nobody changed
    // stored, kept or dropped as Way's rule says. False when the checks or
    // the server refused the post: the row stays with what was typed.
    bool LeaveRow(NewRowRule::TWay way);
    // The same for the note; an empty new note is dropped, not inserted.
    bool PostNote();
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
    // whose server went away and is back is made anew (the data module),
    // and the rows and note are opened again with what was typed in the
    // state it had. False when the server does not answer yet (the clerk
    // was told); what was typed stays.
    bool RenewConnection();
    // Whether a copy of typed work waits to go back into its dataset (a
    // renewal failed while reopening).
    bool KeptWaiting() const;
    // The frame's part in a renewal of the connection: what is typed is
    // kept before the connection goes, and put back once rows and note are
    // open on the new connection; a failure there keeps it for the next
    // renewal. Meanwhile the datasets stay on show as they were (they
    // outlive the lost connection, also a failure while they are read
    // anew), and what the clerk types on into them goes back too.
    void KeepTyped();
    void ReopenKept();
    // Opens rows and note of the employee on show again and puts the kept
    // work back (PutBack), telling the clerk what was stored already.
    void PutBackKept();
    // What the clerk is told of a kept record that was stored already.
    struct TKeptTexts
    {
        QString Stored;
        QString ChangedMeanwhile;
    };
    // Puts Typed back into DataSet, just opened again, by what became of the
    // save by transaction Saved (0: none reached its commit) as the mark
    // tells it (TSaveMark), telling the clerk into Told: not stored, a new
    // record goes back as new (with a key of its own when saved: its own
    // may be another's by now), an edited one as an edit of the values the
    // clerk changed (what another workstation changed in the other fields
    // stays); stored, it is told, and shown as stored now (also what another
    // workstation changed since); deleted since, it is told and its values go
    // back as a new record. True when values went back after the clerk was
    // told: they wait for him to save them again.
    // Compared names the fields the clerk types; Table is the record's.
    bool PutBack(TIBDataSet &dataSet, TTyped &typed, qint64 saved, const QString &table, const QStringList &compared,
                 const TKeptTexts &texts, QStringList &told);
    // Until the clerk's action that renewed the connection has ended: what
    // was put back after he was told waits for his next save.
    void HoldSavesUntilSeen();
    // A first note while another workstation stored one for the employee
    // and month meanwhile: the typed text goes into that note instead (the
    // later save wins). The month's row is locked in the write transaction
    // up to the save's commit, so that two first notes cannot be stored side
    // by side at the same moment either; a save that finds another one under
    // way for longer than a moment is refused in German and keeps its text.
    // False when refused.
    bool JoinStoredNote();
    // Takes the lock of the first-note saves of the current month on Sql's
    // transaction, waiting a moment for one under way; throws otherwise.
    void LockNoteMonth(TIBSQL &sql);
    // After a note's save failed: the lock of JoinStoredNote goes. False.
    bool ReleaseNoteLock();
    void DiscardPending();
    // No employee's rows open: the name, rows and note emptied, the input
    // panel closed; the grid keeps its columns.
    void ShowNoPerson();
    // The rows and the note closed and opened again (for another employee,
    // or read anew) reach the frame's widgets as one change while it lives:
    // UpdateActions, the grid's navigator, the look-up names and the
    // controls bound to the datasets' fields wait for its end, so that a
    // widget whose state or text ends as it began is not touched.
    class TSwitchHeld
    {
    public:
        explicit TSwitchHeld(TframeBewdat &frame);
        ~TSwitchHeld();
        TSwitchHeld(const TSwitchHeld &) = delete;
        TSwitchHeld &operator=(const TSwitchHeld &) = delete;

    private:
        TframeBewdat &FFrame;
    };
    void CommitWrite();
    void ClearLookupNames();
    QDate AbrMonatFirstDate();
    // Runs Query in the frame's own read-committed transaction (started
    // when needed; OpenBewegdaten ends it), on a statement kept for the
    // query; Read gets the first row when there is one.
    void ReadFrameRow(const QString &Query, const std::function<void(TIBSQL &)> &Bind,
                      const std::function<void(TIBSQL &)> &Read);

    // The personnel number whose rows and note are open.
    QString FOpenPersonalNr;
    // What the row and the note held when the connection was lost, until
    // it is back in its dataset.
    TTyped FKeptRow;
    TTyped FKeptNote;
    // The transactions of their saves whose commits failed (see
    // TIBCustomDataSet::UncertainSave).
    qint64 FKeptRowSave = 0;
    qint64 FKeptNoteSave = 0;
    // Saves wait for the clerk's next action (HoldSavesUntilSeen).
    bool FSavesHeld = false;
    // The data module the frame's datasets are on.
    QPointer<TdmDaten> FModule;
    QList<QString> FLohnTexts;

    TfrmMain &FMain;
    // The options the input panel was built from, which a new row and a
    // save ask.
    TCaptureOptions FOptions;
    int FSwitchHeld = 0;
    bool FActionsPending = false;
    // The look-up names set while the switch is held, by field name.
    QHash<QString, QString> FPendingNames;
    // EnterPersonalNr is setting the number it confirms.
    bool FNumberEntering = false;
    // The save under way has made sure of the connection.
    bool FConnectionChecked = false;
    // The settings store of AutoDatensatz, on the frame's transaction, and
    // the value it read.
    std::unique_ptr<TIBValueList> FSettings;
    std::optional<bool> FAutoDatensatz;
    // LeaveRowFirst is under way, has reached the row's commit, and holds
    // what its failure would tell.
    bool FRowFirst = false;
    bool FRowCommitting = false;
    std::function<void()> FRowFirstError;
    // The row a typed number's look-up found, while it is being stored.
    const TCaptureLookup::TRow *FFoundLookup = nullptr;
    // The read of the last new row (NewRowRead: while it is being typed).
    std::optional<TNewRowRead> FNewRow;
    // ReadFrameRow's statements by their query.
    std::map<QString, std::unique_ptr<TIBSQL>> FFrameReads;
    QList<TGridColumn> FGridColumns;
    qint64 FPersonalID = 0;
    qint64 FLohnartID = 0;
    qint64 FKostenstelleID = 0;
    qint64 FKostentraegerID = 0;
    TLohnReporter FLohnReporter;
};
