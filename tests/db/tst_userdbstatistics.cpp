/*
 * Tests the day counters that COrvaneDb keeps in tb_statistics and tb_client_statistics, through
 * the one shared instance that initTestCase sets up. The tests write through that instance, then
 * read back through it or with plain SQL in storedDay and dayRows, so a mistake common to its
 * reads and writes still shows. Rows stay for the tests that follow, which is why the tests keep
 * apart by uid or date. Local updates add to a day's counters, while history from the service
 * replaces four of its columns.
 */
#include "testmain.h"

#include <QDate>
#include <QSqlQuery>

#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "remote/apirecords_author.h"

namespace {

// The stored columns of one day, in the order of the table.
QList<int> storedDay(int uid, const QString &date)
{
    // A failed query or a missing row gives an empty list, which can't equal seven expected
    // values, so the comparison fails instead of passing on zeros. Only the first matching row is
    // read; dayRows is needed to notice a duplicate.
    QSqlQuery query;
    const QString statement = QStringLiteral("select writeTime,wordCount,writeSpeed,wordCountAll,netIncrease,"
                                             "outlineNum,memoNum from tb_statistics where uid = %1 and date = '%2'");
    if (!query.exec(statement.arg(uid).arg(date)) || !query.next())
        return {};
    QList<int> values;
    for (int i = 0; i < 7; ++i)
        values.append(query.value(i).toInt());
    return values;
}

int dayRows(int uid, const QString &date)
{
    return dbtest::countRows(
        QStringLiteral("select count(*) from tb_statistics where uid = %1 and date = '%2'").arg(uid).arg(date));
}

// The derived fields sit one above and one below the words, so swapped columns show up: 100 words
// give wordCountAll 101 and netIncrease 99. The outline and memo counters are fixed at 5 and 6.
T_Statistics writing(const QString &date, int writeTime, int words, int speed)
{
    T_Statistics statistics;
    statistics.date = date;
    statistics.writeTime = writeTime;
    statistics.wordCount = words;
    statistics.writeSpeed = speed;
    statistics.wordCountAll = words + 1;
    statistics.netIncrease = words - 1;
    statistics.outlineNum = 5;
    statistics.memoNum = 6;
    return statistics;
}

}

// Qt Test runs initTestCase first and then the other slots in declaration order. dayAddsUp_data is
// no test of its own: it fills the table that dayAddsUp runs through, once per row.
class TestUserDbStatistics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void todayRowMadeOnce();
    void todayStatisticsRead();
    void dayAddsUp_data();
    void dayAddsUp();
    void noDateNoUpdate();
    void serviceHistory();
    void serviceHistoryOfUnequalLists();
    void sevenDaySummary();
    void clientStatistics();
};

void TestUserDbStatistics::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestUserDbStatistics::todayRowMadeOnce()
{
    COrvaneDb *db = COrvaneDb::instance();
    QVERIFY(db->ensureTodayStatistics(7, QStringLiteral("2024-03-01")));
    // The second call meets the row made by the first and must still succeed, without adding
    // another.
    QVERIFY(db->ensureTodayStatistics(7, QStringLiteral("2024-03-01")));
    QCOMPARE(dayRows(7, QStringLiteral("2024-03-01")), 1);
    QCOMPARE(storedDay(7, QStringLiteral("2024-03-01")), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(dayRows(8, QStringLiteral("2024-03-01")), 0);
}

void TestUserDbStatistics::todayStatisticsRead()
{
    COrvaneDb *db = COrvaneDb::instance();
    // The record's date selects the day, so a record without one is refused.
    T_Statistics none;
    QVERIFY(!db->getTodayStatistics(7, none));

    // A day without a row gets one; the counters start from zero.
    T_Statistics today = writing(QStringLiteral("2024-03-02"), 10, 20, 900);
    QVERIFY(db->getTodayStatistics(7, today));
    QCOMPARE(dayRows(7, QStringLiteral("2024-03-02")), 1);
    QCOMPARE(today.writeSpeed, 0);
    QCOMPARE(today.writeTime + today.wordCount + today.wordCountAll + today.netIncrease + today.outlineNum
                 + today.memoNum, 0);

    T_Statistics saved = writing(QStringLiteral("2024-03-02"), 60, 100, 1500);
    QVERIFY(db->updateUserStatistics(7, saved, STATISTICS_WRITING));
    today = writing(QStringLiteral("2024-03-02"), 1, 2, 3);
    // Only the speed comes back, although the row also holds 60 and 100. updateUserStatistics adds
    // whatever the record carries, so returning the stored totals and saving the record again
    // would count them twice.
    QVERIFY(db->getTodayStatistics(7, today));
    QCOMPARE(today.writeSpeed, 1500);
    QCOMPARE(today.writeTime, 0);
    QCOMPARE(today.wordCount, 0);
}

void TestUserDbStatistics::dayAddsUp_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("stored");
    // writeTime, wordCount, writeSpeed, wordCountAll, netIncrease, outlineNum, memoNum
    QTest::newRow("writing") << int(STATISTICS_WRITING) << QList<int>{120, 200, 800, 202, 198, 0, 0};
    // Both the outline and the memo type add both counters and leave the writing columns alone, so
    // the two expected rows are equal: 5 + 5 = 10 and 6 + 6 = 12.
    QTest::newRow("outline") << int(STATISTICS_OUTLINE) << QList<int>{0, 0, 0, 0, 0, 10, 12};
    QTest::newRow("memo") << int(STATISTICS_MEMO) << QList<int>{0, 0, 0, 0, 0, 10, 12};
}

void TestUserDbStatistics::dayAddsUp()
{
    QFETCH(int, type);
    QFETCH(QList<int>, stored);
    static int uid = 20;
    // The static counter gives the three data rows the uids 21, 22 and 23. With one uid for all,
    // the sums of one row would carry over into the next.
    ++uid;
    COrvaneDb *db = COrvaneDb::instance();
    const QString date = QStringLiteral("2024-04-01");
    QVERIFY(db->ensureTodayStatistics(uid, date));
    T_Statistics first = writing(date, 60, 100, 1200);
    QVERIFY(db->updateUserStatistics(uid, first, StatisticsType(type)));
    // Speed is replaced, not added: after 1200 and then 800 the row holds 800, while writeTime
    // becomes 60 + 60 = 120.
    T_Statistics second = writing(date, 60, 100, 800);
    QVERIFY(db->updateUserStatistics(uid, second, StatisticsType(type)));
    QCOMPARE(storedDay(uid, date), stored);
    QVERIFY(!db->updateUserStatistics(uid, second, StatisticsType(7)));
}

void TestUserDbStatistics::noDateNoUpdate()
{
    T_Statistics undated = writing(QString(), 60, 100, 1200);
    QVERIFY(!COrvaneDb::instance()->updateUserStatistics(7, undated, STATISTICS_WRITING));
}

void TestUserDbStatistics::serviceHistory()
{
    COrvaneDb *db = COrvaneDb::instance();
    T_Statistics local = writing(QStringLiteral("2024-05-02"), 30, 40, 500);
    QVERIFY(db->ensureTodayStatistics(40, local.date));
    QVERIFY(db->updateUserStatistics(40, local, STATISTICS_WRITING));
    // The second update brings in the outline and memo counters 5 and 6, which the writing type
    // leaves at 0. The history must not touch them.
    QVERIFY(db->updateUserStatistics(40, local, STATISTICS_OUTLINE));

    TS_AuthorCount_UserData history;
    history.timeData = QStringList{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02")};
    history.writeTimeData = {100, 200};
    history.wordData = {1000, 2000};
    history.speedData = {3000, 4000};
    history.increaseData = {900, 1900};
    QVERIFY(db->saveStatistics(40, &history));
    QCOMPARE(storedDay(40, QStringLiteral("2024-05-01")), (QList<int>{100, 1000, 3000, 0, 900, 0, 0}));
    // The service's values replace the four columns; the local counters stay.
    QCOMPARE(storedDay(40, QStringLiteral("2024-05-02")), (QList<int>{200, 2000, 4000, 41, 1900, 5, 6}));
    QCOMPARE(dayRows(40, QStringLiteral("2024-05-02")), 1);
}

void TestUserDbStatistics::serviceHistoryOfUnequalLists()
{
    TS_AuthorCount_UserData history;
    history.timeData = QStringList{QStringLiteral("2024-06-01"), QStringLiteral("2024-06-02")};
    history.writeTimeData = {100, 200};
    history.wordData = {1000, 2000};
    // One speed for two dates. The first day has a value in each list, so finding no row for it
    // shows that the lengths are checked before anything is written.
    history.speedData = {3000};
    history.increaseData = {900, 1900};
    QVERIFY(!COrvaneDb::instance()->saveStatistics(41, &history));
    QCOMPARE(dayRows(41, QStringLiteral("2024-06-01")), 0);
}

void TestUserDbStatistics::sevenDaySummary()
{
    COrvaneDb *db = COrvaneDb::instance();
    const int uid = 50;
    TS_AuthorCount_UserData history;
    // The first date lies outside the week asked for below. It is there to tell totals over all
    // stored days from totals over the seven.
    history.timeData = QStringList{QStringLiteral("2024-06-20"), QStringLiteral("2024-07-02"),
                                   QStringLiteral("2024-07-04"), QStringLiteral("2024-07-07")};
    history.writeTimeData = {9000, 100, 300, 200};
    history.wordData = {50, 1000, 3000, 2000};
    history.speedData = {100, 1500, 900, 2500};
    history.increaseData = {40, 900, 2900, 1900};
    QVERIFY(db->saveStatistics(uid, &history));
    // Zero time and words add nothing, and speed 900 equals the stored one, so this update changes
    // only wordCountAll, from 0 to 77. A history save can't set that column.
    T_Statistics counters = writing(QStringLiteral("2024-07-04"), 0, 0, 900);
    counters.wordCountAll = 77;
    counters.netIncrease = 0;
    QVERIFY(db->updateUserStatistics(uid, counters, STATISTICS_WRITING));

    T_Statistics7Days summary;
    // The caller picks the days by filling in the dates, here 1 to 7 July, so days[1] is 2 July
    // and days[6] is 7 July.
    for (int i = 0; i < 7; ++i)
        summary.days[size_t(i)].date = QDate(2024, 7, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd"));
    summary.days[0].wordCount = -1;  // a day without a row keeps its values
    db->getStatisticsSummary(uid, summary);

    // The maximum comes from 20 June, so it covers the whole history. The sums do too: 50 + 1000 +
    // 3000 + 2000 = 6050 words.
    QCOMPARE(summary.maxWriteTime, 9000);
    QCOMPARE(summary.maxWord, 3000);
    QCOMPARE(summary.maxSpeed, 2500);
    QCOMPARE(summary.sumWord, 6050);
    QCOMPARE(summary.sumWriteTime, 9600);
    QCOMPARE(summary.days[0].wordCount, -1);
    QCOMPARE(summary.days[1].wordCount, 1000);
    QCOMPARE(summary.days[1].writeTime, 100);
    QCOMPARE(summary.days[1].writeSpeed, 1500);
    QCOMPARE(summary.days[1].netIncrease, 900);
    QCOMPARE(summary.days[3].wordCount, 3000);
    QCOMPARE(summary.days[3].wordCountAll, 77);
    QCOMPARE(summary.days[6].writeSpeed, 2500);
    QCOMPARE(summary.days[5].wordCount, 0);

    // A user without rows must get zeros for the totals.
    T_Statistics7Days nobody;
    nobody.days[0].date = QStringLiteral("2024-07-01");
    db->getStatisticsSummary(999, nobody);
    QCOMPARE(nobody.maxWord, 0);
    QCOMPARE(nobody.sumWriteTime, 0);
}

void TestUserDbStatistics::clientStatistics()
{
    COrvaneDb *db = COrvaneDb::instance();
    T_ClientStatistics undated;
    QVERIFY(!db->getClientStatistics(60, undated));

    T_ClientStatistics today;
    today.date = QStringLiteral("2024-08-01");
    QVERIFY(db->getClientStatistics(60, today));
    QSqlQuery query;
    QVERIFY(query.exec(QStringLiteral("select uv from tb_client_statistics where uid = 60 and date = '2024-08-01'")));
    QVERIFY(query.next());
    // A new row starts with thirteen zeros, one for each counter in the comma-separated text.
    QCOMPARE(query.value(0).toString(), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0"));
    QVERIFY(!query.next());
    // The row already exists here; the count at the end of the test shows that this call added
    // none.
    QVERIFY(db->ensureClientStatistics(60, today.date));

    QVERIFY(query.exec(QStringLiteral("update tb_client_statistics set uv = '1,2,3,4,5,6,7,8,9,10,11,12,13' "
                                      "where uid = 60")));
    // The same record is read again, so the values of the first read must give way to the stored
    // ones, both as text and split into uvList.
    QVERIFY(db->getClientStatistics(60, today));
    QCOMPARE(today.uv, QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13"));
    QCOMPARE(today.uvList.size(), 13);
    QCOMPARE(today.uvList.last(), QStringLiteral("13"));
    QVERIFY(query.exec(QStringLiteral("select count(*) from tb_client_statistics where uid = 60")) && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
}

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it.
QUILLORY_TEST_MAIN(TestUserDbStatistics)
#include "tst_userdbstatistics.moc"
