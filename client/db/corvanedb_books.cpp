/*
 * Loads and stores the author's book rows, each change going out as a filled template from
 * BookSql. The central path is getBooks: it runs the select, announces that the old books are
 * going, frees them, builds new ones from the rows and then attaches volumes, chapters and outline
 * entries to each. The other functions find their row by local id and leave the T_Book objects in
 * memory as they are.
 */
#include "db/corvanedb.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"

using namespace BookSql;

namespace {

// Takes the columns in the order kSelectBooks names them.
T_Book *readBook(const QSqlQuery &row)
{
    auto *book = new T_Book;
    // The running index ties each field to the select list, so a column added or dropped there
    // must change here at the same place, or the later fields take their neighbours' values.
    int column = 0;
    book->localId = row.value(column++).toInt();
    book->bookId = row.value(column++).toInt();
    book->bookName = row.value(column++).toString().trimmed();
    book->cateId = row.value(column++).toInt();
    book->cateFid = row.value(column++).toInt();
    book->channelType = row.value(column++).toInt();
    book->chapterCount = row.value(column++).toInt();
    book->coverUrl = row.value(column++).toString();
    book->localCover = row.value(column++).toString();
    book->intro = row.value(column++).toString();
    book->wordNum = row.value(column++).toInt();
    book->createTime = row.value(column++).toInt();
    book->updateTime = row.value(column++).toInt();
    book->authorId = row.value(column++).toInt();
    book->lastEditChapterId = row.value(column++).toInt();
    book->orderType = row.value(column++).toInt();
    book->money = row.value(column++).toDouble();
    book->status = row.value(column++).toInt();
    return book;
}

// Sums only the book's chapters list, so it gives 0 until getChapters has filled it.
int liveWordCount(const T_Book &book)
{
    int sum = 0;
    for (const T_Chapter *chapter : book.chapters)
        sum += chapter->wordCount;
    return sum;
}

// qDeleteAll leaves the pointers in the list; clearing it keeps freed books from being reached
// through it.
void freeBooks(QList<T_Book *> &books)
{
    qDeleteAll(books);
    books.clear();
}

}

bool COrvaneDb::getBooks(int uid, QList<T_Book *> &shelf, QList<T_Book *> &recycled)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Runs before anything is freed: when the select fails, both lists keep their old books.
    if (!sqlExec(query, sqlFill(kSelectBooks, uid)))
        return false;
    // Windows hold raw pointers into the books: they let go of them here.
    emit CPublicManager::instance()->sig_booksAboutToBeFreed();
    freeBooks(shelf);
    freeBooks(recycled);
    // All rows are taken before the loop below starts its own reads for each book.
    while (query.next()) {
        T_Book *book = readBook(query);
        (book->status == 1 ? shelf : recycled).append(book);
    }
    for (QList<T_Book *> *books : {&shelf, &recycled}) {
        for (T_Book *book : *books) {
            getVolumes(book);
            getChapters(book);
            // Replaces the stored number in memory only: chapters of 1200 and 800 words give 2000,
            // whatever the row held. It has to follow getChapters.
            book->wordNum = liveWordCount(*book);
            getOutlines(book);
        }
    }
    return true;
}

bool COrvaneDb::addBook(TC_Books_AddBook &request)
{
    return sqlExec(sqlFill(kInsertBook, request.custom.uid, request.bookName, serverNow(), request.custom.bookId,
                           request.localCover, request.cover));
}

QString COrvaneDb::bookCoverUrl(int localBookId)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(kSelectBookCover, localBookId)) || !query.next())
        return QString();
    return query.value(0).toString();
}

bool COrvaneDb::updateBook(T_Book *book)
{
    if (!book)
        return false;
    // The local id comes last because it fills %13, the where clause.
    return sqlExec(sqlFill(kUpdateBook, book->bookName, book->cateId, book->channelType, book->chapterCount,
                           book->coverUrl, book->localCover, book->intro, book->updateTime, book->wordNum,
                           book->bookId, book->cateFid, book->status, book->localId));
}

bool COrvaneDb::deleteBook(const T_Http_Custom &custom)
{
    for (const QString &statement : {kDeleteBook, kDeleteBookChapters, kDeleteBookOutlines}) {
        if (!sqlExec(sqlFill(statement, custom.localBookId)))
            return false;
    }
    return true;
}

bool COrvaneDb::setBookUpdateTime(int localBookId)
{
    return updateIntByKey(QStringLiteral("tb_book"), QStringLiteral("localId"), localBookId,
                          QStringLiteral("updateTime"), int(serverNow()));
}

bool COrvaneDb::setBookLastEditChapter(int localBookId, int localChapterId)
{
    // Also renews updateTime, by which getBooks sorts, newest first; the money and order type
    // setters leave it alone.
    return sqlExec(sqlFill(kSetBookLastEditChapter, localChapterId, serverNow(), localBookId));
}

bool COrvaneDb::setBookMoney(int localBookId, double money)
{
    return sqlExec(sqlFill(kSetBookMoney, money, localBookId));
}

bool COrvaneDb::setBookOrderType(int localBookId, int orderType)
{
    return sqlExec(sqlFill(kSetBookOrderType, orderType, localBookId));
}
