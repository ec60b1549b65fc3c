#ifndef SYNCAUTHORFIXTURE_H
#define SYNCAUTHORFIXTURE_H

// An author of the stateful local service writing through the real job
// queue: signed in through the job manager, a book with one volume made on
// this machine, and the service's own view of it read back over HTTP.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include "../remote/localservice_client.h"
#include "bookjobfixture.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_books.h"
#include "statefulwritingservice.h"

namespace scenario {

inline const QString kPassword = QStringLiteral("password-1");

// The digest rounds of the accounts made from now on: few enough that a
// sign-in answers within the client's transfer time-out under the
// sanitizers too.
inline void useFastPasswords(StatefulWritingService &service)
{
    service.withState([](ServiceState &state) { state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000")); });
}

inline qint64 createAuthor(StatefulWritingService &service, const QString &phone)
{
    qint64 uid = 0;
    service.withState([&](ServiceState &state) { uid = state.createAccount(phone, kPassword, phone); });
    return uid;
}

inline bool signIn(const QString &phone)
{
    TC_Author_Login request;
    request.phone = phone;
    request.password = kPassword;
    TS_Author_Login reply;
    CJobManager::instance()->author_login(request, reply, false);
    if (reply.head.code != 200 || CPublicManager::instance()->authorInfo.uid <= 0)
        return false;
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    return CBookJobManager::instance()->loadBooks();
}

// A book with its first volume, stored and queued on this machine; the
// shelf's book as the store holds it after the sign-in's read.
inline T_Book *createBook(const QString &name)
{
    TC_Books_AddBook add(name, 1700000000, 1700000000, QString());
    if (!CJobManager::instance()->books_add(add))
        return nullptr;
    T_Book *book = bookjob::loadBook(add.custom.localBookId);
    if (!book)
        return nullptr;
    TC_Volume_Add volume(book->localId, book->bookId, 0, 1, 1700000001, QStringLiteral("第一卷"));
    volume.custom.jobType = WriteJob_VolumeAdd;
    return CJobManager::instance()->volume_create(volume) ? book : nullptr;
}

inline T_Chapter *createChapter(T_Book *book, const QString &name, int orderNum)
{
    TC_Chapter_Add chapter;
    chapter.custom.jobType = WriteJob_ChapterAdd;
    chapter.custom.localBookId = book->localId;
    chapter.custom.localVolumeId = book->volumes.first()->localId;
    chapter.chapterName = name;
    chapter.orderNum = orderNum;
    chapter.updateTime = 1700000010 + orderNum;
    if (!CJobManager::instance()->chapter_create(chapter))
        return nullptr;
    return book->getChapter(chapter.custom.localChapterId);
}

inline bool editText(T_Chapter *chapter, const QString &text, int time, bool sendNow)
{
    chapter->content = text;
    chapter->contentLoaded = true;
    TC_Chapter_Edit_Content edit;
    edit.custom.jobType = WriteJob_ChapterText;
    edit.custom.localBookId = chapter->localBookId;
    edit.custom.localChapterId = chapter->localId;
    edit.content = text;
    edit.updateTime = time;
    edit.isSendToSrv = sendNow;
    return CJobManager::instance()->chapter_edit_content(edit, false);
}

// Runs the queue until it is empty and nothing is on the way.
inline bool drainQueue(int timeoutMs = 60000)
{
    CJobManager::instance()->execUserJob();
    return QTest::qWaitFor([] { return bookjob::jobRows().isEmpty() && bookjob::startedRequests() == 0; }, timeoutMs);
}

inline QList<FakeRequest> requestsTo(const StatefulWritingService &service, const QString &path)
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : service.requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

// The service's chapters of the book, in their order.
inline QJsonArray serviceChapters(StatefulWritingService &service, const QString &token, int bookId)
{
    LocalServiceClient client(service.baseUrl(), token);
    return client.get(QStringLiteral("/chapter/chapterList"), QStringLiteral("book_id=%1&order=asc").arg(bookId))
        .object()
        .value(QStringLiteral("menu"))
        .toArray();
}

inline QString serviceText(StatefulWritingService &service, const QString &token, int bookId, int chapterId)
{
    LocalServiceClient client(service.baseUrl(), token);
    return client.get(QStringLiteral("/chapter/chapter"),
                      QStringLiteral("book_id=%1&chapter_id=%2").arg(bookId).arg(chapterId))
        .object()
        .value(QStringLiteral("content"))
        .toString();
}

}  // namespace scenario

#endif
