/*
 * Turns one stored job row into the request it stands for and hands that request to the HTTP
 * layer. execUserJob finds the sender for the row's type in kRowKinds and calls it with an
 * ExecContext; the sender reads the row's content, fills a request and gives it the row's header,
 * for most types through sendAs. The JobRun returned tells the runner how it went: Sent, Waiting
 * when a book, chapter or server id the row needs is not there yet, or Unsendable when the row can
 * never become a request. Where a row keeps local ids, the server ids are looked up in the store
 * at the moment of sending.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_outline.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {

// Holds references only and is built anew for each row, so a sender must not keep it beyond its
// call. The store is const: senders read books and chapters through it, and the one that changes a
// book goes through the manager.
struct ExecContext
{
    CBookJobManager &manager;
    COrvaneHttp &http;
    const CPublicManager &store;
    COrvaneDb &db;
};

using RowSender = JobRun (*)(const ExecContext &, const T_JobData &);

// The header of a stored row: the row's ids, and the continue flag that
// makes the reply start the runner's next row.
void takeRowHeader(const T_JobData &row, T_Http_Custom &custom)
{
    COrvaneUrl::jobToCustom(row, custom, 1);
}

// A row whose content cannot become its request never will: the runner
// drops it, so it is logged here in full.
JobRun damaged(const T_JobData &row)
{
    qDebug().noquote() << "tb_job row" << row.jobId << "of type" << row.jobType << "for book" << row.localBookId
                       << "chapter" << row.localChapterId << "holds no valid JSON and is never sent:" << row.content
                       << "time" << row.createTime << "ext1" << row.ext1;
    return JobRun::Unsendable;
}

// A missing key, a value that is not a number and a number stored as a string all give 0, which
// the senders treat as "no id".
int intOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toInt();
}

// Gives an empty string for a missing key as well as for an empty value; where the two differ, as
// in chapterEditOfRow, the key itself has to be tested.
QString textOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The request built from the row goes out under the row's header.
template <typename Request>
JobRun sendAs(const ExecContext &context, const T_JobData &row, Request &request,
              void (COrvaneHttp::*send)(Request &))
{
    // The header has to be in place before the request is handed over, since its continue flag is
    // what lets the reply start the next row.
    takeRowHeader(row, request.custom);
    (context.http.*send)(request);
    // Sent means handed over, no more: the send returns nothing, so a failure at the service is
    // not seen here.
    return JobRun::Sent;
}

// Requests that carry nothing but the row's header and time.
template <typename Request, void (COrvaneHttp::*send)(Request &)>
JobRun sendTimed(const ExecContext &context, const T_JobData &row)
{
    // The send function is a template argument, not a parameter, so that each instance has the
    // plain RowSender signature and fits the table. Recycling and restoring a book share one
    // request type and differ in that argument alone.
    Request request;
    request.updateTime = row.createTime;
    return sendAs(context, row, request, send);
}

// The row keeps the name; the cover chosen with it is the book's.
JobRun sendBookAdd(const ExecContext &context, const T_JobData &row)
{
    // Both times are the row's own, so a row sent late does not take on the time of sending.
    TC_Books_AddBook request(row.content, row.createTime, row.createTime, context.db.bookCoverUrl(row.localBookId));
    return sendAs(context, row, request, &COrvaneHttp::books_addBook_asyn);
}

// Through books_edit, which puts the row's values into the book again; the
// replay flag keeps it from writing a second row.
JobRun sendBookEdit(const ExecContext &context, const T_JobData &row)
{
    QJsonObject edit;
    if (!parseJsonObject(row.content, edit))
        return damaged(row);
    TC_Books_Edit request;
    request.bookName = textOf(edit, "bookName");
    request.intro = textOf(edit, "intro");
    request.channelType = intOf(edit, "channelType");
    request.cateId = intOf(edit, "cateId");
    request.cateFid = intOf(edit, "cateFid");
    // Two covers are kept apart: coverUrl goes into cover, localCover into coverPath.
    request.cover = textOf(edit, "coverUrl");
    request.updateTime = row.createTime;
    takeRowHeader(row, request.custom);
    request.coverPath = textOf(edit, "localCover");
    // Set after the header is taken, so that filling the header cannot overwrite it.
    request.custom.synFlag = 1;
    const T_Book *book = context.store.getBook(row.localBookId);
    // books_edit stands first and so runs whatever the state of the book: a row that ends up
    // Waiting has already been through it, and goes through it again on its next run.
    if (!context.manager.books_edit(request) || !book || book->bookId <= 0)
        return JobRun::Waiting;
    return JobRun::Sent;
}

// The order number still orders the chapters of one moment, but the time is
// the chapter's version on the service: never later than now, nor than the
// chapter's version here, which every later edit of it is stamped at least
// with, so that none of them is older than the service's copy.
int chapterAddTime(const ExecContext &context, const T_JobData &row)
{
    // With createTime 1000, ext1 3 and a present far later, this gives 1003; if the chapter here
    // has updateTime 1002, the limit below lowers it to 1002. A book or chapter missing from the
    // store leaves just the limit of the present time.
    int time = qMin(row.createTime + row.ext1, int(serverNow()));
    const T_Book *book = context.store.getBook(row.localBookId);
    if (const T_Chapter *chapter = book ? book->getChapter(row.localChapterId) : nullptr)
        time = qMin(time, chapter->updateTime);
    return time;
}

// The content is the bare chapter name, not JSON, so this row is never reported as damaged. ext1
// serves twice: as the order number sent and as the offset within the time.
JobRun sendChapterAdd(const ExecContext &context, const T_JobData &row)
{
    TC_Chapter_Add request;
    request.chapterName = row.content;
    request.orderNum = row.ext1;
    request.updateTime = chapterAddTime(context, row);
    takeRowHeader(row, request.custom);
    context.http.chapter_add_asyn(request);
    qDebug().noquote() << QStringLiteral("create chapter name = %1 time : %2 orderNum : %3")
                              .arg(request.chapterName, QString::number(request.updateTime),
                                   QString::number(request.orderNum));
    return JobRun::Sent;
}

// The stored chapters name their volume by its local id; the server id is added here, when the row
// is sent, as it may not have been known when the row was written.
JobRun sendBatchCreate(const ExecContext &context, const T_JobData &row)
{
    const T_Book *book = context.store.getBook(row.localBookId);
    // Tested before the content is parsed, so a row whose book is not in the store waits even if
    // its content is damaged.
    if (!book)
        return JobRun::Waiting;
    QJsonArray stored;
    if (!parseJsonArray(row.content, stored))
        return damaged(row);
    QJsonArray chapters;
    for (const QJsonValue &value : stored) {
        QJsonObject chapter = value.toObject();
        // The local id stays in the object beside the new key: a chapter with local_volume_id 7,
        // whose volume has server id 90, goes out with volume_id 90 as well.
        chapter.insert(QStringLiteral("volume_id"), book->serverVolumeIdOf(intOf(chapter, "local_volume_id")));
        chapters.append(chapter);
    }
    TC_Chapter_BatchCreate request;
    request.updateTime = row.createTime;
    request.chapterList = compactJson(chapters);
    return sendAs(context, row, request, &COrvaneHttp::chapter_batchCreate_asyn);
}

// The content is the status as decimal text; anything that is not a number is sent as 0 and is not
// reported as damaged.
JobRun sendChapterRecycle(const ExecContext &context, const T_JobData &row)
{
    TC_Chapter_Recycle request;
    request.updateTime = row.createTime;
    request.status = row.content.toInt();
    return sendAs(context, row, request, &COrvaneHttp::chapter_recycle_asyn);
}

// An edit names its chapter by the service's id: without one it waits for
// the chapter's add.
JobRun sendChapterEdit(const ExecContext &context, const T_JobData &row)
{
    TC_Chapter_Edit request;
    // Parsed before the ids are tested, so a damaged row is dropped at once and does not wait for
    // an add first. This call also takes the row's header, which is why the request is sent
    // directly below and not through sendAs.
    if (!CBookJobManager::chapterEditOfRow(row, request))
        return damaged(row);
    if (row.bookId <= 0 || row.chapterId <= 0)
        return JobRun::Waiting;
    context.http.chapter_edit_asyn(request);
    return JobRun::Sent;
}

// The row names volumes and chapters by local ids. The server ids of the moved chapter, its target
// and the receiving volume are read from the store at sending, so ids that arrived after the row
// was written are used.
JobRun sendChapterMove(const ExecContext &context, const T_JobData &row)
{
    qDebug().noquote() << "chapter move row" << row.content;
    QJsonObject move;
    if (!parseJsonObject(row.content, move))
        return damaged(row);
    const T_Book *book = context.store.getBook(row.localBookId);
    const T_Chapter *moved = book ? book->getChapter(intOf(move, "localFromChapterId")) : nullptr;
    if (!moved)
        return JobRun::Waiting;
    // The book is not null here, because a moved chapter was found in it.
    const T_Chapter *target = book->getChapter(intOf(move, "localToChapterId"));
    TC_Chapter_Move request;
    request.localFromVolumeId = intOf(move, "localFromVolumeId");
    request.localToVolumeId = intOf(move, "localToVolumeId");
    // The server id of the volume left behind is not looked up; that volume is named by its local
    // id alone.
    request.fromVolumeId = 0;
    request.toVolumeId = book->serverVolumeIdOf(request.localToVolumeId);
    request.localFromChapterId = moved->localId;
    request.fromChapterId = moved->chapterId;
    request.localToChapterId = intOf(move, "localToChapterId");
    // A target that is not in the book does not hold the row back: it is sent with 0 as the server
    // id, beside the local id from the row.
    request.toChapterId = target ? target->chapterId : 0;
    request.updateTime = row.createTime;
    request.direction = intOf(move, "direction");
    return sendAs(context, row, request, &COrvaneHttp::chapter_move_asyn);
}

// The text is the one frozen in the row, but the name is the chapter's current one, which is why
// the chapter has to be in the store.
JobRun sendSnapshot(const ExecContext &context, const T_JobData &row)
{
    const T_Book *book = context.store.getBook(row.localBookId);
    const T_Chapter *chapter = book ? book->getChapter(row.localChapterId) : nullptr;
    if (!chapter)
        return JobRun::Waiting;
    TC_Chapter_ContentBlade request;
    request.content = row.content;
    request.chapterName = chapter->name;
    request.createTime = row.createTime;
    return sendAs(context, row, request, &COrvaneHttp::chapter_contentBlade_asyn);
}

// An empty list can never become a move, like a damaged one.
JobRun sendMoveList(const ExecContext &context, const T_JobData &row)
{
    QJsonArray moves;
    if (!parseJsonArray(row.content, moves) || moves.isEmpty())
        return damaged(row);
    // The request takes the time of the first move in the list: 1700 if its update_time is 1700,
    // the present time if the key is missing or not positive.
    const int firstTime = intOf(moves.first().toObject(), "update_time");
    TC_Chapter_AppMove request;
    request.bookId = row.bookId;
    request.updateTime = firstTime > 0 ? firstTime : int(serverNow());
    // The list goes out exactly as stored; parsing it above serves to check it and to read that
    // first time.
    request.moveOrder = row.content;
    return sendAs(context, row, request, &COrvaneHttp::chapter_appMove_asyn);
}

// In outline rows ext1 is the entry's local id, not an order number as in chapter and volume adds;
// the order number comes from the JSON.
JobRun sendOutlineCreate(const ExecContext &context, const T_JobData &row)
{
    QJsonObject entry;
    if (!parseJsonObject(row.content, entry))
        return damaged(row);
    TC_BookOutline_Create request;
    request.localId = row.ext1;
    request.localBookId = row.localBookId;
    request.bookId = row.bookId;
    request.type = intOf(entry, "type");
    request.orderNum = intOf(entry, "orderNum");
    request.title = textOf(entry, "title");
    request.content = textOf(entry, "content");
    request.createTime = row.createTime;
    return sendAs(context, row, request, &COrvaneHttp::outlineCreate_asyn);
}

// The entry's server id is the one written in the row's JSON; it is not looked up in the store.
JobRun sendOutlineUpdate(const ExecContext &context, const T_JobData &row)
{
    QJsonObject entry;
    if (!parseJsonObject(row.content, entry))
        return damaged(row);
    qDebug().noquote() << "update outline to server=======" + textOf(entry, "title") << textOf(entry, "content");
    TC_BookOutline_Update request;
    request.localId = row.ext1;
    request.outlineId = intOf(entry, "outlineId");
    request.localBookId = row.localBookId;
    request.bookId = row.bookId;
    request.updateTime = row.createTime;
    request.type = intOf(entry, "type");
    request.title = textOf(entry, "title");
    request.content = textOf(entry, "content");
    return sendAs(context, row, request, &COrvaneHttp::outlineUpdate_asyn);
}

// Only the server id and the type are read from the content; the local id is again ext1.
JobRun sendOutlineDelete(const ExecContext &context, const T_JobData &row)
{
    QJsonObject entry;
    if (!parseJsonObject(row.content, entry))
        return damaged(row);
    TC_BookOutline_Delete request;
    request.localId = row.ext1;
    request.outlineId = intOf(entry, "outlineId");
    request.type = intOf(entry, "type");
    request.localBookId = row.localBookId;
    request.bookId = row.bookId;
    request.updateTime = row.createTime;
    return sendAs(context, row, request, &COrvaneHttp::outlineDelete_asyn);
}

// A server id of 0 is not known yet: the row waits for it like for a
// negative one, since the service would answer for no entry at all.
JobRun sendOutlineMove(const ExecContext &context, const T_JobData &row)
{
    QJsonObject move;
    if (!parseJsonObject(row.content, move))
        return damaged(row);
    TC_BookOutline_Move request;
    request.bookId = row.bookId;
    request.localBookId = row.localBookId;
    request.fromLocalId = intOf(move, "from_localId");
    request.toLocalId = intOf(move, "to_localId");
    request.fromOutlineId = intOf(move, "outlineId_from");
    request.toOutlineId = intOf(move, "outlineId_to");
    request.updateTime = row.createTime;
    qDebug() << "outline move row" << row.bookId << request.fromOutlineId << request.toOutlineId;
    // Both outline ids come from the row's own content, so the wait ends only once the stored row
    // itself holds them.
    if (row.bookId <= 0 || request.fromOutlineId <= 0 || request.toOutlineId <= 0)
        return JobRun::Waiting;
    return sendAs(context, row, request, &COrvaneHttp::outlineMove_asyn);
}

JobRun sendVolumeAdd(const ExecContext &context, const T_JobData &row)
{
    // A new volume has no server id yet, so the book's is the one this row waits for.
    if (row.bookId <= 0)
        return JobRun::Waiting;
    TC_Volume_Add request;
    request.volumeName = row.content;
    request.updateTime = row.createTime;
    request.orderNum = row.ext1;
    request.status = 1;
    return sendAs(context, row, request, &COrvaneHttp::volume_add_asyn);
}

JobRun sendVolumeRename(const ExecContext &context, const T_JobData &row)
{
    // The request gets both ids through the header; a rename of a volume the service does not know
    // yet waits until the row has its id.
    if (row.bookId <= 0 || row.volumeId <= 0)
        return JobRun::Waiting;
    TC_Volume_Edit request;
    request.volumeName = row.content;
    request.updateTime = row.createTime;
    return sendAs(context, row, request, &COrvaneHttp::volume_edit_asyn);
}

// The content is the type as decimal text, read as 0 when it is not a number. Only the volume's
// server id is waited for, not the book's.
JobRun sendVolumeDelete(const ExecContext &context, const T_JobData &row)
{
    if (row.volumeId <= 0)
        return JobRun::Waiting;
    TC_Volume_Delete request;
    request.type = row.content.toInt();
    request.updateTime = row.createTime;
    return sendAs(context, row, request, &COrvaneHttp::volume_del_restore_asyn);
}

// Both ends are looked up from their local ids, unlike in sendChapterMove, where the volume left
// behind is sent as 0. The book is tested before the content, as in sendBatchCreate.
JobRun sendVolumeMove(const ExecContext &context, const T_JobData &row)
{
    const T_Book *book = context.store.getBook(row.localBookId);
    if (!book)
        return JobRun::Waiting;
    QJsonObject move;
    if (!parseJsonObject(row.content, move))
        return damaged(row);
    TC_Volume_Move request;
    request.localFromVolumeId = intOf(move, "localFromVolumeId");
    request.localToVolumeId = intOf(move, "localToVolumeId");
    request.fromVolumeId = book->serverVolumeIdOf(request.localFromVolumeId);
    request.toVolumeId = book->serverVolumeIdOf(request.localToVolumeId);
    request.updateTime = row.createTime;
    return sendAs(context, row, request, &COrvaneHttp::volume_move_asyn);
}

// The senders are plain functions without state; whatever they need beyond the row comes in
// through the ExecContext.
struct RowKind
{
    int type;
    RowSender send;
};

// The stored job types and how each becomes its request. The other types of
// the range are plain requests that are never stored.
const RowKind kRowKinds[] = {
    {WriteJob_BookAdd, &sendBookAdd},
    {WriteJob_BookRecycle, &sendTimed<TC_Books_Recycle, &COrvaneHttp::books_recycle_asyn>},
    {WriteJob_BookEdit, &sendBookEdit},
    {WriteJob_ChapterAdd, &sendChapterAdd},
    {WriteJob_ChapterBatchCreate, &sendBatchCreate},
    {WriteJob_ChapterRecycle, &sendChapterRecycle},
    {WriteJob_ChapterDelete, &sendTimed<TC_Chapter_Delete, &COrvaneHttp::chapter_delete_asyn>},
    {WriteJob_ChapterEdit, &sendChapterEdit},
    {WriteJob_ChapterMove, &sendChapterMove},
    {WriteJob_ChapterSnapshot, &sendSnapshot},
    {WriteJob_ChapterMoveList, &sendMoveList},
    {WriteJob_OutlineCreate, &sendOutlineCreate},
    {WriteJob_OutlineUpdate, &sendOutlineUpdate},
    {WriteJob_OutlineDelete, &sendOutlineDelete},
    {WriteJob_OutlineMove, &sendOutlineMove},
    {WriteJob_BookDeleteHard, &sendTimed<TC_Books_Delete_Hard, &COrvaneHttp::books_delete_hard_asyn>},
    {WriteJob_BookRestore, &sendTimed<TC_Books_Recycle, &COrvaneHttp::books_restore_asyn>},
    {WriteJob_VolumeAdd, &sendVolumeAdd},
    {WriteJob_VolumeRename, &sendVolumeRename},
    {WriteJob_VolumeDelete, &sendVolumeDelete},
    {WriteJob_VolumeMove, &sendVolumeMove},
};

// Null for a type that is not in the table; the caller has to test for it before calling.
RowSender senderOf(int jobType)
{
    for (const RowKind &kind : kRowKinds) {
        if (kind.type == jobType)
            return kind.send;
    }
    return nullptr;
}

}

// Returns false before anything is written to edit, so a caller's record is unchanged when the
// content is not a JSON object.
bool CBookJobManager::chapterEditOfRow(const T_JobData &row, TC_Chapter_Edit &edit)
{
    QJsonObject pending;
    if (!parseJsonObject(row.content, pending))
        return false;
    // The flags tell a field that was not edited from one that was emptied: {"name":"A"} gives
    // namePresent true and contentPresent false, though content is an empty string either way.
    edit.namePresent = pending.contains(QLatin1String("name"));
    edit.chapterName = textOf(pending, "name");
    edit.contentPresent = pending.contains(QLatin1String("content"));
    edit.content = textOf(pending, "content");
    edit.updateTime = row.createTime;
    takeRowHeader(row, edit.custom);
    return true;
}

// Only the two types tested here have a text; a row of another type prints an empty line.
void CBookJobManager::printJobData(const T_JobData &row)
{
    QString text;
    if (row.jobType == WriteJob_BookAdd)
        text = QStringLiteral("新建书籍");
    else if (row.jobType == WriteJob_ChapterAdd)
        text = QStringLiteral("新建章节 == %1 [%2]").arg(row.content, timeToString(quint32(row.createTime)));
    qDebug().noquote() << text;
}

JobRun CBookJobManager::execUserJob(const T_JobData &row)
{
    printJobData(row);
    const RowSender send = senderOf(row.jobType);
    // A type without a sender gets the same answer as damaged content, so the runner drops the row
    // and does not try it again.
    if (!send)
        return JobRun::Unsendable;
    // The members are dereferenced here without a test, so the HTTP layer, the store and the
    // database have to be set before the first row runs.
    return send(ExecContext{*this, *m_http, *m_store, *m_db}, row);
}
