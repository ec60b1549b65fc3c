/*
 * Sends the book requests: adding, editing, recycling, restoring, deleting and reading books, and
 * fetching the categories. The writing methods fill the shared object from newBody and then call
 * postBody_asyn, which sends it without being given it, so no other request may start in between.
 * The reading methods use getQuery_asyn and leave that object alone. None of them returns a result
 * to its caller.
 */
#include "remote/corvanehttp.h"

#include "remote/apirecords_books.h"
#include "remote/corvaneurl.h"

namespace {
// Recycling and restoring share kRecycleBookId, so there is no separate id for restore.
constexpr int kAddBookId = 17;
constexpr int kBookInfoId = 19;
constexpr int kRecycleBookId = 20;
constexpr int kDeleteBookId = 21;
constexpr int kCategoriesId = 22;
constexpr int kEditBookId = 23;

// The recycle path serves both ways; the status says which.
constexpr int kToRecycleBin = 0;
// A restore posts status 1 to the same call where a recycle posts status 0; swapping the two would
// reverse both actions.
constexpr int kBackToShelf = 1;
// Every new book is announced as an import.
constexpr int kAlwaysImport = 1;

const QString kBookId = QStringLiteral("book_id");
const QString kBookName = QStringLiteral("book_name");
const QString kLocalId = QStringLiteral("local_id");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kCover = QStringLiteral("cover");
const QString kImport = QStringLiteral("import");
const QString kStatus = QStringLiteral("status");
const QString kIntro = QStringLiteral("intro");
const QString kChannelType = QStringLiteral("channel_type");
const QString kCateId = QStringLiteral("cate_id");
const QString kBookInfoQuery = QStringLiteral("book_id=%1");
}

// Identifies the book by its local id, taken from the request header, and sends no book_id.
void COrvaneHttp::books_addBook_asyn(TC_Books_AddBook &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kBookName, request.bookName);
    COrvaneUrl::insertJsonInt64(body, kLocalId, request.custom.localBookId);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonString(body, kCover, request.cover);
    COrvaneUrl::insertJsonInt64(body, kImport, kAlwaysImport);
    postBody_asyn(kAddBookId, request.custom);
}

void COrvaneHttp::books_getCate_asyn(T_Http_Custom &custom)
{
    getQuery_asyn(kCategoriesId, QString(), custom);
}

// Moves the book out of the shelf with status 0; books_restore_asyn undoes it with the same body
// and status 1.
void COrvaneHttp::books_recycle_asyn(TC_Books_Recycle &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kStatus, kToRecycleBin);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kRecycleBookId, request.custom);
}

void COrvaneHttp::books_restore_asyn(TC_Books_Recycle &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kStatus, kBackToShelf);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kRecycleBookId, request.custom);
}

// Has its own call id and sends no status, unlike recycling, so it must not be used where a
// restore should remain possible.
void COrvaneHttp::books_delete_hard_asyn(TC_Books_Delete_Hard &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kDeleteBookId, request.custom);
}

// Sends all the editable fields whatever has changed, so the record has to hold the current value
// of each one.
void COrvaneHttp::books_editBook_asyn(TC_Books_Edit &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonString(body, kBookName, request.bookName);
    COrvaneUrl::insertJsonString(body, kIntro, request.intro);
    COrvaneUrl::insertJsonInt64(body, kChannelType, request.channelType);
    COrvaneUrl::insertJsonInt64(body, kCateId, request.cateId);
    COrvaneUrl::insertJsonString(body, kCover, request.cover);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kEditBookId, request.custom);
}

// Reads the id from request.bookId, whereas the writing methods above take it from
// request.custom.bookId. Setting only the header's id would not reach this query.
void COrvaneHttp::books_bookInfo_asyn(TC_Books_Query &request)
{
    getQuery_asyn(kBookInfoId, COrvaneUrl::fillQuery(kBookInfoQuery, request.bookId), request.custom);
}
