#ifndef SERVICEUTIL_H
#define SERVICEUTIL_H

#include <QList>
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
// Ends the operation with an error answer (a ServiceError).
[[noreturn]] void throwServiceError(int code, const QString &msg);
[[noreturn]] void throwNotFound(const QString &what);
// Puts from where to stands, the others closing up; false when either is
// not in the order.
bool moveIntoPlace(QList<qint64> &order, qint64 from, qint64 to);

#endif
