#pragma once
// The link between one dataset and the controls bound to it: it passes the
// dataset's notifications to its data links and its own events. A disabled
// source (Enabled false) tells its links that the dataset is inactive.
// Neither the source nor the dataset owns the other; whichever goes first
// detaches itself.

#include "platform/vcl/dbtypes.h"

#include <QList>
#include <QObject>

#include <functional>

class TDataLink;
class TDataSet;
class TField;

class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // Controls may put the dataset into edit state (default True).
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool autoEdit) { FAutoEdit = autoEdit; }
    // The dataset's state, inactive without a dataset or while disabled.
    TDataSetState State() const;
    // With AutoEdit, puts a browsing dataset into edit state.
    void Edit();

    // Field: the changed field for a field change, else nullptr.
    std::function<void(TDataSource *, TField *field)> OnDataChange;
    std::function<void(TDataSource *)> OnStateChange;
    std::function<void(TDataSource *)> OnUpdateData;

    // For datasets and links.
    void DataEvent(TDataEvent event, TField *field, int row);
    void AddDataLink(TDataLink *link);
    void RemoveDataLink(TDataLink *link);
    const QList<TDataLink *> &DataLinks() const { return FLinks; }
    void DataSetDestroyed(TDataSet *dataSet);

private:
    void NotifyLinks(TDataEvent event, TField *field, int row);

    TDataSet *FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    QList<TDataLink *> FLinks;
};
