#ifndef LOCALSERVICE_CLIENT_H
#define LOCALSERVICE_CLIENT_H

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "remote/httprecords.h"

// One envelope as the service sent it; transportOk is false when no HTTP
// answer came (refused, dropped, timed out) and code stays 0 when the body
// is not an envelope.
struct ServiceReply
{
    bool transportOk = false;
    int code = 0;
    QString msg;
    QJsonValue content;
    QByteArray body;

    QJsonObject object() const { return content.toObject(); }
    qint64 number(const char *key) const { return content.toObject().value(QLatin1String(key)).toVariant().toLongLong(); }
};

// Sends raw operation requests to the local service, with the token of one
// author, so that tests can send what the API client never would (another
// author's ids, missing fields, a forged user id).
class LocalServiceClient
{
public:
    explicit LocalServiceClient(const QString &baseUrl, const QString &token = QString())
        : m_baseUrl(baseUrl), m_token(token)
    {
    }

    void setToken(const QString &token) { m_token = token; }
    // The installation's code, sent as the client sends it with every request.
    void setUniqueCode(const QByteArray &code) { m_uniqueCode = code; }

    // The token of a password sign-in; empty when the service refused it.
    QString login(const QString &phone, const QString &password)
    {
        const QJsonObject body{{"phone", phone}, {"password", password}};
        return post(QStringLiteral("/account/login"), body).object().value(QStringLiteral("token")).toString();
    }

    ServiceReply post(const QString &path, const QJsonObject &body, const T_Http_Custom &header = {})
    {
        QNetworkRequest request = requestFor(path, QString(), header);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return wait(m_manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    ServiceReply get(const QString &path, const QString &query = QString(), const T_Http_Custom &header = {})
    {
        return wait(m_manager.get(requestFor(path, query, header)));
    }

private:
    QNetworkRequest requestFor(const QString &path, const QString &query, const T_Http_Custom &header) const
    {
        QUrl url(m_baseUrl + path);
        if (!query.isEmpty())
            url.setQuery(query);
        QNetworkRequest request(url);
        request.setRawHeader("userdata", header.userData());
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token.toLatin1());
        if (!m_uniqueCode.isEmpty())
            request.setRawHeader("uniquecode", m_uniqueCode);
        return request;
    }

    static ServiceReply wait(QNetworkReply *reply)
    {
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        ServiceReply result;
        result.transportOk = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        result.body = reply->readAll();
        reply->abort();
        reply->deleteLater();
        const QJsonObject envelope = QJsonDocument::fromJson(result.body).object();
        result.code = envelope.value(QStringLiteral("code")).toInt();
        result.msg = envelope.value(QStringLiteral("msg")).toString();
        result.content = envelope.value(QStringLiteral("content"));
        return result;
    }

    QString m_baseUrl;
    QString m_token;
    QByteArray m_uniqueCode;
    QNetworkAccessManager m_manager;
};

#endif
