/*
 * Applies the service's answers about volumes and outline entries to the records in memory and to
 * the database. A handler that uses its answer parses the body into a reply record, stops unless
 * the code is kReplySuccess, and then looks up the book or volume in m_store. Server ids learned
 * from a creation are stored beside the local ids, and the list and detail answers later find
 * their targets by those server ids. Views are refreshed only after record and row have been
 * changed. The answers to edits, deletions and moves are just logged.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "outline/coutlinecontroller.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvaneurl.h"
#include "volume/cbookvolumecontroller.h"

// The replies of volumes and outline entries.

namespace {

// noquote() prints the body as it came, without the quotes and escapes that QDebug puts around a
// QString.
void logBody(const char *what, const QByteArray &body)
{
    qDebug().noquote() << what << QString::fromUtf8(body);
}

// Copies what both the detail and the list answer carry. The order number is left out on purpose
// of the shared part: the list handler sets it itself, while a detail answer leaves the entry's
// place as it was.
void takeOutline(T_Outline &entry, const TS_BookOutline_Detail &reply)
{
    entry.type = reply.type;
    entry.title = reply.title;
    entry.content = reply.content;
    entry.outlineId = reply.outlineId;
    entry.bookId = reply.bookId;
}

}

// The answer is matched by the local ids echoed in reply.head.custom, because the volume has no
// server id to be found by until this handler stores one.
void CBookJobManager::asynBackVolumeAdd(const QByteArray &body)
{
    logBody("asynBackVolumeAdd==", body);
    TS_Volume_Add reply;
    COrvaneUrl::setHttpVolumeAdd(body, &reply);
    if (reply.head.code != kReplySuccess)
        return;
    const T_Http_Custom &echo = reply.head.custom;
    if (T_Volume *volume = m_store->getVolume(echo.localBookId, echo.localVolumeId))
        volume->volumeId = reply.volumeId;
    // Chapters made before the volume had its id name it by the new one, as
    // the database's rows now do.
    if (const T_Book *book = m_store->getBook(echo.localBookId)) {
        for (T_Chapter *chapter : book->everyChapter()) {
            if (chapter->localVolumeId == echo.localVolumeId)
                chapter->volumeId = reply.volumeId;
        }
    }
    // The row is updated even when the book or the volume was not found in memory, so the id is
    // not lost for the next load.
    m_db->setVolumeServerId(echo.localVolumeId, reply.volumeId);
    qDebug() << "update db finish==" << echo.localVolumeId << reply.volumeId;
}

// Nothing is left to apply here: volume_edit has changed the record and its row before the request
// is queued.
void CBookJobManager::asynBackVolumeEidt(const QByteArray &body)
{
    logBody("asynBackVolumeEidt", body);
}

void CBookJobManager::asynBackVolumeDelRestore(const QByteArray &body)
{
    logBody("asynBackVolumeDelRestore", body);
}

void CBookJobManager::asynBackVolumeMove(const QByteArray &body)
{
    logBody("asynBackVolumeMove", body);
}

// Merges the service's volumes into the book. Known volumes take over order number and name,
// unknown ones are created, and volumes that the answer does not mention stay as they are.
void CBookJobManager::asynBackVolumeMenu(const QByteArray &body)
{
    logBody("asynBackVolumeMenu", body);
    TS_Volume_List reply;
    COrvaneUrl::setHttpVolumeList(body, &reply);
    qDebug() << "volume list" << reply.head.code << reply.volumes.size();
    if (reply.head.code != kReplySuccess)
        return;
    qDebug() << "volume list of book" << reply.bookId;
    T_Book *book = m_store->getBookByBookId(reply.bookId);
    if (!book)
        return;
    for (const TS_Volume_Item &item : qAsConst(reply.volumes)) {
        // The match is by server id only. A local volume still waiting for its id is therefore not
        // recognised here, even if the name is the same.
        if (T_Volume *known = book->getVolumeByServerId(item.volumeId)) {
            known->orderNum = item.orderNum;
            known->volumeName = item.volumeName;
            m_db->setVolumeOrder(known);
            m_db->renameVolume(known);
            continue;
        }
        auto *volume = new T_Volume;
        volume->volumeId = item.volumeId;
        volume->orderNum = item.orderNum;
        volume->status = item.status;
        volume->volumeName = item.volumeName;
        volume->localBookId = book->localId;
        volume->bookId = book->bookId;
        volume->createTime = int(serverNow());
        // localId is not set above, yet the calls below use it to tie chapters to the volume, so
        // the row has to be added first.
        m_db->addVolumeFromServer(volume);
        m_db->setChapterVolumeId(volume->localId, volume->volumeId);
        // Chapters may have arrived before their volume. If one names server volume 7 and that
        // volume now has localId 3, its localVolumeId becomes 3, and lookups by local id find the
        // two together.
        for (T_Chapter *chapter : book->everyChapter()) {
            if (chapter->volumeId == volume->volumeId)
                chapter->localVolumeId = volume->localId;
        }
        // The book's list keeps the pointer from here on; nothing in this function deletes the
        // record.
        book->volumes.append(volume);
    }
    // One refresh after the loop is enough, and it shows the book with all items of the answer
    // merged.
    CBookVolumeController::instance()->refreshBook(book);
}

// Here the local id comes from the reply itself, not from the echoed custom block that the volume
// answer uses.
void CBookJobManager::asynBackOutlineCreate(const QByteArray &body)
{
    logBody("asynBackOutlineCreate", body);
    TS_BookOutline_Create reply;
    COrvaneUrl::setHttpOutlineCreate(body, &reply);
    if (reply.head.code != kReplySuccess)
        return;
    // This runs before the lookup in memory, so the row gets its server id even if the book is not
    // loaded or no longer holds the entry.
    m_db->setOutlineServerId(reply.localId, reply.outlineId);
    qDebug() << "outline created" << reply.localId << reply.outlineId << reply.type;
    T_Book *book = m_store->getBookByBookId(reply.bookId);
    // A missing book and a missing entry both end as a null entry, so one test covers the two
    // cases.
    T_Outline *entry = book ? book->getOutline(reply.localId) : nullptr;
    if (!entry)
        return;
    entry->outlineId = reply.outlineId;
    m_db->updateAllOfOutline(reply.localId, reply.outlineId);
}

void CBookJobManager::asynBackOutlineDelete(const QByteArray &body)
{
    logBody("asynBackOutlineDelete", body);
}

void CBookJobManager::asynBackOutlineMove(const QByteArray &body)
{
    logBody("asynBackOutlineMove", body);
}

// Only an entry that already carries the server id is updated; a detail answer never creates one.
void CBookJobManager::asynBackOutlineDetail(const QByteArray &body)
{
    TS_BookOutline_Detail reply;
    COrvaneUrl::setHttpOutlineDetail(body, &reply);
    qDebug() << "outline detail" << reply.head.code << reply.bookId;
    if (reply.head.code != kReplySuccess)
        return;
    T_Book *book = m_store->getBookByBookId(reply.bookId);
    T_Outline *entry = book ? book->getOutlineByServerId(reply.outlineId) : nullptr;
    if (!entry)
        return;
    // The record is filled first because updateOutlineFromServer and the refresh both work from
    // it.
    takeOutline(*entry, reply);
    m_db->updateOutlineFromServer(entry);
    COutlineController::instance()->refreshOutline(entry);
}

// An entry the book does not hold yet is created locally only: it comes from
// the service.
void CBookJobManager::asynBackOutlineList(const QByteArray &body)
{
    TS_BookOutline_List reply;
    COrvaneUrl::setHttpOutlineList(body, &reply);
    qDebug() << "outline list" << reply.head.code;
    if (reply.head.code != kReplySuccess)
        return;
    for (const TS_BookOutline_Detail &element : qAsConst(reply.outlines)) {
        // The book is looked up for each element, as each names its own bookId. An element of an
        // unknown book is skipped and the rest are still handled.
        T_Book *book = m_store->getBookByBookId(element.bookId);
        if (!book)
            continue;
        // arg() fills the lowest-numbered marker still open, so the values are passed in the order
        // %1 to %5 although %4 and %5 are printed first.
        qDebug().noquote() << QStringLiteral("bookId:%4===localBoolId:%5===type:%1==outlineId:%2==orderNum:%3")
                                  .arg(element.type)
                                  .arg(element.outlineId)
                                  .arg(element.orderNum)
                                  .arg(book->bookId)
                                  .arg(element.head.custom.localBookId);
        if (T_Outline *entry = book->getOutlineByServerId(element.outlineId)) {
            qDebug() << "update outline";
            takeOutline(*entry, element);
            entry->orderNum = element.orderNum;
            m_db->updateOutlineFromServer(entry);
            COutlineController::instance()->refreshOutline(entry);
            continue;
        }
        // synFlag 1 marks the request as one that came from the service, so outline_create must
        // not send it back as a new entry. The server's outlineId goes along, which lets the next
        // list answer find the entry and update it instead of creating a second one.
        TC_BookOutline_Create request;
        request.custom.jobType = WriteJob_OutlineCreate;
        request.custom.synFlag = 1;
        request.bookId = element.bookId;
        request.localBookId = book->localId;
        request.outlineId = element.outlineId;
        request.type = element.type;
        request.orderNum = element.orderNum;
        request.createTime = element.createTime;
        request.title = element.title;
        request.content = element.content;
        outline_create(request);
    }
}
