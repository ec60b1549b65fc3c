#ifndef LOCKPASSWORD_H
#define LOCKPASSWORD_H

#include <QString>

// The password lock keeps its password only as a salted PBKDF2-HMAC-SHA256
// digest: "pbkdf2-sha256$<iterations>$<salt>$<digest>", salt and digest in
// Base64. "0" is the mark of no password and is never produced here.

// The digest rounds of every new stored form; a stored value names its own.
constexpr int kLockPasswordIterations = 600000;
// The fewest and the most rounds a stored value may name: a damaged value
// must not keep a check busy for minutes.
constexpr int kLockPasswordMinIterations = 1000;
constexpr int kLockPasswordMaxIterations = 10000000;

// A new stored form of the password, with a fresh random salt; empty when the
// system's random source or the digest fails, or the rounds are out of range.
QString hashLockPassword(const QString &password, int iterations = kLockPasswordIterations);

// True when the entered text is the password behind the stored value; "0"
// matches nothing, not even the text "0". A value that is not a digest was stored in the clear by an earlier version; it
// matches the same text, and the caller then replaces it with
// hashLockPassword(entered).
bool checkLockPassword(const QString &entered, const QString &stored);

// checkLockPassword, and on a match with a clear text of an earlier version
// the stored value becomes a digest of it (left as it was when no digest
// can be made). Every dialog that takes the lock password checks through it.
bool checkAndUpgradeLockPassword(const QString &entered, QString &stored);

// True when the stored value is a digest rather than an earlier clear text.
bool isLockPasswordHash(const QString &stored);

#endif
