/*
 * Drives the replay of a change list against a fake service and a test database, then checks which
 * requests left, in what order, and which change id was acknowledged. Each test starts from the
 * shelf that init builds, sets its replies first, and starts the replay either through a real list
 * request in startReplay or by handing a body to onGetSynData. It then waits until isReplaying
 * turns false and reads the recorded requests, the tables and the books in memory. The managers
 * are singletons that outlive a test, so what they remember can carry over from one test to the
 * next.
 */
#include "testmain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "bookjobfixture.h"
#include "db/corvanedb.h"
#include "jobqueuefixture.h"
#include "manager/cbookjobmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/cuimanager.h"

namespace {

const QString kChangeList = JobQueueFixture::kChangeList;
const QString kAck = QStringLiteral("/synchronization/synAuthor");
const QString kUpdate = JobQueueFixture::kUpdateCheck;
const QString kContent = QStringLiteral("/chapter/chapter");
constexpr int kBookId = 100;
constexpr int kVolumeId = 300;
constexpr int kChapterId = 500;

// Builds one entry of the change list. The extra object travels as JSON text inside a string, not
// as a nested object, and an empty one becomes an empty string instead of "{}". For the volume
// types 25 and 26 the tests put the volume id into chapter_id.
QJsonObject change(int type, int synId, int chapterId = 0, const QJsonObject &extra = QJsonObject(),
                   int bookId = kBookId)
{
    return QJsonObject{{"change_type", type},
                       {"id", synId},
                       {"book_id", bookId},
                       {"chapter_id", chapterId},
                       {"extra", extra.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(extra).toJson())}};
}

// Wraps changes in a successful list reply, for tests that pass the body straight to onGetSynData
// and so skip the list request.
QByteArray changeListBody(const QJsonArray &changes)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"msg", "ok"}, {"content", changes}}).toJson();
}

// Counts the backup files present now. Tests compare the counts before and after a replay.
int backupCount()
{
    return QDir(COrvaneDb::backupFolder()).entryList({QStringLiteral("*.db")}, QDir::Files).size();
}

}

class TestSynDataManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void replay_data();
    void replay();
    void refusedChangeListReplaysNothing();
    void longRunOfLocalChangesDoesNotNest();
    void otherFlaggedReplyLeavesTheWaitingStep();
    void marksTheBooksOfTheChanges();
    void batchAsksForTheChapterListOncePerBook();
    void failedAppendedStepKeepsItsChangeUnacknowledged();
    void hardDeleteReplayedLocallyOnly();
    void bookChanges_data();
    void bookChanges();
    void chapterListFetchesTheTextsOfNewChapters();

private:
    void startReplay(const QJsonArray &changes);
    int acknowledgedId() const;
    QStringList requestPaths() const;
    // Loaded again by init for every test.
    T_Book *m_book = nullptr;
    // One fixture serves the whole class: started once in initTestCase, reset before each test.
    JobQueueFixture f;
};

void TestSynDataManager::initTestCase()
{
    QVERIFY(f.start());
}

// The shelf: book 100 with volume 300 and its chapter 500.
void TestSynDataManager::init()
{
    QVERIFY(f.reset());
    QVERIFY(bookjob::resetBooks());
    // Backups are named by the second: one left from the test before would
    // hide the next.
    QDir backups(COrvaneDb::backupFolder());
    for (const QString &name : backups.entryList({QStringLiteral("*.db")}, QDir::Files))
        QVERIFY(backups.remove(name));
    f.signIn();
    // The returned value, not the service's id 100, is what the volume, chapter and load calls
    // take.
    const int book = bookjob::insertBook(kBookId);
    bookjob::insertChapter(book, bookjob::insertVolume(book, kVolumeId, 1), kChapterId, 1);
    m_book = bookjob::loadBook(book);
    QVERIFY(m_book);
}

// Runs a whole replay from the list request to its end. Replies for later steps must be set before
// the call, because their requests leave while it waits.
void TestSynDataManager::startReplay(const QJsonArray &changes)
{
    f.service.setReply(kChangeList, FakeReply::envelope(200, changes));
    // Raised beforehand so that a test can see that the replay lowers it again.
    CUiManager::instance()->setRefreshFlag(true);
    CSynDataManager::getInstance()->requestSynData();
    // The first wait lets the list arrive; before that isReplaying could be false simply because
    // nothing has begun. The second one below covers the acknowledgement and the update check sent
    // at the end.
    QVERIFY(f.settle());
    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 5000));
    QVERIFY(f.settle());
}

// Reads the id from the body of the last acknowledgement. 0 means that none was sent, so the tests
// use only ids above 0.
int TestSynDataManager::acknowledgedId() const
{
    const QList<FakeRequest> acks = f.service.requestsTo(kAck);
    if (acks.isEmpty())
        return 0;
    return QJsonDocument::fromJson(acks.last().body).object().value("task_id").toInt();
}

// The acknowledgement and the update check leave together: only their
// order against the replay's own requests is fixed, so the acknowledgement
// is looked at on its own.
QStringList TestSynDataManager::requestPaths() const
{
    QStringList paths = f.allPaths();
    paths.removeAll(kAck);
    return paths;
}

void TestSynDataManager::replay_data()
{
    QTest::addColumn<QJsonArray>("changes");
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<FakeReply>("fault");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("ackedId");
    QTest::addColumn<int>("backups");

    // None of these four needs a request. The last one still has to be acknowledged, so the
    // expected id is 6 even though types without an effect are among them.
    const QJsonArray local{change(26, 3, kVolumeId, {{"volume_name", "renamed"}}), change(14, 4), change(20, 5),
                           change(77, 6)};
    // Type 9 in the middle asks the service for a chapter text, with a local change before and
    // after it. This shows where the replay stops when that request fails.
    const QJsonArray waited{change(26, 3, kVolumeId, {{"volume_name", "renamed"}}), change(9, 4, kChapterId),
                            change(25, 5, 301, {{"volume_name", "new"}})};
    // A filler for rows without a failing path; replay() does not install it then.
    const FakeReply fine = FakeReply::envelope(200);

    // With nothing to replay there is no backup and no acknowledgement, yet the update check still
    // goes out.
    QTest::newRow("empty list") << QJsonArray() << QString() << fine << QStringList{kChangeList, kUpdate} << 0 << 0;
    QTest::newRow("local changes and skipped types")
        << local << QString() << fine << QStringList{kChangeList, kUpdate} << 6 << 1;
    QTest::newRow("a change waits for its reply")
        << waited << QString() << fine << QStringList{kChangeList, kContent, kUpdate} << 5 << 1;
    // Change 3 is done, change 4 is refused, so 3 is acknowledged and 5 is left out even though it
    // needs no request. The update check follows all the same.
    QTest::newRow("step refused with 500") << waited << kContent << FakeReply::envelope(500)
                                           << QStringList{kChangeList, kContent, kUpdate} << 3 << 1;
    QTest::newRow("step lost in transport") << waited << kContent << FakeReply::drop()
                                            << QStringList{kChangeList, kContent, kUpdate} << 3 << 1;
    // No change precedes the failed one, so no acknowledgement is sent at all. The backup exists
    // anyway, since it does not depend on how the steps end.
    QTest::newRow("first change fails: nothing acknowledged")
        << QJsonArray{change(9, 4, kChapterId), change(14, 5)} << kContent << FakeReply::envelope(500)
        << QStringList{kChangeList, kContent, kUpdate} << 0 << 1;
}

void TestSynDataManager::replay()
{
    QFETCH(QJsonArray, changes);
    QFETCH(QString, failingPath);
    QFETCH(FakeReply, fault);
    QFETCH(QStringList, paths);
    QFETCH(int, ackedId);
    QFETCH(int, backups);

    if (!failingPath.isEmpty())
        f.service.setReply(failingPath, fault);
    const int backupsBefore = backupCount();
    startReplay(changes);

    QCOMPARE(requestPaths(), paths);
    // One acknowledgement covers the whole run, however many changes were replayed.
    QCOMPARE(f.service.requestsTo(kAck).size(), ackedId > 0 ? 1 : 0);
    QCOMPARE(acknowledgedId(), ackedId);
    QCOMPARE(backupCount() - backupsBefore, backups);
    QVERIFY(!CUiManager::instance()->refreshFlag());
    // Holds for the failing rows too: changes behind a failed step do not stay pending.
    QCOMPARE(CSynDataManager::getInstance()->pendingCount(), 0);
    QVERIFY(bookjob::jobRows().isEmpty());
}

void TestSynDataManager::refusedChangeListReplaysNothing()
{
    // The refused reply still carries a change, which shows that the code decides and not the
    // content. startReplay cannot be used here because it installs a 200 reply for the list.
    f.service.setReply(kChangeList, FakeReply::envelope(500, QJsonArray{change(26, 3, kVolumeId)}));
    const int backupsBefore = backupCount();
    CUiManager::instance()->setRefreshFlag(true);
    CSynDataManager::getInstance()->requestSynData();
    QVERIFY(f.settle());

    // A refused list ends the run at once, without the acknowledgement or the update check that
    // follow an accepted one.
    QCOMPARE(f.allPaths(), QStringList{kChangeList});
    QCOMPARE(backupCount(), backupsBefore);
    QVERIFY(!CUiManager::instance()->refreshFlag());
    QVERIFY(!CSynDataManager::getInstance()->isReplaying());
    QCOMPARE(m_book->volumes.first()->volumeName, QStringLiteral("volume 1"));
}

// Advancing by calling the next step from the current one would nest once
// per change and run out of stack long before the end.
void TestSynDataManager::longRunOfLocalChangesDoesNotNest()
{
    QJsonArray changes;
    // The ids run from 1 to 100000, so the acknowledged id equals the number of changes only if
    // the run reached its end.
    for (int i = 1; i <= 100000; ++i)
        changes.append(QJsonObject{{"change_type", WriteJob_ReplayBookChaptersDone}, {"id", i}});
    CSynDataManager::getInstance()->onGetSynData(changeListBody(changes));
    QVERIFY(f.settle());
    QCOMPARE(CSynDataManager::getInstance()->pendingCount(), 0);
    QCOMPARE(acknowledgedId(), 100000);
}

// A stored book edit is sent with the replay flag too; its reply must not
// free the change that waits for its own reply.
void TestSynDataManager::otherFlaggedReplyLeavesTheWaitingStep()
{
    // The delay keeps change 4 waiting long enough for the foreign reply to be delivered in
    // between.
    f.service.setReply(kContent, FakeReply::envelope(200).withDelay(300));
    CSynDataManager *replay = CSynDataManager::getInstance();
    replay->onGetSynData(changeListBody({change(9, 4, kChapterId), change(14, 5)}));
    // The waiting change stays at the head of the list until its reply comes, so both still count.
    QCOMPARE(replay->pendingCount(), 2);

    T_Http_Custom storedEdit;
    storedEdit.jobType = WriteJob_BookEdit;
    storedEdit.jobId = 12;
    // Both flags are set and the reply below reports success, so only the job's type and id tell
    // it apart from the awaited one.
    storedEdit.continueFlag = 1;
    storedEdit.synFlag = 1;
    replay->onFlaggedReply(storedEdit, true);
    QCOMPARE(replay->pendingCount(), 2);
    QCOMPARE(replay->headItem()->changeType, 9);
    QVERIFY(f.service.requestsTo(kAck).isEmpty());

    // Now the real reply arrives: change 4 is released, 5 follows, and 5 is acknowledged.
    QVERIFY(QTest::qWaitFor([replay] { return !replay->isReplaying(); }, 5000));
    QVERIFY(f.settle());
    QCOMPARE(acknowledgedId(), 5);
}

// A change without a book of its own is counted for the book before it.
void TestSynDataManager::marksTheBooksOfTheChanges()
{
    const int other = bookjob::insertBook(200);
    QVERIFY(bookjob::loadBook(other));
    T_Book *first = CPublicManager::instance()->getBookByBookId(kBookId);
    T_Book *second = CPublicManager::instance()->getBookByBookId(200);
    // Holds the replay at its first change while the counts are read, as they are cleared by the
    // end.
    f.service.setReply(kContent, FakeReply::envelope(200).withDelay(200));

    CSynDataManager::getInstance()->onGetSynData(
        changeListBody({change(9, 1, kChapterId), change(15, 2, 0, {}, 0), change(9, 3, 600, {}, 200)}));
    // Changes 1 and 2 count for book 100, the second because its book id is 0; change 3 counts for
    // book 200.
    QCOMPARE(first->changeCount, 2);
    QVERIFY(first->changed);
    QCOMPARE(second->changeCount, 1);

    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 5000));
    QCOMPARE(first->changeCount, 0);
    QVERIFY(!first->changed);
}

void TestSynDataManager::hardDeleteReplayedLocallyOnly()
{
    startReplay({change(7, 8, kChapterId)});
    // The chapter must be gone from the loaded book as well as from the table.
    QVERIFY(!m_book->getChapter(1));
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_chapter where chapterId = 500")), 0);
    QVERIFY(bookjob::jobRows().isEmpty());
    QCOMPARE(requestPaths(), (QStringList{kChangeList, kUpdate}));
    QCOMPARE(acknowledgedId(), 8);
}

// The remembered book outlives a replay: a batch of another book comes
// first, so that the test does not depend on the tests before it.
void TestSynDataManager::batchAsksForTheChapterListOncePerBook()
{
    const int other = bookjob::insertBook(200);
    QVERIFY(bookjob::loadBook(other));
    const QJsonObject ids{{"cids", "500"}};
    const QString chapterList = QStringLiteral("/chapter/chapterList");
    const QString chapters = QStringLiteral("/chapter/getChapters");
    // Change 1 asks for the list and the chapters of book 200, change 2 does both for book 100,
    // and change 3 finds book 100 remembered and asks for chapters only.
    startReplay({change(19, 1, 0, ids, 200), change(19, 2, 0, ids), change(19, 3, 0, ids)});

    QCOMPARE(requestPaths(),
             (QStringList{kChangeList, chapterList, chapters, chapterList, chapters, chapters, kUpdate}));
    QCOMPARE(acknowledgedId(), 3);
}

// An import appends its own steps after every change of the list; when one
// of them fails, the import and what follows it come again next time.
void TestSynDataManager::failedAppendedStepKeepsItsChangeUnacknowledged()
{
    f.service.setReply(QStringLiteral("/chapter/chapterList"), FakeReply::envelope(500));
    startReplay({change(26, 4, kVolumeId, {{"volume_name", "renamed"}}), change(10, 5), change(14, 6)});

    QVERIFY(requestPaths().contains(QStringLiteral("/chapter/chapterList")));
    // Change 4 is done and the step appended by change 5 is refused, so the acknowledged id stays
    // at 4. Change 6 needs no request but comes after the import, so it is not acknowledged
    // either.
    QCOMPARE(acknowledgedId(), 4);
    QCOMPARE(CSynDataManager::getInstance()->pendingCount(), 0);
}

void TestSynDataManager::bookChanges_data()
{
    QTest::addColumn<QJsonArray>("changes");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("paths");

    const QString info = QStringLiteral("/books/bookinfo");
    // Gives one text of bookId:status pairs in the order of the ids, such as "100:1,200:0". A
    // deleted book is missing from it.
    const QString status = QStringLiteral("select group_concat(bookId || ':' || status) from "
                                          "(select bookId, status from tb_book order by bookId)");
    const QStringList quiet{kChangeList, kUpdate};
    QTest::newRow("to the bin") << QJsonArray{change(3, 9)} << status << QVariant("100:0,200:0") << quiet;
    QTest::newRow("out of the bin") << QJsonArray{change(31, 9, 0, {}, 200)} << status << QVariant("100:1,200:1")
                                    << quiet;
    QTest::newRow("deleted from the bin") << QJsonArray{change(30, 9, 0, {}, 200)} << status << QVariant("100:1")
                                          << quiet;
    // The same type 30 that removes book 200 from the bin has no effect on a book on the shelf,
    // but is acknowledged as done.
    QTest::newRow("hard delete leaves a shelf book") << QJsonArray{change(30, 9)} << status
                                                     << QVariant("100:1,200:0") << quiet;
    // The last 17 characters are exactly "/data/cover/2.png", so the folder in front of them does
    // not matter.
    QTest::newRow("new book from the service")
        << QJsonArray{change(1, 9, 0, {{"book_name", "新书"}, {"create_time", 1700000000}, {"cover", "2"}}, 900)}
        << QStringLiteral("select bookName || '|' || coverUrl || '|' || substr(localCover, -17) from tb_book "
                          "where bookId = 900")
        << QVariant("新书|2|/data/cover/2.png") << quiet;
    QTest::newRow("a known book is not made twice")
        << QJsonArray{change(1, 9)} << QStringLiteral("select count(*) from tb_book where bookId = 100")
        << QVariant(1) << quiet;
    // The change carries no name, so the new one can only come from the reply. Change 10 behind it
    // is acknowledged once that reply is in.
    QTest::newRow("book information waits for its reply")
        << QJsonArray{change(2, 9), change(14, 10)}
        << QStringLiteral("select bookName from tb_book where bookId = 100") << QVariant("改名")
        << QStringList{kChangeList, info, kUpdate};
}

// Book 100 on the shelf, book 200 in the bin; nothing is queued or sent
// for what the service itself reported.
void TestSynDataManager::bookChanges()
{
    QFETCH(QJsonArray, changes);
    QFETCH(QString, query);
    QFETCH(QVariant, value);
    QFETCH(QStringList, paths);
    // The row is written past the manager, so loadBooks has to run before the bin knows book 200.
    QVERIFY(dbtest::exec(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId) values(%1,'binned',0,200)")
                             .arg(bookjob::kAuthor)));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    QVERIFY(CPublicManager::instance()->getRecycledBook(200));
    f.service.setReply(QStringLiteral("/books/bookinfo"),
                       FakeReply::envelope(200, QJsonObject{{"book_id", kBookId}, {"book_name", "改名"}}));

    startReplay(changes);
    // Compared as text, because some rows expect a number and others a string.
    QCOMPARE(dbtest::scalar(query).toString(), value.toString());
    QCOMPARE(requestPaths(), paths);
    QCOMPARE(acknowledgedId(), changes.last().toObject().value("id").toInt());
    QVERIFY(bookjob::jobRows().isEmpty());
}

// The list places the known chapter and adds the new one, whose text the
// replay then fetches with a step of its own.
void TestSynDataManager::chapterListFetchesTheTextsOfNewChapters()
{
    // The known chapter 500 is listed at place 2 and the new chapter 501 at place 1.
    const QJsonArray menu{QJsonObject{{"book_id", kBookId}, {"chapter_id", kChapterId}, {"order_num", 2},
                                      {"chapter_name", "chapter 1"}, {"status", 1}, {"volume_id", kVolumeId}},
                          QJsonObject{{"book_id", kBookId}, {"chapter_id", 501}, {"order_num", 1},
                                      {"chapter_name", "新章"}, {"status", 1}, {"volume_id", kVolumeId}}};
    f.service.setReply(QStringLiteral("/chapter/chapterList"),
                       FakeReply::envelope(200, QJsonObject{{"order", "asc"}, {"menu", menu}}));
    f.service.setReply(kContent, FakeReply::envelope(200, QJsonObject{{"book_id", kBookId}, {"chapter_id", 501},
                                                                      {"content", "新章的正文"}}));
    m_book->importing = true;
    startReplay({change(WriteJob_ReplayBookChapters, 4)});

    const QList<FakeRequest> texts = f.service.requestsTo(kContent);
    // Exactly one text is fetched, for 501; chapter 500 is already there and is only placed.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().queryValue(QStringLiteral("chapter_id")), QStringLiteral("501"));
    QCOMPARE(m_book->getChapterByServerId(kChapterId)->orderNum, 2);
    QVERIFY(m_book->getChapterByServerId(501));
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_chapter where chapterId = 501")).toString(),
             QStringLiteral("新章的正文"));
    // The fetch was added by the replay itself, so the acknowledged id is still that of the listed
    // change.
    QCOMPARE(acknowledgedId(), 4);
}

// The Q_OBJECT class is declared in a source file, so the .moc file has to be included here;
// without it the class's meta-object is undefined when linking.
QUILLORY_TEST_MAIN(TestSynDataManager)
#include "tst_syndatamanager.moc"
