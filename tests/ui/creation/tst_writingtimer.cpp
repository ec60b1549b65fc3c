/*
 * Plays short scripts of edits and clock steps against a live editor and compares named values
 * with the expected ones. tick() passes a row's setup to applySetup(), which fills the first
 * chapter, the lock and the counters and shows the chapter; runStep() then carries out the steps
 * in order, and observed() reads back the values the row names. The editor's own timer is stopped
 * after each showChapter(), so scripted time passes through the t and wait steps, which move
 * testClock. The counters live in CPublicManager and in static members of the editor class, so
 * init() has to reset them for each row.
 */
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"

using namespace bookjob;

// The editor's one-second tick, driven on a stepped clock over a real
// database: a script of clock steps and edits goes in, the counters, the
// day's deltas, the lock row and the new job rows come out.

namespace {
// Not reset between rows: it keeps growing over the whole run, so a row may rely on the seconds
// between its steps but not on an absolute time.
qint64 testClock = 1000000;
// Reads the variable anew at each call, so after setServerClock() has been given this function
// once, moving testClock is enough.
qint64 steppedClock() { return testClock; }

// A letter key's down code: marks writing without changing the text.
const int kLetterKey = 0x1E;

// Repeats the steps as a group: type:2 and t taken ten times give 20 steps, with a tick after each
// pair of letters.
QStringList repeated(const QStringList &steps, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all += steps;
    return all;
}

// Joins the parts into one flat list. A part may be a named list or braces written in place, since
// both convert to QStringList.
QStringList script(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList &part : parts)
        all += part;
    return all;
}

int jobsOfType(int jobType)
{
    return dbtest::countRows(QStringLiteral("select count(*) from tb_job where jobType = %1").arg(jobType));
}

// Joins the columns with commas and no blanks, because tick() splits the expected text at blanks.
// The order is that of the lock= setup word, so an untouched lock=2,0,1,0,0 reads back as
// 2,0,1,0,0.
QString lockRow()
{
    return dbtest::scalar(QStringLiteral("select lockType||','||lockWords||','||lockTime||','||writeWords||','||"
                                         "writeTime from tb_lock where uid = %1")
                              .arg(kAuthor))
        .toString();
}
}

class TestWritingTimer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tick_data();
    void tick();

private:
    void applySetup(const QString &setup);
    void runStep(const QString &step);
    QString observed(const QString &name) const;
    bool storedMatches(T_Chapter *chapter) const;

    std::unique_ptr<Widget_Creation_Content> m_editor;
    // Nothing in this class deletes these three. init() fetches the book and applySetup() the
    // chapters anew for each row, since the tables are refilled in between.
    T_Book *m_book = nullptr;
    T_Chapter *m_first = nullptr;
    T_Chapter *m_second = nullptr;
};

void TestWritingTimer::initTestCase()
{
    setServerClock(&steppedClock);
    QVERIFY(COrvaneDb::instance()->init());
}

void TestWritingTimer::init()
{
    QVERIFY(resetBooks());
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_lock")}));
    CPublicManager *store = CPublicManager::instance();
    store->userConf.creation = T_CreationConf();
    store->userConf.creation.autoChapterEnd = 1;
    store->userConf.lock = T_WritingLock();
    store->writingCounters = T_WritingCounters();
    store->todayStatistics = T_Statistics();
    store->todayStatistics.date = currentDate();
    // Static members survive the editor that cleanup() destroys, so without this a row would start
    // with the state of the one before.
    Widget_Creation_Content::s_activeSeconds = 0;
    Widget_Creation_Content::s_idleSaved = false;
    const int book = insertBook(0);
    const int volume = insertVolume(book, 0, 1);
    QVERIFY(insertChapter(book, volume, 0, 1, 1, 5) > 0);
    // The chapter that the showB step switches to.
    QVERIFY(insertChapter(book, volume, 0, 2, 1, 5) > 0);
    m_book = loadBook(book);
    QVERIFY(m_book);
    m_editor.reset(new Widget_Creation_Content);
    m_editor->resize(900, 600);
    m_editor->show();
    // applySetup() waits for the text edit to have the focus, which needs the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void TestWritingTimer::cleanup()
{
    m_editor.reset();
}

// Setup words: text=N (chapter 1 holds N letters), lock=type,words,minutes,
// writtenWords,writtenSeconds (also the tb_lock row), speed=N, activeSeconds=N.
void TestWritingTimer::applySetup(const QString &setup)
{
    CPublicManager *store = CPublicManager::instance();
    int letters = 0;
    for (const QString &word : setup.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // For lock=1,100,0,96,0 the key is lock and the value 1,100,0,96,0, whose fourth number
        // means that 96 words are already written.
        const QString key = word.section(QLatin1Char('='), 0, 0);
        const QString value = word.section(QLatin1Char('='), 1);
        if (key == QLatin1String("text")) {
            letters = value.toInt();
        } else if (key == QLatin1String("lock")) {
            const QStringList v = value.split(QLatin1Char(','));
            store->userConf.lock = T_WritingLock{v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toInt()};
            // Stores the lock as well, so a row can tell progress kept in memory from what tb_lock
            // holds.
            QVERIFY(CJobManager::instance()->setLock(kAuthor, &store->userConf.lock));
        } else if (key == QLatin1String("speed")) {
            store->writingCounters.speed = value.toInt();
        } else if (key == QLatin1String("activeSeconds")) {
            Widget_Creation_Content::s_activeSeconds = value.toInt();
        }
    }
    // Runs without a text word too: letters is then 0 and the chapter becomes empty. It has to
    // come before chapterList() and getChapter(), so that the chapter shown below carries this
    // text.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set content = '%1', wordCount = %2 where localId = 1")
                             .arg(QString(letters, QLatin1Char('a')))
                             .arg(letters)));
    QVERIFY(CJobManager::instance()->chapterList(m_book));
    m_first = store->getChapter(m_book->localId, 1);
    m_second = store->getChapter(m_book->localId, 2);
    QVERIFY(m_first && m_second);
    m_editor->showChapter(m_book, m_first, false);
    // Keeps the real timer from adding ticks of its own to the scripted ones.
    m_editor->stopCreationTimer();
    QTRY_VERIFY(m_editor->getTextEdit()->hasFocus());
}

// Steps: t (one second, one tick), wait:N (seconds without a tick),
// type:N (N letters at the cursor, one change each), paste:N (N letters at
// once), del:N (N characters before the cursor), clear, key (a letter's
// key-down), showB (the second chapter).
void TestWritingTimer::runStep(const QString &step)
{
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    // A step without a colon, such as t or clear, has an empty second section, which gives 0.
    const int count = step.section(QLatin1Char(':'), 1).toInt();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    if (verb == QLatin1String("t")) {
        // The clock moves first, so the tick finds one more second gone.
        ++testClock;
        m_editor->onCreationTimer();
    } else if (verb == QLatin1String("wait")) {
        // No tick happens here, so after wait:10 the next t comes 11 seconds after the previous
        // one.
        testClock += count;
    } else if (verb == QLatin1String("type")) {
        // Makes N changes of one letter, while paste makes one change of N letters. The counters
        // tell them apart: five typed letters count as typed, 500 pasted ones do not.
        for (int i = 0; i < count; ++i)
            edit->textCursor().insertText(QStringLiteral("b"));
    } else if (verb == QLatin1String("paste")) {
        edit->textCursor().insertText(QString(count, QLatin1Char('c')));
    } else if (verb == QLatin1String("del")) {
        QTextCursor cursor = edit->textCursor();
        // Selects backwards from the cursor, so the characters go in a single removal. The cursor
        // has to stand behind them, which is why it is put at the end of the text beforehand.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, count);
        cursor.removeSelectedText();
    } else if (verb == QLatin1String("clear")) {
        edit->clear();
    } else if (verb == QLatin1String("key")) {
        // Calls the handler directly instead of sending a key event, so the text stays as it is.
        edit->on_GlobalKeyPressed(kLetterKey);
    } else if (verb == QLatin1String("showB")) {
        m_editor->showChapter(m_book, m_second, false);
        m_editor->stopCreationTimer();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Later steps type and delete at the cursor, so it goes to the end, as tick() does for the
        // first chapter.
        edit->moveCursor(QTextCursor::End);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Compares with whatever the editor shows at the moment, so savedA tells something while the first
// chapter is shown and savedB after showB.
bool TestWritingTimer::storedMatches(T_Chapter *chapter) const
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(chapter->localId))
               .toString()
        == m_editor->getTextEdit()->toPlainText();
}

QString TestWritingTimer::observed(const QString &name) const
{
    const CPublicManager *store = CPublicManager::instance();
    const T_WritingCounters &c = store->writingCounters;
    const T_Statistics &day = store->todayStatistics;
    const T_WritingLock &lock = store->userConf.lock;
    // The entries are functions, so the database is queried just for the name asked for. The bools
    // are cast to int because a QVariant would otherwise print them as true and false, while the
    // rows write 1 and 0.
    const QMap<QString, std::function<QVariant()>> values = {
        {"typed", [&] { return c.typed; }},
        {"speed", [&] { return c.speed; }},
        {"changeSum", [&] { return c.changeSum; }},
        {"activeTotal", [&] { return c.activeTotal; }},
        {"idleTotal", [&] { return c.idleTotal; }},
        {"idleRun", [&] { return c.idleRun; }},
        {"active", [&] { return int(c.active); }},
        {"wordCount", [&] { return c.wordCount; }},
        {"activeSeconds", [] { return Widget_Creation_Content::s_activeSeconds; }},
        {"day.writeTime", [&] { return day.writeTime; }},
        {"day.wordCount", [&] { return day.wordCount; }},
        {"day.wordCountAll", [&] { return day.wordCountAll; }},
        {"day.netIncrease", [&] { return day.netIncrease; }},
        {"day.writeSpeed", [&] { return day.writeSpeed; }},
        {"lock.writeTime", [&] { return lock.writeTime; }},
        {"lock.writeWords", [&] { return lock.writeWords; }},
        {"lockRow", [] { return lockRow(); }},
        {"jobs.1017", [] { return jobsOfType(WriteJob_ChapterEdit); }},
        {"jobs.1019", [] { return jobsOfType(WriteJob_ChapterSnapshot); }},
        {"jobs.2006", [] { return jobsOfType(WriteJob_Statistics); }},
        {"savedA", [this] { return int(storedMatches(m_first)); }},
        {"savedB", [this] { return int(storedMatches(m_second)); }},
    };
    const auto found = values.find(name);
    // A misspelt name yields a text that no row expects, so the comparison in tick() fails.
    return found == values.end() ? QStringLiteral("<no such value>") : found.value()().toString();
}

void TestWritingTimer::tick_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");

    const QStringList t{QStringLiteral("t")};
    const QStringList typing2 = repeated({QStringLiteral("type:2"), QStringLiteral("t")}, 10);
    const QStringList typing4 = repeated({QStringLiteral("type:4"), QStringLiteral("t")}, 10);
    const QStringList typing9 = repeated({QStringLiteral("type:9"), QStringLiteral("t")}, 10);
    // The key marks writing before the tick, so that same tick counts as a writing second. Typed
    // letters alone mark it for the next tick, as the growth row below checks.
    const QStringList writing = {QStringLiteral("key"), QStringLiteral("t")};
    // A growth, one writing second, then ten seconds without a change.
    const QStringList stopWriting = {QStringLiteral("type:3"), QStringLiteral("t"), QStringLiteral("t"),
                                     QStringLiteral("wait:10"), QStringLiteral("t")};

    QTest::newRow("5 typed") << "" << QStringList{"type:5", "t"}
                             << "typed=5 day.wordCount=5 day.netIncrease=5 day.wordCountAll=5 wordCount=5";
    QTest::newRow("500 pasted only adds") << "" << QStringList{"paste:500", "t"}
                                          << "typed=0 day.wordCount=0 day.netIncrease=0 day.wordCountAll=500";
    // The change sum ignores the sign, so 30 deleted letters add 30 to it while the net increase
    // falls by 30. The total of added words does not go down.
    QTest::newRow("30 deleted") << "text=40" << QStringList{"del:30", "t"}
                                << "day.netIncrease=-30 changeSum=30 day.wordCountAll=0 wordCount=10";
    QTest::newRow("growth marks writing for the next tick")
        << "" << QStringList{"type:1", "t"} << "active=1 activeTotal=0 day.writeTime=0";
    // Speed is in letters per hour: 20 letters in ten seconds make 20 * 360 = 7200.
    QTest::newRow("speed 7200") << "" << typing2 << "speed=7200 day.writeSpeed=7200";
    // The second ten seconds bring 40 letters, which is 14400 an hour, and the mean of that and
    // 7200 is 10800.
    QTest::newRow("speed 10800") << "" << script({typing2, typing4}) << "speed=10800 day.writeSpeed=10800";
    // Ten seconds without a letter average 10800 with 0 and give 5400, while the day keeps its
    // best speed.
    QTest::newRow("idle speed halves") << "" << script({typing2, typing4, repeated(t, 10)})
                                       << "speed=5400 day.writeSpeed=10800";
    // Here 90 letters in ten seconds are 32400 an hour, and the mean with 7200 is 19800. That is
    // the current speed, but the day's best stays at 7200.
    QTest::newRow("fast speed shown, not the best") << "" << script({typing2, typing9})
                                                    << "speed=19800 day.writeSpeed=7200";

    // Progress is kept in memory: 59 seconds are counted while the row still holds 0. The 60th
    // second completes the one minute and clears both.
    QTest::newRow("minutes lock, 59th second") << "lock=2,0,1,0,0" << repeated(writing, 59)
                                               << "lock.writeTime=59 lockRow=2,0,1,0,0 activeTotal=59";
    QTest::newRow("minutes lock reached on the 60th") << "lock=2,0,1,0,0" << repeated(writing, 60)
                                                      << "lock.writeTime=0 lockRow=0,0,0,0,0";
    // From 16000 the speed halves after each ten seconds without letters, six times down to 250.
    // The first ten seconds, at 16000, are left out and the fifty from 8000 downwards count, hence
    // 50.
    QTest::newRow("fast seconds do not count") << "lock=2,0,1,0,0 speed=16000" << repeated(writing, 60)
                                               << "lock.writeTime=50 speed=250 lockRow=2,0,1,0,0";
    QTest::newRow("words lock at speed 0") << "lock=1,100,0,0,0" << QStringList{"type:5", "t"}
                                           << "lock.writeWords=0";
    // The same five letters count here because a speed is already set; at speed 0, in the row
    // above, they do not. The stored row keeps its 0 until the lock is reached.
    QTest::newRow("words lock advances") << "lock=1,100,0,0,0 speed=3600" << QStringList{"type:5", "t"}
                                         << "lock.writeWords=5 lockRow=1,100,0,0,0";
    // With 96 words written, five more make 101, which passes the 100 asked for and clears the
    // lock in memory and in the row.
    QTest::newRow("words lock reached") << "lock=1,100,0,96,0 speed=3600" << QStringList{"type:5", "t"}
                                        << "lock.writeWords=0 lockRow=0,0,0,0,0";

    QTest::newRow("600th second saves nothing")
        << "activeSeconds=599" << QStringList{"showB", "type:3", "key", "t"} << "savedB=0 activeSeconds=600";
    // The save comes when the count goes past 600, not when it reaches it, and the count then
    // stands at 1. The key step matters: without it this tick would not be a writing second.
    QTest::newRow("601st second saves chapter B")
        << "activeSeconds=600" << QStringList{"showB", "type:3", "key", "t"}
        << "savedB=1 activeSeconds=1 jobs.1017=1";

    // The first tick marks writing, the second counts one active second, and the third, 11 seconds
    // later, ends the writing without adding to either total.
    QTest::newRow("ending writing is neither") << "" << stopWriting
                                               << "active=0 idleTotal=0 activeTotal=1 savedA=0 jobs.1017=0";
    QTest::newRow("first idle second saves") << "" << script({stopWriting, t})
                                             << "idleTotal=1 idleRun=1 savedA=1 jobs.1017=1 jobs.2006=1";
    // The deletion makes a second save visible: savedA=0 means the row still holds the letter
    // removed from the editor. Deleting is no growth, so it does not start a new stretch of
    // writing.
    QTest::newRow("one idle save per stretch")
        << "" << script({stopWriting, t, {"del:1", "t"}}) << "idleTotal=2 savedA=0 jobs.1017=1";
    // Writing again between the two idle stretches allows another save, which also brings the
    // earlier deletion into the row.
    QTest::newRow("next stretch saves again")
        << "" << script({stopWriting, t, {"del:1", "t"}, stopWriting, t}) << "savedA=1";
    // Of the 310 idle ticks 301 are counted, and both counters then stay where they are.
    QTest::newRow("idle counting stops at 301") << "" << script({stopWriting, repeated(t, 310)})
                                                << "idleTotal=301 idleRun=301";

    // One paste of 300 reaches the limit and sets the sum back to 0; the 299 of the next row stay
    // in the sum and ask for nothing.
    QTest::newRow("change of 300 asks for a snapshot") << "text=10" << QStringList{"paste:300", "t"}
                                                       << "jobs.1019=1 changeSum=0";
    QTest::newRow("change of 299 does not") << "text=10" << QStringList{"paste:299", "t"}
                                            << "jobs.1019=0 changeSum=299";
    // Clearing 300 letters reaches the limit as well, but an empty chapter gets no snapshot, and
    // the sum is kept over both ticks.
    QTest::newRow("empty text keeps the change sum") << "text=300" << QStringList{"clear", "t", "t"}
                                                     << "jobs.1019=0 changeSum=300";
    // One letter brings the kept sum to 301 with text to store, so the request that was held back
    // is made now and the sum starts again.
    QTest::newRow("snapshot once there is text") << "text=300" << QStringList{"clear", "t", "type:1", "t"}
                                                 << "jobs.1019=1 changeSum=0";
}

void TestWritingTimer::tick()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    applySetup(setup);
    // The type and del steps work at the cursor, so with text in the chapter they have to start
    // behind it.
    m_editor->getTextEdit()->moveCursor(QTextCursor::End);
    for (const QString &step : steps) {
        runStep(step);
        // A failed check inside runStep() returns from that function alone, so the loop has to
        // stop by itself before the next step.
        if (QTest::currentTestFailed())
            return;
    }
    for (const QString &pair : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // The name is part of both sides, so a failure shows which value was wrong, for example
        // typed=4 against typed=5.
        QCOMPARE(name + QLatin1Char('=') + observed(name), pair);
    }
}

QUILLORY_TEST_MAIN(TestWritingTimer)
#include "tst_writingtimer.moc"
