/*
 * Gives access to a recorded request: header names are lowered to match the stored keys, and the
 * query is decoded on demand.
 */
#include "fakerequest.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

bool FakeRequest::hasHeader(const QByteArray &name) const
{
    return headers.contains(name.toLower());
}

QByteArray FakeRequest::header(const QByteArray &name) const
{
    return headers.value(name.toLower());
}

QString FakeRequest::queryValue(const QString &key) const
{
    return QUrlQuery(QString::fromLatin1(query)).queryItemValue(key, QUrl::FullyDecoded);
}

QString FakeRequest::decodedQuery() const
{
    return QUrl::fromPercentEncoding(query);
}

// An empty body, or one that is not a JSON object, gives an empty object.
QJsonObject FakeRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}
