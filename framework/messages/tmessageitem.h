#pragma once
// One finding of a validation: its kind, an optional error number and the
// text as the caller gave it.

#include "framework/messages/tqortaskdialog.h"

#include <QString>

using TMsgDlgType = TqorTaskDialog::TMsgDlgType;

class TMessageItem
{
public:
    TMessageItem() = default;
    TMessageItem(TMsgDlgType kind, const QString &text, int number = 0) : Kind(kind), Number(number), Text(text) {}

    TMsgDlgType Kind = TqorTaskDialog::mtWarning;
    // 0 = no number.
    int Number = 0;
    QString Text;

    // The text as shown: empty for an empty text, otherwise with its first
    // letter upper-cased and a full stop at the end (never a second one).
    QString GetDisplayText() const;
};
