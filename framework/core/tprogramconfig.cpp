/*
 * Serves three values from the Security section of an INI file through one process-wide object.
 * Each getter calls EnsureLoaded, which hands SearchPaths to LoadFirst; that picks the file and
 * Load reads it. A non-empty FFileName is the mark of a successful load, so an explicit Load
 * beforehand keeps the search from running.
 */
#include "framework/core/tprogramconfig.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/tinifile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString configName = QStringLiteral("kolvarendaten.conf");
const QString section = QStringLiteral("Security");

QString requiredValue(const TIniFile &file, const QString &ident)
{
    const QString value = file.ReadString(section, ident, QString());
    // The default passed to ReadString is empty, so an absent key and a key with an empty value
    // end in the same exception.
    if (value.isEmpty())
        throw Exception(QStringLiteral("In der Programmkonfiguration \"%1\" fehlt der Wert \"%2\" im Abschnitt \"%3\".")
                            .arg(file.FileName(), ident, section));
    return value;
}

} // namespace

TProgramConfig &TProgramConfig::Instance()
{
    static TProgramConfig config;
    return config;
}

QStringList TProgramConfig::SearchPaths()
{
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + configName,
            QStringLiteral("/etc/qor-kolvarendaten/") + configName};
}

void TProgramConfig::Load(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("Die Programmkonfiguration \"%1\" fehlt.").arg(path));
    const TIniFile file(path);
    // Locals take the values first because requiredValue may throw; the fields change only once
    // all three are present, so old and new values never mix.
    const QString cipherKey = requiredValue(file, QStringLiteral("SettingsFileCipherKey"));
    const QString password = requiredValue(file, QStringLiteral("DefaultDatabasePassword"));
    const QString loginPassword = requiredValue(file, QStringLiteral("DefaultLoginPassword"));
    FFileName = path;
    FSettingsFileCipherKey = cipherKey;
    FDefaultDatabasePassword = password;
    FDefaultLoginPassword = loginPassword;
}

void TProgramConfig::LoadFirst(const QStringList &paths)
{
    for (const QString &path : paths) {
        // The first existing path decides. If its file lacks a value, Load throws and later paths
        // are not tried.
        if (QFileInfo::exists(path)) {
            Load(path);
            return;
        }
    }
    throw Exception(QStringLiteral("Die Programmkonfiguration \"%1\" fehlt. Gesucht wurde: %2.")
                        .arg(configName, paths.join(QStringLiteral(", "))));
}

void TProgramConfig::EnsureLoaded()
{
    if (FFileName.isEmpty())
        LoadFirst(SearchPaths());
}

QString TProgramConfig::SettingsFileCipherKey()
{
    EnsureLoaded();
    return FSettingsFileCipherKey;
}

QString TProgramConfig::DefaultDatabasePassword()
{
    EnsureLoaded();
    return FDefaultDatabasePassword;
}

QString TProgramConfig::DefaultLoginPassword()
{
    EnsureLoaded();
    return FDefaultLoginPassword;
}
