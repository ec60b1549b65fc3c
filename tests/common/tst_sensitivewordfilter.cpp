#include "testmain.h"

#include "common/csensitivewordfilter.h"

class TestSensitiveWordFilter : public QObject
{
    Q_OBJECT
private slots:
    void commonWordsByFirstCharacter();
    void customWords_data();
    void customWords();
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

QUILLORY_TEST_MAIN(TestSensitiveWordFilter)
#include "tst_sensitivewordfilter.moc"
