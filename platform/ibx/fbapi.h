#pragma once
// Internal to the database access layer: the one place that talks to the
// engine's C++ interface. Nothing outside platform/ibx includes this file.

#include "platform/ibx/eiberror.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTime>

#include <memory>

namespace ibx {

using Status = Firebird::ThrowStatusWrapper;

Firebird::IMaster *Master();
Firebird::IUtil *Util();
Firebird::IProvider *Provider();

// Turns the engine's status vector into our exception: the status lines
// joined by CR LF, the SQL code and the first error code.
[[noreturn]] void Raise(const Firebird::IStatus *status);

// Runs Call with a fresh status wrapper and converts an engine failure into
// EIBInterBaseError.
template <typename F>
auto Call(F &&call) -> decltype(call(std::declval<Status &>()))
{
    Firebird::IStatus *raw = Master()->getStatus();
    Status status(raw);
    struct Disposer { Firebird::IStatus *s; ~Disposer() { s->dispose(); } } disposer{raw};
    try {
        return call(status);
    } catch (const Firebird::FbException &e) {
        Raise(e.getStatus());
    }
}

// A parameter block (database, transaction or service) built item by item.
class Xpb
{
public:
    explicit Xpb(unsigned kind);
    ~Xpb();
    Xpb(const Xpb &) = delete;
    Xpb &operator=(const Xpb &) = delete;

    void Tag(unsigned char tag);
    void Int(unsigned char tag, int value);
    void Bytes(unsigned char tag, const QByteArray &value);

    unsigned Length() const;
    const unsigned char *Buffer() const;

private:
    Firebird::IXpbBuilder *FBuilder = nullptr;
};

// One "name=value" line of connection parameters: the name trimmed and in
// lower case, the value as written. A line without "=" has an empty value.
struct ParamLine
{
    QString Name;
    QString Value;
};
ParamLine SplitParamLine(const QString &line);

// Adds "name=value" lines to a parameter block, each name through Tags;
// a name Tags does not know raises EIBClientError with UnknownText ("%1" is
// the name). Blank lines are passed over.
void AddParamLines(Xpb &xpb, const QStringList &lines, const QHash<QString, unsigned char> &tags,
                   const QString &unknownText);

// Date and time as the engine stores them: days since 17 November 1858 and
// ten-thousandths of a second since midnight.
QDate DecodeDate(ISC_DATE date);
QTime DecodeTime(ISC_TIME time);
ISC_DATE EncodeDate(const QDate &date);
ISC_TIME EncodeTime(const QTime &time);

// Text of the engine's messages (UTF-8 when valid, else the 8-bit code page).
QString MessageText(const char *text);

// Releases a reference-counted engine object when it goes out of scope.
template <typename T>
struct Releaser
{
    void operator()(T *p) const { if (p) p->release(); }
};
template <typename T>
using Ref = std::unique_ptr<T, Releaser<T>>;

} // namespace ibx
