#include "asyncreplies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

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
    reply->manager()->deleteLater();
}
