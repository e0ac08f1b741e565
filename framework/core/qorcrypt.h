#pragma once
// AES string cipher for short secrets such as the database password in the
// settings file and the protection text of a backup file.
//
// AES-128 in CBC mode with an all-zero initialisation vector, so equal texts
// under equal keys give equal ciphertexts. Plaintext is padded with blanks to
// whole 16-byte blocks; the padding, and any blanks or control characters at
// either end of the plaintext, are gone after deciphering. Ciphertext is
// 8-bit text: one character per byte, as platform/vcl/ansistring.h decodes
// it (lossless for all 256 byte values); it is not hexadecimal.

#include <QString>

// KeyHex (hexadecimal digits, either case) as exactly Bits/8 bytes, written
// as upper-case hexadecimal digits. An odd digit count gets a "0" appended;
// missing bytes are zero; the first pair that is not hexadecimal ends the
// conversion silently.
QString NormalizeHexKey(const QString &keyHex, int bits);

// One AES-128-CBC pass over the whole blank-padded text. The key is
// NormalizeHexKey(KeyHex, 128). Throws Exception "Key error." or
// "EnCrypt error.", and EConvertError for text outside Windows-1252.
QString AesEncryptString(const QString &plain, const QString &keyHex);

// The reverse pass; the result is trimmed as described above. Throws
// Exception "Key error.", "Wrong message length." (empty or not whole
// blocks) or "DeCrypt error.", and EConvertError for characters that are no
// byte.
QString AesDecryptString(const QString &cipher, const QString &keyHex);

// Text := ciphertext of Text; the AES key is the first 16 bytes of Key,
// filled up with zero bytes. False, with Text unchanged, on any failure.
bool EncryptText(const QString &key, QString &text);

// Text := plaintext of the ciphertext Text under Key. False, with Text
// unchanged, on any failure. A wrong key is no failure: it gives a wrong
// plaintext.
bool DecryptText(const QString &key, QString &text);

// Text holds the ciphertext as hexadecimal digits; on success Text := the
// plaintext under the settings-file key of the program configuration. False,
// with Text unchanged, when deciphering fails. A missing or incomplete
// program configuration is no cipher failure: its Exception passes through.
bool DecryptHexText(QString &text);
