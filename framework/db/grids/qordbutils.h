#pragma once
// Small routines over datasets for the data-bound forms and grids.

class TDataSet;

// Evaluates the record filter of an open, filtered dataset again for its
// buffered rows, without reopening it; a pending edit is posted first. Does
// nothing when the dataset is closed or not filtered.
void RefreshFilteredDataSet(TDataSet *dataSet);
