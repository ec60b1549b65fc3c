#ifndef CORVANEDB_H
#define CORVANEDB_H

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/records.h"

class CSensitiveWordFilter;
class QJsonObject;
struct T_Http_S;
struct T_Book;
struct T_Chapter;
struct T_Chapter_ContentBladeItem;
struct T_Memo;
struct T_Outline;
struct T_Volume;
struct TC_BookOutline_Create;
struct TC_BookOutline_Delete;
struct TC_BookOutline_Update;
struct TC_Books_AddBook;
struct TC_Chapter_Add;
struct TC_Chapter_ContentBlade;
struct TC_Memo_Add;
struct TC_Memo_Del;
struct TC_Volume_Add;
struct TC_Volume_Delete;
struct TS_Chapter_TimeMachine;
struct T_ClientStatistics;
struct T_CreationConf;
struct T_Level;
struct T_Statistics7Days;
struct T_SysExtraData;
struct T_SystemConf;
struct T_UserConf;
struct T_WritingLock;
struct TS_AuthorCount_UserData;
struct TS_Books_CateList;
struct TS_Books_GetCate;
struct TS_Im_AllLevels;
struct TS_Sensitive_Get;
struct TS_Sensitive_NameData;

// The local database: one SQLite file per operating-system user, created from
// the embedded schema ":/res/db/new.sql". The object owns the program's only
// connection and offers one member function per statement; the statements of
// each group of tables are defined, with their templates, in their own file
// corvanedb_<area>.cpp. Every statement function runs on the GUI thread,
// builds its text from a constant template filled by sqlFill, executes it on
// a fresh query through sqlExec and returns false when it failed; the few
// that store long texts or many rows (job rows, imported chapters) prepare
// their template once and bind its values through sqlExecBound instead, and
// the queue's statements that run for every job keep theirs prepared.
class COrvaneDb : public QObject
{
    Q_OBJECT
public:
    static COrvaneDb *instance();

    // The client's own reply code and message for a failed database write.
    static constexpr int kDbErrorCode = 10001;

    // Opens the database, or creates it when it is missing or the reset
    // marker asks for a new one, then runs the upgrade script once.
    bool init();
    // Moves every commit of the write-ahead log into the database file and
    // empties the log; at quit, so that the file alone holds everything.
    void checkpoint();

    static QString databasePath();     // per-user data folder + "/data/db/wrt.db"
    static QString updateScriptPath(); // program folder + "/data/db/update.sql"
    static QString resetMarkerPath();  // program folder + "/data/db/isCoverDb.txt"
    // The backup folder: the setting "backup", else the documents' backup folder.
    static QString backupFolder();
    // Copies a database file into the backup folder as "yyyy-MM-dd-hh-mm-ss.db".
    static bool copyToBackup(const QString &path);
    // Writes every committed row of the database at source into a new file at
    // target through SQLite itself (VACUUM INTO), so that commits still in the
    // write-ahead log or a write in progress never leave the copy torn. False,
    // with nothing written, when the source is missing or the target exists.
    static bool backupDatabase(const QString &source, const QString &target);
    // The name of a backup made at that time, and whether a file name is one:
    // only such files may be cleared out of a folder the author named.
    static QString backupFileName(const QDateTime &time);
    static bool isBackupFileName(const QString &name);

    // Executes one statement; a failure is logged with the statement and
    // stored as the last error.
    bool sqlExec(QSqlQuery &query, const QString &statement);
    // The same, logging shownStatement in place of the statement run.
    bool sqlExec(QSqlQuery &query, const QString &statement, const QString &shownStatement);
    // The same on a fresh query, for statements whose rows are not read.
    bool sqlExec(const QString &statement);
    // Prepares a constant template whose values are bound ("?"), for a
    // statement run many times or with long texts; a failure is logged with
    // the template and stored as the last error.
    bool sqlPrepare(QSqlQuery &query, const QString &statementTemplate);
    // Runs a prepared statement with the values bound in order; texts are
    // bound as sqlBoundText gives them, so that they are stored as a filled
    // template stores them.
    bool sqlExecBound(QSqlQuery &query, const QVariantList &values);
    // The statement of a constant template with bound values, prepared on
    // its first use and kept while the connection stays open, for the
    // statements the queue runs for every job; null, logged, when it cannot
    // be prepared. A caller reads its rows and finishes it before anything
    // else runs it, so that no read of the database stays open.
    QSqlQuery *keptQuery(const QString &statementTemplate);
    const QString &lastError() const { return m_lastError; }
    // "数据库错误\n" followed by the last error.
    QString lastErrorMessage() const;
    // Puts the database-error code and message into a reply record.
    void lastErrorText(T_Http_S &reply) const;
    // The id of the row inserted last, read through the table; -1 when the
    // statement fails or the table has no rows.
    int lastInsertId(const QString &table);

    // Generic statements on one row; table and column names are the callers'
    // constants, never outside input.
    bool deleteByKey(const QString &table, const QString &keyColumn, int key);
    bool updateTextByKey(const QString &table, const QString &keyColumn, int key,
                         const QString &column, const QString &text);
    bool updateIntByKey(const QString &table, const QString &keyColumn, int key,
                        const QString &column, int value);
    // Replaces the target's value of the key by the source's, when the source has it.
    static void copyJsonKey(const QJsonObject &source, QJsonObject &target, const QString &key);

    // Statements that must land together or not at all: begun when made,
    // rolled back when it ends without a successful commit. It lives within
    // one call on the GUI thread and never across a turn of the event loop,
    // so that no other write of the program falls into it. Made while
    // another is open it is a savepoint of that one: its commit keeps its
    // statements for the outer commit to decide, its end without one undoes
    // only its own.
    class Transaction
    {
    public:
        explicit Transaction(COrvaneDb &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        // False when it did not begin: nothing may then be written in it.
        bool isOpen() const { return m_open; }
        // False, logged and kept as the last error, when the transaction did
        // not begin or its commit failed; its statements are then undone.
        bool commit();

    private:
        void close();

        COrvaneDb &m_db;
        bool m_nested = false;
        bool m_open = false;
    };

    // Statement functions of the tables follow, one block per area.

    // ---- The author, per-user settings, system data and statistics
    // (corvanedb_user.cpp, corvanedb_settings.cpp, corvanedb_system.cpp,
    // corvanedb_statistics.cpp).

    // Executes a statement that carries a secret (the stored token, the lock
    // password's digest); a failure is logged with shownStatement, which
    // holds a mask in its place.
    bool sqlExecHidden(const QString &statement, const QString &shownStatement);

    // The author's tb_user row and settings rows; false when the row is
    // missing. Settings blocks without a row start from their defaults.
    bool getUserData(int uid, TS_Author_Info *author, T_UserConf *conf);
    bool addUser(TS_Author_Info *author, T_UserConf *conf);
    bool seedUserConf(TS_Author_Info *author, T_UserConf *conf);
    bool updateUser(TS_Author_Info *author);
    bool updateToken(int uid, const QString &token);
    // The settings updates recreate a user's missing row from the values
    // being saved; false when nothing could be stored.
    bool saveUserConf(T_UserConf *conf);
    bool updateCreationConf(T_CreationConf *conf, int uid);
    bool updateSystemConf(T_SystemConf *conf, int uid);
    bool updateLock(int uid, T_WritingLock *lock);

    // The tb_sys row: the user to restore and the data versions; the update
    // values and first-run flags go to the store and, when asked for, to
    // extra.
    bool getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &sysData, T_SysExtraData *extra = nullptr);
    bool setLastLogin(int uid);
    bool clearLastLogin();

    // Category tree, name lists, sensitive words and levels. A replacement
    // writes its version only when every row went in, so that a later start
    // fetches a tree or table that was stored in part again.
    bool getCateList(TS_Books_GetCate *list);
    bool replaceCateList(TS_Books_GetCate *list);
    bool insertCateTree(const TS_Books_CateList &tree);
    void getPeopleNames(int type, QStringList &names);
    bool getAllPeopleNames(TS_Sensitive_NameData *data);
    bool replacePeopleNames(TS_Sensitive_NameData *data);
    bool getSensitiveWords(int uid, CSensitiveWordFilter *filter);
    bool updateSensitiveWords(int uid, TS_Sensitive_Get *words);
    // New entries are owned by the map.
    bool getLevels(QMap<int, T_Level *> &levels);
    bool replaceLevels(TS_Im_AllLevels *levels);
    bool insertLevel(const QJsonObject &level);

    // Writing statistics and client counters, one row per user and day.
    bool ensureTodayStatistics(int uid, const QString &date);
    bool getTodayStatistics(int uid, T_Statistics &statistics);
    bool updateUserStatistics(int uid, T_Statistics &statistics, StatisticsType type);
    bool saveStatistics(int uid, TS_AuthorCount_UserData *history);
    void getStatisticsSummary(int uid, T_Statistics7Days &summary);
    bool ensureClientStatistics(int uid, const QString &date);
    bool getClientStatistics(int uid, T_ClientStatistics &statistics);

    // ---- end of the author, settings, system and statistics block

    // ---- Books, volumes, chapters, outline entries, memos and chapter
    // history (corvanedb_books.cpp, corvanedb_volumes.cpp,
    // corvanedb_chapters.cpp, corvanedb_outlines.cpp, corvanedb_memos.cpp,
    // corvanedb_history.cpp, corvanedb_serverids.cpp).

    // The author's books with their volumes, chapters (without their texts)
    // and outline entries; a book with status 1 goes to the shelf, any other
    // to the recycled list. The books both lists held before are freed once
    // the read has succeeded, right after the store announced it.
    bool getBooks(int uid, QList<T_Book *> &shelf, QList<T_Book *> &recycled);
    // The caller reads the new local id with lastInsertId("tb_book").
    bool addBook(TC_Books_AddBook &request);
    bool updateBook(T_Book *book);
    // The cover the book was made with; empty when there is no such book.
    QString bookCoverUrl(int localBookId);
    // The book row, its chapters and its outline entries, for good.
    bool deleteBook(const T_Http_Custom &custom);
    bool setBookUpdateTime(int localBookId);
    bool setBookLastEditChapter(int localBookId, int localChapterId);
    bool setBookMoney(int localBookId, double money);
    bool setBookOrderType(int localBookId, int orderType);

    // Volumes are appended to the book's list, deleted ones included.
    bool getVolumes(T_Book *book);
    bool addVolume(TC_Volume_Add &request);
    bool addVolumeFromServer(T_Volume *volume);
    bool renameVolume(T_Volume *volume);
    bool setVolumeOrder(T_Volume *volume);
    bool setVolumeStatus(TC_Volume_Delete &request);
    // Chapters stored under a server volume id take the volume's local id.
    bool setChapterVolumeId(int localVolumeId, int serverVolumeId);

    // Refills both chapter lists of the book; chapters recycled 30 days ago
    // or earlier stay in the table only. Texts are read by getChapterContent.
    bool getChapters(T_Book *book);
    bool getChapterContent(T_Chapter *chapter);
    // The caller reads the new local id with lastInsertId("tb_chapter").
    bool addChapter(TC_Chapter_Add &request, int orderNum);
    bool addChapterWithContent(T_Chapter *chapter);
    // The chapters in their order, each taking its new local id; false at
    // the first that cannot be stored.
    bool addChaptersWithContent(const QList<T_Chapter *> &chapters);
    // The chapter row and every queued job row of the chapter.
    bool deleteChapter(int localChapterId);
    bool updateChapterPlace(T_Chapter *chapter);
    // The order numbers and volumes of the chapters a move renumbered, in
    // one transaction: all or none.
    bool updateChapterOrders(const QList<T_Chapter *> &chapters);
    bool updateChapterFromServer(T_Chapter *chapter);
    bool updateChapterContent(T_Chapter *chapter);
    bool renameChapter(T_Chapter *chapter);
    bool setChapterConflict(T_Chapter *chapter);
    // Moves the chapters of one volume at or behind position by amount.
    bool shiftChapterOrder(int bookId, int localVolumeId, int position, int amount);

    // Outline entries are appended to the book's list in table order.
    bool getOutlines(T_Book *book);
    bool addOutline(TC_BookOutline_Create &request);
    bool deleteOutline(TC_BookOutline_Delete &request);
    bool setOutlineOrder(int localOutlineId, int orderNum);
    bool updateOutline(TC_BookOutline_Update &request);
    // Finds the row by the entry's server book and outline ids.
    bool updateOutlineFromServer(T_Outline *outline);

    // Memos are appended to the list, newest colour change first.
    bool getMemos(int uid, QList<T_Memo *> &memos);
    // Also raises the author's memo count, stored and in the store.
    bool addMemo(int uid, TC_Memo_Add &request);
    bool deleteMemo(int uid, TC_Memo_Del &request);
    bool updateMemo(int uid, T_Memo *memo);

    // Chapter history: the 30 newest versions, newest first, into a list the
    // caller owns; what it held before is freed.
    bool addChapterHistory(TC_Chapter_ContentBlade &request);
    bool getChapterHistory(int localChapterId, QList<T_Chapter_ContentBladeItem *> &items);
    // The chapter's stored versions give way to the service's list.
    bool replaceChapterHistory(int uid, int localBookId, int localChapterId, int bookId, int chapterId,
                               TS_Chapter_TimeMachine &reply);

    // A server id that has just arrived goes into every row that refers to
    // the object by its local id, queued job rows and their content included.
    // A failure part-way leaves the earlier tables changed.
    bool setBookServerId(int localBookId, int bookId);
    bool setVolumeServerId(int localVolumeId, int volumeId);
    bool setChapterServerId(int localChapterId, int chapterId);
    bool setOutlineServerId(int localOutlineId, int outlineId);
    bool updateAllOfOutline(int localOutlineId, int outlineId);
    bool setMemoServerId(int localMemoId, int memoId);

    // ---- end of the books, outlines, memos and chapter history block

    // ---- The job table, the persistent queue of changes for the service
    // (corvanedb_jobs.cpp).

    // Adds a change as a new row, folds it into a pending row of the same
    // object, or first drops the pending rows of an object being deleted.
    // Sets custom.uid to the signed-in author and custom.jobId to the row
    // written or merged into; false, with job id 0, when nothing was queued.
    bool addLocalJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    bool insertLocalJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    // The merges behind addLocalJob: one row per author and type (2, 2003),
    // per book (1006), per chapter (1015 and 1016 into 1017), per outline
    // entry (1023, by ext1) and per memo (3004 to 3006 into 3007).
    bool updateLocalJob_User(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    bool updateLocalJob_Book(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    bool updateLocalJob_Chapter(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    bool updateLocalJob_Memo(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    bool updateLocalJob_Outline(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    // The pending create, update and delete rows of one outline entry.
    bool deleteOutlineJobs(int ext1);
    bool deleteJob(int jobId);
    // Deletes the row only while it holds that type and content: 1 when it
    // was deleted, 0 when it is gone or holds something newer (a change was
    // folded into it), -1 when the statement failed.
    int deleteJobIfUnchanged(int jobId, int jobType, const QString &content);
    // The author's one row of a per-author type (2, 2003): its id, 0 when
    // there is none, -1 when the table cannot be read.
    int userJobId(int uid, int jobType);
    // The author's oldest row after afterJobId; job id 0 when there is none.
    void getUserJobData(T_JobData &row, int uid, int afterJobId = 0);
    // One row by its id; false when it is not in the table.
    bool getJobData(int jobId, T_JobData &row);
    // The author's oldest row of the book that is older than jobId; job id 0
    // when there is none.
    void getOlderBookJob(T_JobData &row, int uid, int localBookId, int jobId);
    // The author's oldest row that creates the chapter (an add, or a batch
    // create of its book, whose list names it); job id 0 when none waits.
    void getChapterCreateJob(T_JobData &row, int uid, int localBookId, int localChapterId);
    // Adds one day's statistics to the author's pending row of that date or
    // writes a new one; the row's id, 0 when nothing could be read or written.
    int updateStatisticsJob(int uid, T_Statistics &day);
    // A chapter's new server id goes into the pending list-form move rows.
    bool updateMoveJobChapterId(int localChapterId, int chapterId);
    // A queued row whose content is not the JSON its type needs is logged
    // and left as it is.
    static void logDamagedJobRow(int jobId, const QString &content);
    // The row's content as a JSON object; false, logged as damaged, when it
    // is not one.
    static bool readJobObject(const T_JobData &row, QJsonObject &content);

    // ---- end of the job table block

private:
    explicit COrvaneDb(QObject *parent = nullptr);

    void applyResetMarker(const QString &path);
    bool openExisting(const QString &path);
    bool createDb(const QString &path);
    bool updateDb(const QString &path);
    void discardDb(const QString &path);
    // Runs the statements of a script; false when any of them failed.
    bool runScript(const QString &script);
    void useWriteAheadLog();
    // Opening or closing the connection finalises every statement prepared
    // on it, the kept ones included.
    bool openConnection();
    void closeConnection();

    // A statement and the form of it that may be logged.
    struct LoggedStatement
    {
        LoggedStatement(const QString &text) : text(text), shown(text) {}
        LoggedStatement(const QString &text, const QString &shown) : text(text), shown(shown) {}
        QString text;
        QString shown;
    };
    // The number of rows the statement changed, -1 when it failed.
    int sqlExecChanges(const LoggedStatement &statement);
    // Runs the update of a user's settings row; when no row was there, the
    // insert makes it and the update runs again. A user id below 1 makes no row.
    bool updateUserRow(int uid, const LoggedStatement &update, const LoggedStatement &insert);
    // The first row a kept statement of whole job rows finds; false, with
    // job id 0, when it finds none or fails.
    bool readKeptJobRow(const QString &statementTemplate, const QVariantList &values, T_JobData &row);

    // Logs a failed statement and keeps its error as the last error.
    bool failed(const QSqlQuery &query, const QString &shownStatement);

    QString m_lastError;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_keptQueries;
    // Transactions open now, the outermost one included.
    int m_openTransactions = 0;
};

// One stored version of a chapter as the chapter history read returns it; the
// caller of COrvaneDb::getChapterHistory owns the items.
struct T_Chapter_ContentBladeItem
{
    int localId = 0;  // not read: stays 0
    int localBookId = 0;
    int localChapterId = 0;
    int bookId = 0;
    int chapterId = 0;
    int bladeId = 0;  // server id of the version; not read: stays 0
    QString content;
    int wordCount = 0;  // as stored: the text's length for versions stored here
    int createTime = 0;
};

#endif
