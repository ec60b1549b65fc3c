#ifndef CBOOKJOBMANAGER_H
#define CBOOKJOBMANAGER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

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
struct TC_Books_Edit;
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
    // The chapters of an import, with their texts, in rows of at most 20;
    // the book takes the chapters. False when a chapter or a row could not
    // be stored: such a chapter is not queued.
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

    // A book's data; empty or 0 fields leave the book's value.
    bool books_edit(TC_Books_Edit &request);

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

signals:
    // One more row of an import's chapters is queued.
    void sig_ImportBookStep(T_Book *book);

private:
    CBookJobManager();

    // The shelf book of the header's local id; fills the header's server
    // book id and user id. Null when there is none.
    T_Book *headBook(T_Http_Custom &custom);
    // The same, and the book's volume of the header's local volume id, whose
    // server id the header takes. Null when either is missing.
    T_Volume *headVolume(T_Http_Custom &custom, T_Book *&book);
    // Writes the job row of a change; false, with the reason kept, when it
    // could not be written.
    bool queueJob(T_Http_Custom &custom, const QString &content, int createTime, int ext1);
    // The row of a change, then its request when sendNow says the service
    // already knows the objects; nothing is sent without the row.
    template <typename Request>
    bool queueAndSend(Request &request, const QString &content, int createTime, int ext1, bool sendNow,
                      void (COrvaneHttp::*send)(Request &))
    {
        if (!queueJob(request.custom, content, createTime, ext1))
            return false;
        if (sendNow)
            (m_http->*send)(request);
        return true;
    }
    bool signedIn() const;
    static bool isReplayed(const T_Http_Custom &custom) { return custom.synFlag != 0; }

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CUiManager *m_ui = nullptr;
    QString m_lastError;
};

#endif
