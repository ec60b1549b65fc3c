#include "manager/cmemomanager.h"

#include <QDebug>
#include <QJsonObject>

#include "common/bookrecords.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_memo.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"
#include "ui/memo/memoitemmanager.h"

namespace {
const QString kColor = QStringLiteral("color");
const QString kContent = QStringLiteral("content");
const QString kBookId = QStringLiteral("bookId");
const QString kLocalBookId = QStringLiteral("localBookId");
const QString kChapterId = QStringLiteral("chapterId");
const QString kLocalChapterId = QStringLiteral("localChapterId");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kIsHold = QStringLiteral("isHold");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");

bool isReplayed(const T_Http_Custom &custom)
{
    return custom.synFlag != 0;
}

int jsonInt(const QJsonObject &object, const QString &key)
{
    return object.value(key).toInt();
}

// The content of a queued row that must be a JSON object; a damaged one is
// logged by the runner when it drops the row.
bool rowObject(const T_JobData &row, QJsonObject &object)
{
    return parseJsonObject(row.content, object);
}
}

CMemoManager *CMemoManager::instance()
{
    static CMemoManager *manager = new CMemoManager;
    return manager;
}

CMemoManager::CMemoManager()
    : m_db(COrvaneDb::instance())
    , m_http(COrvaneHttp::instance())
    , m_store(CPublicManager::instance())
{
}

int CMemoManager::signedInAuthor() const
{
    return m_store->authorInfo.uid;
}

bool CMemoManager::reloadMemos()
{
    const int uid = signedInAuthor();
    if (uid < 1)
        return false;
    emit memosAboutToBeReset();
    qDeleteAll(m_store->memoList);
    m_store->memoList.clear();
    m_db->getMemos(uid, m_store->memoList);
    emit memosReset();
    return true;
}

void CMemoManager::takeMemoIds(T_Http_Custom &custom, const T_Memo *memo) const
{
    custom.uid = signedInAuthor();
    custom.localMemoId = memo->localId;
    custom.memoId = memo->memoId;
}

bool CMemoManager::memoAdd(TC_Memo_Add &request)
{
    const int uid = signedInAuthor();
    if (uid < 1 || !m_db->addMemo(uid, request))
        return false;
    T_Memo *memo = m_store->addMemo(request);
    if (!memo)
        return false;
    if (isReplayed(request.custom)) {
        refreshMemoItem(memo->localId, WriteJob_MemoAdd);
        return true;
    }
    takeMemoIds(request.custom, memo);
    request.custom.jobType = WriteJob_MemoAdd;
    const QJsonObject content{{kColor, request.color}, {kContent, request.content}};
    m_db->addLocalJob(request.custom, compactJson(content), request.updateTime, 0);
    // A new memo needs no server id: it goes out at once, and the queued row
    // carries it again should this request fail.
    sendRowNow(request.custom.jobId, [this, &request] { m_http->memoAdd_asyn(request); });
    return true;
}

bool CMemoManager::memoDel(TC_Memo_Del &request)
{
    const int uid = signedInAuthor();
    if (uid < 1 || !m_db->deleteMemo(uid, request))
        return false;
    removeFromStore(request);
    if (isReplayed(request.custom))
        return true;
    request.custom.uid = uid;
    request.custom.jobType = WriteJob_MemoDelete;
    m_db->addLocalJob(request.custom, QString(), request.updateTime, 0);
    if (request.custom.memoId > 0)
        sendRowNow(request.custom.jobId, [this, &request] { m_http->memoDel_asyn(request); });
    return true;
}

void CMemoManager::removeFromStore(const TC_Memo_Del &request)
{
    const int index = m_store->indexOfMemo(request.custom.localMemoId);
    if (index < 0)
        return;
    emit memoAboutToBeRemoved(index);
    m_store->deleteMemo(request);
    emit memoRemoved(index);
}

bool CMemoManager::memoEdit(TC_Memo_Edit &request)
{
    return editColorOrContent(request, WriteJob_MemoColor);
}

bool CMemoManager::memoEditContent(TC_Memo_Edit &request)
{
    return editColorOrContent(request, WriteJob_MemoText);
}

// A change the database refuses is not queued and answers false: the text
// stays in memory for the next save, a colour goes back to the stored one.
bool CMemoManager::editColorOrContent(TC_Memo_Edit &request, int jobType)
{
    const int uid = signedInAuthor();
    if (uid < 1)
        return false;
    const bool isColor = jobType == WriteJob_MemoColor;
    const T_Memo *before = m_store->getMemo(request.custom.localMemoId);
    const T_Memo previous = before ? *before : T_Memo();
    T_Memo *memo = isColor ? m_store->updateMemoColor(request) : m_store->updateMemoContent(request);
    if (memo && !m_db->updateMemo(uid, memo)) {
        if (isColor) {
            memo->color = previous.color;
            memo->updateTime = previous.updateTime;
        }
        return false;
    }
    if (isReplayed(request.custom))
        return true;
    request.custom.jobType = jobType;
    if (!isColor)
        request.contentChanged = true;
    if (memo)
        takeMemoIds(request.custom, memo);
    if (!m_db->addLocalJob(request.custom, isColor ? request.color : request.content, request.updateTime, 0))
        return false;
    // The merge leaves the all-fields type in the header; this request
    // carries only the one change.
    request.custom.jobType = jobType;
    sendEditNow(request);
    return true;
}

bool CMemoManager::memoEditLocation(TC_Memo_Edit &request)
{
    const int uid = signedInAuthor();
    if (uid < 1)
        return false;
    // Without the memo in the store the request's own binding is queued.
    T_Memo *memo = m_store->updateMemoLocation(request);
    if (memo) {
        m_db->updateMemo(uid, memo);
        request.bookId = memo->bookId;
        request.chapterId = memo->chapterId;
        request.localBookId = memo->localBookId;
        request.localChapterId = memo->localChapterId;
    }
    if (isReplayed(request.custom))
        return true;
    request.custom.jobType = WriteJob_MemoPlace;
    request.locationChanged = true;
    if (memo)
        takeMemoIds(request.custom, memo);
    const QJsonObject place{{kBookId, request.bookId},
                            {kLocalBookId, request.localBookId},
                            {kChapterId, request.chapterId},
                            {kLocalChapterId, request.localChapterId},
                            {kX, double(request.x)},
                            {kY, double(request.y)},
                            {kIsHold, request.isHold ? 1 : 0},
                            {kWidth, request.width},
                            {kHeight, request.height}};
    m_db->addLocalJob(request.custom, compactJson(place), request.updateTime, 0);
    request.custom.jobType = WriteJob_MemoPlace;
    sendEditNow(request);
    return true;
}

// An edit goes out at once once the memo has its server id, through the
// runner's gate: with its row already on the way, that reply keeps the
// changed row, and the runner sends the row whole.
void CMemoManager::sendEditNow(TC_Memo_Edit &request)
{
    if (request.custom.memoId <= 0)
        return;
    sendRowNow(request.custom.jobId, [this, &request] { m_http->memoEdit_asyn(request); });
}

void CMemoManager::sendRowNow(int jobId, const std::function<void()> &send)
{
    CJobManager::instance()->sendRowNow(jobId, send);
}

bool CMemoManager::memoDetail(T_Http_Custom &custom)
{
    if (signedInAuthor() < 1)
        return false;
    custom.jobType = WriteJob_MemoDetail;
    // A replayed question has no row of its own to claim.
    if (isReplayed(custom)) {
        m_http->memoDetail_asyn(custom);
        return true;
    }
    m_db->addLocalJob(custom, QString(), 0, 0);
    custom.jobType = WriteJob_MemoDetail;
    sendRowNow(custom.jobId, [this, &custom] { m_http->memoDetail_asyn(custom); });
    return true;
}

JobRun CMemoManager::syncMemo(const T_JobData &row)
{
    T_Http_Custom custom;
    COrvaneUrl::jobToCustom(row, custom, 1);
    switch (row.jobType) {
    case WriteJob_MemoAdd:
        return sendAdd(row, custom);
    case WriteJob_MemoDelete:
        return sendDelete(row, custom);
    case WriteJob_MemoEdit:
        return sendEdit(row, custom);
    case WriteJob_MemoDetail:
        return sendDetail(custom);
    default:
        // Colour, text and place edits are only ever stored folded into an
        // all-fields row.
        return JobRun::Unsendable;
    }
}

JobRun CMemoManager::sendAdd(const T_JobData &row, const T_Http_Custom &custom)
{
    QJsonObject stored;
    if (!rowObject(row, stored))
        return JobRun::Unsendable;
    TC_Memo_Add request;
    request.custom = custom;
    request.content = stored.value(kContent).toString();
    request.color = stored.value(kColor).toString();
    request.updateTime = row.createTime;
    m_http->memoAdd_asyn(request);
    return JobRun::Sent;
}

// A delete needs the memo's server id. While the memo's add is still on its
// way the id may yet come; otherwise the memo never reached the service and
// there is nothing to delete there.
JobRun CMemoManager::sendDelete(const T_JobData &row, const T_Http_Custom &custom)
{
    if (row.memoId <= 0) {
        if (CJobManager::instance()->isMemoRequestInFlight(WriteJob_MemoAdd, row.localMemoId))
            return JobRun::Waiting;
        return JobRun::Unsendable;
    }
    TC_Memo_Del request;
    request.custom = custom;
    request.updateTime = row.createTime;
    m_http->memoDel_asyn(request);
    return JobRun::Sent;
}

JobRun CMemoManager::sendEdit(const T_JobData &row, const T_Http_Custom &custom)
{
    QJsonObject edit;
    if (!rowObject(row, edit))
        return JobRun::Unsendable;
    if (row.memoId <= 0)
        return JobRun::Waiting;
    const bool bindingChanged = edit.contains(kLocalBookId);
    const int chapterId = bindingChanged ? boundChapterId(edit) : row.chapterId;
    if (chapterId < 0)
        return JobRun::Waiting;
    TC_Memo_Edit request(row.localMemoId, row.memoId, row.createTime, edit.value(kContent).toString(),
                         edit.value(kColor).toString(), jsonInt(edit, kLocalBookId), jsonInt(edit, kLocalChapterId),
                         float(edit.value(kX).toDouble()), float(edit.value(kY).toDouble()),
                         jsonInt(edit, kIsHold) != 0, jsonInt(edit, kWidth), jsonInt(edit, kHeight));
    request.custom = custom;
    request.bookId = bindingChanged ? boundBookId(edit) : row.bookId;
    request.chapterId = chapterId;
    request.contentChanged = edit.contains(kContent);
    request.locationChanged = bindingChanged;
    m_http->memoEdit_asyn(request);
    return JobRun::Sent;
}

// A binding is queued with the server ids its book and chapter had then;
// one that had none yet takes it from the record once the service answered.
int CMemoManager::boundBookId(const QJsonObject &edit) const
{
    if (jsonInt(edit, kBookId) > 0)
        return jsonInt(edit, kBookId);
    const T_Book *book = m_store->getBook(jsonInt(edit, kLocalBookId));
    return book ? book->bookId : 0;
}

// -1 while the bound chapter still waits for its server id; 0 for no
// chapter, also for one that no longer exists.
int CMemoManager::boundChapterId(const QJsonObject &edit) const
{
    if (jsonInt(edit, kChapterId) > 0)
        return jsonInt(edit, kChapterId);
    const int localChapterId = jsonInt(edit, kLocalChapterId);
    if (localChapterId <= 0)
        return 0;
    const T_Chapter *chapter = m_store->getChapter(jsonInt(edit, kLocalBookId), localChapterId);
    if (!chapter)
        return 0;
    return chapter->chapterId > 0 ? chapter->chapterId : -1;
}

JobRun CMemoManager::sendDetail(const T_Http_Custom &custom)
{
    if (custom.memoId <= 0)
        return JobRun::Unsendable;
    T_Http_Custom request = custom;
    m_http->memoDetail_asyn(request);
    return JobRun::Sent;
}

void CMemoManager::onMemoData(int jobType, const QByteArray &reply)
{
    switch (jobType) {
    case WriteJob_MemoAdd:
        applyAddReply(reply);
        break;
    case WriteJob_MemoDelete:
    case WriteJob_MemoEdit: {
        T_Http_S head;
        COrvaneUrl::setHttpCommon(reply, &head);
        break;
    }
    case WriteJob_MemoDetail:
        applyDetailReply(reply);
        break;
    default:
        break;
    }
}

void CMemoManager::applyAddReply(const QByteArray &reply)
{
    TS_Memo_Add added;
    COrvaneUrl::setHttpMemoAdd(reply, &added);
    const int localMemoId = added.head.custom.localMemoId;
    if (added.head.code != kReplySuccess || added.memoId <= 0 || localMemoId <= 0)
        return;
    m_db->setMemoServerId(localMemoId, added.memoId);
    if (T_Memo *memo = m_store->getMemo(localMemoId))
        memo->memoId = added.memoId;
}

void CMemoManager::applyDetailReply(const QByteArray &reply)
{
    TS_Memo_Detail detail;
    COrvaneUrl::setHttpMemoDetail(reply, &detail);
    if (detail.head.code != kReplySuccess)
        return;
    const int localMemoId = detail.head.custom.localMemoId;
    if (localMemoId > 0 && detail.head.custom.memoId > 0) {
        T_Memo *memo = m_store->updateMemoFromServer(detail);
        if (memo && m_db->updateMemo(signedInAuthor(), memo))
            MemoItemManager::instance()->updateMemo(m_store->indexOfMemo(memo->localId), memo->localId, true);
    }
    refreshMemoItem(localMemoId, WriteJob_MemoDetail);
}

bool CMemoManager::unbindChapter(int localBookId, int localChapterId)
{
    for (T_Memo *memo : qAsConst(m_store->memoList)) {
        if (memo->localBookId != localBookId || memo->localChapterId != localChapterId)
            continue;
        memo->bookId = 0;
        memo->chapterId = 0;
        memo->localBookId = 0;
        memo->localChapterId = 0;
        memo->bookName.clear();
        memo->chapterName.clear();
        memo->isHold = false;
        // Written at once: a memo of a chapter deleted for good must not come
        // back bound after a restart.
        m_db->updateMemo(signedInAuthor(), memo);
        MemoItemManager::instance()->updateMemo(m_store->indexOfMemo(memo->localId), memo->localId, true);
    }
    return true;
}

void CMemoManager::refreshMemoItem(int localMemoId, int jobType)
{
    const int position = m_store->indexOfMemo(localMemoId);
    if (position < 0)
        return;
    MemoItemManager *items = MemoItemManager::instance();
    switch (jobType) {
    case WriteJob_MemoAdd:
        items->memoInserted(position);
        break;
    case WriteJob_MemoDelete:
        items->deleteMemo(position, localMemoId, true);
        break;
    case WriteJob_MemoDetail:
        items->updateMemo(position, localMemoId, true);
        break;
    default:
        break;
    }
}
