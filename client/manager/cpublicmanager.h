#ifndef CPUBLICMANAGER_H
#define CPUBLICMANAGER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/csensitivewordfilter.h"
#include "common/records.h"
#include "common/userrecords.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_sensitive.h"

class QNetworkAccessManager;
class QNetworkReply;
struct T_Book;
struct T_Chapter;
struct T_Memo;
struct T_Volume;
struct TC_Books_AddBook;
struct TC_Chapter_Add;
struct TC_Memo_Add;
struct TC_Memo_Del;
struct TC_Memo_Edit;
struct TS_Memo_Detail;

// One picture download of the store's own downloader.
struct T_Download_Img
{
    bool finished = false;
    QString savePath;  // where the caller means to keep the picture
    QByteArray data;
};

// The in-memory store of the signed-in author: the author and settings, the
// system data, the books of the shelf and of the book recycle bin with all
// they own, the memos, the day's statistics and the runner's job row. Every
// manager and window reads and changes the members directly; the store only
// offers lookups by id and the changes that create, move or free books,
// chapters and memos. It touches neither the database nor the service, and
// like them it lives on the GUI thread and takes no lock.
class CPublicManager : public QObject
{
    Q_OBJECT
public:
    static CPublicManager *instance();

    // Books. Lookups search the shelf list unless they name the recycle bin.
    // Lookups by a server id find nothing for an id of 0 or less.
    T_Book *getBook(int localBookId) const;
    T_Book *getBookByBookId(int bookId) const;
    T_Book *getRecycledBook(int bookId) const;
    T_Book *getRecycledBookByLocalId(int localBookId) const;
    T_Chapter *getChapter(int localBookId, int localChapterId) const;
    T_Volume *getVolume(int localBookId, int localVolumeId) const;
    // A new book at the front of the shelf, null for a local id of 0 or less.
    T_Book *addBook(const TC_Books_AddBook &request);
    // The header names the book by its local id.
    void moveBookToRecycle(const T_Http_Custom &custom);
    void restoreBook(const T_Http_Custom &custom);
    void deleteRecycledBook(const T_Http_Custom &custom);
    // Counts the change on the book; the chapter is made only when the
    // book's chapters are loaded, otherwise it is read with them later.
    T_Chapter *addChapter(T_Book *book, const TC_Chapter_Add &request);
    void markBookChanged(T_Book *book);
    void clearBookFlags(T_Book *book);
    void resetBookFlags();

    // Memos.
    T_Memo *getMemo(int localMemoId) const;
    T_Memo *getMemoByMemoId(int memoId) const;
    int indexOfMemo(int localMemoId) const;
    T_Memo *addMemo(const TC_Memo_Add &request);
    void deleteMemo(const TC_Memo_Del &request);
    T_Memo *updateMemoColor(const TC_Memo_Edit &request);
    T_Memo *updateMemoContent(const TC_Memo_Edit &request);
    // Pins the memo to the request's chapter, or frees it when the request
    // names none.
    T_Memo *updateMemoLocation(const TC_Memo_Edit &request);
    T_Memo *updateMemoFromServer(const TS_Memo_Detail &reply);

    // The values of the system row that the update check sends and the
    // first-run guides read.
    void setSysExtraData(const T_SysExtraData &values);

    TS_Author_Info authorInfo;  // user id 0 or less: nobody is signed in
    TS_SynchronizaTion_SynData synData;
    TS_Books_GetCate cateData;
    TS_Sensitive_NameData nameData;
    QList<T_Book *> bookList;          // the shelf, newest first; owned
    QList<T_Book *> recycledBookList;  // the book recycle bin; owned
    T_JobData jobData;                 // the row the runner read last
    T_UserConf userConf;
    T_Statistics todayStatistics;
    T_ClientStatistics clientStatistics;
    T_WritingCounters writingCounters;
    CSensitiveWordFilter sensitiveFilter;
    T_TypingSound typingSound;
    QMap<int, QStringList> nameCache;  // name-list type -> names
    QList<T_Memo *> memoList;          // newest colour change first; owned
    QString updateType = QStringLiteral("pc");
    QString updateChannel = QStringLiteral("0");
    int updateVersion = 1;
    QString updateVersionName;
    bool isFirstRun = false;
    int userGuide = 0;
    // Picture downloads go through the API client; the store's own
    // downloader is kept ready but starts nothing.
    QNetworkAccessManager *imageManager = nullptr;
    QMap<QString, T_Download_Img *> *pendingImages = nullptr;

signals:
    void sig_downloadImgFinished(T_Download_Img *image);
    // The database reader is about to free every book of both lists; whoever
    // holds pointers into them lets go of them now.
    void sig_booksAboutToBeFreed();

public slots:
    void onDownLoadImgFinished(QNetworkReply *reply);

private:
    explicit CPublicManager(QObject *parent = nullptr);
};

#endif
