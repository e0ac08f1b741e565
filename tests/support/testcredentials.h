#pragma once
// The one user and password of every test connection and the parameter
// lists made from them. The embedded engine checks no password, and each
// private test server is set up with the password it is given; so the
// password is made up anew for every run of a test program: no test holds
// one, and none can come to rely on a particular one.

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace DbTest {

inline QString TestUser()
{
    return QStringLiteral("SYSDBA");
}

inline QString TestPassword()
{
    static const QString password = QStringLiteral("kvr%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                                               QLatin1Char('0'));
    return password;
}

// Parameters of a connection with the program's connection character set.
inline QStringList ConnectParams(const QString &password = TestPassword())
{
    return {QStringLiteral("user_name=") + TestUser(), QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=ISO8859_1")};
}

// The user and the password alone: a services manager connection, or a
// database connection without a connection character set.
inline QStringList LoginParams(const QString &password = TestPassword())
{
    return {QStringLiteral("user_name=") + TestUser(), QStringLiteral("password=") + password};
}

// Parameters that create a database of the default character set Charset.
inline QStringList CreateParams(const QString &charset = QStringLiteral("ISO8859_1"),
                                const QString &password = TestPassword())
{
    return {QStringLiteral("USER '%1'").arg(TestUser()), QStringLiteral("PASSWORD '%1'").arg(password),
            QStringLiteral("PAGE_SIZE 4096"), QStringLiteral("DEFAULT CHARACTER SET ") + charset};
}

// The environment of a Firebird command-line tool started by a test: the
// credentials travel there, never on its command line.
inline QProcessEnvironment ToolEnvironment(const QString &password = TestPassword())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), TestUser());
    environment.insert(QStringLiteral("ISC_PASSWORD"), password);
    return environment;
}

} // namespace DbTest
