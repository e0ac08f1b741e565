/*
 * Encrypts and decrypts text with AES-128 in CBC mode through OpenSSL, the cipher bytes being
 * carried in a QString by way of Ansi. AesEncryptString and AesDecryptString throw an Exception on
 * failure; EncryptText and DecryptText wrap them, take the key as plain characters and report by
 * bool. The work itself is done in runCipher, which wants whole blocks.
 */
#include "framework/core/qorcrypt.h"

#include "framework/core/qorstrutils.h"
#include "framework/core/tprogramconfig.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"

#include <openssl/evp.h>

#include <QByteArray>

#include <memory>

namespace {

constexpr int blockSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

enum class Direction { Encrypt, Decrypt };

// The class library's Trim: blanks and control characters at both ends.
QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Runs AES-128-CBC with a zero vector and no padding of its own over whole
// blocks. The key text is normalised first.
QByteArray runCipher(Direction direction, const QByteArray &data, const QString &keyHex, const char *failure)
{
    // OpenSSL reads 16 key bytes from the pointer without knowing the array's length, so the key
    // is brought to 128 bits first.
    const QByteArray key = QByteArray::fromHex(NormalizeHexKey(keyHex, 128).toLatin1());
    const unsigned char iv[blockSize] = {};
    const int encrypt = direction == Direction::Encrypt ? 1 : 0;

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                             reinterpret_cast<const unsigned char *>(key.constData()), iv, encrypt) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        throw Exception(QStringLiteral("Key error."));
    // Encryption needs no such check, as AesEncryptString fills up its data; empty data passes
    // there and gives an empty result.
    if (direction == Direction::Decrypt && (data.isEmpty() || data.size() % blockSize != 0))
        throw Exception(QStringLiteral("Wrong message length."));

    // One block more than the data, since an update may by OpenSSL's contract write beyond the
    // input length; the surplus is cut off at the end.
    QByteArray out(data.size() + blockSize, '\0');
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int updateLength = 0;
    if (!data.isEmpty()
        && EVP_CipherUpdate(context.get(), outBytes, &updateLength,
                            reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) != 1)
        throw Exception(QString::fromLatin1(failure));
    int finalLength = 0;
    if (EVP_CipherFinal_ex(context.get(), outBytes + updateLength, &finalLength) != 1
        || updateLength + finalLength != data.size())
        throw Exception(QString::fromLatin1(failure));
    out.truncate(data.size());
    return out;
}

} // namespace

QString NormalizeHexKey(const QString &keyHex, int bits)
{
    const qsizetype size = bits > 0 ? bits / 8 : 0;
    QString hex = keyHex;
    // "ABC" becomes "ABC0", two bytes; for 128 bits 14 zero bytes follow, while digits beyond the
    // first 32 are dropped.
    if (hex.size() % 2 != 0)
        hex += QLatin1Char('0');
    QByteArray key = Ansi::Encode(HexToBytes(hex.left(2 * size)));
    key.append(size - key.size(), '\0');
    return QString::fromLatin1(key.toHex().toUpper());
}

QString AesEncryptString(const QString &plain, const QString &keyHex)
{
    QByteArray data = Ansi::Encode(plain);
    // 20 bytes get 12 blanks, 32 bytes get none. AesDecryptString trims the blanks off again,
    // together with blanks or control characters the text itself had at its ends.
    if (data.size() % blockSize != 0)
        data.append(blockSize - data.size() % blockSize, ' ');
    return Ansi::Decode(runCipher(Direction::Encrypt, data, keyHex, "EnCrypt error."));
}

QString AesDecryptString(const QString &cipher, const QString &keyHex)
{
    const QByteArray data = Ansi::Encode(cipher);
    return trimControl(Ansi::Decode(runCipher(Direction::Decrypt, data, keyHex, "DeCrypt error.")));
}

bool EncryptText(const QString &key, QString &text)
{
    try {
        // The text is assigned only once the call has returned, so an Exception leaves it as it
        // was.
        text = AesEncryptString(text, BytesToHex(key));
        return true;
    } catch (const Exception &) {
        return false;
    }
}

bool DecryptText(const QString &key, QString &text)
{
    try {
        text = AesDecryptString(text, BytesToHex(key));
        return true;
    } catch (const Exception &) {
        return false;
    }
}

bool DecryptHexText(QString &text)
{
    const QString key = TProgramConfig::Instance().SettingsFileCipherKey();
    // Decrypted in a copy, so that text still holds its hex digits when false is returned.
    QString bytes = HexToBytes(text);
    if (!DecryptText(key, bytes))
        return false;
    text = bytes;
    return true;
}
