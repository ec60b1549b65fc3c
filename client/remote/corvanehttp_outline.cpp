/*
 * Sends the requests that create, update, delete, move and read a book's outlines. The writing
 * methods fill the shared object from newBody and then call postBody_asyn, which takes the body
 * from there, so nothing may be added after that call. The reading methods fill a query template
 * and use getQuery_asyn. Book and outline ids come from the record itself; the header is only
 * passed along with the request.
 */
#include "remote/corvanehttp.h"

#include <QDebug>
#include <QJsonArray>

#include "common/jsontext.h"
#include "remote/apirecords_outline.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kOutlineCreateId = 77;
constexpr int kOutlineUpdateId = 78;
constexpr int kOutlineDeleteId = 79;
constexpr int kOutlineDetailId = 80;
constexpr int kOutlineListId = 81;
constexpr int kOutlineMoveId = 82;

const QString kLocalId = QStringLiteral("local_id");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kBookId = QStringLiteral("book_id");
const QString kOutlineId = QStringLiteral("outline_id");
const QString kType = QStringLiteral("type");
const QString kTitle = QStringLiteral("title");
const QString kContent = QStringLiteral("content");
const QString kMoveOrder = QStringLiteral("move_order");
const QString kFromOutlineId = QStringLiteral("from_outline_id");
const QString kToOutlineId = QStringLiteral("to_outline_id");
// The detail query needs both ids in this order, while the list query needs the book alone.
const QString kDetailQuery = QStringLiteral("book_id=%1&outline_id=%2");
const QString kListQuery = QStringLiteral("book_id=%1");

// The move travels as text: a one-element JSON array in compact form.
QString moveOrderText(const TC_BookOutline_Move &request)
{
    // Moving outline 5 to the place of 9 gives an array with one object: from_outline_id 5 and
    // to_outline_id 9. Unlike a chapter move, it has no volume or direction.
    QJsonObject move;
    COrvaneUrl::insertJsonInt64(move, kFromOutlineId, request.fromOutlineId);
    COrvaneUrl::insertJsonInt64(move, kToOutlineId, request.toOutlineId);
    return compactJson(QJsonArray{move});
}
}

// Sends the local id because the outline has no outline_id to give yet; outlineUpdate_asyn and
// outlineDelete_asyn use outline_id instead.
void COrvaneHttp::outlineCreate_asyn(TC_BookOutline_Create &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kLocalId, request.localId);
    // A new outline's creation time doubles as its first update time; no separate create key is
    // sent.
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.createTime);
    COrvaneUrl::insertJsonInt64(body, kBookId, request.bookId);
    COrvaneUrl::insertJsonInt64(body, kType, request.type);
    COrvaneUrl::insertJsonString(body, kTitle, request.title);
    COrvaneUrl::insertJsonString(body, kContent, request.content);
    qDebug().noquote() << "outlineCreate_asyn == " + compactJson(body);
    postBody_asyn(kOutlineCreateId, request.custom);
}

// Sends type, title and content on every update, with no flags for what changed, so the record
// must hold the full current outline.
void COrvaneHttp::outlineUpdate_asyn(TC_BookOutline_Update &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kType, request.type);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonInt64(body, kBookId, request.bookId);
    COrvaneUrl::insertJsonInt64(body, kOutlineId, request.outlineId);
    // Logged before title and content are inserted, so the line shows the ids, type and time but
    // not the text. Moving it below them would put the whole outline in the log.
    qDebug().noquote() << "outlineUpdate_asyn" << compactJson(body);
    COrvaneUrl::insertJsonString(body, kTitle, request.title);
    COrvaneUrl::insertJsonString(body, kContent, request.content);
    postBody_asyn(kOutlineUpdateId, request.custom);
}

void COrvaneHttp::outlineDelete_asyn(TC_BookOutline_Delete &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonInt64(body, kBookId, request.bookId);
    COrvaneUrl::insertJsonInt64(body, kOutlineId, request.outlineId);
    postBody_asyn(kOutlineDeleteId, request.custom);
}

// The two outline ids travel only inside the move_order text, not as keys of the body.
void COrvaneHttp::outlineMove_asyn(TC_BookOutline_Move &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.bookId);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonString(body, kMoveOrder, moveOrderText(request));
    qDebug().noquote() << "outlineMove_asyn" << request.fromOutlineId << request.toOutlineId << compactJson(body);
    postBody_asyn(kOutlineMoveId, request.custom);
}

// Reads one outline: book 7 and outline 5 give book_id=7&outline_id=5.
void COrvaneHttp::outlineDetail_asyn(TC_BookOutline_Query &request)
{
    getQuery_asyn(kOutlineDetailId, COrvaneUrl::fillQuery(kDetailQuery, request.bookId, request.outlineId),
                  request.custom);
}

// Takes the same record type as outlineDetail_asyn but ignores its outlineId.
void COrvaneHttp::outlineList_asyn(TC_BookOutline_Query &request)
{
    getQuery_asyn(kOutlineListId, COrvaneUrl::fillQuery(kListQuery, request.bookId), request.custom);
}
