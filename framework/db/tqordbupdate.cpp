/*
 * Normalises the generator name once, when it is set, and hands holders on as plain member copies.
 */
#include "framework/db/tqordbupdate.h"

#include "framework/db/tqoribdb.h"
#include "platform/vcl/ansistring.h"

TQORDBUpdate::TQORDBUpdate(QObject *owner)
    : QObject(owner)
{
}

void TQORDBUpdate::SetGeneratorVersionName(const QString &name)
{
    // The dialect is read at this moment, so the default database has to be set before the name.
    const int dialect = FDefaultDatabase ? FDefaultDatabase->SQLDialect() : 3;
    QString value = name.trimmed();
    if (dialect == 1) {
        value = Ansi::UpperCase(value);
    } else if (value.startsWith(QLatin1Char('"'))) {
        // The text "My""Gen" with its quotes becomes My"Gen.
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else {
        value = Ansi::UpperCase(value);
    }
    FGeneratorVersionName = value;
}

void TQORDBUpdate::Assign(const TQORDBUpdate &source)
{
    FDefaultDatabase = source.FDefaultDatabase;
    FProcScript = source.FProcScript;
    FSqlScript = source.FSqlScript;
    FUpdateScript = source.FUpdateScript;
    // Copied past the setter, which would turn an unquoted MyGen into MYGEN.
    FGeneratorVersionName = source.FGeneratorVersionName;
    FDatabaseVersion = source.FDatabaseVersion;
    FDependentGenerators = source.FDependentGenerators;
}
