#pragma once
// Routines of the program's backup file ("Datensicherungsdatei"): the copy
// with progress that packing and unpacking stream through, the zlib reading
// stream, the names of volumes, products and kinds of database, the size
// text and the rules for the backup password.

#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <memory>

class QFileDevice;
class TQORProgressStatus;
struct z_stream_s;

// Reads one zlib stream from Source, which must stay open while this lives.
// Reading ends at the stream's end; a damaged or incomplete stream ends
// reading with an error (Damaged()).
class TZDecompressionStream : public QIODevice
{
public:
    explicit TZDecompressionStream(QIODevice *source);
    ~TZDecompressionStream() override;

    bool isSequential() const override { return true; }

    bool Damaged() const { return FDamaged; }
    // True when everything up to the end of the stream has been read, the
    // stream's check sum matched and Source holds no byte after it.
    bool EndsCleanly();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    std::unique_ptr<z_stream_s> FStream;
    QIODevice *FSource;
    QByteArray FInput;
    bool FEnd = false;
    bool FDamaged = false;
};

// Copies Count bytes from Source to Dest. Without Status in one go; with it
// in Max(item Step) steps, moving the item's bar and stopping early when the
// progress window was cancelled. CompressedFile is the file that a
// compressing Dest writes to, or nullptr: with it the item's text shows the
// compression rate.
// A Count of 0 copies nothing (and fills the bar). True when all Count
// bytes were copied, false when cancelled. Throws
// Exception when Source ends early or fails, EWriteError when Dest refuses
// a write.
bool CopyWithProgress(QIODevice &source, QIODevice &dest, qint64 count, const QFileDevice *compressedFile, int step,
                      TQORProgressStatus *status);

// What the clerk reads when a medium has no room left.
QString NoRoomText();
// Whether the medium that holds (or is to hold) FileName has no room left.
bool MediumFull(const QString &fileName);
// Why a write to File failed: NoRoomText when its medium is full (whatever
// Qt made of it: a short write leaves the device's error unset), else
// Reason.
QString WriteFailureReason(const QFileDevice &file, const QString &reason);
// Puts File's buffered bytes on its medium and checks that the file holds
// Size bytes: a write the buffer accepted is only done once this passed.
// With Sync the system writes them through as well (for what must outlast a
// power cut or the stick being pulled; a network share tells of a full
// medium only then). Throws EWriteError with the reason.
void PutOnMedium(QFileDevice &file, qint64 size, bool sync);

// "1024 Bytes", "1 KB", "1,5 MB", "2,25 GB": the unit is the largest that
// Bytes exceeds, with at most two decimals and the German decimal comma.
QString FormatSize(qint64 bytes);

// 1 "Programmdatenbank", 2 "Globaldatenbank", 3 "Mandantendatenbank",
// 4 "Archivdatenbank", any other "unbekannte Datenbank".
QString DatabaseKindName(int number);

// The name of a product that writes backups (TQORIbDb::Programm()):
// "Kolvarendaten" for this program, "unbekanntes Programm" for none and for
// every product this program does not know.
QString ProgrammName(int programm);

// Volume K of a backup: FileName itself for K = 1, else FileName with its
// extension replaced by K in at least three digits ("x.bak" -> "x.002").
QString VolumeFileName(const QString &fileName, int k);

// A short string in a field of FieldSize bytes: the length byte, the
// characters in the 8-bit code page, zero bytes after them. Throws
// EConvertError for text the code page cannot hold and Exception for text
// longer than FieldSize - 1.
QByteArray ShortStringField(const QString &text, int fieldSize);
// The text of a short-string field; false when its length byte points past
// the field.
bool ReadShortString(const QByteArray &field, QString &text);

// A moment as days since 30 December 1899, the time of day as fraction
// (local time).
double DateTimeToDays(const QDateTime &moment);

// The longest backup password: its enciphered form (whole 16-byte blocks)
// must fit the 255 characters of the protection text.
constexpr int MaxBackupPasswordLength = 240;
// Whether Password can protect a backup: at most MaxBackupPasswordLength
// characters, all of them in the 8-bit code page of the backup file. On
// refusal *Message (when given) receives the German reason.
bool CheckBackupPassword(const QString &password, QString *message = nullptr);
