#include "testmain.h"

#include "common/csensitivewordfilter.h"

class TestSensitiveWordFilter : public QObject
{
    Q_OBJECT
private slots:
    void commonWordsByFirstCharacter();
    void customWords_data();
    void customWords();
    void findWords_data();
    void findWords();
    void pinyinWithoutTable();
};

void TestSensitiveWordFilter::commonWordsByFirstCharacter()
{
    CSensitiveWordFilter filter;
    QVERIFY(filter.commonBuckets().isEmpty());
    filter.setCommonWords(QStringLiteral("赌博、 毒品 、、赌场、 、毒"));
    QMap<QString, QStringList> expected;
    expected.insert(QStringLiteral("赌"), {QStringLiteral("赌博"), QStringLiteral("赌场")});
    expected.insert(QStringLiteral("毒"), {QStringLiteral("毒品"), QStringLiteral("毒")});
    QCOMPARE(filter.commonBuckets(), expected);

    filter.setCommonWords(QStringLiteral("假币"));
    QCOMPARE(filter.commonBuckets().keys(), QStringList{QStringLiteral("假")});
    filter.setCommonWords(QString());
    QVERIFY(filter.commonBuckets().isEmpty());
}

void TestSensitiveWordFilter::customWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("untrimmed") << QStringLiteral(" 甲、乙\n、") << QStringList{" 甲", "乙\n", ""};
}

void TestSensitiveWordFilter::customWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    CSensitiveWordFilter filter;
    filter.setCustomWords(QStringLiteral("旧、词"));
    filter.setCustomWords(text);
    QCOMPARE(filter.customText(), text);
    QCOMPARE(filter.customWords(), words);
}

void TestSensitiveWordFilter::findWords_data()
{
    QTest::addColumn<QString>("common");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<int>("lists");
    QTest::addColumn<QString>("text");
    // Each hit as "position:word", in the order reported.
    QTest::addColumn<QStringList>("hits");
    QTest::newRow("overlapping occurrences") << "xx" << "" << 1 << "xxx" << QStringList{"0:xx", "1:xx"};
    QTest::newRow("bucket order, not text order")
        << "ab、ac" << "" << 1 << "ac..ab" << QStringList{"4:ab", "0:ac"};
    QTest::newRow("both lists, common first") << "ab" << "ab" << 3 << "-ab" << QStringList{"1:ab", "1:ab"};
    QTest::newRow("custom blank kept") << "" << "ab、 cd" << 2 << "cd ab cd" << QStringList{"3:ab", "5: cd"};
    QTest::newRow("common blank trimmed") << "ab、 cd" << "" << 1 << "cd ab" << QStringList{"3:ab", "0:cd"};
    QTest::newRow("no list asked") << "ab" << "ab" << 0 << "ab" << QStringList{};
    QTest::newRow("empty text") << "ab" << "ab" << 3 << "" << QStringList{};
}

void TestSensitiveWordFilter::findWords()
{
    QFETCH(QString, common);
    QFETCH(QString, custom);
    QFETCH(int, lists);
    QFETCH(QString, text);
    QFETCH(QStringList, hits);
    CSensitiveWordFilter filter;
    filter.setCommonWords(common);
    filter.setCustomWords(custom);
    // Hits of an earlier check must not leak into the next one.
    filter.findWords(common + custom, 3);
    QCOMPARE(filter.findWords(text, lists), hits.size());
    QStringList found;
    for (const T_SensitiveHit *hit : filter.matches()) {
        QCOMPARE(hit->length, hit->word.size());
        found.append(QStringLiteral("%1:%2").arg(hit->position).arg(hit->word));
    }
    QCOMPARE(found, hits);
}

void TestSensitiveWordFilter::pinyinWithoutTable()
{
    CSensitiveWordFilter filter;
    QVERIFY(filter.pinyinOf(QString()).isEmpty());
    QVERIFY(filter.pinyinOf(QStringLiteral("a")).isEmpty());
}

QUILLORY_TEST_MAIN(TestSensitiveWordFilter)
#include "tst_sensitivewordfilter.moc"
