/*
 * Settles a pending edit, then has an open, filtered dataset evaluate its rows again.
 */
#include "framework/db/grids/qordbutils.h"

#include "platform/vcl/tdataset.h"

void RefreshFilteredDataSet(TDataSet *dataSet)
{
    if (!dataSet || !dataSet->Active() || !dataSet->Filtered())
        return;
    if (dataSet->Editing())
        dataSet->Post();
    dataSet->RefreshFilter();
}
