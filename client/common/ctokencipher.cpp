/*
 * Seals a token into a printable string and opens it again with AES-256-GCM from OpenSSL. Sealing
 * reads the key file, or creates it if no usable key is found, encrypts under a new nonce and puts
 * a version marker before the Base64 text. Opening runs the same steps backwards but never creates
 * a key. Failures travel up as empty arrays or strings, so callers test for emptiness and get no
 * reason.
 */
#include "common/ctokencipher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "common/helpers.h"

namespace {

const QString kKeyFile = QStringLiteral("/data/token.key");
const QString kMarker = QStringLiteral("v1:");
// The scheme is bound into the tag, so a value of another scheme never decrypts.
const QByteArray kAssociatedData = QByteArrayLiteral("quillory-token-v1");
const int kKeyBytes = 32;
const int kNonceBytes = 12;
const int kTagBytes = 16;
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Erases the key from memory when it goes out of scope.
struct KeyGuard {
    // The guard refers to the caller's array, so it must be declared after it. The array should
    // not be shared with another QByteArray: data() would then detach and only the copy would be
    // wiped.
    QByteArray &key;
    ~KeyGuard()
    {
        if (!key.isEmpty())
            OPENSSL_cleanse(key.data(), size_t(key.size()));
    }
};

unsigned char *bytes(QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); }
const unsigned char *bytes(const QByteArray &array) { return reinterpret_cast<const unsigned char *>(array.constData()); }

// Only pointers reach OpenSSL here, so the key must hold kKeyBytes and the nonce kNonceBytes;
// nothing checks their sizes.
bool startCipher(EVP_CIPHER_CTX *context, bool forEncryption, const QByteArray &key, const QByteArray &nonce)
{
    const auto init = forEncryption ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    if (init(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1)
        return false;
    // The nonce length can be set only once the cipher is chosen, and must be set before the nonce
    // is given, hence the two init calls.
    if (EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1)
        return false;
    if (init(context, nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return false;
    int length = 0;
    const auto update = forEncryption ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    // A null output pointer marks the input as associated data: it is authenticated but yields no
    // output. It has to go in before any of the text, and be the same for both directions.
    return update(context, nullptr, &length, bytes(kAssociatedData), kAssociatedData.size()) == 1;
}

QByteArray encrypt(const QByteArray &key, const QByteArray &plain)
{
    QByteArray nonce(kNonceBytes, '\0');
    // GCM breaks down if a nonce repeats under one key, so each call draws a new one and the same
    // token seals to a different value every time.
    if (RAND_bytes(bytes(nonce), nonce.size()) != 1)
        return QByteArray();
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || !startCipher(context.get(), true, key, nonce))
        return QByteArray();
    QByteArray cipher(plain.size(), '\0');
    int length = 0;
    if (EVP_EncryptUpdate(context.get(), bytes(cipher), &length, bytes(plain), plain.size()) != 1)
        return QByteArray();
    int tail = 0;
    if (EVP_EncryptFinal_ex(context.get(), bytes(cipher) + length, &tail) != 1)
        return QByteArray();
    cipher.resize(length + tail);
    QByteArray tag(kTagBytes, '\0');
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return QByteArray();
    // The nonce travels with the text because decrypt needs it. A 40-byte token gives 12 + 40 + 16
    // = 68 bytes, which is 92 Base64 characters, or 95 with the marker.
    return nonce + cipher + tag;
}

QByteArray decrypt(const QByteArray &key, const QByteArray &sealed)
{
    // Anything under 28 bytes cannot hold both nonce and tag; this also keeps the length passed to
    // mid() from going negative.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return QByteArray();
    const QByteArray nonce = sealed.left(kNonceBytes);
    QByteArray tag = sealed.right(kTagBytes);
    const QByteArray cipher = sealed.mid(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || !startCipher(context.get(), false, key, nonce))
        return QByteArray();
    QByteArray plain(cipher.size(), '\0');
    int length = 0;
    if (EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(cipher), cipher.size()) != 1)
        return QByteArray();
    // The tag must be set before the final call, which is where it is compared. Until that call
    // succeeds the decrypted bytes are unverified and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1)
        return QByteArray();
    int tail = 0;
    if (EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &tail) != 1)
        return QByteArray();
    plain.resize(length + tail);
    return plain;
}

}

CTokenCipher::CTokenCipher()
    : m_keyPath(defaultKeyPath())
{
}

CTokenCipher::CTokenCipher(const QString &keyPath)
    : m_keyPath(keyPath)
{
}

QString CTokenCipher::defaultKeyPath()
{
    return appDataPath() + kKeyFile;
}

QString CTokenCipher::keyPath() const
{
    return m_keyPath;
}

QString CTokenCipher::protect(const QString &token) const
{
    if (token.isEmpty())
        return QString();
    // A key file of the wrong size also reads as no key and is replaced, after which values sealed
    // under an earlier key can no longer be revealed.
    QByteArray key = readKey();
    if (key.isEmpty())
        key = makeKey();
    // Placed after makeKey so that it covers the key from either source.
    KeyGuard guard{key};
    if (key.isEmpty())
        return QString();
    const QByteArray sealed = encrypt(key, token.toUtf8());
    if (sealed.isEmpty()) {
        qWarning() << "token encryption failed";
        return QString();
    }
    return kMarker + QString::fromLatin1(sealed.toBase64());
}

QString CTokenCipher::reveal(const QString &stored) const
{
    if (!stored.startsWith(kMarker))
        return QString();
    QByteArray key = readKey();
    KeyGuard guard{key};
    if (key.isEmpty())
        return QString();
    // Malformed Base64 decodes to an empty array, which decrypt rejects as too short.
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    QByteArray plain = decrypt(key, sealed);
    KeyGuard plainGuard{plain};
    return QString::fromUtf8(plain);
}

QByteArray CTokenCipher::readKey() const
{
    QFile file(m_keyPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A key that others could read is tightened rather than trusted as it is.
    if (file.permissions() & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
        file.setPermissions(kOwnerOnly);
    // One byte more than a key is requested so that a longer file shows up: it gives 33 bytes and
    // is refused rather than cut to 32.
    QByteArray key = file.read(kKeyBytes + 1);
    if (key.size() == kKeyBytes)
        return key;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return QByteArray();
}

QByteArray CTokenCipher::makeKey() const
{
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(bytes(key), key.size()) != 1) {
        qWarning() << "no random source for the token key";
        return QByteArray();
    }
    QDir().mkpath(QFileInfo(m_keyPath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves an existing key file as it was. The key is returned only after the commit,
    // so no token is sealed under a key that was not saved.
    QSaveFile file(m_keyPath);
    // The temporary file is narrowed before the key is written into it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(key) != key.size()
        || !file.commit()) {
        qWarning() << "cannot write the token key file" << m_keyPath;
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return QByteArray();
    }
    return key;
}
