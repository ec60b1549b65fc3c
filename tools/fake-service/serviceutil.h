#ifndef SERVICEUTIL_H
#define SERVICEUTIL_H

#include <QString>
#include <QtGlobal>

// The hex SHA-256 of a secret, the form in which tokens and nonces are kept.
QString hashOfSecret(const QString &secret);
// Hex text of that many random bytes (a multiple of four) of the system source.
QString randomHex(int bytes);
QString randomDigits(int count);
qint64 serviceNow();
// Characters that are not white space: the word count of a text.
int wordCountOf(const QString &text);

#endif
