/*
 * Makes and checks the stored form of the lock password. checkLockPassword sorts the stored value
 * into no password, digest or clear text; for a digest it derives the entered text again with the
 * stored salt and rounds and compares the results. checkAndUpgradeLockPassword adds the
 * replacement of clear text after a match. hashLockPassword and checkHashed must agree on the
 * order of the four fields and on the digest length.
 */
#include "common/lockpassword.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
const QString kNoPassword = QStringLiteral("0");
const QChar kSeparator = QLatin1Char('$');
const int kSaltBytes = 16;
const int kDigestBytes = 32;

// Returns an empty array when OpenSSL reports failure; both callers test for that before using the
// digest.
QByteArray pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray bytes = password.toUtf8();
    QByteArray digest(kDigestBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(bytes.constData(), bytes.size(),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(),
                                     iterations, EVP_sha256(), digest.size(),
                                     reinterpret_cast<unsigned char *>(digest.data()));
    return ok == 1 ? digest : QByteArray();
}

// Sizes are compared first because CRYPTO_memcmp reads the same count from both arrays; its
// running time does not depend on where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// Base64 has no $, so a well-formed value splits into exactly scheme, rounds, salt and digest. The
// scheme is not tested again, as the caller has done so.
bool checkHashed(const QString &entered, const QString &stored)
{
    const QStringList parts = stored.split(kSeparator);
    if (parts.size() != 4)
        return false;
    bool numeric = false;
    const int iterations = parts.at(1).toInt(&numeric);
    if (!numeric || iterations < kLockPasswordMinIterations || iterations > kLockPasswordMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != kDigestBytes)
        return false;
    const QByteArray digest = pbkdf2(entered, salt, iterations);
    return !digest.isEmpty() && sameBytes(digest, expected);
}

}

bool isLockPasswordHash(const QString &stored)
{
    return stored.startsWith(kScheme + kSeparator);
}

QString hashLockPassword(const QString &password, int iterations)
{
    if (iterations < kLockPasswordMinIterations || iterations > kLockPasswordMaxIterations)
        return QString();
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return QString();
    const QByteArray digest = pbkdf2(password, salt, iterations);
    if (digest.isEmpty())
        return QString();
    return kScheme + kSeparator + QString::number(iterations) + kSeparator
        + QString::fromLatin1(salt.toBase64()) + kSeparator + QString::fromLatin1(digest.toBase64());
}

bool checkLockPassword(const QString &entered, const QString &stored)
{
    // "0" marks a lock without a password, which nothing typed may open.
    if (entered.isEmpty() || stored == kNoPassword)
        return false;
    if (isLockPasswordHash(stored))
        return checkHashed(entered, stored);
    return sameBytes(entered.toUtf8(), stored.toUtf8());
}

// Changes stored only in memory, so the caller has to save it. The result stays true when no
// digest can be made, because the entered text did match.
bool checkAndUpgradeLockPassword(const QString &entered, QString &stored)
{
    if (!checkLockPassword(entered, stored))
        return false;
    if (!isLockPasswordHash(stored)) {
        const QString digest = hashLockPassword(entered);
        if (!digest.isEmpty())
            stored = digest;
    }
    return true;
}
