#include "testmain.h"

#include <QNetworkReply>
#include <QTemporaryDir>

#include "common/cappsettings.h"
#include "fakewritingservice.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
// Far below the trickling server's pace of a byte a second times its length,
// and below the transfer time-out, so only the deadline can end a request.
constexpr int kDeadlineMs = 1000;
constexpr int kWaitMs = 15000;
}

// The overall deadline of asynchronous requests and uploads, set low for this
// process.
class TestRequestDeadline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deadlineSetting_data();
    void deadlineSetting();
    void tricklingServerEndsAtTheDeadline();
    void stalledUploadReportsFailure();

private:
    FakeWritingService m_service;
    QTemporaryDir m_dir;
};

void TestRequestDeadline::initTestCase()
{
    QVERIFY(m_service.isListening());
    QVERIFY(m_dir.isValid());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
    TestEnvironment::instance().setSetting(QStringLiteral("requestDeadlineMs"), kDeadlineMs);
    QCOMPARE(CHttpBase::requestDeadlineMs(), kDeadlineMs);
}

void TestRequestDeadline::deadlineSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("deadline");
    QTest::newRow("absent") << QVariant() << 30000;
    QTest::newRow("set") << QVariant(2500) << 2500;
    QTest::newRow("zero") << QVariant(0) << 30000;
    QTest::newRow("negative") << QVariant(-5) << 30000;
    QTest::newRow("not a number") << QVariant(QStringLiteral("soon")) << 30000;
}

void TestRequestDeadline::deadlineSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, deadline);
    CAppSettings settings(m_dir.path());
    // An invalid value reads back as no value at all.
    settings.setValue(QStringLiteral("requestDeadlineMs"), stored);
    QCOMPARE(settings.requestDeadlineMs(), deadline);
}

// One byte a second never trips the transfer time-out; the deadline aborts
// the request and it reaches the receiver as a failure.
void TestRequestDeadline::tricklingServerEndsAtTheDeadline()
{
    m_service.setReply(QStringLiteral("/chapter/chapter"), FakeReply::trickle());
    COrvaneHttp *http = COrvaneHttp::instance();
    int error = -1;
    QByteArray body;
    QObject receiver;
    connect(http, &CHttpBase::sigGetAsynData, &receiver, [&](QNetworkReply *reply) {
        error = reply->error();
        body = reply->readAll();
        reply->deleteLater();
    });
    http->httpGet_asyn(COrvaneUrl::getUrl(37), QStringLiteral("book_id=1&chapter_id=2"),
                       QByteArrayLiteral("1,1013,0,0,0,0,0,0,0,0,0,0,0"));
    QVERIFY(m_service.waitForRequests(1));
    QTRY_COMPARE_WITH_TIMEOUT(error, int(QNetworkReply::OperationCanceledError), kWaitMs);
    QVERIFY(COrvaneUrl::replyObject(body).isEmpty());
}

void TestRequestDeadline::stalledUploadReportsFailure()
{
    m_service.setReply(QStringLiteral("/file/upload"), FakeReply::stall());
    const QString path = m_dir.filePath(QStringLiteral("cover.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not much of a picture");
    file.close();

    QSignalSpy results(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);
    const int ticket = COrvaneHttp::instance()->uploadFile(path, COrvaneHttp::kUploadCover);
    QVERIFY(results.wait(kWaitMs));
    QCOMPARE(results.first(), (QVariantList{false, COrvaneHttp::kUploadCover, QString(), ticket}));
    // On a busy machine the deadline may end the upload before the service's
    // thread has read the request the client sent.
    QTRY_COMPARE(m_service.requestsTo(QStringLiteral("/file/upload")).size(), 1);
}

QUILLORY_TEST_MAIN(TestRequestDeadline)
#include "tst_requestdeadline.moc"
