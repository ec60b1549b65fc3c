/*
 * Puts known figures into the shared writing counters, lets the bar under the editor or the
 * full-screen panel draw them, and compares the label texts. The simpler tests set the counters by
 * hand and call updateStatus() themselves. The pay-rate and selection tests store a book, load it
 * and show a chapter in the editor, which then fills the counters and refreshes the bar it was
 * given. Counters, creation settings and lock belong to the CPublicManager singleton, so init()
 * resets them before each test, and a test has to set them before the widget reads them.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "dbtestutil.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/dialog_remuneration.h"
#include "ui/creation/widget_creation_bottom.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_statisticsbar.h"

using namespace bookjob;

// The bar under the editor and the full-screen panel, read through the
// built translation as the author sees them.

namespace {
// A reference into the singleton, so what a test writes here is what the widgets read at their
// next update.
T_WritingCounters &counters() { return CPublicManager::instance()->writingCounters; }

QString labelText(QWidget *parent, const char *name)
{
    auto *label = parent->findChild<QLabel *>(QLatin1String(name));
    // A missing label yields a telling text in place of a null access, so the comparison fails
    // with the name in its message.
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

bool shown(QWidget *parent, const char *name)
{
    // isHidden() is used because most bars here are never shown: a child of an unshown parent is
    // not visible, yet it counts as hidden only after being hidden explicitly. A missing widget
    // counts as not shown, so a negated check also passes for a misspelt name.
    auto *widget = parent->findChild<QWidget *>(QLatin1String(name));
    return widget && !widget->isHidden();
}
}

class TestStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void payIsCutToWholeCents_data();
    void payIsCutToWholeCents();
    void countdownBeforeTheFirstSpeed();
    void speedAndTimes();
    void lampsFollowWriting();
    void hiddenPartsAndMessages();
    void payRateFromTheDialog_data();
    void payRateFromTheDialog();
    void selectionOverTotal();
    void fullScreenPanel_data();
    void fullScreenPanel();
    void longestFiguresAreShownWhole_data();
    void longestFiguresAreShownWhole();
};

void TestStatusBar::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(COrvaneDb::instance()->init());
}

void TestStatusBar::init()
{
    CPublicManager *store = CPublicManager::instance();
    store->writingCounters = T_WritingCounters();
    store->userConf.creation = T_CreationConf();
    store->userConf.lock = T_WritingLock();
}

void TestStatusBar::payIsCutToWholeCents_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("expected");
    // Pay is words times rate over 1000: 1234 * 10 / 1000 = 12.34. Binary fractions cannot hold
    // 12.34 exactly, and the cut must not turn it into 12.33.
    QTest::newRow("whole cents stay") << 1234 << 10.0 << QStringLiteral("12.34元");
    // 1235 * 9.99 / 1000 = 12.33765, which rounding would show as 12.34.
    QTest::newRow("fraction is cut, not rounded") << 1235 << 9.99 << QStringLiteral("12.33元");
    QTest::newRow("rate 0") << 5000 << 0.0 << QStringLiteral("0.00元");
    QTest::newRow("under half a cent") << 1 << 4.0 << QStringLiteral("0.00元");
    QTest::newRow("one cent") << 1 << 10.0 << QStringLiteral("0.01元");
}

void TestStatusBar::payIsCutToWholeCents()
{
    QFETCH(int, words);
    QFETCH(double, rate);
    QFETCH(QString, expected);
    counters().wordCount = words;
    counters().payRate = rate;
    Widget_Creation_Bottom bar;
    bar.updateStatus(false, 10);
    QCOMPARE(labelText(&bar, "lb_money"), expected);
}

void TestStatusBar::countdownBeforeTheFirstSpeed()
{
    Widget_Creation_Bottom bar;
    for (int ticks = 0; ticks < 10; ++ticks) {
        // No speed is set in this test, so the label counts down to the first one: 0 ticks show 10
        // seconds and 9 ticks show 1. The loop ends before the count would reach 0.
        counters().speedTicks = ticks;
        bar.updateStatus(true, 10);
        QCOMPARE(labelText(&bar, "lb_speed"), QStringLiteral("计算速度中：%1秒").arg(10 - ticks));
    }
}

void TestStatusBar::speedAndTimes()
{
    counters().speed = 7200;
    // 3725 seconds are 3600 + 2 * 60 + 5, hence 01:02:05; the 61 idle seconds carry into the
    // minutes as 00:01:01.
    counters().activeTotal = 3725;
    counters().idleTotal = 61;
    Widget_Creation_Bottom bar;
    bar.updateStatus(true, 10);
    QCOMPARE(labelText(&bar, "lb_speed"), QStringLiteral("输入速度：7200字/时"));
    QCOMPARE(labelText(&bar, "lb_writeTime"), QStringLiteral("输入：01:02:05"));
    QCOMPARE(labelText(&bar, "lb_freeTime"), QStringLiteral("偷闲：00:01:01"));
}

void TestStatusBar::lampsFollowWriting()
{
    Widget_Creation_Bottom bar;
    auto *write = bar.findChild<QPushButton *>(QStringLiteral("btn_write"));
    auto *idle = bar.findChild<QPushButton *>(QStringLiteral("btn_free"));
    // setChecked() does nothing on a button that is not checkable, so the lamps would stay dark
    // without this property.
    QVERIFY(write && idle && write->isCheckable() && idle->isCheckable());
    bar.updateStatus(true, 10);
    // The first argument of updateStatus() means idle: true lights the idle lamp, false the
    // writing lamp, and the other one has to go out.
    QVERIFY(!write->isChecked() && idle->isChecked());
    bar.updateStatus(false, 10);
    QVERIFY(write->isChecked() && !idle->isChecked());
}

void TestStatusBar::hiddenPartsAndMessages()
{
    // Set before the bar is built, since nothing else tells it to hide its parts; 3 hides both the
    // pay and the statistics part.
    CPublicManager::instance()->userConf.creation.writingHide = 3;
    Widget_Creation_Bottom bar;
    QVERIFY(!shown(&bar, "btn_setMoney") && !shown(&bar, "lb_money"));
    QVERIFY(!shown(&bar, "widgetTime") && !shown(&bar, "lb_speed"));
    // The message carries the hide flag, so false shows the part. It has to arrive before the call
    // returns, because the next check follows without waiting, and it must leave the other part as
    // it was.
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessage(MsgHideRoyalty, false));
    QVERIFY(shown(&bar, "btn_setMoney") && shown(&bar, "lb_money"));
    QVERIFY(!shown(&bar, "widgetTime"));
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessage(MsgHideStatistics, false));
    QVERIFY(shown(&bar, "widgetTime") && shown(&bar, "lb_speed"));
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessage(MsgHideRoyalty, true));
    QVERIFY(!shown(&bar, "btn_setMoney") && !shown(&bar, "lb_money"));
}

void TestStatusBar::payRateFromTheDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refuseWrites");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("storedRate");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<bool>("toast");
    QTest::newRow("cancelled") << QString() << false << 5.0 << 5.0 << "10.00元" << false;
    QTest::newRow("confirmed") << "12.5" << false << 12.5 << 12.5 << "25.00元" << false;
    // The new rate counts in memory, so 2000 words at 12.5 show 25.00, while the row keeps 5 and
    // the author gets one tip.
    QTest::newRow("row not written") << "12.5" << true << 12.5 << 5.0 << "25.00元" << true;
}

// The pay button opens the dialog on the book's rate; a confirmed rate goes
// to the book, the pay figure and the book's row. A row that cannot be
// written is told, and the rate holds for this run.
void TestStatusBar::payRateFromTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, refuseWrites);
    QFETCH(double, rate);
    QFETCH(double, storedRate);
    QFETCH(QString, pay);
    QFETCH(bool, toast);
    QVERIFY(resetBooks());
    const int book = insertBook(0);
    QVERIFY(dbtest::exec(QStringLiteral("update tb_book set money = 5 where localId = %1").arg(book)));
    QVERIFY(insertChapter(book, insertVolume(book, 0, 1), 0, 1) > 0);
    T_Book *loaded = loadBook(book);
    QVERIFY(loaded && CJobManager::instance()->chapterList(loaded));
    T_Chapter *chapter = CPublicManager::instance()->getChapter(book, 1);
    // 2000 Chinese characters count as 2000 words, so the starting rate of 5 gives 2000 * 5 / 1000
    // = 10.00.
    chapter->content = QString(2000, QChar(0x7532));
    chapter->contentLoaded = true;
    chapter->countWords();
    Widget_Creation_Bottom bar;
    Widget_Creation_Content editor;
    editor.setStatusBar(&bar);
    editor.showChapter(loaded, chapter, false);
    // With the timer stopped, no timed refresh can change the figures between the steps.
    editor.stopCreationTimer();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);

    QString shownRate;
    // The answer has to be arranged before the button is clicked, because the modal dialog holds
    // click() until it is closed. The lambda can therefore use the test's locals by reference, and
    // shownRate is filled by the time click() returns.
    answerModal<Dialog_Remuneration>([&](Dialog_Remuneration *dialog) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        shownRate = field->text();
        if (typed.isEmpty()) {
            clickAnswer(dialog, QStringLiteral("取消"));
            return;
        }
        // The field opens with the book's 5.00 in it, and typed keys would be added to that.
        field->clear();
        QTest::keyClicks(field, typed);
        // Writes are refused just before confirm, so the setup above and the opening of the dialog
        // are not affected. SQLite keeps this setting for the connection, so it is switched off
        // again right after the click, or later tests could not store anything.
        QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = %1").arg(refuseWrites ? 1 : 0)));
        clickAnswer(dialog, QStringLiteral("确认"));
    });
    bar.findChild<QPushButton *>(QStringLiteral("btn_setMoney"))->click();
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 0")));
    QCOMPARE(shownRate, QStringLiteral("5.00"));
    QCOMPARE(loaded->money, rate);
    QCOMPARE(counters().payRate, rate);
    QCOMPARE(labelText(&bar, "lb_money"), pay);
    QCOMPARE(dbtest::scalar(QStringLiteral("select money from tb_book where localId = %1").arg(book)).toDouble(),
             storedRate);
    QCOMPARE(tips.count(), toast ? 1 : 0);
    if (toast)
        QCOMPARE(tips.first().first().toString(), QStringLiteral("稿费设置保存失败"));
}

// The editor counts the selection and refreshes the bar it was given.
void TestStatusBar::selectionOverTotal()
{
    QVERIFY(resetBooks());
    const int book = insertBook(0);
    QVERIFY(insertChapter(book, insertVolume(book, 0, 1), 0, 1) > 0);
    T_Book *loaded = loadBook(book);
    QVERIFY(loaded && CJobManager::instance()->chapterList(loaded));
    T_Chapter *chapter = CPublicManager::instance()->getChapter(book, 1);
    // Each letter counts as a word here, so the two paragraphs make 3000, and the line break
    // between them adds nothing.
    chapter->content = QString(1500, QLatin1Char('a')) + QLatin1Char('\n') + QString(1500, QLatin1Char('b'));
    chapter->contentLoaded = true;
    chapter->countWords();
    Widget_Creation_Content editor;
    Widget_Creation_Bottom bar;
    editor.setStatusBar(&bar);
    editor.showChapter(loaded, chapter, true);
    editor.stopCreationTimer();
    QCOMPARE(labelText(&bar, "lb_wordCount"), QStringLiteral("3000"));
    QVERIFY(!shown(&bar, "label_selectWord"));

    // 120 words across the paragraph end, which is not a word.
    QTextCursor cursor(editor.getTextEdit()->document());
    // Positions 1440 to 1499 take in 60 letters, 1500 is the paragraph end and 1501 to 1560 are
    // another 60 letters: 121 positions, 120 words.
    cursor.setPosition(1440);
    cursor.setPosition(1561, QTextCursor::KeepAnchor);
    editor.getTextEdit()->setTextCursor(cursor);
    QCOMPARE(counters().selectionWords, 120);
    QVERIFY(shown(&bar, "label_selectWord"));
    QCOMPARE(labelText(&bar, "label_selectWord"), QStringLiteral("120"));
    QCOMPARE(labelText(&bar, "lb_wordCount"), QStringLiteral("/3000"));

    cursor.clearSelection();
    // The cursor is a copy, so clearing its selection reaches the editor, and with it the count,
    // only once it is set again.
    editor.getTextEdit()->setTextCursor(cursor);
    QCOMPARE(counters().selectionWords, 0);
    QVERIFY(!shown(&bar, "label_selectWord"));
    QCOMPARE(labelText(&bar, "lb_wordCount"), QStringLiteral("3000"));
}

void TestStatusBar::fullScreenPanel_data()
{
    QTest::addColumn<int>("lockType");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("speedText");
    QTest::addColumn<QString>("lockText");
    QTest::newRow("no goal, measuring") << 0 << 0 << QStringLiteral("计算速度中:7秒") << QString();
    QTest::newRow("goal in words") << 1 << 3600 << QStringLiteral("速度:3600字/小时") << QStringLiteral("锁定:40/500字");
    QTest::newRow("goal in minutes") << 2 << 3600 << QStringLiteral("速度:3600字/小时")
                                     << QStringLiteral("锁定:90/1800秒");
}

void TestStatusBar::fullScreenPanel()
{
    QFETCH(int, lockType);
    QFETCH(int, speed);
    QFETCH(QString, speedText);
    QFETCH(QString, lockText);
    // Filled by position: kind of goal, goal in words, goal in minutes, words written, seconds
    // written. Kind 1 shows 40 of 500 words; kind 2 shows 90 of 30 * 60 = 1800 seconds. Reordering
    // the fields of the struct would break these rows.
    CPublicManager::instance()->userConf.lock = T_WritingLock{lockType, 500, 30, 40, 90};
    counters().speed = speed;
    // Three of ten ticks have passed, which leaves the 7 seconds of the measuring row; the rows
    // with a speed ignore them.
    counters().speedTicks = 3;
    counters().wordCount = 1234;
    Widget_Creation_Content editor;
    // The editor is the panel's parent and deletes it, so it is not freed here.
    auto *panel = new Widget_StatisticsBar(&editor);
    editor.setStatisticsBar(panel);
    editor.updateStatisticsBar();
    // The four lines share one object name, so they are told apart by their order: clock, speed,
    // words of the chapter, lock.
    const QList<QLabel *> lines = panel->findChildren<QLabel *>(QStringLiteral("labelStatus"));
    QCOMPARE(lines.size(), 4);
    // The clock moves on while the test runs, so its format is checked and not its value.
    QVERIFY(QDateTime::fromString(lines[0]->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    QCOMPARE(lines[1]->text(), speedText);
    QCOMPARE(lines[2]->text(), QStringLiteral("本章字数：1234"));
    QCOMPARE(lines[3]->text(), lockText);
    editor.updateLockLine();
    QCOMPARE(!lines[3]->isHidden(), lockType != 0);
}

void TestStatusBar::longestFiguresAreShownWhole_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
}

// With the theme's sheet the longest figures
// of a long day still fit their labels and the pay button its text.
void TestStatusBar::longestFiguresAreShownWhole()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    counters().speed = 12000;
    counters().activeTotal = 99 * 3600 + 59 * 60 + 59;
    counters().idleTotal = 99 * 3600 + 59 * 60 + 59;
    counters().wordCount = 1234567;
    Widget_Creation_Bottom bar;
    bar.resize(900, 39);
    bar.updateStatus(true, 10);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Names the first visible label that is narrower than its text asks for; an empty name means
    // that none is cut.
    const auto clipped = [&bar] {
        for (QLabel *label : bar.findChildren<QLabel *>()) {
            if (label->isVisible() && label->width() < label->sizeHint().width())
                return label->objectName();
        }
        return QString();
    };
    // Tried repeatedly, because the layout may still be settling after the bar has been exposed.
    QTRY_COMPARE(clipped(), QString());
    auto *pay = bar.findChild<QPushButton *>(QStringLiteral("btn_setMoney"));
    QVERIFY(pay);
    QVERIFY(pay->width() >= pay->fontMetrics().horizontalAdvance(pay->text()));
}

QUILLORY_TEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
