#include "testmain.h"

#include <QNetworkReply>

#include "fakewritingservice.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

// The cases that take seconds (the transfer time-out and the ten-second limit
// of synchronous calls), kept together so that they overlap with the other
// suites.
class TestHttpSlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void silentServerEndsWithTransferTimeout();
    void tricklingServerRunsIntoSyncLimit();

private:
    FakeWritingService m_service;
};

void TestHttpSlow::initTestCase()
{
    QVERIFY(m_service.isListening());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
}

// A server that accepts and never answers sends nothing, so the network
// layer's 3000 ms transfer time-out ends the request well before the client's
// own limit; asynchronous requests end the same way.
void TestHttpSlow::silentServerEndsWithTransferTimeout()
{
    m_service.setReply(QStringLiteral("/chapter/chapter"), FakeReply::stall());
    COrvaneHttp *http = COrvaneHttp::instance();
    int asyncError = -1;
    QObject receiver;
    connect(http, &CHttpBase::sigGetAsynData, &receiver, [&asyncError](QNetworkReply *reply) {
        asyncError = reply->error();
        reply->deleteLater();
    });
    http->httpGet_asyn(COrvaneUrl::getUrl(37), QString(), QByteArrayLiteral("1,1013,0,0,0,0,0,0,0,0,0,0,0"));
    QVERIFY(m_service.waitForRequests(1));

    QByteArray out = QByteArrayLiteral("left as it was");
    const int result = http->httpGet(COrvaneUrl::getUrl(37), QString(), out, QByteArray());
    QCOMPARE(result, int(QNetworkReply::OperationCanceledError));
    QCOMPARE(out, QByteArrayLiteral("left as it was"));
    QTRY_COMPARE(asyncError, int(QNetworkReply::OperationCanceledError));
    QCOMPARE(m_service.requestsTo(QStringLiteral("/chapter/chapter")).size(), 2);
}

// A server that keeps sending one byte a second never trips the transfer
// time-out; the client's ten-second limit gives 401. The call that started it
// is nested inside another synchronous call whose reply finished long
// before; that outer call still returns its reply although its own limit ran
// out while the nested call held the stack.
void TestHttpSlow::tricklingServerRunsIntoSyncLimit()
{
    m_service.setReply(QStringLiteral("/books/bookinfo"),
                       FakeReply::envelope(200, QJsonObject{{"book_id", 120}}).withDelay(500));
    m_service.setReply(QStringLiteral("/chapter/chapter"), FakeReply::trickle());
    COrvaneHttp *http = COrvaneHttp::instance();

    int nestedResult = -1;
    QByteArray nestedOut = QByteArrayLiteral("left as it was");
    QTimer::singleShot(0, http, [&] {
        nestedResult = http->httpGet(COrvaneUrl::getUrl(37), QString(), nestedOut, QByteArray());
    });
    QByteArray out;
    const int result = http->httpGet(COrvaneUrl::getUrl(19), QString(), out, QByteArray());

    QCOMPARE(nestedResult, CHttpBase::kSyncTimedOut);
    QCOMPARE(nestedOut, QByteArrayLiteral("left as it was"));
    QCOMPARE(result, 0);
    QCOMPARE(COrvaneUrl::replyObject(out).value("content").toObject().value("book_id").toInt(), 120);
}

QUILLORY_TEST_MAIN(TestHttpSlow)
#include "tst_httpslow.moc"
