#include "testmain.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

#include "common/helpers.h"
#include "manager/csyndatamanager.h"
#include "remote/apirecords_chapters.h"
#include "servicehold.h"
#include "syncauthorfixture.h"

using namespace scenario;

// The queue's rules with the stateful local service and a real database, at
// times near now: one request per row on the wire, the order of one object's
// changes, no row that holds up the others, and the steps of a reply that
// land together.

namespace {

const QString kEditChapter = QStringLiteral("/chapter/editChapter");
const QString kAddChapter = QStringLiteral("/chapter/addChapter");
const QString kMoveChapter = QStringLiteral("/chapter/move");
const QString kRecycleBook = QStringLiteral("/books/recycle");
const QString kRecycleChapter = QStringLiteral("/chapter/recycle");
const QString kEditVolume = QStringLiteral("/volume/editVolume");
const QString kSaveStatistics = QStringLiteral("/authorcount/saveData");

// The service's clock and the client's: now, moved on only by the tests.
std::atomic<qint64> s_now{0};
qint64 testClock() { return s_now.load(); }

int now() { return int(serverNow()); }

QJsonObject bodyOf(const FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

qint64 chapterIdOf(const FakeRequest &request)
{
    return bodyOf(request).value(QStringLiteral("chapter_id")).toVariant().toLongLong();
}

QStringList textsSentFor(const StatefulWritingService &service, int chapterId)
{
    QStringList texts;
    for (const FakeRequest &request : requestsTo(service, kEditChapter)) {
        if (chapterIdOf(request) == chapterId)
            texts << bodyOf(request).value(QStringLiteral("content")).toString();
    }
    return texts;
}

QList<int> rowTypes()
{
    QList<int> types;
    for (const T_JobData &row : bookjob::jobRows())
        types << row.jobType;
    return types;
}

// A chapter stamped as the directory stamped its new chapters: its order
// number past now.
T_Chapter *addChapterNow(T_Book *book, const QString &name, int orderNum)
{
    TC_Chapter_Add chapter;
    chapter.custom.jobType = WriteJob_ChapterAdd;
    chapter.custom.localBookId = book->localId;
    chapter.custom.localVolumeId = book->volumes.first()->localId;
    chapter.chapterName = name;
    chapter.orderNum = orderNum;
    chapter.updateTime = now() + orderNum;
    if (!CJobManager::instance()->chapter_create(chapter))
        return nullptr;
    return book->getChapter(chapter.custom.localChapterId);
}

bool anyTipNames(const QSignalSpy &tips, const QString &name)
{
    for (const QList<QVariant> &tip : tips) {
        if (tip.value(0).toString().contains(name))
            return true;
    }
    return false;
}

using Scenario = std::function<void(StatefulWritingService &, T_Book *, T_Chapter *)>;
// A change of the book made while an older row of it is on the way.
using BookChange = std::function<bool(T_Book *, T_Chapter *)>;

}

Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(BookChange)

class TestSyncQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newChaptersAreNotInConflict_data();
    void newChaptersAreNotInConflict();
    void oneRequestPerRow_data();
    void oneRequestPerRow();
    void restoreFollowsTheRecycle_data();
    void restoreFollowsTheRecycle();
    void moveFollowsTheRename();
    void bookChangeWaitsForTheOlderRow_data();
    void bookChangeWaitsForTheOlderRow();
    void burstOfImmediateAddsDrains();
    void rowThatKeepsFailingHoldsUpNothing_data();
    void rowThatKeepsFailingHoldsUpNothing();
    void addAnsweredWithoutItsIdIsKept();
    void statisticsRowWaitsForBothAnswers();

private:
    void startAuthor();
    QString token() const { return CPublicManager::instance()->authorInfo.token; }
    QString serviceBookName() const;

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    int m_authors = 0;
    QString m_phone;
    qint64 m_uid = 0;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestSyncQueue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestEnvironment::loadTranslation());
    m_service.reset(new StatefulWritingService(m_dir.filePath(QStringLiteral("state.db"))));
    QVERIFY(m_service->isListening());
    useFastPasswords(*m_service);
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service->baseUrl());
    TestEnvironment::instance().setSetting(QStringLiteral("unsentReportTries"), 3);
    QVERIFY(COrvaneDb::instance()->init());
    CJobManager::instance();
}

void TestSyncQueue::init()
{
    s_now = QDateTime::currentSecsSinceEpoch();
    setServerClock(&testClock);
    m_service->clearFaults();
    if (!m_service->isListening())
        QVERIFY(m_service->listenAgain());
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    CJobManager::instance()->logout();
    CUiManager::instance()->setRefreshFlag(false);
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_job")}));
    m_phone = QStringLiteral("1360000%1").arg(++m_authors, 4, 10, QLatin1Char('0'));
    m_uid = createAuthor(*m_service, m_phone);
    QVERIFY(m_uid > 0);
    QVERIFY(signIn(m_phone));
}

void TestSyncQueue::cleanup()
{
    setServerClock(nullptr);
}

void TestSyncQueue::startAuthor()
{
    m_book = createBook(QStringLiteral("排队之书"));
    QVERIFY(m_book);
    m_chapter = addChapterNow(m_book, QStringLiteral("第一章"), 1);
    QVERIFY(m_chapter);
    QVERIFY(drainQueue());
    QVERIFY(m_book->bookId > 0);
    QVERIFY(m_chapter->chapterId > 0);
}

QString TestSyncQueue::serviceBookName() const
{
    LocalServiceClient client(m_service->baseUrl(), token());
    return client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(m_book->bookId))
        .object()
        .value(QStringLiteral("book_name"))
        .toString();
}

void TestSyncQueue::newChaptersAreNotInConflict_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("sent as they are made") << false;
    QTest::newRow("sent after going online") << true;
}

// Twenty new chapters, each written the moment it is made: none is taken
// for another device's newer copy, and the service holds every text.
void TestSyncQueue::newChaptersAreNotInConflict()
{
    QFETCH(bool, offline);
    m_book = createBook(QStringLiteral("二十章"));
    QVERIFY(m_book);
    QVERIFY(drainQueue());
    if (offline)
        m_service->refuseConnections();
    QList<T_Chapter *> chapters;
    for (int i = 1; i <= 20; ++i) {
        T_Chapter *chapter = addChapterNow(m_book, QStringLiteral("第%1章").arg(i), i);
        QVERIFY(chapter);
        QVERIFY(editText(chapter, QStringLiteral("第%1章的正文").arg(i), now(), true));
        chapters << chapter;
    }
    if (offline) {
        QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
        s_now += 30;
        QVERIFY(m_service->listenAgain());
    }
    QVERIFY(drainQueue());
    for (int i = 0; i < chapters.size(); ++i) {
        QCOMPARE(chapters.at(i)->conflict, 0);
        QCOMPARE(serviceText(*m_service, token(), m_book->bookId, chapters.at(i)->chapterId),
                 QStringLiteral("第%1章的正文").arg(i + 1));
    }
}

void TestSyncQueue::oneRequestPerRow_data()
{
    QTest::addColumn<int>("secondsBetween");
    QTest::newRow("saves in one second") << 0;
    QTest::newRow("saves a second apart") << 1;
}

// The first save is held at the service; the second waits for its answer
// and then goes out as the row holds it: the service ends with the second
// text and the chapter is not in conflict.
void TestSyncQueue::oneRequestPerRow()
{
    QFETCH(int, secondsBetween);
    startAuthor();
    ServiceHold hold(*m_service, kEditChapter, 1);
    QVERIFY(editText(m_chapter, QStringLiteral("粘贴的十万字"), now(), true));
    QTRY_COMPARE(hold.held(), 1);
    s_now += secondsBetween;
    QVERIFY(editText(m_chapter, QStringLiteral("撤销之后"), now(), true));
    QCOMPARE(textsSentFor(*m_service, m_chapter->chapterId).size(), 1);
    hold.release();
    QVERIFY(drainQueue());

    QCOMPARE(textsSentFor(*m_service, m_chapter->chapterId),
             (QStringList{QStringLiteral("粘贴的十万字"), QStringLiteral("撤销之后")}));
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), QStringLiteral("撤销之后"));
    QCOMPARE(m_chapter->conflict, 0);
}

void TestSyncQueue::restoreFollowsTheRecycle_data()
{
    QTest::addColumn<bool>("recycleFails");
    QTest::newRow("recycle on the way") << false;
    QTest::newRow("recycle queued after a failure") << true;
}

// A restore made at once goes after the recycle before it: the book ends on
// the service's shelf, as on the author's.
void TestSyncQueue::restoreFollowsTheRecycle()
{
    QFETCH(bool, recycleFails);
    startAuthor();
    std::unique_ptr<ServiceHold> hold;
    if (recycleFails)
        m_service->refuseConnections();
    else
        hold.reset(new ServiceHold(*m_service, kRecycleBook, 1));
    TC_Books_Recycle recycle;
    recycle.custom.localBookId = m_book->localId;
    QVERIFY(CJobManager::instance()->books_recycle(recycle));
    // What the shelf does with the book it lets go of.
    CPublicManager::instance()->moveBookToRecycle(recycle.custom);
    if (recycleFails) {
        QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
        QVERIFY(m_service->listenAgain());
    } else {
        QTRY_COMPARE(hold->held(), 1);
    }
    TC_Books_Recycle restore;
    restore.custom.localBookId = m_book->localId;
    QVERIFY(CJobManager::instance()->books_restore(restore));
    if (hold)
        hold->release();
    QVERIFY(drainQueue());

    QVERIFY(CPublicManager::instance()->getBook(m_book->localId));
    LocalServiceClient client(m_service->baseUrl(), token());
    const QJsonObject info =
        client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(m_book->bookId)).object();
    QCOMPARE(info.value(QStringLiteral("status")).toInt(), 1);
}

// A chapter renamed and then dragged: the service takes the rename first,
// also when its answer is slow.
void TestSyncQueue::moveFollowsTheRename()
{
    startAuthor();
    T_Chapter *second = addChapterNow(m_book, QStringLiteral("第二章"), 2);
    QVERIFY(second);
    QVERIFY(drainQueue());
    ServiceHold hold(*m_service, kEditChapter, 1);
    hold.alsoWatch(kMoveChapter);

    TC_Chapter_Edit_Name rename;
    rename.custom.localBookId = m_book->localId;
    rename.custom.localChapterId = second->localId;
    rename.chapterName = QStringLiteral("楔子");
    QVERIFY(CJobManager::instance()->chapter_rename(rename));
    QTRY_COMPARE(hold.held(), 1);
    TC_Chapter_Move move;
    move.custom.jobType = WriteJob_ChapterMove;
    move.custom.localBookId = m_book->localId;
    move.localFromVolumeId = second->localVolumeId;
    move.localToVolumeId = m_chapter->localVolumeId;
    move.localFromChapterId = second->localId;
    move.localToChapterId = m_chapter->localId;
    move.updateTime = now();
    QVERIFY(CJobManager::instance()->chapter_move(move));
    hold.release();
    QVERIFY(drainQueue());

    QCOMPARE(hold.appliedOrder(), (QStringList{kEditChapter, kMoveChapter}));
}

void TestSyncQueue::bookChangeWaitsForTheOlderRow_data()
{
    QTest::addColumn<BookChange>("change");
    QTest::addColumn<QString>("path");

    QTest::newRow("volume rename") << BookChange([](T_Book *book, T_Chapter *) {
        TC_Volume_Edit rename;
        rename.custom.jobType = WriteJob_VolumeRename;
        rename.custom.localBookId = book->localId;
        rename.custom.localVolumeId = book->volumes.first()->localId;
        rename.volumeName = QStringLiteral("第一卷 起");
        rename.updateTime = now();
        return CJobManager::instance()->volume_edit(rename);
    }) << kEditVolume;
    QTest::newRow("chapter recycle") << BookChange([](T_Book *book, T_Chapter *chapter) {
        TC_Chapter_Recycle recycle;
        recycle.custom.jobType = WriteJob_ChapterRecycle;
        recycle.custom.localBookId = book->localId;
        recycle.custom.localVolumeId = chapter->localVolumeId;
        recycle.custom.localChapterId = chapter->localId;
        recycle.updateTime = now();
        return CJobManager::instance()->chapter_recycle(recycle);
    }) << kRecycleChapter;
}

// A text save held at the service, then another change of the same book
// (of its volume, or of another chapter made once the volume had its id):
// the change waits for the save's answer instead of going out beside it,
// and the service takes the two in the order they were made.
void TestSyncQueue::bookChangeWaitsForTheOlderRow()
{
    QFETCH(BookChange, change);
    QFETCH(QString, path);
    startAuthor();
    T_Chapter *second = addChapterNow(m_book, QStringLiteral("第二章"), 2);
    QVERIFY(second);
    QVERIFY(drainQueue());
    ServiceHold hold(*m_service, kEditChapter, 1);
    hold.alsoWatch(path);
    QVERIFY(editText(m_chapter, QStringLiteral("先写的正文"), now(), true));
    QTRY_COMPARE(hold.held(), 1);

    QVERIFY(change(m_book, second));
    QCOMPARE(bookjob::startedRequests(), 1);
    hold.release();
    QVERIFY(drainQueue());

    QCOMPARE(hold.appliedOrder(), (QStringList{kEditChapter, path}));
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), QStringLiteral("先写的正文"));
}

// Four hundred chapters made in one go, each to be sent the moment it is
// made, to a service that takes a while over each: they go out one request
// at a time, none waits so long behind the others that it times out, the
// replies alone carry the queue to its end, long before the ten-minute pass,
// and the service makes every chapter once.
void TestSyncQueue::burstOfImmediateAddsDrains()
{
    constexpr int kBurst = 400;
    startAuthor();
    m_service->setComputedReply(kAddChapter, [](const FakeRequest &) {
        QThread::msleep(20);
        return std::optional<FakeReply>();
    });
    QSet<int> onTheWay;
    int mostOnTheWay = 0;
    int failed = 0;
    QObject context;
    // A reply's row is released before the runner sends the next one.
    connect(COrvaneHttp::instance(), &COrvaneHttp::sigJobRequestSent, &context, [&](const T_Http_Custom &custom) {
        for (auto jobId = onTheWay.begin(); jobId != onTheWay.end();)
            jobId = CJobManager::instance()->isJobInFlight(*jobId) ? std::next(jobId) : onTheWay.erase(jobId);
        if (custom.jobId > 0)
            onTheWay.insert(custom.jobId);
        mostOnTheWay = qMax(mostOnTheWay, onTheWay.size());
    });
    connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, &context,
            [&](QNetworkReply *reply) { failed += reply->error() == QNetworkReply::NoError ? 0 : 1; });
    for (int i = 2; i <= kBurst + 1; ++i)
        QVERIFY(addChapterNow(m_book, QStringLiteral("第%1章").arg(i), i));
    QVERIFY2(QTest::qWaitFor([] { return bookjob::jobRows().isEmpty() && bookjob::startedRequests() == 0; }, 240000),
             qPrintable(QStringLiteral("%1 rows left").arg(bookjob::jobRows().size())));
    m_service->setComputedReply(kAddChapter, nullptr);

    QCOMPARE(failed, 0);
    QCOMPARE(mostOnTheWay, 1);
    QCOMPARE(serviceChapters(*m_service, token(), m_book->bookId).size(), kBurst + 1);
    for (const T_Chapter *chapter : qAsConst(m_book->chapters))
        QVERIFY(chapter->chapterId > 0);
}

void TestSyncQueue::rowThatKeepsFailingHoldsUpNothing_data()
{
    QTest::addColumn<Scenario>("failure");
    QTest::addColumn<QList<int>>("rowsKept");

    QTest::newRow("edit too large for the service")
        << Scenario([](StatefulWritingService &service, T_Book *, T_Chapter *first) {
               const qint64 chapterId = first->chapterId;
               service.setComputedReply(kEditChapter, [chapterId](const FakeRequest &request) {
                   return chapterIdOf(request) == chapterId ? std::optional<FakeReply>(FakeReply::httpError(413))
                                                            : std::nullopt;
               });
               QVERIFY(editText(first, QStringLiteral("太长的正文"), now(), false));
           })
        << QList<int>{WriteJob_ChapterEdit};
    QTest::newRow("add refused")
        << Scenario([](StatefulWritingService &service, T_Book *book, T_Chapter *) {
               service.setComputedReply(kAddChapter, [](const FakeRequest &request) {
                   return bodyOf(request).value(QStringLiteral("chapter_name")).toString() == QStringLiteral("拒收")
                       ? std::optional<FakeReply>(FakeReply::envelope(404, QJsonObject(), QStringLiteral("no volume")))
                       : std::nullopt;
               });
               T_Chapter *refused = addChapterNow(book, QStringLiteral("拒收"), 3);
               QVERIFY(refused);
               QVERIFY(editText(refused, QStringLiteral("拒收的正文"), now(), true));
           })
        << QList<int>{WriteJob_ChapterAdd, WriteJob_ChapterEdit};
    QTest::newRow("add gone for good")
        << Scenario([](StatefulWritingService &service, T_Book *book, T_Chapter *) {
               service.refuseConnections();
               T_Chapter *orphan = addChapterNow(book, QStringLiteral("拒收"), 3);
               QVERIFY(orphan);
               QVERIFY(editText(orphan, QStringLiteral("拒收的正文"), now(), false));
               QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
               // As a refused add once left it: deleted, the chapter without its id.
               QVERIFY(dbtest::exec(QStringLiteral("delete from tb_job where jobType = %1").arg(WriteJob_ChapterAdd)));
               QVERIFY(service.listenAgain());
           })
        << QList<int>{WriteJob_ChapterEdit};
}

// One row the service never takes: the rows behind it and the change list
// go on, the author is told which chapter could not be sent, and the row
// stays with its text.
void TestSyncQueue::rowThatKeepsFailingHoldsUpNothing()
{
    QFETCH(Scenario, failure);
    QFETCH(QList<int>, rowsKept);
    startAuthor();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    failure(*m_service, m_book, m_chapter);
    if (QTest::currentTestFailed())
        return;
    const int failing = bookjob::jobRows().first().localChapterId;
    const QString failingName = m_book->getChapter(failing)->name;
    T_Chapter *behind = addChapterNow(m_book, QStringLiteral("后面的章"), 4);
    QVERIFY(behind);
    QVERIFY(editText(behind, QStringLiteral("后面的正文"), now(), false));
    m_service->withState([&](ServiceState &state) {
        QCOMPARE(state.edit(m_uid, QStringLiteral("book"), m_book->bookId, {{"book_name", "别处改的书名"}}).code, 200);
    });

    CJobManager::instance()->execUserJob();
    QTRY_VERIFY_WITH_TIMEOUT(anyTipNames(tips, failingName), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_book->bookName, QStringLiteral("别处改的书名"), 60000);
    QVERIFY(behind->chapterId > 0);
    QTRY_COMPARE_WITH_TIMEOUT(serviceText(*m_service, token(), m_book->bookId, behind->chapterId),
                              QStringLiteral("后面的正文"), 60000);
    QCOMPARE(rowTypes(), rowsKept);
    for (const T_JobData &row : bookjob::jobRows())
        QCOMPARE(row.localChapterId, failing);
    m_service->setComputedReply(kEditChapter, nullptr);
    m_service->setComputedReply(kAddChapter, nullptr);
}

// The add of a chapter answered 200 without the chapter's id keeps its row:
// the next try brings the id, and the chapter's text never goes out with 0.
void TestSyncQueue::addAnsweredWithoutItsIdIsKept()
{
    startAuthor();
    ServiceHold hold(*m_service, kAddChapter, 1);
    T_Chapter *second = addChapterNow(m_book, QStringLiteral("第二章"), 2);
    QVERIFY(second);
    QTRY_COMPARE(hold.held(), 1);
    QVERIFY(editText(second, QStringLiteral("第二章正文"), now(), true));
    hold.release([](const FakeRequest &) { return FakeReply::envelope(200, QJsonObject()); });
    QVERIFY(drainQueue());

    QVERIFY(second->chapterId > 0);
    for (const FakeRequest &request : requestsTo(*m_service, kEditChapter))
        QVERIFY(chapterIdOf(request) > 0);
    QCOMPARE(serviceChapters(*m_service, token(), m_book->bookId).size(), 2);
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, second->chapterId), QStringLiteral("第二章正文"));
}

// A day's statistics go out as two requests under one row: the row stays
// until both are answered, and a part that failed sends the row again.
void TestSyncQueue::statisticsRowWaitsForBothAnswers()
{
    T_Statistics day;
    day.date = currentDate();
    day.wordCount = 120;
    day.writeTime = 60;
    day.outlineNum = 3;
    const int rowId = COrvaneDb::instance()->updateStatisticsJob(int(m_uid), day);
    QVERIFY(rowId > 0);
    QSignalSpy answered(COrvaneHttp::instance(), &COrvaneHttp::sigGetAsynData);
    ServiceHold hold(*m_service, kSaveStatistics, 1,
                     [](const FakeRequest &request) { return bodyOf(request).contains("outline_word_num"); });
    CJobManager::instance()->execUserJob();
    QTRY_COMPARE(hold.held(), 1);
    QTRY_COMPARE(answered.size(), 1);
    QCOMPARE(bookjob::jobRows().size(), 1);
    hold.release([](const FakeRequest &) { return FakeReply::drop(); });
    QTRY_COMPARE(answered.size(), 2);
    QCOMPARE(bookjob::jobRows().size(), 1);

    QVERIFY(drainQueue());
    int outlineParts = 0;
    for (const FakeRequest &request : requestsTo(*m_service, kSaveStatistics))
        outlineParts += bodyOf(request).contains("outline_word_num") ? 1 : 0;
    QCOMPARE(outlineParts, 2);
}

QUILLORY_TEST_MAIN(TestSyncQueue)
#include "tst_syncqueue.moc"
