// The replay's steps of outline entries and volumes.
#include "manager/csyndatamanager.h"

#include <QDebug>
#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "common/jsontext.h"
#include "manager/cbookjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvanehttp.h"

namespace {
// Serves both as the request type of a deletion and as the status that marks a volume as deleted.
constexpr int kVolumeDeleted = 0;
constexpr int kVolumeRestored = 1;

}

// Has the entry created under the id the server already gave it, read from the extra text. An
// unknown book, a missing key or an id the book already holds counts as done, so the same change
// met twice does not add a second entry.
CSynDataManager::Step CSynDataManager::execOutlineAdd(const Item &item)
{
    qDebug().noquote() << "CSynDataManager::execOutlineAdd ====== " << item.toString();
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    qDebug().noquote() << QStringLiteral("bookId:%1 is exist").arg(item.bookId);
    const QJsonObject extra = extraObject(item);
    // Only these two keys are required. An absent order_num becomes 0, and an absent title or
    // content an empty string.
    if (!extra.contains(QStringLiteral("outline_id")) || !extra.contains(QStringLiteral("type")))
        return Step::Next;
    const int outlineId = extra.value(QStringLiteral("outline_id")).toInt();
    if (const T_Outline *entry = book->getOutlineByServerId(outlineId)) {
        qDebug() << "isExist:" << entry->bookId << entry->localId << entry->outlineId << entry->type;
        return Step::Next;
    }
    qDebug().noquote() << QStringLiteral("OutlineId:%1 is not exist").arg(outlineId);
    TC_BookOutline_Create request;
    request.localBookId = book->localId;
    request.bookId = item.bookId;
    request.type = extra.value(QStringLiteral("type")).toInt();
    request.orderNum = extra.value(QStringLiteral("order_num")).toInt();
    request.outlineId = outlineId;
    request.title = extra.value(QStringLiteral("title")).toString();
    request.content = extra.value(QStringLiteral("content")).toString();
    request.createTime = int(serverNow());
    request.custom.localBookId = book->localId;
    request.custom.bookId = item.bookId;
    replayed(request.custom, WriteJob_OutlineCreate);
    // The return value settles the step at once and no reply is awaited. A false result ends the
    // whole replay, and this change is not acknowledged.
    return m_bookJobs->outline_create(request) ? Step::Next : Step::Fail;
}

// For outline changes the item's chapterId field holds the server's outline id. The store is not
// consulted first, so the query goes out even when the book or the entry is unknown here.
CSynDataManager::Step CSynDataManager::execOutlineDetail(const Item &item)
{
    TC_BookOutline_Query query;
    query.bookId = query.custom.bookId = item.bookId;
    query.outlineId = item.chapterId;
    replayed(query.custom, WriteJob_OutlineDetail);
    m_http->outlineDetail_asyn(query);
    // The call's outcome is not looked at; waitFor decides by whether a flagged header was
    // recorded while it ran.
    return waitFor(true);
}

CSynDataManager::Step CSynDataManager::execOutlineDelete(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    const T_Outline *entry = book ? book->getOutlineByServerId(item.chapterId) : nullptr;
    // Without the book or the entry there is nothing left to delete, so the change counts as done
    // and the replay goes on.
    if (!entry)
        return Step::Next;
    qDebug() << "execOutlineDelete = " << entry->localId;
    TC_BookOutline_Delete request;
    // The ids are copied before the call, because entry points at the very record that is about to
    // be deleted.
    request.localId = entry->localId;
    request.outlineId = entry->outlineId;
    request.type = entry->type;
    request.localBookId = book->localId;
    request.bookId = book->bookId;
    request.updateTime = int(serverNow());
    setBookIds(request.custom, book);
    replayed(request.custom, WriteJob_OutlineDelete);
    return m_bookJobs->outline_delete(request) ? Step::Next : Step::Fail;
}

// The list's reply places the entries; the replay does not wait for it.
CSynDataManager::Step CSynDataManager::execOutlineMove(const Item &item)
{
    qDebug().noquote() << "execOutlineMove" << item.toString();
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    TC_BookOutline_Query query;
    query.bookId = query.custom.bookId = book->bookId;
    query.custom.localBookId = book->localId;
    // Set directly and not through replayed(), so the header has no replay flag and the list's
    // reply cannot be taken for one the replay waits on.
    query.custom.jobType = WriteJob_OutlineList;
    m_bookJobs->outline_list(query);
    return Step::Next;
}

CSynDataManager::Step CSynDataManager::execVolumeAdd(const Item &item)
{
    qDebug() << "execVolumeAdd" << item.bookId;
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    qDebug().noquote() << item.extra << item.chapterId;
    // The new volume goes to the end, since no position is read from the change. Orders 0, 1 and 4
    // give 5; a book without volumes keeps -1 here and gives 0.
    int lastOrder = -1;
    for (const T_Volume *volume : qAsConst(book->volumes))
        lastOrder = qMax(lastOrder, volume->orderNum);
    TC_Volume_Add request(book->localId, book->bookId, 0, lastOrder + 1, int(serverNow()),
                          extraObject(item).value(QStringLiteral("volume_name")).toString());
    // The server's volume id travels in the header; the request's own arguments carry the book,
    // the order, the time and the name.
    request.custom.volumeId = item.chapterId;
    replayed(request.custom, WriteJob_VolumeAdd);
    return m_bookJobs->volume_add(request) ? Step::Next : Step::Fail;
}

CSynDataManager::Step CSynDataManager::execVolumeEidt(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    qDebug().noquote() << item.toString();
    const T_Volume *volume = book->getVolumeByServerId(item.chapterId);
    // A volume the store does not have is skipped and not created, as this change supplies just a
    // name.
    if (!volume)
        return Step::Next;
    TC_Volume_Edit request;
    request.volumeName = extraObject(item).value(QStringLiteral("volume_name")).toString();
    request.updateTime = int(serverNow());
    setBookIds(request.custom, book);
    // Both ids come from the stored volume, so the header names it locally as well as on the
    // server.
    request.custom.localVolumeId = volume->localId;
    request.custom.volumeId = volume->volumeId;
    replayed(request.custom, WriteJob_VolumeRename);
    return m_bookJobs->volume_edit(request) ? Step::Next : Step::Fail;
}

// The list's reply places the volumes; the replay does not wait for it.
CSynDataManager::Step CSynDataManager::execVolumeMove(const Item &item)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    if (!book)
        return Step::Next;
    TC_Volume_List list;
    list.bookId = list.custom.bookId = book->bookId;
    list.order = QStringLiteral("asc");
    // As in execOutlineMove, the replay flag is left out, so the reply may arrive at any later
    // step without disturbing the wait of that step.
    list.custom.jobType = WriteJob_VolumeList;
    m_bookJobs->volume_menu(list);
    return Step::Next;
}

CSynDataManager::Step CSynDataManager::execVolumeDelete(const Item &item)
{
    return execVolumeDelRestore(item, kVolumeDeleted);
}

CSynDataManager::Step CSynDataManager::execVolumeRestore(const Item &item)
{
    return execVolumeDelRestore(item, kVolumeRestored);
}

// Shared by deletion and restoring, which differ in the type sent and in the check below.
CSynDataManager::Step CSynDataManager::execVolumeDelRestore(const Item &item, int type)
{
    T_Book *book = m_store->getBookByBookId(item.bookId);
    const T_Volume *volume = book ? book->getVolumeByServerId(item.chapterId) : nullptr;
    // A restore needs a volume whose status is 0; one with status 1 is already in place and is
    // skipped. A deletion has no such condition and is passed on whatever the status.
    if (!volume || (type == kVolumeRestored && volume->status != kVolumeDeleted))
        return Step::Next;
    TC_Volume_Delete request;
    request.type = type;
    request.updateTime = int(serverNow());
    setBookIds(request.custom, book);
    request.custom.localVolumeId = volume->localId;
    request.custom.volumeId = volume->volumeId;
    replayed(request.custom, WriteJob_VolumeDelete);
    return m_bookJobs->volume_del_restore(request) ? Step::Next : Step::Fail;
}
