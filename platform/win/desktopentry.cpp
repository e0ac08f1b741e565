/*
 * Reads the entry line by line, collects the plain and the German name from the main group and
 * chooses between them at the end. When a key occurs twice, the later line wins.
 */
#include "platform/win/desktopentry.h"

#include <QFile>
#include <QTextStream>

QString DesktopEntryName(const QString &desktopFile)
{
    QFile file(desktopFile);
    if (desktopFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inEntry = false;
    QString name;
    QString german;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only the main group counts; actions have names of their own.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Lines before the first group header are skipped too, since inEntry starts as false.
        if (!inEntry || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Only the first equals sign separates, so "Name=A=B" gives the value "A=B".
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            name = value;
        else if (key == QLatin1String("Name[de]") || key == QLatin1String("Name[de_DE]"))
            german = value;
    }
    // An empty German name falls back to the plain one.
    return german.isEmpty() ? name : german;
}
