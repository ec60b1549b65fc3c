#ifndef JSONTEXT_H
#define JSONTEXT_H

#include <QString>

class QJsonArray;
class QJsonObject;

// JSON as the program stores and sends it: compact text, and strict reads
// that tell a damaged text apart from an empty object or array.
QString compactJson(const QJsonObject &object);
QString compactJson(const QJsonArray &array);
// False, leaving the target untouched, when the text is not valid JSON of
// that kind.
bool parseJsonObject(const QString &text, QJsonObject &object);
bool parseJsonArray(const QString &text, QJsonArray &array);

#endif
