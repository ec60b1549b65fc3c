#include "manager/cjobmanager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

#include "common/bookrecords.h"
#include "common/cappsettings.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"

namespace {

// The delay after the first failure doubles with each further one, up to
// the cap: a service that is back is reached again within the cap.
constexpr qint64 kFirstRetryMs = 1000;
constexpr qint64 kLongestRetryMs = 120000;
constexpr int kUnsentToastMs = 8000;

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

qint64 retryDelayMs(int tries)
{
    qint64 delay = kFirstRetryMs;
    for (int i = 1; i < tries && delay < kLongestRetryMs; ++i)
        delay *= 2;
    return qMin(delay, kLongestRetryMs);
}

}

bool CJobManager::recordFailure(int jobId)
{
    RowFailures &failures = m_failures[jobId];
    ++failures.tries;
    if (failures.firstFailure == 0)
        failures.firstFailure = serverNow();
    // A single failure is tried again on any pass, as after a lost
    // connection; from the second on the row is passed over until its delay
    // ends, and the rows behind it go first. Either way the queue runs again
    // when the delay ends: a send that failed while the runner was idle
    // (one sent at once) would otherwise wait for the next pass, which may
    // be ten minutes away.
    const qint64 delay = retryDelayMs(failures.tries);
    failures.wakeAtMs = monotonicMs() + delay;
    failures.retryAtMs = failures.tries > 1 ? failures.wakeAtMs : 0;
    scheduleRetry();
    qDebug() << "tb_job row" << jobId << "failed" << failures.tries << "times; next try in" << delay << "ms";
    const CAppSettings settings;
    if (!failures.reported && (failures.tries >= settings.unsentReportTries()
                               || serverNow() - failures.firstFailure >= settings.unsentReportSeconds())) {
        failures.reported = true;
        T_JobData row;
        if (m_db->getJobData(jobId, row))
            reportUnsent(row);
    }
    return failures.retryAtMs > 0;
}

void CJobManager::forgetFailures(int jobId)
{
    if (m_failures.remove(jobId) > 0)
        scheduleRetry();
}

bool CJobManager::isBackingOff(int jobId) const
{
    const auto failures = m_failures.constFind(jobId);
    return failures != m_failures.constEnd() && failures->retryAtMs > monotonicMs();
}

// One timer for all rows: it runs the runner when the earliest delay ends.
// A delay counts until the timer has handled it, so a timer that fires a
// moment early, or a reschedule just after a delay ended, never drops it.
void CJobManager::scheduleRetry()
{
    if (!m_retryTimer) {
        m_retryTimer = new QTimer(this);
        m_retryTimer->setSingleShot(true);
        connect(m_retryTimer, &QTimer::timeout, this, &CJobManager::onRetryDue);
    }
    qint64 earliest = 0;
    for (const RowFailures &failures : qAsConst(m_failures)) {
        if (failures.wakeAtMs > 0 && (earliest == 0 || failures.wakeAtMs < earliest))
            earliest = failures.wakeAtMs;
    }
    if (earliest > 0)
        m_retryTimer->start(int(qMax<qint64>(0, earliest - monotonicMs())));
    else
        m_retryTimer->stop();
}

void CJobManager::onRetryDue()
{
    const qint64 now = monotonicMs();
    bool due = false;
    for (auto failures = m_failures.begin(); failures != m_failures.end();) {
        T_JobData row;
        if (!m_db->getJobData(failures.key(), row)) {
            failures = m_failures.erase(failures);
            continue;
        }
        if (failures->wakeAtMs > 0 && failures->wakeAtMs <= now) {
            failures->wakeAtMs = 0;
            due = true;
        }
        ++failures;
    }
    scheduleRetry();
    if (due)
        execUserJob();
}

// A text edit of a chapter without a server id waits for the chapter's add;
// when no add of it is queued any more, none will ever come.
void CJobManager::checkWaitingRow(const T_JobData &row)
{
    if (row.localChapterId <= 0 || row.chapterId > 0 || row.jobType == WriteJob_ChapterAdd)
        return;
    T_JobData create;
    m_db->getChapterCreateJob(create, row.uid, row.localBookId, row.localChapterId);
    if (create.jobId > 0)
        return;
    RowFailures &failures = m_failures[row.jobId];
    if (failures.reported)
        return;
    failures.reported = true;
    reportUnsent(row);
}

// The row stays: its change is kept on this computer and goes out when the
// service takes it.
void CJobManager::reportUnsent(const T_JobData &row)
{
    qWarning().noquote() << QStringLiteral("tb_job row %1 (type %2, book %3, chapter %4) cannot be sent; kept")
                                .arg(row.jobId)
                                .arg(row.jobType)
                                .arg(row.localBookId)
                                .arg(row.localChapterId);
    m_ui->showErrorTips(tr("\"%1\" could not be sent to the service; the change is kept on this computer")
                            .arg(unsentObjectName(row)),
                        kUnsentToastMs);
}

QString CJobManager::unsentObjectName(const T_JobData &row) const
{
    const T_Book *book = m_store->getBook(row.localBookId);
    if (!book)
        book = m_store->getRecycledBookByLocalId(row.localBookId);
    if (!book)
        return tr("a change");
    if (row.localChapterId > 0) {
        if (const T_Chapter *chapter = book->getChapter(row.localChapterId))
            return chapter->name;
    }
    if (row.localVolumeId > 0) {
        if (const T_Volume *volume = book->getVolume(row.localVolumeId))
            return volume->volumeName;
    }
    return book->bookName;
}
