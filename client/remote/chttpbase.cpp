/*
 * Sends JSON GET and POST requests over one shared manager. All four calls run the precheck first,
 * then build a request with a content type, a transfer time-out and optional user data. The
 * synchronous calls wait in a nested event loop with its own limit and return a result code, while
 * the asynchronous ones add an overall deadline and end in sigGetAsynData. The common headers are
 * not set while a request is built; applyRawHeaders adds them and decides by the address which
 * ones may go out.
 */
#include "remote/chttpbase.h"

#include <QDebug>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "common/cappsettings.h"
#include "common/helpers.h"
#include "remote/corvaneurl.h"
#include "remote/cserviceaccessmanager.h"

namespace {
const QByteArray kUserDataHeader = QByteArrayLiteral("userdata");

bool isServiceOnly(const QByteArray &header)
{
    return header == CHttpBase::kAuthorizationHeader || header == CHttpBase::kUniqueCodeHeader;
}

// The network layer's error texts repeat the whole address, query included.
QString withoutQueries(QString text)
{
    static const QRegularExpression query(QStringLiteral("([a-zA-Z][a-zA-Z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    return text.replace(query, QStringLiteral("\\1"));
}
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
    return waitForReply(accessManager()->get(request), out);
}

int CHttpBase::httpPost(const QString &url, const QString &body, QByteArray &out, const QByteArray &userData)
{
    if (!requestPrecheck())
        return kPrecheckRefused;
    // The length header counts bytes, so it has to come from the UTF-8 form: "é" is one QChar but
    // two bytes.
    const QByteArray bytes = body.toUtf8();
    const QNetworkRequest request = withBodyLength(jsonRequest(QUrl(url), userData), bytes);
    return waitForReply(accessManager()->post(request, bytes), out);
}

void CHttpBase::httpGet_asyn(const QString &url, const QString &query, const QByteArray &userData)
{
    // A refused request ends here without a reply, so sigGetAsynData is not emitted for it.
    if (!requestPrecheck())
        return;
    sendAsync(accessManager()->get(withDeadline(jsonRequest(requestUrl(url, query), userData))));
}

void CHttpBase::httpPost_asyn(const QString &url, const QString &body, const QByteArray &userData)
{
    if (!requestPrecheck())
        return;
    const QByteArray bytes = body.toUtf8();
    const QNetworkRequest request = withDeadline(withBodyLength(jsonRequest(QUrl(url), userData), bytes));
    sendAsync(accessManager()->post(request, bytes));
}

void CHttpBase::applyRawHeaders(QNetworkRequest &request) const
{
    const bool toService = COrvaneUrl::isServiceUrl(request.url());
    for (auto it = rawHeaders.cbegin(); it != rawHeaders.cend(); ++it) {
        if (toService || !isServiceOnly(it.key()))
            request.setRawHeader(it.key(), it.value());
    }
    // Qt removes a raw header when it is given a null QByteArray, so this erases the two headers
    // rather than sending them empty.
    if (toService)
        return;
    // A request whose address changed after an earlier application.
    for (const QByteArray &header : {kAuthorizationHeader, kUniqueCodeHeader})
        request.setRawHeader(header, QByteArray());
}

int CHttpBase::requestDeadlineMs()
{
    // The static keeps the first value read for the rest of the run; a setting changed later has
    // no effect until the program starts again.
    static const int deadline = CAppSettings().requestDeadlineMs();
    return deadline;
}

QString CHttpBase::networkErrorName(int error)
{
    // A code without an enum name makes valueToKey return null, which turns into an empty text.
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

QString CHttpBase::networkErrorLine(const QNetworkReply *reply)
{
    // The three texts are filled in together, because chained arg calls could take a percent
    // escape such as "%20" in an error text or address for a place marker.
    return QStringLiteral("NetWorkError : %1 %2 %3")
        .arg(networkErrorName(reply->error()), withoutQueries(reply->errorString()),
             COrvaneUrl::urlForLog(reply->url().toString()));
}

void CHttpBase::logNetworkError(const QNetworkReply *reply)
{
    qDebug().noquote() << networkErrorLine(reply);
}

QUrl CHttpBase::requestUrl(const QString &url, const QString &query)
{
    if (query.isEmpty())
        return QUrl(url);
    // Tolerant parsing encodes stray characters in the query, so "a=b c" goes out as "a=b%20c".
    return QUrl(url + QLatin1Char('?') + query, QUrl::TolerantMode);
}

QNetworkRequest CHttpBase::jsonRequest(const QUrl &url, const QByteArray &userData) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // This limit is on silence, not on total time: it runs out only when no bytes move for 3000
    // ms.
    request.setTransferTimeout(kTransferTimeoutMs);
    if (!userData.isEmpty())
        request.setRawHeader(kUserDataHeader, userData);
    return request;
}

QNetworkRequest CHttpBase::withBodyLength(QNetworkRequest request, const QByteArray &body)
{
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    return request;
}

// A server that keeps sending a byte now and then never trips the transfer
// time-out; the deadline keeps it from holding the request, and the queue
// behind it, for ever.
QNetworkRequest CHttpBase::withDeadline(QNetworkRequest request)
{
    CServiceAccessManager::setRequestDeadline(request, requestDeadlineMs());
    return request;
}

CServiceAccessManager *CHttpBase::accessManager()
{
    if (!m_manager)
        m_manager = new CServiceAccessManager(this, this);
    return m_manager;
}

// Each reply is handed on by its own signal: the manager's finished signal
// is shared by every request sent through it.
QNetworkReply *CHttpBase::sendAsync(QNetworkReply *reply)
{
    connect(reply, &QNetworkReply::finished, this, [this, reply] { emit sigGetAsynData(reply); });
    return reply;
}

// Other events of this thread are still handled while the loop runs, so slots, and even another
// synchronous call, can run before this returns.
int CHttpBase::waitForReply(QNetworkReply *reply, QByteArray &out)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(kSyncLimitMs);
    // A reply that is already finished will not emit finished again, and the loop would then sit
    // until the limit.
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    // A reply that finished counts even when a synchronous call nested inside
    // this one kept the loop from returning until after the limit.
    int result = kSyncTimedOut;
    if (reply->isFinished()) {
        result = reply->error();
        // On an error or a time-out the caller's buffer keeps what it held before.
        if (result == QNetworkReply::NoError)
            out = reply->readAll();
    }
    reply->close();
    // The reply is released here on every outcome, so callers get only the code and the bytes.
    reply->deleteLater();
    return result;
}
