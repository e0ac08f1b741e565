#pragma once
// A buffered dataset: rows come one by one from a source (a descendant's
// InternalFetch), are kept packed in memory in their order, and are shown
// and edited through fields. The cursor fetches further rows only as it
// moves (or when asked: FetchMore, FetchAll, Last, Locate, RecordCount of
// the rows fetched so far).
//
// States: inactive, browse, edit (the current row is copied into an edit
// buffer), insert (a new row stands at the cursor until posted or
// cancelled). Moving the cursor and Refresh leave edit and insert state by
// posting a modified row and cancelling an unmodified one (CheckBrowseMode);
// Close discards it.
//
// Errors: Post runs BeforePost, InternalPost inside OnPostError (daFail
// rethrows, daAbort throws a silent EAbort, daRetry runs it again); the row
// stays in edit or insert state whenever Post throws. Delete does the same
// with OnDeleteError. An event handler may call Abort() to stop the operation
// silently.
//
// Calculated fields get their values in OnCalcFields (state dsCalcFields),
// which runs for the row being shown or read and again after every change
// of a data field in edit state. OnFilterRecord (with Filtered) decides per
// row whether it is visible; RefreshFilter asks again for the buffered rows.
//
// Data sources (and through them data links and the table model) hear every
// change unless DisableControls is in effect; opening and closing are always
// announced, so that no control keeps a field that a close destroys.

#include "platform/vcl/dbtypes.h"
#include "platform/vcl/tfielddef.h"
#include "platform/vcl/tfieldvalue.h"
#include "platform/vcl/trecord.h"
#include "platform/vcl/trecordwriter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Exception;
class TDataSource;
class TField;

class TDataSet : public QObject
{
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet *)>;
    using TDataSetErrorEvent = std::function<void(TDataSet *, const Exception &error, TDataAction &action)>;
    using TFilterRecordEvent = std::function<void(TDataSet *, bool &accept)>;

    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // --- state
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }
    bool Editing() const { return FState == dsEdit || FState == dsInsert; }
    // A field was written since Edit or Insert.
    bool Modified() const { return FModified; }
    virtual bool CanModify() const;

    // --- fields
    const QList<TField *> &Fields() const { return FFields; }
    int FieldCount() const { return int(FFields.size()); }
    // Case-insensitive; nullptr when there is none.
    TField *FindField(const QString &name) const;
    // Throws EDatabaseError when there is none.
    TField *FieldByName(const QString &name) const;
    // Each name of a ";" list; throws for an unknown one.
    QList<TField *> GetFieldList(const QString &names) const;
    const QList<TFieldDef> &FieldDefs() const { return FFieldDefs; }

    // --- cursor (record numbers are 1-based; RecNo is 0 when empty)
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to Distance visible rows; returns how far it moved.
    int MoveBy(int distance);
    int RecNo() const { return FCursor + 1; }
    void SetRecNo(int recNo);
    // Visible rows fetched so far (a descendant may count otherwise).
    virtual int RecordCount() const;
    // Visible rows fetched so far, whatever RecordCount says.
    int BufferedCount() const;
    bool IsEmpty() const { return BufferedCount() == 0; }
    bool AllFetched() const { return FAllFetched; }
    // Fetches up to Count more rows; returns how many became visible.
    int FetchMore(int count);
    void FetchAll();
    // Whether record numbers are meaningful for a scroll bar.
    virtual bool IsSequenced() const { return FAllFetched; }

    // --- bookmarks
    TBookmark GetBookmark() const;
    // The bookmark of the visible row Row (0-based) without moving there; 0
    // for a row not fetched yet and for the new row of insert state.
    TBookmark BookmarkAt(int row) const;
    bool BookmarkValid(TBookmark bookmark) const;
    // Throws EDatabaseError when the row is gone.
    void GotoBookmark(TBookmark bookmark);

    // --- search. KeyFields is a ";" list; KeyValues one value or, for
    // several fields, a QVariantList. Text fields compare as text (options
    // apply), others by value after conversion to the field's type. Locate
    // searches from the first row and moves only when it finds one.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    // The value of ResultFields (a QVariantList for several) of the first
    // matching row, without moving and without leaving edit state; invalid
    // when none matches.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields);

    // --- editing
    // On an empty dataset Edit inserts.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Re-reads the data (a descendant says how); the cursor stays on its row
    // when it can.
    void Refresh();
    // Posts a modified row, cancels an unmodified one.
    void CheckBrowseMode();
    // Lets bound controls write their pending text into the fields.
    void UpdateRecord();

    // --- what is shown, held aside
    // An open dataset's rows as fetched, its current row and the record
    // being edited or inserted (with what it held before), taken out of it.
    class TShown
    {
    public:
        bool IsEmpty() const { return FState == dsInactive; }

    private:
        friend class TDataSet;
        TDataSetState FState = dsInactive;
        QList<TFieldDef> FFieldDefs;
        std::vector<TRecord> FRows;
        std::vector<int> FView;
        bool FFilterActive = false;
        int FCursor = -1;
        bool FBof = true;
        bool FEof = true;
        qint64 FLastId = 0;
        bool FModified = false;
        std::vector<TFieldValue> FEditValues;
        std::vector<TFieldValue> FOldValues;
    };
    // What the dataset shows; it is closed then. Nothing when it is closed.
    TShown TakeShown();
    // Closes the dataset and shows Shown in its place, without asking the
    // source: its rows are all there are. Nothing for an empty one.
    void ShowAgain(TShown shown);

    // --- filter
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    // Tests the buffered rows again; the cursor stays on its row when it
    // still passes, else it goes to the next visible one.
    void RefreshFilter();

    // --- data-aware controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // While held, a close reaches the controls bound to single fields only
    // with the open that follows it (another employee's rows): they keep
    // what they show over the close and then show the reopened row, so that
    // a text that stays is neither emptied nor written again. Released
    // without that open, they show the closed dataset then. The close itself
    // is announced as always: the fields it destroys are dropped at once.
    void HoldFieldControls();
    void ReleaseFieldControls();
    bool FieldControlsHeld() const { return FFieldControlsHeld > 0; }

private:
    struct TContext
    {
        int Row = -1;                             // index in FRows to read from
        std::vector<TFieldValue> *Data = nullptr; // edit buffer, before Row
        std::vector<TFieldValue> *Calc = nullptr; // calculated values being read or filled
    };

public:
    // Makes the fields read the row at visible index Row (0-based) for as long
    // as it lives, without events; the current row in edit or insert state
    // reads its edit buffer. For showing rows other than the current one.
    class TRecordScope
    {
    public:
        TRecordScope(TDataSet *dataSet, int row);
        ~TRecordScope();
        TRecordScope(const TRecordScope &) = delete;
        TRecordScope &operator=(const TRecordScope &) = delete;

    private:
        TDataSet *FDataSet;
        TContext FSaved;
    };

    // --- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnPostError, OnDeleteError;
    TFilterRecordEvent OnFilterRecord;

    // --- for fields, data sources and the access layer
    TFieldValue GetFieldValue(const TField *field) const;
    void SetFieldValue(TField *field, const TFieldValue &value);
    // The value the current row had before Edit (null in insert state).
    TFieldValue OldFieldValue(const TField *field) const;
    void AddField(TField *field);
    void RemoveField(TField *field);
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);
    void DataEvent(TDataEvent event, TField *field = nullptr, int row = -1);

protected:
    // Opens the source and calls InitFields with its column definitions.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Shown is shown again with no source behind it.
    virtual void InternalShowAgain() {}
    // Adds the next row to Row (begun), one value per data field in
    // DataFields() order (missing ones are null); false at the end.
    virtual bool InternalFetch(TRecordWriter &row) = 0;
    // Writes the edit buffer to the source; the base checks required fields.
    // Throwing leaves the row in edit or insert state.
    virtual void InternalPost();
    // Every required field holds a value, but Except (a key that the write
    // itself draws).
    void CheckRequiredFields(const TField *except = nullptr) const;
    // Deletes the current row at the source; the base drops it from the
    // buffer afterwards.
    virtual void InternalDelete() {}
    // Re-reads the data; the base keeps the buffered rows.
    virtual void InternalRefresh() {}
    // The field class for a column of the source; a descendant may choose
    // another one (e.g. flag fields for integers). The dataset then gives the
    // field the column's name, size and NOT NULL (Required).
    virtual std::unique_ptr<TField> CreateField(const TFieldDef &def);

    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoOnNewRecord();

    // Takes the column definitions and binds the given (persistent) data
    // fields to them by name, or creates default fields when none were given.
    // A persistent string or exact decimal field takes the column's length or
    // decimals, and is Required when the column is NOT NULL.
    void InitFields(const QList<TFieldDef> &defs);
    // Data fields in the order of the values of InternalFetch and the rows.
    const std::vector<TField *> &DataFields() const { return FDataFields; }
    // Writes a value into the edit buffer (or the current row in browse
    // state) without checks or events; for values the source sends back.
    void StoreValue(TField *field, const TFieldValue &value);
    // Drops the buffered rows and fetches anew; the cursor goes to the row
    // with the same record number when there is one.
    void ReloadRows();

private:
    class TStateScope;
    friend class TRecordScope;
    friend class TField;

    int VisibleToStorage(int visible) const { return FFilterActive ? FView[size_t(visible)] : visible; }
    const TRecord &RowAt(int visible) const { return FRows[size_t(VisibleToStorage(visible))]; }
    bool FetchOne();
    bool EnsureRow(int visible);
    bool Accepts(int storage);
    void SetState(TDataSetState state);
    void SetCurrent(int visible);
    void ResetContext();
    void CheckActive() const;
    void CheckEditing() const;
    void ComputeCalc(std::vector<TFieldValue> &target, const TContext &context);
    void RecalcEditBuffer();
    void DestroyDefaultFields();
    // After a field came, went or was renamed.
    void FieldsChanged();
    void ClearBuffers();
    void BeginInsert(bool append);
    void RunWithErrorEvent(const std::function<void()> &operation, const TDataSetErrorEvent &handler);
    int FindRow(const QList<TField *> &fields, const QVariantList &values, TLocateOptions options);
    void RemoveCurrentRow();
    static void Call(const TDataSetNotifyEvent &event, TDataSet *self);

    TDataSetState FState = dsInactive;
    QList<TField *> FFields;
    // FindField's index of FFields by exact name, built when first asked.
    mutable QHash<QString, int> FFieldIndex;
    QList<TFieldDef> FFieldDefs;
    std::vector<TField *> FDataFields;
    std::vector<TField *> FCalcFields;
    std::vector<TRecord> FRows;
    TRecordWriter FWriter;
    std::vector<int> FView; // visible index -> row index, while a filter is in effect
    int FCursor = -1;
    bool FBof = true;
    bool FEof = true;
    bool FAllFetched = true;
    qint64 FLastId = 0;
    bool FModified = false;
    bool FFiltered = false;
    bool FFilterActive = false;
    std::vector<TFieldValue> FEditValues;
    std::vector<TFieldValue> FEditCalc;
    std::vector<TFieldValue> FOldValues;
    TContext FContext;
    std::vector<TFieldValue> FCalcCache;
    qint64 FCalcCacheId = 0;
    bool FInCalc = false;
    QList<TDataSource *> FDataSources;
    int FDisableCount = 0;
    bool FEventPending = false;
    TDataSetState FDisableState = dsInactive;
    bool FNotifiedActive = false;
    int FFieldControlsHeld = 0;
};
