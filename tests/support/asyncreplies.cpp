/*
 * Stores the body of each reply the API client signals, in order of arrival, and fetches single
 * addresses with a network manager of its own; the waits run the event loop.
 */
#include "asyncreplies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "remote/chttpbase.h"
#include "remote/corvanehttp.h"

AsyncReplies::AsyncReplies()
{
    connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, this, &AsyncReplies::take);
}

bool AsyncReplies::waitFor(int count, int timeoutMs) const
{
    return QTest::qWaitFor([this, count] { return m_bodies.size() >= count; }, timeoutMs);
}

void AsyncReplies::take(QNetworkReply *reply)
{
    m_bodies.append(reply->readAll());
    reply->deleteLater();
}

QByteArray plainReplyBody(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait())
        return QByteArray();
    // The deletion waits for the event loop, so the reply can still be read after this.
    reply->deleteLater();
    return reply->readAll();
}
