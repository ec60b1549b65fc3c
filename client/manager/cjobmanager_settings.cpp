/*
 * Stores an author's settings and writing statistics in the local database, and passes statistics
 * and sensitive-word requests on to m_system. The statistics batch belongs to the caller and is
 * changed in place: it is checked, moved to today's date, stored, queued as a job row, handed over
 * under that row's id and then emptied for the next round.
 */
#include "manager/cjobmanager.h"

#include <QDebug>

#include "common/helpers.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "manager/csystemmanager.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_sensitive.h"

namespace {
// Whether the batch holds anything its type counts.
bool hasChanges(const T_Statistics &changes, StatisticsType type)
{
    switch (type) {
    case STATISTICS_OUTLINE:
        return changes.outlineNum != 0;
    case STATISTICS_MEMO:
        return changes.memoNum != 0;
    case STATISTICS_WRITING:
        break;
    }
    // netIncrease alone does not count: with netIncrease at -20 and these three at 0 the answer is
    // false, and updateStatictics returns with the batch untouched.
    return changes.wordCount > 0 || changes.writeTime > 0 || changes.wordCountAll > 0;
}

// Clears only the figures of the type's own group, so a writing save leaves the outline and memo
// counts standing; date and writeSpeed stay either way.
void emptyBatch(T_Statistics &changes, StatisticsType type)
{
    if (type == STATISTICS_WRITING) {
        changes.wordCount = 0;
        changes.writeTime = 0;
        changes.wordCountAll = 0;
        changes.netIncrease = 0;
        return;
    }
    changes.outlineNum = 0;
    changes.memoNum = 0;
}
}

bool CJobManager::setCreationConf(T_CreationConf *conf, int uid)
{
    if (uid < 1)
        return false;
    m_db->updateCreationConf(conf, uid);
    return true;
}

bool CJobManager::setSystemConf(T_SystemConf *conf, int uid)
{
    return uid >= 1 && m_db->updateSystemConf(conf, uid);
}

bool CJobManager::setLock(int uid, T_WritingLock *lock)
{
    return m_db->updateLock(uid, lock);
}

void CJobManager::updateStatictics(int uid, T_Statistics &changes, StatisticsType type)
{
    qDebug().noquote() << QStringLiteral("%1--%2--%3--%4--%5\n")
                              .arg(changes.date)
                              .arg(changes.wordCount)
                              .arg(changes.netIncrease)
                              .arg(changes.outlineNum)
                              .arg(changes.memoNum);
    if (changes.date.isEmpty() || !hasChanges(changes, type))
        return;
    const QString today = currentDate();
    // A batch begun before midnight is booked whole on the day it is saved: 300 words dated
    // yesterday all count for today.
    if (changes.date != today) {
        changes.date = today;
        m_db->ensureTodayStatistics(uid, today);
    }
    m_db->updateUserStatistics(uid, changes, type);
    const int rowId = m_db->updateStatisticsJob(uid, changes);
    // The day's row already holds the batch; without its job row the runner
    // has nothing to answer, so nothing is sent.
    if (rowId > 0) {
        TC_AuthorCount_SaveData request;
        request.custom.jobType = WriteJob_Statistics;
        // onJobRequestSent ignores a request without a positive job id, so the row can be marked
        // as on the way only through this.
        request.custom.jobId = rowId;
        request.date = changes.date;
        request.pcWord = changes.wordCount;
        request.writeTime = changes.writeTime;
        request.speed = changes.writeSpeed;
        request.updateTime = int(serverNow());
        request.allWord = changes.wordCountAll;
        request.netIncrease = changes.netIncrease;
        request.outlineWordNum = changes.outlineNum;
        request.memoWordNum = changes.memoNum;
        m_system->uploadStatistics(request, type);
    }
    // Must follow the copying into the request, which would otherwise carry zeros.
    emptyBatch(changes, type);
}

void CJobManager::sensitiveEdit(TC_Sensitive_Edit &request)
{
    m_system->saveCustomSensitiveWords(request);
}

void CJobManager::sensitiveGet(TC_Sensitive_Get &request)
{
    m_system->requestSensitiveWords(request);
}
