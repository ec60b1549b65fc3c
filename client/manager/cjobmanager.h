#ifndef CJOBMANAGER_H
#define CJOBMANAGER_H

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/jobtypes.h"
#include "common/records.h"

class CBookJobManager;
class CMemoManager;
class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CSynDataManager;
class CSystemManager;
class CUiManager;
class CUserJobManager;
class QNetworkReply;
struct T_Book;
struct T_Chapter;
struct T_Chapter_ContentBladeItem;
struct T_CreationConf;
struct T_SystemConf;
struct T_WritingLock;
struct TC_Account_AuthNumber;
struct TC_Author_ForgetPwd;
struct TC_Author_Info;
struct TC_Author_Login;
struct TC_Author_PollingWx;
struct TC_Author_Register;
struct TC_Author_SendCode;
struct TC_Author_SetNewPwd;
struct TC_Author_Update;
struct TC_Author_WxBindPhone;
struct TC_Author_WxCodeLogin;
struct TC_Books_AddBook;
struct TC_Books_Delete_Hard;
struct TC_Books_Edit;
struct TC_Books_Import;
struct TC_Books_Recycle;
struct TC_Chapter_Add;
struct TC_Chapter_ContentBlade;
struct TC_Chapter_Delete;
struct TC_Chapter_Edit_Content;
struct TC_Chapter_Edit_Name;
struct TC_Chapter_Move;
struct TC_Chapter_Recycle;
struct TC_Memo_Add;
struct TC_Memo_Del;
struct TC_Memo_Edit;
struct TC_Sensitive_Edit;
struct TC_Sensitive_Get;
struct TC_Volume_Add;
struct TC_Volume_Delete;
struct TC_Volume_Edit;
struct TC_Volume_Move;
struct TS_Account_AuthNumber;
struct TS_Author_Login;
struct TS_Author_Register;
struct TS_Author_SendCode;
struct TS_Author_SetNewPwd;
struct TS_Author_Update;
struct TS_Author_WxCodeLogin;
class QTimer;

// The centre of the job queue: start-up's initialisation, the restore of the
// signed-in author, the runner that sends the author's queued rows one at a
// time, oldest first, and the router that leads every asynchronous reply
// back to its row and its owner.
class CJobManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSynIntervalMs = 600000;

    static CJobManager *instance();

    // False only when the database or the system-data row cannot be read.
    bool init();
    // Restores the signed-in author and starts the queue; after start and
    // after every sign-in. True on every path.
    bool restoreLogin();
    // The runner: hands the author's oldest sendable row to its owner, or
    // asks for the change list when the queue is empty.
    void execUserJob();
    void beginAutoSyn();
    bool saveUser();
    // The reset at sign-out.
    void logout();
    void printSData(T_Http_S *head);

    // The one way a row goes to the service outside the runner's turn: an
    // operation's request (send) goes out only when it claims its row as the
    // runner does, so at most one request of a row is on the way, and never
    // ahead of an older row of its book. A row on the way is not sent again
    // now: its reply keeps the changed row and the runner sends it as it
    // then stands. A row behind an older one of its book, or one that waits
    // out failures, is sent by the runner in its turn.
    void sendRowNow(int jobId, const std::function<void()> &send);
    // True while a request of that row is on the way. An operation that
    // folds a change into a row skips its immediate send then: the reply
    // keeps the changed row and the runner sends it again whole.
    bool isJobInFlight(int jobId);
    // Called with the header of an answered row between the deletion of the
    // row and the owner's writes of what the answer carries; a test stops
    // the process there.
    using ReplyStepHook = void (*)(const T_Http_Custom &custom);
    static void setReplyStepHook(ReplyStepHook hook);
    // True while an asynchronous request of that job type for that memo is
    // on the way.
    bool isMemoRequestInFlight(int jobType, int localMemoId);

    QString lastError() const { return m_lastError; }

    // ==== Operations for the windows. Each checks what the change cannot do
    // without and forwards to the owning manager or the database.

    // Accounts (cjobmanager_accounts.cpp). A missing text puts 10004 and
    // "参数不足" into the reply and sends nothing.
    static constexpr int kMissingArgumentsCode = 10004;
    void author_login(TC_Author_Login &request, TS_Author_Login &reply, bool autoLogin);
    void author_register(TC_Author_Register &request, TS_Author_Register &reply);
    int author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply);
    void author_forgetPassword(TC_Author_ForgetPwd &request, T_Http_S &reply);
    void author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_SetNewPwd &reply);
    void author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply);
    void author_wxCodeLoginRemember(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply, bool autoLogin);
    void author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply);
    void author_pollingWx(TC_Author_PollingWx &request);
    void account_authNumber(TC_Account_AuthNumber &request, TS_Account_AuthNumber &reply);
    void author_info(TC_Author_Info &request, TS_Author_Info &reply);
    void author_update(TC_Author_Update &request, TS_Author_Update &reply);
    void authorCountJson(QString &out);

    // Books, chapters and volumes (cjobmanager_books.cpp,
    // cjobmanager_chapters.cpp); false when a check fails.
    bool books_add(TC_Books_AddBook &request);
    bool books_recycle(TC_Books_Recycle &request);
    bool books_restore(TC_Books_Recycle &request);
    bool books_delete_hard(TC_Books_Delete_Hard &request);
    bool books_edit(TC_Books_Edit &request);
    // The export's own dialog and the import's thread report their results.
    bool books_export(T_Book *book);
    bool books_import(TC_Books_Import &request);
    bool book_setLastEditChapter(int localBookId, int localChapterId);
    bool book_setMoney(int localBookId, double rate);
    bool book_setOrderType(int localBookId, int orderType);
    // Puts a shelf book first and stamps it; nothing when move is false.
    void book_moveToTop(T_Book *book, bool move);
    bool chapterList(T_Book *book);
    bool chapterContent(T_Chapter *chapter);
    bool contentBladeList(int localChapterId, QList<T_Chapter_ContentBladeItem *> &items);
    bool chapter_create(TC_Chapter_Add &request);
    bool chapter_edit_content(TC_Chapter_Edit_Content &request, bool conflicted);
    // Saves text as the chapter's text, stamped now; sendNow also sends it at
    // once. A chapter in conflict is saved locally only.
    bool chapter_saveText(const T_Chapter &chapter, const QString &text, bool sendNow);
    // A failed database write leaves the old name in memory.
    bool chapter_rename(TC_Chapter_Edit_Name &request);
    bool chapter_delete_hard(TC_Chapter_Delete &request);
    bool chapter_recycle(TC_Chapter_Recycle &request);
    bool chapter_move(TC_Chapter_Move &request);
    bool chapter_setConflict(T_Chapter *chapter);
    // The reason of a failure is left in lastError().
    bool chapter_contentBlade(TC_Chapter_ContentBlade &request);
    bool volume_create(TC_Volume_Add &request);
    bool volume_edit(TC_Volume_Edit &request);
    bool volume_del_restore(TC_Volume_Delete &request);
    bool volume_move(TC_Volume_Move &request, QMap<int, int> newOrders);

    // Memos (cjobmanager_books.cpp).
    bool memoAdd(TC_Memo_Add &request);
    bool memoDel(TC_Memo_Del &request);
    bool memoDetail(T_Http_Custom &custom);
    bool memoEditColor(TC_Memo_Edit &request);
    bool memoEditContent(TC_Memo_Edit &request);
    bool memoEditLocation(TC_Memo_Edit &request);

    // Settings, statistics and system data (cjobmanager_settings.cpp).
    bool setCreationConf(T_CreationConf *conf, int uid);
    bool setSystemConf(T_SystemConf *conf, int uid);
    bool setLock(int uid, T_WritingLock *lock);
    // Counts the batch for today, queues it into the day's statistics row
    // and uploads it; the batch is emptied. An empty batch does nothing.
    void updateStatictics(int uid, T_Statistics &changes, StatisticsType type);
    void sensitiveEdit(TC_Sensitive_Edit &request);
    void sensitiveGet(TC_Sensitive_Get &request);

    // The name generator (cjobmanager_names.cpp): flag bits choose the
    // name lists.
    void randomSurnames(int nationality, int surnameKind, QStringList &out, int count);
    void randomGivenNames(int nationality, int sex, int surnameKind, int length, QStringList &out, int count,
                          const QString &surname);
    void randomPlaceNames(int kinds, QStringList &out, int count);
    void randomTechniqueNames(int kinds, QStringList &out, int count, const QString &ending);
    void randomTechniqueWords(int kinds, QStringList &out, int count);

private slots:
    void onGetAsynData(QNetworkReply *reply);
    void onSynTimer();

private:
    // What one request on the way carried of its row.
    struct SentRow
    {
        T_Http_Custom custom;
        int rowJobType = 0;
        QString rowContent;
        bool wholeRow = false;  // the request stood for the row as it was then
        int pending = 0;        // requests of the row still on the way
        bool failed = false;    // one of them failed: the row is sent again whole
    };
    enum class Claim {
        NoRow,
        InFlight,
        BackingOff,  // the row failed and waits out its delay
        Behind,      // an older row of the same book is still queued
        Claimed,
    };
    // What an answered reply did with its row.
    enum class Settled {
        Done,       // deleted, already gone, or no row at all
        Kept,       // the row changed since the send, or the send carried part of it
        Partial,    // another request of the row is still on the way
        Duplicate,  // the job was answered before: the reply is dropped whole
    };
    // The failures of one row in this run.
    struct RowFailures
    {
        int tries = 0;
        qint64 firstFailure = 0;  // serverNow of the first
        qint64 retryAtMs = 0;     // passed over until then, on the monotonic clock
        qint64 wakeAtMs = 0;      // when the runner is run again for it
        bool reported = false;
    };

    CJobManager();
    ~CJobManager() override;

    void answerHeader(T_Http_S &head);

    // ---- The runner (cjobmanager_runner.cpp)
    Claim claimNextRow(int uid, int afterJobId, T_JobData &row);
    Claim claimRow(int jobId, T_JobData &row);
    // Under the job mutex: marks the row as on the way.
    void markStarted(const T_JobData &row);
    JobRun sendClaimed(const T_JobData &row);
    JobRun runRow(const T_JobData &row);
    void dropRow(const T_JobData &row);
    void startChangeList();
    void onJobRequestSent(const T_Http_Custom &custom);
    void releaseJob(int jobId);

    // ---- Rows that keep failing (cjobmanager_retries.cpp)
    // A row that fails again goes to the back of the queue for a growing
    // delay, true then; past the bound of the settings the author is told,
    // once, and the row is kept.
    // Every failed row is tried again when its delay ends, whoever sent it.
    bool recordFailure(int jobId);
    bool isBackingOff(int jobId) const;
    // The row is gone: its failures no longer count.
    void forgetFailures(int jobId);
    void scheduleRetry();
    // The timer's end: the runner runs for a row whose delay is over; rows
    // gone meanwhile no longer count.
    void onRetryDue();
    // A waiting row whose prerequisite can no longer come is told the same way.
    void checkWaitingRow(const T_JobData &row);
    void reportUnsent(const T_JobData &row);
    QString unsentObjectName(const T_JobData &row) const;

    // ---- The router (cjobmanager_replies.cpp)
    void onRequestFailed(const T_Http_Custom &sent, const QString &reason);
    void onAnswered(const T_Http_Custom &sent, const T_Http_S &head, const QByteArray &body);
    Settled settleRow(int jobId);
    // Under the job mutex: one request of the row has failed; true when it
    // was the last of the row on the way.
    bool failRowPart(int jobId);
    void routeToOwner(const T_Http_Custom &sent, const QByteArray &body);
    // A request that ended without an answer its owner reads.
    void routeFailure(const T_Http_Custom &sent);

    CBookJobManager *m_bookJobs = nullptr;
    CUserJobManager *m_userJobs = nullptr;
    CUiManager *m_ui = nullptr;
    CPublicManager *m_store = nullptr;
    COrvaneDb *m_db = nullptr;
    CSystemManager *m_system = nullptr;
    CSynDataManager *m_replay = nullptr;
    CMemoManager *m_memos = nullptr;
    COrvaneHttp *m_http = nullptr;

    QMap<int, int> doneJobs;     // jobs whose reply deleted their row
    QMap<int, int> startedJobs;  // rows whose request is on the way
    QMutex jobMutex;             // the two maps and the runner's read of a row
    QTimer *synTimer = nullptr;
    QString m_lastError;

    QHash<int, SentRow> m_sentRows;  // by job id, for the rows in startedJobs
    // The row the runner found on the way when it had to stop; its end
    // runs the runner again.
    int m_blockingJobId = 0;
    QHash<int, RowFailures> m_failures;  // by job id
    QTimer *m_retryTimer = nullptr;
    static ReplyStepHook s_replyStepHook;
};

#endif
