#pragma once
// Root of the program's exceptions, as the class library gave them: every
// exception carries a message text that can be shown to the user unchanged.

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Base of every database failure, whether raised by the engine access layer
// or by the database framework on top of it.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// Text that cannot be held by the 8-bit code page of files and database.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
