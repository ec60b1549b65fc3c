/*
 * Takes service replies into memory and the database. asynBack picks the handler by job type; the
 * handler parses the reply, stores it and, for versioned data, moves the version in the store that
 * checkSystemData relies on. Level data goes through the database before it reaches memory.
 */
#include "manager/csystemmanager.h"

#include <QDebug>

#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_update.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kCommonWords = 1;
constexpr int kOwnWords = 2;
constexpr int kOptionalUpdate = 1;
constexpr int kForcedUpdate = 2;
}

void CSystemManager::asynBack(int jobType, const QByteArray &reply)
{
    switch (jobType) {
    case WriteJob_Categories:
        asynBackCategories(reply);
        break;
    case WriteJob_SensitiveWords:
        asynBackSensitiveWords(reply);
        break;
    case WriteJob_NameLists:
        asynBackNameLists(reply);
        break;
    case WriteJob_AuthorStatistics:
        asynBackAuthorStatistics(reply);
        break;
    case WriteJob_UpdateCheck:
        asynBackUpdateOnline(reply);
        break;
    case WriteJob_Levels:
        asynBackAllLevelData(reply);
        break;
    // Replies of other job types need no handling here and are dropped.
    default:
        break;
    }
}

// The versions move only once the database holds the new data, so that a
// later start fetches again what could not be stored.
void CSystemManager::asynBackCategories(const QByteArray &reply)
{
    TS_Books_GetCate &categories = m_store->cateData;
    COrvaneUrl::setHttpBooksGetCate(reply, &categories);
    // The database is written only for a strictly newer version: with 4 stored, a reply of version
    // 4 skips replaceCateList.
    if (m_store->synData.cateVersion < categories.version && m_db->replaceCateList(&categories))
        m_store->synData.cateVersion = categories.version;
}

void CSystemManager::asynBackSensitiveWords(const QByteArray &reply)
{
    TS_Sensitive_Get words;
    COrvaneUrl::setHttpSensitiveGet(reply, &words);
    // The filter takes the words at once, whether or not the database write below succeeds. The
    // author's own list never moves the version.
    if (words.sensitiveType == kCommonWords)
        m_store->sensitiveFilter.setCommonWords(words.sensitiveWords);
    else if (words.sensitiveType == kOwnWords)
        m_store->sensitiveFilter.setCustomWords(words.sensitiveWords);
    // The stored common list carries its version; the one in memory follows
    // it, or the next version check compares against an old number.
    if (m_db->updateSensitiveWords(m_store->authorInfo.uid, &words) && words.sensitiveType == kCommonWords)
        m_store->synData.sensitiveVersion = words.version;
}

void CSystemManager::asynBackNameLists(const QByteArray &reply)
{
    TS_Sensitive_NameData &names = m_store->nameData;
    COrvaneUrl::setHttpSensitiveNameData(reply, &names);
    // As with the categories, the comparison comes first, so an equal or older version leaves the
    // stored names alone.
    if (m_store->synData.peopleNameVersion < names.version && m_db->replacePeopleNames(&names))
        m_store->synData.peopleNameVersion = names.version;
}

void CSystemManager::asynBackAuthorStatistics(const QByteArray &reply)
{
    TS_AuthorCount_UserData history;
    COrvaneUrl::setHttpAuthorCountUserData(reply, &history);
    if (history.head.code != kReplySuccess)
        return;
    m_db->saveStatistics(m_store->authorInfo.uid, &history);
    // Dates and speeds are parallel lists. If today is at index 6, speedData needs at least 7
    // entries; otherwise, or if today is missing, the speed in memory stays unchanged.
    const int today = history.timeData.indexOf(currentDate());
    if (today >= 0 && today < history.speedData.size())
        m_store->todayStatistics.writeSpeed = history.speedData.at(today);
}

void CSystemManager::asynBackUpdateOnline(const QByteArray &reply)
{
    qDebug().noquote() << "appVersion" << QString::fromUtf8(reply);
    TS_UpdateOnline offer;
    COrvaneUrl::setHttpAppVersion(reply, &offer);
    if (offer.head.code != kReplySuccess || (offer.status != kOptionalUpdate && offer.status != kForcedUpdate))
        return;
    // Two checks under way at once must not offer twice.
    if (m_updateOffered)
        return;
    // Set before the dialog is shown, so a reply handled while it is open already finds the flag.
    m_updateOffered = true;
    CUiManager::instance()->showUpdateDialog(offer);
}

void CSystemManager::asynBackAllLevelData(const QByteArray &reply)
{
    qDebug() << "CSystemManager::asynBackAllLevelData";
    TS_Im_AllLevels levels;
    COrvaneUrl::setHttpImAllLevels(reply, &levels);
    if (levels.head.code != kReplySuccess)
        return;
    // The stored table is replaced first because loadLevels rebuilds the one in memory from the
    // database.
    m_db->replaceLevels(&levels);
    loadLevels();
}
