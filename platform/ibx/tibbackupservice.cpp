#include "platform/ibx/tibbackupservice.h"

#include "platform/ibx/fbapi.h"

void TIBBackupService::SetServiceStartOptions()
{
    StartRequest(isc_action_svc_backup);
    AddString(isc_spb_dbname, DatabaseName());
    AddString(isc_spb_bkp_file, BackupFile());
    if (Verbose())
        AddTag(isc_spb_verbose);
    if (FOptions != 0)
        AddInt(isc_spb_options, qint32(FOptions));
}
