#pragma once
// "Kostenstelle": the cost centres of the current client (table KVR_KST).
// Maintenance from the main window; a pick and a look-up by number for the
// capture frame and the wage-type dialog.

#include "app/masterdata/tkostendialog.h"

class TfrmKostenstelle : public TKostenDialog
{
    Q_OBJECT

public:
    explicit TfrmKostenstelle(TfrmMain &main);

    // A pick positioned on the capture frame's cost centre; a caller may set
    // Query()->SetFilter("AKTIV = 1") before. On cancel the results stay 0
    // and empty.
    bool SelectKostenstelle() { return Select(); }
    // The cost centre of exactly this number of the current client, active
    // or not.
    bool FindKostenstelle(const QString &nummer) { return Find(nummer); }

    static const TKind Kind;
};
