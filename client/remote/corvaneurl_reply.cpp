/*
 * Holds the steps shared by the reply setters: parse the bytes, read the envelope's head, then
 * hand out the content. The order matters, because contentObject and contentArray judge by the
 * code that the head reading has put into the record. The key readers change their target only
 * when the key is present, so defaults come from the record passed in.
 */
#include "remote/corvaneurl.h"

#include <QJsonDocument>

#include "common/helpers.h"

namespace {
const QString kCode = QStringLiteral("code");
const QString kMsg = QStringLiteral("msg");
const QString kServerTime = QStringLiteral("server_time");
const QString kUserData = QStringLiteral("userdata");
const QString kContent = QStringLiteral("content");

void readEnvelopeHead(const QJsonObject &reply, T_Http_S &head)
{
    COrvaneUrl::getJsonInt(reply, kCode, head.code);
    COrvaneUrl::getJsonString(reply, kMsg, head.msg);
    // Without this key the job header stays as it was; an echo with too few parts also leaves it
    // unchanged.
    if (reply.contains(kUserData))
        head.custom.fromString(reply.value(kUserData).toString());
}
}

QJsonObject COrvaneUrl::newJsonObject()
{
    return QJsonObject();
}

void COrvaneUrl::insertJsonString(QJsonObject &object, const QString &key, const QString &value)
{
    object.insert(key, value);
}

void COrvaneUrl::insertJsonInt64(QJsonObject &object, const QString &key, qint64 value)
{
    object.insert(key, value);
}

QJsonObject COrvaneUrl::replyObject(const QByteArray &bytes)
{
    // Bytes that are not valid JSON, or whose top level is an array, give an empty object, so a
    // fresh record keeps code 0 and its content is not read.
    return QJsonDocument::fromJson(bytes).object();
}

void COrvaneUrl::setHttpHead(const QJsonObject &reply, T_Http_S &head)
{
    readEnvelopeHead(reply, head);
    getJsonInt(reply, kServerTime, head.serverTime);
    setServerTimeOffset(head.serverTime);
}

// Reads the same head as setHttpHead but leaves serverTime and the server time offset alone.
void COrvaneUrl::setHttpAsynHead(const QJsonObject &reply, T_Http_S &head)
{
    readEnvelopeHead(reply, head);
}

void COrvaneUrl::setHttpCommon(const QByteArray &bytes, T_Http_S *head)
{
    setHttpHead(replyObject(bytes), *head);
}

bool COrvaneUrl::contentObject(const QJsonObject &reply, QJsonObject &out, const T_Http_S &head)
{
    if (head.code != kReplySuccess)
        return false;
    const QJsonValue content = reply.value(kContent);
    if (!content.isObject())
        return false;
    out = content.toObject();
    // An empty object counts as no content, so callers stop on {} just as on a missing key.
    return !out.isEmpty();
}

bool COrvaneUrl::contentArray(const QJsonObject &reply, QJsonArray &out, const T_Http_S &head)
{
    if (head.code != kReplySuccess)
        return false;
    const QJsonValue content = reply.value(kContent);
    if (!content.isArray())
        return false;
    out = content.toArray();
    return !out.isEmpty();
}

void COrvaneUrl::getJsonInt(const QJsonObject &object, const QString &key, int &out)
{
    // A key that is present but holds no whole number sets 0: both "7" as text and 2.5 do so,
    // while a missing key keeps the old value.
    if (object.contains(key))
        out = object.value(key).toInt();
}

void COrvaneUrl::getJsonString(const QJsonObject &object, const QString &key, QString &out)
{
    if (object.contains(key))
        out = object.value(key).toString();
}
