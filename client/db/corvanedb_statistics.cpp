/*
 * Keeps writing statistics per user and day, in one set of rows for the author's own figures and
 * another for client counters. Rows are looked up by user and date and made when first needed.
 * During the day the caller collects amounts in a T_Statistics and passes them on by type, while
 * figures from the service are stored through saveStatistics. The summary joins overall records
 * with the rows of the recent days.
 */
#include "db/corvanedb.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

#include "common/sqltext.h"
#include "common/userrecords.h"
#include "db/corvanedb_usersql.h"
#include "remote/apirecords_author.h"

using namespace UserSql;

namespace {
// The start value of a new day's counters, in the same comma-separated form that
// getClientStatistics splits.
const QString kEmptyClientCounters = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0");
const QLatin1Char kCounterSeparator(',');
}

// Looks before it inserts, so calling it again for the same day adds no second row.
bool COrvaneDb::ensureTodayStatistics(int uid, const QString &date)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(kSelectStatisticsDay, uid, date)))
        return false;
    if (query.next())
        return true;
    return sqlExec(sqlFill(kInsertStatisticsDay, uid, date));
}

// Only an empty date gives false. The writing speed is carried over from the stored row, or set to
// 0 when the day has none and a row is made for it.
bool COrvaneDb::getTodayStatistics(int uid, T_Statistics &statistics)
{
    if (statistics.date.isEmpty())
        return false;
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(kSelectTodayStatistics, uid, statistics.date)))
        return true;
    if (query.next()) {
        statistics.writeSpeed = query.value(QStringLiteral("writeSpeed")).toInt();
    } else {
        ensureTodayStatistics(uid, statistics.date);
        statistics.writeSpeed = 0;
    }
    // The counters hold what is added from now on; the row keeps the day's sums.
    statistics.writeTime = 0;
    statistics.wordCount = 0;
    statistics.wordCountAll = 0;
    statistics.netIncrease = 0;
    statistics.outlineNum = 0;
    statistics.memoNum = 0;
    return true;
}

// The type picks which counters are written; the others in the record are left out of the
// statement. An empty date is refused, as no row could be found by it.
bool COrvaneDb::updateUserStatistics(int uid, T_Statistics &statistics, StatisticsType type)
{
    if (statistics.date.isEmpty())
        return false;
    qDebug() << "ssssssssssstatistics" << statistics.writeTime << statistics.wordCount << type;
    switch (type) {
    case STATISTICS_WRITING:
        return sqlExec(sqlFill(kAddWritingStatistics, statistics.writeTime, statistics.wordCount,
                               statistics.wordCountAll, statistics.netIncrease, statistics.writeSpeed, uid,
                               statistics.date));
    // Outline and memo changes share one statement that takes both counts, so both fields must be
    // valid whichever of the two types is passed.
    case STATISTICS_OUTLINE:
    case STATISTICS_MEMO:
        return sqlExec(sqlFill(kAddOutlineMemoStatistics, statistics.outlineNum, statistics.memoNum, uid,
                               statistics.date));
    }
    return false;
}

// The lists run in parallel: index i stands for the same day in all five. True means the lists
// fitted together, not that each day was stored.
bool COrvaneDb::saveStatistics(int uid, TS_AuthorCount_UserData *history)
{
    if (!history)
        return false;
    const int days = history->timeData.size();
    // Checked before any row is written, since at(i) must not go past the end of a list. With 7
    // dates and 6 speeds, for instance, nothing is stored.
    if (history->writeTimeData.size() != days || history->wordData.size() != days
        || history->speedData.size() != days || history->increaseData.size() != days)
        return false;
    for (int i = 0; i < days; ++i) {
        const QString &date = history->timeData.at(i);
        QSqlQuery count(m_db);
        // A day whose lookup fails is passed over, and the remaining days are still handled.
        if (!sqlExec(count, sqlFill(kCountStatisticsDay, date, uid)) || !count.next())
            continue;
        const int writeTime = history->writeTimeData.at(i);
        const int words = history->wordData.at(i);
        const int speed = history->speedData.at(i);
        const int increase = history->increaseData.at(i);
        // Mind the argument order: the overwrite ends with date and uid, while the insert starts
        // with uid and date.
        if (count.value(0).toInt() > 0)
            sqlExec(sqlFill(kOverwriteStatisticsDay, writeTime, words, speed, increase, date, uid));
        else
            sqlExec(sqlFill(kInsertServiceStatisticsDay, uid, date, writeTime, words, speed, increase));
    }
    return true;
}

// Fills the caller's summary in place. If the first query fails nothing is changed; if the second
// fails the records are set but the days are not.
void COrvaneDb::getStatisticsSummary(int uid, T_Statistics7Days &summary)
{
    QSqlQuery records(m_db);
    if (!sqlExec(records, sqlFill(kSelectStatisticsRecords, uid)))
        return;
    if (records.next()) {
        summary.maxWriteTime = records.value(0).toInt();
        summary.maxWord = records.value(1).toInt();
        summary.maxSpeed = records.value(2).toInt();
        summary.sumWord = records.value(3).toInt();
        summary.sumWriteTime = records.value(4).toInt();
    }
    QSqlQuery days(m_db);
    // The first entry's date is the starting point of the query, so the days must be filled in
    // beforehand with the earliest one in front.
    if (!sqlExec(days, sqlFill(kSelectStatisticsSince, uid, summary.days.front().date)))
        return;
    while (days.next()) {
        const QString date = days.value(QStringLiteral("date")).toString();
        // Rows are matched by date, not by position, because days without writing may have no row.
        // Such entries keep the values the caller gave them.
        for (T_Statistics &day : summary.days) {
            if (day.date != date)
                continue;
            day.writeTime = days.value(QStringLiteral("writeTime")).toInt();
            day.wordCount = days.value(QStringLiteral("wordCount")).toInt();
            day.writeSpeed = days.value(QStringLiteral("writeSpeed")).toInt();
            day.wordCountAll = days.value(QStringLiteral("wordCountAll")).toInt();
            day.netIncrease = days.value(QStringLiteral("netIncrease")).toInt();
        }
    }
}

bool COrvaneDb::ensureClientStatistics(int uid, const QString &date)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(kSelectClientStatisticsDay, uid, date)))
        return false;
    if (query.next())
        return true;
    return sqlExec(sqlFill(kInsertClientStatisticsDay, uid, date, kEmptyClientCounters));
}

bool COrvaneDb::getClientStatistics(int uid, T_ClientStatistics &statistics)
{
    if (statistics.date.isEmpty())
        return false;
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(kSelectClientStatistics, uid, statistics.date)))
        return true;
    if (!query.next()) {
        // The new row holds only zeros, and uv and uvList stay as the caller passed them.
        ensureClientStatistics(uid, statistics.date);
        return true;
    }
    statistics.uv = query.value(QStringLiteral("uv")).toString();
    // A stored "0,3,0" becomes the three entries "0", "3" and "0". Empty parts are kept, so the
    // position of a counter in the list does not shift.
    statistics.uvList = statistics.uv.split(kCounterSeparator);
    return true;
}
