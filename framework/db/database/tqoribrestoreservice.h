#pragma once
// The restore task with the two character-set repairs of newer servers: the
// character set that text data (FixFssData) and metadata (FixFssMetadata)
// were really written in when a backup claims UNICODE_FSS. An empty value
// leaves the repair out of the request.

#include "platform/ibx/tibrestoreservice.h"

class TqorIBRestoreService : public TIBRestoreService
{
    Q_OBJECT
public:
    using TIBRestoreService::TIBRestoreService;

    QString FixFssData() const { return FFixFssData; }
    void SetFixFssData(const QString &value) { FFixFssData = value; }
    QString FixFssMetadata() const { return FFixFssMetadata; }
    void SetFixFssMetadata(const QString &value) { FFixFssMetadata = value; }
    // Whether the values differ from their defaults (empty, "ISO8859_1" in
    // any letter case) and so belong in a stored configuration.
    bool FixFssDataStored() const { return !FFixFssData.isEmpty(); }
    bool FixFssMetadataStored() const;

protected:
    void SetServiceStartOptions() override;

private:
    QString FFixFssData;
    QString FFixFssMetadata = QStringLiteral("ISO8859_1");
};
