#pragma once
// The leading record of a file written by the server's backup tool (gbak or
// the services manager): when and by which backup format it was written and
// the database name the tool recorded. Only this record is read; the rest of
// the tool's file is passed on unread.

#include <QString>

class QIODevice;

class TFirebirdBackupHeader
{
public:
    // Parsed from attribute 1, at most 29 characters, as the tool wrote it.
    QString BackupDate;
    int FormatVersion = 0;
    bool Compressed = false;
    bool Transportable = false;
    int BlockSize = 0;
    // The database as the tool was given it, at most 255 bytes: the engine
    // writes it in the system's character set, UTF-8 on Linux, the Windows
    // program's engine in code page 1252 (DecodeUtf8OrAnsi).
    QString DatabaseFileName;
    // The same bytes in code page 1252: the key the backup container's
    // protection text has always been enciphered with.
    QString ProtectionKey;
    int VolumeNumber = 0;

    // All texts empty, all numbers 0.
    void Clear();

    // Parses the record at Stream's position. Whatever the outcome, Stream is
    // put back to that position afterwards (a sequential stream keeps the
    // bytes read in its buffer), so the whole tool file can still be copied.
    // False, with the fields cleared, for a record that is not the tool's:
    // a first byte other than 0, an unknown attribute, a text over its limit
    // or a short read.
    bool ReadFromStream(QIODevice &stream);
    // False when the file does not exist or cannot be opened, else
    // ReadFromStream of it.
    bool ReadFromFile(const QString &fileName);

    // The server type (index in ServerTypes, framework/db/database/tqoribdb.h) whose
    // backup tool writes FormatVersion, searched from the newest down: 10 is
    // Firebird 3.0, 6 Firebird 1.5 (not InterBase 6); 0 for any unknown format.
    int GetServerType() const;

private:
    bool Parse(QIODevice &stream);
};
