/*
 * Sends the requests that add, delete, edit and read memos. The writing methods fill the shared
 * object from newBody and hand over to postBody_asyn, which sends that object, so the fields must
 * be in place by then. Editing is the only one with a choice to make: the job type in the request
 * header decides which fields go out. The memo id is likewise taken from the header, for deleting,
 * editing and reading alike.
 */
#include "remote/corvanehttp.h"

#include <QDebug>

#include "common/jobtypes.h"
#include "remote/apirecords_memo.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kMemoAddId = 58;
constexpr int kMemoDelId = 59;
constexpr int kMemoEditId = 60;
constexpr int kMemoDetailId = 61;

const QString kMemoId = QStringLiteral("memo_id");
const QString kColor = QStringLiteral("color");
const QString kContent = QStringLiteral("content");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kBookId = QStringLiteral("book_id");
const QString kChapterId = QStringLiteral("chapter_id");
const QString kLocation = QStringLiteral("location");
const QString kMemoDetailQuery = QStringLiteral("memo_id=%1");

// The three small helpers below are shared by the single-part jobs and insertChangedParts, so both
// routes send a part under the same keys.
void insertColor(QJsonObject &body, const TC_Memo_Edit &request)
{
    COrvaneUrl::insertJsonString(body, kColor, request.color);
}

void insertContent(QJsonObject &body, const TC_Memo_Edit &request)
{
    COrvaneUrl::insertJsonString(body, kContent, request.content);
}

// Book, chapter and location go out together, so a location is not sent without the chapter it
// refers to.
void insertPlace(QJsonObject &body, const TC_Memo_Edit &request)
{
    COrvaneUrl::insertJsonInt64(body, kBookId, request.bookId);
    COrvaneUrl::insertJsonInt64(body, kChapterId, request.chapterId);
    COrvaneUrl::insertJsonString(body, kLocation, request.location);
}

// An all-fields edit sends only what it carries; an emptied text still goes
// out when the record says the text changed.
void insertChangedParts(QJsonObject &body, const TC_Memo_Edit &request)
{
    // An empty colour counts as unchanged and is left out. With colour and content both empty,
    // contentChanged true and locationChanged false, only the content key is added.
    if (!request.color.isEmpty())
        insertColor(body, request);
    if (!request.content.isEmpty() || request.contentChanged)
        insertContent(body, request);
    if (request.locationChanged)
        insertPlace(body, request);
}
}

void COrvaneHttp::memoAdd_asyn(TC_Memo_Add &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kContent, request.content);
    COrvaneUrl::insertJsonString(body, kColor, request.color);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    qDebug().noquote() << "memoAdd_asyn" << compactJson(body);
    postBody_asyn(kMemoAddId, request.custom);
}

void COrvaneHttp::memoDel_asyn(TC_Memo_Del &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonInt64(body, kMemoId, request.custom.memoId);
    postBody_asyn(kMemoDelId, request.custom);
}

// Frames the chosen fields with memo_id and update_time, which go out for any job type.
void COrvaneHttp::memoEdit_asyn(TC_Memo_Edit &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kMemoId, request.custom.memoId);
    switch (request.custom.jobType) {
    case WriteJob_MemoColor:
        insertColor(body, request);
        break;
    case WriteJob_MemoText:
        insertContent(body, request);
        break;
    case WriteJob_MemoPlace:
        insertPlace(body, request);
        break;
    // The combined job is the only one that looks at what the record carries; the three above send
    // their part unconditionally, even when it is empty.
    case WriteJob_MemoEdit:
        insertChangedParts(body, request);
        qDebug().noquote() << "memoEdit_asyn" << compactJson(body);
        break;
    // Any other job type adds no field, so the request carries just the memo id and the update
    // time.
    default:
        break;
    }
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kMemoEditId, request.custom);
}

void COrvaneHttp::memoDetail_asyn(T_Http_Custom &custom)
{
    getQuery_asyn(kMemoDetailId, COrvaneUrl::fillQuery(kMemoDetailQuery, custom.memoId), custom);
}
