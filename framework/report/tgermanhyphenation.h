#pragma once
// Where German words may be hyphenated, from the hyphenation patterns that
// the desktop's dictionaries ship (Liang's patterns of the package
// hyphen-de, both their compound and their syllable level). Without the
// pattern file no word has a hyphenation point. Two letters at least stay
// on either side of a point.

#include <QHash>
#include <QList>
#include <QString>

class TGermanHyphenation
{
public:
    // The patterns of File; none when it cannot be read.
    explicit TGermanHyphenation(const QString &file);

    // The positions in Word before which a hyphen may break it, ascending.
    QList<qsizetype> Points(const QString &word) const;

    // The patterns of the installed dictionary, read once. User-interface
    // thread only.
    static const TGermanHyphenation &Installed();

private:
    // One level of patterns: letters -> the values between and around them.
    struct TLevel
    {
        QHash<QString, QList<quint8>> Patterns;
        qsizetype Longest = 0;
    };

    // The points one level allows, as a mark per position of Word.
    static QList<bool> Allowed(const TLevel &level, const QString &word);

    QList<TLevel> FLevels;
};
