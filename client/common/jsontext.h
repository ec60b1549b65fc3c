#ifndef JSONTEXT_H
#define JSONTEXT_H

#include <QString>

class QJsonArray;
class QJsonObject;

// JSON as the program stores and sends it: compact text, and strict reads
// that tell a damaged text apart from an empty object or array.
QString compactJson(const QJsonObject &object);
QString compactJson(const QJsonArray &array);
// Appends the text as a JSON string, quoted and escaped exactly as
// compactJson writes it, for a long text written straight into its row
// without a document built around it.
void appendJsonString(QString &json, const QString &text);
// False, leaving the target untouched, when the text is not valid JSON of
// that kind.
bool parseJsonObject(const QString &text, QJsonObject &object);
bool parseJsonArray(const QString &text, QJsonArray &array);

#endif
