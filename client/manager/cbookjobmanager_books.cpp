/*
 * Carries out the changes to whole books: adding, editing, recycling, restoring and deleting for
 * good. Each change finds the book on the shelf or in the recycle bin, writes the database, queues
 * a job row unless it is a replay, and lets the request go out only if the book has a server id; a
 * new book's own add is the exception, as it is what asks for that id. The removals and the
 * restore touch the visible lists last, after the database and the queue have accepted the change.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>
#include <QDir>
#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/cuimanager.h"
#include "outline/coutlinecontroller.h"
#include "remote/apirecords_books.h"
#include "remote/corvanehttp.h"
#include "volume/cbookvolumecontroller.h"

namespace {

// Cover keys that stand for pictures shipped with the program; any other non-empty cover of a
// replayed add is taken as an address to download.
const QStringList kSystemCovers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4")};

// Empty and 0 values keep the book's own; the category goes with its parent.
void applyEdit(T_Book &book, const TC_Books_Edit &request)
{
    if (request.channelType > 0)
        book.channelType = request.channelType;
    // Both ids must be set: an edit with cateId 12 and cateFid 0 changes neither, so a category is
    // not paired with another one's parent.
    if (request.cateId > 0 && request.cateFid > 0) {
        book.cateId = request.cateId;
        book.cateFid = request.cateFid;
    }
    if (!request.bookName.isEmpty())
        book.bookName = request.bookName;
    if (!request.intro.isEmpty())
        book.intro = request.intro;
    // The local path follows the address even when it is empty, so a caller that sets a cover has
    // to give its path as well.
    if (!request.cover.isEmpty()) {
        book.coverUrl = request.cover;
        book.localCover = request.coverPath;
    }
}

// What an edit may change, put back when the book's row is not written, so
// the book shown never differs from the one stored.
struct EditedFields
{
    int channelType = 0;
    int cateId = 0;
    int cateFid = 0;
    QString bookName;
    QString intro;
    QString coverUrl;
    QString localCover;
};

EditedFields editedFields(const T_Book &book)
{
    // The values go in by position and must follow the order of the struct's fields; two swapped
    // ints or strings would still compile. A new editable field belongs here, in restoreFields and
    // in applyEdit.
    return {book.channelType, book.cateId, book.cateFid, book.bookName, book.intro, book.coverUrl, book.localCover};
}

void restoreFields(T_Book &book, const EditedFields &fields)
{
    book.channelType = fields.channelType;
    book.cateId = fields.cateId;
    book.cateFid = fields.cateFid;
    book.bookName = fields.bookName;
    book.intro = fields.intro;
    book.coverUrl = fields.coverUrl;
    book.localCover = fields.localCover;
}

// Takes the book after the edit was applied, so the row holds the full set of values and not just
// the changed ones.
QString bookEditContent(const T_Book &book)
{
    return compactJson(QJsonObject{{QStringLiteral("channelType"), book.channelType},
                                   {QStringLiteral("cateId"), book.cateId},
                                   {QStringLiteral("bookName"), book.bookName},
                                   {QStringLiteral("intro"), book.intro},
                                   {QStringLiteral("coverUrl"), book.coverUrl},
                                   {QStringLiteral("localCover"), book.localCover},
                                   {QStringLiteral("cateFid"), book.cateFid}});
}

}

QString CBookJobManager::downloadCover(const QString &url)
{
    if (url.isEmpty())
        return QString();
    const QString folder = appDataPath() + kBookImageDir;
    // mkpath also succeeds when the folder is already there, so no check is needed before it.
    QDir().mkpath(folder);
    return m_http->downloadImage(url, folder);
}

void CBookJobManager::sendBookAdd(TC_Books_AddBook &request)
{
    // The job id comes from the header, so storeNewBook must have written the row first.
    sendThroughGate(request.custom.jobId, [this, &request] { m_http->books_addBook_asyn(request); });
}

T_Book *CBookJobManager::books_add(TC_Books_AddBook &request, bool fromReplay)
{
    T_Http_Custom &custom = request.custom;
    // A book the service already knows may be here already. The header then gets its local id,
    // which lets a caller tell this null from a failed store, where the local id is 0.
    if (custom.bookId > 0) {
        if (T_Book *known = m_store->getBookByBookId(custom.bookId)) {
            known->chaptersLoaded = true;
            custom.localBookId = known->localId;
            countBookWords(known);
            if (!known->importing)
                CSynDataManager::getInstance()->checkBookPending(known);
            return nullptr;
        }
    }
    if (!signedIn())
        return nullptr;
    custom.uid = m_store->authorInfo.uid;
    // A replayed book brings only a key or an address, so its local file is found here, before
    // storeNewBook opens its transaction; a slow download does not hold the database.
    if (fromReplay) {
        const QString coverFolder = appDirPath() + QStringLiteral("/data/cover");
        // Key "3" gives "/data/cover/3.png" below the program's folder.
        if (kSystemCovers.contains(request.cover))
            request.localCover = coverFolder + QStringLiteral("/%1.png").arg(request.cover);
        else if (!request.cover.isEmpty())
            request.localCover = downloadCover(request.cover);
        else
            request.localCover = coverFolder;
    }
    if (!storeNewBook(request, fromReplay))
        return nullptr;
    m_ui->addBookToShelf(request, 0, request.isImport);
    // Looked up only after the shelf has taken the book; without a bookshelf window this is null,
    // and the add is still sent below.
    T_Book *book = m_store->getBook(custom.localBookId);
    if (!fromReplay) {
        // The book has no server id yet, so the first chapter and the cover edit are only queued,
        // behind the book's add row written in storeNewBook. An import brings its own chapters and
        // is not sent from here.
        if (book && book->chapters.isEmpty() && !request.isImport)
            addFirstChapter(*book, request);
        if (!request.isImport)
            sendBookAdd(request);
    }
    if (book && !book->importing)
        CSynDataManager::getInstance()->checkBookPending(book);
    return book;
}

// The book's row and, for a book made here, its job row land together or
// not at all: a book without its job would never reach the service. On
// failure the request names no local book.
bool CBookJobManager::storeNewBook(TC_Books_AddBook &request, bool fromReplay)
{
    T_Http_Custom &custom = request.custom;
    // Leaving without a commit undoes both rows.
    COrvaneDb::Transaction transaction(*m_db);
    bool stored = transaction.isOpen() && m_db->addBook(request);
    if (stored) {
        // Read before the job row is written, because that row carries the local book id in its
        // header.
        custom.localBookId = m_db->lastInsertId(QStringLiteral("tb_book"));
        stored = custom.localBookId > 0;
    }
    if (stored && !fromReplay) {
        custom.jobType = WriteJob_BookAdd;
        stored = queueJob(custom, request.bookName, int(serverNow()), 0);
    }
    if (stored && transaction.commit())
        return true;
    // Both ids may name rows that are undone with the transaction, so they must not stay in the
    // header.
    custom.localBookId = 0;
    custom.jobId = 0;
    return false;
}

void CBookJobManager::addFirstChapter(T_Book &book, const TC_Books_AddBook &request)
{
    // The chapter needs a volume to belong to; without one neither the chapter nor the cover edit
    // is made.
    const T_Volume *volume = CBookVolumeController::instance()->createVolume(&book, false);
    if (!volume)
        return;
    const int now = int(serverNow());
    TC_Chapter_Add chapter;
    chapter.custom.jobType = WriteJob_ChapterAdd;
    chapter.custom.localBookId = book.localId;
    chapter.custom.bookId = book.bookId;
    chapter.custom.localVolumeId = volume->localId;
    // The book is still empty, so place 1 is free and chapter_add has nothing to shift.
    chapter.orderNum = 1;
    chapter.updateTime = now;
    chapter.chapterName = tr("first chapter");
    chapter_add(chapter);
    if (request.cover.isEmpty())
        return;
    // The cover goes out as an edit of its own, with its own row, after the chapter's.
    TC_Books_Edit cover;
    cover.custom.jobType = WriteJob_BookEdit;
    cover.custom.localBookId = book.localId;
    cover.cover = request.cover;
    // applyEdit replaces the local path together with the cover, so the present path is handed
    // back to keep it.
    cover.coverPath = book.localCover;
    // One more than the chapter's time, so the edit counts as the later change: 1000 for the
    // chapter gives 1001 here.
    cover.updateTime = now + 1;
    books_edit(cover);
}

bool CBookJobManager::books_edit(TC_Books_Edit &request)
{
    T_Book *book = headBook(request.custom);
    if (!book)
        return false;
    // Taken before applyEdit, since updateBook stores the book object itself and the edit has to
    // be in it by then.
    const EditedFields before = editedFields(*book);
    applyEdit(*book, request);
    if (!m_db->updateBook(book)) {
        restoreFields(*book, before);
        return false;
    }
    // A stored edit comes back here with the replay flag set: its row exists
    // and this is its send.
    if (request.custom.synFlag == 0)
        return queueAndSend(request, bookEditContent(*book), request.updateTime, 0, book->bookId > 0,
                            &COrvaneHttp::books_editBook_asyn);
    if (book->bookId > 0)
        m_http->books_editBook_asyn(request);
    return true;
}

bool CBookJobManager::books_recycle(TC_Books_Recycle &request, bool fromReplay)
{
    T_Book *book = headBook(request.custom);
    if (!book)
        return false;
    // The status is set on the book object because updateBook writes the row from it; 0 is
    // recycled, and books_restore sets 1.
    book->status = 0;
    book->updateTime = int(serverNow());
    if (!m_db->updateBook(book))
        return false;
    if (!fromReplay) {
        request.custom.jobType = WriteJob_BookRecycle;
        if (!queueAndSend(request, QString(), int(serverNow()), 0, book->bookId > 0, &COrvaneHttp::books_recycle_asyn))
            return false;
    }
    COutlineController::instance()->onBookRemoved(book->localId);
    // The shelf removes by position, so the index is looked up right before use and not kept from
    // earlier. A book that is not in the list needs no removal.
    const int index = shelfIndex(book->localId);
    if (index >= 0)
        m_ui->removeBookFromShelf(index, request);
    return true;
}

bool CBookJobManager::books_restore(TC_Books_Recycle &request, bool fromReplay)
{
    // The book is in the recycle bin, not on the shelf, so headBook is not used and the header's
    // ids are filled by hand below.
    T_Book *book = m_store->getRecycledBookByLocalId(request.custom.localBookId);
    if (!book)
        return false;
    request.custom.bookId = book->bookId;
    request.custom.uid = m_store->authorInfo.uid;
    book->status = 1;
    book->updateTime = int(serverNow());
    if (!m_db->updateBook(book))
        return false;
    if (!fromReplay) {
        request.custom.jobType = WriteJob_BookRestore;
        if (!queueAndSend(request, QString(), int(serverNow()), 0, book->bookId > 0, &COrvaneHttp::books_restore_asyn))
            return false;
    }
    // The store takes the book back before the shelf is told of a new row at the top, so the row
    // has a book behind it.
    m_store->restoreBook(request.custom);
    m_ui->insertShelfRow(0);
    return true;
}

bool CBookJobManager::books_delete_hard(TC_Books_Delete_Hard &request, bool fromReplay)
{
    const T_Book *book = m_store->getRecycledBookByLocalId(request.custom.localBookId);
    if (!book)
        return false;
    // Copied before anything is deleted: the job row and the request need the server id after the
    // book's own row is gone.
    request.custom.bookId = book->bookId;
    request.custom.uid = m_store->authorInfo.uid;
    if (!m_db->deleteBook(request.custom))
        return false;
    if (!fromReplay) {
        request.custom.jobType = WriteJob_BookDeleteHard;
        if (!queueAndSend(request, QString(), int(serverNow()), 0, book->bookId > 0,
                          &COrvaneHttp::books_delete_hard_asyn))
            return false;
    }
    // Comes last because the book object is still read above for its server id.
    m_store->deleteRecycledBook(request.custom);
    return true;
}

bool CBookJobManager::books_info(TC_Books_Query &request)
{
    // No row is kept for this query, so a refused one is not tried again later.
    if (!signedIn())
        return false;
    request.custom.uid = m_store->authorInfo.uid;
    m_http->books_bookInfo_asyn(request);
    return true;
}
