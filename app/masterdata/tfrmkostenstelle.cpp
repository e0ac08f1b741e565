/*
 * Fills in the descriptor by which TKostenDialog becomes the cost-centre dialog; the constructor
 * only passes it on.
 */
#include "app/masterdata/tfrmkostenstelle.h"

#include "app/mainwindow/tfrmmain.h"

// The entries are matched to TKind's members by position, so a new or moved member there needs the
// same change here.
const TKostenDialog::TKind TfrmKostenstelle::Kind = {
    "frmKostenstelle",
    "Kostenstelle",
    "KVR_KST",
    "KOSTENSTELLE",
    "ibdsKostenstelle",
    "edtKostenstelle",
    "Kostenstellen bearbeiten und auswählen",
    "Kostenstelle",
    "Kostenstelle fehlt",
    "Kostenstelle ist bereits vorhanden",
    "Fehler beim Speichern der Kostenstelle",
    "Möchten Sie die Kostenstelle wirklich löschen?",
    "Die Kostenstelle wird noch verwendet und kann nicht gelöscht werden.",
    {"FK_KVR_LOHNART_KST", "FK_KVR_BEWDAT_KST"},
    KvrEinstellung::DatenKst,
    &TfrmMain::FrameKostenstelleID,
};

TfrmKostenstelle::TfrmKostenstelle(TfrmMain &main)
    : TKostenDialog(main, Kind)
{
}
