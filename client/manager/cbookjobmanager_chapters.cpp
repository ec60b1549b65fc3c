#include "manager/cbookjobmanager.h"

#include <QDebug>
#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_chapters.h"
#include "remote/corvanehttp.h"
#include "volume/cbookvolumecontroller.h"

namespace {

// An import's chapters go to the service in rows of this many.
constexpr int kBatchSize = 20;

bool orderNumTaken(const T_Book &book, int orderNum)
{
    for (const T_Chapter *chapter : book.everyChapter()) {
        if (chapter->orderNum == orderNum)
            return true;
    }
    return false;
}

// The compact JSON array of one object per chapter, its keys in the order
// compactJson gives them, written straight from the texts: a row holds
// twenty chapter texts, which a document would copy twice more. "volume_id"
// is resolved when the row is sent: the volume may get its server id only
// after the import.
QString batchContent(const QList<T_Chapter *> &row)
{
    int length = 2;
    for (const T_Chapter *chapter : row)
        length += chapter->name.size() + chapter->content.size() + 160;
    QString json;
    json.reserve(length);
    json += QLatin1Char('[');
    for (const T_Chapter *chapter : row) {
        if (json.size() > 1)
            json += QLatin1Char(',');
        json += QLatin1String("{\"chapter_name\":");
        appendJsonString(json, chapter->name);
        json += QLatin1String(",\"content\":");
        appendJsonString(json, chapter->content);
        json += QLatin1String(",\"local_id\":") + QString::number(chapter->localId)
            + QLatin1String(",\"local_volume_id\":") + QString::number(chapter->localVolumeId)
            + QLatin1String(",\"order_num\":") + QString::number(chapter->orderNum)
            + QLatin1String(",\"update_time\":") + QString::number(chapter->updateTime)
            + QLatin1String(",\"volume_id\":0}");
    }
    json += QLatin1Char(']');
    return json;
}

QString moveContent(const TC_Chapter_Move &request)
{
    return compactJson(QJsonObject{{QStringLiteral("localFromVolumeId"), request.localFromVolumeId},
                                   {QStringLiteral("localToVolumeId"), request.localToVolumeId},
                                   {QStringLiteral("localFromChapterId"), request.localFromChapterId},
                                   {QStringLiteral("localToChapterId"), request.localToChapterId},
                                   {QStringLiteral("direction"), request.direction}});
}

}

bool CBookJobManager::chapter_edit_content(TC_Chapter_Edit_Content &request)
{
    T_Chapter *chapter = findChapter(request.custom);
    if (!chapter)
        return false;
    T_Http_Custom &custom = request.custom;
    // Never older than the version the chapter was last stamped with: the
    // service would take it for another device's older text.
    request.updateTime = qMax(request.updateTime, chapter->updateTime);
    chapter->updateTime = request.updateTime;
    // The text and its row land together: a text stored without its row
    // would never reach the service.
    COrvaneDb::Transaction transaction(*m_db);
    if (!m_db->updateChapterContent(chapter) || !m_db->setBookLastEditChapter(custom.localBookId, custom.localChapterId))
        return false;
    if (!isReplayed(custom) && !queueJob(custom, request.content, request.updateTime, 0))
        return false;
    if (transaction.isOpen() && !transaction.commit())
        return false;
    if (isReplayed(custom))
        return true;
    qDebug() << "isSendToSrv == " << request.isSendToSrv << custom.bookId << custom.chapterId;
    if (custom.bookId > 0 && custom.chapterId > 0 && request.isSendToSrv)
        sendThroughGate(custom.jobId, [this, &request] { m_http->chapter_edit_content_asyn(request); });
    return true;
}

bool CBookJobManager::chapter_save_local(TC_Chapter_Edit_Content &request)
{
    T_Chapter *chapter = findChapter(request.custom);
    if (!chapter)
        return false;
    chapter->content = request.content;
    chapter->countWords();
    return m_db->updateChapterContent(chapter)
        && m_db->setBookLastEditChapter(request.custom.localBookId, request.custom.localChapterId);
}

bool CBookJobManager::chapter_add(TC_Chapter_Add &request)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = headBook(custom);
    if (!book)
        return false;
    if (custom.chapterId > 0) {
        if (const T_Chapter *known = book->getChapterByServerId(custom.chapterId)) {
            custom.localChapterId = known->localId;
            custom.localVolumeId = known->localVolumeId;
            return true;
        }
    }
    // A version time: the service's copy must never be newer than the
    // edits that follow it.
    if (!isReplayed(custom))
        request.updateTime = qMin(request.updateTime, int(serverNow()));
    if (const T_Volume *volume = book->getVolume(custom.localVolumeId); volume && volume->volumeId > 0)
        custom.volumeId = volume->volumeId;
    if (orderNumTaken(*book, request.orderNum)) {
        m_db->shiftChapterOrder(book->bookId, custom.localVolumeId, request.orderNum, 1);
        book->shiftChapterOrder(custom.localVolumeId, request.orderNum, 1);
    }
    if (!m_db->addChapter(request, request.orderNum))
        return false;
    custom.localChapterId = m_db->lastInsertId(QStringLiteral("tb_chapter"));
    if (custom.localChapterId < 1)
        return false;
    m_store->addChapter(book, request);
    m_db->updateBook(book);
    countBookWords(book);
    if (isReplayed(custom))
        return true;
    // In turn: a burst of new chapters goes out one add at a time, each
    // carried by the reply before it, not all at once with the last of them
    // timing out behind the rest.
    return queueAndSend(request, request.chapterName, request.updateTime, request.orderNum,
                        custom.bookId > 0 && custom.volumeId > 0, &COrvaneHttp::chapter_add_asyn);
}

bool CBookJobManager::chapter_batchCreate(T_Book *book, int time, QList<T_Chapter *> &chapters)
{
    if (!book)
        return false;
    while (!chapters.isEmpty()) {
        const QList<T_Chapter *> row = chapters.mid(0, kBatchSize);
        if (!storeChapterRow(book->localId, time, row))
            break;
        chapters.erase(chapters.begin(), chapters.begin() + row.size());
        book->chapters.append(row);
        ++book->syncProgress;
        emit sig_ImportBookStep(book);
    }
    // What was not stored never reaches the book, whose list would then name
    // chapters that the database and the queue do not know.
    const bool allStored = chapters.isEmpty();
    qDeleteAll(chapters);
    chapters.clear();
    countBookWords(book);
    return allStored;
}

// The chapters and their job row go into the database together: a failure
// leaves neither a chapter the queue would never send nor a row naming
// chapters that are not stored.
bool CBookJobManager::storeChapterRow(int localBookId, int time, const QList<T_Chapter *> &row)
{
    const auto failed = [this] {
        m_lastError = m_db->lastErrorMessage();
        return false;
    };
    COrvaneDb::Transaction transaction(*m_db);
    if (!transaction.isOpen())
        return failed();
    if (!m_db->addChaptersWithContent(row))
        return failed();
    for (const T_Chapter *chapter : row) {
        // Without a row the chapter has no local id the service could echo.
        if (chapter->localId < 1)
            return failed();
    }
    T_Http_Custom custom;
    custom.localBookId = localBookId;
    custom.jobType = WriteJob_ChapterBatchCreate;
    custom.uid = m_store->authorInfo.uid;
    if (!queueJob(custom, batchContent(row), time, 0))
        return false;
    return transaction.commit() || failed();
}

bool CBookJobManager::chapter_move(TC_Chapter_Move &request)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = headBook(custom);
    if (!book)
        return false;
    const T_Volume *fromVolume = book->getVolume(request.localFromVolumeId);
    const T_Volume *toVolume = book->getVolume(request.localToVolumeId);
    if (!fromVolume || !toVolume)
        return false;
    request.fromVolumeId = fromVolume->volumeId;
    request.toVolumeId = toVolume->volumeId;
    if (const T_Chapter *from = book->getChapter(request.localFromChapterId))
        request.fromChapterId = from->chapterId;
    if (const T_Chapter *to = book->getChapter(request.localToChapterId))
        request.toChapterId = to->chapterId;

    const QMap<int, int> shown = CBookVolumeController::instance()->volumeChapterMap(request.localToVolumeId);
    const bool otherVolume = request.localFromVolumeId != request.localToVolumeId;
    // Only the rows whose place changed are written: a move near its row
    // costs as little in a long volume as in a short one.
    QList<T_Chapter *> moved;
    for (T_Chapter *chapter : book->chapters) {
        const auto order = shown.constFind(chapter->localId);
        if (order == shown.cend())
            continue;
        const bool arriving = otherVolume && chapter->localId == request.localFromChapterId;
        if (!arriving && chapter->orderNum == order.value())
            continue;
        if (arriving) {
            chapter->localVolumeId = toVolume->localId;
            chapter->volumeId = toVolume->volumeId;
        }
        chapter->orderNum = order.value();
        moved.append(chapter);
    }
    // A move the rows could not follow is not sent either; the rows and the
    // job row land together, in one commit.
    COrvaneDb::Transaction transaction(*m_db);
    if (!transaction.isOpen() || !m_db->updateChapterOrders(moved))
        return false;
    if (isReplayed(custom))
        return transaction.commit();
    if (!queueJob(custom, moveContent(request), request.updateTime, 0) || !transaction.commit())
        return false;
    sendQueued(request, custom.bookId > 0 && request.toVolumeId > 0 && request.fromChapterId > 0,
               &COrvaneHttp::chapter_move_asyn);
    return true;
}

bool CBookJobManager::chapter_recycle(TC_Chapter_Recycle &request, bool fromReplay)
{
    T_Http_Custom &custom = request.custom;
    T_Book *book = m_store->getBook(custom.localBookId);
    if (!book)
        return false;
    T_Chapter *chapter = nullptr;
    if (request.status != 0) {
        for (T_Chapter *recycled : book->recycledChapters) {
            if (recycled && recycled->localId == custom.localChapterId)
                chapter = recycled;
        }
        if (chapter) {
            custom.uid = m_store->authorInfo.uid;
            custom.bookId = book->bookId;
            custom.volumeId = chapter->volumeId;
            custom.chapterId = chapter->chapterId;
        }
    } else {
        chapter = findChapter(custom);
    }
    if (!chapter)
        return false;
    // The lists show where the database holds the chapter: a refused write
    // leaves it on its side of the bin.
    const int oldStatus = chapter->status;
    const int oldRecycleTime = chapter->recycleTime;
    book->setChapterStatus(chapter, request.status);
    if (!m_db->updateChapterPlace(chapter)) {
        book->setChapterStatus(chapter, oldStatus);
        chapter->recycleTime = oldRecycleTime;
        return false;
    }
    countBookWords(book);
    if (fromReplay)
        return true;
    qDebug() << "chapter_recycle" << custom.bookId << custom.chapterId << custom.volumeId << request.status;
    return queueAndSend(request, QString::number(request.status), int(serverNow()), 0,
                        custom.bookId >= 1 && custom.chapterId >= 1 && custom.volumeId >= 1,
                        &COrvaneHttp::chapter_recycle_asyn);
}

bool CBookJobManager::chapter_contentBlade(TC_Chapter_ContentBlade &request)
{
    T_Http_Custom &custom = request.custom;
    if (!findChapter(custom)) {
        m_lastError = QStringLiteral("Blade getChapter error");
        return false;
    }
    if (!m_db->addChapterHistory(request))
        return false;
    if (isReplayed(custom))
        return true;
    return queueAndSend(request, request.content, int(serverNow()), 0, custom.bookId > 0 && custom.chapterId > 0,
                        &COrvaneHttp::chapter_contentBlade_asyn);
}
