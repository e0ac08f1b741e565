/*
 * Wraps the engine's interface for the access layer: shared entry points, error conversion,
 * parameter blocks and date encoding. Engine calls in Xpb run through Call, which hands a failed
 * status to Raise, and Raise throws it as EIBInterBaseError. A parameter block is filled item by
 * item, then read through Length and Buffer while the Xpb is still alive.
 */
#include "platform/ibx/fbapi.h"

#include "platform/vcl/ansistring.h"

#include <QStringDecoder>

namespace ibx {

Firebird::IMaster *Master()
{
    // Fetched on first use and kept for the whole process.
    static Firebird::IMaster *master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil *Util()
{
    return Master()->getUtilInterface();
}

Firebird::IProvider *Provider()
{
    // One dispatcher for the whole process; the engine routes local paths to
    // the embedded engine and "host:path" names to a server.
    static Firebird::IProvider *provider = Master()->getDispatcher();
    return provider;
}

QString MessageText(const char *text)
{
    const QByteArray bytes(text);
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes, so the fallback below takes effect.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString result = utf8.decode(bytes);
    if (utf8.hasError())
        result = Ansi::Decode(bytes);
    return result;
}

void Raise(const Firebird::IStatus *status)
{
    const ISC_STATUS *errors = status->getErrors();
    // The error code follows its isc_arg_gds marker; a vector that starts otherwise reports 0.
    const qint64 ibErrorCode = (errors[0] == isc_arg_gds) ? errors[1] : 0;
    const int sqlCode = isc_sqlcode(errors);

    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = errors;
    // Each call writes one message and moves the cursor on, until 0 marks the end. The texts are
    // copied, as Call disposes the status while the exception leaves it.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << MessageText(buffer);
    throw EIBInterBaseError(lines.join(QStringLiteral("\r\n")), sqlCode, ibErrorCode);
}

Xpb::Xpb(unsigned kind)
{
    // If this throws, the destructor does not run, and there is no builder to dispose.
    FBuilder = Call([&](Status &st) { return Util()->getXpbBuilder(&st, kind, nullptr, 0); });
}

Xpb::~Xpb()
{
    if (FBuilder)
        FBuilder->dispose();
}

void Xpb::Tag(unsigned char tag)
{
    Call([&](Status &st) { FBuilder->insertTag(&st, tag); });
}

void Xpb::Int(unsigned char tag, int value)
{
    Call([&](Status &st) { FBuilder->insertInt(&st, tag, value); });
}

void Xpb::Bytes(unsigned char tag, const QByteArray &value)
{
    Call([&](Status &st) { FBuilder->insertBytes(&st, tag, value.constData(), unsigned(value.size())); });
}

unsigned Xpb::Length() const
{
    return Call([&](Status &st) { return FBuilder->getBufferLength(&st); });
}

const unsigned char *Xpb::Buffer() const
{
    // The bytes belong to the builder and go with it, so they must be used before the Xpb is
    // destroyed.
    return Call([&](Status &st) { return FBuilder->getBuffer(&st); });
}

ParamLine SplitParamLine(const QString &line)
{
    const int eq = int(line.indexOf(QLatin1Char('=')));
    // Only the first "=" splits: " User_Name =a=b" gives the name "user_name" and the value "a=b".
    return {(eq < 0 ? line : line.left(eq)).trimmed().toLower(), eq < 0 ? QString() : line.mid(eq + 1)};
}

void AddParamLines(Xpb &xpb, const QStringList &lines, const QHash<QString, unsigned char> &tags,
                   const QString &unknownText)
{
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const ParamLine param = SplitParamLine(line);
        const auto tag = tags.constFind(param.Name);
        if (tag == tags.constEnd())
            throw EIBClientError(unknownText.arg(param.Name));
        // Values go in as 8-bit text, in the order of the lines.
        xpb.Bytes(tag.value(), Ansi::Encode(param.Value));
    }
}

namespace {
// Julian day of 17 November 1858, the engine's day zero.
constexpr qint64 EngineEpochJulianDay = 2400001;
constexpr qint64 TimeUnitsPerMs = 10;
} // namespace

QDate DecodeDate(ISC_DATE date)
{
    // Day 0 gives Julian day 2400001; day 40587 gives 2440588, which is 1 January 1970.
    return QDate::fromJulianDay(qint64(date) + EngineEpochJulianDay);
}

QTime DecodeTime(ISC_TIME time)
{
    // The division drops what is finer than a millisecond: 12345 units become 1234 ms.
    return QTime::fromMSecsSinceStartOfDay(int(time / TimeUnitsPerMs));
}

ISC_DATE EncodeDate(const QDate &date)
{
    return ISC_DATE(date.toJulianDay() - EngineEpochJulianDay);
}

ISC_TIME EncodeTime(const QTime &time)
{
    // 13:00 is 46,800,000 ms and becomes 468,000,000 units; an invalid time counts as midnight.
    return ISC_TIME(qint64(time.msecsSinceStartOfDay()) * TimeUnitsPerMs);
}

} // namespace ibx
