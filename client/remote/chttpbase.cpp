#include "remote/chttpbase.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "common/helpers.h"
#include "remote/corvaneurl.h"

namespace {
const QByteArray kAuthorizationHeader = QByteArrayLiteral("Authorization");
const QByteArray kUserDataHeader = QByteArrayLiteral("userdata");
}

CHttpBase::CHttpBase(QObject *parent)
    : QObject(parent)
    , jsonBody(COrvaneUrl::newJsonObject())
{
}

CHttpBase::~CHttpBase() = default;

int CHttpBase::httpGet(const QString &url, const QString &query, QByteArray &out, const QByteArray &userData)
{
    if (!requestPrecheck())
        return kPrecheckRefused;
    const QNetworkRequest request = jsonRequest(requestUrl(url, query), userData);
    return waitForReply(newManager()->get(request), out);
}

int CHttpBase::httpPost(const QString &url, const QString &body, QByteArray &out, const QByteArray &userData)
{
    if (!requestPrecheck())
        return kPrecheckRefused;
    const QByteArray bytes = body.toUtf8();
    const QNetworkRequest request = withBodyLength(jsonRequest(QUrl(url), userData), bytes);
    return waitForReply(newManager()->post(request, bytes), out);
}

void CHttpBase::httpGet_asyn(const QString &url, const QString &query, const QByteArray &userData)
{
    if (!requestPrecheck())
        return;
    newAsyncManager()->get(jsonRequest(requestUrl(url, query), userData));
}

void CHttpBase::httpPost_asyn(const QString &url, const QString &body, const QByteArray &userData)
{
    if (!requestPrecheck())
        return;
    const QByteArray bytes = body.toUtf8();
    newAsyncManager()->post(withBodyLength(jsonRequest(QUrl(url), userData), bytes), bytes);
}

void CHttpBase::applyRawHeaders(QNetworkRequest &request) const
{
    const bool toService = COrvaneUrl::isServiceUrl(request.url());
    for (auto it = rawHeaders.cbegin(); it != rawHeaders.cend(); ++it) {
        if (it.key() == kAuthorizationHeader && !toService)
            continue;
        request.setRawHeader(it.key(), it.value());
    }
}

void CHttpBase::onFinished(QNetworkReply *reply)
{
    emit sigGetAsynData(reply);
}

QUrl CHttpBase::requestUrl(const QString &url, const QString &query)
{
    if (query.isEmpty())
        return QUrl(url);
    return QUrl(url + QLatin1Char('?') + query, QUrl::TolerantMode);
}

QNetworkRequest CHttpBase::jsonRequest(const QUrl &url, const QByteArray &userData) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    applyRawHeaders(request);
    if (!userData.isEmpty())
        request.setRawHeader(kUserDataHeader, userData);
    return request;
}

QNetworkRequest CHttpBase::withBodyLength(QNetworkRequest request, const QByteArray &body)
{
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    return request;
}

QNetworkAccessManager *CHttpBase::newManager()
{
    auto *manager = new QNetworkAccessManager(this);
    manager->setTransferTimeout(kTransferTimeoutMs);
    return manager;
}

QNetworkAccessManager *CHttpBase::newAsyncManager()
{
    QNetworkAccessManager *manager = newManager();
    connect(manager, &QNetworkAccessManager::finished, this, &CHttpBase::onFinished);
    return manager;
}

int CHttpBase::waitForReply(QNetworkReply *reply, QByteArray &out)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(kSyncLimitMs);
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    // A reply that finished counts even when a synchronous call nested inside
    // this one kept the loop from returning until after the limit.
    int result = kSyncTimedOut;
    if (reply->isFinished()) {
        result = reply->error();
        if (result == QNetworkReply::NoError)
            out = reply->readAll();
    }
    reply->close();
    reply->deleteLater();
    reply->manager()->deleteLater();
    return result;
}
