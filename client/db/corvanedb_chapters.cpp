/*
 * Loads a book's chapters from the local database and writes single chapters, batches and new
 * orderings back. Loading leaves the text out; getChapterContent fetches it for one chapter at a
 * time. The writing methods fill a statement template with the fields of a T_Chapter, and those
 * that change an existing chapter pass its localId, which comes from loading or from
 * addChaptersWithContent. Apart from the load flags, the text and that id, the objects in memory
 * stay as the caller set them.
 */
#include "db/corvanedb.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QVariant>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"
#include "remote/apirecords_chapters.h"

using namespace BookSql;

namespace {

// The chapter recycle bin shows what was recycled within the last 30 days.
constexpr qint64 kRecycleWindowSeconds = 2592000;

// Takes the columns in the order kSelectChapters names them.
T_Chapter *readChapter(const QSqlQuery &row)
{
    // The caller owns the object. Each value is taken by position, so a column added to the select
    // needs its line at the same place here, or all later fields shift by one.
    auto *chapter = new T_Chapter;
    int column = 0;
    chapter->name = row.value(column++).toString().trimmed();
    chapter->bookId = row.value(column++).toInt();
    chapter->orderNum = row.value(column++).toInt();
    chapter->chapterId = row.value(column++).toInt();
    chapter->createTime = row.value(column++).toInt();
    chapter->updateTime = row.value(column++).toInt();
    chapter->localBookId = row.value(column++).toInt();
    chapter->localId = row.value(column++).toInt();
    chapter->status = row.value(column++).toInt();
    chapter->wordCount = row.value(column++).toInt();
    chapter->recycleTime = row.value(column++).toInt();
    chapter->volumeId = row.value(column++).toInt();
    chapter->localVolumeId = row.value(column++).toInt();
    chapter->conflict = row.value(column++).toInt();
    return chapter;
}

void freeChapters(QList<T_Chapter *> &chapters)
{
    qDeleteAll(chapters);
    chapters.clear();
}

}

// Both lists are freed before the query runs, so pointers taken from them earlier dangle after
// this call, even when it fails. On a failed query the lists stay empty and chaptersLoaded keeps
// its former value.
bool COrvaneDb::getChapters(T_Book *book)
{
    if (!book || book->localId < 1)
        return false;
    freeChapters(book->chapters);
    freeChapters(book->recycledChapters);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!sqlExec(query, sqlFill(kSelectChapters, book->localId)))
        return false;
    const qint64 now = serverNow();
    // Status 0 marks a recycled chapter. One recycled 2591999 seconds ago still goes to the bin
    // list; at exactly 2592000 the object is dropped, though its row stays in the table.
    while (query.next()) {
        T_Chapter *chapter = readChapter(query);
        if (chapter->status != 0)
            book->chapters.append(chapter);
        else if (now - chapter->recycleTime < kRecycleWindowSeconds)
            book->recycledChapters.append(chapter);
        else
            delete chapter;
    }
    book->chaptersLoaded = true;
    return true;
}

// True means that the query ran, not that a row was found. With no row, content and contentLoaded
// are left unchanged, so the flag tells whether the text is there.
bool COrvaneDb::getChapterContent(T_Chapter *chapter)
{
    if (!chapter || chapter->localId < 1)
        return false;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!sqlExec(query, sqlFill(kSelectChapterContent, chapter->localId)))
        return false;
    if (query.next()) {
        chapter->content = query.value(0).toString();
        chapter->contentLoaded = true;
    }
    return true;
}

bool COrvaneDb::addChapter(TC_Chapter_Add &request, int orderNum)
{
    const T_Http_Custom &custom = request.custom;
    return sqlExec(sqlFill(kInsertChapter, custom.localBookId, custom.bookId, custom.localVolumeId, custom.volumeId,
                           request.chapterName, request.updateTime, orderNum, custom.chapterId));
}

bool COrvaneDb::addChapterWithContent(T_Chapter *chapter)
{
    return chapter && addChaptersWithContent({chapter});
}

// The statement is prepared once and run per chapter, and each chapter receives its new row id as
// localId. Entries must not be null. The first failure ends the loop: chapters before it keep
// their ids, and no transaction is opened here, so a caller wanting all or none must hold one.
bool COrvaneDb::addChaptersWithContent(const QList<T_Chapter *> &chapters)
{
    QSqlQuery query(m_db);
    if (!sqlPrepare(query, kInsertChapterWithContent))
        return false;
    for (T_Chapter *chapter : chapters) {
        if (!sqlExecBound(query, {chapter->localBookId, chapter->bookId, chapter->name, chapter->createTime,
                                  chapter->orderNum, chapter->chapterId, chapter->content, chapter->wordCount,
                                  chapter->localVolumeId}))
            return false;
        chapter->localId = query.lastInsertId().toInt();
    }
    return true;
}

// The pending jobs are removed after the chapter itself, and are left alone if that first
// statement fails.
bool COrvaneDb::deleteChapter(int localChapterId)
{
    return sqlExec(sqlFill(kDeleteChapter, localChapterId)) && sqlExec(sqlFill(kDeleteChapterJobs, localChapterId));
}

bool COrvaneDb::updateChapterPlace(T_Chapter *chapter)
{
    if (!chapter)
        return false;
    // Recycling stamps the server time from which getChapters measures the 30 days; another status
    // resets it to 0. A repeated call with status 0 starts the period again. chapter->recycleTime
    // is not updated.
    const qint64 recycleTime = chapter->status == 0 ? serverNow() : 0;
    return sqlExec(sqlFill(kUpdateChapterPlace, chapter->orderNum, chapter->status, recycleTime, chapter->volumeId,
                           chapter->localVolumeId, chapter->localId));
}

// A move renumbers a whole volume: one statement, or where the SQLite
// library lacks JSON or UPDATE FROM, one statement per row, all or none
// (also within a caller's transaction).
bool COrvaneDb::updateChapterOrders(const QList<T_Chapter *> &chapters)
{
    // Chapter 7 moved to order 3 in volume 40, local volume 4, becomes [7,3,40,4]. The entries
    // carry no names, so their order is part of the contract with the statement.
    QJsonArray places;
    for (const T_Chapter *chapter : chapters)
        places.append(QJsonArray{chapter->localId, chapter->orderNum, chapter->volumeId, chapter->localVolumeId});
    // A failure here is expected on some SQLite libraries and leads to the row-by-row path, so it
    // is not yet an error.
    QSqlQuery bulk(m_db);
    if (bulk.exec(sqlFill(kUpdateChapterOrders, compactJson(places))))
        return true;
    if (!sqlExec(kSavepointOrders))
        return false;
    for (const T_Chapter *chapter : chapters) {
        if (!sqlExec(sqlFill(kUpdateChapterOrder, chapter->orderNum, chapter->volumeId, chapter->localVolumeId,
                             chapter->localId))) {
            // Rolling back to a savepoint undoes the rows but leaves the savepoint open; the
            // release then closes it, so that it does not linger in a caller's transaction.
            sqlExec(kRollbackOrders);
            sqlExec(kReleaseOrders);
            return false;
        }
    }
    return sqlExec(kReleaseOrders);
}

// The text and word count are passed along with the ids, whatever contentLoaded says, so the
// chapter must carry its content before this call.
bool COrvaneDb::updateChapterFromServer(T_Chapter *chapter)
{
    if (!chapter)
        return false;
    return sqlExec(sqlFill(kUpdateChapterFromServer, chapter->chapterId, chapter->localBookId, chapter->bookId,
                           chapter->orderNum, chapter->name, chapter->content, chapter->wordCount, chapter->status,
                           chapter->createTime, chapter->localId));
}

bool COrvaneDb::updateChapterContent(T_Chapter *chapter)
{
    if (!chapter)
        return false;
    return sqlExec(sqlFill(kUpdateChapterContent, chapter->content, chapter->wordCount, chapter->updateTime,
                           chapter->localId));
}

bool COrvaneDb::renameChapter(T_Chapter *chapter)
{
    return chapter && sqlExec(sqlFill(kRenameChapter, chapter->name, chapter->localId));
}

bool COrvaneDb::setChapterConflict(T_Chapter *chapter)
{
    return chapter && sqlExec(sqlFill(kSetChapterConflict, chapter->conflict, chapter->localId));
}

// The template takes the amount first, unlike the parameter list; swapping the integers would
// compile without complaint.
bool COrvaneDb::shiftChapterOrder(int bookId, int localVolumeId, int position, int amount)
{
    return sqlExec(sqlFill(kShiftChapterOrder, amount, bookId, localVolumeId, position));
}
