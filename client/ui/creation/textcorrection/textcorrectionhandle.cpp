/*
 * Sends text segments to an outside correction service as signed POSTs and reports each outcome
 * through one signal. A request uses the front fetched credential set, or the configured default
 * when none is held, and signs the host, date and request line with its secret. A refusal while
 * fetched sets remain drops the front one and sends the same segment again; the remaining failures
 * end in a queued failure signal. Ids, keys and secrets lie in three parallel lists, which must
 * grow and shrink together.
 */
#include "ui/creation/textcorrection/textcorrectionhandle.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "common/cappsettings.h"
#include "common/helpers.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"
#include "remote/cserviceaccessmanager.h"
#include "remote/httprecords.h"

namespace {
const QString kCredentialPath = QStringLiteral("/correct/config/enabled");
// This line is part of the signed text, so its method and path must match the POST that
// xunfeiCorrection sends to the configured URL.
const QString kRequestLine = QStringLiteral("POST /v1/private/s9a87e3ec HTTP/1.1");
const QString kServiceId = QStringLiteral("s9a87e3ec");

// Gives 0 when no HTTP answer arrived, as the attribute is then an invalid QVariant; such a reply
// passes both status checks and is caught by the network error test.
int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The text travels as the Base64 of its UTF-8 bytes, so "ab" becomes "YWI=".
QByteArray correctionBody(const QString &appId, const QString &text)
{
    const QJsonObject header{{QStringLiteral("app_id"), appId}, {QStringLiteral("status"), 3}};
    const QJsonObject parameter{{kServiceId, QJsonObject{{QStringLiteral("result"), QJsonObject()}}}};
    const QJsonObject input{{QStringLiteral("text"), QString::fromLatin1(text.toUtf8().toBase64())}};
    const QJsonObject body{{QStringLiteral("header"), header},
                           {QStringLiteral("parameter"), parameter},
                           {QStringLiteral("payload"), QJsonObject{{QStringLiteral("input"), input}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void discard(QNetworkReply *reply)
{
    // Deletion is deferred, because the callers run inside the reply's own finished signal.
    reply->deleteLater();
}
}

TextCorrectionHandle *TextCorrectionHandle::instance()
{
    static TextCorrectionHandle handle;
    return &handle;
}

TextCorrectionHandle::TextCorrectionHandle()
    : m_api(COrvaneHttp::instance())
{
    // The settings are read once, when instance() is first called; a later change to them is not
    // seen here.
    const CAppSettings settings;
    m_defaultApiKey = settings.correctionApiKey();
    m_defaultApiSecret = settings.correctionApiSecret();
    m_defaultAppId = settings.correctionAppId();
    m_host = settings.correctionHost();
    m_url = settings.correctionUrl();
}

// One manager for every request, made on first use, with the writing
// service's deadline on each: a service that stalls ends the segment
// instead of the run.
CServiceAccessManager *TextCorrectionHandle::accessManager()
{
    if (m_manager)
        return m_manager;
    m_manager = new CServiceAccessManager(m_api, this);
    m_manager->setDeadline(CHttpBase::requestDeadlineMs());
    return m_manager;
}

void TextCorrectionHandle::getApiSecretKey()
{
    if (!m_appIds.isEmpty() || m_fetching)
        return;
    // A second fetch in flight would append every set twice.
    m_fetching = true;
    QNetworkRequest request(QUrl(COrvaneUrl::baseUrl() + kCredentialPath, QUrl::TolerantMode));
    m_api->applyRawHeaders(request);
    QNetworkReply *reply = accessManager()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onCredentialsFetched(reply); });
}

// The body carries the secrets: it never reaches the log.
void TextCorrectionHandle::onCredentialsFetched(QNetworkReply *reply)
{
    // Cleared before the parse, so that a failed fetch leaves the way open for another; meanwhile
    // the lists stay empty and the default set serves.
    m_fetching = false;
    T_Http_Reply envelope;
    if (!COrvaneHttp::parseReply(reply->readAll(), envelope)) {
        qDebug().noquote() << "getApiSecretKey error" << envelope.msg;
        discard(reply);
        return;
    }
    for (const QJsonValue &value : qAsConst(envelope.contentArray)) {
        const QJsonObject set = value.toObject();
        m_appIds.append(set.value(QStringLiteral("id")).toString());
        m_apiKeys.append(set.value(QStringLiteral("key")).toString());
        m_apiSecrets.append(set.value(QStringLiteral("secret")).toString().toLocal8Bit());
    }
    discard(reply);
}

TextCorrectionHandle::Credential TextCorrectionHandle::credentialInUse() const
{
    if (hasFetchedSet())
        return {m_appIds.first(), m_apiKeys.first(), m_apiSecrets.first()};
    qDebug() << "mmmmmmmmmmmmmmmmmoren";
    return {m_defaultAppId, m_defaultApiKey, m_defaultApiSecret.toLocal8Bit()};
}

// The C locale gives English day and month names whatever the user's language, and hh without an
// AM/PM mark runs to 23, so two in the afternoon is 14.
QString TextCorrectionHandle::httpDate(qint64 secondsSinceEpoch)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

QString TextCorrectionHandle::signature(const QString &host, const QString &date, const QByteArray &secret)
{
    // One arg() call fills the placeholders in a single pass, so a percent sign within a value is
    // not taken for a placeholder. The order and the line breaks are part of what is signed.
    const QString origin = QStringLiteral("host: %1\ndate: %2\n%3").arg(host, date, kRequestLine);
    const QByteArray mac = QMessageAuthenticationCode::hash(origin.toUtf8(), secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64());
}

// The headers field names the signed parts in the order signature() joins them; if one changes,
// the other must follow.
QString TextCorrectionHandle::authorization(const QString &apiKey, const QString &signature)
{
    const QString origin =
        QStringLiteral("api_key=\"%1\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", signature=\"%2\"")
            .arg(apiKey, signature);
    return QString::fromLatin1(origin.toUtf8().toBase64());
}

void TextCorrectionHandle::xunfeiCorrection(const QString &text, int index, qint64 timestamp)
{
    const Credential credential = credentialInUse();
    if (credential.appId.isEmpty() || credential.apiKey.isEmpty() || credential.secret.isEmpty()) {
        fail(tr("Text correction is not set up on this computer"), timestamp);
        return;
    }
    // Made once and used in both the signature and the query, since reading the clock twice could
    // put two different seconds there.
    const QString date = httpDate(serverNow());
    const QString signedBy = authorization(credential.apiKey, signature(m_host, date, credential.secret));
    const QUrl url(QStringLiteral("%1?authorization=%2&host=%3&date=%4").arg(m_url, signedBy, m_host, date),
                   QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = accessManager()->post(request, correctionBody(credential.appId, text));
    // The captures are copies: text refers to the caller's string, which may be gone by the time
    // the reply finishes.
    connect(reply, &QNetworkReply::finished, this,
            [=] { onCorrectionReply(reply, text, index, timestamp); });
}

void TextCorrectionHandle::onCorrectionReply(QNetworkReply *reply, const QString &text, int index, qint64 timestamp)
{
    // Everything needed is taken out of the reply before discard(). A reply that is not open
    // yields an empty body, which fails the JSON parse below.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const int status = httpStatus(reply);
    const QNetworkReply::NetworkError error = reply->error();
    discard(reply);
    qDebug().noquote() << body;
    qDebug() << "hhhhhhhhhttpcode" << status;
    if (status == 401 || status == 403) {
        if (m_appIds.isEmpty())
            fail(tr("api ask exception[%1]").arg(status), timestamp);
        else
            retryWithNextCredential(text, index, timestamp);
        return;
    }
    // An error page is no answer, whatever it holds.
    if (status >= 400) {
        fail(tr("api ask exception[%1]").arg(status), timestamp);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (error != QNetworkReply::NoError || parseError.error != QJsonParseError::NoError) {
        qDebug() << "network is exception";
        fail(tr("network is exception"), timestamp);
        return;
    }
    const QJsonObject answer = document.object();
    const int code = answer.value(QStringLiteral("header")).toObject().value(QStringLiteral("code")).toInt();
    // The service can refuse inside a successful HTTP answer; a nonzero code is handled like 401
    // and 403.
    if (code != 0) {
        qDebug() << "api ask exception" << code;
        if (m_appIds.isEmpty())
            fail(tr("api ask exception[%1]").arg(code), timestamp);
        else
            retryWithNextCredential(text, index, timestamp);
        return;
    }
    const QJsonObject result =
        answer.value(QStringLiteral("payload")).toObject().value(QStringLiteral("result")).toObject();
    emit correctResult(true, result.value(QStringLiteral("text")).toString(), index, timestamp);
}

// Each call drops the front set, so the chain of retries is finite: with two fetched sets a
// segment goes out at most three times, the last time with the default set.
void TextCorrectionHandle::retryWithNextCredential(const QString &text, int index, qint64 timestamp)
{
    for (auto *list : {&m_appIds, &m_apiKeys}) {
        if (!list->isEmpty())
            list->removeFirst();
    }
    if (!m_apiSecrets.isEmpty())
        m_apiSecrets.removeFirst();
    xunfeiCorrection(text, index, timestamp);
}

// Through the event loop, as every other answer comes.
void TextCorrectionHandle::fail(const QString &message, qint64 timestamp)
{
    // xunfeiCorrection can fail before it returns, and queuing lets its caller finish first. The
    // index is 0 whichever segment failed, so a receiver has to match by timestamp.
    QMetaObject::invokeMethod(
        this, [=] { emit correctResult(false, message, 0, timestamp); }, Qt::QueuedConnection);
}
