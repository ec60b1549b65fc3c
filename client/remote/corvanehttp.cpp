/*
 * Keeps the common headers of the service client and turns an operation's id, body or query and
 * job header into a transport call. A builder empties the shared body with newBody, fills it, then
 * posts it; the job header travels along as user data. Replies without a job header are read by
 * parseReply.
 */
#include "remote/corvanehttp.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "common/jsontext.h"
#include "remote/corvaneurl.h"

namespace {
const QByteArray kSourceHeader = QByteArrayLiteral("source");
}

COrvaneHttp *COrvaneHttp::instance()
{
    // Made on the first call and never deleted, so the client belongs to the thread that asks for
    // it first.
    static COrvaneHttp *client = new COrvaneHttp;
    return client;
}

COrvaneHttp::COrvaneHttp()
{
    rawHeaders.insert(kSourceHeader, QByteArrayLiteral("windows"));
}

COrvaneHttp::~COrvaneHttp() = default;

void COrvaneHttp::setToken(const QString &token)
{
    rawHeaders.insert(kAuthorizationHeader, QByteArrayLiteral("Bearer ") + token.toLatin1());
}

void COrvaneHttp::clearToken()
{
    rawHeaders.remove(kAuthorizationHeader);
}

void COrvaneHttp::setUniqueCode(const QString &code)
{
    rawHeaders.insert(kUniqueCodeHeader, code.toLatin1());
}

QJsonObject &COrvaneHttp::newBody()
{
    // The reference is to the one shared body: a second call before the post wipes what the first
    // builder filled in.
    jsonBody = COrvaneUrl::newJsonObject();
    return jsonBody;
}

void COrvaneHttp::postBody_asyn(int urlId, const T_Http_Custom &custom)
{
    emit sigJobRequestSent(custom);
    httpPost_asyn(COrvaneUrl::getUrl(urlId), compactJson(jsonBody), custom.userData());
}

void COrvaneHttp::getQuery_asyn(int urlId, const QString &query, const T_Http_Custom &custom)
{
    emit sigJobRequestSent(custom);
    httpGet_asyn(COrvaneUrl::getUrl(urlId), query, custom.userData());
}

int COrvaneHttp::postBody(int urlId, const T_Http_Custom &custom, QByteArray &out)
{
    return httpPost(COrvaneUrl::getUrl(urlId), compactJson(jsonBody), out, custom.userData());
}

int COrvaneHttp::getQuery(int urlId, const QString &query, const T_Http_Custom &custom, QByteArray &out)
{
    return httpGet(COrvaneUrl::getUrl(urlId), query, out, custom.userData());
}

QString COrvaneHttp::compactJson(const QJsonObject &object)
{
    // The leading "::" picks the global function; without it this method would call itself without
    // end.
    return ::compactJson(object);
}

bool COrvaneHttp::parseReply(const QByteArray &bytes, T_Http_Reply &out)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        out.msg = tr("json format error");
        return false;
    }
    // Valid JSON that is not an object gives an empty object here, hence code 0 and a false result
    // with an empty message.
    const QJsonObject reply = document.object();
    out.msg = reply.value(QStringLiteral("msg")).toString();
    out.code = reply.value(QStringLiteral("code")).toInt();
    const QJsonValue content = reply.value(QStringLiteral("content"));
    // Only one of the two content fields is filled; a missing or plain value leaves an empty
    // object.
    if (content.isArray())
        out.contentArray = content.toArray();
    else
        out.content = content.toObject();
    return out.code == kReplySuccess;
}
