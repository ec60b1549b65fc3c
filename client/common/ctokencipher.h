#ifndef CTOKENCIPHER_H
#define CTOKENCIPHER_H

#include <QByteArray>
#include <QString>

// Keeps the sign-in token unreadable at rest: AES-256-GCM under a random key
// that lives in a file only this user may read. The stored text is
// "v1:" + Base64(nonce | ciphertext | tag).
class CTokenCipher
{
public:
    // The key file of the per-user data folder.
    CTokenCipher();
    explicit CTokenCipher(const QString &keyPath);

    static QString defaultKeyPath();
    QString keyPath() const;

    // The stored form of the token; the key is made on first use. Empty for an
    // empty token and when no key can be made, so the clear token is never
    // what gets stored.
    QString protect(const QString &token) const;
    // The token behind a stored form; empty when it cannot be turned back (no
    // key, another key, a damaged or clear value), so the author signs in again.
    QString reveal(const QString &stored) const;

private:
    QByteArray readKey() const;
    QByteArray makeKey() const;

    QString m_keyPath;
};

#endif
