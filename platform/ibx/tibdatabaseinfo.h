#pragma once
// Information that an open database gives about itself.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>

class TIBDatabase;

class TIBDatabaseInfo : public QObject
{
    Q_OBJECT
public:
    explicit TIBDatabaseInfo(QObject *owner = nullptr);

    TIBDatabase *Database() const { return FDatabase; }
    void SetDatabase(TIBDatabase *database) { FDatabase = database; }

    int ODSMajorVersion();
    int ODSMinorVersion();
    int PageSize();
    // Allocated pages of the database file.
    int Allocation();
    int SweepInterval();
    bool ForcedWrites();
    bool ReadOnly();
    int DBSQLDialect();
    // One entry per attachment, this connection included.
    QStringList UserNames();

    // The raw answer to one information item, in a buffer of BufferSize
    // bytes: item, two-byte length, value, ... as the engine sends it.
    QByteArray GetInfo(unsigned char item, int bufferSize = 512);

    // A timestamp as the engine sends it in information answers (eight
    // bytes: day number and time of day).
    static QDateTime DecodeTimestamp(const char *data);

private:
    int IntItem(unsigned char item);

    TIBDatabase *FDatabase = nullptr;
};
