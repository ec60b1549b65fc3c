#ifndef LOCKPASSWORD_H
#define LOCKPASSWORD_H

#include <QString>

// The password lock keeps its password only as a salted PBKDF2-HMAC-SHA256
// digest: "pbkdf2-sha256$<iterations>$<salt>$<digest>", salt and digest in
// Base64. "0" is the mark of no password and is never produced here.

// A new stored form of the password, with a fresh random salt; empty when the
// system's random source or the digest fails.
QString hashLockPassword(const QString &password);

// True when the entered text is the password behind the stored value; "0"
// matches nothing, not even the text "0". A value that is not a digest was stored in the clear by an earlier version; it
// matches the same text, and the caller then replaces it with
// hashLockPassword(entered).
bool checkLockPassword(const QString &entered, const QString &stored);

// True when the stored value is a digest rather than an earlier clear text.
bool isLockPasswordHash(const QString &stored);

#endif
