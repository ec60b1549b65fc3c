/*
 * Turns a one-second timer into writing statistics for the open chapter: active and idle time,
 * growth, speed, snapshots, saves and progress towards a writing goal. Each tick first judges the
 * elapsed second, then compares the word count with the one stored in the chapter, and only then
 * stores the new count. The counters, the goal and the day's figures live in CPublicManager, so
 * editor widgets share them, and the statistics bar is filled from them. A goal can be reached by
 * time or by growth, and both end in the same reset. Selection changes and the pay dialog refresh
 * the status bar between ticks.
 */
#include "ui/creation/widget_creation_content.h"

#include <QDebug>
#include <QTextCursor>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/dialog_remuneration.h"
#include "ui/creation/widget_creation_bottom.h"
#include "ui/creation/widget_statisticsbar.h"

namespace {
const int kTickMs = 1000;
const int kErrorToastMs = 1000;
const int kIdleAfterSeconds = 10;
const int kTimedSaveSeconds = 600;
const int kIdleCountLimit = 300;
const int kSnapshotChange = 300;
// A jump of this many characters or more in one tick is a paste, not typing.
const int kTypingJump = 12;
// Faster than these, writing is not counted towards a goal.
const int kTimeLockSpeed = 15600;
const int kWordLockSpeed = 18000;
const int kBestSpeedLimit = 18000;
const int kSpeedTicks = 10;
const int kTicksPerHour = 360;
const int kStatusCountdown = 10;

// Returned by reference, as are the lock and the day's figures below: callers change the shared
// state in place, and a copy would lose their counts.
T_WritingCounters &counters()
{
    return CPublicManager::instance()->writingCounters;
}

T_WritingLock &writingLock()
{
    return CPublicManager::instance()->userConf.lock;
}

T_Statistics &today()
{
    return CPublicManager::instance()->todayStatistics;
}
}

// Static like the shared counters they go with: active seconds since the last timed save, and
// whether the present idle stretch has been saved.
int Widget_Creation_Content::s_activeSeconds = 0;
bool Widget_Creation_Content::s_idleSaved = false;

CParagraphWordCounter *Widget_Creation_Content::makeWordCounter() const
{
    return new CParagraphWordCounter(m_textEdit->document());
}

void Widget_Creation_Content::setStatusBar(Widget_Creation_Bottom *bar)
{
    // Null is accepted and turns the status updates off, as each use tests the pointer first.
    m_statusBar = bar;
    if (bar)
        connect(bar, &Widget_Creation_Bottom::sig_openSetMoneyDlg, this, &Widget_Creation_Content::on_OpenSetMoneyDlg,
                Qt::UniqueConnection);
}

void Widget_Creation_Content::setStatisticsBar(Widget_StatisticsBar *bar)
{
    m_statisticsBar = bar;
}

// May be called again while running: the unique connections are not doubled and an active timer
// keeps its rhythm.
void Widget_Creation_Content::startCreationTimer()
{
    connect(&m_creationTimer, &QTimer::timeout, this, &Widget_Creation_Content::onCreationTimer,
            Qt::UniqueConnection);
    connect(m_textEdit, &QTextEdit::selectionChanged, this, &Widget_Creation_Content::onSelectionWords,
            Qt::UniqueConnection);
    if (!m_creationTimer.isActive())
        m_creationTimer.start(kTickMs);
    // The first tick runs at once, so the bars need not wait a second; it counts like any other
    // tick.
    onCreationTimer();
}

void Widget_Creation_Content::stopCreationTimer()
{
    // Only the ticks end here. The connections stay, so selections are still counted and a later
    // start goes on with the same counters.
    m_creationTimer.stop();
}

void Widget_Creation_Content::onCreationTimer()
{
    if (!m_chapter)
        return;
    T_WritingCounters &c = counters();
    const int now = int(serverNow());
    bool reached = countSecond(now);
    const int words = wordCount();
    const int delta = words - m_chapter->wordCount;
    // Additions and deletions both add up: 200 words written and 100 removed in a later tick make
    // 300, enough for a snapshot.
    c.changeSum += qAbs(delta);
    askForSnapshot(words);
    // countGrowth stands first because it also updates the counters; the other way round, a goal
    // already reached by time would skip it.
    reached = countGrowth(delta) || reached;
    // Comes after the delta is taken, since the chapter's stored count is its baseline; stored
    // earlier, the delta would be zero.
    if (c.wordCount != words) {
        m_chapter->wordCount = words;
        c.wordCount = words;
        c.lastChangeTime = now;
    }
    if (reached)
        reachLock();
    measureSpeed();
    if (m_statusBar)
        m_statusBar->updateStatus(c.active, kStatusCountdown);
    updateStatisticsBar();
    CUiManager::instance()->creationScrollTimer();
}

// Counts the tick as writing, idle or neither; true when it reached a goal
// in minutes.
bool Widget_Creation_Content::countSecond(int now)
{
    T_WritingCounters &c = counters();
    if (!c.active) {
        // One idle stretch adds at most 301 ticks: idleRun passes 300 on the last of them, and an
        // active tick sets it back to 0.
        if (!c.started || c.idleRun > kIdleCountLimit)
            return false;
        ++c.idleTotal;
        ++c.idleRun;
        // One save per idle stretch; the flag falls again with the next counted active second.
        if (!s_idleSaved) {
            s_idleSaved = true;
            saveChapter(true);
        }
        return false;
    }
    c.idleRun = 0;
    // lastChangeTime still comes from an earlier tick here. With the last change at second 100,
    // the tick at 110 turns the author idle and is itself not counted.
    if (now - c.lastChangeTime >= kIdleAfterSeconds) {
        c.active = false;
        return false;
    }
    if (s_activeSeconds >= kTimedSaveSeconds) {
        saveChapter(true);
        s_activeSeconds = 0;
    }
    ++c.activeTotal;
    ++s_activeSeconds;
    s_idleSaved = false;
    ++today().writeTime;
    T_WritingLock &lock = writingLock();
    if (lock.lockType != 2)
        return false;
    // A speed of 0, not yet measured, passes here. Time written too fast still counts for the day
    // but not for the goal. lockTime is in minutes, so 30 is reached at 1800 seconds.
    if (c.speed < kTimeLockSpeed)
        ++lock.writeTime;
    return lock.writeTime >= lock.lockTime * 60;
}

// An empty text keeps the change sum, so the check repeats until there is
// text to keep.
void Widget_Creation_Content::askForSnapshot(int words)
{
    T_WritingCounters &c = counters();
    if (c.changeSum < kSnapshotChange)
        return;
    qDebug() << "creat Blade==" << words << m_chapter->wordCount;
    const QString text = m_textEdit->toPlainText();
    if (text.isEmpty())
        return;
    TC_Chapter_ContentBlade request;
    request.custom.localBookId = m_chapter->localBookId;
    request.custom.bookId = m_chapter->bookId;
    request.custom.localChapterId = m_chapter->localId;
    request.custom.chapterId = m_chapter->chapterId;
    request.custom.jobType = WriteJob_ChapterSnapshot;
    request.content = text;
    request.chapterName = m_chapter->name;
    request.createTime = int(serverNow());
    CJobManager *jobs = CJobManager::instance();
    if (!jobs->chapter_contentBlade(request))
        qDebug().noquote() << jobs->lastError();
    // Reset even when the job reports failure, so the next request waits for another 300 words of
    // change.
    c.changeSum = 0;
}

// True when the growth reached a goal in words.
bool Widget_Creation_Content::countGrowth(int delta)
{
    T_Statistics &day = today();
    // Deletions lower the net figure but do not wake an idle author; only growth sets active.
    if (delta <= 0) {
        day.netIncrease += delta;
        return false;
    }
    T_WritingCounters &c = counters();
    c.started = true;
    c.active = true;
    if (delta < kTypingJump) {
        c.typed += delta;
        day.wordCount += delta;
        day.netIncrease += delta;
    }
    day.wordCountAll += delta;
    T_WritingLock &lock = writingLock();
    if (lock.lockType != 1)
        return false;
    // Uses the speed of the last measurement, so growth before the first one is not counted
    // towards the goal.
    if (c.speed > 0 && c.speed < kWordLockSpeed)
        lock.writeWords += delta;
    return lock.writeWords >= lock.lockWords;
}

void Widget_Creation_Content::reachLock()
{
    CPublicManager *store = CPublicManager::instance();
    // Replaced before setLock is called, so that it is given the cleared goal.
    store->userConf.lock = T_WritingLock();
    CJobManager::instance()->setLock(store->authorInfo.uid, &store->userConf.lock);
    CUiManager::instance()->setWritingLockMode(false, true);
}

// Measured every ten ticks once the author has written, idle or not, so an
// idle author's speed halves every ten seconds.
void Widget_Creation_Content::measureSpeed()
{
    T_WritingCounters &c = counters();
    if (!c.started || ++c.speedTicks < kSpeedTicks)
        return;
    c.speedTicks = 0;
    // 20 words in ten ticks give 7200 an hour; averaged with an earlier 3600 the speed becomes
    // 5400. The first measurement is taken as it is.
    const int measured = c.typed * kTicksPerHour;
    c.speed = c.speed <= 0 ? measured : (c.speed + measured) / 2;
    T_Statistics &day = today();
    if (c.speed <= kBestSpeedLimit && c.speed > day.writeSpeed)
        day.writeSpeed = c.speed;
    c.typed = 0;
}

void Widget_Creation_Content::updateStatisticsBar()
{
    if (!m_statisticsBar)
        return;
    const T_WritingCounters &c = counters();
    // Without a speed, the ticks left until the next measurement are shown, from 10 down to 1.
    const QString speed = c.speed > 0 ? tr("speed:%1hour").arg(c.speed)
                                      : tr("speed:%1sec").arg(kSpeedTicks - c.speedTicks);
    const T_WritingLock &lock = writingLock();
    QString lockText;
    if (lock.lockType == 1)
        lockText = tr("lock:%1/%2word").arg(lock.writeWords).arg(lock.lockWords);
    else if (lock.lockType == 2)
        lockText = tr("lock:%1/%2sec").arg(lock.writeTime).arg(lock.lockTime * 60);
    m_statisticsBar->setTexts(currentDateTimeString(), speed, tr("Chapter Number: %1").arg(c.wordCount), lockText);
}

void Widget_Creation_Content::updateLockLine()
{
    if (m_statisticsBar)
        m_statisticsBar->setLockVisible(CUiManager::instance()->isLocked());
}

void Widget_Creation_Content::onSelectionWords()
{
    const QTextCursor cursor = m_textEdit->textCursor();
    T_WritingCounters &c = counters();
    // The selected text as it stands, not a document fragment built from
    // it: a long selection changes on every key of a Shift+arrow.
    c.selectionWords = cursor.hasSelection() ? CParagraphWordCounter::countAsStored(cursor.selectedText()) : 0;
    if (m_statusBar)
        m_statusBar->updateStatus(c.active, kStatusCountdown);
}

// The rate holds for this run even when its row cannot be written, so the
// pay figure follows what the author chose; the toast says it was not kept.
void Widget_Creation_Content::on_OpenSetMoneyDlg()
{
    if (!m_book)
        return;
    Dialog_Remuneration dialog(this);
    dialog.setRemuneration(m_book->money);
    // Cancelling leaves the book, the counters and the stored rate as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double rate = dialog.remuneration();
    m_book->money = rate;
    T_WritingCounters &c = counters();
    c.payRate = rate;
    if (m_statusBar)
        m_statusBar->updateStatus(c.active, kStatusCountdown);
    if (!CJobManager::instance()->book_setMoney(m_book->localId, rate))
        CUiManager::instance()->showErrorTips(tr("The pay rate could not be saved"), kErrorToastMs);
}
