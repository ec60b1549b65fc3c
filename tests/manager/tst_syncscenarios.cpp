#include "testmain.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "manager/csyndatamanager.h"
#include "syncauthorfixture.h"

using namespace scenario;

// The author's work against the stateful local service and a real
// database, end to end: what the queue sends, in which order, how often,
// and what the service holds afterwards.

namespace {

const QString kAddChapter = QStringLiteral("/chapter/addChapter");
const QString kEditChapter = QStringLiteral("/chapter/editChapter");
const QString kAddBook = QStringLiteral("/books/addBook");
const QString kAddVolume = QStringLiteral("/volume/addVolume");

QJsonObject bodyOf(const FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QList<int> rowTypes()
{
    QList<int> types;
    for (const T_JobData &row : bookjob::jobRows())
        types << row.jobType;
    return types;
}

// The texts the service was sent for one chapter, in the order they came.
QStringList textsSentFor(const StatefulWritingService &service, int chapterId)
{
    QStringList texts;
    for (const FakeRequest &request : requestsTo(service, kEditChapter)) {
        const QJsonObject body = bodyOf(request);
        if (body.value(QStringLiteral("chapter_id")).toVariant().toInt() == chapterId)
            texts << body.value(QStringLiteral("content")).toString();
    }
    return texts;
}

}

class TestSyncScenarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void offlineChapterThenOnline();
    void immediateEditIsSentOnce();
    void newBookGoesOutWhole();
    void faults_data();
    void faults();
    void textRoundTripsBothWays();
    void newBookWithCover();
    void conflictKeepsTheAuthorsText();
    void serviceChangesReplayed();
    void importOf45Chapters();
    void anotherAuthorAfterSignOut();

private:
    // A new author signed in, with a book of one chapter the service knows.
    void startAuthor();
    QString token() const { return CPublicManager::instance()->authorInfo.token; }

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    int m_authors = 0;
    QString m_phone;
    qint64 m_uid = 0;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestSyncScenarios::initTestCase()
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

// Each test has an author of its own, so that the service's state of one
// does not meet the next.
void TestSyncScenarios::init()
{
    m_service->clearFaults();
    if (!m_service->isListening())
        QVERIFY(m_service->listenAgain());
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    CJobManager::instance()->logout();
    CUiManager::instance()->setRefreshFlag(false);
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_job")}));
    m_phone = QStringLiteral("1390000%1").arg(++m_authors, 4, 10, QLatin1Char('0'));
    m_uid = createAuthor(*m_service, m_phone);
    QVERIFY(m_uid > 0);
    QVERIFY(signIn(m_phone));
}

void TestSyncScenarios::startAuthor()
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

// Written with no service in reach: the rows wait in their order, and the
// text edit goes out after the chapter's add, with the id the add brought.
void TestSyncScenarios::offlineChapterThenOnline()
{
    m_service->refuseConnections();
    T_Book *book = createBook(QStringLiteral("离线之书"));
    QVERIFY(book);
    T_Chapter *chapter = createChapter(book, QStringLiteral("第一章"), 1);
    QVERIFY(chapter);
    QVERIFY(editText(chapter, QStringLiteral("初稿"), 1700000100, true));
    QVERIFY(editText(chapter, QStringLiteral("二稿"), 1700000101, true));
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    QCOMPARE(rowTypes(),
             (QList<int>{WriteJob_BookAdd, WriteJob_VolumeAdd, WriteJob_ChapterAdd, WriteJob_ChapterEdit}));

    QVERIFY(m_service->listenAgain());
    QVERIFY(drainQueue());
    QStringList order;
    for (const FakeRequest &request : m_service->requests()) {
        if (QStringList{kAddBook, kAddVolume, kAddChapter, kEditChapter}.contains(request.path))
            order << request.path;
    }
    QCOMPARE(order, (QStringList{kAddBook, kAddVolume, kAddChapter, kEditChapter}));
    QVERIFY(chapter->chapterId > 0);
    QCOMPARE(textsSentFor(*m_service, chapter->chapterId), QStringList{QStringLiteral("二稿")});
    QCOMPARE(serviceText(*m_service, token(), book->bookId, chapter->chapterId), QStringLiteral("二稿"));
}

// A new book's first volume and chapter are written while the book has no
// server id yet; the add's reply runs the queue on, so they reach the
// service with it, without waiting for the next pass of the runner.
void TestSyncScenarios::newBookGoesOutWhole()
{
    T_Book *book = createBook(QStringLiteral("新书"));
    QVERIFY(book);
    T_Chapter *chapter = createChapter(book, QStringLiteral("第一章"), 1);
    QVERIFY(chapter);
    QVERIFY(QTest::qWaitFor([] { return bookjob::jobRows().isEmpty() && bookjob::startedRequests() == 0; }, 30000));
    QVERIFY(book->bookId > 0);
    QVERIFY(chapter->chapterId > 0);
    QCOMPARE(serviceChapters(*m_service, token(), book->bookId).size(), 1);
}

// The edit sent the moment it is made stands for its row: the runner has
// nothing left to send for it.
void TestSyncScenarios::immediateEditIsSentOnce()
{
    startAuthor();
    QVERIFY(editText(m_chapter, QStringLiteral("马上发送"), 1700000200, true));
    QVERIFY(drainQueue());
    QCOMPARE(textsSentFor(*m_service, m_chapter->chapterId), QStringList{QStringLiteral("马上发送")});

    // Also when it is folded into an edit that waited in the queue.
    QVERIFY(editText(m_chapter, QStringLiteral("草稿"), 1700000203, false));
    QVERIFY(editText(m_chapter, QStringLiteral("定稿"), 1700000204, true));
    QVERIFY(drainQueue());
    QCOMPARE(textsSentFor(*m_service, m_chapter->chapterId),
             (QStringList{QStringLiteral("马上发送"), QStringLiteral("定稿")}));

    // One made while the first is on the way still goes out after it.
    m_service->setFault(kEditChapter, {ServiceFault::Kind::Trickle, 0, 0});
    QVERIFY(editText(m_chapter, QStringLiteral("第一次"), 1700000205, true));
    QVERIFY(editText(m_chapter, QStringLiteral("第二次"), 1700000206, false));
    m_service->clearFaults();
    QVERIFY(drainQueue());
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), QStringLiteral("第二次"));
    QCOMPARE(textsSentFor(*m_service, m_chapter->chapterId).last(), QStringLiteral("第二次"));
}

void TestSyncScenarios::faults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");

    using K = ServiceFault::Kind;
    QTest::newRow("service down, then up") << QString() << int(K::None) << 0;
    QTest::newRow("reply lost after the service applied it") << kAddChapter << int(K::LostReply) << 0;
    QTest::newRow("malformed reply") << kEditChapter << int(K::Malformed) << 0;
    QTest::newRow("code 500 mid-queue") << kAddChapter << int(K::CodeOnce) << 500;
    QTest::newRow("code 300 mid-queue") << kEditChapter << int(K::CodeOnce) << 300;
}

// Three changes queued behind a fault: once the service answers again,
// every one arrives, the last text of each chapter wins, and no object is
// made twice.
void TestSyncScenarios::faults()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(int, code);
    startAuthor();

    if (path.isEmpty())
        m_service->refuseConnections();
    else
        m_service->setFault(path, {ServiceFault::Kind(kind), code, 1});
    QVERIFY(editText(m_chapter, QStringLiteral("第一章正文"), 1700000300, false));
    T_Chapter *second = createChapter(m_book, QStringLiteral("第二章"), 2);
    QVERIFY(second);
    QVERIFY(editText(second, QStringLiteral("第二章正文"), 1700000301, false));
    CJobManager::instance()->execUserJob();
    if (!path.isEmpty())
        QVERIFY(QTest::qWaitFor([&] { return !requestsTo(*m_service, path).isEmpty(); }, 30000));
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));

    m_service->clearFaults();
    if (path.isEmpty())
        QVERIFY(m_service->listenAgain());
    if (code == 300) {
        // The sign-in reads the shelf again: the books are new objects.
        const int localBookId = m_book->localId;
        const int first = m_chapter->localId;
        const int secondId = second->localId;
        QVERIFY(signIn(m_phone));
        m_book = CPublicManager::instance()->getBook(localBookId);
        QVERIFY(m_book);
        m_chapter = m_book->getChapter(first);
        second = m_book->getChapter(secondId);
        QVERIFY(m_chapter && second);
    }
    QVERIFY(drainQueue());

    const QJsonArray chapters = serviceChapters(*m_service, token(), m_book->bookId);
    QCOMPARE(chapters.size(), 2);
    QVERIFY(second->chapterId > 0);
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), QStringLiteral("第一章正文"));
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, second->chapterId), QStringLiteral("第二章正文"));
    QCOMPARE(textsSentFor(*m_service, second->chapterId).last(), QStringLiteral("第二章正文"));
}

// Quotes, a placeholder and an ampersand must neither change a statement
// nor a request, on the way up or down.
void TestSyncScenarios::textRoundTripsBothWays()
{
    startAuthor();
    const QString up = QStringLiteral("他说：\"别走\"，'%1' & %2 <b>这&amp;那</b>");
    QVERIFY(editText(m_chapter, up, 1700000400, true));
    QVERIFY(drainQueue());
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), up);

    const QString down = QStringLiteral("另一台电脑写的：'%1' \"引号\" & 完");
    m_service->withState([&](ServiceState &state) {
        QCOMPARE(state.edit(m_uid, QStringLiteral("chapter"), m_chapter->chapterId, {{"content", down}}).code, 200);
    });
    QVERIFY(drainQueue());
    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 30000));
    const QString stored = QStringLiteral("select content from tb_chapter where localId = %1").arg(m_chapter->localId);
    QCOMPARE(dbtest::scalar(stored).toString(), down);
}

void TestSyncScenarios::newBookWithCover()
{
    TC_Books_AddBook add(QStringLiteral("有封面的书"), 1700000000, 1700000000, QStringLiteral("3"));
    QVERIFY(CJobManager::instance()->books_add(add));
    QVERIFY(drainQueue());
    const int bookId = dbtest::scalar(QStringLiteral("select bookId from tb_book where localId = %1")
                                          .arg(add.custom.localBookId)).toInt();
    QVERIFY(bookId > 0);
    LocalServiceClient client(m_service->baseUrl(), token());
    const QJsonObject info =
        client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(bookId)).object();
    QCOMPARE(info.value(QStringLiteral("book_name")).toString(), QStringLiteral("有封面的书"));
    QCOMPARE(info.value(QStringLiteral("cover")).toString(), QStringLiteral("3"));
}

// The service holds a newer text: the author's edit is refused as a
// conflict, the chapter keeps the author's text through the replay, and
// the service's goes to the merge.
void TestSyncScenarios::conflictKeepsTheAuthorsText()
{
    startAuthor();
    const QString theirs = QStringLiteral("另一台电脑的新版本");
    m_service->withState([&](ServiceState &state) {
        QCOMPARE(state.edit(m_uid, QStringLiteral("chapter"), m_chapter->chapterId, {{"content", theirs}}).code, 200);
    });
    QSignalSpy merge(CUiManager::instance(), &CUiManager::sig_ChapterConflictContent);
    QSignalSpy toasts(CUiManager::instance(), &CUiManager::sig_tipsShown);
    const QString mine = QStringLiteral("我的旧时间版本");
    QVERIFY(editText(m_chapter, mine, 1700000600, true));
    QVERIFY(drainQueue());
    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 30000));

    QCOMPARE(m_chapter->conflict, 1);
    const QString stored = QStringLiteral("select content from tb_chapter where localId = %1").arg(m_chapter->localId);
    QCOMPARE(dbtest::scalar(stored).toString(), mine);
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), theirs);
    QVERIFY(!merge.isEmpty());
    QCOMPARE(merge.last().at(1).toString(), theirs);
    // The author is told as of a failure: this chapter's saves stay here.
    const QString told = CBookJobManager::tr("chapter edit conflict");
    const auto conflictToast = std::find_if(toasts.cbegin(), toasts.cend(),
                                            [&](const QList<QVariant> &toast) { return toast.at(0).toString() == told; });
    QVERIFY(conflictToast != toasts.cend());
    QCOMPARE(conflictToast->at(1).toInt(), 0);
}

// What another machine changed arrives with the change list, and the list
// is acknowledged: the next one is empty.
void TestSyncScenarios::serviceChangesReplayed()
{
    startAuthor();
    const int volumeId = m_book->volumes.first()->volumeId;
    m_service->withState([&](ServiceState &state) {
        QCOMPARE(state.edit(m_uid, QStringLiteral("book"), m_book->bookId, {{"book_name", "新书名"}}).code, 200);
        QCOMPARE(state.edit(m_uid, QStringLiteral("volume"), volumeId, {{"volume_name", "新卷名"}}).code, 200);
        QCOMPARE(state.edit(m_uid, QStringLiteral("chapter"), m_chapter->chapterId, {{"content", "新正文"}}).code, 200);
    });
    QVERIFY(drainQueue());
    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 30000));

    QCOMPARE(m_book->bookName, QStringLiteral("新书名"));
    QCOMPARE(m_book->volumes.first()->volumeName, QStringLiteral("新卷名"));
    const QString stored = QStringLiteral("select content from tb_chapter where localId = %1").arg(m_chapter->localId);
    QCOMPARE(dbtest::scalar(stored).toString(), QStringLiteral("新正文"));
    LocalServiceClient client(m_service->baseUrl(), token());
    QCOMPARE(client.post(QStringLiteral("/synchronization/synBookData"), {}).content.toArray().size(), 0);
}

void TestSyncScenarios::importOf45Chapters()
{
    QString text;
    for (int i = 1; i <= 45; ++i)
        text += QStringLiteral("第%1章 标题\n正文%1，有几句话。\n").arg(i);
    const QString path = m_dir.filePath(QStringLiteral("四十五章.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(text.toUtf8()) > 0);
    file.close();

    QSignalSpy finished(CBookJobManager::instance(), &CBookJobManager::sig_ImportBookFinished);
    TC_Books_Import request;
    request.filePath = path;
    QVERIFY(CJobManager::instance()->books_import(request));
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().at(1).toInt(), int(CBookJobManager::kImportDone));
    QVERIFY(drainQueue(120000));

    const int bookId = dbtest::scalar(QStringLiteral("select bookId from tb_book")).toInt();
    QVERIFY(bookId > 0);
    const QJsonArray chapters = serviceChapters(*m_service, token(), bookId);
    QCOMPARE(chapters.size(), 45);
    const int last = chapters.last().toObject().value(QStringLiteral("chapter_id")).toInt();
    QVERIFY(serviceText(*m_service, token(), bookId, last).contains(QStringLiteral("正文45，")));
}

// Rows left by one author are neither sent with the next one's token nor
// lost: they go out when their author is back.
void TestSyncScenarios::anotherAuthorAfterSignOut()
{
    startAuthor();
    const QString firstPhone = m_phone;
    const qint64 firstUid = m_uid;
    m_service->refuseConnections();
    QVERIFY(editText(m_chapter, QStringLiteral("甲的正文"), 1700000500, true));
    const int firstBookId = m_book->bookId;
    const int firstChapterId = m_chapter->chapterId;
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    QVERIFY(m_service->listenAgain());

    CJobManager::instance()->logout();
    const QString secondPhone = QStringLiteral("1380000%1").arg(m_authors, 4, 10, QLatin1Char('0'));
    const qint64 secondUid = createAuthor(*m_service, secondPhone);
    QVERIFY(signIn(secondPhone));
    QVERIFY(createBook(QStringLiteral("乙的书")));
    CJobManager::instance()->execUserJob();
    QVERIFY(QTest::qWaitFor([secondUid] {
        return dbtest::countRows(QStringLiteral("select count(*) from tb_job where uid = %1").arg(secondUid)) == 0;
    }, 30000));
    QVERIFY(textsSentFor(*m_service, firstChapterId).isEmpty());

    CJobManager::instance()->logout();
    QVERIFY(signIn(firstPhone));
    QCOMPARE(CPublicManager::instance()->authorInfo.uid, int(firstUid));
    QVERIFY(drainQueue());
    QCOMPARE(serviceText(*m_service, token(), firstBookId, firstChapterId), QStringLiteral("甲的正文"));
}

QUILLORY_TEST_MAIN(TestSyncScenarios)
#include "tst_syncscenarios.moc"
