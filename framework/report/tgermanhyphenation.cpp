#include "framework/report/tgermanhyphenation.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr qsizetype MinLeft = 2;
constexpr qsizetype MinRight = 2;

// Lines of the file's header and level marks, which are no patterns.
bool IsKeyword(const QString &line)
{
    return line.startsWith(QLatin1String("LEFTHYPHENMIN")) || line.startsWith(QLatin1String("RIGHTHYPHENMIN"))
        || line.startsWith(QLatin1String("COMPOUNDLEFTHYPHENMIN"))
        || line.startsWith(QLatin1String("COMPOUNDRIGHTHYPHENMIN")) || line == QLatin1String("NEXTLEVEL");
}

} // namespace

TGermanHyphenation::TGermanHyphenation(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = in.readAll().split('\n');
    // The first line names the file's character set.
    const bool utf8 = !lines.isEmpty() && lines.first().trimmed().toUpper() == "UTF-8";
    FLevels.append(TLevel());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = (utf8 ? QString::fromUtf8(lines[i]) : QString::fromLatin1(lines[i])).trimmed();
        if (line == QLatin1String("NEXTLEVEL")) {
            FLevels.append(TLevel());
            continue;
        }
        // A pattern with a spelling change ("ck1/k=k") counts as its point.
        line = line.section(u'/', 0, 0);
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'%') || IsKeyword(line))
            continue;
        QString letters;
        QList<quint8> values(1, 0);
        for (const QChar c : std::as_const(line)) {
            if (c.isDigit()) {
                values.back() = quint8(c.digitValue());
            } else {
                letters += c;
                values.append(0);
            }
        }
        TLevel &level = FLevels.back();
        level.Longest = std::max(level.Longest, letters.size());
        level.Patterns.insert(letters, values);
    }
}

QList<bool> TGermanHyphenation::Allowed(const TLevel &level, const QString &word)
{
    const QString marked = u'.' + word.toLower() + u'.';
    QList<quint8> values(marked.size() + 1, 0);
    for (qsizetype start = 0; start < marked.size(); ++start) {
        for (qsizetype length = 1; length <= level.Longest && start + length <= marked.size(); ++length) {
            const auto found = level.Patterns.constFind(marked.mid(start, length));
            if (found == level.Patterns.cend())
                continue;
            for (qsizetype k = 0; k < found->size(); ++k)
                values[start + k] = std::max(values[start + k], found->at(k));
        }
    }
    // An odd value allows a hyphen; the marked word has its first letter at 1.
    QList<bool> allowed(word.size() + 1, false);
    for (qsizetype i = 0; i <= word.size(); ++i)
        allowed[i] = values[i + 1] % 2 == 1;
    return allowed;
}

QList<qsizetype> TGermanHyphenation::Points(const QString &word) const
{
    QList<qsizetype> points;
    if (word.size() < MinLeft + MinRight)
        return points;
    // The compound level finds the joints of a compound, the syllable level
    // the syllables of its parts: either allows a hyphen.
    QList<bool> allowed(word.size() + 1, false);
    for (const TLevel &level : FLevels) {
        const QList<bool> more = Allowed(level, word);
        for (qsizetype i = 0; i < allowed.size(); ++i)
            allowed[i] = allowed[i] || more[i];
    }
    for (qsizetype i = MinLeft; i <= word.size() - MinRight; ++i) {
        if (allowed[i] && word[i - 1].isLetter() && word[i].isLetter())
            points << i;
    }
    return points;
}

const TGermanHyphenation &TGermanHyphenation::Installed()
{
    static const TGermanHyphenation installed(QStringLiteral("/usr/share/hyphen/hyph_de_DE.dic"));
    return installed;
}
