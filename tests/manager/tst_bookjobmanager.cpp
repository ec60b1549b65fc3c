/*
 * Exercises the job manager's book, volume, chapter and outline operations against a fake writing
 * service, and checks what each one returns, queues, sends and stores. A test inserts table rows,
 * loads the book into memory, and then hands a lambda to run(), which calls the operation and
 * reports the outcome. The job rows are captured inside run(), because an answered send settles
 * its row before the test could read it. The tests share one database, one manager instance and
 * one fake service, so init() lets outstanding requests end and clears everything before the next
 * row. Expected values rely on local ids counting from 1 after that reset.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <functional>

#include "../remote/apioperationharness.h"
#include "bookjobfixture.h"
#include "common/helpers.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_outline.h"

using namespace bookjob;

namespace {

// A fixed moment used for request times, so that stored update times and the create times of job
// rows can be compared exactly. Where an operation takes its time from the server clock instead,
// the tests allow a few seconds of difference.
constexpr int kTime = 1700000000;

using Operation = std::function<bool()>;

// What an operation did: its result and the request it started, if any.
struct Outcome
{
    // Stays false when run() gives up waiting for earlier requests, so a timeout fails the test's
    // check of this flag.
    bool done = false;
    bool sent = false;
    // Filled when run() is told to expect a request; otherwise it stays default-constructed, and
    // tests look at its path and body after checking that something was sent.
    FakeRequest request;
    // The job rows as the operation left them, before any answer.
    QList<T_JobData> written;
};

CBookJobManager *jobs()
{
    return CBookJobManager::instance();
}

// The default of 1 is the local id of the first book inserted after a reset. Ids of volumes,
// chapters and outlines are left for the caller to set.
T_Http_Custom header(int jobType, int localBookId = 1)
{
    T_Http_Custom custom;
    custom.jobType = jobType;
    custom.localBookId = localBookId;
    return custom;
}

int dbInt(const QString &statement)
{
    return dbtest::scalar(statement).toInt();
}

// Sorted by local id and not by order number, so position i belongs to the chapter with local id i
// + 1 however the order changes. A chapter that was created, or wrongly created, shows up as a
// different list length.
QList<int> chapterOrders()
{
    QList<int> orders;
    QSqlQuery query(QStringLiteral("select orderNum from tb_chapter order by localId"));
    while (query.next())
        orders.append(query.value(0).toInt());
    return orders;
}

// Works like chapterOrders(): the list position follows the local id, so a move shows as changed
// numbers at fixed positions.
QList<int> outlineOrders()
{
    QList<int> orders;
    QSqlQuery query(QStringLiteral("select orderNum from tb_outline order by localId"));
    while (query.next())
        orders.append(query.value(0).toInt());
    return orders;
}

// Addresses chapter 1 of book 1 by local ids alone. No service id is set here, yet the request
// that chapterSave() inspects carries chapter_id 500, so the operation has to find that id in the
// loaded book.
TC_Chapter_Edit_Content saveRequest(const QString &text)
{
    TC_Chapter_Edit_Content request;
    request.custom = header(WriteJob_ChapterText);
    request.custom.localChapterId = 1;
    request.content = text;
    request.updateTime = kTime;
    request.isSendToSrv = true;
    return request;
}

// Describes moving chapter 1 out of volume 1. Both ends are given as local ids; the operation
// translates them to service ids for the request. A localToChapterId of 0 names no neighbouring
// chapter, as when the target volume is empty.
TC_Chapter_Move moveRequest(int localToVolumeId, int localToChapterId)
{
    TC_Chapter_Move request;
    request.custom = header(WriteJob_ChapterMove);
    request.custom.localChapterId = 1;
    request.localFromVolumeId = 1;
    request.localToVolumeId = localToVolumeId;
    request.localFromChapterId = 1;
    request.localToChapterId = localToChapterId;
    request.updateTime = kTime;
    request.direction = 1;
    return request;
}

// Unlike a chapter move, this one takes the service ids from the caller as well as the local ones.
// A toOutlineId of 0 stands for an entry the service has not given an id yet, which keeps the move
// from being sent.
TC_BookOutline_Move outlineMoveRequest(int fromLocalId, int toLocalId, int fromOutlineId, int toOutlineId)
{
    TC_BookOutline_Move request;
    request.custom = header(WriteJob_OutlineMove);
    request.localBookId = 1;
    request.fromLocalId = fromLocalId;
    request.toLocalId = toLocalId;
    request.fromOutlineId = fromOutlineId;
    request.toOutlineId = toOutlineId;
    return request;
}

// One operation serves both directions: type 0 deletes volume 1 and type 1 restores it. The job
// row keeps that number as its text.
TC_Volume_Delete volumeDelete(int type)
{
    TC_Volume_Delete request;
    request.custom = header(WriteJob_VolumeDelete);
    request.custom.localVolumeId = 1;
    request.type = type;
    request.updateTime = kTime;
    return request;
}

}

// Test data columns hold their values as variants, so a std::function needs a declared meta type
// before addColumn and QFETCH can use it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(T_Book *)

class TestBookJobManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once and init() before each data row. A slot ending in _data
    // fills the table for the slot of the same name and runs before init() and before any fixture
    // rows exist.
    void initTestCase();
    void init();
    void chapterSave_data();
    void chapterSave();
    void conflictSaveStaysLocal();
    void unwrittenRowSendsNothing_data();
    void unwrittenRowSendsNothing();
    void chapterAdd_data();
    void chapterAdd();
    void batchCreate_data();
    void batchCreate();
    void chapterMove_data();
    void chapterMove();
    void recycleAndRestore();
    void snapshot();
    void outlineMove_data();
    void outlineMove();
    void outlineCreateAndUpdate();
    void outlineDelete_data();
    void outlineDelete();
    void volumeAddAndRename();
    void volumeDeleteAndRestore();
    void volumeMoveReordersNamedVolumes();
    void plainRequestsNeedTheirIds_data();
    void plainRequestsNeedTheirIds();

private:
    // The sends argument chooses how to observe the operation; it is not a check in itself.
    // Callers still compare Outcome::sent with what they expect.
    Outcome run(const Operation &operation, bool sends);

    // Declared before the harness, which is built with a reference to it: members are constructed
    // in declaration order and destroyed in reverse.
    FakeWritingService m_service;
    ApiOperationHarness m_harness{m_service};
};

void TestBookJobManager::initTestCase()
{
    // QSignalSpy stores signal arguments as variants, so a pointer type carried by a signal must
    // be known to the meta-type system before a spy records it.
    qRegisterMetaType<T_Book *>();
    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(m_harness.start(this));
}

void TestBookJobManager::init()
{
    // The answers of the last test, and what the runner sent after them,
    // land before its rows are cleared.
    QVERIFY(QTest::qWaitFor([] { return startedRequests() == 0; }, 30000));
    m_harness.reset();
    // Local ids start at 1 again after this, which the tests count on when they write ids such as
    // 1, 3 or 5 as plain numbers.
    QVERIFY(resetBooks());
}

// Calls the operation and collects its result, its job rows and its request. With sends false it
// returns straight after the call; with sends true it first waits for quiet and then lets the
// harness record until the request has been seen.
Outcome TestBookJobManager::run(const Operation &operation, bool sends)
{
    Outcome outcome;
    if (!sends) {
        // Requests still open from an earlier step are in both counts, so they need not end first.
        // No event loop runs between the two readings, so a difference can come only from the
        // operation itself.
        const int before = startedRequests();
        outcome.done = operation();
        // Read before control goes back to the event loop, so no answer can have settled a row
        // yet.
        outcome.written = jobRows();
        outcome.sent = startedRequests() != before;
        return outcome;
    }
    // What an earlier step set off has ended, so the request recorded is
    // this operation's.
    if (!QTest::qWaitFor([] { return startedRequests() == 0; }, 30000))
        return outcome;
    // Forgets the requests recorded so far, which is what makes the first entry of requests()
    // below belong to this operation. It also means that a reply prepared before run() would not
    // survive; volumeAddAndRename() sets its reply inside the lambda for that reason.
    m_harness.reset();
    // The client and header passed to the callback go unused, because the operation sends through
    // the manager's own client. The callback reads the job rows immediately after the call, while
    // the request is still unanswered.
    outcome.request = m_harness.sendAndRecord(
        [&](COrvaneHttp &, const T_Http_Custom &) {
            outcome.done = operation();
            outcome.written = jobRows();
        },
        T_Http_Custom());
    // Its answer may set off more (the runner's next row, the change list):
    // the operation's request is the first.
    if (!outcome.request.path.isEmpty())
        outcome.request = m_service.requests().value(0);
    // value(0) on an empty list gives a default request, so an empty path reliably means that
    // nothing was recorded.
    outcome.sent = !outcome.request.path.isEmpty();
    return outcome;
}

// Separates two results of a save: queued means a job row is written, sends means the request
// leaves at once. Sending needs the book id, the chapter id and the send flag; if one is missing
// the row waits. A replayed save does neither.
void TestBookJobManager::chapterSave_data()
{
    QTest::addColumn<int>("bookId");
    QTest::addColumn<int>("chapterId");
    QTest::addColumn<bool>("sendFlag");
    QTest::addColumn<int>("replay");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("sends");

    QTest::newRow("known ids: queued and sent") << 100 << 500 << true << 0 << true << true;
    QTest::newRow("book not yet on the service") << 0 << 500 << true << 0 << true << false;
    QTest::newRow("chapter not yet on the service") << 100 << 0 << true << 0 << true << false;
    QTest::newRow("send flag clear") << 100 << 500 << false << 0 << true << false;
    QTest::newRow("replayed: stored only") << 100 << 500 << true << 1 << false << false;
}

void TestBookJobManager::chapterSave()
{
    QFETCH(int, bookId);
    QFETCH(int, chapterId);
    QFETCH(bool, sendFlag);
    QFETCH(int, replay);
    QFETCH(bool, queued);
    QFETCH(bool, sends);

    const int book = insertBook(bookId);
    // The fixture helpers take the parent's local id, then the service id, then the order number,
    // and return the new local id. The volume is therefore inserted while the chapter's arguments
    // are evaluated.
    insertChapter(book, insertVolume(book, 300, 1), chapterId, 1);
    // Loading comes after the inserts, so the book in memory matches the tables. The pointer is
    // used again below to see whether the operation updated this same object.
    T_Chapter *chapter = loadBook(book)->getChapter(1);
    chapter->content = QStringLiteral("新的正文");
    chapter->countWords();
    TC_Chapter_Edit_Content request = saveRequest(chapter->content);
    request.isSendToSrv = sendFlag;
    // A value of 1 marks a change that came from the service by replay. It must not be queued
    // again, or it would be sent back to where it came from.
    request.custom.synFlag = replay;

    const Outcome outcome = run([&] { return jobs()->chapter_edit_content(request); }, sends);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.sent, sends);
    // The save has to reach the object in memory as well as the table row; the two are checked
    // separately.
    QCOMPARE(chapter->updateTime, kTime);
    QCOMPARE(dbtest::scalar("select content from tb_chapter where localId = 1").toString(), QStringLiteral("新的正文"));
    QCOMPARE(dbInt("select updateTime from tb_chapter where localId = 1"), kTime);
    QCOMPARE(dbInt("select lastEditChapterId from tb_book where localId = 1"), 1);
    // A row whose send was answered is settled; one not sent stays queued.
    const QList<T_JobData> rows = jobRows();
    // Read after run(), unlike outcome.written. With known ids, queued and sends are both true and
    // the answered row is gone, giving 0; with bookId 0 the row has nowhere to go yet, giving 1; a
    // replay never wrote one, giving 0.
    QCOMPARE(rows.size(), queued && !sends ? 1 : 0);
    if (queued && !sends) {
        // saveRequest() put WriteJob_ChapterText in the header, yet the row is expected under
        // WriteJob_ChapterEdit: the operation chooses the type of the row itself.
        QCOMPARE(rows[0].jobType, WriteJob_ChapterEdit);
        QCOMPARE(jsonObject(rows[0].content), QJsonObject({{"content", "新的正文"}}));
        QCOMPARE(rows[0].createTime, kTime);
        QCOMPARE(rows[0].ext1, 0);
    }
    if (sends) {
        QCOMPARE(outcome.request.path, QStringLiteral("/chapter/editChapter"));
        QCOMPARE(outcome.request.json().value("content").toString(), QStringLiteral("新的正文"));
        QCOMPARE(outcome.request.json().value("chapter_id").toInt(), 500);
        // The seventh comma-separated field has to be a positive number. If the header were
        // shorter, value(6) would give an empty array, which converts to 0 and fails here.
        QVERIFY(outcome.request.header("userdata").split(',').value(6).toInt() > 0);
    }
}

void TestBookJobManager::conflictSaveStaysLocal()
{
    const int book = insertBook(100);
    insertChapter(book, insertVolume(book, 300, 1), 500, 1);
    // Set in the table before the book is loaded, so that loading can pick the flag up.
    QVERIFY(dbtest::exec("update tb_chapter set conflict = 1"));
    T_Chapter *chapter = loadBook(book)->getChapter(1);
    TC_Chapter_Edit_Content request = saveRequest(QStringLiteral("本地 版本"));

    const Outcome outcome = run([&] { return jobs()->chapter_save_local(request); }, false);
    QVERIFY(outcome.done);
    QVERIFY(!outcome.sent);
    QVERIFY(jobRows().isEmpty());
    // The four characters count and the space between them does not. The test never calls
    // countWords() itself, so the number comes from the operation.
    QCOMPARE(chapter->wordCount, 4);
    QCOMPARE(dbtest::scalar("select content from tb_chapter").toString(), QStringLiteral("本地 版本"));
    // Stays at 500 although the request carries kTime: a local save stores the text without taking
    // over the request's time.
    QCOMPARE(dbInt("select updateTime from tb_chapter"), 500);
    QCOMPARE(dbInt("select lastEditChapterId from tb_book"), 1);
}

// Each row stores a lambda that runs later, inside the test, after the book is inserted and
// loaded. The lambdas capture nothing and name objects by local id: book 1, volumes 1 and 2,
// chapter 1, outlines 1 and 2. The inserts in unwrittenRowSendsNothing() have to keep those ids
// valid.
void TestBookJobManager::unwrittenRowSendsNothing_data()
{
    QTest::addColumn<Operation>("operation");

    // Every object already has its server id, so each would send at once.
    QTest::newRow("chapter save") << Operation([] {
        TC_Chapter_Edit_Content request = saveRequest(QStringLiteral("x"));
        return jobs()->chapter_edit_content(request);
    });
    QTest::newRow("chapter add") << Operation([] {
        TC_Chapter_Add request;
        request.custom = header(WriteJob_ChapterAdd);
        request.custom.localVolumeId = 1;
        request.chapterName = QStringLiteral("新章");
        // The volume holds a single chapter with order number 1, so 9 is free and no other chapter
        // has to be renumbered.
        request.orderNum = 9;
        return jobs()->chapter_add(request);
    });
    QTest::newRow("chapter batch") << Operation([] {
        QList<T_Chapter *> chapters{new T_Chapter};
        chapters[0]->localBookId = 1;
        // The book is looked up when the lambda runs. While the data table is being built there is
        // no loaded book to point to.
        return jobs()->chapter_batchCreate(CPublicManager::instance()->getBook(1), kTime, chapters);
    });
    QTest::newRow("chapter move") << Operation([] {
        // Volume 2 has no chapters in this fixture, so the move names no target chapter.
        TC_Chapter_Move request = moveRequest(2, 0);
        return jobs()->chapter_move(request);
    });
    QTest::newRow("chapter recycle") << Operation([] {
        TC_Chapter_Recycle request;
        request.custom = header(WriteJob_ChapterRecycle);
        request.custom.localChapterId = 1;
        // The second argument says whether the call comes from the replay. False makes it a user's
        // change, which has to be queued.
        return jobs()->chapter_recycle(request, false);
    });
    QTest::newRow("chapter snapshot") << Operation([] {
        TC_Chapter_ContentBlade request;
        request.custom = header(WriteJob_ChapterSnapshot);
        request.custom.localChapterId = 1;
        return jobs()->chapter_contentBlade(request);
    });
    QTest::newRow("outline create") << Operation([] {
        TC_BookOutline_Create request;
        request.custom = header(WriteJob_OutlineCreate);
        request.localBookId = 1;
        request.type = 1;
        return jobs()->outline_create(request);
    });
    QTest::newRow("outline update") << Operation([] {
        TC_BookOutline_Update request;
        request.custom = header(WriteJob_OutlineUpdate);
        request.localBookId = 1;
        request.localId = 1;
        request.type = 1;
        return jobs()->outline_update(request);
    });
    QTest::newRow("outline delete") << Operation([] {
        TC_BookOutline_Delete request;
        request.custom = header(WriteJob_OutlineDelete);
        request.localBookId = 1;
        request.localId = 1;
        return jobs()->outline_delete(request);
    });
    QTest::newRow("outline move") << Operation([] {
        // The last two arguments are list indexes counted from 0, so local ids 1 and 2 sit at 0
        // and 1.
        TC_BookOutline_Move request = outlineMoveRequest(1, 2, 900, 901);
        return jobs()->outline_move(request, 0, 1);
    });
    QTest::newRow("volume add") << Operation([] {
        TC_Volume_Add request(1, 0, 0, 3, kTime, QStringLiteral("第三卷"));
        // The constructor does not take a job type, so it is set separately before the call.
        request.custom.jobType = WriteJob_VolumeAdd;
        return jobs()->volume_add(request);
    });
    QTest::newRow("volume rename") << Operation([] {
        TC_Volume_Edit request;
        request.custom = header(WriteJob_VolumeRename);
        request.custom.localVolumeId = 1;
        request.volumeName = QStringLiteral("卷");
        return jobs()->volume_edit(request);
    });
    QTest::newRow("volume delete") << Operation([] {
        TC_Volume_Delete request = volumeDelete(0);
        return jobs()->volume_del_restore(request);
    });
    QTest::newRow("volume move") << Operation([] {
        TC_Volume_Move request;
        request.custom = header(WriteJob_VolumeMove);
        request.localFromVolumeId = 1;
        request.localToVolumeId = 2;
        // Each pair is a local volume id and its new order number; this one swaps volumes 1 and 2.
        return jobs()->volume_move(request, {{1, 2}, {2, 1}});
    });
    QTest::newRow("book edit") << Operation([] {
        TC_Books_Edit request;
        request.custom = header(WriteJob_BookEdit);
        request.bookName = QStringLiteral("新名");
        return jobs()->books_edit(request);
    });
}

// Checks the rule that a change is queued before it is sent. If the job row cannot be written, the
// operation reports failure, leaves an error text and starts no request, even though the ids
// needed for sending are known.
void TestBookJobManager::unwrittenRowSendsNothing()
{
    QFETCH(Operation, operation);

    const int book = insertBook(100);
    const int volume = insertVolume(book, 300, 1);
    insertVolume(book, 301, 2);
    insertChapter(book, volume, 500, 1);
    insertOutline(book, 900, 1);
    insertOutline(book, 901, 2);
    QVERIFY(loadBook(book));
    // Comes after the inserts and the load, so that the operation under test is what meets the
    // refusal. Later tests expect job rows again, so the refusal must not outlast the reset in
    // init().
    QVERIFY(refuseJobRows(true));

    const Outcome outcome = run(operation, false);
    QVERIFY(!outcome.done);
    QVERIFY(!outcome.sent);
    // The operations report failure as false and leave the reason here; a bare false would tell
    // the caller nothing.
    QVERIFY(!jobs()->lastError().isEmpty());
    QVERIFY(jobRows().isEmpty());
}

void TestBookJobManager::chapterAdd_data()
{
    QTest::addColumn<int>("volumeId");
    QTest::addColumn<int>("orderNum");
    QTest::addColumn<int>("replay");
    QTest::addColumn<int>("chapterId");
    // Order numbers of the chapters by local id: 1 to 3 in volume 1, 4 in
    // volume 2, then the new one.
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("sends");

    QTest::newRow("free order number moves nothing")
        << 300 << 4 << 0 << 0 << QList<int>{1, 2, 3, 2, 4} << true << true;
    // Volume 1 starts as 1, 2, 3. Adding at 2 turns 2 into 3 and 3 into 4, and the new chapter
    // takes 2. The chapter in volume 2 keeps its own 2, which gives 1, 3, 4, 2, 2 by local id.
    QTest::newRow("taken order number moves that chapter and the later ones of the volume")
        << 300 << 2 << 0 << 0 << QList<int>{1, 3, 4, 2, 2} << true << true;
    QTest::newRow("volume not yet on the service: queued only")
        << 0 << 4 << 0 << 0 << QList<int>{1, 2, 3, 2, 4} << true << false;
    // No loaded chapter has service id 600, so the replay creates one. Id 503 in the next row
    // belongs to the third chapter, so there the list keeps its four entries.
    QTest::newRow("replayed: stored only") << 300 << 4 << 1 << 600 << QList<int>{1, 2, 3, 2, 4} << false << false;
    QTest::newRow("replayed chapter already known: nothing created")
        << 300 << 4 << 1 << 503 << QList<int>{1, 2, 3, 2} << false << false;
}

void TestBookJobManager::chapterAdd()
{
    QFETCH(int, volumeId);
    QFETCH(int, orderNum);
    QFETCH(int, replay);
    QFETCH(int, chapterId);
    QFETCH(QList<int>, orders);
    QFETCH(bool, queued);
    QFETCH(bool, sends);

    const int book = insertBook(100);
    const int volume = insertVolume(book, volumeId, 1);
    const int otherVolume = insertVolume(book, 301, 2);
    // The third chapter alone gets a service id, 503, for the replay row that must recognise it.
    // The other two have 0.
    for (int order = 1; order <= 3; ++order)
        insertChapter(book, volume, order == 3 ? 503 : 0, order);
    // Shares order number 2 with a chapter of the first volume, which would expose a renumbering
    // that ignored volume borders.
    insertChapter(book, otherVolume, 0, 2);
    T_Book *shelfBook = loadBook(book);

    TC_Chapter_Add request;
    request.custom = header(WriteJob_ChapterAdd);
    request.custom.localVolumeId = volume;
    request.custom.chapterId = chapterId;
    request.custom.synFlag = replay;
    request.chapterName = QStringLiteral("新章");
    request.updateTime = kTime;
    request.orderNum = orderNum;

    const Outcome outcome = run([&] { return jobs()->chapter_add(request); }, sends);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.sent, sends);
    QCOMPARE(chapterOrders(), orders);
    // Memory follows the table.
    for (int localId = 1; localId <= orders.size(); ++localId)
        QCOMPARE(shelfBook->getChapter(localId)->orderNum, orders[localId - 1]);
    // The operation writes the local id back into the request. Four chapters exist beforehand, so
    // a new one gets 5; for the known service id 503 the existing chapter 3 is reported.
    QCOMPARE(request.custom.localChapterId, chapterId == 503 ? 3 : 5);
    QCOMPARE(request.custom.localVolumeId, volume);
    const QList<T_JobData> rows = jobRows();
    QCOMPARE(rows.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(rows[0].jobType, WriteJob_ChapterAdd);
        QCOMPARE(rows[0].content, QStringLiteral("新章"));
        QCOMPARE(rows[0].createTime, kTime);
        // For an added chapter the row's text is the name, and the order number travels in ext1.
        QCOMPARE(rows[0].ext1, orderNum);
        QCOMPARE(rows[0].localChapterId, 5);
    }
    if (sends) {
        QCOMPARE(outcome.request.path, QStringLiteral("/chapter/addChapter"));
        QCOMPARE(outcome.request.json().value("volume_id").toInt(), volumeId);
        QCOMPARE(outcome.request.json().value("local_id").toInt(), 5);
    }
}

void TestBookJobManager::batchCreate_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rowSizes");

    // Chapters are packed into job rows of at most 20, in order. The next row checks that an exact
    // multiple does not leave an empty row at the end.
    QTest::newRow("45 chapters: 20, 20 and 5") << 45 << QList<int>{20, 20, 5};
    QTest::newRow("exactly 40: two rows") << 40 << QList<int>{20, 20};
    QTest::newRow("one chapter") << 1 << QList<int>{1};
}

void TestBookJobManager::batchCreate()
{
    QFETCH(int, count);
    QFETCH(QList<int>, rowSizes);

    // Neither the book nor the volume has a service id, so the batches can be queued but not sent,
    // and the rows remain for inspection.
    const int book = insertBook(0);
    const int volume = insertVolume(book, 0, 1);
    T_Book *shelfBook = loadBook(book);
    QList<T_Chapter *> chapters;
    for (int i = 1; i <= count; ++i) {
        auto *chapter = new T_Chapter;
        chapter->localBookId = book;
        chapter->localVolumeId = volume;
        chapter->name = QStringLiteral("第%1章").arg(i);
        chapter->content = QStringLiteral("正文%1").arg(i);
        chapter->countWords();
        chapter->orderNum = i;
        // Every chapter gets its own time, distinct from the kTime passed to the call. That way
        // the check below can tell a chapter's update_time from the create time of the row.
        chapter->createTime = chapter->updateTime = kTime + i;
        chapter->status = 1;
        chapters.append(chapter);
    }
    // Attached before the call, because the steps are signalled while it runs. One signal is
    // expected per job row.
    QSignalSpy steps(jobs(), &CBookJobManager::sig_ImportBookStep);

    const Outcome outcome = run([&] { return jobs()->chapter_batchCreate(shelfBook, kTime, chapters); }, false);
    QVERIFY(outcome.done);
    QVERIFY(!outcome.sent);
    QCOMPARE(steps.size(), rowSizes.size());
    // Counts finished job rows and not chapters: 45 chapters end at 3.
    QCOMPARE(shelfBook->syncProgress, rowSizes.size());
    QCOMPARE(shelfBook->chapters.size(), count);
    // Each text is two characters plus its number, and every digit counts as one. Numbers below 10
    // give 3, and those from 10 on add one more: 45 chapters make 135 + 36 = 171. The last term
    // would add a further one from 100 on.
    QCOMPARE(shelfBook->wordNum, count * 3 + (count > 9 ? count - 9 : 0) + (count > 99 ? count - 99 : 0));
    QCOMPARE(dbInt("select count(*) from tb_chapter where content like '正文%'"), count);

    const QList<T_JobData> rows = jobRows();
    QCOMPARE(rows.size(), rowSizes.size());
    // Runs on across the rows, so it shows that no chapter is skipped, repeated or out of order
    // where one batch ends and the next begins.
    int localId = 1;
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r].jobType, WriteJob_ChapterBatchCreate);
        QCOMPARE(rows[r].createTime, kTime);
        const QJsonArray objects = jsonArray(rows[r].content);
        QCOMPARE(objects.size(), rowSizes[r]);
        for (const QJsonValue &value : objects) {
            const QJsonObject object = value.toObject();
            QCOMPARE(object.value("local_id").toInt(), localId);
            QCOMPARE(object.value("order_num").toInt(), localId);
            QCOMPARE(object.value("update_time").toInt(), kTime + localId);
            QCOMPARE(object.value("content").toString(), QStringLiteral("正文%1").arg(localId));
            // The service id is still 0 here, so the object carries the local volume id beside it
            // to identify the volume.
            QCOMPARE(object.value("volume_id").toInt(), 0);
            QCOMPARE(object.value("local_volume_id").toInt(), volume);
            ++localId;
        }
    }
}

void TestBookJobManager::chapterMove_data()
{
    QTest::addColumn<int>("targetVolumeId");
    QTest::addColumn<int>("localToVolumeId");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("sends");

    QTest::newRow("into a volume the directory does not show: queued and sent") << 301 << 2 << true << true;
    QTest::newRow("target volume not yet on the service: queued only") << 0 << 2 << true << false;
    // Volume 9 does not exist, so the move fails before a row is written. A volume that exists
    // without a service id is no failure: its move is queued and waits.
    QTest::newRow("target volume missing") << 301 << 9 << false << false;
}

void TestBookJobManager::chapterMove()
{
    QFETCH(int, targetVolumeId);
    QFETCH(int, localToVolumeId);
    QFETCH(bool, done);
    QFETCH(bool, sends);

    const int book = insertBook(100);
    const int volume = insertVolume(book, 300, 1);
    const int target = insertVolume(book, targetVolumeId, 2);
    insertChapter(book, volume, 500, 1);
    insertChapter(book, target, 502, 1);
    QVERIFY(loadBook(book));
    // The target is chapter 2, the one that already sits in the second volume.
    TC_Chapter_Move request = moveRequest(localToVolumeId, 2);

    const Outcome outcome = run([&] { return jobs()->chapter_move(request); }, sends);
    QCOMPARE(outcome.done, done);
    QCOMPARE(outcome.sent, sends);
    // The directory shows no new positions: the stored ones stay.
    QCOMPARE(dbInt("select localVolumeId from tb_chapter where localId = 1"), volume);
    // Taken from inside run(): in the sending case the answer may have settled the row by now.
    const QList<T_JobData> rows = outcome.written;
    QCOMPARE(rows.size(), done ? 1 : 0);
    if (done) {
        QCOMPARE(rows[0].jobType, WriteJob_ChapterMove);
        // The row keeps local ids, so it stays usable when the target volume has no service id
        // yet. The request checked below names the same objects by service id: chapters 500 and
        // 502, volume 301.
        QCOMPARE(jsonObject(rows[0].content),
                 QJsonObject({{"localFromVolumeId", 1}, {"localToVolumeId", 2}, {"localFromChapterId", 1},
                              {"localToChapterId", 2}, {"direction", 1}}));
        QCOMPARE(rows[0].createTime, kTime);
    }
    // A pass of the runner may have sent other requests after it.
    if (sends)
        QCOMPARE(m_service.requestsTo(QStringLiteral("/chapter/move")).value(0).json().value("move_order").toString(),
                 QStringLiteral(R"([{"direction":1,"from_chapter_id":500,"to_chapter_id":502,"to_volume_id":301}])"));
}

void TestBookJobManager::recycleAndRestore()
{
    // The second argument is the order type of the book, which decides where a restored chapter
    // goes back in.
    const int book = insertBook(100, 1);
    const int volume = insertVolume(book, 300, 1);
    for (int order = 1; order <= 3; ++order)
        insertChapter(book, volume, 500 + order, order);
    T_Book *shelfBook = loadBook(book);
    TC_Chapter_Recycle request;
    request.custom = header(WriteJob_ChapterRecycle);
    request.custom.localChapterId = 2;

    Outcome outcome = run([&] { return jobs()->chapter_recycle(request, false); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.path, QStringLiteral("/chapter/recycle"));
    // The status was never set on the request: 0 is its default and means recycle, while 1 means
    // restore.
    QCOMPARE(outcome.request.json().value("status").toInt(), 0);
    // A second recycle, from the replay, leaves one entry and writes no row.
    T_Chapter *chapter = shelfBook->getChapter(2);
    outcome = run([&] { return jobs()->chapter_recycle(request, true); }, false);
    QVERIFY(outcome.done && !outcome.sent);
    QCOMPARE(shelfBook->recycledChapters, QList<T_Chapter *>{chapter});
    QCOMPARE(shelfBook->chapters.size(), 2);
    // The book counts 30 words with three chapters, 10 for each, so recycling one leaves 20. The
    // restore below brings it back to 30.
    QCOMPARE(shelfBook->wordNum, 20);
    QCOMPARE(chapter->status, 0);
    // The request has no time of its own, so the operation stamps the chapter by the server clock.
    // The 5 seconds cover the time spent in between.
    QVERIFY(qAbs(chapter->recycleTime - serverNow()) <= 5);
    QCOMPARE(dbInt("select status from tb_chapter where localId = 2"), 0);

    // The same request object now asks for the opposite change; the local chapter id in it still
    // applies.
    request.status = 1;
    outcome = run([&] { return jobs()->chapter_recycle(request, false); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.json().value("status").toInt(), 1);
    QVERIFY(shelfBook->recycledChapters.isEmpty());
    // The book's order type 1 sorts descending.
    QCOMPARE(shelfBook->chapters.first()->localId, 3);
    // The chapter returns to its sorted place between 3 and 1 and is not appended at the end. It
    // is also the same object as before, not a fresh copy.
    QCOMPARE(shelfBook->chapters.at(1), chapter);
    QCOMPARE(shelfBook->wordNum, 30);

    // Rows whose sends were answered are settled; what stays is the two
    // changes' rows.
    const QList<T_JobData> rows = jobRows();
    // An upper bound, since how many rows are left depends on which answers have been handled by
    // now. The replayed recycle must not have added a third.
    QVERIFY(rows.size() <= 2);
    for (const T_JobData &row : rows) {
        QCOMPARE(row.jobType, WriteJob_ChapterRecycle);
        QVERIFY(qAbs(row.createTime - serverNow()) <= 5);
    }
    // Restoring a chapter that is not in the recycle bin finds nothing.
    QVERIFY(!jobs()->chapter_recycle(request, false));
}

void TestBookJobManager::snapshot()
{
    const int book = insertBook(100);
    insertChapter(book, insertVolume(book, 300, 1), 500, 1);
    QVERIFY(loadBook(book));
    TC_Chapter_ContentBlade request;
    request.custom = header(WriteJob_ChapterSnapshot);
    request.custom.localChapterId = 9;
    request.content = QStringLiteral("快照");
    // Called directly and not through run(), because an unknown chapter ends the operation before
    // there is a row or a request to observe.
    QVERIFY(!jobs()->chapter_contentBlade(request));
    QCOMPARE(jobs()->lastError(), QStringLiteral("Blade getChapter error"));

    request.custom.localChapterId = 1;
    const Outcome outcome = run([&] { return jobs()->chapter_contentBlade(request); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.path, QStringLiteral("/chapter/contentBlade"));
    // The snapshot is stored in a table of its own, in addition to the job row that carries the
    // same text to the service.
    QCOMPARE(dbtest::scalar("select content from tb_contentblade").toString(), QStringLiteral("快照"));
    const QList<T_JobData> rows = outcome.written;
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].jobType, WriteJob_ChapterSnapshot);
    QCOMPARE(rows[0].content, QStringLiteral("快照"));
}

void TestBookJobManager::outlineMove_data()
{
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<int>("replay");
    QTest::addColumn<int>("toOutlineId");
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<bool>("sends");

    // Indexes count from 0 and order numbers from 1. Entry 2 takes number 4, and entries 3 and 4
    // each move down one to 2 and 3, giving 1, 4, 2, 3, 5. The next row runs the other way,
    // pushing entries 2 and 3 up by one.
    QTest::newRow("order 2 to the place of 4") << 1 << 3 << 0 << 904 << QList<int>{1, 4, 2, 3, 5} << true;
    QTest::newRow("order 4 to the place of 2") << 3 << 1 << 0 << 902 << QList<int>{1, 3, 4, 2, 5} << true;
    // Outline moves differ from the other replayed changes tested here: the replay flag stops
    // neither the row nor the request.
    QTest::newRow("replayed: the row is still written") << 1 << 3 << 1 << 904 << QList<int>{1, 4, 2, 3, 5} << true;
    QTest::newRow("target not yet on the service") << 1 << 3 << 0 << 0 << QList<int>{1, 4, 2, 3, 5} << false;
    // Five entries have indexes 0 to 4, so 5 is just past the end. The call fails and no number
    // may have changed.
    QTest::newRow("index outside the list") << 1 << 5 << 0 << 904 << QList<int>{1, 2, 3, 4, 5} << false;
}

void TestBookJobManager::outlineMove()
{
    QFETCH(int, fromIndex);
    QFETCH(int, toIndex);
    QFETCH(int, replay);
    QFETCH(int, toOutlineId);
    QFETCH(QList<int>, orders);
    QFETCH(bool, sends);

    const int book = insertBook(100);
    for (int order = 1; order <= 5; ++order)
        insertOutline(book, 900 + order, order);
    T_Book *shelfBook = loadBook(book);
    // Entries are inserted in order, so index i has local id i + 1 and service id 900 + i + 1:
    // index 1 is entry 2 with id 902. The target's service id comes from the table instead, so
    // that it can be 0.
    TC_BookOutline_Move request = outlineMoveRequest(fromIndex + 1, toIndex + 1, 900 + fromIndex + 1, toOutlineId);
    request.custom.synFlag = replay;

    const bool inRange = toIndex < 5;
    const Outcome outcome = run([&] { return jobs()->outline_move(request, fromIndex, toIndex); }, sends);
    QCOMPARE(outcome.done, inRange);
    QCOMPARE(outcome.sent, sends);
    QCOMPARE(outlineOrders(), orders);
    // The list in memory keeps its sequence; a move changes the order numbers of the entries and
    // not their positions.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(shelfBook->outlines.at(i)->orderNum, orders[i]);
    const QList<T_JobData> rows = outcome.written;
    QCOMPARE(rows.size(), inRange ? 1 : 0);
    if (inRange) {
        QCOMPARE(rows[0].jobType, WriteJob_OutlineMove);
        // The row holds both kinds of id. While the target has no service id, outlineId_to is
        // stored as 0 and to_localId still identifies it.
        QCOMPARE(jsonObject(rows[0].content),
                 QJsonObject({{"outlineId_from", 900 + fromIndex + 1}, {"outlineId_to", toOutlineId},
                              {"from_localId", fromIndex + 1}, {"to_localId", toIndex + 1}}));
    }
}

void TestBookJobManager::outlineCreateAndUpdate()
{
    const int book = insertBook(100);
    T_Book *shelfBook = loadBook(book);
    TC_BookOutline_Create create;
    create.custom = header(WriteJob_OutlineCreate);
    create.localBookId = book;
    create.type = 2;
    create.orderNum = 1;
    create.title = QStringLiteral("情节");
    create.content = QStringLiteral("开端");

    // No reply with an id is prepared for this request, so the entry stays without a service id
    // and the create row stays queued. The count of two rows below depends on that.
    Outcome outcome = run([&] { return jobs()->outline_create(create); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.path, QStringLiteral("/bookoutline/addOutline"));
    QCOMPARE(outcome.request.json().value("book_id").toInt(), 100);
    // As with chapters, the new local id is written back into the request.
    QCOMPARE(create.localId, 1);
    QCOMPARE(shelfBook->outlines.size(), 1);
    // Kept across the update below, which has to change this object in place for the type check to
    // see the new value.
    T_Outline *entry = shelfBook->getOutline(1);
    QCOMPARE(entry->title, QStringLiteral("情节"));

    // The entry has no server id yet: the update waits in its row.
    TC_BookOutline_Update update;
    update.custom = header(WriteJob_OutlineUpdate);
    update.localBookId = book;
    update.localId = 1;
    update.type = 3;
    update.title = QStringLiteral("人物");
    update.content = QStringLiteral("主角");
    outcome = run([&] { return jobs()->outline_update(update); }, false);
    QVERIFY(outcome.done && !outcome.sent);
    QCOMPARE(entry->type, 3);
    QCOMPARE(dbtest::scalar("select title from tb_outline where localId = 1").toString(), QStringLiteral("人物"));

    const QList<T_JobData> rows = jobRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].jobType, WriteJob_OutlineCreate);
    QCOMPARE(jsonObject(rows[0].content),
             QJsonObject({{"title", "情节"}, {"content", "开端"}, {"type", 2}, {"orderNum", 1}}));
    QCOMPARE(rows[0].ext1, 1);
    QCOMPARE(rows[1].jobType, WriteJob_OutlineUpdate);
    // The service id is recorded as 0, the value known when the update was queued.
    QCOMPARE(jsonObject(rows[1].content),
             QJsonObject({{"title", "人物"}, {"content", "主角"}, {"type", 3}, {"outlineId", 0}}));
    QCOMPARE(rows[1].ext1, 1);

    // A replayed create stores the entry and queues nothing.
    create.custom.synFlag = 1;
    create.outlineId = 950;
    outcome = run([&] { return jobs()->outline_create(create); }, false);
    QVERIFY(outcome.done && !outcome.sent);
    // The request still holds the local id 1 written back by the first call. A create has to
    // ignore it and make a second entry, found here by its service id.
    QCOMPARE(shelfBook->getOutlineByServerId(950)->localId, 2);
    QCOMPARE(jobRows().size(), 2);
}

void TestBookJobManager::outlineDelete_data()
{
    QTest::addColumn<int>("replay");
    QTest::addColumn<bool>("queued");

    QTest::newRow("from the outline page: queued and sent") << 0 << true;
    QTest::newRow("replay flag 1: the entry leaves the book") << 1 << false;
    // A flag of 2 is not the replay, so a test for any non-zero value in the operation would break
    // this row.
    QTest::newRow("only the value 1 counts as the replay") << 2 << true;
}

void TestBookJobManager::outlineDelete()
{
    QFETCH(int, replay);
    QFETCH(bool, queued);

    const int book = insertBook(100);
    insertOutline(book, 900, 1);
    T_Book *shelfBook = loadBook(book);
    TC_BookOutline_Delete request;
    request.custom = header(WriteJob_OutlineDelete);
    request.custom.synFlag = replay;
    request.localBookId = book;
    request.localId = 1;
    request.outlineId = 900;
    request.type = 1;

    // The service ids are known in these rows, so whatever is queued is also sent, and one column
    // serves for both.
    const Outcome outcome = run([&] { return jobs()->outline_delete(request); }, queued);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.sent, queued);
    // The table row goes away at once in both cases, without waiting for the service to answer.
    QCOMPARE(dbInt("select count(*) from tb_outline"), 0);
    // The outline page takes the entry out of memory itself after the call.
    QCOMPARE(shelfBook->outlines.size(), queued ? 1 : 0);
    const QList<T_JobData> rows = outcome.written;
    QCOMPARE(rows.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(jsonObject(rows[0].content), QJsonObject({{"outlineId", 900}, {"type", 1}}));
        QCOMPARE(rows[0].ext1, 1);
        QCOMPARE(outcome.request.path, QStringLiteral("/bookoutline/delOutline"));
    }
}

void TestBookJobManager::volumeAddAndRename()
{
    const int book = insertBook(100);
    T_Book *shelfBook = loadBook(book);
    TC_Volume_Add add(book, 0, 0, 1, kTime, QStringLiteral("第一卷"));
    add.custom.jobType = WriteJob_VolumeAdd;

    // The service answers with the volume's id, so that no add of it waits
    // in the queue when it is renamed.
    Outcome outcome = run(
        [&] {
            // Set inside the operation because run() resets the harness just before calling it.
            // With an id in the answer the add can be settled, so the rename later is not held
            // back by it.
            m_service.setReply(QStringLiteral("/volume/addVolume"),
                               FakeReply::envelope(200, QJsonObject{{"volume_id", 300}}));
            return jobs()->volume_add(add);
        },
        true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.path, QStringLiteral("/volume/addVolume"));
    // Saved now because outcome is overwritten by the next run; the row is checked at the end.
    const QList<T_JobData> added = outcome.written;
    QCOMPARE(add.custom.localVolumeId, 1);
    QCOMPARE(shelfBook->volumes.size(), 1);
    QCOMPARE(shelfBook->volumes[0]->status, 1);
    // Nothing in the request says 100, so the operation has to take the service id from the loaded
    // book.
    QCOMPARE(shelfBook->volumes[0]->bookId, 100);

    // The same volume arriving again from the replay only takes the name.
    shelfBook->volumes[0]->volumeId = 300;
    // The id 300 was just written into memory by hand, so the match does not depend on how the
    // earlier answer was handled. The replay compares service ids, finds the volume and creates no
    // second one.
    TC_Volume_Add again(book, 100, 0, 1, kTime, QStringLiteral("卷一"));
    again.custom.jobType = WriteJob_VolumeAdd;
    again.custom.volumeId = 300;
    again.custom.synFlag = 1;
    outcome = run([&] { return jobs()->volume_add(again); }, false);
    QVERIFY(outcome.done && !outcome.sent);
    QCOMPARE(shelfBook->volumes.size(), 1);
    QCOMPARE(shelfBook->volumes[0]->volumeName, QStringLiteral("卷一"));

    TC_Volume_Edit rename;
    rename.custom = header(WriteJob_VolumeRename);
    rename.custom.localVolumeId = 1;
    rename.volumeName = QStringLiteral("开篇");
    rename.updateTime = kTime + 5;
    outcome = run([&] { return jobs()->volume_edit(rename); }, true);
    QVERIFY(outcome.done);
    // The rename request names the volume by local id, and the operation looks up the service id
    // 300 for it.
    QCOMPARE(outcome.request.json().value("id").toInt(), 300);
    QCOMPARE(dbtest::scalar("select volumeName from tb_volume").toString(), QStringLiteral("开篇"));

    QCOMPARE(added.size(), 1);
    QCOMPARE(added[0].jobType, WriteJob_VolumeAdd);
    QCOMPARE(added[0].content, QStringLiteral("第一卷"));
    QCOMPARE(added[0].createTime, kTime);
    QCOMPARE(added[0].ext1, 1);
    const QList<T_JobData> renamed = outcome.written;
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed[0].content, QStringLiteral("开篇"));
    // The row takes its create time from the request's update time, which is 5 seconds later than
    // that of the add.
    QCOMPARE(renamed[0].createTime, kTime + 5);
}

void TestBookJobManager::volumeDeleteAndRestore()
{
    const int book = insertBook(100);
    const int volume = insertVolume(book, 300, 1);
    const int other = insertVolume(book, 301, 2);
    for (int order = 1; order <= 3; ++order)
        insertChapter(book, volume, 0, order);
    // A chapter outside the deleted volume, which has to stay in the book when the other three go
    // to the recycle bin.
    insertChapter(book, other, 0, 1);
    T_Book *shelfBook = loadBook(book);

    TC_Volume_Delete request = volumeDelete(0);
    Outcome outcome = run([&] { return jobs()->volume_del_restore(request); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.json().value("type").toInt(), 0);
    QCOMPARE(shelfBook->recycledChapters.size(), 3);
    QCOMPARE(shelfBook->chapters.size(), 1);
    // Recycled chapters keep their volume id and change only in status, so they can still be
    // attributed to the deleted volume.
    QCOMPARE(dbInt("select count(*) from tb_chapter where status = 0 and localVolumeId = 1"), 3);
    QCOMPARE(dbInt("select status from tb_volume where localId = 1"), 0);
    // Kept aside before the second run replaces outcome.
    const QList<T_JobData> deleted = outcome.written;

    // The restore reaches the service too; the chapters stay in the bin.
    request = volumeDelete(1);
    outcome = run([&] { return jobs()->volume_del_restore(request); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.path, QStringLiteral("/volume/recycle"));
    QCOMPARE(outcome.request.json().value("type").toInt(), 1);
    // The restore brings back the volume alone. Its chapters have to be restored one by one, so
    // the bin still holds three.
    QCOMPARE(shelfBook->getVolume(1)->status, 1);
    QCOMPARE(shelfBook->recycledChapters.size(), 3);

    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted[0].content, QStringLiteral("0"));
    const QList<T_JobData> restored = outcome.written;
    QCOMPARE(restored.size(), 1);
    QCOMPARE(restored[0].jobType, WriteJob_VolumeDelete);
    QCOMPARE(restored[0].content, QStringLiteral("1"));
    QCOMPARE(restored[0].createTime, kTime);
}

void TestBookJobManager::volumeMoveReordersNamedVolumes()
{
    const int book = insertBook(100);
    for (int order = 1; order <= 3; ++order)
        insertVolume(book, 300 + order, order);
    T_Book *shelfBook = loadBook(book);
    TC_Volume_Move request;
    request.custom = header(WriteJob_VolumeMove);
    request.localFromVolumeId = 1;
    request.localToVolumeId = 2;
    request.updateTime = kTime;

    // The map gives new order numbers for volumes 1 and 2. Volume 3 is not named and has to keep
    // its number.
    const Outcome outcome = run([&] { return jobs()->volume_move(request, {{1, 2}, {2, 1}}); }, true);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.request.json().value("move_order").toString(),
             QStringLiteral(R"([{"from_volume_id":301,"to_volume_id":302}])"));
    QCOMPARE(shelfBook->getVolume(1)->orderNum, 2);
    QCOMPARE(shelfBook->getVolume(2)->orderNum, 1);
    QCOMPARE(shelfBook->getVolume(3)->orderNum, 3);
    QCOMPARE(dbInt("select orderNum from tb_volume where localId = 1"), 2);
    const QList<T_JobData> rows = outcome.written;
    QCOMPARE(rows.size(), 1);
    // The row records which volume was moved to which, by local id, and not the new order numbers.
    // In the request the same pair appears as service ids 301 and 302.
    QCOMPARE(jsonObject(rows[0].content), QJsonObject({{"localFromVolumeId", 1}, {"localToVolumeId", 2}}));
}

// Lists calls that fetch data and do not change it. The uid column is the signed-in author, and
// done says whether the call should go out.
void TestBookJobManager::plainRequestsNeedTheirIds_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("uid");
    QTest::addColumn<bool>("done");

    // Kept as named operations, so that the same call can appear in more than one row, as the
    // chapter menu does with and without an author.
    const Operation chapterInfo = [] {
        TC_Chapter_Query request;
        return jobs()->chapter_info(request);
    };
    const Operation chapterMenu = [] {
        TC_Chapter_List request(100, QStringLiteral("asc"));
        return jobs()->chapter_menu(request);
    };
    const Operation volumeMenu = [] {
        TC_Volume_List request;
        return jobs()->volume_menu(request);
    };
    QTest::newRow("chapter text without an author") << chapterInfo << 0 << false;
    QTest::newRow("chapter menu without an author") << chapterMenu << 0 << false;
    QTest::newRow("volume menu without an author") << volumeMenu << 0 << false;
    QTest::newRow("chapter menu") << chapterMenu << kAuthor << true;
    // The author is valid here, so the negative book id alone must be what stops the call.
    QTest::newRow("outline list of a negative book id") << Operation([] {
        TC_BookOutline_Query request;
        request.bookId = -1;
        return jobs()->outline_list(request);
    }) << kAuthor << false;
    // The outline list goes out with uid 0, which the chapter and volume menus refuse.
    QTest::newRow("outline list does not ask for the author") << Operation([] {
        TC_BookOutline_Query request;
        request.bookId = 100;
        return jobs()->outline_list(request);
    }) << 0 << true;
}

void TestBookJobManager::plainRequestsNeedTheirIds()
{
    QFETCH(Operation, operation);
    QFETCH(int, uid);
    QFETCH(bool, done);

    // Changed on the shared manager before the call, because the operations read the author from
    // there and not from their request.
    CPublicManager::instance()->authorInfo.uid = uid;
    // These calls either fail without a request or succeed by starting one, so done also tells
    // run() whether to wait.
    const Outcome outcome = run(operation, done);
    QCOMPARE(outcome.done, done);
    QCOMPARE(outcome.sent, done);
    // Holds for the calls that were sent too: a fetch has nothing to keep for later, so it is not
    // queued.
    QVERIFY(jobRows().isEmpty());
    if (done)
        QCOMPARE(outcome.request.header("userdata").split(',').value(0), QByteArray::number(uid));
}

// The test class is defined in a source file, so the code that moc generates for its Q_OBJECT is
// included after it, in the same translation unit.
QUILLORY_TEST_MAIN(TestBookJobManager)
#include "tst_bookjobmanager.moc"
