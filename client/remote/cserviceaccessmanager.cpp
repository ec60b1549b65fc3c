#include "remote/cserviceaccessmanager.h"

#include <QNetworkReply>
#include <QTimer>

#include "remote/chttpbase.h"
#include "remote/corvaneurl.h"

CServiceAccessManager::CServiceAccessManager(const CHttpBase *headers, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_headers(headers)
{
}

void CServiceAccessManager::setDeadline(int milliseconds) { m_deadlineMs = qMax(0, milliseconds); }

QNetworkReply *CServiceAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                    QIODevice *outgoingData)
{
    QNetworkRequest sent(request);
    if (m_headers)
        m_headers->applyRawHeaders(sent);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, sent, outgoingData);
    startDeadline(reply);
    return reply;
}

void CServiceAccessManager::startDeadline(QNetworkReply *reply) const
{
    if (m_deadlineMs <= 0)
        return;
    QTimer::singleShot(m_deadlineMs, reply, [reply] {
        if (!reply->isRunning())
            return;
        qDebug().noquote() << "request deadline reached:" << COrvaneUrl::urlForLog(reply->url().toString());
        reply->abort();
    });
}
