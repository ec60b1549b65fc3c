/*
 * Exercises the HTTP client against two fake servers, one of them set as the service's base
 * address. The tests look at what the server received (headers, query, body) and at what the
 * caller gets back: a result code and body from the blocking calls, or a reply through
 * sigGetAsynData from the asynchronous ones. One client instance is shared by all tests and keeps
 * its token and unique code from initTestCase(), so a test that changes them must restore them
 * before it can fail.
 */
#include "testmain.h"

#include <QNetworkReply>

#include "fakewritingservice.h"
#include "refusedurl.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"
#include "remote/cserviceaccessmanager.h"

namespace {
// Set on the shared client in initTestCase() and expected after "Bearer " in the Authorization
// header.
const QString kToken = QStringLiteral("token-abc");
const QString kUniqueCode = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");

// Takes over every asynchronous reply, as the job manager's router does.
class AsyncReplies : public QObject
{
public:
    // Holds copies, so the tests can look at the error and body after the network reply itself is
    // gone. An error of 0 is QNetworkReply::NoError.
    struct Reply
    {
        int error = 0;
        QByteArray body;
    };

    explicit AsyncReplies(CHttpBase *http)
    {
        // With this object as context, the connection ends when the collector is destroyed, so one
        // on a test's stack does not catch later replies. The body is read before the reply is
        // handed to deleteLater(), as it cannot be read after that object is gone.
        connect(http, &CHttpBase::sigGetAsynData, this, [this](QNetworkReply *reply) {
            replies.append({reply->error(), reply->readAll()});
            reply->deleteLater();
        });
    }

    QList<Reply> replies;
};

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_messages;

// Does not pass messages on, so output is swallowed while it is installed. Keep the time between
// installing and restoring it short.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}
}

class TestHttpBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void headers_data();
    void headers();
    void queryInAddress_data();
    void queryInAddress();
    void postLengthInUtf8Bytes();
    void queryValuesCannotChangeTheQuery_data();
    void queryValuesCannotChangeTheQuery();
    void tokenOnlyToTheService();
    void headersDecidedWhenSent_data();
    void headersDecidedWhenSent();
    void signedOutRequestsCarryNoToken();
    void failureLoggedWithoutQuery();
    void syncResults_data();
    void syncResults();
    void asyncReplyRoutedWhileSyncWaits();
    void asyncErrorStillDelivered();

private:
    // Sends one request in the chosen way and waits until it is answered, so that the caller can
    // inspect it on the server.
    void send(const QString &method, bool async, const QString &url, const QByteArray &userData);

    FakeWritingService m_service;
    FakeWritingService m_otherHost;
    // Points to the client's shared instance; the test does not own it and must not delete it.
    COrvaneHttp *m_http = nullptr;
};

void TestHttpBase::initTestCase()
{
    QVERIFY(m_service.isListening());
    QVERIFY(m_otherHost.isListening());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
    // Confirms that the setting has taken effect before a test builds a service address from it.
    QCOMPARE(COrvaneUrl::baseUrl(), m_service.baseUrl());
    m_http = COrvaneHttp::instance();
    m_http->setToken(kToken);
    m_http->setUniqueCode(kUniqueCode);
}

void TestHttpBase::init()
{
    // Clearing the requests makes requestCount() and lastRequest() speak for the current row
    // alone. Tests that set no reply use the fake server's default, which the client counts as
    // success.
    m_service.clearRequests();
    m_service.clearReplies();
    m_otherHost.clearRequests();
}

void TestHttpBase::send(const QString &method, bool async, const QString &url, const QByteArray &userData)
{
    const QString body = QStringLiteral("{\"a\":1}");
    if (!async) {
        QByteArray out;
        const int result = method == QLatin1String("GET") ? m_http->httpGet(url, QString(), out, userData)
                                                          : m_http->httpPost(url, body, out, userData);
        // A failed QCOMPARE leaves this helper but not its caller, so headers() has to ask whether
        // the test has failed.
        QCOMPARE(result, 0);
        return;
    }
    // Connected before the request goes out, and kept alive until the reply is in; it also
    // disposes of the reply.
    AsyncReplies replies(m_http);
    if (method == QLatin1String("GET"))
        m_http->httpGet_asyn(url, QString(), userData);
    else
        m_http->httpPost_asyn(url, body, userData);
    // Runs the event loop while it waits; without that the asynchronous reply could never arrive.
    QTRY_COMPARE(replies.replies.size(), 1);
}

void TestHttpBase::headers_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("async");
    QTest::addColumn<QByteArray>("userData");
    const QByteArray header = QByteArrayLiteral("7,1016,3,120,55,9001,42,1,0,0,0,0,0");
    QTest::newRow("sync GET") << "GET" << false << header;
    QTest::newRow("sync POST") << "POST" << false << header;
    QTest::newRow("async GET") << "GET" << true << header;
    QTest::newRow("async POST") << "POST" << true << header;
    // Rows with empty user data check that the header is left out, for one blocking and one
    // asynchronous call.
    QTest::newRow("sync GET, no userdata") << "GET" << false << QByteArray();
    QTest::newRow("async POST, no userdata") << "POST" << true << QByteArray();
}

void TestHttpBase::headers()
{
    QFETCH(QString, method);
    QFETCH(bool, async);
    QFETCH(QByteArray, userData);
    send(method, async, COrvaneUrl::getUrl(6), userData);
    // Without this stop, the checks below would go on to inspect a request that may not have
    // arrived.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_service.requestCount(), 1);
    const FakeRequest request = m_service.lastRequest();
    QCOMPARE(request.method, method.toLatin1());
    QCOMPARE(request.path, QStringLiteral("/author/info"));
    QCOMPARE(request.header("source"), QByteArrayLiteral("windows"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer " + kToken.toLatin1()));
    QCOMPARE(request.header("uniquecode"), kUniqueCode.toLatin1());
    QCOMPARE(request.header("Content-Type"), QByteArrayLiteral("application/json"));
    // Two checks are needed because a missing header also reads as empty bytes: this one tells a
    // header that was left out from one sent without a value.
    QCOMPARE(request.hasHeader("userdata"), !userData.isEmpty());
    QCOMPARE(request.header("userdata"), userData);
}

void TestHttpBase::queryInAddress_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasQuery");
    QTest::addColumn<QString>("decoded");
    // An empty query must leave no question mark in the address, which hasQuery can tell from a
    // query that is present but empty.
    QTest::newRow("empty") << QString() << false << QString();
    // A body object passed to a GET travels as the query. The comparison uses the decoded form,
    // because the braces may be percent-encoded on the way.
    QTest::newRow("empty body object") << "{}" << true << "{}";
    QTest::newRow("two values") << "book_id=3&chapter_id=9" << true << "book_id=3&chapter_id=9";
}

void TestHttpBase::queryInAddress()
{
    QFETCH(QString, query);
    QFETCH(bool, hasQuery);
    QFETCH(QString, decoded);
    QByteArray out;
    QCOMPARE(m_http->httpGet(COrvaneUrl::getUrl(50), query, out, QByteArray()), 0);
    const FakeRequest request = m_service.lastRequest();
    QCOMPARE(request.path, QStringLiteral("/authorcount/getData"));
    QCOMPARE(request.hasQuery, hasQuery);
    QCOMPARE(request.decodedQuery(), decoded);
}

void TestHttpBase::postLengthInUtf8Bytes()
{
    // The text has 25 UTF-16 units but 35 UTF-8 bytes, as each of its five Chinese characters
    // takes three bytes. A length of 25 would cut off the end of the body.
    const QString body = QStringLiteral("{\"chapter_name\":\"第一章 归来\"}");
    QByteArray out;
    QCOMPARE(m_http->httpPost(COrvaneUrl::getUrl(39), body, out, QByteArray()), 0);
    const FakeRequest request = m_service.lastRequest();
    // Guards the test itself: with plain ASCII both counts would be equal and a wrong length would
    // pass.
    QVERIFY(body.toUtf8().size() != body.size());
    QCOMPARE(request.header("Content-Length"), QByteArray::number(body.toUtf8().size()));
    QCOMPARE(request.body, body.toUtf8());
}

void TestHttpBase::queryValuesCannotChangeTheQuery_data()
{
    QTest::addColumn<QString>("name");
    // Unescaped, this name would end at "a" and add a second book_id to the query.
    QTest::newRow("ampersand and equals") << "a&book_id=9";
    // An unescaped hash would start the fragment, and chapter_id would never reach the server.
    QTest::newRow("hash") << "part #2";
    // A bare plus is read as a space by many form decoders, so it has to arrive as a plus.
    QTest::newRow("plus and space") << "1 + 1";
    // The name itself contains "%25". It must be escaped once more, or the server would decode it
    // to a lone percent sign.
    QTest::newRow("percent") << "100%25 done";
    QTest::newRow("chinese") << "第一卷";
}

void TestHttpBase::queryValuesCannotChangeTheQuery()
{
    QFETCH(QString, name);
    // The values fill the markers in order: 12, the name, then -3. The name stands in the middle
    // so that damage to it would also show in chapter_id.
    const QString query = COrvaneUrl::fillQuery(QStringLiteral("book_id=%1&name=%2&chapter_id=%3"), 12, name, -3);
    QByteArray out;
    QCOMPARE(m_http->httpGet(COrvaneUrl::getUrl(37), query, out, QByteArray()), 0);
    const FakeRequest request = m_service.lastRequest();
    QCOMPARE(request.path, QStringLiteral("/chapter/chapter"));
    // Parses the raw query and not the decoded one, since decoding first would turn an escaped
    // ampersand into a separator. An unescaped one in the first row would give four items here,
    // not three.
    const QUrlQuery items(QString::fromLatin1(request.query));
    QCOMPARE(items.queryItems().size(), 3);
    QCOMPARE(request.queryValue(QStringLiteral("book_id")), QStringLiteral("12"));
    QCOMPARE(request.queryValue(QStringLiteral("name")), name);
    QCOMPARE(request.queryValue(QStringLiteral("chapter_id")), QStringLiteral("-3"));
}

void TestHttpBase::tokenOnlyToTheService()
{
    QByteArray out;
    // The blocking call takes any full address, so it can be pointed at a host outside the
    // service.
    QCOMPARE(m_http->httpGet(m_otherHost.url(QStringLiteral("/pictures/a.png")), QString(), out, QByteArray()), 0);
    QCOMPARE(m_otherHost.requestCount(), 1);
    const FakeRequest elsewhere = m_otherHost.lastRequest();
    QVERIFY(!elsewhere.hasHeader("Authorization"));
    QVERIFY(!elsewhere.hasHeader("uniquecode"));
    QCOMPARE(elsewhere.header("source"), QByteArrayLiteral("windows"));

    // From here on the headers are read from the request object and nothing is sent, so the
    // foreign address below is not contacted.
    QNetworkRequest toolRequest(QUrl(COrvaneUrl::baseUrl() + QStringLiteral("/correct/config/enabled")));
    m_http->applyRawHeaders(toolRequest);
    QCOMPARE(toolRequest.rawHeader("Authorization"), QByteArray("Bearer " + kToken.toLatin1()));
    QNetworkRequest foreignRequest(QUrl(QStringLiteral("https://api.example.org/v1/check")));
    m_http->applyRawHeaders(foreignRequest);
    QVERIFY(!foreignRequest.hasRawHeader("Authorization"));
    QVERIFY(!foreignRequest.hasRawHeader("uniquecode"));
}

// A tool that builds its request before it knows the address, or moves it
// elsewhere afterwards, sends through the client's manager: the address the
// request leaves with decides.
void TestHttpBase::headersDecidedWhenSent_data()
{
    // Names the address the request has when applyRawHeaders() runs; empty means that it has none
    // yet.
    QTest::addColumn<QString>("headersFor");
    QTest::addColumn<bool>("toService");
    QTest::newRow("address set after the headers") << QString() << true;
    // The token is already on the request when it is moved, so the manager has to take it off
    // again.
    QTest::newRow("moved from the service to another host") << "service" << false;
    QTest::newRow("moved from another host to the service") << "other" << true;
}

void TestHttpBase::headersDecidedWhenSent()
{
    QFETCH(QString, headersFor);
    QFETCH(bool, toService);
    const QString serviceUrl = COrvaneUrl::getUrl(6);
    const QString otherUrl = m_otherHost.url(QStringLiteral("/author/info"));
    QNetworkRequest request;
    if (!headersFor.isEmpty())
        request.setUrl(QUrl(headersFor == QLatin1String("service") ? serviceUrl : otherUrl));
    m_http->applyRawHeaders(request);
    // Changes the address after the headers were applied; from here the manager alone can put them
    // right.
    request.setUrl(QUrl(toService ? serviceUrl : otherUrl));

    CServiceAccessManager manager(m_http);
    QNetworkReply *reply = manager.get(request);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The test waits on isFinished() and is not inside one of the reply's signals, so a direct
    // delete is possible. It also happens before the manager goes out of scope.
    delete reply;

    // The receiving server follows from the final address, whichever one the request started with.
    FakeWritingService &receiver = toService ? m_service : m_otherHost;
    QCOMPARE(receiver.requestCount(), 1);
    const FakeRequest sent = receiver.lastRequest();
    QCOMPARE(sent.header("source"), QByteArrayLiteral("windows"));
    QCOMPARE(sent.hasHeader("Authorization"), toService);
    QCOMPARE(sent.hasHeader("uniquecode"), toService);
    if (toService) {
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer " + kToken.toLatin1()));
        QCOMPARE(sent.header("uniquecode"), kUniqueCode.toLatin1());
    }
}

void TestHttpBase::signedOutRequestsCarryNoToken()
{
    m_http->clearToken();
    QByteArray out;
    const int result = m_http->httpGet(COrvaneUrl::getUrl(6), QString(), out, QByteArray());
    // Restored before the first check, because a failed QCOMPARE returns at once and would leave
    // the later tests signed out.
    m_http->setToken(kToken);
    QCOMPARE(result, 0);
    const FakeRequest request = m_service.lastRequest();
    QVERIFY(!request.hasHeader("Authorization"));
    // Signing out removes the token alone; the unique code still goes to the service.
    QCOMPARE(request.header("uniquecode"), kUniqueCode.toLatin1());
}

// The network layer's error text repeats the whole address; a binding poll
// carries the author's token in its query.
void TestHttpBase::failureLoggedWithoutQuery()
{
    const QString secret = QStringLiteral("tok-secret-9");
    m_service.setReply(QStringLiteral("/author/pollingWx"), FakeReply::httpError(404));
    QList<QNetworkReply *> failed;
    // Ties the connection to this test. If it outlived the test, the lambda would write to a list
    // that no longer exists.
    QObject receiver;
    // The reply is kept as a live object here, not copied as AsyncReplies does, because
    // logNetworkError() needs it later.
    connect(m_http, &CHttpBase::sigGetAsynData, &receiver, [&failed](QNetworkReply *reply) { failed.append(reply); });
    m_http->httpGet_asyn(COrvaneUrl::getUrl(54), QStringLiteral("nonce_str=") + secret, QByteArray());
    QTRY_COMPARE(failed.size(), 1);
    QNetworkReply *reply = failed.first();
    // Proves that the secret really is in Qt's error text; without it the last check would pass
    // for no reason.
    QVERIFY(reply->errorString().contains(secret));

    g_messages.clear();
    // The handler is swapped around this one call, so the count below covers its output alone. It
    // is put back before the checks, which may return early.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    CHttpBase::logNetworkError(reply);
    qInstallMessageHandler(previous);
    reply->deleteLater();

    QCOMPARE(g_messages.size(), 1);
    const QString line = g_messages.first();
    QVERIFY2(line.startsWith(QStringLiteral("NetWorkError : ContentNotFoundError")), qPrintable(line));
    // The reason and the plain address must stay in the line, so dropping the whole error text
    // would not pass.
    QVERIFY2(line.contains(QStringLiteral("server replied: Not Found")), qPrintable(line));
    QVERIFY2(line.contains(COrvaneUrl::getUrl(54)), qPrintable(line));
    QVERIFY2(!line.contains(secret) && !line.contains(QStringLiteral("nonce_str")), qPrintable(line));
}

void TestHttpBase::syncResults_data()
{
    QTest::addColumn<FakeReply>("reply");
    // When true, the request goes to a port that refuses connections and the reply column has no
    // effect.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("result");
    QTest::newRow("success") << FakeReply::envelope(200, QJsonObject{{"a", 1}}) << false << 0;
    QTest::newRow("not found") << FakeReply::httpError(404) << false << int(QNetworkReply::ContentNotFoundError);
    // The network layer's code for a server error has the value of the
    // client's own time-out; callers treat both alike.
    QTest::newRow("server error") << FakeReply::httpError(500) << false << CHttpBase::kSyncTimedOut;
    QTest::newRow("dropped") << FakeReply::drop() << false << int(QNetworkReply::RemoteHostClosedError);
    QTest::newRow("refused port") << FakeReply() << true << int(QNetworkReply::ConnectionRefusedError);
}

void TestHttpBase::syncResults()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, refused);
    QFETCH(int, result);
    m_service.setReply(QStringLiteral("/author/info"), reply);
    const QString url = refused ? refusedUrl(QStringLiteral("/author/info")) : COrvaneUrl::getUrl(6);
    // The output starts with known text, so a failed call that cleared it or wrote an error page
    // into it would be noticed.
    const QByteArray before = QByteArrayLiteral("left as it was");

    QByteArray getOut = before;
    QCOMPARE(m_http->httpGet(url, QString(), getOut, QByteArray()), result);
    QByteArray postOut = before;
    QCOMPARE(m_http->httpPost(url, QStringLiteral("{}"), postOut, QByteArray()), result);
    // Both calls must leave the caller's buffer untouched on failure; there is no body to parse
    // after that.
    if (result != 0) {
        QCOMPARE(getOut, before);
        QCOMPARE(postOut, before);
        return;
    }
    QCOMPARE(COrvaneUrl::replyObject(getOut).value("content").toObject().value("a").toInt(), 1);
    QCOMPARE(COrvaneUrl::replyObject(postOut).value("code").toInt(), 200);
}

void TestHttpBase::asyncReplyRoutedWhileSyncWaits()
{
    // Delays the blocking request's reply, so the asynchronous one, on another path, is answered
    // while httpGet() still waits.
    m_service.setReply(QStringLiteral("/books/bookinfo"), FakeReply::envelope(200).withDelay(500));
    AsyncReplies replies(m_http);
    m_http->httpGet_asyn(COrvaneUrl::getUrl(6), QString(), QByteArrayLiteral("1,2,0,0,0,0,0,0,0,0,0,0,0"));
    QByteArray out;
    QCOMPARE(m_http->httpGet(COrvaneUrl::getUrl(19), QString(), out, QByteArray()), 0);
    // A plain QCOMPARE, with no event loop run in between: the reply must already have been
    // delivered during the wait, not after it.
    QCOMPARE(replies.replies.size(), 1);
    QCOMPARE(replies.replies.first().error, 0);
    // The fake server's default reply repeats the user data it received, which ties this body to
    // the asynchronous request and not to the blocking one.
    QCOMPARE(COrvaneUrl::replyObject(replies.replies.first().body).value("userdata").toString(),
             QStringLiteral("1,2,0,0,0,0,0,0,0,0,0,0,0"));
}

void TestHttpBase::asyncErrorStillDelivered()
{
    // Collects from both requests: one gets no connection at all, the other gets an HTTP error.
    // Both must still come through the signal, or whoever waits for them would hear nothing.
    AsyncReplies replies(m_http);
    m_http->httpPost_asyn(refusedUrl(QStringLiteral("/chapter/editChapter")), QStringLiteral("{}"), QByteArray());
    m_service.setReply(QStringLiteral("/books/bookinfo"), FakeReply::httpError(404));
    m_http->httpGet_asyn(COrvaneUrl::getUrl(19), QString(), QByteArray());
    QTRY_COMPARE(replies.replies.size(), 2);
    QList<int> errors{replies.replies.at(0).error, replies.replies.at(1).error};
    // The two failures can arrive in either order, so they are sorted before the comparison. The
    // expected list is ascending: ConnectionRefusedError is 1 and ContentNotFoundError is 203.
    std::sort(errors.begin(), errors.end());
    QCOMPARE(errors, (QList<int>{QNetworkReply::ConnectionRefusedError, QNetworkReply::ContentNotFoundError}));
}

QUILLORY_TEST_MAIN(TestHttpBase)
#include "tst_httpbase.moc"
