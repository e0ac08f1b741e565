#pragma once
// What a data-aware control or grid holds to hear its data source: override
// the notifications it cares for. A link does not own its source.

#include "platform/vcl/dbtypes.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *source);
    // The source's dataset, or nullptr.
    TDataSet *DataSet() const;
    // The source has an open dataset and is enabled.
    bool Active() const { return FActive; }
    // The dataset is in edit or insert state.
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);

    // Puts the dataset into edit state when the link is not read-only and
    // the source allows it (AutoEdit); returns Editing().
    bool Edit();
    // Asks the control to write its pending text (UpdateData), once.
    void UpdateRecord();

    // From the data source.
    void DataEvent(TDataEvent event, TField *field, int row);
    void SourceDestroyed();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    // Default: DataSetChanged().
    virtual void DataSetScrolled(int distance);
    // Default: RecordChanged(nullptr).
    virtual void DataSetChanged();
    // Default: DataSetChanged().
    virtual void LayoutChanged();
    // Field: the changed field, or nullptr for the whole row.
    virtual void RecordChanged(TField *field) {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void RowInserted(int row) {}
    virtual void RowDeleted(int row) {}
    // A close the dataset held from its field controls stays (the link is
    // inactive).
    virtual void CloseShown() {}

private:
    void UpdateState();

    TDataSource *FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};
