#include "manager/cjobmanager.h"

#include <QDebug>
#include <QMutexLocker>

#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/csystemmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/apirecords_chapters.h"

// One call starts at most one request. Rows that wait for something (a
// server id) or wait out their failures are passed over for this call, rows
// that can never be sent are dropped, so that no row holds up the ones
// behind it; the change list is asked for when nothing can be sent now.
void CJobManager::execUserJob()
{
    const int uid = m_store->authorInfo.uid;
    if (uid < 1)
        return;
    beginAutoSyn();
    int afterJobId = 0;
    bool backingOff = false;
    for (;;) {
        // The runner's own copy: a nested event loop inside an owner may run
        // the runner again, which must not overwrite the row under it.
        T_JobData row;
        const Claim claim = claimNextRow(uid, afterJobId, row);
        if (claim == Claim::NoRow)
            break;
        if (claim == Claim::InFlight)
            return;
        afterJobId = row.jobId;
        backingOff = backingOff || claim == Claim::BackingOff;
        if (claim == Claim::Claimed && sendClaimed(row) == JobRun::Sent)
            return;
    }
    // The timer may have run out while another author was signed in.
    if (backingOff)
        scheduleRetry();
    startChangeList();
}

void CJobManager::sendRowNow(int jobId, const std::function<void()> &send)
{
    T_JobData row;
    const Claim claim = claimRow(jobId, row);
    if (claim == Claim::Claimed)
        send();
    else if (claim == Claim::Behind)
        execUserJob();
}

CJobManager::Claim CJobManager::claimNextRow(int uid, int afterJobId, T_JobData &row)
{
    QMutexLocker lock(&jobMutex);
    m_db->getUserJobData(row, uid, afterJobId);
    if (row.jobId == 0)
        return Claim::NoRow;
    if (startedJobs.contains(row.jobId)) {
        m_blockingJobId = row.jobId;
        return Claim::InFlight;
    }
    if (isBackingOff(row.jobId))
        return Claim::BackingOff;
    markStarted(row);
    return Claim::Claimed;
}

CJobManager::Claim CJobManager::claimRow(int jobId, T_JobData &row)
{
    QMutexLocker lock(&jobMutex);
    if (jobId <= 0 || !m_db->getJobData(jobId, row))
        return Claim::NoRow;
    if (startedJobs.contains(jobId))
        return Claim::InFlight;
    if (isBackingOff(jobId))
        return Claim::BackingOff;
    T_JobData older;
    m_db->getOlderBookJob(older, row.uid, row.localBookId, jobId);
    if (older.jobId > 0)
        return Claim::Behind;
    markStarted(row);
    return Claim::Claimed;
}

void CJobManager::markStarted(const T_JobData &row)
{
    startedJobs.insert(row.jobId, row.jobId);
    SentRow sent;
    sent.rowJobType = row.jobType;
    sent.rowContent = row.content;
    sent.wholeRow = true;
    m_sentRows.insert(row.jobId, sent);
}

JobRun CJobManager::sendClaimed(const T_JobData &row)
{
    m_store->jobData = row;
    const JobRun run = runRow(row);
    if (run == JobRun::Sent)
        return run;
    releaseJob(row.jobId);
    if (run == JobRun::Unsendable)
        dropRow(row);
    else if (run == JobRun::Waiting)
        checkWaitingRow(row);
    return run;
}

JobRun CJobManager::runRow(const T_JobData &row)
{
    switch (jobOwner(row.jobType)) {
    case JobOwner::Book:
        return m_bookJobs->execUserJob(row);
    case JobOwner::Account:
        return m_userJobs->execUserJob(row);
    case JobOwner::System:
        return m_system->execSystemJob(row);
    case JobOwner::Memo:
        return m_memos->syncMemo(row);
    default:
        return JobRun::Unsendable;
    }
}

void CJobManager::dropRow(const T_JobData &row)
{
    qWarning().noquote() << QStringLiteral(
                                "tb_job row %1 can never be sent and is dropped: uid=%2 jobType=%3 (%4) "
                                "localBookId=%5 bookId=%6 localVolumeId=%7 volumeId=%8 localChapterId=%9 "
                                "chapterId=%10 localMemoId=%11 memoId=%12 createTime=%13 ext1=%14 content=%15")
                                .arg(row.jobId)
                                .arg(row.uid)
                                .arg(row.jobType)
                                .arg(jobTypeName(row.jobType))
                                .arg(row.localBookId)
                                .arg(row.bookId)
                                .arg(row.localVolumeId)
                                .arg(row.volumeId)
                                .arg(row.localChapterId)
                                .arg(row.chapterId)
                                .arg(row.localMemoId)
                                .arg(row.memoId)
                                .arg(row.createTime)
                                .arg(row.ext1)
                                .arg(row.content);
    m_db->deleteJob(row.jobId);
    forgetFailures(row.jobId);
}

void CJobManager::startChangeList()
{
    if (m_ui->refreshFlag())
        return;
    qDebug() << "begin syndata ==== ";
    m_replay->requestSynData();
    m_ui->setRefreshFlag(true);
    m_ui->beginBookshelfRefresh();
}

// Every request with a job id marks its row as on the way, also one that an
// operation sends at once, so the runner does not send the row a second time
// while it travels.
// A text or a name sent at once is folded into its chapter's pending edit
// just before the send; when that edit holds nothing else, the send carries
// all of it and the runner need not send it again. A request of another type
// than its row (a colour edit folded into a memo's all-fields row) carries
// only part of it.
static bool carriesWholeRow(const T_Http_Custom &custom, int rowJobType, const QString &rowContent)
{
    if (custom.jobType == rowJobType)
        return true;
    T_JobData row;
    row.jobType = rowJobType;
    row.content = rowContent;
    TC_Chapter_Edit pending;
    if (rowJobType != WriteJob_ChapterEdit || !CBookJobManager::chapterEditOfRow(row, pending))
        return false;
    if (custom.jobType == WriteJob_ChapterText)
        return pending.contentPresent && !pending.namePresent;
    return custom.jobType == WriteJob_ChapterRename && pending.namePresent && !pending.contentPresent;
}

void CJobManager::onJobRequestSent(const T_Http_Custom &custom)
{
    if (custom.jobId <= 0)
        return;
    QMutexLocker lock(&jobMutex);
    startedJobs.insert(custom.jobId, custom.jobId);
    auto known = m_sentRows.find(custom.jobId);
    if (known != m_sentRows.end()) {
        known->custom = custom;
        known->wholeRow = carriesWholeRow(custom, known->rowJobType, known->rowContent);
        ++known->pending;
        return;
    }
    SentRow sent;
    sent.custom = custom;
    sent.pending = 1;
    T_JobData row;
    if (m_db->getJobData(custom.jobId, row)) {
        sent.rowJobType = row.jobType;
        sent.rowContent = row.content;
        sent.wholeRow = carriesWholeRow(custom, row.jobType, row.content);
    }
    m_sentRows.insert(custom.jobId, sent);
}

void CJobManager::releaseJob(int jobId)
{
    QMutexLocker lock(&jobMutex);
    startedJobs.remove(jobId);
    m_sentRows.remove(jobId);
}

bool CJobManager::isJobInFlight(int jobId)
{
    QMutexLocker lock(&jobMutex);
    return startedJobs.contains(jobId);
}

bool CJobManager::isMemoRequestInFlight(int jobType, int localMemoId)
{
    QMutexLocker lock(&jobMutex);
    for (const SentRow &sent : qAsConst(m_sentRows)) {
        if (sent.custom.jobType == jobType && sent.custom.localMemoId == localMemoId)
            return true;
    }
    return false;
}
