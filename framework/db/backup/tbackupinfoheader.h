#pragma once
// The information header at the start of a backup's compressed stream,
// followed directly by the backup tool's file. Version $1114 (271 bytes) is
// written; $1111 to $1113 are read as well. Numbers are little-endian; texts
// are short strings of the 8-bit code page in 256-byte fields.

#include <QString>

class QIODevice;

class TBackupInfoHeader
{
public:
    static constexpr quint16 Version1 = 0x1111; // kind, database name, 32-bit size
    static constexpr quint16 Version2 = 0x1112; // + protection text in plain
    static constexpr quint16 Version3 = 0x1113; // + database version text
    static constexpr quint16 Version4 = 0x1114; // kind, 64-bit size, enciphered protection text, product
    static constexpr int Size = 271;

    enum TReadResult { rrOk, rrUnknownVersion, rrInvalid };

    quint16 Version = Version4;
    // The writing connection's DatabaseNumber.
    qint32 DatabaseNumber = 0;
    // Versions 1 to 3 only; version 4 takes it from the tool file.
    QString DatabaseName;
    qint64 ToolFileSize = 0;
    // As stored: plain in versions 2 and 3, enciphered in version 4 (8-bit
    // text, one character per byte), empty when the backup has no password.
    QString ProtectionText;
    // Version 3 only.
    QString DatabaseVersion;
    // The product that wrote the backup; 11 (none) before version 4.
    int Programm = 11;

    // The version-4 form. Throws Exception when ProtectionText does not fit
    // its 255 characters or holds a character that is no byte.
    QByteArray ToBytes() const;
    // Reads the header at Stream's position: rrUnknownVersion right after a
    // version word outside $1111 to $1114, rrInvalid for a short read, a text
    // past its field or a negative size.
    TReadResult ReadFrom(QIODevice &stream);
    // 1 to 4 for the known versions, 0 for any other.
    int VersionNumber() const;
};
