/*
 * Checks a word filter that finds listed words in a text and gives the pinyin of a text's first
 * character. Lists are single strings with words parted by "、"; the common list is tidied and
 * grouped by first character, while the custom list is kept as typed. Setters replace the earlier
 * list, and findWords() returns the number of hits and leaves the hits themselves in matches()
 * until the next search. The pinyin table is also read straight from its resource, so a fault in
 * the data shows apart from a fault in the lookup.
 */
#include "testmain.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>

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
    void pinyinTableCoversGb2312Once();
    void pinyinOf_data();
    void pinyinOf();
};

void TestSensitiveWordFilter::commonWordsByFirstCharacter()
{
    CSensitiveWordFilter filter;
    QVERIFY(filter.commonBuckets().isEmpty());
    // Blanks around a word are trimmed and empty parts dropped, while words sharing a first
    // character keep their list order. A word of one character lands in the bucket of that same
    // character.
    filter.setCommonWords(QStringLiteral("赌博、 毒品 、、赌场、 、毒"));
    QMap<QString, QStringList> expected;
    expected.insert(QStringLiteral("赌"), {QStringLiteral("赌博"), QStringLiteral("赌场")});
    expected.insert(QStringLiteral("毒"), {QStringLiteral("毒品"), QStringLiteral("毒")});
    QCOMPARE(filter.commonBuckets(), expected);

    // A new list replaces the old one whole, so only the new key remains; an empty text leaves no
    // buckets.
    filter.setCommonWords(QStringLiteral("假币"));
    QCOMPARE(filter.commonBuckets().keys(), QStringList{QStringLiteral("假")});
    filter.setCommonWords(QString());
    QVERIFY(filter.commonBuckets().isEmpty());
}

void TestSensitiveWordFilter::customWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // An empty text means no words, not one empty word.
    QTest::newRow("empty") << QString() << QStringList();
    // Nothing is trimmed or dropped here: two separators give three parts, the last one empty.
    QTest::newRow("untrimmed") << QStringLiteral(" 甲、乙\n、") << QStringList{" 甲", "乙\n", ""};
}

void TestSensitiveWordFilter::customWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    CSensitiveWordFilter filter;
    // Loaded first so that words left over from an earlier list would show up in the comparison.
    filter.setCustomWords(QStringLiteral("旧、词"));
    filter.setCustomWords(text);
    QCOMPARE(filter.customText(), text);
    QCOMPARE(filter.customWords(), words);
}

void TestSensitiveWordFilter::findWords_data()
{
    QTest::addColumn<QString>("common");
    QTest::addColumn<QString>("custom");
    // A bit mask: 1 searches the common list, 2 the custom list, 3 both and 0 neither.
    QTest::addColumn<int>("lists");
    QTest::addColumn<QString>("text");
    // Each hit as "position:word", in the order reported.
    QTest::addColumn<QStringList>("hits");
    // The search goes on one character after the start of a hit, not after its end, so "xx" is
    // found at 0 and at 1.
    QTest::newRow("overlapping occurrences") << "xx" << "" << 1 << "xxx" << QStringList{"0:xx", "1:xx"};
    // Both words share the bucket "a" and are searched in list order, so the hit at 4 comes before
    // the one at 0.
    QTest::newRow("bucket order, not text order")
        << "ab、ac" << "" << 1 << "ac..ab" << QStringList{"4:ab", "0:ac"};
    // A word on both lists is reported once for each.
    QTest::newRow("both lists, common first") << "ab" << "ab" << 3 << "-ab" << QStringList{"1:ab", "1:ab"};
    // The blank belongs to the word, so " cd" misses the "cd" at 0 and matches at 5.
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

// The table as shipped: ASCII lines "syllable,0xXXXX,..." joined by CR LF,
// no line end after the last, every GB 2312 character in exactly one line.
void TestSensitiveWordFilter::pinyinTableCoversGb2312Once()
{
    QFile file(QStringLiteral(":/res/txt/pinyin.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A closing line break would leave an empty last part after the split, which the line form
    // rejects.
    QVERIFY(!bytes.endsWith('\n') && !bytes.endsWith('\r'));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const QRegularExpression lineForm(QStringLiteral("^[a-z]{1,6}(,0x[0-9a-f]{4}){1,104}$"));
    // GB18030 gives the characters of GB 2312 their same two bytes, so the byte ranges below can
    // test membership.
    QTextCodec *gb = QTextCodec::codecForName("GB18030");
    QVERIFY(gb);
    QSet<int> seen;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromLatin1(line).remove(QLatin1Char('\r'));
        QVERIFY2(lineForm.match(text).hasMatch(), qPrintable(text));
        const QStringList fields = text.split(QLatin1Char(','));
        for (int i = 1; i < fields.size(); ++i) {
            const int code = fields.at(i).toInt(nullptr, 16);
            QVERIFY2(code >= 0x4e00 && code <= 0x9fa0, qPrintable(fields.at(i)));
            // A repeat fails, so each character has a single reading in the table.
            QVERIFY2(!seen.contains(code), qPrintable(fields.at(i)));
            seen.insert(code);
            // Levels 1 and 2 of GB 2312 are rows 0xB0 to 0xF7 of the encoding.
            const QByteArray encoded = gb->fromUnicode(QString(QChar(code)));
            QVERIFY2(encoded.size() == 2 && quint8(encoded[0]) >= 0xb0 && quint8(encoded[0]) <= 0xf7
                         && quint8(encoded[1]) >= 0xa1 && quint8(encoded[1]) <= 0xfe,
                     qPrintable(fields.at(i)));
        }
    }
    // Rows 0xB0 to 0xF7 are 72 rows of 94 cells, 6768 in all, and GB 2312 leaves five of them
    // empty. With repeats ruled out, reaching 6763 proves that none is missing.
    QCOMPARE(seen.size(), 6763);
}

void TestSensitiveWordFilter::pinyinOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pinyin");
    QTest::newRow("first character only") << "仙侠" << "xian";
    QTest::newRow("one character") << "侠" << "xia";
    QTest::newRow("u with umlaut as v") << "女" << "nv";
    QTest::newRow("first line") << "啊" << "a";
    QTest::newRow("highest code point") << "\u9fa0" << "yue";
    QTest::newRow("latin letter") << "a" << "";
    QTest::newRow("digit") << "1" << "";
    QTest::newRow("empty") << "" << "";
    // A character the table lacks gives an empty text.
    QTest::newRow("traditional form outside GB 2312") << "俠" << "";
}

void TestSensitiveWordFilter::pinyinOf()
{
    QFETCH(QString, text);
    QFETCH(QString, pinyin);
    CSensitiveWordFilter filter;
    QCOMPARE(filter.pinyinOf(text), pinyin);
    // The loaded table answers again the same.
    QCOMPARE(filter.pinyinOf(text), pinyin);
}

QUILLORY_TEST_MAIN(TestSensitiveWordFilter)
#include "tst_sensitivewordfilter.moc"
