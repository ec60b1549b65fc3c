/*
 * Checks and forwards the chapter operations, and carries out renaming and hard deletion itself.
 * Those two change the database first, then queue a job row, and last offer the row to sendRowNow,
 * so no request is tried for a change the queue does not hold. Sending at once needs the server
 * ids of both book and chapter; without them the row stays queued and the operation still
 * succeeds. Saving a text builds the request from the chapter and lets its conflict mark choose
 * between the local save and the normal one.
 */
#include "manager/cjobmanager.h"

#include <QDebug>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"
#include "remote/corvanehttp.h"

bool CJobManager::chapter_create(TC_Chapter_Add &request)
{
    if (request.custom.localBookId < 1 || request.custom.localVolumeId < 1)
        return false;
    return m_bookJobs->chapter_add(request);
}

bool CJobManager::chapter_edit_content(TC_Chapter_Edit_Content &request, bool conflicted)
{
    if (request.custom.localBookId < 1 || request.custom.localChapterId < 1)
        return false;
    return conflicted ? m_bookJobs->chapter_save_local(request) : m_bookJobs->chapter_edit_content(request);
}

bool CJobManager::chapter_saveText(const T_Chapter &chapter, const QString &text, bool sendNow)
{
    TC_Chapter_Edit_Content request;
    request.custom.localBookId = chapter.localBookId;
    request.custom.localChapterId = chapter.localId;
    request.custom.jobType = WriteJob_ChapterText;
    request.content = text;
    request.updateTime = int(serverNow());
    request.isSendToSrv = sendNow;
    // Any conflict value other than 0 leads to the local save, whatever sendNow says.
    return chapter_edit_content(request, chapter.conflict != 0);
}

// The name in memory changes only together with the database and the queue.
bool CJobManager::chapter_rename(TC_Chapter_Edit_Name &request)
{
    if (request.custom.localBookId <= 0 || request.custom.localChapterId <= 0)
        return false;
    T_Chapter *chapter = m_bookJobs->findChapter(request.custom);
    if (!chapter)
        return false;
    // An unchanged name is a success that writes nothing, so confirming the same name again queues
    // no job and takes no new stamp.
    if (chapter->name == request.chapterName)
        return true;
    const QString oldName = chapter->name;
    // renameChapter is given the chapter and no separate name, so the new name has to be in memory
    // before the call; oldName is kept for the way back.
    chapter->name = request.chapterName;
    if (!m_db->renameChapter(chapter)) {
        chapter->name = oldName;
        return false;
    }
    // addLocalJob learns the kind of job from this field, so it must be set before the row is
    // queued.
    request.custom.jobType = WriteJob_ChapterRename;
    // A name the queue cannot carry would never reach the service. Like a
    // text, it is never stamped older than the chapter's version.
    const int stamp = qMax(int(serverNow()), chapter->updateTime);
    // With serverNow at 1000 and the chapter's updateTime at 1200, the row is stamped 1200.
    if (!m_db->addLocalJob(request.custom, request.chapterName, stamp, 0)) {
        // The old name goes back into memory first, because the second renameChapter writes
        // whatever name the chapter holds then.
        chapter->name = oldName;
        m_db->renameChapter(chapter);
        return false;
    }
    // The lambda holds the request by reference, so it may run only while this call lasts.
    if (request.custom.bookId > 0 && request.custom.chapterId > 0)
        sendRowNow(request.custom.jobId, [this, &request] { m_http->chapter_edit_name_asyn(request); });
    return true;
}

// A chapter leaves memory only once its row is gone, and the writing window
// lets go of it before it is freed.
bool CJobManager::chapter_delete_hard(TC_Chapter_Delete &request)
{
    if (request.custom.localBookId <= 0 || request.custom.localChapterId <= 0)
        return false;
    T_Book *book = m_store->getBook(request.custom.localBookId);
    if (!book)
        return false;
    // The book's server id and the author's uid are taken from memory, replacing what the caller
    // put there; the test before the send below relies on this book id.
    request.custom.bookId = book->bookId;
    request.custom.uid = m_store->authorInfo.uid;
    const T_Chapter *chapter = m_bookJobs->findChapter(request.custom);
    if (!chapter)
        return false;
    // A copy, because the chapter must not be read any more once removeChapter has run, while its
    // id is needed up to that call.
    const int localChapterId = chapter->localId;
    m_memos->unbindChapter(book->localId, localChapterId);
    if (!m_db->deleteChapter(localChapterId))
        return false;
    m_ui->closeChapter(book->localId, localChapterId);
    book->removeChapter(localChapterId);
    // A request with synFlag set ends here: the chapter is deleted locally, and no job row is
    // queued for the service.
    if (request.custom.synFlag != 0)
        return true;
    request.custom.jobType = WriteJob_ChapterDelete;
    // False at this point means that the deletion could not be queued; the chapter itself has
    // already left the database and memory.
    if (!m_db->addLocalJob(request.custom, QString(), int(serverNow()), 0))
        return false;
    if (request.custom.bookId > 0 && request.custom.chapterId > 0)
        sendRowNow(request.custom.jobId, [this, &request] { m_http->chapter_delete_asyn(request); });
    return true;
}

bool CJobManager::chapter_recycle(TC_Chapter_Recycle &request)
{
    const T_Http_Custom &ids = request.custom;
    if (ids.localBookId <= 0 || ids.localVolumeId <= 0 || ids.localChapterId <= 0)
        return false;
    return m_bookJobs->chapter_recycle(request, false);
}

bool CJobManager::chapter_move(TC_Chapter_Move &request)
{
    if (request.custom.localBookId < 1 || request.localFromChapterId < 1 || request.localFromVolumeId < 1
        || request.localToVolumeId < 1)
        return false;
    return m_bookJobs->chapter_move(request);
}

bool CJobManager::chapter_setConflict(T_Chapter *chapter)
{
    if (!chapter || chapter->localId < 1 || chapter->localBookId < 1)
        return false;
    return m_db->setChapterConflict(chapter);
}

bool CJobManager::chapter_contentBlade(TC_Chapter_ContentBlade &request)
{
    if (request.custom.localBookId < 1 || request.custom.localChapterId < 1) {
        qDebug() << "chapter_contentBlade" << request.custom.localBookId << request.custom.localChapterId;
        m_lastError = QStringLiteral("Blade localBookId localChapterId error");
        return false;
    }
    if (m_bookJobs->chapter_contentBlade(request))
        return true;
    // Only a failure writes m_lastError. A success leaves the older text standing, so it means
    // something only right after a false.
    m_lastError = m_bookJobs->lastError();
    return false;
}

bool CJobManager::chapterList(T_Book *book)
{
    return m_db->getChapters(book);
}

bool CJobManager::chapterContent(T_Chapter *chapter)
{
    return m_db->getChapterContent(chapter);
}

bool CJobManager::contentBladeList(int localChapterId, QList<T_Chapter_ContentBladeItem *> &items)
{
    return m_db->getChapterHistory(localChapterId, items);
}
