#pragma once
// A text that cannot go into an exchange file: it holds a character that
// XML 1.0 does not allow (a control character other than TAB, LF and CR),
// so the file could not be read back. The message names the field and the
// record it belongs to, as the user knows the record ("Personal 4711").

#include "platform/vcl/exception.h"

class EXMLControlCharacter : public Exception
{
public:
    EXMLControlCharacter(const QString &field, const QString &subject);

    const QString &Field() const { return FField; }

    // Whether Text holds such a character.
    static bool Contains(const QString &text);

private:
    QString FField;
};
