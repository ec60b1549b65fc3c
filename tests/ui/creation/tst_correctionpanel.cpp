/*
 * Runs a real TextCorrectionWidget from its start button to its list, with both services faked. A
 * test scripts the correction rules, gives the panel a text, clicks, and waits for the panel's
 * sigCorrectionList or the handle's correctResult; then it reads the model, the count labels and
 * the page in view. One panel and one process-wide handle serve all the tests, so the order of the
 * slots matters: from segmentsOverTheText on, no test offers a credential set, and they live on
 * the one offered in emptyText.
 */
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

#include "fakecorrection.h"
#include "fakewritingservice.h"
#include "testmain.h"
#include "ui/creation/textcorrection/textcorrectionhandle.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"
#include "ui/creation/textcorrection/textcorrectionwidget.h"

// The correction panel over a run: the text cut into segments, the answers
// turned into records over the whole text, a run that the chapter's change
// ends. No default credential set is configured here: the sets come from
// the writing service.

namespace {
const QString kEnabledPath = QStringLiteral("/correct/config/enabled");
const FakeCorrection::Set kFetched{QStringLiteral("f0f0f0f0"), QStringLiteral("ffffffffffffffffffffffffffffffff"),
                                   QStringLiteral("fetched-secret-fetched-secret-01"), QStringLiteral("accept")};

// The character takes one UTF-16 unit, so the length asked for is the QString's size and positions
// can be counted directly.
QString filler(int length)
{
    return QStringLiteral("天").repeated(length);
}
}

class TestCorrectionPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void noCredentialSet();
    void emptyText();
    void segmentsOverTheText();
    void noHits();
    void chapterChangeEndsTheRun();

private:
    // These helpers reach the panel's children by object name, so the names must stay in step with
    // the panel's own; findChild gives null for a name it does not know.
    QString page() const { return m_panel->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(); }
    QPushButton *startButton() const { return m_panel->findChild<QPushButton *>("btnCorrection"); }
    QString count(int n) const { return m_panel->findChild<QLabel *>(QStringLiteral("labelCount%1").arg(n))->text(); }
    void offerSets(const QList<FakeCorrection::Set> &sets);

    FakeWritingService m_writing;
    FakeCorrection m_fake;
    // Owns the panel, while m_panel is a plain pointer to the same object. Declared after the
    // fakes, it is destroyed before them.
    std::unique_ptr<TextCorrectionWidget> m_panelOwner;
    TextCorrectionWidget *m_panel = nullptr;
};

void TestCorrectionPanel::initTestCase()
{
    QVERIFY(m_writing.isListening());
    QVERIFY(m_fake.start());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_writing.baseUrl());
    TestEnvironment::instance().setSetting(QStringLiteral("correctionUrl"), m_fake.url());
    // Made once the settings hold the service's address: the client reads
    // them when the first panel is made.
    m_panelOwner = std::make_unique<TextCorrectionWidget>();
    m_panel = m_panelOwner.get();
}

// Clears the records alone. The fake's rules, the offered sets and the panel's text carry over
// from the test before.
void TestCorrectionPanel::init()
{
    m_fake.clearRecords();
}

// Sets only the reply, so it has to come before the panel fetches. Its callers then wait until
// isFetching is false before they click.
void TestCorrectionPanel::offerSets(const QList<FakeCorrection::Set> &sets)
{
    QJsonArray offered;
    for (const FakeCorrection::Set &set : sets)
        offered.append(QJsonObject{{"id", set.appId}, {"key", set.apiKey}, {"secret", set.apiSecret}});
    m_writing.setReply(kEnabledPath, FakeReply::envelope(200, offered));
}

// Neither the writing service nor the installation has a set: the author
// is told, and nothing leaves the computer.
void TestCorrectionPanel::noCredentialSet()
{
    offerSets({});
    // The fake would accept this set, so an empty record list at the end means that no request
    // came, not that one was turned away.
    m_fake.writeRules({kFetched}, {});
    m_panel->setText(QStringLiteral("一段文字"));
    // With the fetch still open it would be uncertain which sets the click finds.
    QTRY_VERIFY(!TextCorrectionHandle::instance()->isFetching());
    QSignalSpy answers(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // The failure comes through correctResult like any other answer, and the panel must then be
    // ready for another start.
    QVERIFY(answers.wait());
    QCOMPARE(answers.first().at(1).toString(), QStringLiteral("Text correction is not set up on this computer"));
    QVERIFY(startButton()->isEnabled());
    QCOMPARE(page(), QStringLiteral("pageDefault"));
    QVERIFY(m_fake.records().isEmpty());
}

void TestCorrectionPanel::emptyText()
{
    offerSets({kFetched});
    m_panel->setText(QString());
    QTRY_VERIFY(!TextCorrectionHandle::instance()->isFetching());
    QSignalSpy answers(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(startButton()->isEnabled());
    // An answer could still be queued after the click; the pause lets it arrive, so the empty spy
    // means something.
    QTest::qWait(50);
    QVERIFY(answers.isEmpty());
    QVERIFY(m_fake.records().isEmpty());
}

// 4500 characters go as 2000, 2000 and 500; a word 7 into the last
// segment is listed at 4007, and the records come sorted by position.
void TestCorrectionPanel::segmentsOverTheText()
{
    m_fake.writeRules({kFetched}, {{"char", "错字", "对字", "char"},
                                   {"punc", "。。", "。", "punc"},
                                   {"addr", "北晶", "北京", "addr_S"}});
    // Each replacement puts two characters in place of two, so the length stays 4500 and no
    // position moves, whatever the order. The hits fall into all three segments: 30 and 40 in the
    // first, 2100 at 100 in the second, 4007 in the third.
    QString text = filler(4500);
    text.replace(4007, 2, QStringLiteral("错字"));
    text.replace(40, 2, QStringLiteral("错字"));
    text.replace(2100, 2, QStringLiteral("北晶"));
    text.replace(30, 2, QStringLiteral("。。"));
    m_panel->setText(text);
    QCOMPARE(m_panel->findChild<QLabel *>("labelCurNum")->text(), QStringLiteral("curCount:4500"));
    QSignalSpy listed(m_panel, &TextCorrectionWidget::sigCorrectionList);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // The button is off while the run lasts, so a second click cannot start another.
    QVERIFY(!startButton()->isEnabled());
    QVERIFY(listed.wait(20000));
    QList<int> sizes;
    for (const QJsonObject &record : m_fake.records())
        sizes.append(record.value("text").toString().size());
    // The order of the sizes also shows that the segments were sent in the order of the text.
    QCOMPARE(sizes, (QList<int>{2000, 2000, 500}));
    QCOMPARE(page(), QStringLiteral("pageListview"));
    QVERIFY(startButton()->isEnabled());
    const QList<TextCorrection> shown = m_panel->model()->list();
    QList<int> listedAt;
    for (const TextCorrection &c : shown)
        listedAt.append(c.pos);
    QCOMPARE(listedAt, (QList<int>{30, 40, 2100, 4007}));
    QCOMPARE(shown.at(2).description, QStringLiteral("addr-error"));
    // A position left relative to its segment would be 7 and would find filler here.
    QCOMPARE(text.mid(shown.at(3).pos, 2), QStringLiteral("错字"));
    // Label 1 shows the total and the other three its groups: 4 = 2 + 1 + 1.
    QCOMPARE((QStringList{count(1), count(2), count(3), count(4)}), (QStringList{"4", "2", "1", "1"}));
    // The editor gets them as collected: by segment, then by category.
    QList<int> collectedAt;
    for (const TextCorrection &c : listed.first().first().value<QList<TextCorrection>>())
        collectedAt.append(c.pos);
    // Within the first segment the hit at 40 precedes the one at 30, because its category is
    // collected first. Only the model's list is sorted.
    QCOMPARE(collectedAt, (QList<int>{40, 30, 2100, 4007}));
}

// A run without hits still counts as a result: the list signal is sent and the list page shows
// zeros, unlike a run that fails for want of a credential set.
void TestCorrectionPanel::noHits()
{
    m_fake.writeRules({kFetched}, {});
    m_panel->setText(filler(10));
    QSignalSpy listed(m_panel, &TextCorrectionWidget::sigCorrectionList);
    QSignalSpy finished(m_panel, &TextCorrectionWidget::sigFinish);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(listed.wait(20000));
    QCOMPARE(page(), QStringLiteral("pageListview"));
    QCOMPARE((QStringList{count(1), count(2), count(3), count(4)}), (QStringList{"0", "0", "0", "0"}));
    QCOMPARE(finished.size(), 0);
}

// The late answer of a run that a new chapter ended marks nothing, not
// even when a run over the new chapter started within the same second.
void TestCorrectionPanel::chapterChangeEndsTheRun()
{
    // The delayed answer keeps the run open while the chapter changes.
    FakeCorrection::Set slow = kFetched;
    slow.rule = QStringLiteral("late:700");
    m_fake.writeRules({slow}, {{"char", "错字", "对字", "char"}});
    m_panel->setText(QStringLiteral("旧章里的错字"));
    QSignalSpy listed(m_panel, &TextCorrectionWidget::sigCorrectionList);
    QSignalSpy answers(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // The old text has reached the service before it is replaced, so the answer that follows
    // surely belongs to the old chapter.
    QVERIFY(m_fake.waitForRecords(1));
    m_panel->setText(QStringLiteral("新的一章"));
    QVERIFY(startButton()->isEnabled());
    QCOMPARE(startButton()->text(), QStringLiteral("start correction"));
    // The handle still reports the answer, and as a success. It is the panel that must tell that
    // its run is over and drop it.
    QVERIFY(answers.wait(20000));
    QVERIFY(answers.first().at(0).toBool());
    QTest::qWait(50);
    QCOMPARE(listed.size(), 0);
    QCOMPARE(m_panel->model()->rowCount(), 0);
    QCOMPARE(page(), QStringLiteral("pageDefault"));

    // Without this the next waitForRecords(1) would be satisfied by the first run's record and not
    // wait for the new request.
    m_fake.clearRecords();
    m_panel->setText(QStringLiteral("旧章里的错字"));
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(m_fake.waitForRecords(1));
    m_panel->setText(QStringLiteral("新的一章"));
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(listed.wait(20000));
    // Three answers arrive in all: the first run's, that of the second run ended by the new
    // chapter, and that of the run over the new chapter. Only the last may be listed, and its text
    // holds no wrong word, so the list stays empty.
    QTRY_COMPARE(answers.size(), 3);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(m_panel->model()->rowCount(), 0);
}

QUILLORY_TEST_MAIN(TestCorrectionPanel)
#include "tst_correctionpanel.moc"
