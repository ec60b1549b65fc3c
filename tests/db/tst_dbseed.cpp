/*
 * Checks the rows that init() leaves in a new database. initTestCase() opens the database once and
 * the test slots only read from it, so they do not depend on each other's order. The category and
 * word tests go through column(), which turns a one-column select into a string list, while
 * nameLists() runs its own query for each row of its data table. The word list is also handed to
 * CSensitiveWordFilter, to check that filing it into buckets loses no entry.
 */
#include "testmain.h"

#include <QSet>
#include <QSqlQuery>

#include "common/csensitivewordfilter.h"
#include "db/corvanedb.h"

// The seed rows of a new database: the category tree, the name lists of the
// name generator and the system sensitive-word list.
class TestDbSeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void topCategories();
    void childCategories();
    void nameLists_data();
    void nameLists();
    void sensitiveWords();

private:
    // Kept out of the slots section, because Qt Test would run a private slot as a test.
    QStringList column(const QString &statement) const;
};

// Runs on the default connection, so init() must have opened it. Only the first selected value of
// each row is kept, and a statement that fails gives the same empty list as one that finds
// nothing.
QStringList TestDbSeed::column(const QString &statement) const
{
    QStringList values;
    QSqlQuery query;
    if (!query.exec(statement))
        return values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

void TestDbSeed::initTestCase()
{
    // When this check fails, Qt Test runs none of the test slots.
    QVERIFY(COrvaneDb::instance()->init());
}

void TestDbSeed::topCategories()
{
    const QStringList male = column(QStringLiteral("select cateName from tb_cate where fId = 1 and channelType = 1 "
                                                   "order by cateId"));
    const QStringList female = column(QStringLiteral("select cateName from tb_cate where fId = 2 and channelType = 2 "
                                                     "order by cateId"));
    QCOMPARE(male.join(QLatin1Char(',')),
             QStringLiteral("都市,玄幻,仙侠,悬疑,历史,游戏,科幻,武侠,奇幻,竞技,其他,职场"));
    QCOMPARE(female.join(QLatin1Char(',')), QStringLiteral("现言,古言,穿越,幻言,校园,架空,宫斗,青春,官场,灵异"));
    // The counts kept in tb_sys must agree with the rows themselves: 12 male and 10 female names
    // give "12,10".
    QCOMPARE(column(QStringLiteral("select maleCateCount || ',' || femaleCateCount from tb_sys")),
             QStringList{QStringLiteral("%1,%2").arg(male.size()).arg(female.size())});
}

void TestDbSeed::childCategories()
{
    // Every top-level category counts its children, whose ids are parent * 10 + n
    // and whose channel is the parent's.
    const QStringList mismatches = column(QStringLiteral(
        "select p.cateId from tb_cate p where p.fId in (1, 2) and p.childCount != "
        "(select count(*) from tb_cate c where c.fId = p.cateId and c.channelType = p.channelType "
        "and c.childCount = 0 and c.cateId between p.cateId * 10 and p.cateId * 10 + p.childCount - 1)"));
    QCOMPARE(mismatches, QStringList());
    QCOMPARE(column(QStringLiteral("select count(*) from tb_cate where fId not in (1, 2)")), QStringList{"54"});
    QCOMPARE(column(QStringLiteral("select group_concat(cateName) from tb_cate where fId = 5010")),
             QStringList{QStringLiteral("电子竞技,体坛风云")});
    QCOMPARE(column(QStringLiteral("select group_concat(cateId) from tb_cate where fId = 5022")),
             QStringList{QStringLiteral("50220,50221")});
}

void TestDbSeed::nameLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("entryLength");  // 0: any length
    // Each row is type, number of entries, and length of an entry.
    const int table[20][3] = {{1, 99, 1},    {2, 28, 2},   {3, 1648, 1}, {4, 328, 1},  {5, 559, 2},
                              {6, 938, 2},   {7, 582, 0},  {8, 166, 0},  {9, 161, 0},  {10, 103, 0},
                              {11, 495, 0},  {12, 495, 0}, {13, 813, 0}, {14, 74, 0},  {15, 5021, 0},
                              {16, 78, 0},   {17, 174, 0}, {18, 2359, 0}, {19, 118, 0}, {20, 304, 0}};
    for (const auto &row : table)
        QTest::addRow("type %d", row[0]) << row[0] << row[1] << row[2];
}

void TestDbSeed::nameLists()
{
    QFETCH(int, type);
    QFETCH(int, entries);
    QFETCH(int, entryLength);
    QSqlQuery query;
    QVERIFY(query.exec(QStringLiteral("select id, name from tb_people where type = %1").arg(type)));
    QVERIFY(query.next());
    // The ids follow the types without a gap, from 73 for type 1 to 92 for type 20.
    QCOMPARE(query.value(0).toInt(), 72 + type);
    const QStringList names = query.value(1).toString().split(QLatin1Char(','));
    QCOMPARE(names.size(), entries);
    // A set drops repeats, so an equal size means that no name occurs twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), entries);
    for (const QString &name : names) {
        QVERIFY2(!name.isEmpty() && name.trimmed() == name, qPrintable(name));
        if (entryLength > 0)
            QVERIFY2(name.size() == entryLength, qPrintable(name));
    }
    // One row holds the whole list of a type; a second row would be an error.
    QVERIFY(!query.next());
}

void TestDbSeed::sensitiveWords()
{
    const QStringList rows = column(QStringLiteral("select words from tb_sensitive_words where id = 1 and uid = 0 and type = 1"));
    QCOMPARE(rows.size(), 1);
    const QString text = rows.first();
    // Counts UTF-16 units, separators included, so a change to the seeded text has to change this
    // number as well.
    QCOMPARE(text.size(), 5839);
    const QStringList words = text.split(QStringLiteral("、"));
    QVERIFY2(words.size() > 1400 && words.size() < 1600, qPrintable(QString::number(words.size())));
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), words.size());

    CSensitiveWordFilter filter;
    filter.setCommonWords(text);
    int filed = 0;
    // The bucket sizes must add up to the number of words, so a word that is dropped or filed
    // twice shows up here.
    for (const QStringList &bucket : filter.commonBuckets())
        filed += bucket.size();
    QCOMPARE(filed, words.size());
}

QUILLORY_TEST_MAIN(TestDbSeed)
#include "tst_dbseed.moc"
