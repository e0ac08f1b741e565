/*
 * Keeps a control's view of its data source up to date and hands the source's events on to virtual
 * notifications. Attaching, detaching, a read-only change and deUpdateState all end in
 * UpdateState, which alone sets FActive and FEditing. The data notifications fall back on one
 * another down to RecordChanged(nullptr), so a link that overrides only RecordChanged still hears
 * of scrolls, layout changes and whole-set changes.
 */
#include "platform/vcl/tdatalink.h"

#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasource.h"

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = source;
    if (FDataSource)
        FDataSource->AddDataLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly)
{
    if (readOnly == FReadOnly)
        return;
    FReadOnly = readOnly;
    UpdateState();
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // FEditing changes only in UpdateState, so the result is true only once the new state has
    // reached this link.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    if (FUpdating)
        return;
    // Writing the pending text may raise another request to write it; the flag stops that
    // recursion. Reset clears it even when UpdateData throws, or later requests would be ignored.
    FUpdating = true;
    struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FUpdating};
    UpdateData();
}

void TDataLink::UpdateState()
{
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    const bool editing = !FReadOnly && (state == dsEdit || state == dsInsert);
    // When both flags change, only ActiveChanged is called. Both are set beforehand, so an
    // override of it can rely on Editing() as well.
    if (active != FActive) {
        FActive = active;
        FEditing = editing;
        ActiveChanged();
    } else if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::SourceDestroyed()
{
    // The source is going away, so the pointer is dropped without RemoveDataLink, and the
    // destructor will not reach for it either.
    FDataSource = nullptr;
    UpdateState();
}

void TDataLink::DataEvent(TDataEvent event, TField *field, int row)
{
    switch (event) {
    case deUpdateState:
        UpdateState();
        break;
    case deFieldChange:
    case deRecordChange:
        if (FActive)
            RecordChanged(field);
        break;
    case deDataSetChange:
        if (FActive)
            DataSetChanged();
        break;
    case deDataSetScroll:
        // For this event the row argument carries the distance moved, not a row number.
        if (FActive)
            DataSetScrolled(row);
        break;
    case deLayoutChange:
        if (FActive)
            LayoutChanged();
        break;
    case deUpdateRecord:
        if (FActive)
            UpdateRecord();
        break;
    case deCheckBrowseMode:
        if (FActive)
            CheckBrowseMode();
        break;
    case deRowInserted:
        if (FActive)
            RowInserted(row);
        break;
    case deRowDeleted:
        if (FActive)
            RowDeleted(row);
        break;
    case deCloseShown:
        if (!FActive)
            CloseShown();
        break;
    }
}

void TDataLink::DataSetScrolled(int)
{
    DataSetChanged();
}

void TDataLink::DataSetChanged()
{
    RecordChanged(nullptr);
}

void TDataLink::LayoutChanged()
{
    DataSetChanged();
}
