/*
 * Runs a list of server changes against the local store, one item at a time from the head.
 * onGetSynData parses the reply into m_list and marks the books concerned; execSynData then looks
 * up the head's type in a table and calls the step bound to it. A step answering Next is freed and
 * followed in the same loop, while Wait leaves the head in place until a reply or failure matches
 * the header in m_waitedHeader. endReplay acknowledges what was applied, empties the list and
 * refreshes the shelf, whether the list ran out or a step failed.
 */
#include "manager/csyndatamanager.h"

#include <QDebug>

#include "common/bookrecords.h"
#include "common/jobtypes.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/csystemmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/apirecords_update.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kReplyOk = 200;
constexpr int kAckSyncType = 2;
constexpr int kFirstChangeTypeCountedOnBook = 12;  // types below it name a book of their own
}

// A number without a row, such as 20, gives null. execSynData treats that like a row without an
// executor: nothing runs and the change counts as done.
const CSynDataManager::ChangeType *CSynDataManager::findChangeType(int type)
{
    static const ChangeType table[] = {
        {1, "新建书籍", &CSynDataManager::execBookAdd},
        {2, "书籍信息更新", &CSynDataManager::execBookInfo},
        {3, "删除书籍", &CSynDataManager::execBookRecycle},
        {4, "新建章节", &CSynDataManager::execChapterAdd},
        {5, "章节移动", &CSynDataManager::execChapterMenu},
        {6, "章节软删除", &CSynDataManager::execChapterSoftDelete},
        {7, "章节硬删除", &CSynDataManager::execChapterDelete},
        {8, "章节恢复", &CSynDataManager::execChapterRestore},
        {9, "章节内容更新", &CSynDataManager::execChapterContent},
        {10, "书籍导入", &CSynDataManager::execBookImport},
        {11, "时光机更新", &CSynDataManager::execChapterHistory},
        {12, "统计数据更新", &CSynDataManager::execStatistics},
        {13, "用户信息更新", &CSynDataManager::execAuthorInfo},
        {14, "快捷输入", nullptr},
        {15, "新建便签", &CSynDataManager::execMemoAdd},
        {16, "便签内容更新", &CSynDataManager::execMemoDetail},
        {17, "便签删除", &CSynDataManager::execMemoDelete},
        {18, "私有敏感词更新", &CSynDataManager::execSensitiveWords},
        {19, "批量获取章节数据", &CSynDataManager::execChapterBatch},
        {21, "新建大纲", &CSynDataManager::execOutlineAdd},
        {22, "修改大纲", &CSynDataManager::execOutlineDetail},
        {23, "删除大纲", &CSynDataManager::execOutlineDelete},
        {24, "移动大纲", &CSynDataManager::execOutlineMove},
        {25, "新建分卷", &CSynDataManager::execVolumeAdd},
        {26, "编辑卷", &CSynDataManager::execVolumeEidt},
        {27, "移动卷", &CSynDataManager::execVolumeMove},
        {28, "删除卷", &CSynDataManager::execVolumeDelete},
        {29, "恢复卷", &CSynDataManager::execVolumeRestore},
        {30, "书籍硬删除", &CSynDataManager::execBookDeleteHard},
        {31, "书籍还原", &CSynDataManager::execBookRestore},
        {WriteJob_ReplayBookChapters, nullptr, &CSynDataManager::execBookChapters},
        {WriteJob_ReplayBookChaptersDone, nullptr, nullptr},
    };
    for (const ChangeType &entry : table) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

CSynDataManager *CSynDataManager::getInstance()
{
    // The first call constructs the object, and nothing here deletes it, so the pointer can be
    // kept.
    static CSynDataManager *manager = new CSynDataManager;
    return manager;
}

CSynDataManager::CSynDataManager()
    : m_http(COrvaneHttp::instance())
    , m_store(CPublicManager::instance())
    , m_bookJobs(CBookJobManager::instance())
    , m_userJobs(CUserJobManager::instance())
    , m_ui(CUiManager::instance())
    , m_db(COrvaneDb::instance())
{
    // The request a step sends with the replay flag is the one it waits for.
    connect(m_http, &COrvaneHttp::sigJobRequestSent, this, [this](const T_Http_Custom &custom) {
        // m_stepRunning is true only while a step or the batch timer is sending, so a flagged
        // request sent at another moment leaves the waited header alone. When one step sends two
        // flagged requests, the later header replaces the earlier.
        if (m_stepRunning && custom.synFlag != 0)
            m_waitedHeader = custom.userData();
    });
}

// The job manager makes this manager in its own construction.
CJobManager *CSynDataManager::jobs() const
{
    // Fetched on use and not stored by the constructor like the other managers, because instance()
    // would be re-entered there while its object is still being built.
    return CJobManager::instance();
}

void CSynDataManager::requestSynData()
{
    freeList();
    T_Http_Custom custom;
    custom.jobType = WriteJob_ChangeList;
    // Set before sending, so that isReplaying() is already true while the list is still empty and
    // the reply is on its way.
    m_changeListRequested = true;
    m_http->synchronizaTion_synBookData_asyn(custom);
}

void CSynDataManager::onGetSynData(const QByteArray &body)
{
    freeList();
    m_changeListRequested = false;
    COrvaneUrl::setHttpSynchronizaTionSynBookData(body, &m_list);
    if (m_list.head.code != kReplyOk) {
        // A refused list is no list: replaying it would acknowledge nothing
        // the service sent and could end a replay that never started.
        qDebug() << "change list refused" << m_list.head.code << m_list.head.msg;
        freeList();
        // 0 is also what endReplay passes when items are left over. The flags are reset here
        // because endReplay is not reached on this path.
        m_ui->endBookshelfRefresh(0);
        m_store->resetBookFlags();
        jobs()->beginAutoSyn();
        return;
    }
    for (const Item *item : qAsConst(m_list.items))
        printSynType(*item);
    // Called before the first change is applied, and skipped for a list without any.
    if (!m_list.items.isEmpty())
        m_ui->backupsDb();
    markBooks();
    for (int index = 0; index < m_store->bookList.size(); ++index) {
        if (m_store->bookList.at(index)->changed)
            m_ui->setBookshelfSyncState(index);
    }
    // Comes back as soon as a change waits for a reply, so beginAutoSyn below can run while the
    // replay is still under way.
    execSynData();
    jobs()->beginAutoSyn();
}

// A change that names no book of its own is counted for the book of the
// change before it.
void CSynDataManager::markBooks()
{
    // With items (type 2, book 7), (type 15, book 0) and (type 9, book 8), book 7 is marked twice
    // and book 8 once. A book the store does not hold makes this null, and items then count for
    // none until a known book is named. The same holds for items before the first named book.
    T_Book *current = nullptr;
    for (const Item *item : qAsConst(m_list.items)) {
        if (item->bookId > 0 && item->changeType < kFirstChangeTypeCountedOnBook
            && (!current || current->bookId != item->bookId))
            current = m_store->getBookByBookId(item->bookId);
        if (current)
            m_store->markBookChanged(current);
    }
}

// Local steps advance here, in a loop, so that a long run of them does not
// nest; a step works on a copy of its item, since it may append to the list.
void CSynDataManager::execSynData()
{
    // A call arriving from inside a step returns at once; the outer loop carries on with the list,
    // so the head is not run twice.
    if (m_looping)
        return;
    m_looping = true;
    while (!m_list.items.isEmpty() && m_waitedHeader.isEmpty() && !m_waitingForTimer) {
        const Item head = *m_list.items.first();
        // Items appended by the replay have synId 0 and leave the last server id as it is.
        if (head.synId > 0)
            m_lastChangeId = head.synId;
        const ChangeType *type = findChangeType(head.changeType);
        m_stepRunning = true;
        // An unknown type or a row without an executor is passed over as done, so it does not hold
        // up the changes behind it.
        const Step step = type && type->run ? (this->*type->run)(head) : Step::Next;
        m_stepRunning = false;
        if (step == Step::Wait)
            break;
        // A step may send a flagged request and still answer Next. Dropping its header keeps the
        // loop going, and its reply will no longer match.
        m_waitedHeader.clear();
        if (step == Step::Fail) {
            m_looping = false;
            stepFailed();
            return;
        }
        if (head.synId > 0)
            m_appliedIds.append(head.synId);
        freeHead();
    }
    m_looping = false;
    // Not reached with an empty list after a Wait, since the waiting head is still in it. Once
    // empty, every item has been done, so the last change started is also applied.
    if (m_list.items.isEmpty())
        endReplay(m_lastChangeId);
}

void CSynDataManager::execNext()
{
    // The loop frees the head itself after a step; doing it here as well would drop the following
    // item unprocessed.
    if (m_looping)
        return;
    stepDone();
}

void CSynDataManager::stepDone()
{
    // Both waits must be cleared before execSynData, whose loop condition would otherwise stop it
    // at once.
    m_waitedHeader.clear();
    m_waitingForTimer = false;
    if (m_list.items.isEmpty()) {
        endReplay(m_lastChangeId);
        return;
    }
    // Read before freeHead deletes the item.
    const int synId = m_list.items.first()->synId;
    if (synId > 0)
        m_appliedIds.append(synId);
    freeHead();
    execSynData();
}

void CSynDataManager::stepFailed()
{
    const Item *head = headItem();
    if (head)
        qDebug().noquote() << "syn step failed:" << head->toString();
    // The failed head is still in the list, which fullyAppliedId relies on; the id is worked out
    // before endReplay frees everything.
    endReplay(fullyAppliedId());
}

// Appended items follow every server change; one that failed takes back
// the acknowledgement of the change it serves and of all after it.
int CSynDataManager::fullyAppliedId() const
{
    const Item *head = headItem();
    if (m_appliedIds.isEmpty())
        return 0;
    // With changes 10, 11 and 12 applied, a failing change 13 is not found among them and 12 is
    // returned. A failing appended item that serves 11 is found at index 1 and gives 10; one that
    // serves 10 gives 0, which means no acknowledgement.
    const int origin = !head ? 0 : head->synId > 0 ? head->synId : m_origins.value(head);
    const int index = m_appliedIds.indexOf(origin);
    if (index < 0)
        return m_appliedIds.last();
    return index == 0 ? 0 : m_appliedIds.at(index - 1);
}

CSynDataManager::Step CSynDataManager::waitFor(bool sent)
{
    // Without a recorded header no reply could ever match and the replay would stand still, so the
    // step fails instead. Callers passing true rely on this check alone.
    if (!sent || m_waitedHeader.isEmpty())
        return Step::Fail;
    return Step::Wait;
}

bool CSynDataManager::isWaitedReply(const T_Http_Custom &sent) const
{
    // The whole header is compared, so a late reply to an earlier request does not move the list
    // on unless both headers are identical.
    return !m_waitedHeader.isEmpty() && sent.synFlag != 0 && sent.userData() == m_waitedHeader;
}

void CSynDataManager::onFlaggedReply(const T_Http_Custom &sent, bool applied)
{
    if (isWaitedReply(sent)) {
        if (applied)
            stepDone();
        else
            stepFailed();
        return;
    }
    // A stored book edit carries the flag too; outside a replay its reply
    // ends like one.
    if (!isReplaying() && sent.jobId > 0)
        endReplay(0);
}

void CSynDataManager::onRequestFailed(const T_Http_Custom &sent)
{
    if (sent.jobType == WriteJob_ChangeList) {
        // No list has arrived, so there is no step to fail; clearing the mark lets isReplaying()
        // turn false again.
        m_changeListRequested = false;
        return;
    }
    if (isWaitedReply(sent))
        stepFailed();
}

void CSynDataManager::abandon()
{
    // freeList leaves this id alone, so it is cleared here to keep a later replay from
    // acknowledging a change of the abandoned one.
    m_lastChangeId = 0;
    m_changeListRequested = false;
    freeList();
}

void CSynDataManager::endReplay(int acknowledgedId)
{
    if (acknowledgedId > 0) {
        TC_SynchronizaTion_SynAuthor ack;
        ack.custom.jobType = WriteJob_ChangeAck;
        ack.taskId = acknowledgedId;
        ack.synType = kAckSyncType;
        m_http->synchronizaTion_synAuthor_asyn(ack);
    }
    // Taken before freeList, after which every replay would look complete.
    const bool complete = m_list.items.isEmpty();
    m_lastChangeId = 0;
    freeList();
    m_ui->endBookshelfRefresh(complete ? 1 : 0);
    qDebug() << "syn end ======";
    m_store->resetBookFlags();
    // Every row is refreshed, not just the marked ones, since the marks are gone by now.
    for (int index = 0; index < m_store->bookList.size(); ++index)
        m_ui->setBookshelfSyncState(index);
    TC_UpdateOnline update = CSystemManager::getInstance()->updateCheckRequest();
    CSystemManager::getInstance()->checkUpdateOnline(update);
}

void CSynDataManager::freeHead()
{
    if (m_list.items.isEmpty())
        return;
    Item *head = m_list.items.takeFirst();
    // The key is the item's address. An entry left behind could be picked up by a later item
    // allocated at the same place.
    m_origins.remove(head);
    delete head;
}

void CSynDataManager::freeList()
{
    m_list.releaseItems();
    m_origins.clear();
    m_appliedIds.clear();
    m_waitedHeader.clear();
    m_waitingForTimer = false;
    // A batch timer already started holds the old number and returns without sending, even when a
    // new replay is waiting on a timer of its own.
    ++m_batchTicket;
}

void CSynDataManager::appendSynItem(int changeType, int bookId, int chapterId, int synId, const QString &extra)
{
    auto *item = new Item;
    item->changeType = changeType;
    item->bookId = bookId;
    item->chapterId = chapterId;
    item->synId = synId;
    item->extra = extra;
    // The item serves the change at the head, and an appended head passes its own origin on. If
    // import 11 appends a book add, which later appends a book info, both get origin 11. The head
    // is read before appending, as on an empty list the item would become its own head.
    if (const Item *head = headItem())
        m_origins.insert(item, head->synId > 0 ? head->synId : m_origins.value(head));
    m_list.items.append(item);
}

bool CSynDataManager::containsSynItem(int changeType, int bookId, int chapterId) const
{
    for (const Item *item : m_list.items) {
        if (item->changeType == changeType && item->bookId == bookId && item->chapterId == chapterId)
            return true;
    }
    return false;
}

void CSynDataManager::checkBookPending(T_Book *book)
{
    if (!book)
        return;
    // Unlike markBooks, this goes by the item's own book id, whatever its type.
    for (const Item *item : qAsConst(m_list.items)) {
        if (item->bookId == book->bookId)
            m_store->markBookChanged(book);
    }
    // 3 becomes 2 and 2 becomes 1, while 0 and 1 stay, so this line does not bring a marked book
    // down to zero.
    if (book->changeCount >= 2)
        --book->changeCount;
}

void CSynDataManager::printSynType(const Item &item)
{
    const ChangeType *type = findChangeType(item.changeType);
    if (type && type->name) {
        qDebug().noquote() << QStringLiteral("%1[bookId:%2 chapterId:%3 synId:%4]")
                                  .arg(QString::fromUtf8(type->name))
                                  .arg(item.bookId)
                                  .arg(item.chapterId)
                                  .arg(item.synId);
        return;
    }
    qDebug().noquote() << item.changeType
                       << QStringLiteral("无效同步类型[%1,%2,%3]").arg(item.bookId).arg(item.chapterId).arg(item.synId);
}

// The extra text is read only when there is one.
QJsonObject CSynDataManager::extraObject(const Item &item)
{
    // Stays empty when there is no text; lookups in it then give empty strings and zeros.
    QJsonObject extra;
    if (!item.extra.isEmpty())
        parseJsonObject(item.extra, extra);
    return extra;
}

void CSynDataManager::setBookIds(T_Http_Custom &custom, const T_Book *book)
{
    // The book is not checked here, so callers must rule out null first.
    custom.localBookId = book->localId;
    custom.bookId = book->bookId;
}

void CSynDataManager::replayed(T_Http_Custom &custom, int jobType)
{
    custom.jobType = jobType;
    // The flag the constructor's handler looks for: a request sent without it cannot be waited
    // for.
    custom.synFlag = 1;
}
