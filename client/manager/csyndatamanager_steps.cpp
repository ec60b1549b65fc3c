// The replay's steps of books, chapters and the author's own data.
#include "manager/csyndatamanager.h"

#include <QDebug>
#include <QJsonObject>
#include <QTimer>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "common/jsontext.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/csystemmanager.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_sensitive.h"
#include "remote/corvanehttp.h"
#include "ui/memo/memoitemmanager.h"

namespace {
constexpr int kBatchDelaySameBookMs = 10;
constexpr int kBatchDelayNewBookMs = 1000;
constexpr int kStatisticsChannel = 1;
constexpr int kOwnSensitiveWords = 2;

}

// A non-positive id gives null without a lookup, and the callers then count the change as done.
T_Book *CSynDataManager::recycledBook(const Item &item) const
{
    return item.bookId > 0 ? m_store->getRecycledBook(item.bookId) : nullptr;
}

// A change failing to create the book (no author, a refused write) ends the
// replay: what follows it needs the book.
CSynDataManager::Step CSynDataManager::execBookAdd(const Item &item)
{
    const QJsonObject extra = extraObject(item);
    // Going through QVariant accepts the time as a number or as numeric text, where QJsonValue's
    // own toInt would give 0 for text. Without the key the current server time is used.
    const int createTime = extra.contains(QStringLiteral("create_time"))
        ? extra.value(QStringLiteral("create_time")).toVariant().toInt()
        : int(serverNow());
    TC_Books_AddBook request(extra.value(QStringLiteral("book_name")).toString(), createTime, createTime,
                             extra.value(QStringLiteral("cover")).toString());
    request.custom.bookId = item.bookId;
    request.custom.jobType = WriteJob_BookAdd;
    request.custom.continueFlag = 1;
    m_bookJobs->books_add(request, true);
    // The outcome is read from the request, where books_add is expected to put the new local id.
    // Without a positive one there is no book to go on with.
    if (request.custom.localBookId <= 0)
        return Step::Fail;
    if (T_Book *book = m_store->getBookByBookId(item.bookId))
        book->chaptersLoaded = true;
    // A server change has an id and adds nothing more. An item appended by execBookImport has none
    // and starts a chain: book add, then book info, then the chapter list, each appended by the
    // step before it.
    if (item.synId < 1)
        appendSynItem(SynChange_BookInfo, item.bookId, 0, 0, QString());
    return Step::Next;
}

// The book operations change the store and the database only, for a
// request with the replay flag.
template <typename Request>
CSynDataManager::Step CSynDataManager::replayBookOperation(const T_Book *book, int jobType,
                                                           bool (CBookJobManager::*operation)(Request &, bool))
{
    // Callers hand over their lookup result unchecked; null means the book is not where the
    // operation needs it, and there is nothing to do.
    if (!book)
        return Step::Next;
    Request request;
    request.custom.localBookId = book->localId;
    request.updateTime = int(serverNow());
    replayed(request.custom, jobType);
    // The member pointer selects the operation, and its first parameter fixes the Request type, so
    // the three callers differ only in lookup, job type and function.
    return (m_bookJobs->*operation)(request, true) ? Step::Next : Step::Fail;
}

CSynDataManager::Step CSynDataManager::execBookRecycle(const Item &item)
{
    return replayBookOperation(m_store->getBookByBookId(item.bookId), WriteJob_BookRecycle,
                               &CBookJobManager::books_recycle);
}

CSynDataManager::Step CSynDataManager::execBookRestore(const Item &item)
{
    // Looked up among the recycled books, so a restore for a book that is not there is passed
    // over.
    return replayBookOperation(recycledBook(item), WriteJob_BookRestore, &CBookJobManager::books_restore);
}

CSynDataManager::Step CSynDataManager::execBookDeleteHard(const Item &item)
{
    // A hard delete also reaches recycled books only; a book not found among them is left as it
    // is.
    return replayBookOperation(recycledBook(item), WriteJob_BookDeleteHard, &CBookJobManager::books_delete_hard);
}

CSynDataManager::Step CSynDataManager::execBookInfo(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    TC_Books_Query query;
    query.bookId = book->bookId;
    setBookIds(query.custom, book);
    replayed(query.custom, WriteJob_BookInfo);
    const bool sent = m_bookJobs->books_info(query);
    // A server change waits for the reply. An appended item does not: it answers Next below,
    // execSynData drops the recorded header, and the chapter list follows as an item of its own.
    if (item.synId > 0)
        return waitFor(sent);
    if (!sent)
        return Step::Fail;
    if (item.bookId > 0)
        appendSynItem(WriteJob_ReplayBookChapters, item.bookId, 0, 0, QString());
    return Step::Next;
}

CSynDataManager::Step CSynDataManager::execBookImport(const Item &item)
{
    // The list grows at its end, so an import in third place out of five has its book created only
    // after the fourth and fifth changes have run. The import itself counts as done at once; its
    // origin entry withdraws that if the appended work fails.
    appendSynItem(SynChange_BookAdd, item.bookId, 0, 0, QString());
    return Step::Next;
}

CSynDataManager::Step CSynDataManager::execBookChapters(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    TC_Chapter_List list(item.bookId, QStringLiteral("asc"));
    setBookIds(list.custom, book);
    replayed(list.custom, WriteJob_ChapterList);
    m_http->chapter_list_asyn(list);
    // This closing item has no executor and is simply freed when its turn comes. It is appended
    // before the wait, while the current item is still the head and can pass on its origin.
    appendSynItem(WriteJob_ReplayBookChaptersDone, item.bookId, 0, 0, QString());
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execChapterAdd(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    qDebug().noquote() << "execChapterAdd" << item.extra;
    const QJsonObject extra = extraObject(item);
    TC_Chapter_Add request;
    request.chapterName = extra.value(QStringLiteral("chapter_name")).toString();
    request.orderNum = extra.value(QStringLiteral("order_num")).toInt();
    // The order number is added to the creation time, so chapters created in the same second still
    // get different times in their order: time 1000 with orders 3 and 4 gives 1003 and 1004.
    request.updateTime = extra.value(QStringLiteral("create_time")).toInt() + request.orderNum;
    setBookIds(request.custom, book);
    if (const T_Volume *volume = book->getVolumeByServerId(extra.value(QStringLiteral("volume_id")).toInt())) {
        request.custom.localVolumeId = volume->localId;
        request.custom.volumeId = volume->volumeId;
    } else {
        qDebug() << "execChapterAdd: no volume" << item.bookId << item.chapterId;
        // Asked for without the replay flag, so the answer does not move the list on. The chapter
        // is still added below, without volume ids in its header.
        T_Http_Custom info;
        info.bookId = item.bookId;
        info.chapterId = item.chapterId;
        info.jobType = WriteJob_ChapterInfo;
        m_http->chapter_getChapterInfo_asyn(info);
    }
    request.custom.chapterId = item.chapterId;
    replayed(request.custom, WriteJob_ChapterAdd);
    m_bookJobs->chapter_add(request);
    return Step::Next;
}

CSynDataManager::Step CSynDataManager::execChapterMenu(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    TC_Chapter_List list(book->bookId, QStringLiteral("asc"));
    setBookIds(list.custom, book);
    replayed(list.custom, WriteJob_ChapterList);
    // Unlike the outline and volume moves, this one waits, so the next change starts only after
    // the chapter list's reply has been handled.
    return waitFor(m_bookJobs->chapter_menu(list));
}

CSynDataManager::Step CSynDataManager::execChapterSoftDelete(const Item &item)
{
    return execChapterRecycle(item, 0);
}

CSynDataManager::Step CSynDataManager::execChapterRestore(const Item &item)
{
    return execChapterRecycle(item, 1);
}

// Status 0 is the soft delete and 1 the restore; the rest of the request is the same for both.
CSynDataManager::Step CSynDataManager::execChapterRecycle(const Item &item, int status)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    const T_Chapter *chapter = book ? book->getChapterByServerId(item.chapterId) : nullptr;
    if (!chapter)
        return Step::Next;
    TC_Chapter_Recycle request;
    request.custom.localBookId = book->localId;
    request.custom.localChapterId = chapter->localId;
    request.custom.localVolumeId = chapter->localVolumeId;
    // The header gets no replay flag here, so the step depends on the return value alone and no
    // reply is matched to it.
    request.custom.jobType = WriteJob_ChapterRecycle;
    request.updateTime = int(serverNow());
    request.status = status;
    return m_bookJobs->chapter_recycle(request, true) ? Step::Next : Step::Fail;
}

CSynDataManager::Step CSynDataManager::execChapterDelete(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    const T_Chapter *chapter = book ? book->getChapterByServerId(item.chapterId) : nullptr;
    if (!chapter)
        return Step::Next;
    TC_Chapter_Delete request;
    // The ids are copied out first, as chapter points at the record the call below is about to
    // remove.
    request.custom.localBookId = chapter->localBookId;
    request.custom.localChapterId = chapter->localId;
    replayed(request.custom, WriteJob_ChapterDelete);
    request.updateTime = int(serverNow());
    return jobs()->chapter_delete_hard(request) ? Step::Next : Step::Fail;
}

CSynDataManager::Step CSynDataManager::execChapterContent(const Item &item)
{
    qDebug() << "execChapterContent" << item.bookId << item.chapterId;
    TC_Chapter_Query query;
    // Only server ids are given and the store is not asked, so the content is fetched even for a
    // chapter not known here. Later changes wait until the reply has been applied.
    query.bookId = query.custom.bookId = item.bookId;
    query.chapterId = query.custom.chapterId = item.chapterId;
    replayed(query.custom, WriteJob_ChapterContent);
    m_http->chapter_content_asyn(query);
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execChapterHistory(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    const T_Chapter *chapter = book ? book->getChapterByServerId(item.chapterId) : nullptr;
    // The history needs a chapter that exists locally, because its local ids go into the header;
    // otherwise the change is passed over.
    if (!chapter)
        return Step::Next;
    TC_Chapter_Query query;
    query.bookId = item.bookId;
    query.chapterId = item.chapterId;
    query.custom.localBookId = chapter->localBookId;
    query.custom.localChapterId = chapter->localId;
    replayed(query.custom, WriteJob_ChapterHistory);
    m_http->chapter_timeMachine_asyn(query);
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execChapterBatch(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    const QJsonObject extra = extraObject(item);
    if (!book || !extra.contains(QStringLiteral("cids")))
        return Step::Next;
    int delay = kBatchDelaySameBookMs;
    // The first batch of a book asks for its chapter list, without the replay flag, and leaves
    // that request a second's head start. Batches for books 7, 7 and 8 in a row, after one for
    // another book, wait 1000, 10 and 1000 ms.
    if (m_lastBatchBookId != book->bookId) {
        TC_Chapter_List list(book->bookId, QStringLiteral("asc"));
        list.custom.jobType = WriteJob_ChapterList;
        m_bookJobs->chapter_menu(list);
        m_lastBatchBookId = book->bookId;
        delay = kBatchDelayNewBookMs;
    }
    TC_Chapter_GetChapters request;
    // The conversion through QVariant takes text as it is and also turns a single number into
    // text, so 15 becomes "15".
    request.chapterIds = extra.value(QStringLiteral("cids")).toVariant().toString();
    setBookIds(request.custom, book);
    replayed(request.custom, WriteJob_ChapterGetChapters);
    // Stops the loop in execSynData while no request is out yet. There is no header at this point,
    // so waitFor would report a failure.
    m_waitingForTimer = true;
    const int ticket = ++m_batchTicket;
    // The request is captured by value, because the step's locals are gone when the timer fires.
    // The ticket ties the timer to this one batch.
    QTimer::singleShot(delay, this, [this, request, ticket]() mutable {
        if (!m_waitingForTimer || ticket != m_batchTicket)
            return;  // the replay ended meanwhile
        // The loop is not running now, so the mark it normally sets around a step is set here;
        // without it the header of this request would not be recorded.
        m_stepRunning = true;
        m_http->chapter_getChapters_asyn(request);
        m_stepRunning = false;
        // From here on the wait is for the reply, no longer for the timer.
        m_waitingForTimer = false;
        if (m_waitedHeader.isEmpty())
            stepFailed();
    });
    return Step::Wait;
}

// This step and the two after it take nothing from the item: the change only signals that the
// author's data should be fetched again, and the reply moves the replay on.
CSynDataManager::Step CSynDataManager::execStatistics(const Item &)
{
    TC_AuthorCount_UserData request;
    request.channel = kStatisticsChannel;
    replayed(request.custom, WriteJob_AuthorStatistics);
    CSystemManager::getInstance()->requestAuthorStatistics(request);
    // No result is taken from the call, so it is the header recorded while it ran that tells
    // whether there is something to wait for.
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execAuthorInfo(const Item &)
{
    TC_Author_Info request;
    replayed(request.custom, WriteJob_AuthorInfo);
    m_http->author_info_asyn(request);
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execSensitiveWords(const Item &)
{
    TC_Sensitive_Get request;
    request.sensitiveType = kOwnSensitiveWords;
    request.custom.uid = m_store->authorInfo.uid;
    replayed(request.custom, WriteJob_SensitiveWords);
    jobs()->sensitiveGet(request);
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execMemoAdd(const Item &item)
{
    qDebug().noquote() << "execMemoAdd" << item.chapterId << item.extra;
    // For memo changes the item's chapterId field holds the server's memo id.
    const int memoId = item.chapterId;
    if (memoId <= 0)
        return Step::Next;
    TC_Memo_Add request;
    request.custom.memoId = memoId;
    replayed(request.custom, WriteJob_MemoAdd);
    // A memo that already exists is not added again; only its content is fetched, through the
    // local id it has. For a new one, memoAdd is expected to put the local id into the request.
    if (const T_Memo *memo = m_store->getMemoByMemoId(memoId))
        request.custom.localMemoId = memo->localId;
    else if (!jobs()->memoAdd(request))
        return Step::Fail;
    // Without a local memo there is nothing to attach the content to, so the step ends as done.
    if (request.custom.localMemoId <= 0)
        return Step::Next;
    // The content gets a header of its own. If memoAdd sent a flagged request as well, this later
    // header replaces it, and the wait is for the content.
    T_Http_Custom detail;
    detail.localMemoId = request.custom.localMemoId;
    detail.memoId = memoId;
    replayed(detail, WriteJob_MemoDetail);
    return waitFor(jobs()->memoDetail(detail));
}

CSynDataManager::Step CSynDataManager::execMemoDetail(const Item &item)
{
    // Content is refreshed just for a memo the store has; unlike execMemoAdd, this step does not
    // create one.
    const T_Memo *memo = item.chapterId > 0 ? m_store->getMemoByMemoId(item.chapterId) : nullptr;
    if (!memo)
        return Step::Next;
    T_Http_Custom detail;
    detail.localMemoId = memo->localId;
    detail.memoId = memo->memoId;
    replayed(detail, WriteJob_MemoDetail);
    return waitFor(jobs()->memoDetail(detail));
}

CSynDataManager::Step CSynDataManager::execMemoDelete(const Item &item)
{
    const T_Memo *memo = item.chapterId > 0 ? m_store->getMemoByMemoId(item.chapterId) : nullptr;
    // deleteMemo takes the memo's position as well as its local id; -1 stands for an unknown memo,
    // which counts as already deleted.
    const int index = memo ? m_store->indexOfMemo(memo->localId) : -1;
    if (index < 0)
        return Step::Next;
    // The memo items are asked first. Only when they answer false does the job manager get the
    // deletion, and its result then decides the step.
    if (MemoItemManager::instance()->deleteMemo(index, memo->localId, true))
        return Step::Next;
    TC_Memo_Del request;
    request.custom.localMemoId = memo->localId;
    request.custom.memoId = memo->memoId;
    replayed(request.custom, WriteJob_MemoDelete);
    request.updateTime = int(serverNow());
    return jobs()->memoDel(request) ? Step::Next : Step::Fail;
}
