/*
 * Converts between Qt's JSON objects or arrays and text, and writes single strings as JSON without
 * a document. The two readers share parseDocument and then check the kind, so an array passed to
 * parseJsonObject fails just like broken text. appendJsonString stands apart and builds its output
 * by hand.
 */
#include "common/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Overwrites document even when parsing fails, so the callers pass a local one and fill their
// target only after the kind check.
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

// Copies unescaped runs in one piece; plain marks the start of the run not yet written. For a"b it
// appends a, then the escaped quote, and the append after the loop writes b.
void appendJsonString(QString &json, const QString &text)
{
    static const char kHex[] = "0123456789abcdef";
    const auto escaped = [&json](ushort u) {
        json += QLatin1String("\\u");
        json += QLatin1Char(kHex[(u >> 12) & 0xF]);
        json += QLatin1Char(kHex[(u >> 8) & 0xF]);
        json += QLatin1Char(kHex[(u >> 4) & 0xF]);
        json += QLatin1Char(kHex[u & 0xF]);
    };
    json += QLatin1Char('"');
    const QChar *begin = text.constData();
    const QChar *end = begin + text.size();
    const QChar *plain = begin;
    for (const QChar *at = begin; at != end; ++at) {
        const ushort u = at->unicode();
        const bool pair = QChar::isHighSurrogate(u) && at + 1 != end && at[1].isLowSurrogate();
        const bool special = u < 0x20 || u == '"' || u == '\\' || (QChar::isSurrogate(u) && !pair);
        // Steps over the low half, which the next turn would otherwise take for a lone surrogate.
        if (pair)
            ++at;
        if (!special)
            continue;
        json.append(plain, int(at - plain));
        plain = at + 1;
        switch (u) {
        case '"': json += QLatin1String("\\\""); break;
        case '\\': json += QLatin1String("\\\\"); break;
        case '\b': json += QLatin1String("\\b"); break;
        case '\f': json += QLatin1String("\\f"); break;
        case '\n': json += QLatin1String("\\n"); break;
        case '\r': json += QLatin1String("\\r"); break;
        case '\t': json += QLatin1String("\\t"); break;
        default: escaped(u);
        }
    }
    json.append(plain, int(end - plain));
    json += QLatin1Char('"');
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
