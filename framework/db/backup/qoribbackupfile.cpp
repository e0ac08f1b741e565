/*
 * Provides the stream, copy and format helpers that reading and writing a backup file build on.
 * Compressed data is pulled through TZDecompressionStream, and CopyWithProgress moves bytes
 * between two devices in pieces, checking for cancellation between them. Refused writes surface as
 * EWriteError, with the reason worked out from the file and the free space of its medium.
 * PutOnMedium belongs after the last write, because only then can the file's size be checked. The
 * remaining functions turn sizes, names, dates and passwords into the forms the backup uses.
 */
#include "framework/db/backup/qoribbackupfile.h"

#include "framework/core/qorsysutils.h"
#include "framework/db/backup/ewriteerror.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorformatsettings.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

} // namespace

// ---- Decompression -------------------------------------------------------------

TZDecompressionStream::TZDecompressionStream(QIODevice *source)
    : FStream(std::make_unique<z_stream_s>()), FSource(source)
{
    // make_unique has zeroed the structure, which zlib needs here: null allocators select its own,
    // and no input is pending.
    if (inflateInit(FStream.get()) != Z_OK)
        throw Exception(QStringLiteral("Die Entpackung konnte nicht gestartet werden."));
    open(QIODevice::ReadOnly);
}

TZDecompressionStream::~TZDecompressionStream()
{
    inflateEnd(FStream.get());
}

qint64 TZDecompressionStream::writeData(const char *, qint64)
{
    return -1;
}

qint64 TZDecompressionStream::readData(char *data, qint64 maxSize)
{
    if (FEnd || FDamaged)
        return -1;
    if (maxSize <= 0)
        return 0;
    FStream->next_out = reinterpret_cast<Bytef *>(data);
    // At most 1 MiB (16 times 64 KiB) per call, which also keeps a large request within zlib's
    // 32-bit counter. Callers may get fewer bytes than they asked for.
    FStream->avail_out = uInt(std::min<qint64>(maxSize, ChunkSize * 16));
    const uInt wanted = FStream->avail_out;
    // Repeats until at least one byte came out, because a block of input, such as the stream's
    // header alone, can yield nothing yet.
    while (FStream->avail_out == wanted) {
        if (FStream->avail_in == 0) {
            // FInput is a member because zlib keeps a pointer into it between calls. It may be
            // replaced only when avail_in is 0, or unread input would be lost.
            FInput = FSource->read(ChunkSize);
            if (FInput.isEmpty()) {
                // The source ended in the middle of the stream.
                FDamaged = true;
                setErrorString(QStringLiteral("Die Daten sind unvollständig."));
                return -1;
            }
            FStream->next_in = reinterpret_cast<Bytef *>(FInput.data());
            FStream->avail_in = uInt(FInput.size());
        }
        const int result = inflate(FStream.get(), Z_NO_FLUSH);
        // zlib reports the end only after the check sum matched. Bytes produced in this same call
        // are still delivered below; the next call returns -1.
        if (result == Z_STREAM_END) {
            FEnd = true;
            break;
        }
        if (result != Z_OK) {
            FDamaged = true;
            setErrorString(QStringLiteral("Die Daten sind beschädigt."));
            return -1;
        }
    }
    const qint64 produced = qint64(wanted - FStream->avail_out);
    // The loop leaves without output only at the stream's end, so 0 bytes here means there is
    // nothing more to read.
    return produced > 0 ? produced : -1;
}

bool TZDecompressionStream::EndsCleanly()
{
    char probe = 0;
    // The last data can be handed out before the trailer was looked at; this read drives zlib
    // through it. If data is still left, the probe consumes a byte of it and the answer is false.
    if (read(&probe, 1) != -1 || FDamaged || !FEnd)
        return false;
    // Bytes after the stream's trailer, in the last block read or after it.
    return FStream->avail_in == 0 && FSource->read(1).isEmpty();
}

// ---- Copy ----------------------------------------------------------------------

namespace {

void CopyBlock(QIODevice &source, QIODevice &dest, qint64 count)
{
    QByteArray buffer;
    while (count > 0) {
        buffer = source.read(std::min(count, ChunkSize));
        // Count is still above 0 here, so an empty read means that the source ended early or
        // failed.
        if (buffer.isEmpty())
            throw Exception(QStringLiteral("Die Daten sind unvollständig oder beschädigt."));
        if (dest.write(buffer) != buffer.size()) {
            // Only a file can be asked about its medium; for another device, such as a compressing
            // one, its own error text has to do.
            const auto *file = qobject_cast<const QFileDevice *>(&dest);
            throw EWriteError(file ? WriteFailureReason(*file, dest.errorString()) : dest.errorString());
        }
        count -= buffer.size();
    }
}

} // namespace

bool CopyWithProgress(QIODevice &source, QIODevice &dest, qint64 count, const QFileDevice *compressedFile, int step,
                      TQORProgressStatus *status)
{
    if (!status) {
        CopyBlock(source, dest, count);
        return true;
    }
    const int max = status->GetMax(step);
    // 1000 bytes with a maximum of 100 go in pieces of 10. For 50 bytes the division gives 0, so
    // the piece is raised to 1 byte; the inner maximum prevents a division by zero.
    const qint64 stepSize = std::max<qint64>(1, count / std::max(1, max));
    status->SetPosition(step, 0);
    qint64 copied = 0;
    // Cancelling takes effect between pieces, and what was copied until then stays in Dest.
    while (copied < count && !status->Cancelled()) {
        const qint64 piece = std::min(stepSize, count - copied);
        CopyBlock(source, dest, piece);
        copied += piece;
        status->SetPosition(step, int(std::llround(double(max) * double(copied) / double(count))));
        if (compressedFile) {
            // Compressed size against the bytes read so far: 300 bytes in the file after 1000
            // copied show as 30%. Copied is at least 1 here.
            const qint64 rate = std::llround(100.0 * double(compressedFile->size()) / double(copied));
            status->SetText(step, QStringLiteral("Komprimieren. Rate: %1%").arg(rate));
        }
    }
    // Judged by the bytes, not by the cancel flag: a cancel that arrives after the last piece
    // still counts as a complete copy.
    if (copied < count)
        return false;
    status->SetPosition(step, max);
    return true;
}

// ---- The medium ----------------------------------------------------------------

namespace {

// Below this a medium whose write failed counts as full: the file system
// keeps a few blocks back for itself.
constexpr qint64 FullBelow = 64 * 1024;

bool NoRoomError(int error)
{
    // A used-up quota and a file larger than the system permits are told as a lack of room too.
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace

bool MediumFull(const QString &fileName)
{
    // Asks about the folder, so the file itself need not exist yet. A medium that cannot be
    // queried counts as not full.
    const QStorageInfo storage(QFileInfo(fileName).absolutePath());
    return storage.isValid() && storage.bytesAvailable() < FullBelow;
}

QString NoRoomText()
{
    return QStringLiteral("Auf diesem Datenträger ist kein Platz mehr vorhanden.");
}

QString WriteFailureReason(const QFileDevice &file, const QString &reason)
{
    if (file.error() == QFileDevice::ResourceError || MediumFull(file.fileName()))
        return NoRoomText();
    return reason.isEmpty() ? QStringLiteral("Die Daten konnten nicht geschrieben werden.") : reason;
}

void PutOnMedium(QFileDevice &file, qint64 size, bool sync)
{
    // Qt's own buffer has to reach the system first; otherwise fsync and the size check below
    // would miss those bytes.
    if (!file.flush())
        throw EWriteError(WriteFailureReason(file, file.errorString()));
    const int fd = file.handle();
    if (fd < 0)
        throw EWriteError(WriteFailureReason(file, file.errorString()));
    if (sync && ::fsync(fd) != 0) {
        // Saved at once, because later calls may change errno.
        const int error = errno;
        throw EWriteError(NoRoomError(error) ? NoRoomText() : WriteFailureReason(file, SysErrorText(error)));
    }
    struct stat st {};
    // Size is the length of the whole file, not of the last write. A short file is reported as a
    // write error even though no call failed.
    if (::fstat(fd, &st) != 0 || st.st_size != size)
        throw EWriteError(WriteFailureReason(
            file, QStringLiteral("Die Datei hat %1 statt %2 Bytes.").arg(qint64(st.st_size)).arg(size)));
}

// ---- Names and texts -----------------------------------------------------------

QString FormatSize(qint64 bytes)
{
    struct TUnit
    {
        qint64 Size;
        const char *Name;
    };
    static const TUnit Units[] = {
        {1073741824, "GB"},
        {1048576, "MB"},
        {1024, "KB"},
        {1, "Bytes"},
    };
    const TUnit *unit = &Units[3];
    for (const TUnit &candidate : Units) {
        // The units run from large to small, so the first hit is the largest. The comparison is
        // strict: 1024 stays "1024 Bytes", while 0 and 1 match no unit and keep the default.
        if (bytes > candidate.Size) {
            unit = &candidate;
            break;
        }
    }
    // "#.##": at most two decimals, none shown when they are zero.
    const qint64 hundredths = std::llround(double(bytes) * 100.0 / double(unit->Size));
    QString text = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction != 0) {
        // Padded to two digits so that 105 hundredths become "1,05" and not "1,5"; a trailing zero
        // then goes, turning "50" into "5".
        QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += FormatSettings().DecimalSeparator + decimals;
    }
    return text + QLatin1Char(' ') + QLatin1String(unit->Name);
}

QString DatabaseKindName(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("Programmdatenbank");
    case 2:
        return QStringLiteral("Globaldatenbank");
    case 3:
        return QStringLiteral("Mandantendatenbank");
    case 4:
        return QStringLiteral("Archivdatenbank");
    default:
        return QStringLiteral("unbekannte Datenbank");
    }
}

QString ProgrammName(int programm)
{
    return programm == TQORIbDb::ProgrammKolvarendaten ? QStringLiteral("Kolvarendaten")
                                                       : QStringLiteral("unbekanntes Programm");
}

QString VolumeFileName(const QString &fileName, int k)
{
    if (k == 1)
        return fileName;
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a folder: "/a.b/x" has its dot at 2 and its name at 5, so
    // volume 2 is "/a.b/x.002".
    const QString base = dot >= nameStart ? fileName.left(dot) : fileName;
    return base + QStringLiteral(".%1").arg(k, 3, 10, QLatin1Char('0'));
}

QByteArray ShortStringField(const QString &text, int fieldSize)
{
    const QByteArray bytes = Ansi::Encode(text);
    // One byte of the field goes to the length. As that byte holds at most 255, FieldSize must not
    // exceed 256.
    if (bytes.size() > fieldSize - 1)
        throw Exception(QStringLiteral("Der Text \"%1\" ist länger als %2 Zeichen.").arg(text).arg(fieldSize - 1));
    QByteArray field(fieldSize, '\0');
    // "abc" in a field of 8 becomes the byte 3, the three characters and four zero bytes.
    field[0] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), field.begin() + 1);
    return field;
}

bool ReadShortString(const QByteArray &field, QString &text)
{
    // Read as unsigned, since a plain char may turn lengths above 127 negative. A field of 8 bytes
    // accepts lengths up to 7; on refusal Text is left untouched.
    if (field.isEmpty() || quint8(field[0]) > field.size() - 1)
        return false;
    text = Ansi::Decode(field.mid(1, quint8(field[0])));
    return true;
}

double DateTimeToDays(const QDateTime &moment)
{
    const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    // 1 January 1900 at 12:00 gives 2.5: two whole days plus 43200000 of the day's 86400000
    // milliseconds.
    return double(moment.date().toJulianDay() - dayZero) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

bool CheckBackupPassword(const QString &password, QString *message)
{
    bool encodable = false;
    const QByteArray bytes = Ansi::TryEncode(password, &encodable);
    QString reason;
    // Comes before the length check, because the encoded length says something only when the whole
    // text could be encoded.
    if (!encodable)
        reason = QStringLiteral("Das Passwort enthält Zeichen, die in einer Datensicherung nicht gespeichert werden "
                                "können.");
    else if (bytes.size() > MaxBackupPasswordLength)
        reason = QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein.").arg(MaxBackupPasswordLength);
    // Written on success as well, so an older reason in the caller's string is cleared.
    if (message)
        *message = reason;
    return reason.isEmpty();
}
