#pragma once
// One zlib stream (header, deflate data, Adler-32 trailer) written to Target
// while data is written to this device, compressed by several threads at
// once. The data is cut into blocks; each block is deflated on its own,
// primed with the last 32 KiB of the block before it as dictionary, and
// ended by a sync flush (the last one by the stream's final block), so the
// pieces join into one ordinary stream that any zlib reader inflates. The
// output depends on the level and the block size only, never on the number
// of threads.
//
// Reserve bytes may be kept at the stream's start as one stored block whose
// contents are given only when the stream ends (Finish): a header that
// counts the data behind it. Target must then be seekable.
//
// Target must stay open while this lives; nothing is written by the
// destructor, so a stream that was not finished is incomplete on purpose.

#include <QByteArray>
#include <QIODevice>
#include <QThreadPool>

#include <deque>
#include <future>

class TParallelDeflate : public QIODevice
{
public:
    // Small enough that the last blocks, compressed once the data has ended,
    // add little to the time; large enough that priming costs nothing.
    static constexpr qint64 DefaultBlockSize = 128 * 1024;

    // Level as zlib takes it: 0 stores, 1 fastest ... 9 best, -1 default.
    // Threads 0 takes every core; 1 compresses in the writing thread.
    TParallelDeflate(QIODevice *target, int level, int threads = 0, int reserve = 0,
                     qint64 blockSize = DefaultBlockSize);
    ~TParallelDeflate() override;

    // Compresses what is pending, writes the trailer and Head into the
    // reserved block (Head must have Reserve bytes). False when Target
    // refused a write (errorString() tells why); writes fail from then on.
    bool Finish(const QByteArray &head = QByteArray());

    // The bytes of data written so far, and the first Count of them.
    qint64 DataSize() const { return FDataSize; }
    QByteArray Leading(qsizetype count) const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct TBlock
    {
        QByteArray Output;
        quint32 Adler = 0;
        qint64 InputSize = 0;
        bool Ok = false;
    };

    void Submit(bool last);
    // Writes the finished blocks in order; with Wait until at most Keep are
    // still being compressed.
    bool WriteDone(std::size_t keep);
    bool WriteTarget(const QByteArray &bytes);
    bool Fail(const QString &reason);

    QIODevice *FTarget;
    int FLevel;
    int FThreads;
    int FReserve;
    qint64 FBlockSize;
    qint64 FHeadAt = 0;
    QThreadPool FPool;
    std::deque<std::future<TBlock>> FRunning;
    QByteArray FPending;
    QByteArray FPrevious;
    QByteArray FFirst;
    qint64 FDataSize = 0;
    quint32 FAdler = 1;
    bool FFailed = false;
};
