/*
 * Drives CUserJobManager against a fake HTTP service and a local database, and compares the shared
 * author record in CPublicManager, the stored rows and the requests that the service received.
 * Each test row starts from cleared tables and a reset record; signInStoredAuthor then gives tests
 * their known author. Profile changes are stored locally first and sent after, and what the
 * service could not take waits in tb_job to be replayed through execUserJob. Replies to
 * asynchronous polls are collected by AsyncReplies and handed to asynBack by the test. The order
 * of the slots matters, because the last one brings in the job manager.
 */
#include "testmain.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "asyncreplies.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "fakewritingservice.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"

namespace {

constexpr int kAuthor = 501;
const QString kHeadUrl = QStringLiteral("https://img.example/head.png");

QByteArray pngBytes(const QColor &color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString dayBefore(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

// The page lists days oldest first, so these are yesterday and today. The array must hold at least
// two values.
QStringList lastTwo(const QJsonObject &page, const QString &key)
{
    const QJsonArray values = page.value(key).toArray();
    return {values.at(values.size() - 2).toString(), values.at(values.size() - 1).toString()};
}

QString storedText(const QString &column, int uid)
{
    return dbtest::scalar(QStringLiteral("select %1 from tb_user where uid = %2").arg(column).arg(uid)).toString();
}

}

class TestUserJobManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void firstSignInMakesTheRowOnce();
    void signInMarksLastLogin_data();
    void signInMarksLastLogin();

    void profileUpdate_data();
    void profileUpdate();
    void secondFailedUpdateMergesIntoTheRow();
    void queuedProfileRow_data();
    void queuedProfileRow();

    void phoneBinding_data();
    void phoneBinding();
    void weChatPolls_data();
    void weChatPolls();
    void noticeBadge_data();
    void noticeBadge();

    void statisticsPageData_data();
    void statisticsPageData();

    void headImageFetchedOnlyWhenNeeded();
    // Last: it makes the job manager, whose reply routing then takes the
    // asynchronous replies of the suite as well.
    void newerSaveWhileTheQueuedRowTravels();

private:
    // The author 501 signed in, with a stored row and no queued rows.
    void signInStoredAuthor();

    FakeWritingService m_service;
    AsyncReplies *m_replies = nullptr;
    CUserJobManager *m_users = nullptr;
    CPublicManager *m_store = nullptr;
    COrvaneDb *m_db = nullptr;
};

void TestUserJobManager::initTestCase()
{
    QVERIFY(m_service.isListening());
    // The address has to be in place before the first request, so that the managers talk to the
    // fake service.
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
    m_db = COrvaneDb::instance();
    QVERIFY(m_db->init());
    m_store = CPublicManager::instance();
    m_users = CUserJobManager::instance();
    m_replies = new AsyncReplies;
}

// Qt Test calls this before every data row, not just every test, so request counts and stored rows
// start from zero each time.
void TestUserJobManager::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_replies->clear();
    // The managers are singletons that live through the whole run; without the reset the author of
    // one row would still be signed in for the next.
    m_store->authorInfo = TS_Author_Info();
    m_store->userConf = T_UserConf();
    m_store->todayStatistics = T_Statistics();
    CUiManager::instance()->setRefreshFlag(false);
    // tb_sys isn't among these tables, so lastUid carries over between tests and a test that
    // depends on it has to set it.
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_user"), QStringLiteral("tb_creation_conf"),
                                 QStringLiteral("tb_system_conf"), QStringLiteral("tb_lock"), QStringLiteral("tb_job"),
                                 QStringLiteral("tb_statistics"), QStringLiteral("tb_client_statistics")}));
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_sensitive_words where type = 2")));
}

void TestUserJobManager::signInStoredAuthor()
{
    // A reference to the shared record, so the values are in memory and in the row alike. The old
    // name, M, the token and the address are what later checks measure changes against.
    TS_Author_Info &author = m_store->authorInfo;
    author.uid = kAuthor;
    author.token = QStringLiteral("token-501");
    author.authorName = QStringLiteral("旧名");
    author.sex = QStringLiteral("M");
    author.headImgUrl = kHeadUrl;
    QVERIFY(m_db->addUser(&author, &m_store->userConf));
    m_store->userConf.uid = kAuthor;
}

void TestUserJobManager::firstSignInMakesTheRowOnce()
{
    m_service.setReply(QStringLiteral("/author/info"),
                       FakeReply::envelope(200, QJsonObject{{QStringLiteral("author_name"), QStringLiteral("墨客")},
                                                            {QStringLiteral("sex"), QStringLiteral("F")},
                                                            {QStringLiteral("level_id"), 3}}));
    // No row for 501 exists yet, so this call has to ask for the profile, make a unique code and
    // store both, and open today's statistics row.
    m_users->loginSuccess(kAuthor, QStringLiteral("token-1"));

    QCOMPARE(m_service.requestsTo(QStringLiteral("/author/info")).size(), 1);
    QCOMPARE(m_store->authorInfo.authorName, QStringLiteral("墨客"));
    QCOMPARE(m_store->authorInfo.userLevel, 3);
    QVERIFY(!m_store->authorInfo.uniqueCode.isEmpty());
    QCOMPARE(storedText(QStringLiteral("uniqueCode"), kAuthor), m_store->authorInfo.uniqueCode);
    QCOMPARE(m_store->userConf.uid, kAuthor);
    QCOMPARE(m_store->todayStatistics.date, currentDate());
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_statistics where uid = %1 and date = '%2'")
                                   .arg(kAuthor)
                                   .arg(currentDate())),
             1);

    // A later start reads the code from the row; it is never made again.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_user set uniqueCode = 'stored-code' where uid = %1").arg(kAuthor)));
    // The known code in the row and the wiped record make sure that the value checked below can
    // come only from the row.
    m_store->authorInfo = TS_Author_Info();
    m_users->loginSuccess(kAuthor, QStringLiteral("token-2"));
    // The count runs since init, so 1 means that the second sign-in sent no profile request: the
    // row was enough.
    QCOMPARE(m_service.requestsTo(QStringLiteral("/author/info")).size(), 1);
    QCOMPARE(m_store->authorInfo.uniqueCode, QStringLiteral("stored-code"));
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_user")), 1);
    TS_Author_Info reread;
    T_UserConf conf;
    QVERIFY(m_db->getUserData(kAuthor, &reread, &conf));
    QCOMPARE(reread.token, QStringLiteral("token-2"));
}

void TestUserJobManager::signInMarksLastLogin_data()
{
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<int>("lastUid");
    QTest::newRow("automatic sign-in") << true << kAuthor;
    QTest::newRow("no automatic sign-in") << false << 0;
}

void TestUserJobManager::signInMarksLastLogin()
{
    QFETCH(bool, autoLogin);
    QFETCH(int, lastUid);
    signInStoredAuthor();
    // lastUid is set to 501 beforehand, so the row without automatic sign-in shows that the call
    // resets it to 0, not that it was never set.
    QVERIFY(m_db->setLastLogin(kAuthor));
    m_store->authorInfo.autoLogin = autoLogin;
    m_users->loginSuccess(kAuthor, QStringLiteral("token-501"));
    QCOMPARE(dbtest::countRows(QStringLiteral("select lastUid from tb_sys")), lastUid);
}

void TestUserJobManager::profileUpdate_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("fromReplay");
    QTest::addColumn<int>("queuedRows");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QString>("signAfter");

    const QString name = QStringLiteral("新名");
    // With no connection or a 500 the change is kept locally and waits in the queue. A replayed
    // request that fails, marked by synFlag 1, adds no row of its own.
    QTest::newRow("service unreachable") << FakeReply::drop() << false << 1 << name << QString();
    QTest::newRow("service error") << FakeReply::envelope(500) << false << 1 << name << QString();
    QTest::newRow("replay, service unreachable") << FakeReply::drop() << true << 0 << name << QString();
    // The service may correct the name and add a signature, but its empty sex doesn't overwrite
    // the F just saved.
    QTest::newRow("accepted")
        << FakeReply::envelope(200, QJsonObject{{QStringLiteral("author_name"), QStringLiteral("服务名")},
                                                {QStringLiteral("sign"), QStringLiteral("签名")},
                                                {QStringLiteral("sex"), QString()}})
        << false << 0 << QStringLiteral("服务名") << QStringLiteral("签名");
}

void TestUserJobManager::profileUpdate()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, fromReplay);
    QFETCH(int, queuedRows);
    QFETCH(QString, nameAfter);
    QFETCH(QString, signAfter);
    signInStoredAuthor();
    m_service.setReply(QStringLiteral("/author/updateAuthor"), reply);
    QSignalSpy told(CUiManager::instance(), &CUiManager::sig_userInfoChanged);

    TC_Author_Update request;
    request.custom.synFlag = fromReplay ? 1 : 0;
    request.authorName = QStringLiteral("新名");
    request.sex = QStringLiteral("F");
    TS_Author_Update answer;
    m_users->author_update(request, answer);

    // Changed and stored locally before the service was asked.
    QCOMPARE(storedText(QStringLiteral("authorName"), kAuthor), QStringLiteral("新名"));
    // In the accepted case the two places differ: the shared record takes the service's name while
    // the row still holds the requested one.
    QCOMPARE(m_store->authorInfo.authorName, nameAfter);
    QCOMPARE(m_store->authorInfo.sign, signAfter);
    QCOMPARE(m_store->authorInfo.sex, QStringLiteral("F"));
    // One signal per update, though an accepted one changes the record twice, before the request
    // and after the reply.
    QCOMPARE(told.count(), 1);
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_job")), queuedRows);
    if (queuedRows == 0)
        return;
    QCOMPARE(dbtest::countRows(QStringLiteral("select jobType from tb_job")), int(WriteJob_AuthorInfo));
    QJsonObject content;
    QVERIFY(parseJsonObject(dbtest::scalar(QStringLiteral("select content from tb_job")).toString(), content));
    // The url is the stored author's address, as the request set no picture.
    QCOMPARE(content, (QJsonObject{{QStringLiteral("sex"), QStringLiteral("F")},
                                   {QStringLiteral("name"), QStringLiteral("新名")},
                                   {QStringLiteral("url"), kHeadUrl}}));
}

// Both saves fail, and the second rewrites the waiting row instead of adding one, so only the
// newest name is left to be sent later.
void TestUserJobManager::secondFailedUpdateMergesIntoTheRow()
{
    signInStoredAuthor();
    m_service.setReply(QStringLiteral("/author/updateAuthor"), FakeReply::drop());
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        TC_Author_Update request;
        request.authorName = name;
        request.sex = QStringLiteral("M");
        TS_Author_Update answer;
        m_users->author_update(request, answer);
    }
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_job")), 1);
    QJsonObject content;
    QVERIFY(parseJsonObject(dbtest::scalar(QStringLiteral("select content from tb_job")).toString(), content));
    QCOMPARE(content.value(QStringLiteral("name")).toString(), QStringLiteral("乙"));
}

void TestUserJobManager::queuedProfileRow_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("rowKept");

    // A 400 ends the job like a 200, and the row goes. A 500 or a lost connection leaves the row
    // to wait for another run.
    QTest::newRow("accepted") << FakeReply::envelope(200) << int(JobRun::Done) << false;
    QTest::newRow("refused") << FakeReply::envelope(400) << int(JobRun::Done) << false;
    QTest::newRow("service error") << FakeReply::envelope(500) << int(JobRun::Waiting) << true;
    QTest::newRow("unreachable") << FakeReply::drop() << int(JobRun::Waiting) << true;
}

void TestUserJobManager::queuedProfileRow()
{
    QFETCH(FakeReply, reply);
    QFETCH(int, run);
    QFETCH(bool, rowKept);
    signInStoredAuthor();
    T_Http_Custom custom;
    custom.jobType = WriteJob_AuthorInfo;
    const QJsonObject content{{QStringLiteral("sex"), QStringLiteral("F")},
                              {QStringLiteral("name"), QStringLiteral("排队名")},
                              {QStringLiteral("url"), QStringLiteral("https://img.example/q.png")}};
    // The fixed time is that of the save; the replay must send it unchanged as update_time instead
    // of the time of sending.
    QVERIFY(m_db->addLocalJob(custom, compactJson(content), 1700000123, 0));
    T_JobData row;
    m_db->getUserJobData(row, kAuthor);
    // The insert leaves the new id in custom, and the row read back has to be that one.
    QCOMPARE(row.jobId, custom.jobId);
    m_service.setReply(QStringLiteral("/author/updateAuthor"), reply);
    // Raised first, so that a row which stays can be seen lowering it.
    CUiManager::instance()->setRefreshFlag(true);

    QCOMPARE(int(m_users->execUserJob(row)), run);

    const FakeRequest sent = m_service.lastRequest();
    QCOMPARE(sent.path, QStringLiteral("/author/updateAuthor"));
    QCOMPARE(sent.json(), (QJsonObject{{QStringLiteral("author_name"), QStringLiteral("排队名")},
                                       {QStringLiteral("head_img"), QStringLiteral("https://img.example/q.png")},
                                       {QStringLiteral("sex"), QStringLiteral("F")},
                                       {QStringLiteral("update_time"), 1700000123}}));
    // The seventh comma-separated field of the userdata header carries the job id, which ties the
    // request to its row.
    QCOMPARE(sent.header("userdata").split(',').value(6).toInt(), row.jobId);
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_job")), rowKept ? 1 : 0);
    // A row that stays stops the queue run and the bookshelf's refresh.
    QCOMPARE(CUiManager::instance()->refreshFlag(), !rowKept);
    // The reply's profile values are not applied.
    QCOMPARE(m_store->authorInfo.authorName, QStringLiteral("旧名"));
}

// The runner's row is on its way when a newer save succeeds at once: the
// older answer does not take the row, which goes again with the newer name.
void TestUserJobManager::newerSaveWhileTheQueuedRowTravels()
{
    signInStoredAuthor();
    T_Http_Custom custom;
    custom.jobType = WriteJob_AuthorInfo;
    const QJsonObject older{{QStringLiteral("sex"), QStringLiteral("M")}, {QStringLiteral("name"), QStringLiteral("旧的")},
                            {QStringLiteral("url"), kHeadUrl}};
    QVERIFY(m_db->addLocalJob(custom, compactJson(older), int(serverNow()), 0));
    m_service.setReply(QStringLiteral("/author/updateAuthor"), FakeReply::envelope(200).withDelay(300));
    // The reply is held for 300 ms, so at 50 ms the older request is still under way when this
    // save is made.
    QTimer::singleShot(50, this, [this] {
        TC_Author_Update request;
        request.authorName = QStringLiteral("新的");
        request.sex = QStringLiteral("M");
        request.headImg = kHeadUrl;
        TS_Author_Update answer;
        m_users->author_update(request, answer);
    });

    CJobManager::instance()->execUserJob();
    // The macro keeps the event loop turning until the queue is empty, as the replies arrive in
    // it.
    QTRY_COMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_job where jobType = 2")), 0);
    const QList<FakeRequest> sent = m_service.requestsTo(QStringLiteral("/author/updateAuthor"));
    // At least three requests: the older row, the direct save, and the row again with the newer
    // name.
    QVERIFY(sent.size() >= 3);
    QCOMPARE(sent.first().json().value(QStringLiteral("author_name")).toString(), QStringLiteral("旧的"));
    QCOMPARE(sent.last().json().value(QStringLiteral("author_name")).toString(), QStringLiteral("新的"));
    QCOMPARE(m_store->authorInfo.authorName, QStringLiteral("新的"));
}

void TestUserJobManager::phoneBinding_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("uidAfter");
    QTest::addColumn<bool>("boundToWx");

    const QJsonObject login{{QStringLiteral("uid"), 888}, {QStringLiteral("token"), QStringLiteral("bound-token")}};
    // The envelope code decides, not the data: the refused reply holds the same uid and token,
    // which must be ignored. The method still returns 200 there, because the exchange itself
    // worked; only a dropped connection gives the transport code.
    QTest::newRow("bound") << FakeReply::envelope(200, login) << 200 << 888 << true;
    QTest::newRow("refused") << FakeReply::envelope(500, login) << 200 << kAuthor << false;
    QTest::newRow("unreachable") << FakeReply::drop() << int(CUserJobManager::kTransportErrorCode) << kAuthor << false;
}

void TestUserJobManager::phoneBinding()
{
    QFETCH(FakeReply, reply);
    QFETCH(int, result);
    QFETCH(int, uidAfter);
    QFETCH(bool, boundToWx);
    signInStoredAuthor();
    m_service.setReply(QStringLiteral("/author/wxBindPhone"), reply);
    TC_Author_WxBindPhone request;
    request.phone = QStringLiteral("13800000000");
    request.code = QStringLiteral("1234");
    TS_Author_Login answer;

    QCOMPARE(m_users->author_wxBindPhone(request, answer), result);

    QCOMPARE(m_store->authorInfo.uid, uidAfter);
    QCOMPARE(m_store->authorInfo.isBindWx, boundToWx);
    // A bound phone signs in as author 888, for whom no row exists, so the profile is asked for
    // once. A failed binding asks for nothing.
    QCOMPARE(m_service.requestsTo(QStringLiteral("/author/info")).size(), boundToWx ? 1 : 0);
    if (boundToWx) {
        QCOMPARE(m_store->authorInfo.token, QStringLiteral("bound-token"));
        QCOMPARE(dbtest::countRows(QStringLiteral("select lastUid from tb_sys")), 888);
    }
}

void TestUserJobManager::weChatPolls_data()
{
    QTest::addColumn<int>("jobType");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("isBindPhone");
    QTest::addColumn<int>("signedInUid");
    QTest::addColumn<bool>("boundToWx");

    // A confirmed sign-in takes over the reply's uid 777. A binding leaves 501 signed in and needs
    // isBindPhone 4; with 2 nothing is bound, though status is 1 in both.
    QTest::newRow("sign-in confirmed") << int(WriteJob_PollingWx) << 1 << 1 << 777 << false;
    QTest::newRow("sign-in not confirmed") << int(WriteJob_PollingWx) << 2 << 2 << kAuthor << false;
    QTest::newRow("binding confirmed") << int(WriteJob_PollingBindWx) << 1 << 4 << kAuthor << true;
    QTest::newRow("binding, other outcome") << int(WriteJob_PollingBindWx) << 1 << 2 << kAuthor << false;
}

void TestUserJobManager::weChatPolls()
{
    QFETCH(int, jobType);
    QFETCH(int, status);
    QFETCH(int, isBindPhone);
    QFETCH(int, signedInUid);
    QFETCH(bool, boundToWx);
    signInStoredAuthor();
    m_service.setReply(QStringLiteral("/author/pollingWx"),
                       FakeReply::envelope(200, QJsonObject{{QStringLiteral("status"), status},
                                                            {QStringLiteral("isBindPhone"), isBindPhone},
                                                            {QStringLiteral("uid"), 777},
                                                            {QStringLiteral("token"), QStringLiteral("wx-token")}}));
    TC_Author_PollingWx poll;
    poll.custom.jobType = jobType;
    poll.nonceStr = QStringLiteral("nonce");
    m_users->author_pollingWx(poll);
    // The call returns before the reply, so the collector has to hold it before last() is read.
    QVERIFY(m_replies->waitFor(1));

    // Handed over by the test itself, as no job manager routes replies yet at this point in the
    // suite.
    m_users->asynBack(jobType, m_replies->last());

    QCOMPARE(m_store->authorInfo.uid, signedInUid);
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_user where uid = %1").arg(signedInUid)), 1);
    QCOMPARE(m_store->authorInfo.isBindWx, boundToWx);
    QCOMPARE(dbtest::countRows(QStringLiteral("select isBindWx from tb_user where uid = %1").arg(kAuthor)),
             boundToWx ? 1 : 0);
}

void TestUserJobManager::noticeBadge_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("emitted");
    QTest::newRow("answered") << 200 << 1;
    QTest::newRow("service error") << 500 << 0;
}

void TestUserJobManager::noticeBadge()
{
    QFETCH(int, code);
    QFETCH(int, emitted);
    m_service.setReply(QStringLiteral("/forum/htmlRed"),
                       FakeReply::envelope(code, QJsonObject{{QStringLiteral("is_red"), 1}, {QStringLiteral("num"), 7}}));
    QSignalSpy badge(CUiManager::instance(), &CUiManager::sig_UserNotice);
    // The body is fetched directly and passed in as if an asynchronous request had ended. With 500
    // the same data must not raise the badge.
    m_users->asynBack(WriteJob_UserNotice, plainReplyBody(m_service.url(QStringLiteral("/forum/htmlRed"))));
    QCOMPARE(badge.count(), emitted);
    if (emitted)
        QCOMPARE(badge.first(), (QVariantList{1, 7}));
}

void TestUserJobManager::statisticsPageData_data()
{
    QTest::addColumn<bool>("storedDays");
    QTest::addColumn<FakeReply>("service");
    QTest::addColumn<QJsonObject>("history");
    QTest::addColumn<QStringList>("writeTimes");
    QTest::addColumn<QStringList>("growth");

    const auto history = [](int speed, int word, int writeTime, int sumWord, int sumWriteTime) {
        return QJsonObject{{QStringLiteral("max_speed"), speed}, {QStringLiteral("max_word"), word},
                           {QStringLiteral("max_write_time"), writeTime}, {QStringLiteral("sum_word"), sumWord},
                           {QStringLiteral("sum_write_time"), sumWriteTime}};
    };
    const QStringList zeros{QStringLiteral("0"), QStringLiteral("0")};
    // Yesterday 61 s and a net loss of 300 words, today 60 s and 20 words.
    const QStringList minutes{QStringLiteral("2"), QStringLiteral("1")};
    // Seconds are rounded up to minutes, so 61 gives 2 and 60 gives 1; a net loss is shown as 0,
    // so -300 becomes 0 and 20 stays.
    const QStringList growth{QStringLiteral("0"), QStringLiteral("20")};
    const FakeReply serviceHistory = FakeReply::envelope(
        200, QJsonObject{{QStringLiteral("historyData"),
                          QJsonObject{{QStringLiteral("max_word"), 5000}, {QStringLiteral("sum_word"), 90000},
                                      {QStringLiteral("max_speed"), 3000}, {QStringLiteral("max_write_time"), 61},
                                      {QStringLiteral("sum_write_time"), 3600}}}});

    QTest::newRow("nothing stored, service down") << false << FakeReply::drop() << history(0, 0, 0, 0, 0) << zeros
                                                  << zeros;
    // From the two stored days: best speed 900 of 900 and 400, most words 100 of 100 and 20,
    // longest time 61 s as 2 minutes, 100 + 20 = 120 words, and 61 + 60 = 121 s as 3 minutes.
    QTest::newRow("stored days, service down") << true << FakeReply::drop() << history(900, 100, 2, 120, 3) << minutes
                                               << growth;
    // The history is now the service's, with 61 s as 2 and 3600 s as 60 minutes, while the daily
    // arrays still come from the local rows.
    QTest::newRow("stored days, service answers") << true << serviceHistory << history(3000, 5000, 2, 90000, 60)
                                                  << minutes << growth;
}

void TestUserJobManager::statisticsPageData()
{
    QFETCH(bool, storedDays);
    QFETCH(FakeReply, service);
    QFETCH(QJsonObject, history);
    QFETCH(QStringList, writeTimes);
    QFETCH(QStringList, growth);
    signInStoredAuthor();
    if (storedDays) {
        const QString insert = QStringLiteral("insert into tb_statistics(uid,date,writeTime,wordCount,writeSpeed,"
                                              "netIncrease) values(%1,'%2',%3,%4,%5,%6)");
        QVERIFY(dbtest::execAll({insert.arg(kAuthor).arg(dayBefore(1)).arg(61).arg(100).arg(900).arg(-300),
                                 insert.arg(kAuthor).arg(dayBefore(0)).arg(60).arg(20).arg(400).arg(20),
                                 // Another author's day counts for nothing.
                                 insert.arg(kAuthor + 1).arg(dayBefore(0)).arg(6000).arg(9999).arg(9999).arg(9)}));
    }
    m_service.setReply(QStringLiteral("/authorcount/getData"), service);
    // Set only in memory; the page must pick it up from the shared record.
    m_store->authorInfo.userScore = 42;

    QString text;
    m_users->authorCountJson(text);
    const QJsonObject page = QJsonDocument::fromJson(text.toUtf8()).object();

    QCOMPARE(page.value(QStringLiteral("historyData")).toObject(), history);
    QCOMPARE(lastTwo(page, QStringLiteral("writeTimeData")), writeTimes);
    QCOMPARE(lastTwo(page, QStringLiteral("NetGrowthWord")), growth);
    const QJsonArray dates = page.value(QStringLiteral("timeData")).toArray();
    // Seven days ending today, oldest first. Days without a row keep their place, so the word and
    // speed arrays below must have seven values as well.
    QCOMPARE(dates.size(), 7);
    QCOMPARE(dates.first().toString(), dayBefore(6));
    QCOMPARE(dates.last().toString(), dayBefore(0));
    for (const QString &key : {QStringLiteral("wordData"), QStringLiteral("speedData")})
        QCOMPARE(page.value(key).toArray().size(), 7);
    QCOMPARE(page.value(QStringLiteral("userScore")).toInt(), 42);
    QVERIFY(page.contains(QStringLiteral("levelName")));
    QVERIFY(!page.contains(QStringLiteral("token")));
    // Looks for the token's value in the whole text, in case it appears under another key.
    QVERIFY(!text.contains(m_store->authorInfo.token));
}

void TestUserJobManager::headImageFetchedOnlyWhenNeeded()
{
    signInStoredAuthor();
    const QString first = QStringLiteral("/img/a.png");
    const QString second = QStringLiteral("/img/b.png");
    const QString broken = QStringLiteral("/img/c.png");
    m_service.setReply(first, FakeReply::picture(pngBytes(Qt::red)));
    m_service.setReply(second, FakeReply::picture(pngBytes(Qt::blue)));
    m_service.setReply(broken, FakeReply::httpError(404));
    // Counts requests since init, so the numbers below are running totals per address.
    const auto fetches = [this](const QString &path) { return m_service.requestsTo(path).size(); };
    m_store->authorInfo.headImgUrl = m_service.url(first);

    // The first call fetches the picture, writes it to a file and records the path in the row. The
    // second finds the file and sends nothing.
    const QString path = m_users->avatarPath(true);
    QVERIFY(QFile::exists(path));
    QCOMPARE(storedText(QStringLiteral("localHeadImg"), kAuthor), path);
    QCOMPARE(m_users->avatarPath(true), path);
    QCOMPARE(fetches(first), 1);

    // The record still names the file, but it is gone: a stored path alone isn't enough, and the
    // picture is fetched again to the same place, even with the argument false.
    QVERIFY(QFile::remove(path));
    QCOMPARE(m_users->avatarPath(false), path);
    QCOMPARE(fetches(first), 2);

    // A profile reply with a new address fetches its picture once.
    TS_Author_Info profile = m_store->authorInfo;
    // Changed in a copy, so that updateAuthorInfo can compare the new address with the one still
    // in the shared record.
    profile.headImgUrl = m_service.url(second);
    m_users->updateAuthorInfo(profile);
    // The update itself fetched the picture; avatarPath below then only returns the path, so the
    // total stays at 1.
    QCOMPARE(fetches(second), 1);
    const QString secondPath = m_users->avatarPath(false);
    QVERIFY(secondPath != path);
    QVERIFY(QFile::exists(secondPath));
    QCOMPARE(fetches(second), 1);

    // The picture of a new address that cannot be had is asked for again,
    // not taken to be the old one.
    profile.headImgUrl = m_service.url(broken);
    m_users->updateAuthorInfo(profile);
    // The failed fetch leaves the old path in the record. avatarPath must not return it, as it
    // belongs to another address, so it tries once more and gives an empty string: one request
    // from the update and one from here, 2 in all.
    QCOMPARE(m_store->authorInfo.localHeadImg, secondPath);
    QCOMPARE(m_users->avatarPath(false), QString());
    QCOMPARE(fetches(broken), 2);
}

QUILLORY_TEST_MAIN(TestUserJobManager)
#include "tst_userjobmanager.moc"
