/*
 * Keeps the queue of changes that wait in tb_job to be sent to the service. addLocalJob looks up a
 * rule by job type, which may first purge rows of a deleted object and then either inserts a row
 * or merges the change into a pending one; the row's id comes back in custom.jobId. Reading goes
 * by ascending jobId, so a merged change keeps its place in the queue. The runner's queries are
 * kept prepared and are finished after each use, and a row can be deleted on condition that its
 * content has not changed meanwhile.
 */
#include "db/corvanedb.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

#include "common/helpers.h"
#include "common/jobtypes.h"
#include "common/jsontext.h"
#include "common/sqltext.h"
#include "manager/cpublicmanager.h"

namespace {

// Statement templates of tb_job.
namespace JobSql {
// Bound values: a row's content may hold the texts of twenty chapters.
const QString kInsert = QStringLiteral(
    "insert into tb_job(uid,jobType,localBookId,bookId,localVolumeId,volumeId,localChapterId,chapterId,"
    "localMemoId,memoId,content,createTime,ext1) values(?,?,?,?,?,?,?,?,?,?,?,?,?);");
// "order by jobId" makes the newest matching row the last one read, which
// is the row a merge goes into.
const QString kSelectOfUser = QStringLiteral(
    "select jobId from tb_job where uid = %1 and jobType = %2 order by jobId asc");
// ext1 adds up over the merged changes: a pending 2 and a new 3 give 5. The row's createTime stays
// that of the first change.
const QString kUpdateOfUser = QStringLiteral("update tb_job set content = '%1',ext1 = ext1 + %2 where jobId = %3");
// foldInto reads the id and the content of this select and the next two by position, so those two
// columns must stay first and in this order.
const QString kSelectOfBook = QStringLiteral(
    "select jobId,content from tb_job where uid = %1 and jobType = %2 and localBookId = %3 order by jobId asc");
const QString kSelectOfChapter = QStringLiteral(
    "select jobId,content from tb_job where uid = %1 and jobType = %2 and localChapterId = %3 order by jobId asc");
const QString kSelectOfMemo = QStringLiteral(
    "select jobId,content from tb_job where uid = %1 and jobType = %2 and localMemoId = %3 order by jobId asc");
// An outline is identified by ext1, and the rows are not narrowed down to a user.
const QString kSelectOfOutline = QStringLiteral(
    "select * from tb_job where jobType = %1 and ext1 = %2 order by jobId asc");
const QString kUpdateMerged = QStringLiteral("update tb_job set content = '%1',createTime = %2 where jobId = %3");
const QString kDeleteOfOutline = QStringLiteral(
    "delete from tb_job where (jobType = %1 or jobType = %2 or jobType = %3) and ext1 = %4");
// A whole row, its columns in the order readJobRow reads them.
const QString kSelectRows = QStringLiteral(
    "select jobId,uid,jobType,localBookId,bookId,localVolumeId,volumeId,localChapterId,chapterId,localMemoId,"
    "memoId,content,createTime,ext1 from tb_job ");
// The runner's statements, run for every job, are kept prepared (bound values).
const QString kSelectOldest = kSelectRows + QStringLiteral("where uid = ? and jobId > ? order by jobId asc limit 1");
// These templates are joined from kSelectRows during static initialisation, which runs in order of
// definition within a file, so kSelectRows must stay above them.
const QString kSelectById = kSelectRows + QStringLiteral("where jobId = ?");
const QString kSelectOlderOfBook =
    kSelectRows + QStringLiteral("where uid = ? and localBookId = ? and jobId < ? order by jobId asc limit 1");
// Comparing the content keeps a row that was merged into after it had been read: the delete then
// matches nothing and the newer change stays queued.
const QString kDeleteUnchanged = QStringLiteral("delete from tb_job where jobId = ? and jobType = ? and content = ?");
const QString kSelectCreatesOfBook =
    kSelectRows + QStringLiteral("where uid = %1 and localBookId = %2 and (jobType = %3 or jobType = %4) order by jobId asc;");
const QString kSelectStatistics = QStringLiteral(
    "select jobId,content from tb_job where uid = %1 and jobType = %2 order by jobId asc");
const QString kInsertStatistics = QStringLiteral(
    "insert into tb_job(content,uid,createTime,jobType) values('%1',%2,%3,%4);");
// Move rows use two columns in their own way: createTime holds the local id of the chapter moved
// from, and ext1 that of the chapter moved to.
const QString kSelectMoves = QStringLiteral(
    "select * from tb_job where jobType = %1 and ( createTime = %2 or ext1 = %3);");
}

const QString kJobTable = QStringLiteral("tb_job");
const QString kJobIdColumn = QStringLiteral("jobId");
const QString kContentColumn = QStringLiteral("content");

// What a pending book edit takes from a newer one.
const QStringList kBookEditKeys = {
    QStringLiteral("channelType"), QStringLiteral("cateId"), QStringLiteral("bookName"), QStringLiteral("intro"),
    QStringLiteral("coverUrl"), QStringLiteral("localCover"), QStringLiteral("cateFid")};
// The place of a memo: where it is pinned, where its window stands and how large it is.
const QStringList kMemoPlaceKeys = {
    QStringLiteral("bookId"), QStringLiteral("localBookId"), QStringLiteral("chapterId"),
    QStringLiteral("localChapterId"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("isHold"),
    QStringLiteral("width"), QStringLiteral("height")};
// Counters of a day's statistics that add up; "writeSpeed" is the day's highest.
const QStringList kStatisticsSums = {
    QStringLiteral("wordCount"), QStringLiteral("writeTime"), QStringLiteral("wordCountAll"),
    QStringLiteral("netIncrease"), QStringLiteral("outlineNum"), QStringLiteral("memoNum")};

// Folds the listed keys of a change into the pending row that the query
// found, the last one read; the row keeps its id and so its place in the
// queue. No value when there is no pending row or it holds no JSON object:
// the change then needs a row of its own.
std::optional<bool> foldInto(COrvaneDb &db, T_Http_Custom &custom, QSqlQuery &query, const QJsonObject &change,
                             const QStringList &keys, int createTime)
{
    // Reading on to the last row picks the newest one. Older rows are not tried if that one is
    // damaged. The three results differ for the caller: no value asks for an insert, true means
    // merged, and false means that the update failed and nothing should be inserted.
    int jobId = 0;
    QString content;
    while (query.next()) {
        jobId = query.value(0).toInt();
        content = query.value(1).toString();
    }
    if (jobId <= 0)
        return std::nullopt;
    QJsonObject stored;
    if (!parseJsonObject(content, stored)) {
        COrvaneDb::logDamagedJobRow(jobId, content);
        return std::nullopt;
    }
    // Keys outside the list keep their stored value: {"name":"A"} with a change {"content":"B"}
    // and the key "content" becomes {"name":"A","content":"B"}.
    for (const QString &key : keys)
        COrvaneDb::copyJsonKey(change, stored, key);
    // The row also takes the time of the newer change. Its ext1 is not touched.
    if (!db.sqlExec(sqlFill(JobSql::kUpdateMerged, compactJson(stored), createTime, jobId)))
        return false;
    custom.jobId = jobId;
    return true;
}

// The key names must match kStatisticsSums, since addStatistics looks the counters up by name and
// a missing one would count as 0.
QJsonObject statisticsObject(const T_Statistics &day)
{
    QJsonObject object;
    object.insert(QStringLiteral("date"), day.date);
    object.insert(QStringLiteral("wordCount"), day.wordCount);
    object.insert(QStringLiteral("writeSpeed"), day.writeSpeed);
    object.insert(QStringLiteral("writeTime"), day.writeTime);
    object.insert(QStringLiteral("wordCountAll"), day.wordCountAll);
    object.insert(QStringLiteral("netIncrease"), day.netIncrease);
    object.insert(QStringLiteral("outlineNum"), day.outlineNum);
    object.insert(QStringLiteral("memoNum"), day.memoNum);
    return object;
}

// Works on a copy of the stored object, so its date and unknown keys survive. A stored wordCount
// of 100 and a new one of 20 give 120, while writeSpeed is replaced by the value passed in.
QJsonObject addStatistics(QJsonObject stored, const T_Statistics &day)
{
    const QJsonObject added = statisticsObject(day);
    for (const QString &key : kStatisticsSums)
        stored.insert(key, stored.value(key).toInt() + added.value(key).toInt());
    stored.insert(QStringLiteral("writeSpeed"), day.writeSpeed);
    return stored;
}

// Purges before a deletion is queued. An id of 0 would name every row that
// belongs to no such object, so nothing is purged for it.
using Purge = void (*)(COrvaneDb &db, const T_Http_Custom &custom, int ext1);

// The result of the delete is not reported, because addLocalJob queues the deletion either way.
void purgeByKey(COrvaneDb &db, const QString &column, int key)
{
    if (key > 0)
        db.deleteByKey(kJobTable, column, key);
}

// Only a book deleted for good takes its pending rows with it. One sent to
// the bin keeps them, as it may come back: its new volumes, chapters and
// texts then reach the service ahead of the recycle, as the author made them.
void purgeBookRows(COrvaneDb &db, const T_Http_Custom &custom, int)
{
    purgeByKey(db, QStringLiteral("localBookId"), custom.localBookId);
}

void purgeChapterRows(COrvaneDb &db, const T_Http_Custom &custom, int)
{
    purgeByKey(db, QStringLiteral("localChapterId"), custom.localChapterId);
}

void purgeMemoRows(COrvaneDb &db, const T_Http_Custom &custom, int)
{
    purgeByKey(db, QStringLiteral("localMemoId"), custom.localMemoId);
}

// Outline rows are found through ext1 instead of an id in custom. Earlier create, update and
// delete rows of the outline all go.
void purgeOutlineRows(COrvaneDb &db, const T_Http_Custom &, int ext1)
{
    if (ext1 > 0)
        db.deleteOutlineJobs(ext1);
}

using Writer = bool (COrvaneDb::*)(T_Http_Custom &, const QString &, int, int);

// How a change of one job type reaches the table.
struct JobRule
{
    // Null means that nothing is purged. Together with the plain insert below, this is the rule
    // for job types missing from the table.
    Purge purge = nullptr;
    Writer write = &COrvaneDb::insertLocalJob;
};

// Built on the first call and shared afterwards. List a type here if it needs a purge or a merge;
// the others get a row for each change. The chapter and memo types that merge are stored under the
// common edit types, not under their own.
const QHash<int, JobRule> &jobRules()
{
    static const QHash<int, JobRule> rules = {
        {WriteJob_AuthorInfo, {nullptr, &COrvaneDb::updateLocalJob_User}},
        {WriteJob_OwnSensitiveWords, {nullptr, &COrvaneDb::updateLocalJob_User}},
        {WriteJob_BookDeleteHard, {&purgeBookRows, &COrvaneDb::insertLocalJob}},
        {WriteJob_BookEdit, {nullptr, &COrvaneDb::updateLocalJob_Book}},
        {WriteJob_ChapterDelete, {&purgeChapterRows, &COrvaneDb::insertLocalJob}},
        {WriteJob_ChapterRename, {nullptr, &COrvaneDb::updateLocalJob_Chapter}},
        {WriteJob_ChapterText, {nullptr, &COrvaneDb::updateLocalJob_Chapter}},
        {WriteJob_OutlineUpdate, {nullptr, &COrvaneDb::updateLocalJob_Outline}},
        {WriteJob_OutlineDelete, {&purgeOutlineRows, &COrvaneDb::insertLocalJob}},
        {WriteJob_MemoDelete, {&purgeMemoRows, &COrvaneDb::insertLocalJob}},
        {WriteJob_MemoColor, {nullptr, &COrvaneDb::updateLocalJob_Memo}},
        {WriteJob_MemoText, {nullptr, &COrvaneDb::updateLocalJob_Memo}},
        {WriteJob_MemoPlace, {nullptr, &COrvaneDb::updateLocalJob_Memo}},
    };
    return rules;
}

// A batch row names its chapters inside its JSON content, so its columns cannot answer this.
// Content that is no array counts as not naming the chapter, and an entry without "local_id" reads
// as 0.
bool batchNamesChapter(const QString &content, int localChapterId)
{
    QJsonArray chapters;
    if (!parseJsonArray(content, chapters))
        return false;
    for (const QJsonValue &chapter : chapters) {
        if (chapter.toObject().value(QLatin1String("local_id")).toInt() == localChapterId)
            return true;
    }
    return false;
}

// The positions follow the column list of kSelectRows, so both have to change together. Queries
// made with "select *" must not be read this way.
void readJobRow(const QSqlQuery &query, T_JobData &row)
{
    row.jobId = query.value(0).toInt();
    row.uid = query.value(1).toInt();
    row.jobType = query.value(2).toInt();
    row.localBookId = query.value(3).toInt();
    row.bookId = query.value(4).toInt();
    row.localVolumeId = query.value(5).toInt();
    row.volumeId = query.value(6).toInt();
    row.localChapterId = query.value(7).toInt();
    row.chapterId = query.value(8).toInt();
    row.localMemoId = query.value(9).toInt();
    row.memoId = query.value(10).toInt();
    row.content = query.value(11).toString();
    row.createTime = query.value(12).toInt();
    row.ext1 = query.value(13).toInt();
}

}

// Entry point for queuing a change. The caller fills in the job type and the object ids; the user
// id is overwritten with that of the current author. True means that the change is in the table
// and custom.jobId names its row.
bool COrvaneDb::addLocalJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    // Reset so that an id left from an earlier use cannot pass for success in the final check.
    custom.jobId = 0;
    custom.uid = CPublicManager::instance()->authorInfo.uid;
    // The rule is fetched before writing, as a writer may change custom.jobType. An unlisted type
    // yields a default JobRule, hence a plain insert.
    const JobRule rule = jobRules().value(custom.jobType);
    // A failed purge leaves older rows of a deleted object in the queue; the
    // deletion itself is still queued behind them.
    if (rule.purge)
        rule.purge(*this, custom, ext1);
    // Writing must follow the purge. The other way round, the purge would match the new deletion
    // row by the same key and remove it too.
    return (this->*rule.write)(custom, content, createTime, ext1) && custom.jobId > 0;
}

// Adds a row without looking for a pending one. The merging writers also end here when they find
// nothing to merge into. custom.jobId is set once the new id is known to be above 0.
bool COrvaneDb::insertLocalJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    QSqlQuery query(m_db);
    if (!sqlPrepare(query, JobSql::kInsert)
        || !sqlExecBound(query, {custom.uid, custom.jobType, custom.localBookId, custom.bookId,
                                 custom.localVolumeId, custom.volumeId, custom.localChapterId, custom.chapterId,
                                 custom.localMemoId, custom.memoId, content, createTime, ext1}))
        return false;
    const int jobId = query.lastInsertId().toInt();
    if (jobId <= 0)
        return false;
    custom.jobId = jobId;
    return true;
}

// Returns the newest matching row, 0 if there is none and -1 if the query failed. The caller needs
// the difference: 0 leads to an insert, -1 must not, or a second row could be queued beside an
// existing one.
int COrvaneDb::userJobId(int uid, int jobType)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectOfUser, uid, jobType)))
        return -1;
    int jobId = 0;
    while (query.next())
        jobId = query.value(0).toInt();
    return jobId;
}

// Keeps one pending row per user and job type. The new content replaces the old as a whole,
// without merging keys, and createTime is used just for a new row.
bool COrvaneDb::updateLocalJob_User(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    const int jobId = userJobId(custom.uid, custom.jobType);
    if (jobId < 0)
        return false;
    if (jobId == 0)
        return insertLocalJob(custom, content, createTime, ext1);
    if (!sqlExec(sqlFill(JobSql::kUpdateOfUser, content, ext1, jobId)))
        return false;
    custom.jobId = jobId;
    return true;
}

// Content that is no JSON object is refused before the table is touched, as it could not take part
// in a later merge. A first edit is stored exactly as passed; later ones contribute the keys of
// kBookEditKeys.
bool COrvaneDb::updateLocalJob_Book(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    QJsonObject edit;
    if (!parseJsonObject(content, edit)) {
        qDebug().noquote() << "book edit without valid JSON not queued:" << content;
        return false;
    }
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectOfBook, custom.uid, custom.jobType, custom.localBookId)))
        return false;
    if (const auto folded = foldInto(*this, custom, query, edit, kBookEditKeys, createTime))
        return *folded;
    return insertLocalJob(custom, content, createTime, ext1);
}

// Gathers renames and text changes of a chapter in one edit row. Here content is the bare name or
// text and is wrapped in an object first. A rename to "Two" followed by the text "abc" leaves a
// single row with {"name":"Two","content":"abc"}.
bool COrvaneDb::updateLocalJob_Chapter(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    qDebug() << "COrvaneDb::updateLocalJob_Chapter ================";
    const QString key = custom.jobType == WriteJob_ChapterRename ? QStringLiteral("name") : QStringLiteral("content");
    const QJsonObject change{{key, content}};
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectOfChapter, custom.uid, WriteJob_ChapterEdit, custom.localChapterId)))
        return false;
    if (const auto folded = foldInto(*this, custom, query, change, {key}, createTime))
        return *folded;
    qDebug() << "t_custom.jobType = WriteJob_ChapterEdit =====================";
    // The new row has to carry the edit type, because the search above looks for that type and
    // would miss the row at the next change. After a merge, custom.jobType stays as the caller set
    // it.
    custom.jobType = WriteJob_ChapterEdit;
    return insertLocalJob(custom, compactJson(change), createTime, ext1);
}

// Colour, text and place of a memo share one edit row. Colour and text arrive as bare strings and
// are wrapped under their key; a place arrives as a JSON object and is refused if it does not
// parse.
bool COrvaneDb::updateLocalJob_Memo(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    QJsonObject change;
    QStringList keys;
    if (custom.jobType == WriteJob_MemoColor) {
        keys = QStringList{QStringLiteral("color")};
        change.insert(keys.first(), content);
    } else if (custom.jobType == WriteJob_MemoText) {
        keys = QStringList{QStringLiteral("content")};
        change.insert(keys.first(), content);
    } else if (parseJsonObject(content, change)) {
        keys = kMemoPlaceKeys;
    } else {
        qDebug().noquote() << "memo place without valid JSON not queued:" << content;
        return false;
    }
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectOfMemo, custom.uid, WriteJob_MemoEdit, custom.localMemoId)))
        return false;
    // Passing just the keys of this kind of change keeps the others: a new colour leaves a pending
    // text and place as they were.
    if (const auto folded = foldInto(*this, custom, query, change, keys, createTime))
        return *folded;
    custom.jobType = WriteJob_MemoEdit;
    return insertLocalJob(custom, compactJson(change), createTime, ext1);
}

// An outline update replaces the whole pending content, so the content must be complete. If the
// search itself fails, jobId stays 0 and the change gets a row of its own, unlike in the book,
// chapter and memo writers.
bool COrvaneDb::updateLocalJob_Outline(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    QSqlQuery query(m_db);
    int jobId = 0;
    if (sqlExec(query, sqlFill(JobSql::kSelectOfOutline, WriteJob_OutlineUpdate, ext1))) {
        while (query.next())
            jobId = query.value(kJobIdColumn).toInt();
    }
    if (jobId <= 0)
        return insertLocalJob(custom, content, createTime, ext1);
    if (!sqlExec(sqlFill(JobSql::kUpdateMerged, content, createTime, jobId)))
        return false;
    custom.jobId = jobId;
    return true;
}

bool COrvaneDb::deleteOutlineJobs(int ext1)
{
    return sqlExec(sqlFill(JobSql::kDeleteOfOutline, WriteJob_OutlineCreate, WriteJob_OutlineUpdate, WriteJob_OutlineDelete, ext1));
}

bool COrvaneDb::deleteJob(int jobId)
{
    return deleteByKey(kJobTable, kJobIdColumn, jobId);
}

// Returns -1 on failure, 0 if the row is gone or no longer has this type and content, and
// otherwise the number of rows deleted. On 0, the job may still be queued with newer content.
int COrvaneDb::deleteJobIfUnchanged(int jobId, int jobType, const QString &content)
{
    QSqlQuery *query = keptQuery(JobSql::kDeleteUnchanged);
    if (!query || !sqlExecBound(*query, {jobId, jobType, content}))
        return -1;
    const int deleted = query->numRowsAffected();
    // The statement outlives this call, so it is reset here to release its hold on the table; the
    // row count is read before that. The pointer belongs to the store of kept queries and must not
    // be deleted.
    query->finish();
    return deleted;
}

// The row is cleared before anything can fail, so data from an earlier read cannot be taken for a
// result. False covers both a failed query and no match.
bool COrvaneDb::readKeptJobRow(const QString &statementTemplate, const QVariantList &values, T_JobData &row)
{
    row.clear();
    QSqlQuery *query = keptQuery(statementTemplate);
    if (!query || !sqlExecBound(*query, values))
        return false;
    const bool found = query->next();
    if (found)
        readJobRow(*query, row);
    query->finish();
    return found;
}

// Fetches the next row after afterJobId, which lets a caller step over a job without deleting it.
// With rows 4 and 7 queued, 0 gives row 4 and 4 gives row 7. There is no return value, so the
// caller has to look at the row.
void COrvaneDb::getUserJobData(T_JobData &row, int uid, int afterJobId)
{
    readKeptJobRow(JobSql::kSelectOldest, {uid, afterJobId}, row);
    qDebug().noquote() << QStringLiteral("读取未完成任务,id=") + QString::number(row.jobId)
            + QStringLiteral(" type=") + QString::number(row.jobType);
}

bool COrvaneDb::getJobData(int jobId, T_JobData &row)
{
    return readKeptJobRow(JobSql::kSelectById, {jobId}, row);
}

// Gives the oldest row of the book that is queued before jobId: with 3, 5 and 9 pending, asking
// for 9 gives 3. Jobs without a book share the id 0 and do not belong together, hence the check.
void COrvaneDb::getOlderBookJob(T_JobData &row, int uid, int localBookId, int jobId)
{
    row.clear();
    if (localBookId > 0)
        readKeptJobRow(JobSql::kSelectOlderOfBook, {uid, localBookId, jobId}, row);
}

// Finds the pending job that will create a chapter, be it a single add or a batch. The single one
// is matched by its column, the batch by its content. The oldest match wins.
void COrvaneDb::getChapterCreateJob(T_JobData &row, int uid, int localBookId, int localChapterId)
{
    row.clear();
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectCreatesOfBook, uid, localBookId, WriteJob_ChapterAdd,
                                WriteJob_ChapterBatchCreate)))
        return;
    while (query.next()) {
        // Read into a local row first, so that the caller's row stays cleared when nothing
        // matches.
        T_JobData create;
        readJobRow(query, create);
        if (create.jobType == WriteJob_ChapterAdd ? create.localChapterId == localChapterId
                                                  : batchNamesChapter(create.content, localChapterId)) {
            row = create;
            return;
        }
    }
}

// Keeps one row per user and date and returns its id, or 0 if the statistics could not be looked
// up or inserted. A row that does not parse is logged and skipped, so it does not block the count
// of the day.
int COrvaneDb::updateStatisticsJob(int uid, T_Statistics &day)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectStatistics, uid, WriteJob_Statistics)))
        return 0;
    while (query.next()) {
        const int jobId = query.value(0).toInt();
        const QString content = query.value(1).toString();
        QJsonObject stored;
        if (!parseJsonObject(content, stored)) {
            COrvaneDb::logDamagedJobRow(jobId, content);
            continue;
        }
        if (stored.value(QStringLiteral("date")).toString() != day.date)
            continue;
        sqlExec(sqlFill(JobSql::kUpdateMerged, compactJson(addStatistics(stored, day)), serverNow(), jobId));
        return jobId;
    }
    if (!sqlExec(sqlFill(JobSql::kInsertStatistics, compactJson(statisticsObject(day)), uid, serverNow(),
                         WriteJob_Statistics)))
        return 0;
    // A negative id is turned into 0, so callers have one value to test for failure.
    return qMax(0, lastInsertId(kJobTable));
}

// Writes a chapter's service id into the pending moves that name the chapter by its local id. True
// means that the rows could be searched, even if none matched.
bool COrvaneDb::updateMoveJobChapterId(int localChapterId, int chapterId)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(JobSql::kSelectMoves, WriteJob_ChapterMoveList, localChapterId, localChapterId)))
        return false;
    while (query.next()) {
        const int jobId = query.value(kJobIdColumn).toInt();
        const QString content = query.value(kContentColumn).toString();
        QJsonArray moves;
        if (!parseJsonArray(content, moves)) {
            COrvaneDb::logDamagedJobRow(jobId, content);
            continue;
        }
        // An empty array has no first element to read or replace.
        if (moves.isEmpty())
            continue;
        // Just the first move of the list is changed. toObject gives a copy, which is why it is
        // put back into the array below.
        QJsonObject first = moves.first().toObject();
        // For a row with createTime 12 and ext1 15, chapter 15 sets "to_chapter_id" and chapter 12
        // sets "from_chapter_id". The target is tested first, so it decides if both columns match.
        const bool isTarget = query.value(QStringLiteral("ext1")).toInt() == localChapterId;
        const QString key = isTarget ? QStringLiteral("to_chapter_id") : QStringLiteral("from_chapter_id");
        first.remove(key);
        first.insert(key, chapterId);
        moves.replace(0, first);
        updateTextByKey(kJobTable, kJobIdColumn, jobId, kContentColumn, compactJson(moves));
    }
    return true;
}

void COrvaneDb::logDamagedJobRow(int jobId, const QString &content)
{
    qDebug().noquote() << "tb_job row" << jobId << "holds no valid JSON, left as it is:" << content;
}

// Parses the content of a row that was already read. On failure it logs the row and leaves it in
// the queue; what happens to the job is up to the caller.
bool COrvaneDb::readJobObject(const T_JobData &row, QJsonObject &content)
{
    if (parseJsonObject(row.content, content))
        return true;
    logDamagedJobRow(row.jobId, row.content);
    return false;
}
