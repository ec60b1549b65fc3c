/*
 * Carries out volume changes asked for by the author or replayed from the service. Each operation
 * resolves the local ids to records, changes memory and database, and returns there if
 * isReplayed() says so; otherwise it ends in queueAndSend. The condition handed to queueAndSend is
 * true only when the server ids the request needs are above 0. A missing book or volume makes an
 * operation return false before anything is changed.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>
#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvanehttp.h"

namespace {

// Call this only after the database has added the volume, since localId is taken from
// request.custom. The book ids come from the book record, and the caller takes over the new
// object.
T_Volume *newVolume(const TC_Volume_Add &request, const T_Book &book)
{
    auto *volume = new T_Volume;
    volume->localId = request.custom.localVolumeId;
    volume->volumeId = request.custom.volumeId;
    volume->localBookId = book.localId;
    volume->bookId = book.bookId;
    volume->orderNum = request.orderNum;
    volume->status = request.status;
    volume->volumeName = request.volumeName;
    volume->createTime = int(serverNow());
    return volume;
}

// Moves the volume's live chapters into the recycle bin and stores every
// recycled chapter of the volume, those recycled earlier included.
void recycleVolumeChapters(COrvaneDb &db, T_Book &book, int localVolumeId)
{
    // The loop walks a copy because setChapterStatus moves chapters out of the live list, which
    // would upset an iteration over that list itself.
    const QList<T_Chapter *> live = book.chapters;
    for (T_Chapter *chapter : live) {
        if (chapter->localVolumeId == localVolumeId)
            book.setChapterStatus(chapter, 0);
    }
    // This must follow the loop above. With live chapters 10 and 11 and chapter 9 recycled
    // earlier, the list now holds all three, and all three rows are stored.
    for (T_Chapter *chapter : book.recycledChapters) {
        if (chapter->localVolumeId != localVolumeId)
            continue;
        db.updateChapterPlace(chapter);
        qDebug() << "volume deleted: chapter recycled" << chapter->localId;
    }
}

}

bool CBookJobManager::volume_add(TC_Volume_Add &request)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = headBook(custom);
    if (!book)
        return false;
    // A volume already held under this server id is not added a second time: it takes the new name
    // and nothing is queued.
    if (custom.volumeId > 0) {
        if (T_Volume *known = book->getVolumeByServerId(custom.volumeId)) {
            known->volumeName = request.volumeName;
            return true;
        }
    }
    // custom refers into the request, so the second test sees the local id as it stands after
    // addVolume. An id below 1 could not be used to find the volume again.
    if (!m_db->addVolume(request) || custom.localVolumeId < 1)
        return false;
    book->volumes.append(newVolume(request, *book));
    if (isReplayed(custom))
        return true;
    return queueAndSend(request, request.volumeName, request.updateTime, request.orderNum, custom.bookId > 0,
                        &COrvaneHttp::volume_add_asyn);
}

// Finds the book and the volume of a request and stamps the volume's current server id on it.
// Callers test custom.volumeId for sending, so they must call this first. book is set even when
// the volume is not found and the result is null.
T_Volume *CBookJobManager::headVolume(T_Http_Custom &custom, T_Book *&book)
{
    book = headBook(custom);
    T_Volume *volume = book ? book->getVolume(custom.localVolumeId) : nullptr;
    if (volume)
        custom.volumeId = volume->volumeId;
    return volume;
}

bool CBookJobManager::volume_edit(TC_Volume_Edit &request)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = nullptr;
    T_Volume *volume = headVolume(custom, book);
    if (!volume)
        return false;
    volume->volumeName = request.volumeName;
    // renameVolume takes the record, so the new name has to be in it before the call.
    if (!m_db->renameVolume(volume))
        return false;
    if (isReplayed(custom))
        return true;
    return queueAndSend(request, request.volumeName, request.updateTime, 0, custom.bookId > 0 && custom.volumeId > 0,
                        &COrvaneHttp::volume_edit_asyn);
}

bool CBookJobManager::volume_del_restore(TC_Volume_Delete &request)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = nullptr;
    T_Volume *volume = headVolume(custom, book);
    if (!volume)
        return false;
    volume->status = request.type;
    m_db->setVolumeStatus(request);
    // Type 0 is the deletion and takes the chapters along. Any other type changes only the
    // volume's own status; its chapters stay in the recycle bin.
    if (request.type == 0)
        recycleVolumeChapters(*m_db, *book, volume->localId);
    if (isReplayed(custom))
        return true;
    // A restore goes to the service like the deletion did; otherwise the
    // service would keep the volume deleted.
    qDebug() << "volume_del_restore" << custom.bookId << custom.volumeId << request.type;
    return queueAndSend(request, QString::number(request.type), request.updateTime, 0,
                        custom.bookId > 0 && custom.volumeId > 0, &COrvaneHttp::volume_del_restore_asyn);
}

// newOrders maps local volume ids to order numbers. Both ends of the move must exist, or no number
// is changed.
bool CBookJobManager::volume_move(TC_Volume_Move &request, const QMap<int, int> &newOrders)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = headBook(custom);
    if (!book)
        return false;
    const T_Volume *from = book->getVolume(request.localFromVolumeId);
    const T_Volume *to = book->getVolume(request.localToVolumeId);
    if (!from || !to)
        return false;
    request.fromVolumeId = from->volumeId;
    request.toVolumeId = to->volumeId;
    for (T_Volume *volume : book->volumes) {
        // value() would give 0 for a volume missing from the map, so volumes not named there are
        // skipped and keep their number. With {3: 1, 5: 2} only volumes 3 and 5 are stored.
        if (!newOrders.contains(volume->localId))
            continue;
        volume->orderNum = newOrders.value(volume->localId);
        m_db->setVolumeOrder(volume);
    }
    if (isReplayed(custom))
        return true;
    // The queued content names the volumes by local id, which is valid even while a server id is
    // still 0.
    const QString content = compactJson(QJsonObject{{QStringLiteral("localFromVolumeId"), request.localFromVolumeId},
                                                    {QStringLiteral("localToVolumeId"), request.localToVolumeId}});
    return queueAndSend(request, content, request.updateTime, 0,
                        custom.bookId > 0 && request.fromVolumeId > 0 && request.toVolumeId > 0,
                        &COrvaneHttp::volume_move_asyn);
}
