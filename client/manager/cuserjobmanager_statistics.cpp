/*
 * Loads the author's writing figures for today and builds the JSON text for the statistics page.
 * The page's daily arrays come from the local database, while its all-time figures come from the
 * service when it answers and from the same local summary when it does not. Level name, level
 * image and score are added from the system manager and the stored author. Times are held in
 * seconds and leave here as whole minutes.
 */
#include "manager/cuserjobmanager.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include "common/helpers.h"
#include "common/jsontext.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/csystemmanager.h"
#include "remote/apirecords_author.h"
#include "remote/corvanehttp.h"

namespace {
constexpr int kStatisticsChannel = 1;
constexpr int kLevelImageField = 1;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Seconds as whole minutes, rounded up.
int minutesOf(int seconds)
{
    return (seconds + 59) / 60;
}

// Takes times in seconds; both sources go through here, so the page gets the same keys and units
// whichever one supplied the figures.
QJsonObject historyData(int maxSpeed, int maxWord, int maxWriteTime, int sumWord, int sumWriteTime)
{
    return QJsonObject{{QStringLiteral("max_speed"), maxSpeed},
                       {QStringLiteral("max_word"), maxWord},
                       {QStringLiteral("max_write_time"), minutesOf(maxWriteTime)},
                       {QStringLiteral("sum_word"), sumWord},
                       {QStringLiteral("sum_write_time"), minutesOf(sumWriteTime)}};
}

// The service's all-time figures when it answered, else those of the
// author's stored days.
QJsonObject historyOf(const TS_AuthorCount_UserData &service, const T_Statistics7Days &local)
{
    if (service.head.code == kReplySuccess)
        return historyData(service.maxSpeed, service.maxWord, service.maxWriteTime, service.sumWord,
                           service.sumWriteTime);
    return historyData(local.maxSpeed, local.maxWord, local.maxWriteTime, local.sumWord, local.sumWriteTime);
}

// The five arrays run in parallel: position i in each belongs to the same day, so an entry must be
// appended to all of them or to none.
void addDayArrays(const T_Statistics7Days &summary, QJsonObject &out)
{
    QJsonArray speed, dates, words, writeTime, growth;
    for (const T_Statistics &day : summary.days) {
        // The daily figures go out as strings, unlike the plain numbers in historyData.
        speed.append(QString::number(day.writeSpeed));
        dates.append(day.date);
        words.append(QString::number(day.wordCount));
        writeTime.append(QString::number(minutesOf(day.writeTime)));
        // A day on which more was deleted than written counts as no growth: a netIncrease of -120
        // becomes "0".
        growth.append(QString::number(qMax(0, day.netIncrease)));
    }
    out.insert(QStringLiteral("speedData"), speed);
    out.insert(QStringLiteral("timeData"), dates);
    out.insert(QStringLiteral("wordData"), words);
    out.insert(QStringLiteral("writeTimeData"), writeTime);
    out.insert(QStringLiteral("NetGrowthWord"), growth);
}
}

void CUserJobManager::loadTodayStatistics()
{
    const int uid = m_store->authorInfo.uid;
    // Without a valid uid there are no rows to look up, and the records in the store stay as they
    // are.
    if (uid < 1)
        return;
    // The date is set before the query because the same record is handed to the database call.
    m_store->todayStatistics.date = currentDate();
    m_db->getTodayStatistics(uid, m_store->todayStatistics);
    m_store->clientStatistics.date = currentDate();
    m_db->getClientStatistics(uid, m_store->clientStatistics);
}

void CUserJobManager::authorCountJson(QString &out)
{
    const TS_Author_Info &author = m_store->authorInfo;
    T_Statistics7Days summary;
    const QDate today = QDate::currentDate();
    const int dayCount = int(summary.days.size());
    // The days run from oldest to today. With seven days, i = 0 gives today minus 6 and i = 6
    // gives today itself. The dates are in place before the summary is read from the database.
    for (int i = 0; i < dayCount; ++i)
        summary.days[size_t(i)].date = today.addDays(i - (dayCount - 1)).toString(kDateFormat);
    m_db->getStatisticsSummary(author.uid, summary);

    TC_AuthorCount_UserData request;
    request.custom.jobType = WriteJob_AuthorStatistics;
    request.channel = kStatisticsChannel;
    TS_AuthorCount_UserData service;
    // The return value is not needed, since historyOf decides by the reply's head code.
    m_http->authorCount_userData(request, service);

    // The page is the program's own and needs no token: the author's
    // secret never reaches a web page.
    QJsonObject page{{QStringLiteral("historyData"), historyOf(service, summary)}};
    addDayArrays(summary, page);
    const CSystemManager *system = CSystemManager::getInstance();
    page.insert(QStringLiteral("levelName"), system->getLevelName(author.userLevel));
    page.insert(QStringLiteral("levelImg"), system->getLevelField(author.userLevel, kLevelImageField));
    page.insert(QStringLiteral("userScore"), author.userScore);
    out = compactJson(page);
}
