/*
 * Changes a database's mode and write policy through the services manager. Each method sends one
 * properties request, naming the database first and its clauses after it, and then blocks until
 * the task has ended.
 */
#include "framework/db/database/tqoribconfigservice.h"

namespace {
// Numbers of the server's services interface.
constexpr quint8 actionProperties = 8;
constexpr quint8 spbDbName = 106;
constexpr quint8 spbPrpForceShutdown = 41;
constexpr quint8 spbPrpAttachmentsShutdown = 42;
constexpr quint8 spbPrpTransactionsShutdown = 43;
constexpr quint8 spbPrpShutdownMode = 44;
constexpr quint8 spbPrpOnlineMode = 45;
constexpr quint8 spbPrpWriteMode = 12;
constexpr quint8 spbPrpWmAsync = 37;
constexpr quint8 spbPrpWmSync = 38;
} // namespace

quint8 TqorIBConfigService::ModeByte(int Mode)
{
    switch (Mode) {
    case 0:
    case 2:
    case 3:
        return quint8(Mode);
    default:
        // Multi doubles as the fallback, so a Mode of 7 is sent as 1 instead of being refused.
        return 1;
    }
}

void TqorIBConfigService::BringOnline(int Mode)
{
    StartRequest(actionProperties);
    AddString(spbDbName, DatabaseName());
    AddByte(spbPrpOnlineMode, ModeByte(Mode));
    SendRequest();
    WaitForEnd();
}

void TqorIBConfigService::SetForcedWrites(bool Sync)
{
    StartRequest(actionProperties);
    AddString(spbDbName, DatabaseName());
    AddByte(spbPrpWriteMode, Sync ? spbPrpWmSync : spbPrpWmAsync);
    SendRequest();
    WaitForEnd();
}

void TqorIBConfigService::Shutdown(int Mode, int Kind, int Timeout)
{
    StartRequest(actionProperties);
    AddString(spbDbName, DatabaseName());
    AddByte(spbPrpShutdownMode, ModeByte(Mode));
    // The chosen item carries Timeout as its value, so the kind and the wait reach the server as
    // one clause.
    const quint8 kindItem = Kind == 0   ? spbPrpForceShutdown
                            : Kind == 1 ? spbPrpTransactionsShutdown
                                        : spbPrpAttachmentsShutdown;
    AddInt(kindItem, Timeout);
    SendRequest();
    WaitForEnd();
}
