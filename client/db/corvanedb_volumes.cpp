/*
 * Reads and changes the volumes of a book in the local database. Rows carry two kinds of key: the
 * local id, by which volumes are found and changed here, and the server's volumeId, which is
 * stored beside it. Both insert methods use the same template and write the new local id back into
 * the object they were given, so later calls can address the row.
 */
#include "db/corvanedb.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/bookrecords.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"
#include "remote/apirecords_volumes.h"

using namespace BookSql;

namespace {

// Takes the columns in the order kSelectVolumes names them.
T_Volume *readVolume(const QSqlQuery &row)
{
    // Allocated with new and handed to the caller, here the book's volume list. Each column++
    // depends on the one before it, so a column added in the middle of the select must be read at
    // the same place.
    auto *volume = new T_Volume;
    int column = 0;
    volume->localId = row.value(column++).toInt();
    volume->volumeId = row.value(column++).toInt();
    volume->localBookId = row.value(column++).toInt();
    volume->bookId = row.value(column++).toInt();
    volume->orderNum = row.value(column++).toInt();
    volume->status = row.value(column++).toInt();
    volume->volumeName = row.value(column++).toString();
    volume->createTime = row.value(column++).toInt();
    return volume;
}

}

// Appends to what book->volumes already holds, so a second call on a filled list repeats the
// entries. A book without volumes still returns true.
bool COrvaneDb::getVolumes(T_Book *book)
{
    if (!book || book->localId < 1)
        return false;
    QSqlQuery query(m_db);
    // Must be set before the query runs; the rows are read once from first to last, so none need
    // caching for going back.
    query.setForwardOnly(true);
    if (!sqlExec(query, sqlFill(kSelectVolumes, book->localId)))
        return false;
    while (query.next())
        book->volumes.append(readVolume(query));
    return true;
}

bool COrvaneDb::addVolume(TC_Volume_Add &request)
{
    const T_Http_Custom &custom = request.custom;
    // updateTime takes the place where addVolumeFromServer passes createTime, as a volume made
    // here has no other time in its request.
    if (!sqlExec(sqlFill(kInsertVolume, custom.localBookId, custom.bookId, request.volumeName, request.updateTime,
                         request.orderNum, custom.volumeId, request.status)))
        return false;
    request.custom.localVolumeId = lastInsertId(QStringLiteral("tb_volume"));
    return true;
}

bool COrvaneDb::addVolumeFromServer(T_Volume *volume)
{
    if (!volume)
        return false;
    if (!sqlExec(sqlFill(kInsertVolume, volume->localBookId, volume->bookId, volume->volumeName, volume->createTime,
                         volume->orderNum, volume->volumeId, volume->status)))
        return false;
    volume->localId = lastInsertId(QStringLiteral("tb_volume"));
    return true;
}

bool COrvaneDb::renameVolume(T_Volume *volume)
{
    // A null volume returns false through the short circuit, before anything is dereferenced.
    return volume && sqlExec(sqlFill(kRenameVolume, volume->volumeName, volume->localId));
}

bool COrvaneDb::setVolumeOrder(T_Volume *volume)
{
    return volume && sqlExec(sqlFill(kSetVolumeOrder, volume->orderNum, volume->localId));
}

bool COrvaneDb::setVolumeStatus(TC_Volume_Delete &request)
{
    return sqlExec(sqlFill(kSetVolumeStatus, request.type, request.custom.localVolumeId));
}

// Matches on the local id and writes the server's, so one call covers all chapters of the volume.
bool COrvaneDb::setChapterVolumeId(int localVolumeId, int serverVolumeId)
{
    return updateIntByKey(QStringLiteral("tb_chapter"), QStringLiteral("volumeId"), serverVolumeId,
                          QStringLiteral("localVolumeId"), localVolumeId);
}
