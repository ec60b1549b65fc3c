/*
 * Takes one book through a whole offline session with the job manager, then lets the service
 * listen again and compares its data with the local database. While connections are refused, the
 * changes wait as job rows; one call then starts the queue, and the test waits for the rows to run
 * out before it asks the service over HTTP. The steps build on each other through local ids: the
 * book's id goes into the volume, and both go into the chapter.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

#include "../remote/localservice_client.h"
#include "bookjobfixture.h"
#include "localauthor.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "statefulwritingservice.h"

using namespace bookjob;

// A book written while the service cannot be reached, sent to the bin and
// back, reaches the service whole once it can be reached again.

namespace {
const QString kPhone = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("password-1");
const QString kLastText = QStringLiteral("最后的正文");
}

class TestBookBinSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newBookThroughTheBinWhileOffline();

private:
    LocalAuthor m_author;
    // Aliases into m_author, declared after it so that they bind to members already constructed.
    std::unique_ptr<StatefulWritingService> &m_service = m_author.service;
    QString &m_token = m_author.token;
    qint64 &m_uid = m_author.uid;
};

void TestBookBinSync::initTestCase()
{
    // Signing in opens the database, so the tables can only be cleared afterwards.
    QVERIFY(m_author.signIn(kPhone, kPassword));
    QVERIFY(dbtest::clearBookTables());
    // The helper logs in through its own HTTP client, so the store is told here who the author is.
    CPublicManager::instance()->authorInfo.uid = int(m_uid);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
}

void TestBookBinSync::newBookThroughTheBinWhileOffline()
{
    CBookJobManager *jobs = CBookJobManager::instance();
    // Refused before the first change, so that nothing reaches the service early.
    m_service->refuseConnections();

    TC_Books_AddBook add(QStringLiteral("离线之书"), 1700000000, 1700000000, QString());
    add.custom.jobType = WriteJob_BookAdd;
    jobs->books_add(add, false);
    // The call writes the new local id back into its request.
    QVERIFY(add.custom.localBookId > 0);
    // Without a bookshelf window the book is read back as at sign-in.
    T_Book *book = loadBook(add.custom.localBookId);
    QVERIFY(book);
    // The second argument is the service's id for the book, still 0 because nothing has been sent;
    // the local id ties the volume to its book.
    TC_Volume_Add volume(book->localId, 0, 0, 1, 1700000001, QStringLiteral("第一卷"));
    volume.custom.jobType = WriteJob_VolumeAdd;
    QVERIFY(jobs->volume_add(volume));
    TC_Chapter_Add chapter;
    chapter.custom.jobType = WriteJob_ChapterAdd;
    chapter.custom.localBookId = book->localId;
    chapter.custom.localVolumeId = volume.custom.localVolumeId;
    chapter.chapterName = QStringLiteral("第一章");
    chapter.orderNum = 1;
    chapter.updateTime = 1700000002;
    QVERIFY(jobs->chapter_add(chapter));
    T_Chapter *written = book->getChapter(chapter.custom.localChapterId);
    QVERIFY(written);
    written->content = kLastText;
    written->contentLoaded = true;
    TC_Chapter_Edit_Content edit;
    edit.custom.jobType = WriteJob_ChapterText;
    edit.custom.localBookId = book->localId;
    edit.custom.localChapterId = written->localId;
    edit.content = kLastText;
    edit.updateTime = 1700000003;
    edit.isSendToSrv = true;
    QVERIFY(jobs->chapter_edit_content(edit));

    TC_Books_Recycle recycle;
    recycle.custom.localBookId = book->localId;
    QVERIFY(jobs->books_recycle(recycle, false));
    // The store is read again between bin and restore, so from here on the book is named by its
    // local id and no longer through the earlier pointer.
    QVERIFY(jobs->loadBooks());
    TC_Books_Recycle restore;
    restore.custom.localBookId = add.custom.localBookId;
    QVERIFY(jobs->books_restore(restore, false));

    QVERIFY(m_service->listenAgain());
    CJobManager::instance()->execUserJob();
    // An empty queue only shows that no job is left, so the checks below ask the service what it
    // really holds.
    QVERIFY(QTest::qWaitFor([] { return jobRows().isEmpty(); }, 15000));

    LocalServiceClient client(m_service->baseUrl(), m_token);
    // The tables were cleared at the start, so the single row needs no condition. An id above 0
    // shows that the service's answer was stored.
    const int bookId = dbtest::scalar("select bookId from tb_book").toInt();
    QVERIFY(bookId > 0);
    const QJsonObject info =
        client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(bookId)).object();
    QCOMPARE(info.value(QStringLiteral("book_name")).toString(), QStringLiteral("离线之书"));
    const QJsonArray menu = client.get(QStringLiteral("/chapter/chapterList"),
                                       QStringLiteral("book_id=%1&order=asc").arg(bookId))
                                .object().value(QStringLiteral("menu")).toArray();
    // Exactly one chapter: a job sent twice would show as a second entry.
    QCOMPARE(menu.size(), 1);
    const int chapterId = menu.first().toObject().value(QStringLiteral("chapter_id")).toInt();
    QCOMPARE(chapterId, dbtest::scalar("select chapterId from tb_chapter").toInt());
    const QJsonObject text = client.get(QStringLiteral("/chapter/chapter"),
                                        QStringLiteral("book_id=%1&chapter_id=%2").arg(bookId).arg(chapterId))
                                 .object();
    QCOMPARE(text.value(QStringLiteral("content")).toString(), kLastText);
    // The book in memory must have learned the service's id too, not just its database row.
    QCOMPARE(CPublicManager::instance()->getBook(add.custom.localBookId)->bookId, bookId);
}

QUILLORY_TEST_MAIN(TestBookBinSync)
#include "tst_bookbinsync.moc"
