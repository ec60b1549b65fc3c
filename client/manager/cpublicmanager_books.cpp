/*
 * Finds, creates, moves and frees the books held in memory and keeps their change flags. A book
 * sits in one list at a time: the moves take it out of the shelf or the recycle bin before putting
 * it into the other, so the pointer stays valid until deleteRecycledBook frees it. Chapter and
 * volume lookups go through the shelf, so they find nothing for a recycled book.
 */
#include "manager/cpublicmanager.h"

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"

namespace {

// The member pointer lets one search serve both local and server ids; the first match in list
// order wins.
T_Book *findBook(const QList<T_Book *> &books, int T_Book::*field, int id)
{
    for (T_Book *book : books) {
        if (book->*field == id)
            return book;
    }
    return nullptr;
}

// Every book not yet known to the service has the server id 0, so an id of 0
// or less names no book.
T_Book *findBookByServerId(const QList<T_Book *> &books, int bookId)
{
    return bookId > 0 ? findBook(books, &T_Book::bookId, bookId) : nullptr;
}

// Takes the book with that local id out of the list; null when it is not there.
T_Book *takeBook(QList<T_Book *> &books, int localBookId)
{
    // The book is only unlinked, not freed: the caller must put it into another list or delete it.
    T_Book *book = findBook(books, &T_Book::localId, localBookId);
    if (book)
        books.removeOne(book);
    return book;
}

}

T_Book *CPublicManager::getBook(int localBookId) const
{
    return findBook(bookList, &T_Book::localId, localBookId);
}

T_Book *CPublicManager::getBookByBookId(int bookId) const
{
    return findBookByServerId(bookList, bookId);
}

T_Book *CPublicManager::getRecycledBook(int bookId) const
{
    return findBookByServerId(recycledBookList, bookId);
}

T_Book *CPublicManager::getRecycledBookByLocalId(int localBookId) const
{
    return findBook(recycledBookList, &T_Book::localId, localBookId);
}

T_Chapter *CPublicManager::getChapter(int localBookId, int localChapterId) const
{
    const T_Book *book = getBook(localBookId);
    return book ? book->getChapter(localChapterId) : nullptr;
}

T_Volume *CPublicManager::getVolume(int localBookId, int localVolumeId) const
{
    const T_Book *book = getBook(localBookId);
    return book ? book->getVolume(localVolumeId) : nullptr;
}

T_Book *CPublicManager::addBook(const TC_Books_AddBook &request)
{
    if (request.custom.localBookId <= 0)
        return nullptr;
    auto *book = new T_Book(request.custom.localBookId, request.bookName);
    book->createTime = request.createTime;
    book->authorId = authorInfo.uid;
    book->bookId = request.custom.bookId;
    book->importing = request.isImport;
    // With the chapters marked as loaded, addChapter appends to this book at once.
    book->chaptersLoaded = true;
    book->localCover = request.localCover;
    book->coverUrl = request.cover;
    bookList.prepend(book);
    return book;
}

void CPublicManager::moveBookToRecycle(const T_Http_Custom &custom)
{
    if (T_Book *book = takeBook(bookList, custom.localBookId))
        recycledBookList.append(book);
}

void CPublicManager::restoreBook(const T_Http_Custom &custom)
{
    if (T_Book *book = takeBook(recycledBookList, custom.localBookId))
        bookList.prepend(book);
}

void CPublicManager::deleteRecycledBook(const T_Http_Custom &custom)
{
    // An id that is not in the recycle bin gives a null pointer, and deleting null does nothing.
    delete takeBook(recycledBookList, custom.localBookId);
}

T_Chapter *CPublicManager::addChapter(T_Book *book, const TC_Chapter_Add &request)
{
    if (!book)
        return nullptr;
    // These two changes come before the check for loaded chapters, so a null result for an
    // existing book still means that the change was counted.
    ++book->syncProgress;
    book->updateTime = int(serverNow());
    if (!book->chaptersLoaded)
        return nullptr;
    auto *chapter = new T_Chapter;
    chapter->localId = request.custom.localChapterId;
    chapter->chapterId = request.custom.chapterId;
    chapter->localBookId = request.custom.localBookId;
    chapter->bookId = request.custom.bookId;
    chapter->localVolumeId = request.custom.localVolumeId;
    chapter->volumeId = request.custom.volumeId;
    chapter->orderNum = request.orderNum;
    chapter->name = request.chapterName;
    // The request's update time serves as the creation time of the new chapter.
    chapter->createTime = request.updateTime;
    chapter->status = 1;
    book->chapters.append(chapter);
    return chapter;
}

void CPublicManager::markBookChanged(T_Book *book)
{
    if (!book)
        return;
    ++book->changeCount;
    book->changed = true;
}

void CPublicManager::clearBookFlags(T_Book *book)
{
    if (!book)
        return;
    // This test must come before importing is cleared below. The window manager's import flag is
    // lowered only for a book that was itself importing, so clearing any other book leaves a
    // running import's flag alone.
    if (book->importing)
        CUiManager::instance()->setImportFlag(false);
    book->changed = false;
    book->importing = false;
    book->changeCount = 0;
    book->syncProgress = 0;
}

// Covers the shelf only; books in the recycle bin keep their flags and counters.
void CPublicManager::resetBookFlags()
{
    for (T_Book *book : bookList)
        clearBookFlags(book);
}
