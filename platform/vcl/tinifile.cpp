/*
 * Reads and changes a settings file as a list of text lines. Nothing is cached: the read methods
 * load the file anew on each call, and the write methods load it, edit the list and save it whole,
 * so comments, blank lines and the order of untouched lines survive. Names match without regard to
 * case or outer blanks. Reading and writing use the first section of a name, while deleting covers
 * its repetitions too.
 */
#include "platform/vcl/tinifile.h"

#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tcustominifile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace {

bool isBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t';
}

// Windows trims blanks and tabs only, not every Unicode space.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(QStringView stored, const QString &wanted)
{
    return Ansi::UpperCase(trimBlanks(stored).toString()) == Ansi::UpperCase(trimBlanks(wanted).toString());
}

bool isComment(const QString &line)
{
    // Only a semicolon that starts the line makes a comment; in "a=b;c" it belongs to the value.
    return trimBlanks(line).startsWith(u';');
}

// The name of a section header line; false for every other line.
bool sectionHeader(const QString &line, QStringView &name)
{
    const QStringView text = trimBlanks(line);
    if (!text.startsWith(u'['))
        return false;
    const qsizetype close = text.indexOf(u']');
    // Text after the bracket is ignored, and without a closing bracket the rest of the line is the
    // name: "[ Main ] x" and "[Main" both give "Main".
    name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1));
    return true;
}

// The key of a "key=value" line; false for headers, comments and other lines.
bool keyLine(const QString &line, QStringView &key)
{
    QStringView name;
    if (isComment(line) || sectionHeader(line, name))
        return false;
    // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = trimBlanks(QStringView(line).left(equals));
    return !key.isEmpty();
}

// Expects a line that keyLine accepted. One pair of matching quotes is removed after trimming,
// which lets a quoted value keep its outer blanks; a lone quote stays because of the length test.
QString valueOf(const QString &line)
{
    QStringView value = trimBlanks(QStringView(line).mid(line.indexOf(u'=') + 1));
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

// Lines [Header + 1, End) belong to the section.
struct SectionRange
{
    qsizetype Header;
    // -1 only while findSections is still looking for the next header.
    qsizetype End;
};

// Finds the sections of this name in file order. For "A" in the lines [A], x=1, [B], y=2, [a] the
// ranges are {0, 2} and {4, 5}.
QList<SectionRange> findSections(const QStringList &lines, const QString &section)
{
    QList<SectionRange> result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView name;
        if (!sectionHeader(lines.at(i), name))
            continue;
        // A header of any name ends the open range. This must come before the append, which puts a
        // new range at the back.
        if (!result.isEmpty() && result.back().End < 0)
            result.back().End = i;
        if (sameName(name, section))
            result.append({i, -1});
    }
    if (!result.isEmpty() && result.back().End < 0)
        result.back().End = lines.size();
    return result;
}

// The first match wins; a repeated key further down is neither read nor overwritten.
qsizetype findKey(const QStringList &lines, const SectionRange &range, const QString &ident)
{
    for (qsizetype i = range.Header + 1; i < range.End; ++i) {
        QStringView key;
        if (keyLine(lines.at(i), key) && sameName(key, ident))
            return i;
    }
    return -1;
}

// The line of the key in the first section of that name, or -1.
qsizetype findValue(const QStringList &lines, const QString &section, const QString &ident)
{
    const QList<SectionRange> sections = findSections(lines, section);
    return sections.isEmpty() ? -1 : findKey(lines, sections.front(), ident);
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

void checkSection(const QString &section)
{
    // A line break would split the header in two, and a closing bracket would end the name early
    // when read back.
    if (trimBlanks(section).isEmpty() || hasLineBreak(section) || section.contains(u']'))
        throw Exception(QStringLiteral("\"%1\" ist kein gültiger Abschnittsname für die Einstellungsdatei.").arg(section));
    Ansi::Encode(section);
}

void checkIdent(const QString &ident)
{
    const QStringView name = trimBlanks(ident);
    // An equals sign would move the split between key and value, and a leading bracket or
    // semicolon would turn the entry into a header or a comment.
    if (name.isEmpty() || hasLineBreak(ident) || ident.contains(u'=') || name.startsWith(u'[')
        || name.startsWith(u';'))
        throw Exception(QStringLiteral("\"%1\" ist kein gültiger Schlüsselname für die Einstellungsdatei.").arg(ident));
    Ansi::Encode(ident);
}

// A Linux editor may put a byte-order mark in front.
QString DecodeFile(const QByteArray &bytes)
{
    QString text = Ansi::DecodeUtf8OrAnsi(bytes);
    // Left in place, the mark would hide a header on the first line, which would no longer start
    // with a bracket.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {}

QStringList TIniFile::Load() const
{
    QFile file(FFileName);
    // A missing file counts as empty: reads give their defaults and the first write creates it. A
    // file that exists but cannot be opened throws.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht gelesen werden (%2).")
                            .arg(FFileName, file.errorString()));
    QStringList lines = DecodeFile(file.readAll()).split(u'\n');
    for (QString &line : lines) {
        // Accepts both Windows and Unix line ends.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The final line end leaves an empty last element: "a=1\r\n" splits into "a=1" and "". If it
    // were kept, each save would add a blank line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void TIniFile::Save(const QStringList &lines) const
{
    // Encoded before the file is opened, so a failure here leaves it as it was. The last line gets
    // a line end too.
    const QByteArray bytes = Ansi::Encode(lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save keeps the old contents.
    QSaveFile file(FFileName);
    const auto fail = [&] {
        // Copied before cancelWriting, so the message gives the error that led here.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht geschrieben werden (%2).")
                            .arg(FFileName, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // Before any content: the file may hold a password.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail();
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const QStringList lines = Load();
    const qsizetype line = findValue(lines, section, ident);
    // A key with nothing after the equals sign gives an empty text, not the default.
    return line < 0 ? defaultValue : valueOf(lines.at(line));
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    qint64 value = 0;
    // Text that is no number and numbers beyond 32 bits give the default; 3000000000 does, for
    // example.
    if (!TryStrToInt64(ReadString(section, ident, QString()), value) || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return defaultValue;
    return int(value);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // Any number other than 0 is true; a word in place of a number gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    const QStringList lines = Load();
    const QList<SectionRange> sections = findSections(lines, section);
    QStringList keys;
    if (sections.isEmpty())
        return keys;
    for (qsizetype i = sections.front().Header + 1; i < sections.front().End; ++i) {
        QStringView key;
        if (!keyLine(lines.at(i), key))
            continue;
        // A repeated key is listed once, in its first spelling.
        const bool known = std::any_of(keys.cbegin(), keys.cend(), [&](const QString &k) { return sameName(key, k); });
        if (!known)
            keys.append(key.toString());
    }
    return keys;
}

bool TIniFile::SectionExists(const QString &section) const
{
    // A header without any key below it counts as no section.
    return !ReadSection(section).isEmpty();
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return findValue(Load(), section, ident) >= 0;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    checkSection(section);
    checkIdent(ident);
    if (hasLineBreak(value))
        throw Exception(QStringLiteral("Der Wert für \"%1\" enthält einen Zeilenumbruch und kann nicht in der "
                                       "Einstellungsdatei gespeichert werden.")
                            .arg(ident));
    // Runs before Load, so if encoding throws, the file has not been touched.
    Ansi::Encode(value);

    QStringList lines = Load();
    const QString entry = trimBlanks(ident).toString() + QLatin1Char('=') + value;
    const QList<SectionRange> sections = findSections(lines, section);
    if (sections.isEmpty()) {
        lines.append(QLatin1Char('[') + trimBlanks(section).toString() + QLatin1Char(']'));
        lines.append(entry);
    } else if (const qsizetype line = findKey(lines, sections.front(), ident); line >= 0) {
        // Replaces the whole line, so the key takes the caller's spelling.
        lines[line] = entry;
    } else {
        // After the section's last non-blank line, so blank lines that
        // separate it from the next section stay where they are.
        qsizetype at = sections.front().End;
        // With [A], a=1, a blank line and [B], the index goes from 3 to 2 and the entry lands
        // right below a=1. The bound keeps it below the header when the section holds only blank
        // lines.
        while (at > sections.front().Header + 1 && trimBlanks(lines.at(at - 1)).isEmpty())
            --at;
        lines.insert(at, entry);
    }
    Save(lines);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    QStringList lines = Load();
    bool changed = false;
    const QList<SectionRange> sections = findSections(lines, section);
    // From the last section backwards, so earlier line numbers stay valid.
    for (auto range = sections.crbegin(); range != sections.crend(); ++range) {
        // Backwards here as well, since removeAt shifts the lines behind it. Repeated keys go too;
        // otherwise the next one would take effect.
        for (qsizetype i = range->End - 1; i > range->Header; --i) {
            QStringView key;
            if (keyLine(lines.at(i), key) && sameName(key, ident)) {
                lines.removeAt(i);
                changed = true;
            }
        }
    }
    // The file is not rewritten when the key was not there.
    if (changed)
        Save(lines);
}

void TIniFile::EraseSection(const QString &section)
{
    QStringList lines = Load();
    const QList<SectionRange> sections = findSections(lines, section);
    if (sections.isEmpty())
        return;
    // Takes the header and everything up to the next one, comments and blank lines included. Going
    // backwards keeps the earlier ranges valid.
    for (auto range = sections.crbegin(); range != sections.crend(); ++range)
        lines.remove(range->Header, range->End - range->Header);
    Save(lines);
}
