#include "testmain.h"

#include <QDateTime>
#include <QJsonArray>

#include "common/helpers.h"
#include "common/records.h"
#include "fakewritingservice.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

Q_DECLARE_METATYPE(T_Http_Custom)

namespace {
T_Http_Custom exampleHeader()
{
    T_Http_Custom header;
    header.uid = 7;
    header.jobType = 1016;
    header.localBookId = 3;
    header.bookId = 120;
    header.localChapterId = 55;
    header.chapterId = 9001;
    header.jobId = 42;
    header.continueFlag = 1;
    return header;
}

T_Http_Custom everyFieldSet()
{
    T_Http_Custom header;
    int value = 1;
    for (int *field : {&header.uid, &header.jobType, &header.localBookId, &header.bookId, &header.localChapterId,
                       &header.chapterId, &header.jobId, &header.continueFlag, &header.synFlag, &header.localMemoId,
                       &header.memoId, &header.localVolumeId, &header.volumeId})
        *field = value++;
    return header;
}

QList<int> fieldsOf(const T_Http_Custom &header)
{
    return {header.localBookId, header.bookId,  header.localChapterId, header.chapterId,
            header.jobId,       header.jobType, header.continueFlag,   header.uid,
            header.synFlag,     header.localMemoId, header.memoId,     header.localVolumeId,
            header.volumeId};
}
}

class TestOrvaneUrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // First, while the process's clock offset is still unset.
    void clockOffsetSetByFirstPositiveTime();
    void jobHeaderText();
    void jobHeaderRead_data();
    void jobHeaderRead();
    void jobToCustom();
    void urlTable_data();
    void urlTable();
    void replyReaders_data();
    void replyReaders();
    void jsonReaders();
    void requestBodies();
    void queryFilling();
    void urlForLog_data();
    void urlForLog();

private:
    FakeWritingService m_service;
};

void TestOrvaneUrl::initTestCase()
{
    QVERIFY(m_service.isListening());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
}

void TestOrvaneUrl::init()
{
    m_service.clearReplies();
}

void TestOrvaneUrl::clockOffsetSetByFirstPositiveTime()
{
    QCOMPARE(serverTimeOffset(), qint64(0));
    const qint64 serviceTime = QDateTime::currentSecsSinceEpoch() - 5000;
    const QJsonObject reply{{"code", 200}, {"server_time", serviceTime}};

    T_Http_S head;
    COrvaneUrl::setHttpAsynHead(reply, head);
    QCOMPARE(head.code, 200);
    QCOMPARE(head.serverTime, 0);
    QCOMPARE(serverTimeOffset(), qint64(0));

    COrvaneUrl::setHttpHead(QJsonObject{{"code", 200}, {"server_time", 0}}, head);
    QCOMPARE(serverTimeOffset(), qint64(0));

    COrvaneUrl::setHttpHead(reply, head);
    QCOMPARE(head.serverTime, int(serviceTime));
    QVERIFY(qAbs(serverTimeOffset() - 5000) <= 2);
    const qint64 offset = serverTimeOffset();

    COrvaneUrl::setHttpHead(QJsonObject{{"server_time", serviceTime + 3000}}, head);
    QCOMPARE(serverTimeOffset(), offset);
}

void TestOrvaneUrl::jobHeaderText()
{
    QCOMPARE(exampleHeader().userData(), QByteArrayLiteral("7,1016,3,120,55,9001,42,1,0,0,0,0,0"));
    QCOMPARE(everyFieldSet().userData(), QByteArrayLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13"));
    T_Http_Custom negative;
    negative.bookId = -120;
    negative.volumeId = -1;
    QCOMPARE(negative.userData(), QByteArrayLiteral("0,0,0,-120,0,0,0,0,0,0,0,0,-1"));
}

void TestOrvaneUrl::jobHeaderRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<T_Http_Custom>("expected");
    T_Http_Custom untouched;
    untouched.jobId = 99;
    untouched.uid = 5;
    T_Http_Custom negative;
    negative.bookId = -120;
    negative.volumeId = -1;
    T_Http_Custom garbled = exampleHeader();
    garbled.localBookId = 0;
    garbled.jobId = 0;

    QTest::newRow("example") << "7,1016,3,120,55,9001,42,1,0,0,0,0,0" << exampleHeader();
    QTest::newRow("every field") << "1,2,3,4,5,6,7,8,9,10,11,12,13" << everyFieldSet();
    QTest::newRow("negative") << "0,0,0,-120,0,0,0,0,0,0,0,0,-1" << negative;
    QTest::newRow("fourteen parts") << "1,2,3,4,5,6,7,8,9,10,11,12,13,14" << everyFieldSet();
    QTest::newRow("three parts") << "7,1016,3" << untouched;
    QTest::newRow("twelve parts") << "1,2,3,4,5,6,7,8,9,10,11,12" << untouched;
    QTest::newRow("empty") << "" << untouched;
    QTest::newRow("empty and garbled parts") << "7,1016,,120,55,9001,x,1,0,0,0,0,0" << garbled;
}

void TestOrvaneUrl::jobHeaderRead()
{
    QFETCH(QString, text);
    QFETCH(T_Http_Custom, expected);
    T_Http_Custom header;
    header.jobId = 99;
    header.uid = 5;
    header.fromString(text);
    QCOMPARE(fieldsOf(header), fieldsOf(expected));
}

void TestOrvaneUrl::jobToCustom()
{
    T_JobData job;
    job.uid = 7;
    job.jobId = 42;
    job.jobType = 1017;
    job.localBookId = 3;
    job.bookId = 120;
    job.localVolumeId = 4;
    job.volumeId = 130;
    job.localChapterId = 55;
    job.chapterId = 9001;
    job.localMemoId = 6;
    job.memoId = 140;
    T_Http_Custom header;
    header.synFlag = 1;
    COrvaneUrl::jobToCustom(job, header, 1);
    QCOMPARE(header.userData(), QByteArrayLiteral("7,1017,3,120,55,9001,42,1,1,6,140,4,130"));
}

void TestOrvaneUrl::urlTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("first") << 1 << "/account/authNumber";
    QTest::newRow("before the first gap") << 6 << "/author/info";
    QTest::newRow("gap 7") << 7 << "";
    QTest::newRow("gap 10") << 10 << "";
    QTest::newRow("after the first gap") << 11 << "/author/updateAuthor";
    QTest::newRow("edit chapter") << 39 << "/chapter/editChapter";
    QTest::newRow("before gap 57") << 56 << "/forum/htmlRed";
    QTest::newRow("gap 57") << 57 << "";
    QTest::newRow("after gap 57") << 58 << "/memo/addMemo";
    QTest::newRow("levels") << 75 << "/im/allLevels";
    QTest::newRow("last") << 83 << "/authorcount/pvUv";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("past the last") << 84 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestOrvaneUrl::urlTable()
{
    QFETCH(int, id);
    QFETCH(QString, path);
    QCOMPARE(COrvaneUrl::getPath(id), path);
    QCOMPARE(COrvaneUrl::getUrl(id), m_service.baseUrl() + path);
}

void TestOrvaneUrl::replyReaders_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("echoRead");
    QTest::addColumn<bool>("hasObject");
    QTest::addColumn<bool>("hasArray");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("parsedMsg");

    const QString jsonError = COrvaneHttp::tr("json format error");
    QTest::newRow("object") << FakeReply::envelope(200, QJsonObject{{"url", "http://x/a.png"}}, "ok")
                            << 200 << "ok" << true << true << false << true << "ok";
    QTest::newRow("empty object") << FakeReply::envelope(200, QJsonObject(), "ok")
                                  << 200 << "ok" << true << false << false << true << "ok";
    QTest::newRow("array") << FakeReply::envelope(200, QJsonArray{1, 2}, "ok")
                           << 200 << "ok" << true << false << true << true << "ok";
    QTest::newRow("empty array") << FakeReply::envelope(200, QJsonArray(), "ok")
                                 << 200 << "ok" << true << false << false << true << "ok";
    QTest::newRow("short") << FakeReply::raw("{\"code\":200}", "application/json")
                           << 200 << "preset" << false << false << false << true << "";
    QTest::newRow("truncated") << FakeReply::raw("{\"code\":200,\"msg\":\"ok\"", "application/json")
                               << 0 << "preset" << false << false << false << false << jsonError;
    QTest::newRow("not JSON") << FakeReply::raw("abc") << 0 << "preset" << false << false << false << false
                              << jsonError;
    QTest::newRow("login expired") << FakeReply::envelope(300, QJsonObject{{"a", 1}}, "login expired")
                                   << 300 << "login expired" << true << false << false << false << "login expired";
    QTest::newRow("short echo") << FakeReply::envelope(200, QJsonObject{{"a", 1}}, "ok").withEcho("1,2,3")
                                << 200 << "ok" << false << true << false << true << "ok";
    QTest::newRow("no echo") << FakeReply::envelope(200, QJsonObject{{"a", 1}}, "ok").withoutEcho()
                             << 200 << "ok" << false << true << false << true << "ok";
}

void TestOrvaneUrl::replyReaders()
{
    QFETCH(FakeReply, reply);
    QFETCH(int, code);
    QFETCH(QString, msg);
    QFETCH(bool, echoRead);
    QFETCH(bool, hasObject);
    QFETCH(bool, hasArray);
    QFETCH(bool, parsed);
    QFETCH(QString, parsedMsg);
    m_service.setReply(QStringLiteral("/chapter/chapter"), reply);
    const T_Http_Custom sent = exampleHeader();
    QByteArray bytes;
    QCOMPARE(COrvaneHttp::instance()->httpGet(COrvaneUrl::getUrl(37), QString(), bytes, sent.userData()), 0);

    T_Http_Custom preset;
    preset.jobId = 99;
    const QJsonObject object = COrvaneUrl::replyObject(bytes);
    for (const bool async : {false, true}) {
        T_Http_S head;
        head.msg = QStringLiteral("preset");
        head.custom = preset;
        if (async)
            COrvaneUrl::setHttpAsynHead(object, head);
        else
            COrvaneUrl::setHttpHead(object, head);
        QCOMPARE(head.code, code);
        QCOMPARE(head.msg, msg);
        QCOMPARE(fieldsOf(head.custom), fieldsOf(echoRead ? sent : preset));
        QJsonObject content;
        QCOMPARE(COrvaneUrl::contentObject(object, content, head), hasObject);
        QJsonArray items;
        QCOMPARE(COrvaneUrl::contentArray(object, items, head), hasArray);
    }

    T_Http_S common;
    COrvaneUrl::setHttpCommon(bytes, &common);
    QCOMPARE(common.code, code);

    T_Http_Reply envelope;
    QCOMPARE(COrvaneHttp::parseReply(bytes, envelope), parsed);
    QCOMPARE(envelope.msg, parsedMsg);
    QCOMPARE(envelope.contentArray.size(), hasArray ? 2 : 0);
    if (hasObject)
        QVERIFY(!envelope.content.isEmpty());
}

void TestOrvaneUrl::jsonReaders()
{
    const QJsonObject object{{"count", 12}, {"name", "第一卷"}, {"text", 5}, {"number", "12"}};
    int count = -1;
    COrvaneUrl::getJsonInt(object, QStringLiteral("count"), count);
    QCOMPARE(count, 12);
    COrvaneUrl::getJsonInt(object, QStringLiteral("number"), count);
    QCOMPARE(count, 0);
    count = -1;
    COrvaneUrl::getJsonInt(object, QStringLiteral("missing"), count);
    QCOMPARE(count, -1);

    QString name = QStringLiteral("kept");
    COrvaneUrl::getJsonString(object, QStringLiteral("missing"), name);
    QCOMPARE(name, QStringLiteral("kept"));
    COrvaneUrl::getJsonString(object, QStringLiteral("name"), name);
    QCOMPARE(name, QStringLiteral("第一卷"));
    COrvaneUrl::getJsonString(object, QStringLiteral("text"), name);
    QCOMPARE(name, QString());
}

void TestOrvaneUrl::requestBodies()
{
    QJsonObject body = COrvaneUrl::newJsonObject();
    QVERIFY(body.isEmpty());
    COrvaneUrl::insertJsonInt64(body, QStringLiteral("book_id"), -120);
    COrvaneUrl::insertJsonInt64(body, QStringLiteral("update_time"), Q_INT64_C(1700000000123));
    COrvaneUrl::insertJsonString(body, QStringLiteral("chapter_name"), QStringLiteral("第一章 \"归来\""));
    QCOMPARE(COrvaneHttp::compactJson(body),
             QStringLiteral("{\"book_id\":-120,\"chapter_name\":\"第一章 \\\"归来\\\"\",\"update_time\":1700000000123}"));
}

void TestOrvaneUrl::queryFilling()
{
    QCOMPARE(COrvaneUrl::fillQuery(QStringLiteral("book_id=%1&chapter_id=%2"), 3, -9),
             QStringLiteral("book_id=3&chapter_id=-9"));
    QCOMPARE(COrvaneUrl::fillQuery(QStringLiteral("name=%1&id=%2"), QStringLiteral("a&b=%2 #1+"), 5),
             QStringLiteral("name=a%26b%3D%252%20%231%2B&id=5"));
    QCOMPARE(COrvaneUrl::fillQuery(QStringLiteral("uuid=%1"), "abc-1.2_~"), QStringLiteral("uuid=abc-1.2_~"));
}

void TestOrvaneUrl::urlForLog_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");
    QTest::newRow("query") << "http://127.0.0.1:8080/author/info?token=secret&id=1"
                           << "http://127.0.0.1:8080/author/info";
    QTest::newRow("user and fragment") << "https://user:secret@example.org/a/b.png#top" << "https://example.org/a/b.png";
    QTest::newRow("plain") << "https://example.org/a" << "https://example.org/a";
}

void TestOrvaneUrl::urlForLog()
{
    QFETCH(QString, url);
    QFETCH(QString, logged);
    QCOMPARE(COrvaneUrl::urlForLog(url), logged);
}

QUILLORY_TEST_MAIN(TestOrvaneUrl)
#include "tst_orvaneurl.moc"
