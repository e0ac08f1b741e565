#pragma once
// "Kostentraeger": the cost units of the current client (table KVR_KTR).
// Maintenance from the main window; a pick and a look-up by number for the
// capture frame and the wage-type dialog.

#include "app/masterdata/tkostendialog.h"

class TfrmKostentraeger : public TKostenDialog
{
    Q_OBJECT

public:
    explicit TfrmKostentraeger(TfrmMain &main);

    // A pick positioned on the capture frame's cost unit; a caller may set
    // Query()->SetFilter("AKTIV = 1") before. On cancel the results stay 0
    // and empty.
    bool SelectKostentraeger() { return Select(); }
    // The cost unit of exactly this number of the current client, active or
    // not.
    bool FindKostentraeger(const QString &nummer) { return Find(nummer); }

    static const TKind Kind;
};
