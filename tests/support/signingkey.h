#ifndef SIGNINGKEY_H
#define SIGNINGKEY_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An OpenPGP signing key of its own, made by gpg in a temporary GnuPG home,
// for signing update packages as their publisher (or a stranger) would.
class SigningKey
{
public:
    explicit SigningKey(const QString &name);
    ~SigningKey();
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    bool isValid() const { return m_made; }
    // Writes the public key as a binary keyring, as gpgv reads it.
    bool exportTo(const QString &keyring) const;
    // Writes a detached signature of the file.
    bool sign(const QString &file, const QString &signature) const;

private:
    bool gpg(QStringList arguments) const;

    QTemporaryDir m_home;
    bool m_made = false;
};

#endif
