#include "common/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
bool parseDocument(const QString &text, QJsonDocument &document)
{
    QJsonParseError error;
    document = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool parseJsonObject(const QString &text, QJsonObject &object)
{
    QJsonDocument document;
    if (!parseDocument(text, document) || !document.isObject())
        return false;
    object = document.object();
    return true;
}

bool parseJsonArray(const QString &text, QJsonArray &array)
{
    QJsonDocument document;
    if (!parseDocument(text, document) || !document.isArray())
        return false;
    array = document.array();
    return true;
}
