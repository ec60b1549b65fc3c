#ifndef CBOOKJOBMANAGER_H
#define CBOOKJOBMANAGER_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CUiManager;
struct T_Book;
struct T_Chapter;
struct T_Volume;
struct TC_BookOutline_Create;
struct TC_BookOutline_Delete;
struct TC_BookOutline_Move;
struct TC_BookOutline_Query;
struct TC_BookOutline_Update;
struct TC_Books_AddBook;
struct TC_Books_Delete_Hard;
struct TC_Books_Edit;
struct TC_Books_Query;
struct TC_Books_Recycle;
struct TC_Chapter_Add;
struct TC_Chapter_ContentBlade;
struct TC_Chapter_Edit;
struct TC_Chapter_Edit_Content;
struct TC_Chapter_List;
struct TC_Chapter_Move;
struct TC_Chapter_Query;
struct TC_Chapter_Recycle;
struct TC_Volume_Add;
struct TC_Volume_Delete;
struct TC_Volume_Edit;
struct TC_Volume_List;
struct TC_Volume_Move;

// The job manager of books, volumes, chapters and outline entries: their
// local operations, the runner's step for their rows and their replies.
//
// Every local operation changes the store and the database, writes a job row
// and, when the objects already have server ids, sends its request at once
// with the row's id in the job header. With the header's replay flag set (or
// fromReplay) an operation changes memory and database only. A row that
// cannot be written fails the operation, and nothing is sent in its place.
class CBookJobManager : public QObject
{
    Q_OBJECT
public:
    static CBookJobManager *instance();

    // The reason of the last failure the windows may show.
    const QString &lastError() const { return m_lastError; }

    // The signed-in author's books into the store's shelf and recycle bin;
    // the database's result.
    bool loadBooks();
    // The shelf book's chapter named by the header, in either chapter list;
    // fills the header's user id and server book, volume and chapter ids.
    T_Chapter *findChapter(T_Http_Custom &custom);
    // The sum over the book's chapters; recycled ones do not count.
    void countBookWords(T_Book *book);

    // Chapters (cbookjobmanager_chapters.cpp).
    bool chapter_edit_content(TC_Chapter_Edit_Content &request);
    // The save of a chapter that carries the conflict flag: local only.
    bool chapter_save_local(TC_Chapter_Edit_Content &request);
    bool chapter_add(TC_Chapter_Add &request);
    // The chapters of an import, with their texts, in rows of at most 20,
    // each row with its chapters in one transaction (a savepoint within the
    // import's own). The book takes the chapters of the rows stored; at the
    // first row that cannot be stored that row is undone whole, it and the
    // rows behind it are freed, and the result is false. The list is empty
    // afterwards.
    bool chapter_batchCreate(T_Book *book, int time, QList<T_Chapter *> &chapters);
    bool chapter_move(TC_Chapter_Move &request);
    // Status 0 recycles the chapter, any other value restores it.
    bool chapter_recycle(TC_Chapter_Recycle &request, bool fromReplay);
    bool chapter_contentBlade(TC_Chapter_ContentBlade &request);
    // Requests without a job row.
    bool chapter_info(TC_Chapter_Query &request);
    bool chapter_menu(TC_Chapter_List &request);

    // Volumes (cbookjobmanager_volumes.cpp).
    bool volume_add(TC_Volume_Add &request);
    bool volume_edit(TC_Volume_Edit &request);
    // Type 0 deletes the volume with its chapters, any other value restores it.
    bool volume_del_restore(TC_Volume_Delete &request);
    // newOrders: local volume id to its new order number.
    bool volume_move(TC_Volume_Move &request, const QMap<int, int> &newOrders);
    bool volume_menu(TC_Volume_List &request);

    // Outline entries (cbookjobmanager_outlines.cpp).
    bool outline_create(TC_BookOutline_Create &request);
    bool outline_update(TC_BookOutline_Update &request);
    bool outline_delete(TC_BookOutline_Delete &request);
    // The entry at fromIndex of the book's outline list takes the place of
    // the one at toIndex.
    bool outline_move(TC_BookOutline_Move &request, int fromIndex, int toIndex);
    bool outline_list(TC_BookOutline_Query &request);

    // Books (cbookjobmanager_books.cpp). A book known to the service
    // arriving again gives null; so does an add without a bookshelf window,
    // whose book is stored and queued all the same.
    T_Book *books_add(TC_Books_AddBook &request, bool fromReplay);
    // A book's data; empty or 0 fields leave the book's value.
    bool books_edit(TC_Books_Edit &request);
    bool books_recycle(TC_Books_Recycle &request, bool fromReplay);
    bool books_restore(TC_Books_Recycle &request, bool fromReplay);
    bool books_delete_hard(TC_Books_Delete_Hard &request, bool fromReplay);
    // A request without a job row.
    bool books_info(TC_Books_Query &request);
    // The local path of the book cover at that address in the per-user
    // "/data/bookImg/"; empty for an empty address or a failed download.
    QString downloadCover(const QString &url);

    // Export (cbookjobmanager_export.cpp): the book as a UTF-8 text file the
    // author chooses. The chooser gets the proposed name and returns the
    // path, empty for a cancelled choice.
    using SaveFileChooser = std::function<QString(const QString &proposedName)>;
    void setSaveFileChooser(const SaveFileChooser &chooser);
    // True when the file was written.
    bool books_export(T_Book *book);
    // A chapter's text as exported: chapters written before paragraph
    // formatting was stored are laid out again as indented paragraphs.
    static QString exportedText(const T_Chapter &chapter);

    // Import (cbookjobmanager_import.cpp). The reading half runs on the
    // import thread and hands its result to the GUI thread, which writes the
    // book; the result reaches the log and, for a failure, the author.
    void books_import_asyn(const QString &path);
    int books_import(const QString &path);
    static void cleanImportText(QString &text);
    static void splitByRegExp(QStringList &titles, QStringList &bodies, QString text, const QString &pattern);
    // The same on a text already cleaned.
    static void splitCleanText(QStringList &titles, QStringList &bodies, const QString &text, const QString &pattern);
    // How a file's bytes become text: UTF-8 (with or without its mark),
    // UTF-16 with a mark or the zero bytes of UTF-16, otherwise GBK; false
    // for bytes with zeros that are none of them.
    static bool decodeImportText(const QByteArray &bytes, QString &text);

    // Runs a queued row of job types 1002 to 1035; the row belongs to the
    // caller and is only read (cbookjobmanager_exec.cpp).
    JobRun execUserJob(const T_JobData &row);
    void printJobData(const T_JobData &row);
    // The merged pending edit of a stored 1017 row; false when the row holds
    // no JSON object.
    static bool chapterEditOfRow(const T_JobData &row, TC_Chapter_Edit &edit);
    // The reply of job types 1002 to 1035; localBookId is the echoed
    // header's local book id.
    void asynBack(int jobType, int localBookId, const QByteArray &body);
    // One chapter object of a content list (1014 and the replay's fetch).
    void asynBackChapterContent(int bookId, const QJsonObject &chapter);

    // Import result codes.
    static constexpr int kImportDone = 200;
    static constexpr int kImportNotText = 10006;
    static constexpr int kImportNoName = 10007;
    static constexpr int kImportEmpty = 10008;
    static constexpr int kImportUnreadable = 10009;
    static constexpr int kImportNotWritten = 10011;
    static constexpr int kImportNotDecodable = 10012;

    // What the reading half of an import found: the volume parts in file
    // order, each with its chapters; without volume headings one part with
    // an empty title.
    struct ImportPart
    {
        QString volumeTitle;
        QStringList titles;
        QStringList bodies;
    };
    struct ImportSplit
    {
        QString path;
        QString bookName;
        int importTime = 0;
        bool hasVolumes = false;
        QList<ImportPart> parts;
    };
    // The writing half, on the GUI thread.
    int writeImport(const ImportSplit &split);

signals:
    // One more row of an import's chapters is queued.
    void sig_ImportBookStep(T_Book *book);
    void sig_ImportBookThreadComplete(TC_Books_AddBook *request);
    // An import ended; code 200 or one of the failure codes.
    void sig_ImportBookFinished(const QString &path, int code);

public slots:
    void on_ImportBookStep(T_Book *book);
    void on_ImportBookThreadComplete(TC_Books_AddBook *request);

private:
    CBookJobManager();

    // Reply handlers (cbookjobmanager_replies*.cpp); each takes the bytes.
    void asynBackBookAdd(const QByteArray &body);
    void asynBackBookInfo(const QByteArray &body);
    void asynBackBookEdit(const QByteArray &body);
    void asynBackBookDeleteHard(const QByteArray &body);
    void asynBackBookRestore(const QByteArray &body);
    void asynBackChapterAdd(const QByteArray &body);
    void asynBackChapterBatchCreate(const QByteArray &body);
    void asynBackChapterMenu(const QByteArray &body);
    void asynBackChapterContent(const QByteArray &body);
    void asynBackChapterGetChapters(const QByteArray &body);
    void asynBackChapterEdit(const QByteArray &body);
    void asynBackChapterMove(const QByteArray &body);
    void asynBackChapterHistory(const QByteArray &body);
    void asynBackChapterInfo(const QByteArray &body);
    void asynBackVolumeMenu(const QByteArray &body);
    void asynBackVolumeAdd(const QByteArray &body);
    void asynBackVolumeEidt(const QByteArray &body);
    void asynBackVolumeDelRestore(const QByteArray &body);
    void asynBackVolumeMove(const QByteArray &body);
    void asynBackOutlineCreate(const QByteArray &body);
    void asynBackOutlineDelete(const QByteArray &body);
    void asynBackOutlineDetail(const QByteArray &body);
    void asynBackOutlineList(const QByteArray &body);
    void asynBackOutlineMove(const QByteArray &body);
    // The chapter carries the conflict flag from now on: its saves stay local.
    void markConflict(T_Chapter &chapter);
    // A text of the service's for the chapter: when the author changed it
    // too since it was last sent (typing not saved yet, an edit still
    // queued), the author's is saved here, the chapter is in conflict and
    // the service's goes to the merge. True when the chapter keeps its text.
    bool keepsAuthorsText(T_Chapter &chapter, const QString &theirs, int theirTime);
    bool hasQueuedText(const T_Chapter &chapter);
    using ReplyHandler = void (CBookJobManager::*)(const QByteArray &);
    static ReplyHandler replyHandlerOf(int jobType);
    // The bookshelf's count of the book's answered changes.
    void advanceBookProgress(int localBookId);
    // Sends a book add unless its row is already on the way.
    void sendBookAdd(TC_Books_AddBook &request);
    // The first volume, its first chapter and, with a cover key, the cover
    // edit of a book made on the shelf.
    void addFirstChapter(T_Book &book, const TC_Books_AddBook &request);
    bool storeChapterRow(int localBookId, int time, const QList<T_Chapter *> &row);
    void reportImportFailure(const QString &path, int code);
    // The writes of an import, within the caller's transaction.
    bool storeImport(const ImportSplit &split, TC_Books_AddBook &request, T_Book *&book);
    // Ends an import whose writing half failed and whose transaction undoes
    // its rows: the book it made, if any, is dropped from memory as well.
    void abandonImport(const QString &path, TC_Books_AddBook *request, T_Book *book);

    // The shelf book of the header's local id; fills the header's server
    // book id and user id. Null when there is none.
    T_Book *headBook(T_Http_Custom &custom);
    // The same, and the book's volume of the header's local volume id, whose
    // server id the header takes. Null when either is missing.
    T_Volume *headVolume(T_Http_Custom &custom, T_Book *&book);
    // Writes the job row of a change; false, with the reason kept, when it
    // could not be written.
    bool queueJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    bool storeNewBook(TC_Books_AddBook &request, bool fromReplay);
    // The row of a change, then its request when sendNow says the service
    // already knows the objects; nothing is sent without the row. The
    // request goes through the job manager's gate: never a second request
    // of the row, never ahead of an older row of the book.
    template <typename Request>
    bool queueAndSend(Request &request, const QString &content, int createTime, int ext1, bool sendNow,
                      void (COrvaneHttp::*send)(Request &))
    {
        if (!queueJob(request.custom, content, createTime, ext1))
            return false;
        sendQueued(request, sendNow, send);
        return true;
    }
    // The request of a row already written, when sendNow says so.
    template <typename Request>
    void sendQueued(Request &request, bool sendNow, void (COrvaneHttp::*send)(Request &))
    {
        if (!sendNow)
            return;
        // The operation bound here, not captured as a member pointer: the
        // address sanitizer's stack checks misread a lambda that calls one.
        sendThroughGate(request.custom.jobId, std::bind(send, m_http, std::ref(request)));
    }
    void sendThroughGate(int jobId, const std::function<void()> &send);
    bool signedIn() const;
    // The book's place in the store's shelf list; -1 when it is not there.
    int shelfIndex(int localBookId) const;
    static bool isReplayed(const T_Http_Custom &custom) { return custom.synFlag != 0; }

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CUiManager *m_ui = nullptr;
    QString m_lastError;
    SaveFileChooser m_saveFileChooser;
};

#endif
