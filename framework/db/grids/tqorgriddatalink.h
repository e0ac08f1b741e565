#pragma once
// The data link of the filtering data grid: tells the grid when its dataset
// opens or closes and fires the grid's OnDataChange for every change of
// data, cursor or layout.

#include "platform/vcl/tdatalink.h"

class TQORDBGrid;

class TQORGridDataLink : public TDataLink
{
public:
    explicit TQORGridDataLink(TQORDBGrid *grid) : FGrid(grid) {}

    TQORDBGrid *Grid() const { return FGrid; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;

private:
    TQORDBGrid *FGrid;
};
