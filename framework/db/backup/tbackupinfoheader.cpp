/*
 * Turns the information header into its 271 stored bytes and back. Writing knows the version 4
 * layout alone, while reading takes the version word first and then picks the fields that version
 * has. The reading helper carries one failure flag through the whole sequence, so ReadFrom can
 * assign the fields in turn and check once at the end.
 */
#include "framework/db/backup/tbackupinfoheader.h"

#include "framework/db/backup/qoribbackupfile.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr int TextField = 256;

// Reads the fields of the stream one after the other; the first short read
// makes every later step fail.
class TFieldReader
{
public:
    explicit TFieldReader(QIODevice &stream) : FStream(stream) {}

    template <typename T>
    T Number()
    {
        // A short read yields fewer than sizeof(T) bytes, so they are converted only while FOk
        // holds; otherwise the field becomes 0.
        const QByteArray bytes = Bytes(sizeof(T));
        return FOk ? qFromLittleEndian<T>(bytes.constData()) : T(0);
    }

    QString Text()
    {
        QString text;
        const QByteArray bytes = Bytes(TextField);
        FOk = FOk && ReadShortString(bytes, text);
        return text;
    }

    bool Ok() const { return FOk; }

private:
    QByteArray Bytes(int count)
    {
        if (!FOk)
            return QByteArray();
        QByteArray bytes = FStream.read(count);
        FOk = bytes.size() == count;
        return bytes;
    }

    QIODevice &FStream;
    bool FOk = true;
};

} // namespace

QByteArray TBackupInfoHeader::ToBytes() const
{
    // Two bytes of version, four of number and eight of size make 14; the 256-byte text and the
    // product byte bring it to 271.
    QByteArray bytes(14, '\0');
    qToLittleEndian<quint16>(Version4, bytes.data());
    qToLittleEndian<qint32>(DatabaseNumber, bytes.data() + 2);
    qToLittleEndian<qint64>(ToolFileSize, bytes.data() + 6);
    bytes += ShortStringField(ProtectionText, TextField);
    bytes += char(quint8(Programm));
    return bytes;
}

TBackupInfoHeader::TReadResult TBackupInfoHeader::ReadFrom(QIODevice &stream)
{
    TFieldReader reader(stream);
    Version = reader.Number<quint16>();
    if (!reader.Ok())
        return rrInvalid;
    if (VersionNumber() == 0)
        return rrUnknownVersion;
    DatabaseNumber = reader.Number<qint32>();
    // Cleared so that a reused object keeps nothing from an earlier read in fields its version
    // lacks.
    DatabaseName.clear();
    ProtectionText.clear();
    DatabaseVersion.clear();
    Programm = 11;
    if (Version == Version4) {
        ToolFileSize = reader.Number<qint64>();
        ProtectionText = reader.Text();
        Programm = reader.Number<quint8>();
    } else {
        DatabaseName = reader.Text();
        ToolFileSize = reader.Number<qint32>();
        if (Version >= Version2)
            ProtectionText = reader.Text();
        if (Version == Version3)
            DatabaseVersion = reader.Text();
    }
    return reader.Ok() && ToolFileSize >= 0 ? rrOk : rrInvalid;
}

int TBackupInfoHeader::VersionNumber() const
{
    return Version >= Version1 && Version <= Version4 ? Version - Version1 + 1 : 0;
}
