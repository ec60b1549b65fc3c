#include "testmain.h"

#include <QTemporaryDir>

#include <memory>

#include "common/helpers.h"
#include "remote/apirecords_author.h"
#include "syncauthorfixture.h"

using namespace scenario;

// Where one write meets another of the same object: an older queued row
// behind a newer save, a book through the bin with rows still waiting, two
// cover changes in one row, and a second client database of the same
// author. Each ends with the service holding what the author sees.

namespace {

// The service's clock for the second installation: a few minutes ahead of
// the first, as a machine set up later would be.
qint64 aheadClock()
{
    return QDateTime::currentSecsSinceEpoch() + 300;
}

QList<int> rowTypes()
{
    QList<int> types;
    for (const T_JobData &row : bookjob::jobRows())
        types << row.jobType;
    return types;
}

void updateProfile(const QString &name)
{
    TC_Author_Update request;
    request.authorName = name;
    request.sex = QStringLiteral("F");
    request.headImg = CPublicManager::instance()->authorInfo.headImgUrl;
    TS_Author_Update reply;
    CJobManager::instance()->author_update(request, reply);
}

// Books, volumes and chapters get local ids from 1 again. The job ids keep
// counting: the job manager of this process still knows the earlier ones.
bool restartLocalIds()
{
    return dbtest::exec(QStringLiteral("delete from sqlite_sequence where name <> 'tb_job'"));
}

// A client database as a new installation starts it: no author, no books,
// no rows, and local ids from 1 again.
bool emptyClientDatabase()
{
    return dbtest::clearBookTables() && dbtest::clearTables({QStringLiteral("tb_user")}) && restartLocalIds();
}

}

class TestSyncEdgeCases : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newerProfileSupersedesTheQueuedOne();
    void bookThroughTheBinKeepsItsNewChapter_data();
    void bookThroughTheBinKeepsItsNewChapter();
    void newestCoverReachesTheService();
    void secondInstallationMakesItsOwnObjects();

private:
    QString token() const { return CPublicManager::instance()->authorInfo.token; }
    QJsonObject serviceBook(int bookId) const
    {
        LocalServiceClient client(m_service->baseUrl(), token());
        return client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(bookId)).object();
    }
    // A book of one chapter the service holds.
    void startBook();

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    int m_authors = 0;
    QString m_phone;
    qint64 m_uid = 0;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestSyncEdgeCases::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestEnvironment::loadTranslation());
    m_service.reset(new StatefulWritingService(m_dir.filePath(QStringLiteral("state.db"))));
    QVERIFY(m_service->isListening());
    useFastPasswords(*m_service);
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service->baseUrl());
    QVERIFY(COrvaneDb::instance()->init());
    CJobManager::instance();
}

void TestSyncEdgeCases::init()
{
    m_service->clearFaults();
    if (!m_service->isListening())
        QVERIFY(m_service->listenAgain());
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    CJobManager::instance()->logout();
    CUiManager::instance()->setRefreshFlag(false);
    QVERIFY(dbtest::clearBookTables());
    m_phone = QStringLiteral("1370000%1").arg(++m_authors, 4, 10, QLatin1Char('0'));
    m_uid = createAuthor(*m_service, m_phone);
    QVERIFY(m_uid > 0);
    QVERIFY(signIn(m_phone));
}

void TestSyncEdgeCases::cleanup()
{
    setServerClock(nullptr);
}

void TestSyncEdgeCases::startBook()
{
    m_book = createBook(QStringLiteral("联网之书"));
    QVERIFY(m_book);
    QVERIFY(drainQueue());
    m_chapter = createChapter(m_book, QStringLiteral("第一章"), 1);
    QVERIFY(m_chapter);
    QVERIFY(drainQueue());
    QVERIFY(m_book->bookId > 0);
    QVERIFY(m_chapter->chapterId > 0);
}

// A profile saved while the service was away waits as a row; a later save
// that the service takes at once leaves nothing older to be sent after it.
void TestSyncEdgeCases::newerProfileSupersedesTheQueuedOne()
{
    m_service->refuseConnections();
    updateProfile(QStringLiteral("离线时的名字"));
    QCOMPARE(rowTypes(), QList<int>{WriteJob_AuthorInfo});
    QVERIFY(m_service->listenAgain());

    updateProfile(QStringLiteral("现在的名字"));
    QVERIFY(drainQueue());
    QCOMPARE(CPublicManager::instance()->authorInfo.authorName, QStringLiteral("现在的名字"));
    LocalServiceClient client(m_service->baseUrl(), token());
    QCOMPARE(client.get(QStringLiteral("/author/info")).object().value(QStringLiteral("author_name")).toString(),
             QStringLiteral("现在的名字"));
}

void TestSyncEdgeCases::bookThroughTheBinKeepsItsNewChapter_data()
{
    QTest::addColumn<bool>("restored");
    QTest::newRow("restored from the bin") << true;
    QTest::newRow("deleted for good") << false;
}

// A chapter added while the service was away, to a book the service knows,
// then the book to the bin and back: the chapter and its text still reach
// the service. Deleted for good instead, the book takes its rows with it.
void TestSyncEdgeCases::bookThroughTheBinKeepsItsNewChapter()
{
    QFETCH(bool, restored);
    startBook();
    if (QTest::currentTestFailed())
        return;
    const int localBookId = m_book->localId;
    const int bookId = m_book->bookId;

    m_service->refuseConnections();
    T_Chapter *offline = createChapter(m_book, QStringLiteral("离线的一章"), 2);
    QVERIFY(offline);
    const int localChapterId = offline->localId;
    QVERIFY(editText(offline, QStringLiteral("离线写的正文"), int(serverNow()), true));
    TC_Books_Recycle recycle;
    recycle.custom.localBookId = localBookId;
    QVERIFY(CJobManager::instance()->books_recycle(recycle));
    // Without a bookshelf window the store's lists follow the database.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    if (restored) {
        TC_Books_Recycle restore;
        restore.custom.localBookId = localBookId;
        QVERIFY(CJobManager::instance()->books_restore(restore));
    } else {
        TC_Books_Delete_Hard drop;
        drop.custom.localBookId = localBookId;
        QVERIFY(CJobManager::instance()->books_delete_hard(drop));
    }
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));

    QVERIFY(m_service->listenAgain());
    QVERIFY(drainQueue());
    if (!restored) {
        LocalServiceClient client(m_service->baseUrl(), token());
        QCOMPARE(client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(bookId)).code, 404);
        return;
    }
    T_Book *book = CPublicManager::instance()->getBook(localBookId);
    QVERIFY(book);
    const T_Chapter *chapter = book->getChapter(localChapterId);
    QVERIFY(chapter);
    QVERIFY(chapter->chapterId > 0);
    QCOMPARE(serviceChapters(*m_service, token(), bookId).size(), 2);
    QCOMPARE(serviceText(*m_service, token(), bookId, chapter->chapterId), QStringLiteral("离线写的正文"));
    QCOMPARE(serviceBook(bookId).value(QStringLiteral("status")).toInt(), 1);
}

// Two cover changes folded into one waiting book edit: the later one is
// the cover the service gets.
void TestSyncEdgeCases::newestCoverReachesTheService()
{
    startBook();
    if (QTest::currentTestFailed())
        return;
    m_service->refuseConnections();
    for (const QString &cover : {QStringLiteral("2"), QStringLiteral("4")}) {
        TC_Books_Edit edit;
        edit.custom.localBookId = m_book->localId;
        edit.custom.jobType = WriteJob_BookEdit;
        edit.cover = cover;
        edit.coverPath = QStringLiteral("/covers/%1.png").arg(cover);
        edit.updateTime = int(serverNow());
        QVERIFY(CJobManager::instance()->books_edit(edit));
    }
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    QCOMPARE(rowTypes(), QList<int>{WriteJob_BookEdit});

    QVERIFY(m_service->listenAgain());
    QVERIFY(drainQueue());
    QCOMPARE(serviceBook(m_book->bookId).value(QStringLiteral("cover")).toString(), QStringLiteral("4"));
    QCOMPARE(m_book->coverUrl, QStringLiteral("4"));
}

// The same author on a new installation: its first book and chapter have
// the local ids the first installation's had, and still become objects of
// their own; the first installation's text stays as it was.
void TestSyncEdgeCases::secondInstallationMakesItsOwnObjects()
{
    QVERIFY(restartLocalIds());
    startBook();
    if (QTest::currentTestFailed())
        return;
    const QString precious = QStringLiteral("old precious text");
    QVERIFY(editText(m_chapter, precious, int(serverNow()), true));
    QVERIFY(drainQueue());
    const int firstBookId = m_book->bookId;
    const int firstChapterId = m_chapter->chapterId;
    const int firstLocalBookId = m_book->localId;
    const int firstLocalChapterId = m_chapter->localId;
    const QString firstCode = CPublicManager::instance()->authorInfo.uniqueCode;

    CJobManager::instance()->logout();
    QVERIFY(emptyClientDatabase());
    setServerClock(&aheadClock);
    QVERIFY(signIn(m_phone));
    QVERIFY(CPublicManager::instance()->authorInfo.uniqueCode != firstCode);
    T_Book *book = createBook(QStringLiteral("新电脑上的书"));
    QVERIFY(book);
    T_Chapter *chapter = createChapter(book, QStringLiteral("新电脑上的一章"), 1);
    QVERIFY(chapter);
    QCOMPARE(book->localId, firstLocalBookId);
    QCOMPARE(chapter->localId, firstLocalChapterId);
    QVERIFY(drainQueue());
    QVERIFY(editText(chapter, QStringLiteral("new machine text"), int(serverNow()), true));
    QVERIFY(drainQueue());

    QVERIFY(book->bookId > 0);
    QVERIFY(book->bookId != firstBookId);
    QVERIFY(chapter->chapterId != firstChapterId);
    QCOMPARE(serviceText(*m_service, token(), firstBookId, firstChapterId), precious);
    QCOMPARE(serviceText(*m_service, token(), book->bookId, chapter->chapterId), QStringLiteral("new machine text"));
    QCOMPARE(serviceBook(firstBookId).value(QStringLiteral("book_name")).toString(), QStringLiteral("联网之书"));
}

QUILLORY_TEST_MAIN(TestSyncEdgeCases)
#include "tst_syncedgecases.moc"
