/*
 * Keeps data shared by every author current and uploads the author's statistics and own word list.
 * Versions held here are compared with the service's: newer data is requested and arrives later
 * through the reply handlers, the rest is read from the database. Uploads go out either straight
 * from a caller or from a queued row, which execSystemJob turns back into a request. Categories,
 * names and word filter live in the CPublicManager store; the level table belongs to this object.
 */
#include "manager/csystemmanager.h"

#include <QFile>
#include <QJsonObject>
#include <QTime>
#include <QTimer>

#include <memory>

#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_update.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kCommonWords = 1;
constexpr int kOwnWords = 2;
constexpr int kWritingCounters = 0;
constexpr int kOutlineCounters = 1;
constexpr int kMemoCounters = 2;
const QString kDefaultUpdateChannel = QStringLiteral("1");
const QString kNoDate = QStringLiteral("1970-01-01");

// Negative values do not count here, and netIncrease takes no part: a day with netIncrease 50 and
// the four tested counters at 0 has no writing counts.
bool hasWritingCounts(const TC_AuthorCount_SaveData &day)
{
    return day.pcWord > 0 || day.writeTime > 0 || day.allWord > 0 || day.speed > 0;
}

// Unlike the writing counters, a negative number counts too, so a day with outlineWordNum -20 is
// still sent.
bool hasOutlineMemoCounts(const TC_AuthorCount_SaveData &day)
{
    return day.outlineWordNum != 0 || day.memoWordNum != 0;
}

T_Http_Custom systemHeader(int jobType)
{
    T_Http_Custom custom;
    custom.jobType = jobType;
    return custom;
}

// A negative count is clamped, so -1 gives a tree with count 0. The count is set first because the
// item array is sized from it.
std::shared_ptr<TS_Books_CateList> emptyTree(int count)
{
    auto tree = std::make_shared<TS_Books_CateList>();
    tree->count = qMax(0, count);
    tree->items = newCateItems(tree->count);
    return tree;
}
}

CSystemManager *CSystemManager::getInstance()
{
    // Created on first use and not deleted by this class, so neither the timer nor the level table
    // depends on the order of static destruction at exit.
    static CSystemManager *manager = new CSystemManager;
    return manager;
}

CSystemManager::CSystemManager()
    : m_http(COrvaneHttp::instance())
    , m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
    , m_probeTimer(new QTimer)
    , m_random(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000))
{
    connect(m_probeTimer, &QTimer::timeout, this, &CSystemManager::onCheckNetWorkTimeOut);
}

void CSystemManager::clearUpdateData()
{
    QStringList files;
    // The list is complete before the first removal, so deleting does not disturb the walk through
    // the folder.
    listFilesRecursive(updateDataDir(), files);
    for (const QString &file : qAsConst(files))
        QFile::remove(file);
}

int CSystemManager::checkSystemData(TS_SynchronizaTion_SynData &local)
{
    // After a failed request every service version reads 0: the stored data
    // serves this run.
    T_Http_Custom versionsHeader;
    TS_SynchronizaTion_SynData service;
    // This request fills service before the comparisons below, so it has to finish first; the
    // fetches that follow are asynchronous.
    m_http->synchronizaTion_synData(versionsHeader, &service);

    // Only a strictly higher service version triggers a fetch: local 3 against service 5 requests
    // the categories, while 5 against 5 or 3 against 0 loads the stored ones.
    if (local.cateVersion < service.cateVersion) {
        T_Http_Custom custom = systemHeader(WriteJob_Categories);
        m_http->books_getCate_asyn(custom);
    } else {
        loadLocalCategories();
    }
    if (local.sensitiveVersion < service.sensitiveVersion) {
        // One version number covers both lists, so a newer one requests the common and the
        // author's own words separately.
        for (const int type : {kCommonWords, kOwnWords}) {
            TC_Sensitive_Get request;
            request.custom = systemHeader(WriteJob_SensitiveWords);
            request.sensitiveType = type;
            m_http->sensitive_get_asyn(request);
        }
    } else {
        m_db->getSensitiveWords(m_store->authorInfo.uid, &m_store->sensitiveFilter);
    }
    if (local.peopleNameVersion < service.peopleNameVersion) {
        T_Http_Custom custom = systemHeader(WriteJob_NameLists);
        m_http->sensitive_nameData_asyn(custom);
    } else {
        m_db->getAllPeopleNames(&m_store->nameData);
    }
    // The service offers no request for the level table; what a reply once
    // stored is what the statistics page shows.
    loadLevels();
    return kReplySuccess;
}

void CSystemManager::loadLocalCategories()
{
    TS_Books_GetCate &categories = m_store->cateData;
    // Both trees must exist with their stored sizes before getCateList is given the record.
    categories.male = emptyTree(m_store->synData.maleCateCount);
    categories.female = emptyTree(m_store->synData.femaleCateCount);
    m_db->getCateList(&categories);
    categories.version = m_store->synData.cateVersion;
}

JobRun CSystemManager::execSystemJob(const T_JobData &row)
{
    // Only the own word list and the statistics are sent from queued rows; every other type is
    // reported as Unsendable.
    switch (row.jobType) {
    case WriteJob_OwnSensitiveWords:
        return sendOwnWordsRow(row);
    case WriteJob_Statistics:
        return sendStatisticsRow(row);
    default:
        return JobRun::Unsendable;
    }
}

JobRun CSystemManager::sendOwnWordsRow(const T_JobData &row)
{
    TC_Sensitive_Edit request;
    COrvaneUrl::jobToCustom(row, request.custom, 1);
    // Set after jobToCustom, so this type holds whatever that call wrote into the header.
    request.custom.jobType = WriteJob_OwnSensitiveWords;
    request.sensitiveWords = row.content;
    // The row's own time is sent instead of the current one, so waiting in the queue does not
    // alter it.
    request.updateTime = row.createTime;
    m_http->sensitive_edit_asyn(request);
    return JobRun::Sent;
}

JobRun CSystemManager::sendStatisticsRow(const T_JobData &row)
{
    QJsonObject day;
    if (!COrvaneDb::readJobObject(row, day))
        return JobRun::Waiting;
    TC_AuthorCount_SaveData request;
    request.custom = COrvaneUrl::runnerHeader(row);
    // A missing date becomes 1970-01-01 and a missing counter reads 0, so an incomplete row still
    // gives a full request.
    request.date = day.value(QStringLiteral("date")).toString(kNoDate);
    request.pcWord = day.value(QStringLiteral("wordCount")).toInt();
    request.writeTime = day.value(QStringLiteral("writeTime")).toInt();
    request.speed = day.value(QStringLiteral("writeSpeed")).toInt();
    request.updateTime = int(serverNow());
    request.allWord = day.value(QStringLiteral("wordCountAll")).toInt();
    request.netIncrease = day.value(QStringLiteral("netIncrease")).toInt();
    request.outlineWordNum = day.value(QStringLiteral("outlineNum")).toInt();
    request.memoWordNum = day.value(QStringLiteral("memoNum")).toInt();
    // The two groups are tested separately because they go to different requests. With wordCount
    // 120 and memoNum 0 only the first is sent; with all writing counters 0 and memoNum -5 only
    // the second.
    const bool writing = hasWritingCounts(request);
    const bool outlineMemo = hasOutlineMemoCounts(request);
    // A day that counts nothing would wait in the queue for ever.
    if (!writing && !outlineMemo)
        return JobRun::Unsendable;
    // Both requests carry the row's id: the first reply removes the row.
    if (writing)
        m_http->authorCount_saveData_asyn(request);
    if (outlineMemo)
        m_http->authorCount_saveOutlineMemo_asyn(request);
    return JobRun::Sent;
}

void CSystemManager::uploadStatistics(TC_AuthorCount_SaveData &request, int type)
{
    // The type picks the group to test: type 0 with only outlineWordNum 30 sends nothing, while
    // type 1 or 2 sends it. No row is queued here.
    if (type == kWritingCounters && hasWritingCounts(request))
        m_http->authorCount_saveData_asyn(request);
    else if ((type == kOutlineCounters || type == kMemoCounters) && hasOutlineMemoCounts(request))
        m_http->authorCount_saveOutlineMemo_asyn(request);
}

void CSystemManager::requestAuthorStatistics(TC_AuthorCount_UserData &request)
{
    m_http->authorCount_getData_asyn(request);
}

TC_UpdateOnline CSystemManager::updateCheckRequest() const
{
    TC_UpdateOnline request;
    request.custom.jobType = WriteJob_UpdateCheck;
    request.os = m_store->updateType;
    // The fallback keeps the channel from being empty, which checkUpdateOnline would refuse.
    request.channel = m_store->updateChannel.isEmpty() ? kDefaultUpdateChannel : m_store->updateChannel;
    request.versionCode = m_store->updateVersion;
    return request;
}

void CSystemManager::checkUpdateOnline(TC_UpdateOnline &request)
{
    if (request.os.isEmpty() || request.channel.isEmpty() || request.versionCode < 0 || m_updateOffered)
        return;
    m_http->updateOnline_asyn(request);
}

void CSystemManager::saveCustomSensitiveWords(TC_Sensitive_Edit &request)
{
    const int uid = m_store->authorInfo.uid;
    // Without a signed-in author nothing changes, not even the filter in memory.
    if (uid < 1)
        return;
    m_store->sensitiveFilter.setCustomWords(request.sensitiveWords);
    TS_Sensitive_Get stored;
    stored.sensitiveWords = request.sensitiveWords;
    stored.sensitiveType = kOwnWords;
    m_db->updateSensitiveWords(uid, &stored);
    request.custom.uid = uid;
    // The author's id and the job type must be in the header before addLocalJob receives it.
    request.custom.jobType = WriteJob_OwnSensitiveWords;
    request.updateTime = int(serverNow());
    // The row is queued before the upload starts, and both carry the same updateTime.
    m_db->addLocalJob(request.custom, request.sensitiveWords, request.updateTime, 0);
    CJobManager::instance()->sendRowNow(request.custom.jobId,
                                        [this, &request] { m_http->sensitive_edit_asyn(request); });
}

void CSystemManager::requestSensitiveWords(TC_Sensitive_Get &request)
{
    m_http->sensitive_get_asyn(request);
}
