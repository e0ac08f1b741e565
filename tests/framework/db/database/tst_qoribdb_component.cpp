// The connection component without a database: exceptions, server types,
// properties, connection-name parts, service set-up and Assign.

#include "framework/db/database/eqordberror.h"
#include "framework/db/schema/tqordbupdate.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibconfigservice.h"
#include "platform/ibx/tibserverproperties.h"
#include "tests/support/testcredentials.h"

#include <gtest/gtest.h>

// Pins the connection component's behaviour as far as it can be seen with no database open. Tests
// that cover several inputs run a local table of cases in a loop, with the case named by
// SCOPED_TRACE, so one failing row does not hide the rest. Other tests set values on a component
// and read them back, or pass them to a second object and compare both. Every test builds its own
// components on the stack, so no state passes from one test to the next. The German texts and the
// server type numbers are compared exactly, which means that a change to either must be made here
// as well.
TEST(QorIbDbErrors, Texts)
{
    // The messages are built while the table is initialised, so a row compares finished texts. The
    // two dialect rows swap their arguments to fix the order: the first number is the dialect
    // found, the second the one expected.
    const struct
    {
        const char *label;
        QString message;
        QString expected;
    } cases[] = {
        {"dialect", EQORDBDialectError(1, 3).Message(),
         QStringLiteral("Die Datenbank kann nicht verwendet werden.\rSQL-Dialekt 1 wurde gefunden, erwartet wurde "
                        "SQL-Dialekt 3.\r\rBitte wenden Sie sich an Ihren zuständigen Support.")},
        {"dialect reversed", EQORDBDialectError(3, 1).Message(),
         QStringLiteral("Die Datenbank kann nicht verwendet werden.\rSQL-Dialekt 3 wurde gefunden, erwartet wurde "
                        "SQL-Dialekt 1.\r\rBitte wenden Sie sich an Ihren zuständigen Support.")},
        {"type", EQORDBTypeError().Message(),
         QStringLiteral("Datenbankprüfung fehlgeschlagen!\rEs ist eine falsche Datenbank hinterlegt, wodurch defekte "
                        "Daten entstehen können. Bitte prüfen Sie die hinterlegte Datenbank.")},
        {"refresh", EQORDBRefreshError().Message(),
         QStringLiteral("Bei der Aktualisierung der Datenbankstruktur traten Fehler auf.\r\rWenden Sie sich an Ihren "
                        "Support-Mitarbeiter um das Problem zu beheben!")},
        {"many users", EQORDBUpdateManyUserError(QStringLiteral("/daten/kvr.fdb")).Message(),
         QStringLiteral("Die Datenbank \"/daten/kvr.fdb\"\n\rkonnte nicht aktualisiert werden, da mehrere Anwender zur "
                        "Zeit bei ihr angemeldet sind.")},
        // A database name with a percent sign must not be taken as a placeholder.
        {"many users, percent in name", EQORDBUpdateManyUserError(QStringLiteral("/daten/%1.fdb")).Message(),
         QStringLiteral("Die Datenbank \"/daten/%1.fdb\"\n\rkonnte nicht aktualisiert werden, da mehrere Anwender zur "
                        "Zeit bei ihr angemeldet sind.")},
        {"program too old", EQORDBUpdateProgTooOldError().Message(),
         QStringLiteral("Sie haben eine veraltete Programmversion, die nicht zur verwendeten Datenbank passt.\rFühren "
                        "Sie ein Update auf eine aktuelle Version durch.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.message, c.expected);
    }
}

// EXPECT_THROW accepts a class derived from the named one, so these lines prove which base class a
// handler may catch. Changing a base class would let such errors slip past handlers written for
// EQORDBError, EDatabaseError or EQORDBUpdateError.
TEST(QorIbDbErrors, Family)
{
    EXPECT_THROW(throw EQORDBDialectError(1, 3), EQORDBError);
    EXPECT_THROW(throw EQORDBTypeError(), EQORDBError);
    EXPECT_THROW(throw EQORDBRefreshError(), EDatabaseError);
    EXPECT_THROW(throw EQORDBUpdateProgTooOldError(), EQORDBUpdateError);
    EXPECT_THROW(throw EQORDBUpdateManyUserError(QStringLiteral("x")), EQORDBUpdateError);
}

// The position in ServerTypes is the number that GetServerTypeByName returns, for example 5 for
// Firebird 2.5. A row inserted in the middle would shift the numbers of all later types, so the
// order is tested together with the contents.
TEST(QorIbDbServerTypes, Table)
{
    // Sized by ServerTypeCount: if the count grows and no row is added here, the last entry is
    // filled with a null name and zeros and the comparison fails. If the count shrinks, the
    // surplus rows no longer compile.
    const struct
    {
        const char *name;
        double ods;
        int backupFormat;
    } expected[ServerTypeCount] = {
        {"Unbekannt", 0.0, 0},        {"InterBase 6", 10.0, 6},  {"Firebird 1.5", 10.1, 6}, {"Firebird 2.0", 11.0, 7},
        {"Firebird 2.1", 11.1, 8},    {"Firebird 2.5", 11.2, 9}, {"Firebird 3.0", 12.0, 10},
    };
    for (int i = 0; i < ServerTypeCount; ++i) {
        SCOPED_TRACE(i);
        // The names are C strings, so the characters have to be compared; EXPECT_EQ would compare
        // the two pointers.
        EXPECT_STREQ(ServerTypes[i].Name, expected[i].name);
        EXPECT_DOUBLE_EQ(ServerTypes[i].ODS, expected[i].ods);
        EXPECT_EQ(ServerTypes[i].BackupFormat, expected[i].backupFormat);
    }
}

// The type is found from the product name in the version text, in any letter case: the lower-case
// "firebird 2.1" still gives 4. An unlisted version such as Firebird 4.0 gives 0, the "Unbekannt"
// entry, and is not rounded down to the nearest known type. Text without a known product and empty
// text give 0 too.
TEST(QorIbDbServerTypes, GetServerTypeByName)
{
    const struct
    {
        QString text;
        int type;
    } cases[] = {
        {QStringLiteral("WI-V2.5.9.27139 Firebird 2.5"), 5},
        {QStringLiteral("wi-v2.1.7.18553 firebird 2.1"), 4},
        {QStringLiteral("LI-V3.0.11.33637 Firebird 3.0"), 6},
        {QStringLiteral("WI-V1.5.6.5026 Firebird 1.5"), 2},
        {QStringLiteral("WI-V2.0.7 Firebird 2.0"), 3},
        {QStringLiteral("WI-V6.0.2.0 InterBase 6.0"), 1},
        {QStringLiteral("LI-V4.0.2.2816 Firebird 4.0"), 0},
        {QStringLiteral("WI-V7.1 Borland Server"), 0},
        {QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GetServerTypeByName(c.text), c.type);
    }
}

// Code that creates a component and sets nothing relies on these values. The kind check is off,
// since DatabaseNumber is 0, while updating on connect and both restore checks are on and have to
// be switched off explicitly.
TEST(QorIbDb, Defaults)
{
    TQORIbDb db;
    EXPECT_FALSE(db.LoginPrompt());
    EXPECT_FALSE(db.AllowStreamedConnected());
    EXPECT_EQ(db.DatabaseNumber(), 0);
    EXPECT_TRUE(db.UpdateOnConnect());
    EXPECT_EQ(db.LogBackupCount(), 0);
    EXPECT_TRUE(db.CheckDBNameOnRestore());
    EXPECT_TRUE(db.CheckServerVersionOnRestore());
    EXPECT_FALSE(db.ExceptionByUpdateError());
    EXPECT_TRUE(db.DBRefreshByUpdate());
    EXPECT_EQ(db.Programm(), TQORIbDb::ProgrammNone);
    EXPECT_FALSE(db.Support());
    EXPECT_FALSE(db.ShutDownBeforeUpdate());
    EXPECT_FALSE(db.Busy());
    EXPECT_TRUE(db.GbakPath().isEmpty());
    EXPECT_TRUE(db.GfixPath().isEmpty());
    EXPECT_FALSE(db.TempDir().isEmpty());
    // With nothing set, logs go to the temporary folder, and that path already ends with the
    // separator that SetLogDir would otherwise add.
    EXPECT_EQ(db.LogDir(), db.TempDir());
    EXPECT_TRUE(db.LogDir().endsWith(QLatin1Char('/')));
    EXPECT_FALSE(db.Connected());
}

// A slash is added only where one is missing, so "/tmp/logs/" and the root "/" are not doubled. An
// empty folder stays empty; adding a slash there would turn "not set" into the root folder.
TEST(QorIbDb, LogDirEndsWithSeparator)
{
    const struct
    {
        QString dir;
        QString expected;
    } cases[] = {
        {QStringLiteral("/tmp/logs"), QStringLiteral("/tmp/logs/")},
        {QStringLiteral("/tmp/logs/"), QStringLiteral("/tmp/logs/")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dir.toStdString());
        TQORIbDb db;
        db.SetLogDir(c.dir);
        EXPECT_EQ(db.LogDir(), c.expected);
    }
}

// The separator decides the protocol: a colon means TCP, an @ means SPX, two leading backslashes
// mean a named pipe, and a name without a server part is local. A drive letter is not taken for a
// server, so "C:\Daten\kvr.fdb" stays local, while "srv:C:\Daten\x.fdb" is split at its first
// colon. A port remains part of the server name, as in "srv/3051".
TEST(QorIbDb, ConnectionNameParts)
{
    // This name has 301 characters, the slash and 300 letters. The path read back is cut to 255,
    // so the expected value is the slash and 254 letters.
    const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('d'));
    const struct
    {
        QString name;
        QString server;
        int protocol;
        QString path;
    } cases[] = {
        {QStringLiteral("/daten/kvr.fdb"), QStringLiteral("LocalHost"), TIBCustomService::Local,
         QStringLiteral("/daten/kvr.fdb")},
        {QStringLiteral("C:\\Daten\\kvr.fdb"), QStringLiteral("LocalHost"), TIBCustomService::Local,
         QStringLiteral("C:\\Daten\\kvr.fdb")},
        {QStringLiteral("srv:/data/x.fdb"), QStringLiteral("srv"), TIBCustomService::TCP, QStringLiteral("/data/x.fdb")},
        {QStringLiteral("srv:C:\\Daten\\x.fdb"), QStringLiteral("srv"), TIBCustomService::TCP,
         QStringLiteral("C:\\Daten\\x.fdb")},
        {QStringLiteral("srv/3051:/data/x.fdb"), QStringLiteral("srv/3051"), TIBCustomService::TCP,
         QStringLiteral("/data/x.fdb")},
        {QStringLiteral("srv@C:\\Daten\\x.fdb"), QStringLiteral("srv"), TIBCustomService::SPX,
         QStringLiteral("C:\\Daten\\x.fdb")},
        {QStringLiteral("\\\\srv\\C:\\Daten\\x.fdb"), QStringLiteral("srv"), TIBCustomService::NamedPipe,
         QStringLiteral("C:\\Daten\\x.fdb")},
        {longPath, QStringLiteral("LocalHost"), TIBCustomService::Local, longPath.left(255)},
    };
    for (const auto &c : cases) {
        // Only the start of the name goes into the trace, to keep the long path from flooding a
        // failure report.
        SCOPED_TRACE(c.name.left(40).toStdString());
        TQORIbDb db;
        db.SetDatabaseName(c.name);
        EXPECT_EQ(db.GetServerName(), c.server);
        EXPECT_EQ(db.GetProtocol(), c.protocol);
        EXPECT_EQ(db.GetDatabasePath(), c.path);
    }
}

// The service starts with settings of its own, all different from those of the connection, so a
// value that is not replaced shows up in the checks below.
TEST(QorIbDb, ConfigureServiceCopiesOnlyTheLogin)
{
    TQORIbDb db;
    db.SetDatabaseName(QStringLiteral("srv:/data/x.fdb"));
    // The role is added as a parameter that belongs to the connection but not to the login. It has
    // to be gone from the service's list afterwards.
    db.SetParams(DbTest::ConnectParams() << QStringLiteral("sql_role_name=RDB$ADMIN"));

    TIBConfigService config;
    config.SetLoginPrompt(true);
    config.Params() << QStringLiteral("user_name=OTHER") << QStringLiteral("password=old");
    config.SetDatabaseName(QStringLiteral("/old.fdb"));
    db.ConfigureService(config);
    // The prompt is taken over from the connection, where it is off by default, and replaces the
    // true set above.
    EXPECT_FALSE(config.LoginPrompt());
    // The whole list is compared: the old user and password must be replaced rather than added to,
    // and the role must be missing.
    EXPECT_EQ(config.Params(), DbTest::LoginParams());
    EXPECT_EQ(config.ServerName(), QStringLiteral("srv"));
    EXPECT_EQ(config.Protocol(), TIBCustomService::TCP);
    EXPECT_EQ(config.DatabaseName(), QStringLiteral("/data/x.fdb"));

    // Any other service gets the login and the server, nothing else.
    TQORIbDb local;
    local.SetDatabaseName(QStringLiteral("/daten/kvr.fdb"));
    // Keys in unusual letter case must still be recognised as the login, and they reach the
    // service exactly as written here.
    const QStringList login{QStringLiteral("USER_NAME=sysdba"), QStringLiteral("Password=") + DbTest::TestPassword()};
    local.SetParams(login);
    TIBServerProperties properties;
    local.ConfigureService(properties);
    EXPECT_EQ(properties.Params(), login);
    EXPECT_EQ(properties.ServerName(), QStringLiteral("LocalHost"));
    EXPECT_EQ(properties.Protocol(), TIBCustomService::Local);
    EXPECT_EQ(properties.ServiceManagerName(), QStringLiteral("service_mgr"));
}

// Source values differ from the defaults wherever a default is tested above, so a property that
// Assign forgets cannot pass by chance. A new property needs a line in the source block and a
// check, either among the copied ones or among those that stay with the destination.
TEST(QorIbDb, AssignFromAnotherComponent)
{
    TQORIbDb source;
    source.SetLoginPrompt(true);
    source.SetDatabaseName(QStringLiteral("srv:/data/quelle.fdb"));
    source.SetParams({QStringLiteral("user_name=QUELLE")});
    source.SetIdleTimer(17);
    source.SetSQLDialect(1);
    source.SetTempDir(QStringLiteral("/tmp/quelle/"));
    // Given without the closing slash on purpose: the destination must report "/tmp/quelle-log/".
    // The generator name set further down is likewise expected in upper case.
    source.SetLogDir(QStringLiteral("/tmp/quelle-log"));
    source.SetGbakPath(QStringLiteral("/opt/fb/gbak"));
    source.SetDatabaseNumber(4);
    source.SetUpdateOnConnect(false);
    source.SetLogBackupCount(3);
    source.SetCheckDBNameOnRestore(false);
    source.SetCheckServerVersionOnRestore(false);
    source.SetExceptionByUpdateError(true);
    source.SetDBRefreshByUpdate(false);
    source.SetProgramm(TQORIbDb::ProgrammKolvarendaten);
    source.SetGeneratorVersionName(QStringLiteral("version"));
    source.SetDatabaseVersion(9);
    source.SetSqlScript({QStringLiteral("create table A (ID bigint);")});
    source.SetProcScript({QStringLiteral("proc")});
    source.SetUpdateScript({QStringLiteral("update")});
    // These stay with the destination.
    source.SetGfixPath(QStringLiteral("/opt/fb/gfix"));
    source.SetSupport(true);
    source.SetShutDownBeforeUpdate(true);
    source.SetAllowStreamedConnected(true);

    TQORIbDb dest;
    // The destination gets its own path before Assign, so the check can tell a kept value from one
    // that was overwritten.
    dest.SetGfixPath(QStringLiteral("/usr/bin/gfix"));
    int calls = 0;
    // The handler is attached before Assign to show that copying from a source without one does
    // not clear it.
    dest.OnAfterDBUpdate = [&](TQORIbDb *) { ++calls; };
    dest.Assign(source);

    EXPECT_TRUE(dest.LoginPrompt());
    EXPECT_EQ(dest.DatabaseName(), QStringLiteral("srv:/data/quelle.fdb"));
    EXPECT_EQ(dest.Params(), QStringList{QStringLiteral("user_name=QUELLE")});
    EXPECT_EQ(dest.IdleTimer(), 17);
    EXPECT_EQ(dest.SQLDialect(), 1);
    EXPECT_EQ(dest.TempDir(), QStringLiteral("/tmp/quelle/"));
    EXPECT_EQ(dest.LogDir(), QStringLiteral("/tmp/quelle-log/"));
    EXPECT_EQ(dest.GbakPath(), QStringLiteral("/opt/fb/gbak"));
    EXPECT_EQ(dest.DatabaseNumber(), 4);
    EXPECT_FALSE(dest.UpdateOnConnect());
    EXPECT_EQ(dest.LogBackupCount(), 3);
    EXPECT_FALSE(dest.CheckDBNameOnRestore());
    EXPECT_FALSE(dest.CheckServerVersionOnRestore());
    EXPECT_TRUE(dest.ExceptionByUpdateError());
    EXPECT_FALSE(dest.DBRefreshByUpdate());
    EXPECT_EQ(dest.Programm(), TQORIbDb::ProgrammKolvarendaten);
    EXPECT_EQ(dest.GeneratorVersionName(), QStringLiteral("VERSION"));
    EXPECT_EQ(dest.DatabaseVersion(), 9);
    EXPECT_EQ(dest.SqlScript(), QStringList{QStringLiteral("create table A (ID bigint);")});
    EXPECT_EQ(dest.ProcScript(), QStringList{QStringLiteral("proc")});
    EXPECT_EQ(dest.UpdateScript(), QStringList{QStringLiteral("update")});

    EXPECT_EQ(dest.GfixPath(), QStringLiteral("/usr/bin/gfix"));
    EXPECT_FALSE(dest.Support());
    EXPECT_FALSE(dest.ShutDownBeforeUpdate());
    EXPECT_FALSE(dest.AllowStreamedConnected());
    // ASSERT ends the test here if the handler is gone, because the next line calls it.
    ASSERT_TRUE(bool(dest.OnAfterDBUpdate));
    dest.OnAfterDBUpdate(&dest);
    // Exactly one call also shows that Assign did not fire the event itself.
    EXPECT_EQ(calls, 1);

    // The scripts are copies, not shared lists.
    source.SqlScript() << QStringLiteral("more");
    // SqlScript gives access to the list itself, so the line added to the source changes the
    // source's script; the destination must still hold its single line.
    EXPECT_EQ(dest.SqlScript().size(), 1);
}

// A plain connection knows only the common connection properties. Assigning from it must replace
// those and leave the component's own ones, such as DatabaseNumber and GbakPath, as they were.
TEST(QorIbDb, AssignFromAPlainConnectionAndBack)
{
    TIBDatabase plain;
    plain.SetLoginPrompt(true);
    plain.SetDatabaseName(QStringLiteral("/daten/plain.fdb"));
    plain.SetParams({QStringLiteral("user_name=PLAIN")});
    plain.SetIdleTimer(5);
    plain.SetSQLDialect(1);

    TQORIbDb db;
    db.SetDatabaseNumber(3);
    db.SetGbakPath(QStringLiteral("/opt/gbak"));
    db.Assign(plain);
    EXPECT_TRUE(db.LoginPrompt());
    EXPECT_EQ(db.DatabaseName(), QStringLiteral("/daten/plain.fdb"));
    EXPECT_EQ(db.Params(), QStringList{QStringLiteral("user_name=PLAIN")});
    EXPECT_EQ(db.IdleTimer(), 5);
    EXPECT_EQ(db.SQLDialect(), 1);
    EXPECT_EQ(db.DatabaseNumber(), 3);
    EXPECT_EQ(db.GbakPath(), QStringLiteral("/opt/gbak"));

    TIBDatabase back;
    // Name and dialect are changed before the way back, so the target must show the component's
    // present values and not those first read from the plain connection. User and idle time make
    // the full trip unchanged.
    db.SetDatabaseName(QStringLiteral("srv:/x.fdb"));
    db.SetSQLDialect(3);
    db.AssignTo(back);
    EXPECT_TRUE(back.LoginPrompt());
    EXPECT_EQ(back.DatabaseName(), QStringLiteral("srv:/x.fdb"));
    EXPECT_EQ(back.Params(), QStringList{QStringLiteral("user_name=PLAIN")});
    EXPECT_EQ(back.IdleTimer(), 5);
    EXPECT_EQ(back.SQLDialect(), 3);
}

// In dialect 3 an unquoted name is trimmed and put into upper case, while a quoted one loses its
// outer quotes, keeps its case and has each doubled quote reduced to one. Dialect 1 has no quoted
// names, so there the quotes are ordinary characters and "Mixed" becomes "MIXED" with its quotes
// kept.
TEST(QorDbUpdate, GeneratorVersionNameNormalised)
{
    TQORIbDb dialect1;
    dialect1.SetSQLDialect(1);
    // A null database stands for the case with no connection assigned; the name is then treated as
    // in dialect 3.
    const struct
    {
        TQORIbDb *database;
        QString name;
        QString expected;
    } cases[] = {
        {nullptr, QStringLiteral(" kvr_version "), QStringLiteral("KVR_VERSION")},
        {nullptr, QStringLiteral("\"Mixed\"\"Name\""), QStringLiteral("Mixed\"Name")},
        {nullptr, QStringLiteral("  \"lower\" "), QStringLiteral("lower")},
        {nullptr, QStringLiteral("version_ä"), QStringLiteral("VERSION_Ä")},
        // The Windows rules keep ß, where a Unicode upper-casing makes SS.
        {nullptr, QStringLiteral("straße"), QStringLiteral("STRAßE")},
        {nullptr, QString(), QString()},
        {&dialect1, QStringLiteral(" kvr_version "), QStringLiteral("KVR_VERSION")},
        {&dialect1, QStringLiteral("\"Mixed\""), QStringLiteral("\"MIXED\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.database ? " dialect 1" : " dialect 3"));
        TQORDBUpdate update;
        // The database is assigned before the name, because its dialect decides how the name is
        // read.
        update.SetDefaultDatabase(c.database);
        update.SetGeneratorVersionName(c.name);
        EXPECT_EQ(update.GeneratorVersionName(), c.expected);
    }

    // The connection component has a property of the same name and must normalise it in the same
    // way.
    TQORIbDb db;
    db.SetGeneratorVersionName(QStringLiteral(" kvr_version "));
    EXPECT_EQ(db.GeneratorVersionName(), QStringLiteral("KVR_VERSION"));
}
