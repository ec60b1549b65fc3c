/*
 * Applies the service's replies to the books in memory, the local database and the window.
 * asynBack picks a handler by job type, hands it the raw body and then moves the book's sync
 * progress on. A handler typically parses the body into a reply record, finds its book or chapter
 * by the ids in it and writes the new values to memory and database. Chapter text first passes
 * keepsAuthorsText, which decides whether the service's version may replace the author's. The
 * chapter list adds chapters not known yet and queues a step to fetch the text of each.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"
#include "volume/cbookvolumecontroller.h"

namespace {
constexpr int kConflictToastMs = 3000;

// One row of the table in replyHandlerOf: a job type and the member function that reads its reply.
struct ReplyKind
{
    int type;
    void (CBookJobManager::*handle)(const QByteArray &);
};

// The parent of a category of the channel's tree; a category in no tree is
// filed under the number of its first four digits.
int parentCategoryOf(const TS_Books_GetCate &categories, int channelType, int cateId)
{
    // Channel type 1 reads the male tree and any other value the female one. The tree may be
    // absent, which leads to the digits below.
    const auto &tree = channelType == 1 ? categories.male : categories.female;
    if (tree) {
        for (int i = 0; i < tree->count; ++i) {
            const T_Books_CateItem &top = tree->items[size_t(i)];
            for (int k = 0; k < top.childCount; ++k) {
                if (top.children[size_t(k)].cateId == cateId)
                    return top.cateId;
            }
        }
    }
    // Category 10203 is filed under 1020; a number of four digits or fewer is its own parent.
    const QString digits = QString::number(cateId);
    return digits.left(4).toInt();
}

// The count is the client's own rule over the text taken, never the
// service's figure. A text the database refused is the author's newest and
// stays.
void takeContent(T_Chapter &chapter, const QString &content)
{
    if (!chapter.textUnsaved) {
        chapter.content = content;
        chapter.contentLoaded = true;
    }
    // Outside the condition on purpose: the count follows whichever text the chapter now holds,
    // the service's or the author's unsaved one.
    chapter.countWords();
}

}

// Gives null for a job type without a row, which asynBack takes as nothing to apply. Two types may
// share a handler, as the two chapter edits do.
CBookJobManager::ReplyHandler CBookJobManager::replyHandlerOf(int jobType)
{
    static const ReplyKind kinds[] = {
        {WriteJob_BookAdd, &CBookJobManager::asynBackBookAdd},
        {WriteJob_BookInfo, &CBookJobManager::asynBackBookInfo},
        {WriteJob_BookEdit, &CBookJobManager::asynBackBookEdit},
        {WriteJob_ChapterAdd, &CBookJobManager::asynBackChapterAdd},
        {WriteJob_ChapterBatchCreate, &CBookJobManager::asynBackChapterBatchCreate},
        {WriteJob_ChapterList, &CBookJobManager::asynBackChapterMenu},
        {WriteJob_ChapterContent, &CBookJobManager::asynBackChapterContent},
        {WriteJob_ChapterGetChapters, &CBookJobManager::asynBackChapterGetChapters},
        {WriteJob_ChapterText, &CBookJobManager::asynBackChapterEdit},
        {WriteJob_ChapterEdit, &CBookJobManager::asynBackChapterEdit},
        {WriteJob_ChapterMove, &CBookJobManager::asynBackChapterMove},
        {WriteJob_ChapterHistory, &CBookJobManager::asynBackChapterHistory},
        {WriteJob_OutlineCreate, &CBookJobManager::asynBackOutlineCreate},
        {WriteJob_OutlineDelete, &CBookJobManager::asynBackOutlineDelete},
        {WriteJob_OutlineDetail, &CBookJobManager::asynBackOutlineDetail},
        {WriteJob_OutlineList, &CBookJobManager::asynBackOutlineList},
        {WriteJob_OutlineMove, &CBookJobManager::asynBackOutlineMove},
        {WriteJob_BookDeleteHard, &CBookJobManager::asynBackBookDeleteHard},
        {WriteJob_BookRestore, &CBookJobManager::asynBackBookRestore},
        {WriteJob_VolumeList, &CBookJobManager::asynBackVolumeMenu},
        {WriteJob_VolumeAdd, &CBookJobManager::asynBackVolumeAdd},
        {WriteJob_VolumeRename, &CBookJobManager::asynBackVolumeEidt},
        {WriteJob_VolumeDelete, &CBookJobManager::asynBackVolumeDelRestore},
        {WriteJob_VolumeMove, &CBookJobManager::asynBackVolumeMove},
        {WriteJob_ChapterInfo, &CBookJobManager::asynBackChapterInfo},
    };
    for (const ReplyKind &kind : kinds) {
        if (kind.type == jobType)
            return kind.handle;
    }
    return nullptr;
}

// The handlers return nothing, so the progress moves on for a failed reply or one without a
// handler just as for a success. Otherwise one refused job would leave the book syncing for good.
void CBookJobManager::asynBack(int jobType, int localBookId, const QByteArray &body)
{
    if (const ReplyHandler handle = replyHandlerOf(jobType))
        (this->*handle)(body);
    advanceBookProgress(localBookId);
}

void CBookJobManager::advanceBookProgress(int localBookId)
{
    // The position on the shelf serves twice: to find the book here and to name the row to redraw
    // below. It is negative for a book that is not on the shelf.
    const int index = shelfIndex(localBookId);
    if (index < 0)
        return;
    T_Book *book = m_store->bookList[index];
    // Replies for a book with no counted changes leave the progress alone.
    if (!book->changed || book->changeCount <= 0)
        return;
    ++book->syncProgress;
    // With a changeCount of 3, the third reply brings the progress to 3 and clears the book's
    // flags. The shelf row is redrawn after that, so that it shows the final state.
    if (book->syncProgress >= book->changeCount)
        m_store->clearBookFlags(book);
    m_ui->setBookshelfSyncState(index);
}

void CBookJobManager::asynBackBookAdd(const QByteArray &body)
{
    qDebug().noquote() << "asynBackBookAdd" << QString::fromUtf8(body);
    TS_Books_AddBook reply;
    COrvaneUrl::setHttpBooksAdd(body, &reply);
    // A new book has no service id to be found by, so the local id echoed in the reply tells which
    // book was created.
    const int localBookId = reply.head.custom.localBookId;
    if (reply.head.code != kReplySuccess || reply.bookId <= 0 || localBookId <= 0)
        return;
    // Written before the book is looked up, so the id is kept even when the book is not in memory.
    m_db->setBookServerId(localBookId, reply.bookId);
    T_Book *book = m_store->getBook(localBookId);
    if (!book)
        return;
    book->bookId = reply.bookId;
    book->chaptersLoaded = true;
    // Chapters carry their own copy of the book's id, which has to follow the new one.
    for (T_Chapter *chapter : book->chapters)
        chapter->bookId = reply.bookId;
}

void CBookJobManager::asynBackBookInfo(const QByteArray &body)
{
    TS_Books_BookInfo reply;
    COrvaneUrl::setHttpBooksInfo(body, &reply);
    if (reply.head.code != kReplySuccess || reply.head.custom.localBookId < 1)
        return;
    T_Book *book = m_store->getBook(reply.head.custom.localBookId);
    if (!book)
        return;
    book->intro = reply.intro;
    book->bookId = reply.bookId;
    book->cateId = reply.cateId;
    book->authorId = reply.authorId;
    book->bookName = reply.bookName;
    book->createTime = reply.createTime;
    book->updateTime = reply.updateTime;
    book->channelType = reply.channelType;
    // The shelf counts the book's chapters by the client's rule.
    countBookWords(book);
    // Has to come after the channel and the category are taken from the reply, since the parent is
    // derived from both.
    book->cateFid = parentCategoryOf(m_store->cateData, book->channelType, book->cateId);
    // The cover is downloaded only when its address has changed; an unchanged one keeps the local
    // copy.
    if (reply.cover != book->coverUrl) {
        book->coverUrl = reply.cover;
        book->localCover = downloadCover(reply.cover);
        qDebug() << "book cover" << book->coverUrl << reply.cover << book->localCover;
    }
    // Saved last, so that the row also holds the parent category and the cover worked out here.
    m_db->updateBook(book);
    m_ui->setBookshelfSyncState(shelfIndex(book->localId));
}

// Only the cover is taken from the reply. An empty cover leaves the present one in place.
void CBookJobManager::asynBackBookEdit(const QByteArray &body)
{
    TS_Books_EditBook reply;
    COrvaneUrl::setHttpBooksEdit(body, &reply);
    if (reply.head.code != kReplySuccess || reply.cover.isEmpty())
        return;
    if (T_Book *book = m_store->getBook(reply.head.custom.localBookId))
        book->coverUrl = reply.cover;
}

// Only logs the reply; neither the book nor the database changes here.
void CBookJobManager::asynBackBookDeleteHard(const QByteArray &body)
{
    qDebug().noquote() << "DeleteHard:" << QString::fromUtf8(body);
}

void CBookJobManager::asynBackBookRestore(const QByteArray &body)
{
    qDebug().noquote() << "BookRestore" << QString::fromUtf8(body);
}

void CBookJobManager::asynBackChapterAdd(const QByteArray &body)
{
    TS_Chapter_Add reply;
    COrvaneUrl::setHttpChapterAdd(body, &reply);
    qDebug() << "asynBackChapterAdd==" << reply.head.code;
    if (reply.head.code != kReplySuccess)
        return;
    const T_Http_Custom &echo = reply.head.custom;
    // The chapter may be missing from memory; the database still gets the id, found by the echoed
    // local id.
    T_Chapter *chapter = m_store->getChapter(echo.localBookId, echo.localChapterId);
    if (chapter)
        chapter->chapterId = reply.chapterId;
    m_db->setChapterServerId(echo.localChapterId, reply.chapterId);
    qDebug() << "update db finish==" << reply.chapterId;
}

void CBookJobManager::asynBackChapterBatchCreate(const QByteArray &body)
{
    qDebug().noquote() << "asynBackChapterBatchCreate" << QString::fromUtf8(body);
    TS_Content_List reply;
    COrvaneUrl::setHttpContentList(body, &reply);
    T_Book *book = m_store->getBook(reply.head.custom.localBookId);
    if (reply.head.code != kReplySuccess || reply.objects.isEmpty() || !book)
        return;
    // Each object pairs a local_id with the chapter_id given by the service. The pair is stored
    // even if the book in memory has no such chapter.
    for (const QJsonObject &object : qAsConst(reply.objects)) {
        const int localId = object.value(QLatin1String("local_id")).toInt();
        const int chapterId = object.value(QLatin1String("chapter_id")).toInt();
        m_db->setChapterServerId(localId, chapterId);
        if (T_Chapter *chapter = book->getChapter(localId))
            chapter->chapterId = chapterId;
    }
    countBookWords(book);
}

// Acts on a conflict alone and ignores the reply code. The chapter is found by the service ids in
// the reply itself, not by the echoed ones.
void CBookJobManager::asynBackChapterEdit(const QByteArray &body)
{
    TS_Chapter_Edit reply;
    COrvaneUrl::setHttpChapterEdit(body, &reply);
    if (!reply.conflict)
        return;
    T_Book *book = m_store->getBookByBookId(reply.bookId);
    T_Chapter *chapter = book ? book->getChapterByServerId(reply.chapterId) : nullptr;
    if (chapter)
        markConflict(*chapter);
}

// The flag is set before the database write and the signal, because both receive the chapter and
// are to see it in conflict.
void CBookJobManager::markConflict(T_Chapter &chapter)
{
    chapter.conflict = 1;
    m_db->setChapterConflict(&chapter);
    emit m_ui->sig_ChapterConflict(&chapter);
    m_ui->showErrorTips(tr("chapter edit conflict"), kConflictToastMs);
}

// Tells whether an edit of this chapter's text still waits in the user's job queue, that is,
// whether the author has saved something the service may not have yet.
bool CBookJobManager::hasQueuedText(const T_Chapter &chapter)
{
    T_JobData row;
    // The last row's jobId is the cursor for the next query, starting from 0; a row without a
    // positive jobId ends the walk.
    for (m_db->getUserJobData(row, m_store->authorInfo.uid, 0); row.jobId > 0;
         m_db->getUserJobData(row, m_store->authorInfo.uid, row.jobId)) {
        TC_Chapter_Edit pending;
        // The row is unpacked only after its type and chapter match. An edit that carries no text,
        // such as a mere change of name, does not count.
        if (row.jobType == WriteJob_ChapterEdit && row.localChapterId == chapter.localId
            && chapterEditOfRow(row, pending) && pending.contentPresent)
            return true;
    }
    return false;
}

// True tells the caller to leave the chapter as it is; false lets the service's version replace
// it. A chapter already in conflict always keeps its text.
bool CBookJobManager::keepsAuthorsText(T_Chapter &chapter, const QString &theirs, int theirTime)
{
    // Whatever is kept goes out later stamped no older than the service's
    // version, which it follows: never refused as another device's older text.
    const int kept = chapter.updateTime;
    // With 100 here and 150 at the service the chapter is stamped 150; with 200 here it stays 200.
    chapter.updateTime = qMax(kept, theirTime);
    if (!chapter.conflict) {
        const bool typing = m_ui->hasUnsavedText(&chapter);
        // The service holds what was saved here last: only the author changed it.
        if (theirs == chapter.content)
            return typing;
        // Nothing typed and nothing queued means the author has no newer text, so the service's
        // version may be taken. The time is put back first, and the caller then sets it from the
        // reply.
        if (!typing && !hasQueuedText(chapter)) {
            chapter.updateTime = kept;
            return false;
        }
        // Flagged first, so that the save below stays on this machine.
        markConflict(chapter);
        // Only text still in the editor needs saving; a queued edit is already stored.
        if (typing)
            m_ui->saveChapter();
    }
    // Also reached when the chapter was in conflict before, so the merge receives the service's
    // latest text each time it arrives.
    emit m_ui->sig_ChapterConflictContent(&chapter, theirs);
    return true;
}

void CBookJobManager::asynBackChapterContent(const QByteArray &body)
{
    TS_Chapter_Content reply;
    COrvaneUrl::setHttpChapterContent(body, &reply);
    const T_Http_Custom &echo = reply.head.custom;
    qDebug() << "chapter content" << echo.bookId << echo.chapterId << reply.wordCount;
    if (reply.head.code != kReplySuccess)
        return;
    // Book and chapter are found by the ids the request sent along, which the reply echoes.
    T_Book *book = m_store->getBookByBookId(echo.bookId);
    if (!book) {
        qDebug() << "get chapterContent not find book:" << echo.bookId;
        return;
    }
    T_Chapter *chapter = book->getChapterByServerId(echo.chapterId);
    if (!chapter) {
        qDebug() << "get chapterContent not find chapter:" << echo.chapterId;
        return;
    }
    // The author's text stays until the merge settles the conflict.
    if (keepsAuthorsText(*chapter, reply.content, reply.updateTime))
        return;
    chapter->name = reply.chapterName;
    chapter->bookId = reply.bookId;
    chapter->status = reply.status;
    chapter->orderNum = reply.orderNum;
    chapter->chapterId = reply.chapterId;
    takeContent(*chapter, reply.content);
    chapter->createTime = reply.createTime;
    chapter->updateTime = reply.updateTime;
    // The window gets the chapter only once the database has stored it. The book's words are
    // counted either way, as the text in memory has changed already.
    if (m_db->updateChapterFromServer(chapter)) {
        m_ui->chapterContent(book, chapter);
        qDebug() << "updateChapterContent success";
    }
    countBookWords(book);
}

// The same steps for one object of a batch reply. The book comes from the batch, the chapter from
// the object's own chapter_id.
void CBookJobManager::asynBackChapterContent(int bookId, const QJsonObject &object)
{
    T_Book *book = m_store->getBookByBookId(bookId);
    if (!book)
        return;
    T_Chapter *chapter = book->getChapterByServerId(object.value(QLatin1String("chapter_id")).toInt());
    if (!chapter) {
        qDebug() << "chapter null!" << bookId;
        return;
    }
    // A missing key, or one that holds no number, reads as 0.
    const auto number = [&object](const char *key) { return object.value(QLatin1String(key)).toInt(); };
    // Has to run before any field is taken over, since it compares the incoming text with the one
    // the chapter still holds.
    if (keepsAuthorsText(*chapter, object.value(QLatin1String("content")).toString(), number("update_time")))
        return;
    chapter->name = object.value(QLatin1String("chapter_name")).toString();
    chapter->bookId = number("book_id");
    chapter->status = number("status");
    chapter->orderNum = number("order_num");
    chapter->chapterId = number("chapter_id");
    takeContent(*chapter, object.value(QLatin1String("content")).toString());
    chapter->createTime = number("create_time");
    chapter->updateTime = number("update_time");
    if (m_db->updateChapterFromServer(chapter))
        m_ui->chapterContent(book, chapter);
    else
        qDebug() << "updateChapterContent error!" << chapter->bookId;
    countBookWords(book);
}

void CBookJobManager::asynBackChapterGetChapters(const QByteArray &body)
{
    TS_Content_List reply;
    COrvaneUrl::setHttpContentList(body, &reply);
    const int bookId = reply.head.custom.bookId;
    qDebug() << "chapterContents" << bookId;
    // All objects belong to the one book echoed in the head. A chapter that is unknown or keeps
    // its text does not hold up the ones after it.
    for (const QJsonObject &object : qAsConst(reply.objects))
        asynBackChapterContent(bookId, object);
}

// A chapter of a volume the book does not know stops the list there: the
// volume list brings the volume, and the next chapter list the rest.
void CBookJobManager::asynBackChapterMenu(const QByteArray &body)
{
    TS_Chapter_Menu reply;
    reply.order = QStringLiteral("asc");
    COrvaneUrl::setHttpChapterMenu(body, &reply);
    T_Book *book = m_store->getBookByBookId(reply.head.custom.bookId);
    if (!book)
        return;
    CSynDataManager *replay = CSynDataManager::getInstance();
    // Appended ahead of the content steps the loop below adds. An empty list adds no such step.
    if (book->importing && reply.menuCount > 0)
        replay->appendSynItem(WriteJob_ReplayBookChaptersDone, book->bookId, 0, 0, QString());
    qDebug() << "ChapterCount:" << reply.menuCount << book->bookId;
    for (int i = 0; i < reply.menuCount; ++i) {
        const T_Chapter_MenuItem &entry = reply.menu[size_t(i)];
        // A chapter already known only takes its new place, meaning order and volume. Its name and
        // text are left to the content reply, so a list cannot overwrite the author's work.
        if (T_Chapter *known = book->getChapterByServerId(entry.chapterId)) {
            known->orderNum = entry.orderNum;
            known->volumeId = entry.volumeId;
            known->localVolumeId = book->localVolumeIdOf(entry.volumeId);
            m_db->updateChapterPlace(known);
            continue;
        }
        const T_Volume *volume = book->getVolumeByServerId(entry.volumeId);
        if (!volume)
            return;
        auto *chapter = new T_Chapter;
        chapter->name = entry.chapterName;
        chapter->bookId = book->bookId;
        chapter->chapterId = entry.chapterId;
        chapter->localBookId = book->localId;
        chapter->orderNum = entry.orderNum;
        // The book's time stands in until the content reply brings the chapter's own.
        chapter->createTime = book->createTime;
        chapter->volumeId = entry.volumeId;
        chapter->localVolumeId = volume->localId;
        // Any status other than 0 becomes 1. The result also picks the list: 1 goes to the book's
        // chapters and 0 to the recycled ones.
        chapter->status = entry.status != 0 ? 1 : 0;
        (chapter->status == 1 ? book->chapters : book->recycledChapters).append(chapter);
        m_db->addChapterWithContent(chapter);
        // The new chapter's text comes with a step of its own.
        if (!replay->containsSynItem(CSynDataManager::SynChange_ChapterContent, book->bookId, chapter->chapterId))
            replay->appendSynItem(CSynDataManager::SynChange_ChapterContent, book->bookId, chapter->chapterId, 0, QString());
    }
    // Once for the whole list, after the last chapter is in place, rather than for each chapter.
    CBookVolumeController::instance()->refreshBook(book);
}

void CBookJobManager::asynBackChapterMove(const QByteArray &body)
{
    qDebug().noquote() << "asynBackChapterMove" << QString::fromUtf8(body);
}

void CBookJobManager::asynBackChapterHistory(const QByteArray &body)
{
    TS_Chapter_TimeMachine reply;
    COrvaneUrl::setHttpChapterTimeMachine(body, &reply);
    if (reply.head.code != kReplySuccess)
        return;
    // Both have to be in memory, because the history is stored under their local ids as well as
    // the service's.
    const T_Book *book = m_store->getBookByBookId(reply.bookId);
    const T_Chapter *chapter = book ? book->getChapterByServerId(reply.chapterId) : nullptr;
    if (!chapter)
        return;
    m_db->replaceChapterHistory(m_store->authorInfo.uid, book->localId, chapter->localId, book->bookId,
                                chapter->chapterId, reply);
}

void CBookJobManager::asynBackChapterInfo(const QByteArray &body)
{
    TS_Chapter_Info reply;
    COrvaneUrl::setHttpChapterInfo(body, &reply);
    qDebug().noquote() << "asynBackChapterInfo" << QString::fromUtf8(body) << reply.head.msg;
    if (reply.head.code != kReplySuccess)
        return;
    qDebug() << "chapter info" << reply.bookId << reply.chapterId << reply.volumeId;
    T_Book *book = m_store->getBookByBookId(reply.bookId);
    T_Chapter *chapter = book ? book->getChapterByServerId(reply.chapterId) : nullptr;
    if (!chapter)
        return;
    // The service's volume id is stored even if the book has no such volume yet; the request below
    // then asks for the volumes.
    chapter->volumeId = reply.volumeId;
    chapter->localVolumeId = book->localVolumeIdOf(reply.volumeId);
    m_db->updateChapterPlace(chapter);
    if (book->getVolumeByServerId(reply.volumeId))
        return;
    // The volume is unknown here, so the whole volume list is fetched. It is sent straight away
    // instead of being queued, and the job type leads its reply to asynBackVolumeMenu.
    TC_Volume_List request;
    request.custom.jobType = WriteJob_VolumeList;
    request.custom.bookId = book->bookId;
    request.bookId = book->bookId;
    request.order = QStringLiteral("asc");
    m_http->volume_list_asyn(request);
}
