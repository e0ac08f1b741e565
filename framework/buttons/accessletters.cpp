/*
 * Works in two passes over the buttons: the first collects the marked letters that can stay, the
 * second finds letters for the rest. The order matters, since a letter handed out at once could be
 * one that a later button marks itself. Taken letters are held in upper case, so "s" and "S" count
 * as one.
 */
#include "framework/buttons/accessletters.h"

#include <QPushButton>
#include <QSet>
#include <QString>

namespace {

constexpr QChar Marker = u'&';

// The position of the letter that Caption marks, -1 when none ("&&" is a
// plain ampersand).
qsizetype MarkedLetter(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != Marker)
            continue;
        if (caption.at(i + 1) != Marker)
            return i + 1;
        // Steps over the second ampersand too, so that in "A&&B" it is not read as the marker of
        // B.
        ++i;
    }
    return -1;
}

// Caption without its markers; plain ampersands stay doubled.
QString WithoutMarkers(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == Marker && i + 1 < caption.size() && caption.at(i + 1) == Marker) {
            plain += QStringLiteral("&&");
            ++i;
        } else if (caption.at(i) != Marker) {
            plain += caption.at(i);
        }
    }
    return plain;
}

QChar Key(QChar letter)
{
    return letter.toUpper();
}

} // namespace

void GiveAccessLetters(const QList<QPushButton *> &buttons)
{
    if (buttons.size() < 2)
        return;
    QSet<QChar> taken;
    QList<QPushButton *> without;
    for (QPushButton *button : buttons) {
        const QString caption = button->text();
        const qsizetype letter = MarkedLetter(caption);
        if (letter >= 0 && caption.at(letter).isLetterOrNumber() && !taken.contains(Key(caption.at(letter))))
            taken.insert(Key(caption.at(letter)));
        else
            without << button;
    }
    for (QPushButton *button : without) {
        const QString plain = WithoutMarkers(button->text());
        QString lettered = plain;
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const QChar c = plain.at(i);
            // An ampersand left in plain is the first of a pair; both are skipped, so no marker
            // lands between them.
            if (c == Marker) {
                ++i;
                continue;
            }
            if (c.isLetterOrNumber() && !taken.contains(Key(c))) {
                taken.insert(Key(c));
                // With S taken, "&Suchen" has become "Suchen" and now turns into "S&uchen" if U is
                // free.
                lettered = plain.left(i) + Marker + plain.mid(i);
                break;
            }
        }
        if (lettered != button->text())
            button->setText(lettered);
    }
}
