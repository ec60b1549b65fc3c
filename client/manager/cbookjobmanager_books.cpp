#include "manager/cbookjobmanager.h"

#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"
#include "remote/corvanehttp.h"

namespace {

// Empty and 0 values keep the book's own; the category goes with its parent.
void applyEdit(T_Book &book, const TC_Books_Edit &request)
{
    if (request.channelType > 0)
        book.channelType = request.channelType;
    if (request.cateId > 0 && request.cateFid > 0) {
        book.cateId = request.cateId;
        book.cateFid = request.cateFid;
    }
    if (!request.bookName.isEmpty())
        book.bookName = request.bookName;
    if (!request.intro.isEmpty())
        book.intro = request.intro;
    if (!request.cover.isEmpty()) {
        book.coverUrl = request.cover;
        book.localCover = request.coverPath;
    }
}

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

bool CBookJobManager::books_edit(TC_Books_Edit &request)
{
    T_Book *book = headBook(request.custom);
    if (!book)
        return false;
    applyEdit(*book, request);
    if (!m_db->updateBook(book))
        return false;
    // A stored edit comes back here with the replay flag set: its row exists.
    if (request.custom.synFlag == 0
        && !queueJob(request.custom, bookEditContent(*book), request.updateTime, 0))
        return false;
    if (book->bookId > 0)
        m_http->books_editBook_asyn(request);
    return true;
}
