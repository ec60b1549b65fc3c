/*
 * Holds what the other operations of the job manager build on: the one instance, the lookups that
 * turn a header's local ids into server ids, the writing of job rows and the hand-over of
 * requests. A typical change finds its object through headBook or findChapter, writes its row with
 * queueJob and only then reaches sendThroughGate with that row's id. The header travels through
 * these steps and collects the ids, so their order matters. Pure reads skip the row and go
 * straight to the http object.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>

#include "common/bookrecords.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_outline.h"
#include "remote/corvanehttp.h"

namespace {

// A request without a job row goes out only for a signed-in author.
template <typename Request>
bool sendAsAuthor(const CPublicManager &store, COrvaneHttp &http, Request &request,
                  void (COrvaneHttp::*send)(Request &))
{
    // Checked before the header is touched, so a refused request comes back unchanged. True means
    // only that the request was handed over, not that it was answered.
    if (store.authorInfo.uid < 1)
        return false;
    request.custom.uid = store.authorInfo.uid;
    (http.*send)(request);
    return true;
}

}

CBookJobManager *CBookJobManager::instance()
{
    // Made on the first call and not deleted, so the pointer stays valid until the process ends.
    static CBookJobManager *manager = new CBookJobManager;
    return manager;
}

CBookJobManager::CBookJobManager()
    : m_http(COrvaneHttp::instance())
    , m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
    , m_ui(CUiManager::instance())
{
    // With Qt's default connection type, a signal emitted on another thread is queued to the
    // thread this object lives in, and its slot runs there.
    connect(this, &CBookJobManager::sig_ImportBookThreadComplete, this,
            &CBookJobManager::on_ImportBookThreadComplete);
    connect(this, &CBookJobManager::sig_ImportBookStep, this, &CBookJobManager::on_ImportBookStep);
}

bool CBookJobManager::loadBooks()
{
    return m_db->getBooks(m_store->authorInfo.uid, m_store->bookList, m_store->recycledBookList);
}

bool CBookJobManager::signedIn() const
{
    return m_store->authorInfo.uid >= 1;
}

int CBookJobManager::shelfIndex(int localBookId) const
{
    const QList<T_Book *> &books = m_store->bookList;
    for (int i = 0; i < books.size(); ++i) {
        if (books[i]->localId == localBookId)
            return i;
    }
    return -1;
}

T_Book *CBookJobManager::headBook(T_Http_Custom &custom)
{
    // 0 is also what a failed book add leaves in the header, so such a request stops here.
    if (custom.localBookId <= 0)
        return nullptr;
    T_Book *book = m_store->getBook(custom.localBookId);
    if (!book)
        return nullptr;
    // The server id may still be 0 for a book the service has not confirmed; callers test it
    // before they send.
    custom.bookId = book->bookId;
    custom.uid = m_store->authorInfo.uid;
    return book;
}

bool CBookJobManager::queueJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1)
{
    if (m_db->addLocalJob(custom, content, createTime, ext1))
        return true;
    // Sending without a row would leave the change nowhere to come back to
    // when the request fails.
    m_lastError = m_db->lastErrorMessage();
    qDebug() << "job row of type" << custom.jobType << "not written; nothing sent";
    return false;
}

void CBookJobManager::sendThroughGate(int jobId, const std::function<void()> &send)
{
    CJobManager::instance()->sendRowNow(jobId, send);
}

// The header is filled only after the last check, so a null result leaves it as it was. The local
// volume id is not filled in.
T_Chapter *CBookJobManager::findChapter(T_Http_Custom &custom)
{
    if (custom.localBookId <= 0 || !signedIn() || custom.localChapterId <= 0)
        return nullptr;
    const T_Book *book = m_store->getBook(custom.localBookId);
    if (!book)
        return nullptr;
    T_Chapter *chapter = book->getChapter(custom.localChapterId);
    if (!chapter)
        return nullptr;
    custom.uid = m_store->authorInfo.uid;
    custom.bookId = book->bookId;
    custom.volumeId = chapter->volumeId;
    custom.chapterId = chapter->chapterId;
    return chapter;
}

// Counts afresh instead of adjusting the old value: chapters of 1200 and 800 words give 2000. Only
// memory changes here.
void CBookJobManager::countBookWords(T_Book *book)
{
    if (!book)
        return;
    int words = 0;
    for (const T_Chapter *chapter : book->chapters)
        words += chapter->wordCount;
    book->wordNum = words;
}

bool CBookJobManager::chapter_info(TC_Chapter_Query &request)
{
    return sendAsAuthor(*m_store, *m_http, request, &COrvaneHttp::chapter_content_asyn);
}

bool CBookJobManager::chapter_menu(TC_Chapter_List &request)
{
    return sendAsAuthor(*m_store, *m_http, request, &COrvaneHttp::chapter_list_asyn);
}

bool CBookJobManager::volume_menu(TC_Volume_List &request)
{
    return sendAsAuthor(*m_store, *m_http, request, &COrvaneHttp::volume_list_asyn);
}

bool CBookJobManager::outline_list(TC_BookOutline_Query &request)
{
    if (request.bookId < 0)
        return false;
    request.custom.uid = m_store->authorInfo.uid;
    m_http->outlineList_asyn(request);
    return true;
}
