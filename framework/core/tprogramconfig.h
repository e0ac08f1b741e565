#pragma once
// The program configuration "kolvarendaten.conf" that ships with the
// program. It holds the secrets the program needs but must not carry in its
// code: the default database password, the key text of the string cipher
// for the password in the settings file, and the login password the program
// warns about when it is still in use.
//
// It is looked for beside the program file, then in
// /etc/qor-kolvarendaten/. It is read once, on the first use of a value. A
// missing file or value throws Exception with a German text; until a load
// succeeds every use of a value tries again and throws again, so the program
// never runs on made-up secrets.

#include <QString>
#include <QStringList>

class TProgramConfig
{
public:
    // The process-wide configuration.
    static TProgramConfig &Instance();

    // The places looked at, in order.
    static QStringList SearchPaths();

    // Reads the file at Path; every value must be present and not empty.
    // On failure the configuration held so far stays as it was.
    void Load(const QString &path);

    // Load() of the first of Paths that exists.
    void LoadFirst(const QStringList &paths);

    // The values; the first call without an earlier Load reads the file found
    // by SearchPaths().
    QString SettingsFileCipherKey();
    QString DefaultDatabasePassword();
    QString DefaultLoginPassword();

    // The file the values came from; empty before a successful load.
    const QString &FileName() const { return FFileName; }

private:
    void EnsureLoaded();

    QString FFileName;
    QString FSettingsFileCipherKey;
    QString FDefaultDatabasePassword;
    QString FDefaultLoginPassword;
};
