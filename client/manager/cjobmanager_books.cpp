/*
 * Guards the book, volume and memo operations: each request's ids or texts are tested where a test
 * is needed, then the work goes to the book manager, the memo manager or, for single book fields,
 * straight to the database. A failed test returns false before any of them is called. The bounds
 * differ: book and memo changes want a local id above 0, volume changes refuse negative ids and
 * let 0 through. Moving a book to the top is done here, on the shared book list.
 */
#include "manager/cjobmanager.h"

#include <QDebug>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_volumes.h"

bool CJobManager::books_add(TC_Books_AddBook &request)
{
    if (request.bookName.isEmpty())
        return false;
    // Without a bookshelf window the book is stored all the same: the local
    // id tells whether it was.
    m_bookJobs->books_add(request, false);
    return request.custom.localBookId > 0;
}

bool CJobManager::books_recycle(TC_Books_Recycle &request)
{
    // The && keeps the book manager from being called for an id of 0 or less; the same form guards
    // the restore, the hard deletion and the memo edits.
    return request.custom.localBookId > 0 && m_bookJobs->books_recycle(request, false);
}

bool CJobManager::books_restore(TC_Books_Recycle &request)
{
    return request.custom.localBookId > 0 && m_bookJobs->books_restore(request, false);
}

bool CJobManager::books_delete_hard(TC_Books_Delete_Hard &request)
{
    return request.custom.localBookId > 0 && m_bookJobs->books_delete_hard(request, false);
}

bool CJobManager::books_export(T_Book *book)
{
    if (!book)
        return false;
    m_bookJobs->books_export(book);
    return true;
}

bool CJobManager::books_import(TC_Books_Import &request)
{
    if (request.filePath.isEmpty())
        return false;
    m_bookJobs->books_import_asyn(request.filePath);
    // True means that the path was handed over, not that a book has been imported.
    return true;
}

bool CJobManager::books_edit(TC_Books_Edit &request)
{
    if (request.custom.localBookId <= 0)
        return false;
    return m_bookJobs->books_edit(request);
}

bool CJobManager::book_setLastEditChapter(int localBookId, int localChapterId)
{
    return m_db->setBookLastEditChapter(localBookId, localChapterId);
}

bool CJobManager::book_setMoney(int localBookId, double rate)
{
    return m_db->setBookMoney(localBookId, rate);
}

bool CJobManager::book_setOrderType(int localBookId, int orderType)
{
    return m_db->setBookOrderType(localBookId, orderType);
}

void CJobManager::book_moveToTop(T_Book *book, bool move)
{
    // contains compares pointers without reading the book, so a pointer that is no longer on the
    // shelf is turned away before anything is written through it.
    if (!move || !m_store->bookList.contains(book))
        return;
    // The removal has to come first. With A, B, C on the shelf and C moved, it gives C, A, B;
    // prepending first would make C, A, B, C, and removeOne, which takes the first match, would
    // bring back A, B, C.
    m_store->bookList.removeOne(book);
    m_store->bookList.prepend(book);
    book->updateTime = int(serverNow());
    // The database gets the local id alone, so the stamp in memory and the stored one are set by
    // separate steps.
    m_db->setBookUpdateTime(book->localId);
}

bool CJobManager::volume_create(TC_Volume_Add &request)
{
    // A local id of 0 passes this test; only negative ones are refused.
    if (request.custom.localBookId < 0)
        return false;
    return m_bookJobs->volume_add(request);
}

bool CJobManager::volume_edit(TC_Volume_Edit &request)
{
    if (request.custom.localBookId < 0 || request.custom.localVolumeId < 0)
        return false;
    return m_bookJobs->volume_edit(request);
}

bool CJobManager::volume_del_restore(TC_Volume_Delete &request)
{
    if (request.custom.localBookId < 0 || request.custom.localVolumeId < 0)
        return false;
    return m_bookJobs->volume_del_restore(request);
}

bool CJobManager::volume_move(TC_Volume_Move &request, QMap<int, int> newOrders)
{
    // Both volumes of the move are tested, and an empty map is refused too, since it would hold no
    // new order to apply.
    if (request.custom.localBookId < 0 || request.localFromVolumeId < 0 || request.localToVolumeId < 0
        || newOrders.isEmpty())
        return false;
    return m_bookJobs->volume_move(request, newOrders);
}

bool CJobManager::memoAdd(TC_Memo_Add &request)
{
    return m_memos->memoAdd(request);
}

bool CJobManager::memoDel(TC_Memo_Del &request)
{
    if (request.custom.localMemoId <= 0) {
        qDebug() << "memoDel localMemoId = 0";
        return false;
    }
    return m_memos->memoDel(request);
}

bool CJobManager::memoDetail(T_Http_Custom &custom)
{
    // Both ids are required: a memo that has a local id but no server id of 1 or more is not asked
    // for.
    if (custom.memoId < 1 || custom.localMemoId < 1)
        return false;
    return m_memos->memoDetail(custom);
}

bool CJobManager::memoEditColor(TC_Memo_Edit &request)
{
    return request.custom.localMemoId > 0 && m_memos->memoEdit(request);
}

bool CJobManager::memoEditContent(TC_Memo_Edit &request)
{
    return request.custom.localMemoId > 0 && m_memos->memoEditContent(request);
}

bool CJobManager::memoEditLocation(TC_Memo_Edit &request)
{
    return request.custom.localMemoId > 0 && m_memos->memoEditLocation(request);
}
