#pragma once
// Shutting a database down and bringing it online in the modes of newer
// servers. Each call starts the task and returns when the server has done
// it; the server's refusal is raised as EIBInterBaseError.

#include "platform/ibx/tibconfigservice.h"

class TqorIBConfigService : public TIBConfigService
{
    Q_OBJECT
public:
    // Mode: 0 normal, 2 single (one attachment of the owner), 3 full (none);
    // any other value means multi (owners only).
    // Kind: 0 forced (attachments are cut off after Timeout seconds),
    // 1 waits for open transactions, any other value waits for attachments.
    void BringOnline(int Mode);
    void Shutdown(int Mode, int Kind, int Timeout);
    // Forced writes: every page reaches the disk before the engine goes
    // on (Sync), or the system writes them when it likes.
    void SetForcedWrites(bool Sync);

    using TIBConfigService::TIBConfigService;

    // The mode byte the server takes for Mode.
    static quint8 ModeByte(int Mode);
};
