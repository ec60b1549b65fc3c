#include "db/corvanedb.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"
#include "remote/apirecords_outline.h"

using namespace BookSql;

namespace {

// Takes the columns in the order kSelectOutlines names them; the book ids
// stay 0, the entry is known through its book.
T_Outline *readOutline(const QSqlQuery &row)
{
    auto *outline = new T_Outline;
    int column = 0;
    outline->localId = row.value(column++).toInt();
    outline->outlineId = row.value(column++).toInt();
    outline->type = row.value(column++).toInt();
    outline->orderNum = row.value(column++).toInt();
    outline->title = row.value(column++).toString();
    outline->content = row.value(column++).toString();
    outline->createTime = row.value(column++).toInt();
    return outline;
}

}

bool COrvaneDb::getOutlines(T_Book *book)
{
    if (!book)
        return false;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!sqlExec(query, sqlFill(kSelectOutlines, book->localId)))
        return false;
    while (query.next())
        book->outlines.append(readOutline(query));
    return true;
}

bool COrvaneDb::addOutline(TC_BookOutline_Create &request)
{
    if (!sqlExec(sqlFill(kInsertOutline, request.localBookId, request.bookId, request.type, request.title,
                         request.content, serverNow(), request.outlineId, request.orderNum)))
        return false;
    // -1 means the id could not be read back: the entry would have no row to find.
    const int localId = lastInsertId(QStringLiteral("tb_outline"));
    if (localId < 1)
        return false;
    request.localId = localId;
    return true;
}

bool COrvaneDb::deleteOutline(TC_BookOutline_Delete &request)
{
    return sqlExec(sqlFill(kDeleteOutline, request.localId));
}

bool COrvaneDb::setOutlineOrder(int localOutlineId, int orderNum)
{
    return updateIntByKey(QStringLiteral("tb_outline"), QStringLiteral("localId"), localOutlineId,
                          QStringLiteral("orderNum"), orderNum);
}

bool COrvaneDb::updateOutline(TC_BookOutline_Update &request)
{
    return sqlExec(sqlFill(kUpdateOutline, request.title, request.content, request.type, request.localId));
}

bool COrvaneDb::updateOutlineFromServer(T_Outline *outline)
{
    if (!outline)
        return false;
    // Entries not yet known to the service share the server id 0; like any
    // update that matches no row, this one then changes nothing.
    if (outline->bookId <= 0 || outline->outlineId <= 0)
        return true;
    return sqlExec(sqlFill(kUpdateOutlineFromServer, outline->title, outline->content, outline->type,
                           outline->orderNum, outline->bookId, outline->outlineId));
}
