#pragma once
// The digest under which the login password is kept in the settings.

#include <QString>

// The MD5 digest of Text taken as 7-bit ASCII (every character beyond it,
// including one written as a surrogate pair, counts as a single "?"), as 32
// upper-case hexadecimal digits. Stored passwords are compared in exactly
// this form; the digest of the empty text marks an entry left empty.
QString GetMD5Hash(const QString &text);
