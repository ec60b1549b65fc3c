/*
 * Sends the chapter requests: creating, editing, moving, recycling, deleting and reading chapters.
 * Writing methods fill the shared object from newBody and then call postBody_asyn, which picks
 * that object up itself, so the fields must be complete before the call. Reading methods fill a
 * query template and use getQuery_asyn. The ids come partly from the request header and partly
 * from the record itself, so a caller has to fill in whichever the method reads. Nothing is
 * returned, and no reply is parsed here.
 */
#include "remote/corvanehttp.h"

#include <QDebug>
#include <QJsonArray>

#include "common/jsontext.h"
#include "remote/apirecords_chapters.h"
#include "remote/corvaneurl.h"

namespace {
// Three edit methods share kEditChapterId. The content, time machine and chapter info calls build
// the same query, so only the id tells them apart.
constexpr int kAddChapterId = 30;
constexpr int kBatchCreateId = 31;
constexpr int kRecycleChapterId = 33;
constexpr int kDeleteChapterId = 34;
constexpr int kChapterInfoId = 35;
constexpr int kChapterListId = 36;
constexpr int kChapterContentId = 37;
constexpr int kGetChaptersId = 38;
constexpr int kEditChapterId = 39;
constexpr int kMoveChapterId = 40;
constexpr int kContentBladeId = 41;
constexpr int kTimeMachineId = 42;
constexpr int kAppMoveId = 74;

// Several of these names also exist in the sibling sources. The unnamed namespace keeps them
// apart, so merging two such sources would give duplicate definitions.
const QString kBookId = QStringLiteral("book_id");
const QString kVolumeId = QStringLiteral("volume_id");
const QString kChapterId = QStringLiteral("chapter_id");
const QString kLocalId = QStringLiteral("local_id");
const QString kChapterName = QStringLiteral("chapter_name");
const QString kContent = QStringLiteral("content");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kCreateTime = QStringLiteral("create_time");
const QString kList = QStringLiteral("list");
const QString kStatus = QStringLiteral("status");
const QString kMoveOrder = QStringLiteral("move_order");
const QString kFromChapterId = QStringLiteral("from_chapter_id");
const QString kToChapterId = QStringLiteral("to_chapter_id");
const QString kToVolumeId = QStringLiteral("to_volume_id");
const QString kDirection = QStringLiteral("direction");

// The values fill the places by number, so the argument order in each fillQuery call must follow
// the template: swapping book and chapter would still compile.
const QString kChapterQuery = QStringLiteral("book_id=%1&chapter_id=%2");
const QString kGetChaptersQuery = QStringLiteral("book_id=%1&order_num=%2&limit=%3&c_ids=%4");
const QString kListQuery = QStringLiteral("book_id=%1&order=%2");

// The move travels as text: a one-element JSON array in compact form.
QString moveOrderText(const TC_Chapter_Move &request)
{
    // With fromChapterId 5, toChapterId 9, toVolumeId 2 and direction 1, the array holds one
    // object carrying those four values. The result goes into the body as a string, so its quotes
    // are escaped when the body itself is written out.
    QJsonObject move;
    COrvaneUrl::insertJsonInt64(move, kFromChapterId, request.fromChapterId);
    COrvaneUrl::insertJsonInt64(move, kToChapterId, request.toChapterId);
    COrvaneUrl::insertJsonInt64(move, kToVolumeId, request.toVolumeId);
    COrvaneUrl::insertJsonInt64(move, kDirection, request.direction);
    return compactJson(QJsonArray{move});
}

// The keys that name the header's chapter on the service.
void insertChapterKeys(QJsonObject &body, const T_Http_Custom &custom)
{
    COrvaneUrl::insertJsonInt64(body, kBookId, custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kChapterId, custom.chapterId);
}
}

// The chapter has no service id to send yet, so the body carries the header's localChapterId as
// local_id, next to the book and volume it goes into.
void COrvaneHttp::chapter_add_asyn(TC_Chapter_Add &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kVolumeId, request.custom.volumeId);
    COrvaneUrl::insertJsonInt64(body, kLocalId, request.custom.localChapterId);
    COrvaneUrl::insertJsonString(body, kChapterName, request.chapterName);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kAddChapterId, request.custom);
}

// The list is inserted as a string, so chapterList must already be the finished text; nothing here
// builds or checks it.
void COrvaneHttp::chapter_batchCreate_asyn(TC_Chapter_BatchCreate &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonString(body, kList, request.chapterList);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kBatchCreateId, request.custom);
}

// Deletes by book and chapter id alone; volume and status are sent only by chapter_recycle_asyn.
void COrvaneHttp::chapter_delete_asyn(TC_Chapter_Delete &request)
{
    QJsonObject &body = newBody();
    insertChapterKeys(body, request.custom);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kDeleteChapterId, request.custom);
}

// The status comes from the record, unlike in the book calls, where separate methods fix it. The
// caller therefore chooses the direction, and volume_id goes along with it.
void COrvaneHttp::chapter_recycle_asyn(TC_Chapter_Recycle &request)
{
    QJsonObject &body = newBody();
    insertChapterKeys(body, request.custom);
    COrvaneUrl::insertJsonInt64(body, kVolumeId, request.custom.volumeId);
    COrvaneUrl::insertJsonInt64(body, kStatus, request.status);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    qDebug().noquote() << "chapter_recycle_asyn" << compactJson(body);
    postBody_asyn(kRecycleChapterId, request.custom);
}

// Sends the content without the chapter name. The missing key marks the name as not part of this
// edit, so an empty name should not be added for completeness.
void COrvaneHttp::chapter_edit_content_asyn(TC_Chapter_Edit_Content &request)
{
    QJsonObject &body = newBody();
    insertChapterKeys(body, request.custom);
    COrvaneUrl::insertJsonString(body, kContent, request.content);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kEditChapterId, request.custom);
}

// Counterpart of chapter_edit_content_asyn: the same call id, with chapter_name in place of
// content.
void COrvaneHttp::chapter_edit_name_asyn(TC_Chapter_Edit_Name &request)
{
    QJsonObject &body = newBody();
    insertChapterKeys(body, request.custom);
    COrvaneUrl::insertJsonString(body, kChapterName, request.chapterName);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kEditChapterId, request.custom);
}

// Covers both kinds of edit in one request. The two flags decide what is sent, not whether the
// strings are empty, so a caller that sets a string but forgets its flag sends nothing of it.
void COrvaneHttp::chapter_edit_asyn(TC_Chapter_Edit &request)
{
    QJsonObject &body = newBody();
    insertChapterKeys(body, request.custom);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    // With namePresent true and contentPresent false, the body holds book_id, chapter_id,
    // update_time and chapter_name, but no content key.
    if (request.namePresent)
        COrvaneUrl::insertJsonString(body, kChapterName, request.chapterName);
    if (request.contentPresent)
        COrvaneUrl::insertJsonString(body, kContent, request.content);
    postBody_asyn(kEditChapterId, request.custom);
}

// Packs the move into move_order through moveOrderText, while the book id and update time stay
// ordinary keys of the body.
void COrvaneHttp::chapter_move_asyn(TC_Chapter_Move &request)
{
    qDebug() << "chapter_move_asyn" << request.fromChapterId << request.toChapterId << request.toVolumeId
             << request.direction;
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonString(body, kMoveOrder, moveOrderText(request));
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kMoveChapterId, request.custom);
}

// Unlike chapter_move_asyn, this takes move_order as ready text from the caller and the book id
// from the record instead of the header.
void COrvaneHttp::chapter_appMove_asyn(TC_Chapter_AppMove &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.bookId);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonString(body, kMoveOrder, request.moveOrder);
    postBody_asyn(kAppMoveId, request.custom);
}

// Posts a chapter's text and name under their own call id, apart from the edit calls.
void COrvaneHttp::chapter_contentBlade_asyn(TC_Chapter_ContentBlade &request)
{
    QJsonObject &body = newBody();
    insertChapterKeys(body, request.custom);
    COrvaneUrl::insertJsonString(body, kContent, request.content);
    COrvaneUrl::insertJsonString(body, kChapterName, request.chapterName);
    COrvaneUrl::insertJsonInt64(body, kCreateTime, request.createTime);
    // One moment serves as both times: update_time repeats createTime, so the two keys are equal
    // in this request.
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.createTime);
    postBody_asyn(kContentBladeId, request.custom);
}

// Both ids come from the record, not from the header; with book 7 and chapter 12 the query is
// book_id=7&chapter_id=12.
void COrvaneHttp::chapter_content_asyn(TC_Chapter_Query &request)
{
    getQuery_asyn(kChapterContentId, COrvaneUrl::fillQuery(kChapterQuery, request.bookId, request.chapterId),
                  request.custom);
}

// Same query as chapter_content_asyn; the call id alone selects the other answer.
void COrvaneHttp::chapter_timeMachine_asyn(TC_Chapter_Query &request)
{
    getQuery_asyn(kTimeMachineId, COrvaneUrl::fillQuery(kChapterQuery, request.bookId, request.chapterId),
                  request.custom);
}

void COrvaneHttp::chapter_getChapters_asyn(TC_Chapter_GetChapters &request)
{
    // Here the book id does come from the header. Book 7, orderNum 0, limit 20 and chapterIds 3
    // give book_id=7&order_num=0&limit=20&c_ids=3.
    const QString query = COrvaneUrl::fillQuery(kGetChaptersQuery, request.custom.bookId, request.orderNum,
                                                request.limit, request.chapterIds);
    getQuery_asyn(kGetChaptersId, query, request.custom);
}

// There is no record for this call, so the header must already hold the service's book and chapter
// ids, not the local ones.
void COrvaneHttp::chapter_getChapterInfo_asyn(T_Http_Custom &custom)
{
    getQuery_asyn(kChapterInfoId, COrvaneUrl::fillQuery(kChapterQuery, custom.bookId, custom.chapterId), custom);
}

// Lists the chapters of request.bookId, with request.order passed on as it stands.
void COrvaneHttp::chapter_list_asyn(TC_Chapter_List &request)
{
    getQuery_asyn(kChapterListId, COrvaneUrl::fillQuery(kListQuery, request.bookId, request.order), request.custom);
}
