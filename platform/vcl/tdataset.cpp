/*
 * Holds fetched rows in memory and runs a cursor, an edit buffer, calculated fields and an
 * optional filter over them, telling the attached data sources of each change. FRows keeps the
 * rows in storage order; with a filter on, FView lists the storage indexes of the accepted ones,
 * and cursor positions count in that view. Fields read through FContext, which points at a stored
 * row or at the edit buffers, so code that moves the cursor or changes the state must reset it
 * before sending events. Rows are fetched on demand through FetchOne. Opening, fetching, posting
 * and deleting rely on the Internal... methods for the actual data access.
 */
#include "platform/vcl/tdataset.h"

#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tfloatfield.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tmemofield.h"
#include "platform/vcl/tsmallintfield.h"
#include "platform/vcl/tstringfield.h"
#include "platform/vcl/ttimefield.h"

#include <QSet>

#include <algorithm>

namespace {

QString FieldNotFound(const QString &dataSet, const QString &field)
{
    const QString text = QStringLiteral("Feld \"%1\" nicht gefunden.").arg(field);
    return dataSet.isEmpty() ? text : dataSet + QStringLiteral(": ") + text;
}

// A null key finds only null values. Keys for fields other than text are converted by the field
// itself and compared exactly in stored form. The partial search reads the field's DisplayText(),
// so the caller must have set the context to the row being tested.
bool KeyMatches(const TField *field, const TFieldValue &value, const QVariant &key, TLocateOptions options)
{
    if (!key.isValid() || key.isNull())
        return value.IsNull();
    if (value.IsNull())
        return false;
    if (field->DataType() == ftString || field->DataType() == ftMemo) {
        const QString wanted = key.toString();
        const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (!options.testFlag(loPartialKey))
            return value.Text.compare(wanted, cs) == 0;
        // A partial key is what the user types over the list: it matches the
        // text as shown, without the blanks that right-align a stored number
        // ("         9" is found by "9").
        const QString shown = field->DisplayText();
        qsizetype start = 0;
        while (start < shown.size() && shown.at(start).isSpace())
            ++start;
        return QStringView(shown).mid(start).startsWith(wanted, cs);
    }
    TFieldValue stored;
    return field->ToStored(key, &stored) && stored == value;
}

} // namespace

// Row is a position in the view. The row being edited is read from the edit buffers, other rows
// from storage, and a position outside the buffered rows gives an empty context in which fields
// read as null. The saved context comes back at the end, so scopes may be nested.
TDataSet::TRecordScope::TRecordScope(TDataSet *dataSet, int row)
    : FDataSet(dataSet), FSaved(dataSet->FContext)
{
    if (dataSet->Editing() && row == dataSet->FCursor)
        dataSet->FContext = {-1, &dataSet->FEditValues, &dataSet->FEditCalc};
    else if (dataSet->Active() && row >= 0 && row < dataSet->BufferedCount())
        dataSet->FContext = {dataSet->VisibleToStorage(row), nullptr, nullptr};
    else
        dataSet->FContext = {};
}

TDataSet::TRecordScope::~TRecordScope()
{
    FDataSet->FContext = FSaved;
}

// Sets a reading context and state for a callback and puts both back.
class TDataSet::TStateScope
{
public:
    TStateScope(TDataSet *dataSet, TDataSetState state, const TContext &context)
        : FDataSet(dataSet), FState(dataSet->FState), FContext(dataSet->FContext)
    {
        dataSet->FState = state;
        dataSet->FContext = context;
    }
    // Runs on exceptions too, so a handler that throws cannot leave the dataset in filter or
    // calculation state.
    ~TStateScope()
    {
        FDataSet->FState = FState;
        FDataSet->FContext = FContext;
    }

private:
    TDataSet *FDataSet;
    TDataSetState FState;
    TContext FContext;
};

TDataSet::TDataSet(QObject *owner)
    : QObject(owner)
{
}

TDataSet::~TDataSet()
{
    // A descendant closes in its own destructor; here only the buffers go.
    FState = dsInactive;
    ClearBuffers();
    // The loop runs over a copy because a source may take itself off the list while it is being
    // told.
    const QList<TDataSource *> sources = FDataSources;
    for (TDataSource *source : sources)
        source->DataSetDestroyed(this);
    while (!FFields.isEmpty()) {
        TField *field = FFields.takeLast();
        FieldsChanged();
        field->FDataSet = nullptr;
        delete field;
    }
}

void TDataSet::Call(const TDataSetNotifyEvent &event, TDataSet *self)
{
    if (event)
        event(self);
}

// --- state

void TDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active) {
        DoBeforeOpen();
        // The first row is fetched inside the try, so a failure there counts as a failed open:
        // buffers and default fields are cleared away and the original exception goes on. The
        // controls have heard nothing by then, as deUpdateState is sent only after success.
        try {
            FAllFetched = false;
            FLastId = 0;
            InternalOpen();
            FFilterActive = FFiltered && bool(OnFilterRecord);
            FState = dsBrowse;
            // With a filter on, this may fetch many rows before the first accepted one turns up.
            EnsureRow(0);
        } catch (...) {
            FState = dsInactive;
            ClearBuffers();
            try {
                InternalClose();
            } catch (const Exception &) {
                // The failure of the open is the one to report.
            }
            DestroyDefaultFields();
            throw;
        }
        FCursor = IsEmpty() ? -1 : 0;
        FBof = true;
        FEof = IsEmpty();
        ResetContext();
        DataEvent(deUpdateState);
        DoAfterOpen();
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        // Unposted edits are dropped with the buffers, not posted. The controls are told before
        // DestroyDefaultFields, while the field objects they may refer to still exist.
        DoBeforeClose();
        FState = dsInactive;
        ClearBuffers();
        ResetContext();
        InternalClose();
        DataEvent(deUpdateState);
        DestroyDefaultFields();
        DoAfterClose();
    }
}

// Moves the rows, cursor and edit buffers out before closing, since closing clears them.
// FFieldDefs is copied for ShowAgain, because DestroyDefaultFields empties it. The calculated edit
// values are not taken along, as ShowAgain works them out again.
TDataSet::TShown TDataSet::TakeShown()
{
    TShown shown;
    if (!Active())
        return shown;
    shown.FState = FState;
    shown.FFieldDefs = FFieldDefs;
    shown.FRows = std::move(FRows);
    shown.FView = std::move(FView);
    shown.FFilterActive = FFilterActive;
    shown.FCursor = FCursor;
    shown.FBof = FBof;
    shown.FEof = FEof;
    shown.FLastId = FLastId;
    shown.FModified = FModified;
    shown.FEditValues = std::move(FEditValues);
    shown.FOldValues = std::move(FOldValues);
    Close();
    return shown;
}

// Puts the state saved by TakeShown back without running the open events or fetching. InitFields
// must come first, because it hands out the slots by which the saved values are found.
void TDataSet::ShowAgain(TShown shown)
{
    if (shown.IsEmpty())
        return;
    Close();
    InitFields(shown.FFieldDefs);
    InternalShowAgain();
    FRows = std::move(shown.FRows);
    FView = std::move(shown.FView);
    FFilterActive = shown.FFilterActive;
    // The rows taken over are all there will be: with this flag set, FetchOne no longer asks for
    // more.
    FAllFetched = true;
    FCursor = shown.FCursor;
    FBof = shown.FBof;
    FEof = shown.FEof;
    FLastId = shown.FLastId;
    FModified = shown.FModified;
    FEditValues = std::move(shown.FEditValues);
    FOldValues = std::move(shown.FOldValues);
    FState = shown.FState;
    if (Editing()) {
        FEditCalc.assign(FCalcFields.size(), TFieldValue());
        RecalcEditBuffer();
    }
    ResetContext();
    DataEvent(deUpdateState);
}

bool TDataSet::CanModify() const
{
    return true;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Die Datenmenge %1 ist nicht geöffnet.").arg(objectName()).simplified());
}

void TDataSet::CheckEditing() const
{
    if (!Editing())
        throw EDatabaseError(QStringLiteral("Die Datenmenge %1 ist nicht im Bearbeitungs- oder Einfügemodus.")
                                 .arg(objectName()).simplified());
}

void TDataSet::SetState(TDataSetState state)
{
    const bool changed = state != FState;
    FState = state;
    // The context is set before the event, so that controls redrawing in response already read
    // from the right buffer.
    ResetContext();
    if (changed)
        DataEvent(deUpdateState);
}

// The usual reading context: the edit buffers while editing, otherwise the stored row under the
// cursor. With neither, it stays empty and fields read as null.
void TDataSet::ResetContext()
{
    if (Editing())
        FContext = {-1, &FEditValues, &FEditCalc};
    else if (Active() && FCursor >= 0 && FCursor < BufferedCount())
        FContext = {VisibleToStorage(FCursor), nullptr, nullptr};
    else
        FContext = {};
}

void TDataSet::ClearBuffers()
{
    FRows.clear();
    FView.clear();
    FCursor = -1;
    FBof = FEof = true;
    // Keeps FetchOne from asking for rows until the next open sets the flag to false.
    FAllFetched = true;
    FModified = false;
    FEditValues.clear();
    FEditCalc.clear();
    FOldValues.clear();
    FCalcCache.clear();
    FCalcCacheId = 0;
    FContext = {};
}

// --- fields

void TDataSet::AddField(TField *field)
{
    if (!FFields.contains(field))
        FFields.append(field);
    FieldsChanged();
}

void TDataSet::RemoveField(TField *field)
{
    FFields.removeAll(field);
    FieldsChanged();
    DataEvent(deLayoutChange);
}

TField *TDataSet::FindField(const QString &name) const
{
    // Calculated fields and checks ask for the same few names at every row,
    // nearly always spelt as the field is: those are found by their exact
    // name, any other spelling by the search that names are found by. The
    // index holds each field that such a search would find first.
    if (FFieldIndex.isEmpty() && !FFields.isEmpty()) {
        QSet<QString> folded;
        for (int i = 0; i < FFields.size(); ++i) {
            const QString &fieldName = FFields.at(i)->FFieldName;
            const QString key = fieldName.toCaseFolded();
            // Of names that differ only in letter case just the first is indexed. With fields
            // "Name" and "NAME", a search for "NAME" misses the index and the loop below returns
            // "Name", as it would without an index.
            if (!folded.contains(key)) {
                folded.insert(key);
                FFieldIndex.insert(fieldName, i);
            }
        }
    }
    const auto known = FFieldIndex.constFind(name);
    if (known != FFieldIndex.constEnd()) {
        TField *field = FFields.value(*known);
        // The name is compared again because an index entry may be older than the field's present
        // name.
        if (field && field->FFieldName == name)
            return field;
    }
    for (TField *field : FFields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

void TDataSet::FieldsChanged()
{
    FFieldIndex.clear();
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        throw EDatabaseError(FieldNotFound(objectName(), name));
    return field;
}

// Names are separated by semicolons; blanks around them and empty parts are skipped, so "A; B;"
// gives two fields. An unknown name throws.
QList<TField *> TDataSet::GetFieldList(const QString &names) const
{
    QList<TField *> fields;
    for (const QString &name : names.split(QLatin1Char(';'))) {
        if (!name.trimmed().isEmpty())
            fields.append(FieldByName(name.trimmed()));
    }
    return fields;
}

std::unique_ptr<TField> TDataSet::CreateField(const TFieldDef &def)
{
    switch (def.DataType) {
    case ftString: return std::make_unique<TStringField>();
    case ftSmallint: return std::make_unique<TSmallintField>();
    case ftInteger: return std::make_unique<TIntegerField>();
    case ftLargeint: return std::make_unique<TLargeintField>();
    case ftFloat: return std::make_unique<TFloatField>();
    case ftBCD: return std::make_unique<TBCDField>();
    case ftDate: return std::make_unique<TDateField>();
    case ftTime: return std::make_unique<TTimeField>();
    case ftDateTime: return std::make_unique<TDateTimeField>();
    case ftMemo: return std::make_unique<TMemoField>();
    default:
        throw EDatabaseError(QStringLiteral("Der Typ der Spalte \"%1\" wird nicht unterstützt.").arg(def.Name));
    }
}

// Default fields are created only when the dataset has no fields yet; otherwise the existing ones
// are bound to the columns by name. Data and calculated fields number their slots separately. With
// fields A, a calculated C and B over the columns B, A, field A gets slot 0 and FFieldNo 2, C gets
// slot 0 among the calculated ones, and B gets slot 1 and FFieldNo 1.
void TDataSet::InitFields(const QList<TFieldDef> &defs)
{
    FFieldDefs = defs;
    if (FFields.isEmpty()) {
        for (const TFieldDef &def : defs) {
            std::unique_ptr<TField> field = CreateField(def);
            field->FFieldName = def.Name;
            field->SetSize(def.Size);
            if (def.DataType == ftBCD)
                static_cast<TBCDField *>(field.get())->SetPrecision(def.Precision);
            field->FRequired = def.Required;
            field->FDefaultField = true;
            field->FDataSet = this;
            FFields.append(field.release());
        }
        FieldsChanged();
    }
    FDataFields.clear();
    FCalcFields.clear();
    for (TField *field : std::as_const(FFields)) {
        if (field->Calculated()) {
            field->FFieldNo = 0;
            field->FSlot = int(FCalcFields.size());
            FCalcFields.push_back(field);
            continue;
        }
        int column = -1;
        for (int i = 0; i < defs.size(); ++i) {
            if (defs.at(i).Name.compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                column = i;
                break;
            }
        }
        if (column < 0)
            throw EDatabaseError(FieldNotFound(objectName(), field->FieldName()));
        // The column is the truth about length, decimals and digits: a
        // persistent field never cuts or rounds what the column holds, nor
        // takes what it cannot.
        const TFieldDef &def = defs.at(column);
        if (def.DataType == field->DataType() && (def.DataType == ftString || def.DataType == ftBCD))
            field->SetSize(def.Size);
        if (def.DataType == ftBCD && field->DataType() == ftBCD)
            static_cast<TBCDField *>(field)->SetPrecision(def.Precision);
        // The column can make a field required but does not lift a requirement the field already
        // has.
        field->FRequired = field->FRequired || def.Required;
        field->FFieldNo = column + 1;
        field->FSlot = int(FDataFields.size());
        FDataFields.push_back(field);
    }
}

void TDataSet::DestroyDefaultFields()
{
    // Runs backwards so that removing an entry does not shift those still to be visited.
    for (int i = int(FFields.size()) - 1; i >= 0; --i) {
        TField *field = FFields.at(i);
        if (field->FDefaultField) {
            FFields.removeAt(i);
            FieldsChanged();
            field->FDataSet = nullptr;
            delete field;
        } else {
            // Persistent fields outlive the close. Slot -1 marks them as unbound: they read as
            // null and refuse assignment until the next InitFields.
            field->FSlot = -1;
            field->FFieldNo = 0;
        }
    }
    FDataFields.clear();
    FCalcFields.clear();
    FFieldDefs.clear();
}

TFieldValue TDataSet::GetFieldValue(const TField *field) const
{
    const int slot = field->FSlot;
    if (slot < 0 || !Active())
        return {};
    if (field->Calculated()) {
        // While a calculation or an edit is under way, its own buffer answers, so OnCalcFields can
        // read back what it has already set.
        if (FContext.Calc)
            return (*FContext.Calc)[size_t(slot)];
        if (FContext.Row < 0)
            return {};
        const TRecord &row = FRows[size_t(FContext.Row)];
        // Calculated values are cached for one row at a time, by row id. Since an edited row keeps
        // its id, code that changes stored values must set FCalcCacheId to 0, or the old results
        // would still be shown.
        if (row.Id() != FCalcCacheId || FCalcCache.size() != FCalcFields.size()) {
            auto *self = const_cast<TDataSet *>(this);
            self->FCalcCache.assign(FCalcFields.size(), TFieldValue());
            self->ComputeCalc(self->FCalcCache, {FContext.Row, nullptr, &self->FCalcCache});
            self->FCalcCacheId = row.Id();
        }
        return FCalcCache[size_t(slot)];
    }
    if (FContext.Data)
        return (*FContext.Data)[size_t(slot)];
    if (FContext.Row < 0)
        return {};
    return FRows[size_t(FContext.Row)].Value(slot);
}

// Clears the target before the handler runs, so values it does not set are null. FInCalc keeps a
// calculation from starting another one. Without a handler the target stays as it is, which is why
// callers give it one entry per calculated field beforehand.
void TDataSet::ComputeCalc(std::vector<TFieldValue> &target, const TContext &context)
{
    if (!OnCalcFields || FCalcFields.empty() || FInCalc)
        return;
    target.assign(FCalcFields.size(), TFieldValue());
    TStateScope scope(this, dsCalcFields, context);
    FInCalc = true;
    struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FInCalc};
    OnCalcFields(this);
}

void TDataSet::RecalcEditBuffer()
{
    ComputeCalc(FEditCalc, {-1, &FEditValues, &FEditCalc});
}

// Calculated fields take values only inside OnCalcFields, data fields only through the edit
// buffer. Reading another row within a TRecordScope therefore blocks assignment even in edit
// state.
void TDataSet::SetFieldValue(TField *field, const TFieldValue &value)
{
    const int slot = field->FSlot;
    if (slot < 0 || !Active())
        CheckActive();
    if (slot < 0)
        throw EDatabaseError(QStringLiteral("Das Feld \"%1\" ist nicht gebunden.").arg(field->DisplayName()));
    if (field->Calculated()) {
        if (FState != dsCalcFields || !FContext.Calc)
            throw EDatabaseError(QStringLiteral("Das berechnete Feld \"%1\" kann nur beim Berechnen gesetzt werden.")
                                     .arg(field->DisplayName()));
        (*FContext.Calc)[size_t(slot)] = value;
        return;
    }
    if (!Editing() || FContext.Data != &FEditValues)
        CheckEditing();
    if (FContext.Data != &FEditValues)
        throw EDatabaseError(QStringLiteral("Das Feld \"%1\" kann hier nicht geändert werden.").arg(field->DisplayName()));
    if (field->ReadOnly())
        throw EDatabaseError(QStringLiteral("Das Feld \"%1\" kann nicht geändert werden.").arg(field->DisplayName()));
    // OnValidate reads the new value through the field, so it has to be in the buffer already;
    // when the handler throws, the old one goes back and FModified stays unchanged.
    const TFieldValue old = FEditValues[size_t(slot)];
    FEditValues[size_t(slot)] = value;
    if (field->OnValidate) {
        try {
            field->OnValidate(field);
        } catch (...) {
            FEditValues[size_t(slot)] = old;
            throw;
        }
    }
    // Set even when the new value equals the old one. The calculated fields follow before anyone
    // is told, so that listeners see results matching the new value.
    FModified = true;
    RecalcEditBuffer();
    field->Changed();
    DataEvent(deFieldChange, field);
}

// The value before the current edit; null while inserting, as a new row has no earlier state.
TFieldValue TDataSet::OldFieldValue(const TField *field) const
{
    const int slot = field->FSlot;
    if (slot < 0 || field->Calculated() || !Active() || FState == dsInsert)
        return {};
    if (FState == dsEdit)
        return FOldValues[size_t(slot)];
    return FCursor >= 0 ? RowAt(FCursor).Value(slot) : TFieldValue();
}

// Writes a value without validation, events or setting FModified. Outside an edit the stored row
// is unpacked, changed and packed again under the same id, so bookmarks to it still hold.
void TDataSet::StoreValue(TField *field, const TFieldValue &value)
{
    const int slot = field->FSlot;
    if (slot < 0 || field->Calculated())
        return;
    if (Editing()) {
        FEditValues[size_t(slot)] = value;
        return;
    }
    if (FCursor < 0)
        return;
    TRecord &row = FRows[size_t(VisibleToStorage(FCursor))];
    std::vector<TFieldValue> values;
    row.Unpack(values);
    values.resize(FDataFields.size());
    values[size_t(slot)] = value;
    row = TRecord(row.Id(), values);
    FCalcCacheId = 0;
}

// --- rows and cursor

int TDataSet::BufferedCount() const
{
    return FFilterActive ? int(FView.size()) : int(FRows.size());
}

int TDataSet::RecordCount() const
{
    return Active() ? BufferedCount() : 0;
}

// Takes an index into FRows, not a view position. A handler that leaves the argument alone accepts
// the row. OnFilterRecord must be set, so callers test FFilterActive first.
bool TDataSet::Accepts(int storage)
{
    bool accept = true;
    TStateScope scope(this, dsFilter, {storage, nullptr, nullptr});
    OnFilterRecord(this, accept);
    return accept;
}

// True means that a row was read, not that the filter accepted it. Ids count up from 1, which
// leaves 0 free to mean "no bookmark". The row joins FRows before Accepts runs, because the filter
// reads it from there.
bool TDataSet::FetchOne()
{
    if (FAllFetched)
        return false;
    FWriter.Begin();
    if (!InternalFetch(FWriter)) {
        FAllFetched = true;
        return false;
    }
    FRows.push_back(FWriter.Finish(++FLastId, int(FDataFields.size())));
    if (FFilterActive && Accepts(int(FRows.size()) - 1))
        FView.push_back(int(FRows.size()) - 1);
    return true;
}

// Fetches until the view reaches the wanted position, passing over rejected rows. A negative
// position gives false without fetching.
bool TDataSet::EnsureRow(int visible)
{
    while (BufferedCount() <= visible) {
        if (!FetchOne())
            return false;
    }
    return visible >= 0;
}

// Count limits the rows read, while the result counts those that became visible: 50 read with 8
// accepted returns 8.
int TDataSet::FetchMore(int count)
{
    CheckActive();
    const int before = BufferedCount();
    for (int i = 0; i < count && FetchOne(); ++i) {
    }
    ResetContext();
    const int added = BufferedCount() - before;
    if (added > 0)
        DataEvent(deDataSetChange);
    return added;
}

void TDataSet::FetchAll()
{
    CheckActive();
    const int before = BufferedCount();
    while (FetchOne()) {
    }
    ResetContext();
    if (BufferedCount() != before)
        DataEvent(deDataSetChange);
}

// The position must already be buffered. Both end flags are cleared even on the first or last row,
// since they report an attempt to go beyond the end or a call of First() or Last().
void TDataSet::SetCurrent(int visible)
{
    DoBeforeScroll();
    const int distance = visible - FCursor;
    FCursor = visible;
    FBof = FEof = false;
    ResetContext();
    DataEvent(deDataSetScroll, nullptr, distance);
    DoAfterScroll();
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    EnsureRow(0);
    FCursor = IsEmpty() ? -1 : 0;
    FBof = true;
    FEof = IsEmpty();
    ResetContext();
    DataEvent(deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    // The true last row is known only when everything has been fetched.
    while (FetchOne()) {
    }
    FCursor = BufferedCount() - 1;
    FEof = true;
    FBof = IsEmpty();
    ResetContext();
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

// Returns the distance actually covered. From the second of four rows, MoveBy(5) moves 2, stays on
// the last row and sets FEof. On the last row MoveBy(1) moves 0 but sets FEof, which is what ends
// a loop running until Eof; a further call changes nothing.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    int moved = 0;
    if ((distance > 0 && !FEof) || (distance < 0 && !FBof)) {
        FBof = FEof = false;
        if (distance > 0) {
            for (; moved < distance; ++moved) {
                if (!EnsureRow(FCursor + 1)) {
                    FEof = true;
                    break;
                }
                ++FCursor;
            }
        } else {
            for (; moved > distance; --moved) {
                if (FCursor <= 0) {
                    FBof = true;
                    break;
                }
                --FCursor;
            }
        }
        ResetContext();
        DataEvent(deDataSetScroll, nullptr, moved);
        DoAfterScroll();
    }
    return moved;
}

// Record numbers start at 1. Numbers below that go to the first row, numbers beyond the end to the
// last, after fetching what is needed.
void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (IsEmpty() || recNo == RecNo())
        return;
    int visible = recNo - 1;
    if (visible < 0)
        visible = 0;
    if (!EnsureRow(visible))
        visible = BufferedCount() - 1;
    SetCurrent(visible);
}

// --- bookmarks

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || FCursor < 0)
        return 0;
    return RowAt(FCursor).Id();
}

TBookmark TDataSet::BookmarkAt(int row) const
{
    // A row being inserted gets its id only in Post.
    if (!Active() || row < 0 || row >= BufferedCount() || (FState == dsInsert && row == FCursor))
        return 0;
    return RowAt(row).Id();
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    if (!Active() || bookmark == 0)
        return false;
    for (int i = 0; i < BufferedCount(); ++i) {
        if (RowAt(i).Id() == bookmark)
            return true;
    }
    return false;
}

// Only visible rows already fetched are searched; a row hidden by the filter counts as not found.
// A pending edit is posted or cancelled before the search, so that happens even when this throws.
void TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckActive();
    CheckBrowseMode();
    for (int i = 0; bookmark != 0 && i < BufferedCount(); ++i) {
        if (RowAt(i).Id() == bookmark) {
            SetCurrent(i);
            return;
        }
    }
    throw EDatabaseError(QStringLiteral("Datensatz nicht gefunden."));
}

// --- search

int TDataSet::FindRow(const QList<TField *> &fields, const QVariantList &values, TLocateOptions options)
{
    if (fields.size() != values.size())
        throw EDatabaseError(QStringLiteral("Die Anzahl der Suchwerte passt nicht zu den Suchfeldern."));
    for (int i = 0; EnsureRow(i); ++i) {
        TRecordScope scope(this, i);
        bool all = true;
        for (int k = 0; k < fields.size() && all; ++k)
            all = KeyMatches(fields.at(k), fields.at(k)->Value(), values.at(k), options);
        if (all)
            return i;
    }
    return -1;
}

// A single search field takes the key as it is; several take a list with one value per field in
// the same order.
static QVariantList KeyList(int count, const QVariant &keyValues)
{
    if (count == 1)
        return {keyValues};
    return keyValues.toList();
}

// When nothing matches, the cursor stays where it was, though a pending edit has already been
// ended.
bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(keyFields);
    const int before = BufferedCount();
    const int row = FindRow(fields, KeyList(int(fields.size()), keyValues), options);
    ResetContext();
    if (row < 0) {
        // The rows fetched on the way are news for the controls all the same.
        if (BufferedCount() != before)
            DataEvent(deDataSetChange);
        return false;
    }
    SetCurrent(row);
    return true;
}

// Unlike Locate, it neither moves the cursor nor ends an edit; the row being edited is matched by
// its buffer values. One result field gives its plain value, several give a list, and no match
// gives an invalid variant.
QVariant TDataSet::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    CheckActive();
    const QList<TField *> fields = GetFieldList(keyFields);
    const QList<TField *> results = GetFieldList(resultFields);
    const int before = BufferedCount();
    const int row = FindRow(fields, KeyList(int(fields.size()), keyValues), {});
    ResetContext();
    if (BufferedCount() != before)
        DataEvent(deDataSetChange);
    if (row < 0)
        return QVariant();
    TRecordScope scope(this, row);
    if (results.size() == 1)
        return results.first()->AsVariant();
    QVariantList list;
    for (TField *field : results)
        list.append(field->AsVariant());
    return list;
}

// --- editing

void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden."));
    DoBeforeEdit();
    RowAt(FCursor).Unpack(FEditValues);
    FEditValues.resize(FDataFields.size());
    // Kept for OldFieldValue; later assignments change only FEditValues, and the stored row
    // remains as it was until Post.
    FOldValues = FEditValues;
    FEditCalc.assign(FCalcFields.size(), TFieldValue());
    FModified = false;
    SetState(dsEdit);
    RecalcEditBuffer();
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::BeginInsert(bool append)
{
    CheckActive();
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden."));
    // A pending edit is ended first, as there is only one edit buffer.
    CheckBrowseMode();
    DoBeforeInsert();
    DoBeforeScroll();
    if (append) {
        while (FetchOne()) {
        }
    }
    const int visible = append || FCursor < 0 ? BufferedCount() : FCursor;
    const int storage = visible < BufferedCount() ? VisibleToStorage(visible) : int(FRows.size());
    // An empty placeholder takes the place in FRows while the values live in FEditValues. View
    // entries from that place on move up by one: with FView {1, 4} and the cursor on storage row
    // 4, the view becomes {1, 5} and then {1, 4, 5}.
    FRows.insert(FRows.begin() + storage, TRecord());
    if (FFilterActive) {
        for (int &index : FView) {
            if (index >= storage)
                ++index;
        }
        FView.insert(FView.begin() + visible, storage);
    }
    FCursor = visible;
    FBof = FEof = false;
    FEditValues.assign(FDataFields.size(), TFieldValue());
    FOldValues = FEditValues;
    FEditCalc.assign(FCalcFields.size(), TFieldValue());
    // Set directly, not through SetState, so that deRowInserted reaches the controls before the
    // change of state.
    FState = dsInsert;
    ResetContext();
    DataEvent(deRowInserted, nullptr, visible);
    DataEvent(deUpdateState);
    try {
        DoOnNewRecord();
    } catch (...) {
        RemoveCurrentRow();
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
        throw;
    }
    // Defaults filled in by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new
    // row that nobody touched afterwards.
    FModified = false;
    RecalcEditBuffer();
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

// Read-only fields are exempt, since the user could not fill them in.
void TDataSet::CheckRequiredFields(const TField *except) const
{
    for (TField *field : FDataFields) {
        if (field != except && field->Required() && !field->ReadOnly() && field->IsNull())
            throw EDatabaseError(QStringLiteral("Das Feld \"%1\" muss einen Wert haben.").arg(field->DisplayName()));
    }
}

void TDataSet::InternalPost()
{
    CheckRequiredFields();
}

// Repeats the operation until it succeeds or the handler answers daFail or daAbort; each other
// action means another try. EAbort bypasses the handler.
void TDataSet::RunWithErrorEvent(const std::function<void()> &operation, const TDataSetErrorEvent &handler)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (const EAbort &) {
            throw;
        } catch (const Exception &error) {
            if (!handler)
                throw;
            TDataAction action = daFail;
            handler(this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::Post()
{
    CheckActive();
    if (!Editing())
        return;
    // Control text has to be in the buffer before the handlers and checks look at it. When any
    // step up to InternalPost throws, the dataset stays in edit or insert state with its buffers
    // intact.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    RunWithErrorEvent([this] { InternalPost(); }, OnPostError);
    TRecord &row = FRows[size_t(VisibleToStorage(FCursor))];
    // A new row receives its id only now. The filter is not asked again, so a posted row stays
    // visible until RefreshFilter even if it no longer passes.
    const qint64 id = FState == dsInsert ? ++FLastId : row.Id();
    row = TRecord(id, FEditValues);
    FCalcCacheId = 0;
    FModified = false;
    FEditValues.clear();
    FOldValues.clear();
    FEditCalc.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void TDataSet::RemoveCurrentRow()
{
    const int visible = FCursor;
    const int storage = VisibleToStorage(visible);
    // The view entry goes too and later indexes move down: removing storage row 4 from {1, 4, 5}
    // leaves {1, 4}.
    FRows.erase(FRows.begin() + storage);
    if (FFilterActive) {
        FView.erase(FView.begin() + visible);
        for (int &index : FView) {
            if (index > storage)
                --index;
        }
    }
    // If the last buffered row went, the next one is fetched to take its place; only when there is
    // none does the cursor step back.
    if (FCursor >= BufferedCount() && !EnsureRow(FCursor))
        FCursor = BufferedCount() - 1;
    FBof = FEof = IsEmpty();
    // The old context might point at a row that has moved or gone, so fields read as null until
    // the caller resets it.
    FContext = {};
    DataEvent(deRowDeleted, nullptr, visible);
}

void TDataSet::Cancel()
{
    if (!Editing())
        return;
    DoBeforeCancel();
    const bool wasInsert = FState == dsInsert;
    // A cancelled insert leaves the cursor on another row, hence the scroll event at the end; a
    // cancelled edit stays where it is.
    if (wasInsert)
        RemoveCurrentRow();
    FModified = false;
    FEditValues.clear();
    FOldValues.clear();
    FEditCalc.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    DoAfterCancel();
    if (wasInsert)
        DoAfterScroll();
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("Die Datenmenge enthält keinen Datensatz zum Löschen."));
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden."));
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    // Runs before the buffers are touched, so a failed deletion leaves the row and any pending
    // edit in place.
    RunWithErrorEvent([this] { InternalDelete(); }, OnDeleteError);
    RemoveCurrentRow();
    FModified = false;
    FEditValues.clear();
    FOldValues.clear();
    FEditCalc.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    Call(BeforeRefresh, this);
    InternalRefresh();
    FCalcCacheId = 0;
    ResetContext();
    DataEvent(deDataSetChange);
    Call(AfterRefresh, this);
}

// The cursor returns to its old position, not to the same record; with the cursor on index 7 and
// only 5 rows now, it lands on index 4. Ids start from 1 again, so earlier bookmarks follow the
// new numbering.
void TDataSet::ReloadRows()
{
    const int cursor = FCursor;
    FRows.clear();
    FView.clear();
    FAllFetched = false;
    FLastId = 0;
    FCalcCacheId = 0;
    FCursor = -1;
    if (cursor >= 0 && !EnsureRow(cursor))
        FCursor = BufferedCount() - 1;
    else
        FCursor = IsEmpty() ? -1 : qMax(cursor, 0);
    FBof = FCursor <= 0;
    FEof = IsEmpty();
    ResetContext();
}

// Run before moves, searches and inserts, so that no edit is left open on a row the cursor leaves.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (Editing()) {
        // Must precede the test of FModified: text still in a control becomes a change only when
        // it is written here.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    CheckEditing();
    DataEvent(deUpdateRecord);
}

// --- filter

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    FFiltered = filtered;
    if (Active())
        RefreshFilter();
}

void TDataSet::RefreshFilter()
{
    CheckActive();
    CheckBrowseMode();
    // Taken as a storage index while the old view still exists, because the cursor position loses
    // its meaning once FView is rebuilt.
    const int current = FCursor >= 0 ? VisibleToStorage(FCursor) : 0;
    FFilterActive = FFiltered && bool(OnFilterRecord);
    FView.clear();
    if (FFilterActive) {
        for (int i = 0; i < int(FRows.size()); ++i) {
            if (Accepts(i))
                FView.push_back(i);
        }
    }
    // The binary search needs FView in ascending order. It finds the current row or, if that was
    // filtered out, the next accepted one: with current 3 and FView {1, 4, 6} the cursor goes to
    // position 1, storage row 4.
    int visible = FFilterActive ? int(std::lower_bound(FView.begin(), FView.end(), current) - FView.begin()) : current;
    if (!EnsureRow(visible))
        visible = BufferedCount() - 1;
    FCursor = IsEmpty() ? -1 : visible;
    FBof = FEof = IsEmpty();
    FCalcCacheId = 0;
    ResetContext();
    DataEvent(deDataSetChange);
}

// --- controls

void TDataSet::AddDataSource(TDataSource *source)
{
    if (!FDataSources.contains(source))
        FDataSources.append(source);
}

void TDataSet::RemoveDataSource(TDataSource *source)
{
    FDataSources.removeAll(source);
}

// Calls may be nested. Only the outermost one records the state, against which EnableControls
// decides whether a state change has to be reported.
void TDataSet::DisableControls()
{
    if (FDisableCount++ == 0) {
        FDisableState = FState;
        FEventPending = false;
    }
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FDisableState != FState)
        DataEvent(deUpdateState);
    // However many events were held back, the controls get a single deDataSetChange, and none if
    // the dataset has been closed.
    if (FEventPending && Active())
        DataEvent(deDataSetChange);
    FEventPending = false;
}

void TDataSet::HoldFieldControls()
{
    ++FFieldControlsHeld;
}

// Sent with the last release, and only if the dataset is still closed; a dataset reopened in the
// meantime needs no such notice.
void TDataSet::ReleaseFieldControls()
{
    if (--FFieldControlsHeld == 0 && !Active())
        DataEvent(deCloseShown);
}

void TDataSet::DataEvent(TDataEvent event, TField *field, int row)
{
    // Opening and closing always reach the controls (a close destroys the
    // fields they may hold), and so do the steps that collect their text.
    const bool activity = event == deUpdateState && Active() != FNotifiedActive;
    if (FDisableCount > 0 && !activity && event != deUpdateRecord && event != deCheckBrowseMode
        && event != deCloseShown) {
        // A held event is not queued: its kind, field and row are lost, and only the fact that
        // something happened is kept for EnableControls.
        FEventPending = true;
        return;
    }
    if (event == deUpdateState)
        FNotifiedActive = Active();
    // A copy, since a handler may attach or detach sources during the loop.
    const QList<TDataSource *> sources = FDataSources;
    for (TDataSource *source : sources)
        source->DataEvent(event, field, row);
}

// --- events

void TDataSet::DoBeforeOpen() { Call(BeforeOpen, this); }
// The After handlers run when the change is complete and announced, so an exception from one does
// not undo it.
void TDataSet::DoAfterOpen() { Call(AfterOpen, this); }
// The Before handlers run ahead of the change they are named for; by throwing, one stops the
// operation.
void TDataSet::DoBeforeClose() { Call(BeforeClose, this); }
void TDataSet::DoAfterClose() { Call(AfterClose, this); }
void TDataSet::DoBeforeInsert() { Call(BeforeInsert, this); }
void TDataSet::DoAfterInsert() { Call(AfterInsert, this); }
void TDataSet::DoBeforeEdit() { Call(BeforeEdit, this); }
void TDataSet::DoAfterEdit() { Call(AfterEdit, this); }
void TDataSet::DoBeforePost() { Call(BeforePost, this); }
void TDataSet::DoAfterPost() { Call(AfterPost, this); }
void TDataSet::DoBeforeCancel() { Call(BeforeCancel, this); }
void TDataSet::DoAfterCancel() { Call(AfterCancel, this); }
void TDataSet::DoBeforeDelete() { Call(BeforeDelete, this); }
void TDataSet::DoAfterDelete() { Call(AfterDelete, this); }
void TDataSet::DoBeforeScroll() { Call(BeforeScroll, this); }
void TDataSet::DoAfterScroll() { Call(AfterScroll, this); }
void TDataSet::DoOnNewRecord() { Call(OnNewRecord, this); }
