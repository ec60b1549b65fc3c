/*
 * Reads, adds, deletes and updates a user's memo rows in the local database. Each method fills a
 * statement template with its values and runs it, and a failed statement comes back as false.
 * Adding a memo does more than write the row: it hands the new local id back in the request and
 * raises a memo counter in the database and in the shared in-memory settings.
 */
#include "db/corvanedb.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/bookrecords.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_memo.h"

using namespace BookSql;

namespace {

// Takes the columns in the order kSelectMemos names them; the book and
// chapter names stay empty.
T_Memo *readMemo(const QSqlQuery &row)
{
    auto *memo = new T_Memo;
    // The index moves on by one with each read, so adding, dropping or reordering a line shifts
    // every field after it.
    int column = 0;
    memo->localId = row.value(column++).toInt();
    memo->color = row.value(column++).toString();
    memo->memoId = row.value(column++).toInt();
    memo->content = row.value(column++).toString();
    memo->updateTime = row.value(column++).toInt();
    memo->colorUpdateTime = row.value(column++).toInt();
    memo->bookId = row.value(column++).toInt();
    memo->chapterId = row.value(column++).toInt();
    memo->localBookId = row.value(column++).toInt();
    memo->localChapterId = row.value(column++).toInt();
    memo->x = row.value(column++).toFloat();
    memo->y = row.value(column++).toFloat();
    memo->isHold = row.value(column++).toInt() != 0;
    memo->width = row.value(column++).toInt();
    memo->height = row.value(column++).toInt();
    return memo;
}

}

// Appends to the list without clearing it, and the caller takes over the new objects. On false the
// list is as it was passed in.
bool COrvaneDb::getMemos(int uid, QList<T_Memo *> &memos)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!sqlExec(query, sqlFill(kSelectMemos, uid)))
        return false;
    while (query.next())
        memos.append(readMemo(query));
    return true;
}

bool COrvaneDb::addMemo(int uid, TC_Memo_Add &request)
{
    if (!sqlExec(sqlFill(kInsertMemo, request.color, request.content, request.updateTime, request.updateTime,
                         request.custom.memoId, uid)))
        return false;
    request.custom.localMemoId = lastInsertId(QStringLiteral("tb_memo"));
    // The count only grows: it counts the memos ever written, not those kept.
    if (!sqlExec(sqlFill(kCountMemo, uid)))
        return false;
    // Raised only after the stored count, so a failed statement leaves the two in step.
    ++CPublicManager::instance()->userConf.system.memoCount;
    return true;
}

bool COrvaneDb::deleteMemo(int uid, TC_Memo_Del &request)
{
    return sqlExec(sqlFill(kDeleteMemo, request.custom.localMemoId, uid));
}

bool COrvaneDb::updateMemo(int uid, T_Memo *memo)
{
    if (!memo)
        return false;
    // The arguments follow the placeholders of the template: localId and uid stand before the hold
    // flag and the size, not at the end.
    return sqlExec(sqlFill(kUpdateMemo, memo->color, memo->content, memo->updateTime, memo->colorUpdateTime,
                           memo->bookId, memo->chapterId, memo->localBookId, memo->localChapterId, memo->x, memo->y,
                           memo->localId, uid, memo->isHold, memo->width, memo->height));
}
