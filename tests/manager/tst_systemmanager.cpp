/*
 * Runs CSystemManager against a local fake HTTP service and the test database, and checks what
 * reaches the shared store, the tables and the wire. The usual path sets a canned reply, lets the
 * manager send a request, waits until the reply is counted, then hands its body to asynBack and
 * compares memory with the database. Manager, store and database are set up once in initTestCase,
 * so levels, cached names, versions and the update offer carry over between tests, and the order
 * of the tests matters. Where a request must not be sent, barrier sends a later one and waits for
 * its reply.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

#include "asyncreplies.h"
#include "common/csensitivewordfilter.h"
#include "common/helpers.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "modalanswer.h"
#include "fakewritingservice.h"
#include "manager/cpublicmanager.h"
#include "manager/csystemmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_update.h"
#include "remote/corvanehttp.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/common/dialog_updateonline.h"
#include "ui/common/widget_clienttips.h"

namespace {

constexpr int kAuthor = 601;
// Id given to the job row in statisticsRow. The test does not insert that row into tb_job; it only
// expects the number back in the request's userdata header.
constexpr int kRowId = 77;
const QString kSaveStatistics = QStringLiteral("/authorcount/saveData");
const QString kAppVersion = QStringLiteral("/synchronization/appVersion");
// Name-list types no stored list uses, filled straight into the cache.
constexpr int kTwoNames = 901;
constexpr int kOneName = 902;
// With a single name in the list each draw is certain, so nameComposition can compare whole
// results although names are drawn at random.
constexpr int kSingleName = 903;
// Present in the cache with an empty list, which is a different case from a type that is missing
// from the cache.
constexpr int kNoNames = 904;

// Turns requests into sorted "path?query" lines. The version request itself is dropped, so only
// what it triggered is left, and sorting makes the result independent of arrival order. The
// question mark is appended even without a query: a plain category request becomes
// "/books/getCate?".
QStringList requestLines(const QList<FakeRequest> &requests)
{
    QStringList lines;
    for (const FakeRequest &request : requests) {
        if (request.path != QStringLiteral("/synchronization/synData"))
            lines.append(request.path + QLatin1Char('?') + request.decodedQuery());
    }
    lines.sort();
    return lines;
}

// Splits the comma-separated userdata header into numbers by position. A part that is not a number
// becomes 0 instead of being skipped, so the later positions do not shift. Callers read with
// value(), which also gives 0 beyond the end, so a check against a nonzero number fails cleanly on
// a short header.
QList<int> headerValues(const FakeRequest &request)
{
    QList<int> values;
    for (const QByteArray &part : request.header("userdata").split(','))
        values.append(part.toInt());
    return values;
}

// Content of one statistics job. The same number goes into the four writing fields, while net
// increase and outlines stay 0, so the two arguments alone decide whether there is something to
// send.
QJsonObject statisticsDay(int words, int memos)
{
    return QJsonObject{{QStringLiteral("date"), QStringLiteral("2026-03-01")},
                       {QStringLiteral("wordCount"), words},
                       {QStringLiteral("writeTime"), words},
                       {QStringLiteral("writeSpeed"), words},
                       {QStringLiteral("wordCountAll"), words},
                       {QStringLiteral("netIncrease"), 0},
                       {QStringLiteral("outlineNum"), 0},
                       {QStringLiteral("memoNum"), memos}};
}

// Date relative to today, where 0 is today and 1 is yesterday. The statistics history needs real
// dates, because the entry for the current day is also expected in todayStatistics.
QString dayBefore(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

}

class TestSystemManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared here, with init before each test. The order
    // carries meaning: the stored versions are still 1 when the version check runs, and
    // noOfferWithoutUpdate needs a run in which no update has been offered yet.
    void initTestCase();
    void init();

    void systemRowValuesInTheStore();
    void storedLevelsLoadedAtStart();
    void systemDataFetchedOnlyWhenOlder_data();
    void systemDataFetchedOnlyWhenOlder();
    void categoryReply_data();
    void categoryReply();
    void sensitiveWordReply_data();
    void sensitiveWordReply();
    void authorStatisticsReply();

    void statisticsRow_data();
    void statisticsRow();
    void statisticsUpload_data();
    void statisticsUpload();
    void ownSensitiveWords();

    void namesFromChosenTypes();
    void namesEquallyLikely();
    void namesFromStoredLists();
    void nameComposition_data();
    void nameComposition();

    void levelLookups_data();
    void levelLookups();

    void probeToastsOnChangesOnly();

    void noOfferWithoutUpdate_data();
    void noOfferWithoutUpdate();
    void updateOfferedOncePerRun();

    void updateFolderEmptied();

private:
    // Sends one more request and waits for its reply on top of the replies
    // expected so far: what was sent before it has been recorded by then.
    void barrier(int expectedReplies);

    // One service for the whole run. Its replies and recorded requests are emptied before each
    // test, while its address stays the one written to the settings in initTestCase.
    FakeWritingService m_service;
    // Counts the asynchronous replies since the last clear(), so waitFor takes a total for the
    // test and not the number of further replies.
    AsyncReplies *m_replies = nullptr;
    CSystemManager *m_system = nullptr;
    CPublicManager *m_store = nullptr;
    COrvaneDb *m_db = nullptr;
};

// The service address goes into the settings before the manager is obtained and before a request
// is made. The system row is then read into the store, because the tests take their local versions
// and the client's description from there. A failed step returns early and makes Qt Test skip the
// tests.
void TestSystemManager::initTestCase()
{
    QVERIFY(m_service.isListening());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
    m_db = COrvaneDb::instance();
    QVERIFY(m_db->init());
    m_store = CPublicManager::instance();
    QVERIFY(m_db->getSysData(m_store->authorInfo, m_store->synData));
    m_system = CSystemManager::getInstance();
    m_replies = new AsyncReplies;
    // These types are answered from the cache alone. namesFromStoredLists does the reverse and
    // removes an entry to force a read from the database.
    m_store->nameCache.insert(kTwoNames, {QStringLiteral("甲"), QStringLiteral("乙")});
    m_store->nameCache.insert(kOneName, {QStringLiteral("丙")});
    m_store->nameCache.insert(kSingleName, {QStringLiteral("名")});
    m_store->nameCache.insert(kNoNames, {});
}

// The author is set again because ownSensitiveWords signs out for a moment, and a failure there
// could leave uid at 0. tb_sys, tb_cate and the levels are not reset here, so tests that depend on
// their versions write them themselves.
void TestSystemManager::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_replies->clear();
    m_store->authorInfo.uid = kAuthor;
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_job"), QStringLiteral("tb_statistics")}));
}

// The probe asks for sensitive words, a path that the callers do not count, so it does not disturb
// their checks. With two uploads expected, the wait is for three replies; with none expected, for
// the probe's alone. A failed QVERIFY leaves only this helper: the test is marked as failed, but
// its remaining lines still run.
void TestSystemManager::barrier(int expectedReplies)
{
    TC_Sensitive_Get probe;
    m_system->requestSensitiveWords(probe);
    QVERIFY(m_replies->waitFor(expectedReplies + 1));
}

// The values come from the system row that getSysData read in initTestCase; this test makes no
// request of its own.
void TestSystemManager::systemRowValuesInTheStore()
{
    // Read by the update check and the first-run guides.
    QCOMPARE(m_store->updateType, QStringLiteral("windows"));
    QCOMPARE(m_store->updateChannel, QStringLiteral("1"));
    QCOMPARE(m_store->updateVersionName, QStringLiteral("v2.0.0"));
    QVERIFY(m_store->isFirstRun);
}

// The version request is dropped, so the level can only come from the row inserted here. Id 8 is
// used because levelLookups later loads level 3 and expects level 9 to be unknown. The table holds
// a bare file name, and the lookup returns it with the picture folder in front.
void TestSystemManager::storedLevelsLoadedAtStart()
{
    QVERIFY(dbtest::exec(QStringLiteral("insert into tb_level(id,name,img) values(8,'掌门','l8.png')")));
    m_service.setReply(QStringLiteral("/synchronization/synData"), FakeReply::drop());
    TS_SynchronizaTion_SynData local = m_store->synData;
    m_system->checkSystemData(local);
    QCOMPARE(m_system->getLevelName(8), QStringLiteral("掌门"));
    QCOMPARE(m_system->getLevelField(8, 1), appDirPath() + QStringLiteral("/data/game/l8.png"));
}

void TestSystemManager::systemDataFetchedOnlyWhenOlder_data()
{
    QTest::addColumn<FakeReply>("versions");
    QTest::addColumn<QStringList>("fetched");

    // Gives the three lists the same version. The local versions are 1, so 2 is newer, 1 is equal
    // and 0 is older, and all three lists fall on the same side of the comparison.
    const auto versions = [](int version) {
        return FakeReply::envelope(200, QJsonObject{{QStringLiteral("cateVersion"), version},
                                                    {QStringLiteral("sensitiveVersion"), version},
                                                    {QStringLiteral("peopleNameDataVersion"), version}});
    };
    // Listed in sorted order, since requestLines sorts what was sent. Sensitive words take two
    // requests, one for each type.
    QTest::newRow("service newer") << versions(2)
                                   << QStringList{QStringLiteral("/books/getCate?"),
                                                  QStringLiteral("/sensitive/getSensitive?sensitive_type=1"),
                                                  QStringLiteral("/sensitive/getSensitive?sensitive_type=2"),
                                                  QStringLiteral("/sensitive/nameData?")};
    QTest::newRow("same versions") << versions(1) << QStringList();
    QTest::newRow("service older") << versions(0) << QStringList();
    QTest::newRow("service unreachable") << FakeReply::drop() << QStringList();
}

void TestSystemManager::systemDataFetchedOnlyWhenOlder()
{
    QFETCH(FakeReply, versions);
    QFETCH(QStringList, fetched);
    m_service.setReply(QStringLiteral("/synchronization/synData"), versions);
    // Emptied first, so that whatever is found in the store afterwards was put there by this check
    // and not by an earlier row.
    m_store->cateData = TS_Books_GetCate();
    m_store->nameData = TS_Sensitive_NameData();
    TS_SynchronizaTion_SynData local = m_store->synData;
    // Guards the meaning of the rows: 0, 1 and 2 stand for older, same and newer only while the
    // local version is 1.
    QCOMPARE(local.cateVersion, 1);

    // The result is 200 in each row, also when the version request got no reply, so it does not
    // tell whether the service was reached.
    QCOMPARE(m_system->checkSystemData(local), 200);
    // Four replies when the service is newer, otherwise none. The version request is left out of
    // this number, as it is in requestLines.
    QVERIFY(m_replies->waitFor(fetched.size()));

    QCOMPARE(requestLines(m_service.requests()), fetched);
    // Without a newer version the lists are loaded from the database during the check. With one,
    // the requests go out but the store stays empty, because this test does not pass the replies
    // on to asynBack.
    const bool fromDatabase = fetched.isEmpty();
    QCOMPARE(m_store->cateData.male != nullptr, fromDatabase);
    QCOMPARE(!m_store->nameData.namesByType.isEmpty(), fromDatabase);
    if (!fromDatabase)
        return;
    QCOMPARE(m_store->cateData.male->count, m_store->synData.maleCateCount);
    QVERIFY(m_store->cateData.male->items[0].cateId > 0);
    QCOMPARE(m_store->cateData.version, 1);
}

// A tree is taken over only when its version is above the stored 1. The equal version shows that a
// reply which brings nothing new leaves memory and tables alone.
void TestSystemManager::categoryReply_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("newer tree") << 5 << true;
    QTest::newRow("tree of the stored version") << 1 << false;
}

void TestSystemManager::categoryReply()
{
    QFETCH(int, version);
    QFETCH(bool, replaced);
    // Both copies of the version are set back, because the first row leaves them at 5. Otherwise
    // the second row would compare 1 with 5 instead of testing equal versions.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_sys set cateVersion = 1")));
    m_store->synData.cateVersion = 1;
    // The version becomes part of the category name, giving 玄幻5 and 玄幻1, so the count in tb_cate
    // cannot be met by the category of the other row.
    const QString name = QStringLiteral("玄幻%1").arg(version);
    const QJsonArray male{QJsonObject{
        {QStringLiteral("cate_id"), 101},
        {QStringLiteral("cate_name"), name},
        {QStringLiteral("children"),
         QJsonArray{QJsonObject{{QStringLiteral("cate_id"), 1011}, {QStringLiteral("cate_name"), QStringLiteral("东方")}}}}}};
    m_service.setReply(QStringLiteral("/books/getCate"),
                       FakeReply::envelope(200, QJsonObject{{QStringLiteral("version"), version},
                                                            {QStringLiteral("male"), male},
                                                            {QStringLiteral("female"), QJsonArray()}}));
    T_Http_Custom custom;
    custom.jobType = WriteJob_Categories;
    // Sent directly through the HTTP layer, without a version check before it, so the decision to
    // keep or replace the tree has to be made when the reply is handled.
    COrvaneHttp::instance()->books_getCate_asyn(custom);
    QVERIFY(m_replies->waitFor(1));

    m_system->asynBack(WriteJob_Categories, m_replies->last());

    QCOMPARE(m_store->synData.cateVersion, replaced ? version : 1);
    // countRows returns the single number a query yields, so it also serves to read one column,
    // here the stored version.
    QCOMPARE(dbtest::countRows(QStringLiteral("select cateVersion from tb_sys")), replaced ? version : 1);
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_cate where cateName = '%1'").arg(name)),
             replaced ? 1 : 0);
}

// Only the common list moves the stored version, from 1 to 9. The author's own list arrives with
// version 9 too, but the version must stay at 1, or a newer common list could later be taken for
// one already held.
void TestSystemManager::sensitiveWordReply_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("versionAfter");
    QTest::newRow("common list") << 1 << 9;
    QTest::newRow("own list") << 2 << 1;
}

void TestSystemManager::sensitiveWordReply()
{
    QFETCH(int, type);
    QFETCH(int, versionAfter);
    m_store->synData.sensitiveVersion = 1;
    QVERIFY(dbtest::exec(QStringLiteral("update tb_sys set sensitiveVersion = 1")));
    // The words come as one string separated by 、. The common list is split and grouped by first
    // character, so 禁词 lands under 禁 and 敏感 under 敏; the own list is kept as the text it arrived
    // in.
    m_service.setReply(QStringLiteral("/sensitive/getSensitive"),
                       FakeReply::envelope(200, QJsonObject{{QStringLiteral("sensitiveWords"), QStringLiteral("禁词、敏感")},
                                                            {QStringLiteral("sensitive_type"), type},
                                                            {QStringLiteral("version"), 9}}));
    TC_Sensitive_Get request;
    request.custom.jobType = WriteJob_SensitiveWords;
    request.sensitiveType = type;
    m_system->requestSensitiveWords(request);
    QVERIFY(m_replies->waitFor(1));

    m_system->asynBack(WriteJob_SensitiveWords, m_replies->last());

    const CSensitiveWordFilter &filter = m_store->sensitiveFilter;
    if (type == 1)
        QCOMPARE(filter.commonBuckets().value(QStringLiteral("禁")), QStringList{QStringLiteral("禁词")});
    else
        QCOMPARE(filter.customText(), QStringLiteral("禁词、敏感"));
    // The version in memory is the stored one, so the next check compares
    // against what the database holds.
    QCOMPARE(m_store->synData.sensitiveVersion, versionAfter);
    QCOMPARE(dbtest::countRows(QStringLiteral("select sensitiveVersion from tb_sys")), versionAfter);
    // A fresh filter filled from the database shows that the words were stored, which the filter
    // in memory cannot prove. For the common list the second word is checked here, as the first
    // was checked in memory.
    CSensitiveWordFilter reread;
    QVERIFY(m_db->getSensitiveWords(kAuthor, &reread));
    QCOMPARE(type == 1 ? reread.commonBuckets().value(QStringLiteral("敏")).value(0) : reread.customText(),
             type == 1 ? QStringLiteral("敏感") : QStringLiteral("禁词、敏感"));
}

void TestSystemManager::authorStatisticsReply()
{
    // The arrays run in parallel, one position per day. Position 0 is yesterday with 300 words and
    // an increase of -5; position 1 is today with speed 2400 and an increase of 50.
    const QJsonObject history{{QStringLiteral("timeData"), QJsonArray{dayBefore(1), dayBefore(0)}},
                              {QStringLiteral("speedData"), QJsonArray{1200, 2400}},
                              {QStringLiteral("wordData"), QJsonArray{300, 400}},
                              {QStringLiteral("writeTimeData"), QJsonArray{600, 700}},
                              {QStringLiteral("increaseData"), QJsonArray{-5, 50}}};
    m_service.setReply(QStringLiteral("/authorcount/getData"), FakeReply::envelope(200, history));
    TC_AuthorCount_UserData request;
    request.custom.jobType = WriteJob_AuthorStatistics;
    m_system->requestAuthorStatistics(request);
    QVERIFY(m_replies->waitFor(1));

    m_system->asynBack(WriteJob_AuthorStatistics, m_replies->last());

    // The entry dated today also updates the figures in memory. The two queries below then take
    // one value from each day, so a shift between the arrays and the dates would show.
    QCOMPARE(m_store->todayStatistics.writeSpeed, 2400);
    QCOMPARE(dbtest::countRows(QStringLiteral("select wordCount from tb_statistics where uid = %1 and date = '%2'")
                                   .arg(kAuthor)
                                   .arg(dayBefore(1))),
             300);
    QCOMPARE(dbtest::countRows(QStringLiteral("select netIncrease from tb_statistics where uid = %1 and date = '%2'")
                                   .arg(kAuthor)
                                   .arg(dayBefore(0))),
             50);
}

// Writing counts and memo counts travel in separate requests, so a day with both sends two. A day
// with neither sends nothing and is reported as Unsendable instead of Sent.
void TestSystemManager::statisticsRow_data()
{
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QStringList>("sentKeys");
    QTest::addColumn<int>("run");

    const QString writing = QStringLiteral("pc_word");
    const QString memos = QStringLiteral("memo_word_num");
    QTest::newRow("writing counts") << statisticsDay(5, 0) << QStringList{writing} << int(JobRun::Sent);
    QTest::newRow("memos only") << statisticsDay(0, 3) << QStringList{memos} << int(JobRun::Sent);
    QTest::newRow("writing and memos") << statisticsDay(5, 3) << QStringList{writing, memos} << int(JobRun::Sent);
    QTest::newRow("nothing counted") << statisticsDay(0, 0) << QStringList() << int(JobRun::Unsendable);
}

void TestSystemManager::statisticsRow()
{
    QFETCH(QJsonObject, content);
    QFETCH(QStringList, sentKeys);
    QFETCH(int, run);
    T_JobData row;
    row.uid = kAuthor;
    row.jobId = kRowId;
    row.jobType = WriteJob_Statistics;
    row.content = QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));

    QCOMPARE(int(m_system->execSystemJob(row)), run);
    // execSystemJob returns before the replies are in. With both counts the barrier waits for 3
    // replies, and with nothing counted for 1, after which a missing request is known to be
    // missing and not just late.
    barrier(sentKeys.size());

    // The two requests may arrive in either order.
    QStringList keysSent;
    for (const FakeRequest &request : m_service.requestsTo(kSaveStatistics)) {
        const QJsonObject body = request.json();
        // Collects whichever of the two keys a body holds, so the list shows both what was sent
        // and whether something was sent twice.
        for (const QString &key : {QStringLiteral("pc_word"), QStringLiteral("memo_word_num")}) {
            if (body.contains(key))
                keysSent.append(key);
        }
        QCOMPARE(body.value(QStringLiteral("date")).toString(), QStringLiteral("2026-03-01"));
        // Both requests answer for the row: job type, its id and the
        // continue flag.
        const QList<int> header = headerValues(request);
        QCOMPARE(header.value(1), int(WriteJob_Statistics));
        QCOMPARE(header.value(6), kRowId);
        QCOMPARE(header.value(7), 1);
    }
    // The test rows name the writing key first, while sorting puts memo_word_num before pc_word,
    // so both lists must be sorted before they are compared.
    keysSent.sort();
    sentKeys.sort();
    QCOMPARE(keysSent, sentKeys);
}

// The type selects which count is looked at: 0 the writing count, 2 the memo count. The other
// count is ignored, so type 0 with 0 words and 4 memos sends nothing, and neither does a type
// outside these two.
void TestSystemManager::statisticsUpload_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("memos");
    QTest::addColumn<QString>("sentKey");

    QTest::newRow("writing") << 0 << 12 << 0 << QStringLiteral("pc_word");
    QTest::newRow("writing batch of zeros") << 0 << 0 << 4 << QString();
    QTest::newRow("memos") << 2 << 0 << 4 << QStringLiteral("memo_word_num");
    QTest::newRow("memo batch of zeros") << 2 << 12 << 0 << QString();
    QTest::newRow("unknown type") << 5 << 12 << 4 << QString();
}

void TestSystemManager::statisticsUpload()
{
    QFETCH(int, type);
    QFETCH(int, words);
    QFETCH(int, memos);
    QFETCH(QString, sentKey);
    TC_AuthorCount_SaveData request;
    request.custom.jobType = WriteJob_Statistics;
    request.date = dayBefore(0);
    request.pcWord = words;
    request.memoWordNum = memos;

    m_system->uploadStatistics(request, type);
    // The wait also covers the rows that expect no request: the barrier's own reply shows that an
    // upload sent before it would have been recorded.
    barrier(sentKey.isEmpty() ? 0 : 1);

    const QList<FakeRequest> sent = m_service.requestsTo(kSaveStatistics);
    QCOMPARE(sent.size(), sentKey.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QVERIFY(sent.first().json().contains(sentKey));
}

void TestSystemManager::ownSensitiveWords()
{
    const QString words = QStringLiteral("私词、自定");
    TC_Sensitive_Edit request;
    request.sensitiveWords = words;
    // Uid 0 stands for nobody signed in. The same words are saved first without and then with an
    // author, and only the second save may leave traces.
    m_store->authorInfo.uid = 0;
    m_system->saveCustomSensitiveWords(request);
    m_store->authorInfo.uid = kAuthor;
    m_system->saveCustomSensitiveWords(request);
    barrier(1);

    QCOMPARE(m_store->sensitiveFilter.customText(), words);
    CSensitiveWordFilter reread;
    QVERIFY(m_db->getSensitiveWords(kAuthor, &reread));
    QCOMPARE(reread.customText(), words);
    // The query does not filter by author, so a row queued by the save without an author would be
    // counted as well and make this 2.
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_job where jobType = 2003")), 1);
    T_JobData row;
    // Reads the queued row back for its id and creation time, which the requests below must carry.
    m_db->getUserJobData(row, kAuthor);
    QCOMPARE(row.content, words);

    // Sent at once, answering for the row; nobody signed in sent nothing.
    const QList<FakeRequest> uploads = m_service.requestsTo(QStringLiteral("/sensitive/editSensitive"));
    QCOMPARE(uploads.size(), 1);
    const FakeRequest now = uploads.first();
    QCOMPARE(now.path, QStringLiteral("/sensitive/editSensitive"));
    QCOMPARE(now.json().value(QStringLiteral("words")).toString(), words);
    QCOMPARE(headerValues(now).value(6), row.jobId);

    // The runner sends the row again with the time of the save.
    QCOMPARE(int(m_system->execSystemJob(row)), int(JobRun::Sent));
    // Counts from the start of the test: the upload made by the save, the barrier's request and
    // the upload sent by the runner.
    QVERIFY(m_replies->waitFor(3));
    // Requests are kept in order of arrival, so index 1 is the runner's upload. It carries the
    // row's creation time, so a late upload still states when the words were saved, and the
    // continue flag is set.
    const FakeRequest again = m_service.requestsTo(QStringLiteral("/sensitive/editSensitive")).value(1);
    QCOMPARE(again.json().value(QStringLiteral("update_time")).toInt(), row.createTime);
    QCOMPARE(headerValues(again).value(7), 1);
}

// New names are appended and what the list already held stays, so 1 + 5 gives 6 and mid(1) skips
// the old entry. If the chosen types hold no names at all, the list stays empty even though 5 were
// asked for.
void TestSystemManager::namesFromChosenTypes()
{
    QStringList names{QStringLiteral("kept")};
    m_system->createRandomNames(names, 5, {kTwoNames}, QString(), nullptr, 0);
    QCOMPARE(names.size(), 6);
    for (const QString &name : names.mid(1))
        QVERIFY2(name == QStringLiteral("甲") || name == QStringLiteral("乙"), qPrintable(name));

    QStringList none;
    m_system->createRandomNames(none, 5, {kNoNames}, QString(), nullptr, 0);
    QVERIFY(none.isEmpty());
}

void TestSystemManager::namesEquallyLikely()
{
    // Three names over two lists of different sizes: each name is drawn
    // about a third of the time, not each list half of it.
    QStringList names;
    constexpr int draws = 3000;
    m_system->createRandomNames(names, draws, {kTwoNames, kOneName}, QString(), nullptr, 0);
    QCOMPARE(names.size(), draws);
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}) {
        const int count = names.count(name);
        // Each name is expected 1000 times with a standard deviation of about 26, so the limits
        // lie almost six deviations away and chance failures are very rare. Picking a list first
        // would give 丙 about 1500 draws and the other two about 750 each, all outside the limits.
        QVERIFY2(count > 850 && count < 1150, qPrintable(QStringLiteral("%1 drawn %2 times").arg(name).arg(count)));
    }
}

void TestSystemManager::namesFromStoredLists()
{
    constexpr int surnames = 1;
    // Type 1 exists in the database. Dropping its cache entry forces the read, and the last check
    // shows that the whole list was then put back into the cache in stored order.
    m_store->nameCache.remove(surnames);
    QStringList stored;
    m_db->getPeopleNames(surnames, stored);
    QVERIFY(stored.size() > 10);

    QStringList names;
    m_system->createRandomNames(names, 20, {surnames}, QString(), nullptr, 0);
    QCOMPARE(names.size(), 20);
    for (const QString &name : qAsConst(names))
        QVERIFY2(stored.contains(name), qPrintable(name));
    QCOMPARE(m_store->nameCache.value(surnames), stored);
}

// The join mode places the added part: 0 in front of the name, 1 behind it with a middle dot
// between them, 2 directly behind it. Without an added part the bare name comes out, and mode 1
// then leaves out the dot as well.
void TestSystemManager::nameComposition_data()
{
    QTest::addColumn<QString>("fixedPart");
    QTest::addColumn<QStringList>("secondParts");
    QTest::addColumn<bool>("withSecondParts");
    QTest::addColumn<int>("joinMode");
    QTest::addColumn<QStringList>("expected");

    const QString name = QStringLiteral("名");
    const QString dot = QStringLiteral("\u00b7");
    const QStringList parts{QStringLiteral("甲"), QStringLiteral("乙")};
    QTest::newRow("fixed part first") << QStringLiteral("姓") << QStringList() << false << 0
                                      << QStringList{QStringLiteral("姓名"), QStringLiteral("姓名")};
    QTest::newRow("western, no fixed part") << QString() << QStringList() << false << 1 << QStringList{name, name};
    QTest::newRow("western, fixed part") << QStringLiteral("x") << QStringList() << false << 1
                                         << QStringList{name + dot + "x", name + dot + "x"};
    QTest::newRow("fixed part last") << QStringLiteral("阁") << QStringList() << false << 2
                                     << QStringList{QStringLiteral("名阁"), QStringLiteral("名阁")};
    // Second parts are used in order, one per name. Three names are asked for with two parts, so
    // the third name stays bare.
    QTest::newRow("second parts first") << QString() << parts << true << 0
                                        << QStringList{QStringLiteral("甲名"), QStringLiteral("乙名"), name};
    QTest::newRow("second parts western") << QString() << parts << true << 1
                                          << QStringList{name + dot + "甲", name + dot + "乙", name};
    // Once second parts are given the fixed part is ignored, even for the third name, which has no
    // second part left.
    QTest::newRow("second parts last") << QStringLiteral("unused") << parts << true << 2
                                       << QStringList{QStringLiteral("名甲"), QStringLiteral("名乙"), name};
}

void TestSystemManager::nameComposition()
{
    QFETCH(QString, fixedPart);
    QFETCH(QStringList, secondParts);
    QFETCH(bool, withSecondParts);
    QFETCH(int, joinMode);
    QFETCH(QStringList, expected);
    QStringList names;
    // The number of names asked for is the length of the expected list. A null pointer selects the
    // fixed part; a list selects the second parts.
    m_system->createRandomNames(names, expected.size(), {kSingleName}, fixedPart,
                                withSecondParts ? &secondParts : nullptr, joinMode);
    QCOMPARE(names, expected);
}

// Fields 1 and 5 give picture paths, while 0 and 6 lie just outside and give an empty string,
// although the level's name is still found. An unknown level gives an empty string for both
// lookups, without the folder in front.
void TestSystemManager::levelLookups_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("picture");

    const QString folder = appDirPath() + QStringLiteral("/data/game/");
    QTest::newRow("picture") << 3 << 1 << QStringLiteral("书童") << folder + "l3.png";
    QTest::newRow("medal") << 3 << 5 << QStringLiteral("书童") << folder + "m3.png";
    QTest::newRow("field 0") << 3 << 0 << QStringLiteral("书童") << QString();
    QTest::newRow("field 6") << 3 << 6 << QStringLiteral("书童") << QString();
    QTest::newRow("unknown level") << 9 << 1 << QString() << QString();
}

void TestSystemManager::levelLookups()
{
    QFETCH(int, level);
    QFETCH(int, field);
    QFETCH(QString, name);
    QFETCH(QString, picture);
    // Each picture has its own file name, so a lookup that confuses two fields returns a visibly
    // wrong path.
    const QJsonObject entry{{QStringLiteral("id"), 3},
                            {QStringLiteral("name"), QStringLiteral("书童")},
                            {QStringLiteral("score"), 10},
                            {QStringLiteral("img"), QStringLiteral("l3.png")},
                            {QStringLiteral("photo_frame"), QStringLiteral("f3.png")},
                            {QStringLiteral("small_img"), QStringLiteral("s3.png")},
                            {QStringLiteral("small_photo_frame"), QStringLiteral("sf3.png")},
                            {QStringLiteral("small_medal"), QStringLiteral("m3.png")}};
    m_service.setReply(QStringLiteral("/im/allLevels"),
                       FakeReply::envelope(200, QJsonObject{{QStringLiteral("version"), 4},
                                                            {QStringLiteral("data"), QJsonArray{entry}}}));
    // The body is fetched directly from the service and handed over, so no reply has to be waited
    // for and only the handling of levels is tested.
    m_system->asynBack(WriteJob_Levels, plainReplyBody(m_service.url(QStringLiteral("/im/allLevels"))));

    QCOMPARE(m_system->getLevelName(level), name);
    QCOMPARE(m_system->getLevelField(level, field), picture);
}

void TestSystemManager::probeToastsOnChangesOnly()
{
    // The toasts land on the bookshelf, the window in front.
    QVERIFY(CUiManager::instance()->showBookshelf());
    Widget_ClientTips *toast = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Widget_Bookshelf *>(window))
            toast = window->findChild<Widget_ClientTips *>();
    }
    QVERIFY(toast);
    // A toast left from an earlier test would otherwise be read as the answer to the first probe.
    toast->hide();
    // Reads the current toast and hides it, so each call reports only what appeared since the one
    // before. Visibility is checked first because a hidden label can still hold its old text.
    const auto shownText = [toast] {
        const QString text = toast->isVisible() ? toast->findChild<QLabel *>(QStringLiteral("labelTips"))->text()
                                                : QString();
        toast->hide();
        return text;
    };
    // Calls the timer's slot directly instead of waiting for the timer. The state may change only
    // after the host lookup has finished, so it is polled while events are processed.
    const auto probeUntil = [this](const QString &host, CSystemManager::NetworkState state) {
        TestEnvironment::instance().setSetting(QStringLiteral("probeHost"), host);
        m_system->onCheckNetWorkTimeOut();
        return QTest::qWaitFor([this, state] { return m_system->networkState() == state; });
    };
    // The top-level name "invalid" is reserved and does not resolve, so the lookup fails with or
    // without a network.
    const QString unresolvable = QStringLiteral("quillory-probe.invalid");

    // Reachable at start: nothing to say.
    QVERIFY(probeUntil(QStringLiteral("localhost"), CSystemManager::NetworkReachable));
    QCOMPARE(shownText(), QString());

    QVERIFY(probeUntil(unresolvable, CSystemManager::NetworkUnreachable));
    // A second failed lookup is handed in directly. The state is already unreachable, so nothing
    // changes, and the message stays the one shown for the change.
    m_system->onLookupHost(QHostInfo::fromName(unresolvable));
    QCOMPARE(shownText(), QStringLiteral("network error"));

    QVERIFY(probeUntil(QStringLiteral("localhost"), CSystemManager::NetworkReachable));
    m_system->onLookupHost(QHostInfo::fromName(QStringLiteral("localhost")));
    QCOMPARE(shownText(), QStringLiteral("network success"));
}

// An offer needs both code 200 and status 1. The last row has the right status under code 500, so
// the code has to be looked at as well.
void TestSystemManager::noOfferWithoutUpdate_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");
    QTest::newRow("no update") << 200 << 0;
    QTest::newRow("unknown status") << 200 << 3;
    QTest::newRow("service error") << 500 << 1;
}

void TestSystemManager::noOfferWithoutUpdate()
{
    QFETCH(int, code);
    QFETCH(int, status);
    m_service.setReply(kAppVersion, FakeReply::envelope(code, QJsonObject{{QStringLiteral("status"), status}}));
    TC_UpdateOnline request = m_system->updateCheckRequest();
    m_system->checkUpdateOnline(request);
    QVERIFY(m_replies->waitFor(1));
    m_system->asynBack(WriteJob_UpdateCheck, m_replies->last());
    // Both values last for the whole run, so this test has to come before the one that shows an
    // offer.
    QVERIFY(!m_system->updateOffered());
    QCOMPARE(CUiManager::instance()->updateOffersShown(), 0);
}

void TestSystemManager::updateOfferedOncePerRun()
{
    m_service.setReply(kAppVersion, FakeReply::envelope(200, QJsonObject{{QStringLiteral("status"), 1},
                                                                        {QStringLiteral("name"), QStringLiteral("v2.1.0")},
                                                                        {QStringLiteral("version_code"), 5}}));
    // The stored system row describes this client, in every check.
    TC_UpdateOnline request = m_system->updateCheckRequest();
    // A check without an operating system name must not be sent. It goes out first, so if it were
    // sent, the count of requests below would be 2.
    TC_UpdateOnline noSystem = request;
    noSystem.os.clear();
    m_system->checkUpdateOnline(noSystem);
    m_system->checkUpdateOnline(request);
    QVERIFY(m_replies->waitFor(1));
    QCOMPARE(m_service.requestsTo(kAppVersion).size(), 1);
    QCOMPARE(m_service.lastRequest().decodedQuery(), QStringLiteral("os=windows&channel=1&version_code=1"));

    // The offer comes up over the window in front, once the reply is
    // handled; the author declines it.
    bool offered = false;
    // Registered before the reply is handled, because a modal dialog runs its own event loop and
    // has to be answered from inside it.
    answerModal<Dialog_UpdateOnline>([&offered](Dialog_UpdateOnline *dialog) {
        offered = true;
        clickAnswer(dialog, QStringLiteral("暂不更新"));
    });
    m_system->asynBack(WriteJob_UpdateCheck, m_replies->last());
    QVERIFY(m_system->updateOffered());
    QCOMPARE(CUiManager::instance()->updateOffersShown(), 1);
    // The offer is counted as soon as asynBack returns, but the dialog may open only when events
    // are processed, so the answer is waited for.
    QTRY_VERIFY(offered);
    QCOMPARE(CUiManager::instance()->lastUpdateOffer().name, QStringLiteral("v2.1.0"));

    // Neither a later check nor a late second answer offers it again.
    const QByteArray answer = m_replies->last();
    m_system->checkUpdateOnline(request);
    // The 1 is the reply to the first check, already counted in this test. The repeated check adds
    // none, as the unchanged number of version requests confirms.
    barrier(1);
    QCOMPARE(m_service.requestsTo(kAppVersion).size(), 1);
    // The same valid answer arrives again. The offer already made has to stop it here, because no
    // request is involved that could have been held back.
    m_system->asynBack(WriteJob_UpdateCheck, answer);
    QCOMPARE(CUiManager::instance()->updateOffersShown(), 1);
}

void TestSystemManager::updateFolderEmptied()
{
    const QString folder = appDirPath() + QStringLiteral("/data/update/data");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/part")));
    // One file at the top and one in a subfolder show that emptying goes down the tree. Each QFile
    // closes when its loop pass ends, so no open handle stands in the way of deletion.
    for (const QString &name : {QStringLiteral("/a.bin"), QStringLiteral("/part/b.bin")}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    m_system->clearUpdateData();
    QVERIFY(!QFile::exists(folder + QStringLiteral("/a.bin")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/part/b.bin")));
    // Only files are removed; the subfolder itself stays.
    QVERIFY(QDir(folder + QStringLiteral("/part")).exists());
}

QUILLORY_TEST_MAIN(TestSystemManager)
#include "tst_systemmanager.moc"
