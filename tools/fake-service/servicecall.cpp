/*
 * Reads typed fields out of one request. The field accessors all come down to value(), which looks
 * in the JSON body first and then in the query, and a bad field leaves through missing(), which
 * throws a ServiceError with code 400. The header readers stand apart: they give an empty text or
 * 0 instead of throwing.
 */
#include "servicecall.h"

#include "serviceutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QUrlQuery>

namespace {
[[noreturn]] void missing(const QString &key)
{
    throwServiceError(ServiceCode::BadRequest, QStringLiteral("缺少字段或字段无效：%1").arg(key));
}
}

// The request is held by reference and must outlive this object; its body is parsed once, here.
ServiceCall::ServiceCall(const FakeRequest &request, const QString &baseUrl)
    : m_request(request), m_baseUrl(baseUrl), m_body(request.json())
{
}

QJsonValue ServiceCall::value(const QString &key) const
{
    // An explicit JSON null counts as present, so it fails the typed readers instead of taking
    // their fallback.
    if (m_body.contains(key))
        return m_body.value(key);
    if (QUrlQuery(QString::fromLatin1(m_request.query)).hasQueryItem(key))
        return m_request.queryValue(key);
    return QJsonValue(QJsonValue::Undefined);
}

bool ServiceCall::has(const QString &key) const
{
    return !value(key).isUndefined();
}

qint64 ServiceCall::number(const QString &key) const
{
    const QJsonValue found = value(key);
    // A whole number passes as 7, 7.0 or "7"; 7.5 and "7a" end in missing().
    if (found.isDouble() && found.toDouble() == double(qint64(found.toDouble())))
        return qint64(found.toDouble());
    bool ok = false;
    const qint64 parsed = found.toString().toLongLong(&ok);
    if (found.isString() && ok)
        return parsed;
    missing(key);
}

qint64 ServiceCall::number(const QString &key, qint64 fallback) const
{
    return has(key) ? number(key) : fallback;
}

QString ServiceCall::text(const QString &key) const
{
    const QJsonValue found = value(key);
    if (!found.isString())
        missing(key);
    return found.toString();
}

QString ServiceCall::text(const QString &key, const QString &fallback) const
{
    return has(key) ? text(key) : fallback;
}

qint64 ServiceCall::zeroOrOne(const QString &key) const
{
    const qint64 found = number(key);
    if (found != 0 && found != 1)
        missing(key);
    return found;
}

QString ServiceCall::filled(const QString &key) const
{
    const QString found = text(key);
    if (found.isEmpty())
        missing(key);
    return found;
}

QJsonArray ServiceCall::jsonArray(const QString &key) const
{
    // The field is a string such as "[1,2]"; a real array in the body is refused by text().
    const QJsonDocument document = QJsonDocument::fromJson(text(key).toUtf8());
    if (!document.isArray())
        missing(key);
    return document.array();
}

QString ServiceCall::bearerToken() const
{
    const QByteArray header = m_request.header("authorization");
    const QByteArray prefix = QByteArrayLiteral("Bearer ");
    if (!header.startsWith(prefix))
        return QString();
    return QString::fromLatin1(header.mid(prefix.size())).trimmed();
}

QString ServiceCall::installation() const
{
    return QString::fromLatin1(m_request.header("uniquecode"));
}

qint64 ServiceCall::headerField(int index) const
{
    const QList<QByteArray> parts = m_request.header("userdata").split(',');
    // For "a,b,7" index 2 gives 7; a place past the end or a non-number gives 0.
    return parts.value(index).toLongLong();
}
