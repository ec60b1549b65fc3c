/*
 * Keeps the in-memory memos: lookups, creation, removal, and edits from the author or from a
 * service reply. Edits by the author find the memo by its local id and take the current server
 * time, while a reply finds it by server id and brings its own times. Each update returns the
 * changed memo, or null when there is none, so the caller can tell whether memory changed. Memos
 * are freed in deleteMemo, after which pointers to them are invalid.
 */
#include "manager/cpublicmanager.h"

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "remote/apirecords_memo.h"

namespace {

// Ids of 0 or less name no memo.
T_Memo *memoOf(const CPublicManager &store, int localMemoId)
{
    return localMemoId > 0 ? store.getMemo(localMemoId) : nullptr;
}

// The local ids and the position are set even when the book is not on the shelf; names and server
// ids can only be copied from a book, and for the chapter from one that has it in memory.
void pinMemo(T_Memo *memo, const TC_Memo_Edit &request, const T_Book *book)
{
    memo->localBookId = request.localBookId;
    memo->localChapterId = request.localChapterId;
    memo->x = request.x;
    memo->y = request.y;
    memo->isHold = true;
    if (!book)
        return;
    memo->bookName = book->bookName;
    memo->bookId = book->bookId;
    if (const T_Chapter *chapter = book->getChapter(request.localChapterId)) {
        memo->chapterName = chapter->name;
        memo->chapterId = chapter->chapterId;
    }
}

// Clears the binding, the position and the pin together; content and colour stay.
void freeMemo(T_Memo *memo)
{
    memo->bookId = 0;
    memo->chapterId = 0;
    memo->localBookId = 0;
    memo->localChapterId = 0;
    memo->x = 0.0f;
    memo->y = 0.0f;
    memo->bookName.clear();
    memo->chapterName.clear();
    memo->isHold = false;
}

}

T_Memo *CPublicManager::getMemo(int localMemoId) const
{
    for (T_Memo *memo : memoList) {
        if (memo->localId == localMemoId)
            return memo;
    }
    return nullptr;
}

T_Memo *CPublicManager::getMemoByMemoId(int memoId) const
{
    // Every memo not yet sent has the server id 0: a reply without an id
    // must not take one of them over.
    if (memoId <= 0)
        return nullptr;
    for (T_Memo *memo : memoList) {
        if (memo->memoId == memoId)
            return memo;
    }
    return nullptr;
}

// Gives the row in list order, or -1. It has to be asked before deleteMemo, since a removed memo
// has no row any more.
int CPublicManager::indexOfMemo(int localMemoId) const
{
    for (int i = 0; i < memoList.size(); ++i) {
        if (memoList.at(i)->localId == localMemoId)
            return i;
    }
    return -1;
}

T_Memo *CPublicManager::addMemo(const TC_Memo_Add &request)
{
    if (request.custom.localMemoId <= 0)
        return nullptr;
    auto *memo = new T_Memo;
    memo->localId = request.custom.localMemoId;
    memo->memoId = request.custom.memoId;
    memo->color = request.color;
    memo->content = request.content;
    memo->updateTime = request.updateTime;
    memo->colorUpdateTime = request.updateTime;
    // Both times are the same for a new memo, and the front is its place in a list that runs from
    // newest to oldest.
    memoList.prepend(memo);
    return memo;
}

void CPublicManager::deleteMemo(const TC_Memo_Del &request)
{
    T_Memo *memo = memoOf(*this, request.custom.localMemoId);
    if (!memo)
        return;
    // Unlinked before it is freed, so the list never holds a dangling pointer.
    memoList.removeOne(memo);
    delete memo;
}

T_Memo *CPublicManager::updateMemoColor(const TC_Memo_Edit &request)
{
    T_Memo *memo = memoOf(*this, request.custom.localMemoId);
    if (!memo)
        return nullptr;
    // An empty colour keeps the old one, but the memo still gets a new update time.
    if (!request.color.isEmpty())
        memo->color = request.color;
    memo->updateTime = int(serverNow());
    return memo;
}

T_Memo *CPublicManager::updateMemoContent(const TC_Memo_Edit &request)
{
    T_Memo *memo = memoOf(*this, request.custom.localMemoId);
    if (!memo)
        return nullptr;
    memo->content = request.content;
    memo->updateTime = int(serverNow());
    memo->colorUpdateTime = memo->updateTime;
    return memo;
}

T_Memo *CPublicManager::updateMemoLocation(const TC_Memo_Edit &request)
{
    T_Memo *memo = memoOf(*this, request.custom.localMemoId);
    if (!memo)
        return nullptr;
    // A binding needs both ids: book 3 with chapter 7 pins the memo, while book 3 with chapter 0
    // frees it.
    if (request.localBookId > 0 && request.localChapterId > 0)
        pinMemo(memo, request, getBook(request.localBookId));
    else
        freeMemo(memo);
    memo->updateTime = int(serverNow());
    return memo;
}

T_Memo *CPublicManager::updateMemoFromServer(const TS_Memo_Detail &reply)
{
    T_Memo *memo = getMemoByMemoId(reply.memoId);
    if (!memo)
        return nullptr;
    memo->color = reply.color;
    memo->content = reply.content;
    memo->updateTime = reply.updateTime;
    memo->colorUpdateTime = reply.colorUpdateTime;
    // Colour, content and times are already taken over here. A reply without both ids leaves the
    // binding as it was.
    if (reply.bookId <= 0 || reply.chapterId <= 0)
        return memo;
    const T_Book *book = getBookByBookId(reply.bookId);
    if (!book)
        return memo;
    // Book and chapter are both resolved before any binding field is written, so the binding
    // changes as a whole or not at all.
    const T_Chapter *chapter = book->getChapterByServerId(reply.chapterId);
    if (!chapter)
        return memo;
    memo->bookId = book->bookId;
    memo->localBookId = book->localId;
    memo->bookName = book->bookName;
    memo->chapterId = chapter->chapterId;
    memo->localChapterId = chapter->localId;
    memo->chapterName = chapter->name;
    memo->isHold = true;
    return memo;
}
