#pragma once
// The coded columns of a wage type and the lines their drop-down lists show.
// Each line is the stored code, ": " and a German description
// ("G: Gehalt" for "G"); the codes and their order are fixed, since the
// wage formula and the exchange file read them.
//
//   BUCHART       the booking kind, 12 codes (fits VARCHAR(4))
//   VERSTEUERUNG  the tax kind, 5 codes
//   VERARBKZ      the processing code: an empty line first (no code), then
//                 66 codes (each fits VARCHAR(5); "ÜG" is two characters of
//                 the 8-bit column)

#include <QString>
#include <QStringList>

namespace LohnartCodes {

const QStringList &BuchartItems();
const QStringList &VersteuerungItems();
const QStringList &VerarbKZItems();

// The line whose code is exactly Code; empty for any other code.
QString ItemOfCode(const QStringList &items, const QString &code);
// The first line that begins with the trimmed Code followed by ":"; empty
// when none does or the trimmed code is empty.
QString ItemBeginningWith(const QStringList &items, const QString &code);
// The code of a line: the text before its first ":", at most MaxLength
// characters; the empty line gives an empty code.
QString CodeOfItem(const QString &item, int maxLength);

// The tax kind whose line enables the flat-rate controls.
inline const QString Pauschal = QStringLiteral("pauschal");

} // namespace LohnartCodes
