/*
 * Reads the record at the head of a gbak file into the fields of TFirebirdBackupHeader and maps
 * its format number to a server type. Parse expects a zero byte, then attribute, length and value
 * in turn until attribute 0 closes the record. ReadFromFile opens the file and hands it to
 * ReadFromStream, which runs Parse inside a device transaction. GetServerType looks only at
 * FormatVersion, so it needs a successful read first.
 */
#include "framework/db/backup/tfirebirdbackupheader.h"

#include "framework/db/database/tqoribdb.h"
#include "platform/vcl/ansistring.h"

#include <QFile>

namespace {

enum TBackupAttribute : quint8 {
    attEnd = 0,
    attBackupDate = 1,
    attFormatVersion = 2,
    attCompressed = 4,
    attTransportable = 5,
    attBlockSize = 6,
    attDatabaseFileName = 7,
    attVolumeNumber = 8,
};

// The client library's integer conversion: little-endian, the last byte
// carrying the sign; more than four bytes give 0.
int VaxInteger(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > 4)
        return 0;
    qint32 value = 0;
    int shift = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i, shift += 8)
        value += qint32(quint8(bytes[i])) << shift;
    // Only the last byte is taken as signed: FF FF gives 255 - 256 = -1, while 0A 00 gives 10.
    value += qint32(qint8(bytes.back())) * (qint32(1) << shift);
    return value;
}

} // namespace

void TFirebirdBackupHeader::Clear()
{
    *this = TFirebirdBackupHeader();
}

bool TFirebirdBackupHeader::ReadFromStream(QIODevice &stream)
{
    stream.startTransaction();
    const bool ok = Parse(stream);
    stream.rollbackTransaction();
    // Parse fills the fields as it goes, so a record that breaks off halfway would otherwise leave
    // some of them set.
    if (!ok)
        Clear();
    return ok;
}

bool TFirebirdBackupHeader::ReadFromFile(const QString &fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ReadFromStream(file);
}

bool TFirebirdBackupHeader::Parse(QIODevice &stream)
{
    Clear();
    char record = 0;
    if (!stream.getChar(&record) || record != 0)
        return false;
    for (;;) {
        char attribute = 0;
        if (!stream.getChar(&attribute))
            return false;
        if (quint8(attribute) == attEnd)
            return true;
        char length = 0;
        if (!stream.getChar(&length))
            return false;
        // Without the cast to quint8, lengths from 128 to 255 could turn negative where char is
        // signed.
        const QByteArray value = stream.read(quint8(length));
        if (value.size() != quint8(length))
            return false;
        switch (quint8(attribute)) {
        case attBackupDate:
            if (value.size() > 29)
                return false;
            BackupDate = Ansi::Decode(value);
            break;
        case attFormatVersion:
            FormatVersion = VaxInteger(value);
            break;
        case attCompressed:
            Compressed = VaxInteger(value) != 0;
            break;
        case attTransportable:
            Transportable = VaxInteger(value) != 0;
            break;
        case attBlockSize:
            BlockSize = VaxInteger(value);
            break;
        case attDatabaseFileName:
            DatabaseFileName = Ansi::DecodeUtf8OrAnsi(value);
            ProtectionKey = Ansi::Decode(value);
            break;
        case attVolumeNumber:
            VolumeNumber = VaxInteger(value);
            break;
        default:
            return false;
        }
    }
}

int TFirebirdBackupHeader::GetServerType() const
{
    // Index 0 is left out of the search because it is the answer for an unknown format.
    for (int type = ServerTypeCount - 1; type > 0; --type) {
        if (ServerTypes[type].BackupFormat == FormatVersion)
            return type;
    }
    return 0;
}
