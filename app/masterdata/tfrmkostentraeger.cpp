/*
 * Fills in the descriptor by which TKostenDialog becomes the cost-unit dialog; the constructor
 * only passes it on.
 */
#include "app/masterdata/tfrmkostentraeger.h"

#include "app/mainwindow/tfrmmain.h"

// The entries are matched by position, so neighbouring texts must not be swapped: the compiler
// accepts one string in place of another.
const TKostenDialog::TKind TfrmKostentraeger::Kind = {
    "frmKostentraeger",
    "Kostentraeger",
    "KVR_KTR",
    "KOSTENTRAEGER",
    "ibdsKostentraeger",
    "edtKostentraeger",
    "Kostenträger bearbeiten und auswählen",
    "Kostenträger",
    "Kostenträger fehlt",
    "Kostenträger ist bereits vorhanden",
    "Fehler beim Speichern des Kostenträgers",
    "Möchten Sie den Kostenträger wirklich löschen?",
    "Der Kostenträger wird noch verwendet und kann nicht gelöscht werden.",
    {"FK_KVR_LOHNART_KTR", "FK_KVR_BEWDAT_KTR"},
    KvrEinstellung::DatenKtr,
    &TfrmMain::FrameKostentraegerID,
};

TfrmKostentraeger::TfrmKostentraeger(TfrmMain &main)
    : TKostenDialog(main, Kind)
{
}
