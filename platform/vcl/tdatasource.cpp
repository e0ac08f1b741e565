/*
 * Passes each event first to the registered links and then to the matching callback of the source
 * itself. A change of dataset or of Enabled goes out as deUpdateState straight through
 * NotifyLinks, because DataEvent drops everything while the source is disabled.
 */
#include "platform/vcl/tdatasource.h"

#include "platform/vcl/tdatalink.h"
#include "platform/vcl/tdataset.h"

TDataSource::TDataSource(QObject *owner)
    : QObject(owner)
{
}

TDataSource::~TDataSource()
{
    // Detaching comes first, while the links are still registered, so they hear of the lost
    // dataset before SourceDestroyed.
    SetDataSet(nullptr);
    const QList<TDataLink *> links = FLinks;
    for (TDataLink *link : links)
        link->SourceDestroyed();
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->AddDataSource(this);
    NotifyLinks(deUpdateState, nullptr, -1);
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    NotifyLinks(deUpdateState, nullptr, -1);
}

TDataSetState TDataSource::State() const
{
    return FDataSet && FEnabled ? FDataSet->State() : dsInactive;
}

void TDataSource::Edit()
{
    // State() gives dsInactive without a dataset, so dsBrowse also proves that FDataSet is set.
    if (FAutoEdit && State() == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::DataEvent(TDataEvent event, TField *field, int row)
{
    if (!FEnabled)
        return;
    NotifyLinks(event, field, row);
}

void TDataSource::NotifyLinks(TDataEvent event, TField *field, int row)
{
    // Iterates a copy, since a link may add or remove links while it handles the event; one added
    // now misses this event.
    const QList<TDataLink *> links = FLinks;
    for (TDataLink *link : links)
        link->DataEvent(event, field, row);
    switch (event) {
    case deUpdateState:
        if (State() != FState) {
            // Stored before the callback, so a nested deUpdateState compares with the new state.
            // Disabling a browsing source goes from dsBrowse to dsInactive and fires once.
            FState = State();
            if (OnStateChange)
                OnStateChange(this);
        }
        break;
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::AddDataLink(TDataLink *link)
{
    if (!FLinks.contains(link))
        FLinks.append(link);
}

void TDataSource::RemoveDataLink(TDataLink *link)
{
    FLinks.removeAll(link);
}

void TDataSource::DataSetDestroyed(TDataSet *dataSet)
{
    if (dataSet != FDataSet)
        return;
    FDataSet = nullptr;
    NotifyLinks(deUpdateState, nullptr, -1);
}
