#pragma once
// Properties of a database server, read through its services manager.

#include "platform/ibx/tibcustomservice.h"

class TIBServerProperties : public TIBCustomService
{
    Q_OBJECT
public:
    struct TVersionInfo
    {
        QString ServerVersion; // "LI-V3.0.11.33637 Firebird 3.0"
    };

    using TIBCustomService::TIBCustomService;

    void FetchVersionInfo();
    const TVersionInfo &VersionInfo() const { return FVersionInfo; }

private:
    TVersionInfo FVersionInfo;
};
