#ifndef CSYNDATAMANAGER_H
#define CSYNDATAMANAGER_H

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "remote/apirecords_sync.h"

class CBookJobManager;
class CJobManager;
class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CUiManager;
class CUserJobManager;
struct T_Book;
struct T_Chapter;

// The replay of the service's change list into the local store, one change
// at a time, in list order. A change is either local work, after which the
// next one follows at once, or one request carrying the replay flag, whose
// reply moves the replay on.
class CSynDataManager : public QObject
{
    Q_OBJECT
public:
    using Item = T_SynchronizaTion_SynBookDataItem;
    // The change types the replay appends itself, besides its internal steps.
    enum SynChangeType { SynChange_BookAdd = 1, SynChange_BookInfo = 2, SynChange_ChapterContent = 9 };

    static CSynDataManager *getInstance();

    // Sends the change-list request (job type 3010, no continue flag, no
    // replay flag).
    void requestSynData();
    // The reply of the change-list request.
    void onGetSynData(const QByteArray &body);
    // Replays from the head of the list until a change waits for a reply,
    // or ends the replay when the list is empty.
    void execSynData();
    // The head change is done: it is freed and the replay goes on.
    void execNext();
    void appendSynItem(int changeType, int bookId, int chapterId, int synId, const QString &extra);
    bool containsSynItem(int changeType, int bookId, int chapterId) const;
    // Counts the changes of the list that concern the book on it.
    void checkBookPending(T_Book *book);
    static void printSynType(const Item &item);

    // For the reply routing. A reply carrying the replay flag moves the
    // replay on only when it answers the request the replay waits for.
    bool isWaitedReply(const T_Http_Custom &sent) const;
    void onFlaggedReply(const T_Http_Custom &sent, bool applied);
    void onRequestFailed(const T_Http_Custom &sent);
    // Sign-out: the list goes and nothing is acknowledged.
    void abandon();

    bool isReplaying() const { return !m_list.items.isEmpty() || m_changeListRequested; }
    int pendingCount() const { return m_list.items.size(); }
    const Item *headItem() const { return m_list.items.isEmpty() ? nullptr : m_list.items.first(); }

private:
    enum class Step { Next, Wait, Fail };
    using Executor = Step (CSynDataManager::*)(const Item &);
    struct ChangeType
    {
        int type;
        const char *name;  // null: printed as an invalid type
        Executor run;      // null: nothing to do
    };
    static const ChangeType *findChangeType(int type);

    CSynDataManager();
    CJobManager *jobs() const;

    void freeHead();
    void freeList();
    void stepDone();
    // The head change could not be applied: the replay ends there.
    void stepFailed();
    void endReplay(int acknowledgedId);
    // The change id up to which every change has been applied.
    int fullyAppliedId() const;
    Step waitFor(bool sent);
    void markBooks();

    static QJsonObject extraObject(const Item &item);
    static void setBookIds(T_Http_Custom &custom, const T_Book *book);
    // A header the replay waits on, or would, carries the replay flag.
    static void replayed(T_Http_Custom &custom, int jobType);
    template <typename Request>
    Step replayBookOperation(const T_Book *book, int jobType, bool (CBookJobManager::*operation)(Request &, bool));
    // The book of the item in the store's recycled books.
    T_Book *recycledBook(const Item &item) const;

    // Executors, one per change type (csyndatamanager_steps.cpp and
    // csyndatamanager_objects.cpp).
    Step execBookAdd(const Item &item);
    Step execBookInfo(const Item &item);
    Step execBookImport(const Item &item);
    Step execBookRecycle(const Item &item);
    Step execBookRestore(const Item &item);
    Step execBookDeleteHard(const Item &item);
    Step execChapterAdd(const Item &item);
    Step execChapterMenu(const Item &item);
    Step execChapterSoftDelete(const Item &item);
    Step execChapterRestore(const Item &item);
    Step execChapterRecycle(const Item &item, int status);
    Step execChapterDelete(const Item &item);
    Step execChapterContent(const Item &item);
    Step execChapterHistory(const Item &item);
    Step execChapterBatch(const Item &item);
    Step execStatistics(const Item &item);
    Step execAuthorInfo(const Item &item);
    Step execMemoAdd(const Item &item);
    Step execMemoDetail(const Item &item);
    Step execMemoDelete(const Item &item);
    Step execSensitiveWords(const Item &item);
    Step execOutlineAdd(const Item &item);
    Step execOutlineDetail(const Item &item);
    Step execOutlineDelete(const Item &item);
    Step execOutlineMove(const Item &item);
    Step execVolumeAdd(const Item &item);
    Step execVolumeEidt(const Item &item);
    Step execVolumeMove(const Item &item);
    Step execVolumeDelete(const Item &item);
    Step execVolumeRestore(const Item &item);
    Step execVolumeDelRestore(const Item &item, int type);
    Step execBookChapters(const Item &item);

    COrvaneHttp *m_http = nullptr;
    CPublicManager *m_store = nullptr;
    CBookJobManager *m_bookJobs = nullptr;
    CUserJobManager *m_userJobs = nullptr;
    CUiManager *m_ui = nullptr;
    COrvaneDb *m_db = nullptr;

    TS_SynchronizaTion_SynBookData m_list;  // owns the items
    int m_lastChangeId = 0;                 // the latest change whose replay started
    // The server changes done, in list order, and for each item the replay
    // appended, the server change it serves: a failed appended item keeps
    // its change from being acknowledged.
    QList<int> m_appliedIds;
    QHash<const Item *, int> m_origins;
    QByteArray m_waitedHeader;  // the header of the request the head change waits for
    bool m_waitingForTimer = false;
    int m_batchTicket = 0;  // tells a delayed batch fetch whether its change still waits
    bool m_stepRunning = false;  // a step's request is being sent: its header is the waited one
    bool m_looping = false;
    bool m_changeListRequested = false;
    int m_lastBatchBookId = 0;  // the book of the last chapter list a batch asked for
};

#endif
