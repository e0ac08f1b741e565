/*
 * Fills the service request for a repair action: database name, then option flags, 0x81 by
 * default.
 */
#include "platform/ibx/tibvalidationservice.h"

#include "platform/ibx/fbapi.h"

void TIBValidationService::SetServiceStartOptions()
{
    StartRequest(isc_action_svc_repair);
    AddString(isc_spb_dbname, FDatabaseName);
    AddInt(isc_spb_options, qint32(FOptions));
}
