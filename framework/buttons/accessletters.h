#pragma once
// Access letters for the buttons of one window, as the clerks know them from
// the questions of Windows: every button carries its "&" letter (Alt+letter
// presses it) and no letter stands twice.

#include <QList>

class QPushButton;

// Gives each of Buttons an access letter: a letter its caption marks with
// "&" is kept unless an earlier button holds it already; any other button
// gets the first letter or digit of its caption that no button of the list
// holds. A caption without such a character stays without a letter, and a
// single button (a message to confirm, no question) keeps its caption.
void GiveAccessLetters(const QList<QPushButton *> &buttons);
