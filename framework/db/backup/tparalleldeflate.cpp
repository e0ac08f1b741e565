/*
 * Turns the bytes written to the device into one zlib stream on the target, compressing block by
 * block on a thread pool. writeData gathers bytes in FPending; each full block goes through
 * Submit, which queues a future in FRunning, and WriteDone takes results from the front of that
 * queue, so the output keeps the order of the input. Only the calling thread touches the target
 * and the running checksum. Finish must be called once, after the last write, to close the stream.
 * The first failure sets FFailed, which blocks everything after it.
 */
#include "framework/db/backup/tparalleldeflate.h"

#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

constexpr qsizetype DictionarySize = 32 * 1024;

QByteArray Bytes(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

// The two bytes zlib puts before a stream: deflate with a 32 KiB window, the
// level's class as zlib reports it, and the check bits.
QByteArray ZlibHeader(int level)
{
    if (level < 0)
        level = 6;
    const unsigned levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    // The two bytes, read as one big-endian number, must be divisible by 31. Level 6 gives 0x7880,
    // remainder 3, so 28 is added and the header becomes 78 9C.
    unsigned header = (0x78u << 8) | (levelClass << 6);
    header += 31 - header % 31;
    return Bytes({char(header >> 8), char(header & 0xFF)});
}

QByteArray BigEndian32(quint32 value)
{
    return Bytes({char(value >> 24), char((value >> 16) & 0xFF), char((value >> 8) & 0xFF), char(value & 0xFF)});
}

// One block as raw deflate data, byte-aligned at its end: a sync flush
// after it, or the stream's final block for the last one.
bool DeflateBlock(const QByteArray &input, const QByteArray &dictionary, int level, bool last, QByteArray &output)
{
    z_stream stream{};
    // Negative window bits ask for raw deflate data without header or trailer, since the blocks
    // are joined inside one shared frame.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const auto end = std::unique_ptr<z_stream, int (*)(z_stream *)>(&stream, deflateEnd);
    if (!dictionary.isEmpty()
        && deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.constData()),
                                uInt(dictionary.size()))
               != Z_OK)
        return false;
    // Room for incompressible data and the flush markers; grown if ever short.
    output.resize(qsizetype(deflateBound(&stream, uLong(input.size()))) + 64);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        // The position is derived from total_out on every round, because growing the buffer may
        // move it.
        stream.next_out = reinterpret_cast<Bytef *>(output.data()) + stream.total_out;
        stream.avail_out = uInt(output.size() - qsizetype(stream.total_out));
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        // A sync flush is complete only when output space is left over; a full buffer may mean
        // that more is waiting. The loop then goes on with a larger buffer.
        const bool done = last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0;
        if (done)
            break;
        output.resize(output.size() * 2);
    }
    output.resize(qsizetype(stream.total_out));
    return true;
}

} // namespace

TParallelDeflate::TParallelDeflate(QIODevice *target, int level, int threads, int reserve, qint64 blockSize)
    : FTarget(target), FLevel(level), FThreads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount())),
      FReserve(reserve), FBlockSize(blockSize)
{
    FPool.setMaxThreadCount(FThreads);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QByteArray start = ZlibHeader(level);
    if (reserve > 0) {
        // A stored block (not final) of Reserve bytes, filled in by Finish.
        const quint16 length = quint16(reserve);
        // A zero byte for the block type, then the length and its complement, both low byte first:
        // 300 reserved bytes give 00 2C 01 D3 FE. The length field has 16 bits, so Reserve may be
        // 65535 at most.
        start += Bytes({'\0', char(length & 0xFF), char(length >> 8), char(~length & 0xFF),
                        char((~length >> 8) & 0xFF)});
        FHeadAt = target->pos() + start.size();
        start += QByteArray(reserve, '\0');
    }
    WriteTarget(start);
    FPending.reserve(qsizetype(blockSize));
}

TParallelDeflate::~TParallelDeflate()
{
    // Blocks still in work are waited for, but their results are dropped unwritten.
    FPool.waitForDone();
}

QByteArray TParallelDeflate::Leading(qsizetype count) const
{
    // FFirst is set when the first block is submitted; before that the bytes are still in
    // FPending. At most one block's worth can be returned.
    return (FFirst.isNull() ? FPending : FFirst).left(count);
}

qint64 TParallelDeflate::readData(char *, qint64)
{
    return -1;
}

qint64 TParallelDeflate::writeData(const char *data, qint64 size)
{
    if (FFailed)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 piece = std::min(size - done, FBlockSize - FPending.size());
        FPending.append(data + done, qsizetype(piece));
        done += piece;
        if (FPending.size() == FBlockSize) {
            Submit(false);
            // Limits the blocks held in memory when the source is faster than the compression:
            // with 8 threads, 16 blocks may stay queued, 2 MiB of input at the default size.
            if (!WriteDone(std::size_t(2 * FThreads)))
                return -1;
        }
    }
    FDataSize += size;
    return size;
}

void TParallelDeflate::Submit(bool last)
{
    QByteArray input = std::move(FPending);
    FPending = QByteArray();
    FPending.reserve(qsizetype(FBlockSize));
    if (FFirst.isNull())
        FFirst = input;
    // The dictionary is the uncompressed input of the previous block, so a block need not wait for
    // its predecessor's result.
    const QByteArray dictionary = FPrevious.right(DictionarySize);
    FPrevious = input;
    const int level = FLevel;
    // The task captures copies and touches no member, so workers share no state with the device.
    // The shared pointer is there because a packaged_task cannot be copied.
    auto task = std::make_shared<std::packaged_task<TBlock()>>([input, dictionary, level, last] {
        TBlock block;
        block.InputSize = input.size();
        block.Adler = quint32(adler32(1, reinterpret_cast<const Bytef *>(input.constData()), uInt(input.size())));
        block.Ok = DeflateBlock(input, dictionary, level, last, block.Output);
        return block;
    });
    FRunning.push_back(task->get_future());
    if (FThreads == 1)
        (*task)();
    else
        FPool.start([task] { (*task)(); });
}

bool TParallelDeflate::WriteDone(std::size_t keep)
{
    while (!FRunning.empty()
           && (FRunning.size() > keep
               || FRunning.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        const TBlock block = FRunning.front().get();
        FRunning.pop_front();
        if (!block.Ok)
            return Fail(QStringLiteral("Die Daten konnten nicht komprimiert werden."));
        // Joins the checksums as if the data had been summed in one run, which needs the length of
        // the second part.
        FAdler = quint32(adler32_combine(FAdler, block.Adler, z_off_t(block.InputSize)));
        if (!WriteTarget(block.Output))
            return false;
    }
    return true;
}

bool TParallelDeflate::Finish(const QByteArray &head)
{
    if (FFailed)
        return false;
    // Submitted even when nothing is pending: data that ended exactly on a block boundary, or no
    // data at all, still needs a final block.
    Submit(true);
    if (!WriteDone(0))
        return false;
    quint32 adler = FAdler;
    if (FReserve > 0) {
        if (head.size() != FReserve)
            return Fail(QStringLiteral("Der Kopf der Daten hat nicht die vorgesehene Länge."));
        const auto headAdler =
            quint32(adler32(1, reinterpret_cast<const Bytef *>(head.constData()), uInt(head.size())));
        // The head is written last but stands first in the data, so its checksum goes in front of
        // that of the FDataSize bytes behind it.
        adler = quint32(adler32_combine(headAdler, FAdler, z_off_t(FDataSize)));
    }
    if (!WriteTarget(BigEndian32(adler)))
        return false;
    if (FReserve > 0) {
        const qint64 end = FTarget->pos();
        // The reserved block is stored uncompressed, so the head can be put in place without
        // changing any other byte. Afterwards the target stands at the stream's end again.
        if (!FTarget->seek(FHeadAt) || !WriteTarget(head) || !FTarget->seek(end))
            return Fail(FTarget->errorString());
    }
    return true;
}

bool TParallelDeflate::WriteTarget(const QByteArray &bytes)
{
    if (FFailed)
        return false;
    // A short write counts as a failure too, as a gap would spoil the stream.
    if (FTarget->write(bytes) != bytes.size())
        return Fail(FTarget->errorString());
    return true;
}

bool TParallelDeflate::Fail(const QString &reason)
{
    FFailed = true;
    setErrorString(reason);
    return false;
}
