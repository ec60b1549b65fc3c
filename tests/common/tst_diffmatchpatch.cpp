/*
 * Tests the text diff with fixed examples, random pairs and two special situations: a small change
 * in a long text and a run cut short by the timeout. A diff is a list of equal, deleted and
 * inserted pieces, and the helpers rebuild either text from it or measure its equal part. The
 * random tests need no stored results: they compare the rebuilt texts with the input and, for
 * short texts, the equal part with an independently computed longest common subsequence.
 */
#include "testmain.h"

#include <QRandomGenerator>

#include <vector>

#include "common/diff_match_patch.h"

// addColumn and QFETCH pass the expected list through the metatype system, so the type has to be
// declared before its first use there, and outside any namespace.
Q_DECLARE_METATYPE(QList<Diff>)

namespace {
// Code points above 0xFFFF become a surrogate pair, so the result is two QChars long. 0x1F600 and
// 0x1F601 share the first of them and differ in the second.
QString emoji(uint codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

// Leaving out INSERT rebuilds the first text, leaving out DELETE the second. Equal pieces belong
// to both.
QString side(const QList<Diff> &diffs, Operation skipped)
{
    QString text;
    for (const Diff &diff : diffs) {
        if (diff.operation != skipped)
            text += diff.text;
    }
    return text;
}

QVector<uint> codePointsOf(const QString &text)
{
    return text.toUcs4();
}

// The longest common subsequence's length by the plain table, over code
// points.
int lcsLength(const QString &first, const QString &second)
{
    const QVector<uint> a = codePointsOf(first);
    const QVector<uint> b = codePointsOf(second);
    // One extra row and column of zeros stand for the empty prefix, so the loops can start at 1
    // and look back without a bounds check. For abc against ac the last cell is 2.
    std::vector<std::vector<int>> table(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1), 0));
    for (int i = 1; i <= a.size(); ++i) {
        for (int j = 1; j <= b.size(); ++j) {
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return table[a.size()][b.size()];
}

// Counts code points, like lcsLength, so that the two can be compared. QString::size would count
// each emoji twice.
int equalLength(const QList<Diff> &diffs)
{
    int length = 0;
    for (const Diff &diff : diffs) {
        if (diff.operation == EQUAL)
            length += codePointsOf(diff.text).size();
    }
    return length;
}

// The length is a number of alphabet entries from 0 to maxLength inclusive, so the text can have
// up to twice as many QChars. Few different entries make common runs frequent, and the two emoji
// tempt a unit-wise comparison to cut a surrogate pair.
QString randomText(QRandomGenerator &random, int maxLength)
{
    static const QStringList alphabet{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("的"),
                                      QStringLiteral("\n"), emoji(0x1F600), emoji(0x1F601)};
    QString text;
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
}

// Every piece well formed: not empty, no neighbour of the same operation,
// no surrogate pair cut in two.
void checkWellFormed(const QList<Diff> &diffs)
{
    for (int i = 0; i < diffs.size(); ++i) {
        const QString &text = diffs.at(i).text;
        // Has to come first, since at(0) and at(size - 1) need a character to look at.
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.at(0).isLowSurrogate());
        QVERIFY(!text.at(text.size() - 1).isHighSurrogate());
        if (i > 0)
            QVERIFY(diffs.at(i - 1).operation != diffs.at(i).operation);
    }
}
}

class TestDiffMatchPatch : public QObject
{
    Q_OBJECT
private slots:
    void pieces_data();
    void pieces();
    void randomPairsGiveBothTextsBack_data();
    void randomPairsGiveBothTextsBack();
    void lineModeRefinesChangedLines();
    void runTooLargeForTheTimeStaysWhole();
};

void TestDiffMatchPatch::pieces_data()
{
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QList<Diff>>("expected");
    QTest::newRow("equal") << "他走了。" << "他走了。" << QList<Diff>{Diff(EQUAL, "他走了。")};
    QTest::newRow("insert only") << "ac" << "abc" << QList<Diff>{Diff(EQUAL, "a"), Diff(INSERT, "b"), Diff(EQUAL, "c")};
    QTest::newRow("delete only") << "abc" << "ac" << QList<Diff>{Diff(EQUAL, "a"), Diff(DELETE, "b"), Diff(EQUAL, "c")};
    // The deletion comes before the insertion, and the 了。 common to both ends stays outside the
    // changed pieces.
    QTest::newRow("Chinese sentence replaced")
        << "他走了。她来了。" << "他走了。它飞了。"
        << QList<Diff>{Diff(EQUAL, "他走了。"), Diff(DELETE, "她来"), Diff(INSERT, "它飞"), Diff(EQUAL, "了。")};
    QTest::newRow("line break added")
        << "第一句。第二句。" << "第一句。\n第二句。"
        << QList<Diff>{Diff(EQUAL, "第一句。"), Diff(INSERT, "\n"), Diff(EQUAL, "第二句。")};
    // The common first unit must not become part of the equal x, so both emoji are exchanged
    // whole.
    QTest::newRow("emoji sharing their first unit")
        << "x" + emoji(0x1F600) + "y" << "x" + emoji(0x1F601) + "y"
        << QList<Diff>{Diff(EQUAL, "x"), Diff(DELETE, emoji(0x1F600)), Diff(INSERT, emoji(0x1F601)), Diff(EQUAL, "y")};
    QTest::newRow("empty against text") << "" << "abc" << QList<Diff>{Diff(INSERT, "abc")};
    QTest::newRow("text against empty") << "abc" << "" << QList<Diff>{Diff(DELETE, "abc")};
    QTest::newRow("both empty") << "" << "" << QList<Diff>{};
    // A high surrogate without its partner is passed through unchanged. Such a piece would fail
    // checkWellFormed, which the pieces test does not call.
    QTest::newRow("lone surrogate kept") << QString(QChar(0xD83D)) + "a" << "a"
                                         << QList<Diff>{Diff(DELETE, QString(QChar(0xD83D))), Diff(EQUAL, "a")};
}

void TestDiffMatchPatch::pieces()
{
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QList<Diff>, expected);
    const QList<Diff> diffs = diff_match_patch().diff_main(text1, text2, true);
    // Comparing the sizes first keeps expected.at(i) in range, because a failed QCOMPARE leaves
    // the function.
    QCOMPARE(diffs.size(), expected.size());
    for (int i = 0; i < diffs.size(); ++i) {
        QCOMPARE(int(diffs.at(i).operation), int(expected.at(i).operation));
        QCOMPARE(diffs.at(i).text, expected.at(i).text);
    }
}

void TestDiffMatchPatch::randomPairsGiveBothTextsBack_data()
{
    QTest::addColumn<bool>("checklines");
    QTest::newRow("characters") << false;
    QTest::newRow("lines first") << true;
}

void TestDiffMatchPatch::randomPairsGiveBothTextsBack()
{
    QFETCH(bool, checklines);
    // A fixed seed makes failures repeatable. The generator is created anew for each row, so both
    // modes get the same sequence of pairs.
    QRandomGenerator random(20261227);
    const diff_match_patch dmp;
    for (int round = 0; round < 400; ++round) {
        const QString first = randomText(random, 40);
        const QString second = randomText(random, 40);
        const QList<Diff> diffs = dmp.diff_main(first, second, checklines);
        checkWellFormed(diffs);
        QCOMPARE(side(diffs, INSERT), first);
        QCOMPARE(side(diffs, DELETE), second);
        // Rebuilding both texts is not enough, as deleting everything and inserting everything
        // would pass too. Equal pieces as long as the longest common subsequence mean that no
        // shorter diff exists.
        QCOMPARE(equalLength(diffs), lcsLength(first, second));
    }
    // Longer pairs skip the comparison with lcsLength, whose table would grow to about four
    // million cells for 2000 entries on each side.
    for (int round = 0; round < 40; ++round) {
        const QString first = randomText(random, 2000);
        const QString second = randomText(random, 2000);
        const QList<Diff> diffs = dmp.diff_main(first, second, checklines);
        checkWellFormed(diffs);
        QCOMPARE(side(diffs, INSERT), first);
        QCOMPARE(side(diffs, DELETE), second);
    }
}

void TestDiffMatchPatch::lineModeRefinesChangedLines()
{
    QString cloud;
    for (int i = 0; i < 50; ++i)
        cloud += QStringLiteral("第%1段，他在雨里走了很久。\n").arg(i);
    QString local = cloud;
    // Matches one paragraph only, since 17, 27 and so on have another digit between 第 and 7. Two
    // characters change, and the 在 between them stays.
    local.replace(QStringLiteral("第7段，他在雨里"), QStringLiteral("第7段，她在雪里"));
    const QList<Diff> diffs = diff_match_patch().diff_main(cloud, local, true);
    checkWellFormed(diffs);
    QCOMPARE(side(diffs, INSERT), cloud);
    QCOMPARE(side(diffs, DELETE), local);
    // Only the two changed characters are marked, not the whole line.
    QString deleted;
    QString inserted;
    // Joins the changed pieces by operation, because the unchanged 在 splits the change into two
    // deletions and two insertions.
    for (const Diff &diff : diffs) {
        if (diff.operation == DELETE)
            deleted += diff.text;
        if (diff.operation == INSERT)
            inserted += diff.text;
    }
    QCOMPARE(deleted, QStringLiteral("他雨"));
    QCOMPARE(inserted, QStringLiteral("她雪"));
}

void TestDiffMatchPatch::runTooLargeForTheTimeStaysWhole()
{
    QRandomGenerator random(7);
    const QString first = QStringLiteral("同一个开头。") + randomText(random, 3000) + QStringLiteral("同一个结尾。");
    const QString second = QStringLiteral("同一个开头。") + randomText(random, 3000) + QStringLiteral("同一个结尾。");
    diff_match_patch dmp;
    // Far too short for a full comparison of up to 3000 random entries on each side.
    dmp.Diff_Timeout = 1e-6f;
    const QList<Diff> diffs = dmp.diff_main(first, second, false);
    // What remains is the shared opening, one deletion, one insertion and the shared ending. Even
    // without a finer comparison both texts must still be rebuilt exactly.
    QCOMPARE(diffs.size(), 4);
    QCOMPARE(int(diffs.at(1).operation), int(DELETE));
    QCOMPARE(int(diffs.at(2).operation), int(INSERT));
    QCOMPARE(side(diffs, INSERT), first);
    QCOMPARE(side(diffs, DELETE), second);
}

QUILLORY_TEST_MAIN(TestDiffMatchPatch)
#include "tst_diffmatchpatch.moc"
