/*
 * Builds the restore request: action first, then backup file, target database and options; a page
 * size is sent only when positive.
 */
#include "platform/ibx/tibrestoreservice.h"

#include "platform/ibx/fbapi.h"

void TIBRestoreService::SetServiceStartOptions()
{
    StartRequest(isc_action_svc_restore);
    AddString(isc_spb_bkp_file, BackupFile());
    AddString(isc_spb_dbname, DatabaseName());
    if (Verbose())
        AddTag(isc_spb_verbose);
    AddInt(isc_spb_options, qint32(FOptions));
    if (FPageSize > 0)
        AddInt(isc_spb_res_page_size, FPageSize);
}
