/*
 * Sends requests with the common headers added and, where a deadline applies, a timer that aborts
 * the reply. Requests of every kind pass through createRequest, which works on a copy, as the one
 * passed in is const.
 */
#include "remote/cserviceaccessmanager.h"

#include <QNetworkReply>
#include <QTimer>

#include "remote/chttpbase.h"
#include "remote/corvaneurl.h"

namespace {
const auto kDeadlineAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
}

// The headers object is not owned; it is read at each request, so it must outlive their sending.
// Null means no headers are added.
CServiceAccessManager::CServiceAccessManager(const CHttpBase *headers, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_headers(headers)
{
}

void CServiceAccessManager::setDeadline(int milliseconds) { m_deadlineMs = qMax(0, milliseconds); }

void CServiceAccessManager::setRequestDeadline(QNetworkRequest &request, int milliseconds)
{
    request.setAttribute(kDeadlineAttribute, qMax(0, milliseconds));
}

QNetworkReply *CServiceAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                    QIODevice *outgoingData)
{
    QNetworkRequest sent(request);
    if (m_headers)
        m_headers->applyRawHeaders(sent);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, sent, outgoingData);
    startDeadline(reply, request);
    return reply;
}

// The timer is the reply's child: it ends with its reply, not at its time.
void CServiceAccessManager::startDeadline(QNetworkReply *reply, const QNetworkRequest &request) const
{
    const QVariant own = request.attribute(kDeadlineAttribute);
    // The request's own value wins even when it is 0: with 30000 set on the manager, a request
    // with 5000 gets 5000 and one with 0 gets no timer.
    const int deadline = own.isValid() ? own.toInt() : m_deadlineMs;
    if (deadline <= 0)
        return;
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        if (!reply->isRunning())
            return;
        qDebug().noquote() << "request deadline reached:" << COrvaneUrl::urlForLog(reply->url().toString());
        reply->abort();
    });
    // A finished reply may live on until its owner deletes it, so the timer is stopped here.
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(deadline);
}
