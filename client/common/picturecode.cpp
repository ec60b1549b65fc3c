/*
 * Decrypts the enciphered picture code with OpenSSL in one call, checking the key length, the
 * Base64 and the padding in turn; a failure at any of them gives an empty string.
 */
#include "common/picturecode.h"

#include <memory>

#include <openssl/evp.h>

namespace PictureCode {

QString decipher(const QString &enciphered, const QByteArray &key)
{
    if (key.size() != kKeyBytes)
        return QString();
    const QByteArray data = QByteArray::fromBase64(enciphered.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (data.isEmpty())
        return QString();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    // EVP_DecryptUpdate may need a block more room than its input; kKeyBytes equals the 16-byte
    // AES block.
    QByteArray plain(data.size() + kKeyBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int written = 0;
    int last = 0;
    // The final step checks and strips the PKCS#7 padding.
    const bool ok = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), nullptr) == 1
        && EVP_DecryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                             data.size()) == 1
        && EVP_DecryptFinal_ex(context.get(), out + written, &last) == 1;
    if (!ok)
        return QString();
    // Cuts off the unused room: 32 bytes holding 20 of text give 16 from the update and 4 from the
    // final step.
    plain.truncate(written + last);
    return QString::fromUtf8(plain);
}

}
