/*
 * Checks what becomes of a stored job row when the job manager runs it: a request with a certain
 * path and body, a wait, or a refusal as unsendable. The rows are built by hand and passed
 * straight to execUserJob(), without being written to the job table. What they name is looked up
 * on a small shelf that init() lays anew before each case, so the local and server ids in the
 * tables are those of layShelf(). A fake service records the requests.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include "../remote/apioperationharness.h"
#include "bookjobfixture.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "remote/corvaneurl.h"

using namespace bookjob;

namespace {

// The creation time of the rows made here. Requests carry it as their time unless a case shows
// another rule.
constexpr int kRowTime = 1700000000;
// The version time of the fixture's chapters.
constexpr int kChapterVersion = 500;

// The shelf of every test: book 1 (server 100) with volume 1 (server 300)
// and volume 2 (not yet on the service); chapter 1 (server 500) and chapter
// 2 (not yet on the service) in volume 1. Local ids 9 name nothing.
bool layShelf()
{
    const int book = insertBook(100);
    const int volume = insertVolume(book, 300, 1);
    insertVolume(book, 0, 2);
    insertChapter(book, volume, 500, 1);
    insertChapter(book, volume, 0, 2);
    // The rows name the book by local id 1, so the shelf is of use only if the emptied table
    // counts from 1 again. The book must also be loaded, because the jobs look up volumes and
    // chapters in memory.
    return book == 1 && loadBook(book);
}

// A complete row whose ids all exist on the shelf, so that a case changes only what it is about.
// The meaning of ext1 depends on the type: the order number for an added chapter, the local id for
// an outline.
T_JobData stored(int jobType, const QString &content, int ext1 = 0)
{
    T_JobData row;
    row.uid = kAuthor;
    row.jobId = 42;
    row.jobType = jobType;
    row.localBookId = 1;
    row.bookId = 100;
    row.localVolumeId = 1;
    row.volumeId = 300;
    row.localChapterId = 1;
    row.chapterId = 500;
    row.content = content;
    row.createTime = kRowTime;
    row.ext1 = ext1;
    return row;
}

// Works on a copy and replaces the server ids alone; the local ids still point to the shelf.
T_JobData withIds(T_JobData row, int bookId, int volumeId)
{
    row.bookId = bookId;
    row.volumeId = volumeId;
    return row;
}

// Lists travel as text inside the request and are compared as text, so the expected value must be
// written in the same compact form.
QString compact(const QJsonValue &value)
{
    return value.isArray() ? compactJson(value.toArray()) : compactJson(value.toObject());
}

}

// Qt Test keeps table values in QVariant, which needs both types declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(T_JobData)
Q_DECLARE_METATYPE(JobRun)

class TestBookJobExec : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sendsStoredRow_data();
    void sendsStoredRow();
    void rowNotSent_data();
    void rowNotSent();
    void moveListWithoutTimeTakesNow();
    void bookEditRow();
    void chapterAddRowLogsItsLines();

private:
    // Runs the row and returns the one request it became.
    FakeRequest runAndRecord(const T_JobData &row, JobRun &result);

    // Must stay above m_harness: members are initialised in the order of their declaration, and
    // the harness is given a reference to this service.
    FakeWritingService m_service;
    ApiOperationHarness m_harness{m_service};
};

void TestBookJobExec::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(m_harness.start(this));
}

// Clears the recorded requests first, so that a test can expect a count of exactly one, then lays
// the shelf on empty tables.
void TestBookJobExec::init()
{
    m_harness.reset();
    QVERIFY(resetBooks());
    QVERIFY(layShelf());
}

// The two arguments the harness passes are left unused, because execUserJob() makes its request
// through its own objects. The run's result goes out through the reference, the recorded request
// as the return value.
FakeRequest TestBookJobExec::runAndRecord(const T_JobData &row, JobRun &result)
{
    return m_harness.sendAndRecord(
        [&](COrvaneHttp &, const T_Http_Custom &) { result = CBookJobManager::instance()->execUserJob(row); },
        T_Http_Custom());
}

void TestBookJobExec::sendsStoredRow_data()
{
    QTest::addColumn<T_JobData>("row");
    QTest::addColumn<QString>("path");
    // The keys the row decides; keys of "absent" must not be sent at all.
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<QStringList>("absent");

    const QString moveOrder = QStringLiteral("move_order");
    // For this type the content is the plain book name, not JSON, and local_id is the book's local
    // id.
    QTest::newRow("1002 book add: the name and the row time")
        << stored(WriteJob_BookAdd, QStringLiteral("新书")) << "/books/addBook"
        << QJsonObject{{"book_name", "新书"}, {"update_time", kRowTime}, {"local_id", 1}, {"cover", ""}}
        << QStringList();
    // Recycle and restore of a book share one path and differ in status: 0 puts it in the bin, 1
    // takes it out.
    QTest::newRow("1005 book recycle") << stored(WriteJob_BookRecycle, QString()) << "/books/recycle"
                                       << QJsonObject{{"book_id", 100}, {"status", 0}, {"update_time", kRowTime}}
                                       << QStringList();
    QTest::newRow("1029 book restore") << stored(WriteJob_BookRestore, QString()) << "/books/recycle"
                                       << QJsonObject{{"book_id", 100}, {"status", 1}} << QStringList();
    QTest::newRow("1028 book hard delete") << stored(WriteJob_BookDeleteHard, QString()) << "/books/delBook"
                                           << QJsonObject{{"book_id", 100}, {"update_time", kRowTime}}
                                           << QStringList();
    // T + 3, but never later than the chapter's own version (500 in the
    // fixture): the service's copy must not be newer than the edits after it.
    QTest::newRow("1008 chapter add: order 3, at most the chapter's version")
        << stored(WriteJob_ChapterAdd, QStringLiteral("第三章"), 3) << "/chapter/addChapter"
        << QJsonObject{{"chapter_name", "第三章"}, {"update_time", kChapterVersion}, {"book_id", 100},
                       {"volume_id", 300}, {"local_id", 1}}
        << QStringList();

    const QJsonObject known{{"chapter_name", "a"}, {"local_id", 3}, {"local_volume_id", 1}, {"volume_id", 0}};
    const QJsonObject gone{{"chapter_name", "b"}, {"local_id", 4}, {"local_volume_id", 9}, {"volume_id", 0}};
    // insert() replaces the value of a key that exists, so the expected objects differ from the
    // stored ones in volume_id alone.
    QJsonObject knownSent = known;
    knownSent.insert("volume_id", 300);
    QJsonObject goneSent = gone;
    goneSent.insert("volume_id", -1);
    // Local volume 1 is on the shelf and gives 300. Local volume 9 is not, so its chapter is still
    // sent, with -1. One lost volume does not hold back the rest of the batch.
    QTest::newRow("1009 batch: server volume ids, -1 for a volume the book lost")
        << stored(WriteJob_ChapterBatchCreate, compact(QJsonArray{known, gone})) << "/chapter/batchCreateChapter"
        << QJsonObject{{"book_id", 100}, {"update_time", kRowTime}, {"list", compact(QJsonArray{knownSent, goneSent})}}
        << QStringList();

    // The content is the status as text.
    QTest::newRow("1010 restore") << stored(WriteJob_ChapterRecycle, "1") << "/chapter/recycle"
                                  << QJsonObject{{"status", 1}, {"book_id", 100}, {"chapter_id", 500},
                                                 {"volume_id", 300}, {"update_time", kRowTime}}
                                  << QStringList();
    // The row is sent all the same; a text that does not convert counts as 0, which is the status
    // for the bin.
    QTest::newRow("1010 text that is no number reads 0") << stored(WriteJob_ChapterRecycle, "x") << "/chapter/recycle"
                                                         << QJsonObject{{"status", 0}} << QStringList();
    QTest::newRow("1011 chapter hard delete") << stored(WriteJob_ChapterDelete, QString()) << "/chapter/delChapter"
                                              << QJsonObject{{"book_id", 100}, {"chapter_id", 500},
                                                             {"update_time", kRowTime}}
                                              << QStringList();
    // Only the keys found in the stored JSON go out. An empty chapter_name sent along with the
    // text could otherwise be taken for a new name.
    QTest::newRow("1017 text only sends no name")
        << stored(WriteJob_ChapterEdit, R"({"content":"正文"})") << "/chapter/editChapter"
        << QJsonObject{{"content", "正文"}, {"update_time", kRowTime}, {"chapter_id", 500}}
        << QStringList{"chapter_name"};
    QTest::newRow("1017 name only sends no text")
        << stored(WriteJob_ChapterEdit, R"({"name":"新名"})") << "/chapter/editChapter"
        << QJsonObject{{"chapter_name", "新名"}} << QStringList{"content"};
    // The stored move has local ids, and the server ids are looked up when it is run: chapter 1
    // gives 500 and volume 1 gives 300. Chapter 9 as the target gives 0 and the move still goes
    // out, whereas a missing chapter to be moved makes the row wait.
    QTest::newRow("1018 move whose target chapter is gone: target 0")
        << stored(WriteJob_ChapterMove, R"({"localFromVolumeId":1,"localToVolumeId":1,"localFromChapterId":1,)"
                                        R"("localToChapterId":9,"direction":1})")
        << "/chapter/move"
        << QJsonObject{{"book_id", 100}, {"update_time", kRowTime},
                       {moveOrder, R"([{"direction":1,"from_chapter_id":500,"to_chapter_id":0,"to_volume_id":300}])"}}
        << QStringList();
    // The row holds the text but no name, so the name is read from the loaded chapter. The row
    // time goes out as create_time here.
    QTest::newRow("1019 snapshot takes the chapter's current name")
        << stored(WriteJob_ChapterSnapshot, QStringLiteral("旧文")) << "/chapter/contentBlade"
        << QJsonObject{{"content", "旧文"}, {"chapter_name", "chapter 1"}, {"create_time", kRowTime}}
        << QStringList();
    const QString moves = R"([{"from_chapter_id":500,"update_time":1234}])";
    // The time sent is 1234 from the list and not the row's own time.
    QTest::newRow("1021 move list: the first element's time, the text unchanged")
        << stored(WriteJob_ChapterMoveList, moves) << "/chapter/appMoveChapter"
        << QJsonObject{{"book_id", 100}, {"update_time", 1234}, {moveOrder, moves}} << QStringList();
    // The 8 is the row's ext1. The content has no local id, so without ext1 the new outline could
    // not be matched to its local one.
    QTest::newRow("1022 outline create: local id from the extra key")
        << stored(WriteJob_OutlineCreate, R"({"title":"t","content":"c","type":2,"orderNum":4})", 8)
        << "/bookoutline/addOutline"
        << QJsonObject{{"local_id", 8}, {"update_time", kRowTime}, {"book_id", 100}, {"type", 2}, {"title", "t"},
                       {"content", "c"}}
        << QStringList();
    // The outline's server id comes from the content, as the row has no column for it.
    QTest::newRow("1023 outline update")
        << stored(WriteJob_OutlineUpdate, R"({"title":"t","content":"c","type":3,"outlineId":900})", 8)
        << "/bookoutline/editOutline"
        << QJsonObject{{"outline_id", 900}, {"type", 3}, {"title", "t"}, {"content", "c"}, {"book_id", 100}}
        << QStringList();
    QTest::newRow("1024 outline delete") << stored(WriteJob_OutlineDelete, R"({"outlineId":900,"type":1})", 8)
                                         << "/bookoutline/delOutline"
                                         << QJsonObject{{"outline_id", 900}, {"update_time", kRowTime}}
                                         << QStringList();
    // The local ids in the stored text stay behind; the list that is sent names the outlines by
    // their server ids alone.
    QTest::newRow("1027 outline move")
        << stored(WriteJob_OutlineMove, R"({"outlineId_from":901,"outlineId_to":902,"from_localId":1,"to_localId":2})")
        << "/bookoutline/move"
        << QJsonObject{{"book_id", 100}, {moveOrder, R"([{"from_outline_id":901,"to_outline_id":902}])"}}
        << QStringList();
    QTest::newRow("1031 volume add") << stored(WriteJob_VolumeAdd, QStringLiteral("第二卷"), 2) << "/volume/addVolume"
                                     << QJsonObject{{"book_id", 100}, {"volume_name", "第二卷"},
                                                    {"update_time", kRowTime}}
                                     << QStringList();
    QTest::newRow("1032 volume rename") << stored(WriteJob_VolumeRename, QStringLiteral("卷名")) << "/volume/editVolume"
                                        << QJsonObject{{"id", 300}, {"volume_name", "卷名"}} << QStringList();
    // The state goes out under the key type here, where books and chapters use status.
    QTest::newRow("1033 volume restore") << stored(WriteJob_VolumeDelete, "1") << "/volume/recycle"
                                         << QJsonObject{{"id", 300}, {"type", 1}, {"update_time", kRowTime}}
                                         << QStringList();
    // Volume 1 becomes 300, and volume 9, which the shelf does not have, becomes -1. As with the
    // batch, the row is sent and does not wait.
    QTest::newRow("1034 volume move: -1 for a volume the book lost")
        << stored(WriteJob_VolumeMove, R"({"localFromVolumeId":1,"localToVolumeId":9})") << "/volume/move"
        << QJsonObject{{moveOrder, R"([{"from_volume_id":300,"to_volume_id":-1}])"}, {"update_time", kRowTime}}
        << QStringList();
}

void TestBookJobExec::sendsStoredRow()
{
    QFETCH(T_JobData, row);
    QFETCH(QString, path);
    QFETCH(QJsonObject, sent);
    QFETCH(QStringList, absent);

    // Starts at a value the test does not expect, so a run that never set the result would fail
    // the next check.
    JobRun result = JobRun::Waiting;
    const FakeRequest request = runAndRecord(row, result);
    QCOMPARE(result, JobRun::Sent);
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(request.path, path);
    const QJsonObject body = request.json();
    // Only the listed keys are compared, so further keys in the body do no harm. A listed key that
    // is missing reads as undefined and fails; the body is printed with the key to show why.
    for (const QString &key : sent.keys())
        QVERIFY2(body.value(key) == sent.value(key), qPrintable(key + ": " + request.body));
    for (const QString &key : absent)
        QVERIFY2(!body.contains(key), qPrintable(key));
    // The row's ids, job id and type, with the continue flag.
    T_Http_Custom header;
    // The expected header is built from the same row with the flag set to 1, so the whole value
    // can be compared as one.
    COrvaneUrl::jobToCustom(row, header, 1);
    QCOMPARE(request.header("userdata"), header.userData());
    // Pins the place of the continue flag as well: it is the eighth of the comma-separated fields.
    QCOMPARE(request.header("userdata").split(',').value(7), QByteArray("1"));
}

// Waiting is for a row that names something without a server id or not on the shelf. Unsendable is
// for a row whose content or type can never make a request, however long it waits.
void TestBookJobExec::rowNotSent_data()
{
    QTest::addColumn<T_JobData>("row");
    QTest::addColumn<JobRun>("result");

    QTest::newRow("1032 volume id still 0 waits for it")
        << withIds(stored(WriteJob_VolumeRename, "v"), 100, 0) << JobRun::Waiting;
    // A negative id counts as missing just as 0 does.
    QTest::newRow("1032 negative volume id") << withIds(stored(WriteJob_VolumeRename, "v"), 100, -1) << JobRun::Waiting;
    QTest::newRow("1031 book not yet on the service") << withIds(stored(WriteJob_VolumeAdd, "v"), 0, 0)
                                                      << JobRun::Waiting;
    QTest::newRow("1033 volume id still 0") << withIds(stored(WriteJob_VolumeDelete, "0"), 100, 0) << JobRun::Waiting;
    // Both outlines must be known to the service: the valid 901 does not help while the other id
    // is 0.
    QTest::newRow("1027 outline id still 0")
        << stored(WriteJob_OutlineMove, R"({"outlineId_from":901,"outlineId_to":0})") << JobRun::Waiting;
    QTest::newRow("1018 moved chapter gone")
        << stored(WriteJob_ChapterMove, R"({"localFromVolumeId":1,"localToVolumeId":1,"localFromChapterId":9})")
        << JobRun::Waiting;
    T_JobData snapshot = stored(WriteJob_ChapterSnapshot, "x");
    snapshot.localChapterId = 9;
    QTest::newRow("1019 chapter gone") << snapshot << JobRun::Waiting;
    // The empty list is of the right kind, so it is the unknown book that decides the result here.
    T_JobData otherBook = stored(WriteJob_ChapterBatchCreate, "[]");
    otherBook.localBookId = 9;
    QTest::newRow("1009 book not on the shelf") << otherBook << JobRun::Waiting;
    // The string breaks off before its closing quote, so the text cannot be parsed.
    QTest::newRow("1017 damaged JSON") << stored(WriteJob_ChapterEdit, R"({"content":"cut)") << JobRun::Unsendable;
    QTest::newRow("1022 damaged JSON") << stored(WriteJob_OutlineCreate, "title") << JobRun::Unsendable;
    // This is valid JSON, but of the wrong kind: the batch needs an array.
    QTest::newRow("1009 an object where a list belongs") << stored(WriteJob_ChapterBatchCreate, "{}")
                                                          << JobRun::Unsendable;
    // With no first element there is no move to send and no time to take.
    QTest::newRow("1021 empty move list") << stored(WriteJob_ChapterMoveList, "[]") << JobRun::Unsendable;
    QTest::newRow("1013 a plain request is never stored") << stored(WriteJob_ChapterContent, QString())
                                                          << JobRun::Unsendable;
}

void TestBookJobExec::rowNotSent()
{
    QFETCH(T_JobData, row);
    QFETCH(JobRun, result);

    // The count is compared with its value before the call, so requests started earlier do not
    // matter.
    const int before = startedRequests();
    QCOMPARE(CBookJobManager::instance()->execUserJob(row), result);
    QCOMPARE(startedRequests(), before);
}

// A time of 0 in the first element counts as none, and the server's present time is sent in its
// place. The margin of 5 allows for the clock moving on between the request and the check.
void TestBookJobExec::moveListWithoutTimeTakesNow()
{
    JobRun result = JobRun::Waiting;
    const FakeRequest request =
        runAndRecord(stored(WriteJob_ChapterMoveList, R"([{"from_chapter_id":500,"update_time":0}])"), result);
    QCOMPARE(result, JobRun::Sent);
    QVERIFY(qAbs(request.json().value("update_time").toInt() - serverNow()) <= 5);
}

// The same edit is run twice, first for a book without a server id and then for one with it.
void TestBookJobExec::bookEditRow()
{
    const QString edit = R"({"bookName":"新名","intro":"简介","channelType":2,"cateId":11,"cateFid":3,)"
                         R"("coverUrl":"","localCover":""})";
    // Without a server id nothing goes out, but the book takes the values.
    QVERIFY(dbtest::exec("update tb_book set bookId = 0"));
    // Loaded after the update, so that the book in memory has no server id either.
    T_Book *book = loadBook(1);
    QVERIFY(book);
    T_JobData row = withIds(stored(WriteJob_BookEdit, edit), 0, 0);
    const int before = startedRequests();
    // The row waits, yet its values are applied during this call, in memory and in the database,
    // as the next checks show.
    QCOMPARE(CBookJobManager::instance()->execUserJob(row), JobRun::Waiting);
    QCOMPARE(startedRequests(), before);
    QCOMPARE(book->bookName, QStringLiteral("新名"));
    QCOMPARE(dbtest::scalar("select bookName from tb_book where localId = 1").toString(), QStringLiteral("新名"));

    // With one it is sent with both flags, and no second row is written.
    QVERIFY(dbtest::exec("update tb_book set bookId = 100"));
    // The shelf still has the book without a server id, so it is loaded again before the second
    // run.
    QVERIFY(loadBook(1));
    JobRun result = JobRun::Waiting;
    const FakeRequest request = runAndRecord(withIds(row, 100, 0), result);
    QCOMPARE(result, JobRun::Sent);
    QCOMPARE(request.path, QStringLiteral("/books/editBook"));
    QCOMPARE(request.json().value("book_name").toString(), QStringLiteral("新名"));
    const QList<QByteArray> header = request.header("userdata").split(',');
    QCOMPARE(header.value(7), QByteArray("1"));
    // The ninth field is a second flag that the edit sets besides the continue flag in the eighth.
    QCOMPARE(header.value(8), QByteArray("1"));
    // The row under test was never stored, so a row found here could come only from running the
    // edit.
    QVERIFY(jobRows().isEmpty());
}

// ignoreMessage() has to be called before the message is logged, and the test fails if an
// announced message does not come. Both lines are thereby required word for word.
void TestBookJobExec::chapterAddRowLogsItsLines()
{
    const T_JobData row = stored(WriteJob_ChapterAdd, QStringLiteral("第三章"), 3);
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("新建章节 == 第三章 [%1]").arg(timeToString(kRowTime))));
    // The time is the lower of the row time plus 3, 1700000003, and the chapter's version, 500, so
    // 500 is logged. The order number 3 is the row's ext1. The line before it has the row time
    // itself.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("create chapter name = 第三章 time : %1 orderNum : 3")
                                                    .arg(kChapterVersion)));
    JobRun result = JobRun::Waiting;
    runAndRecord(row, result);
    QCOMPARE(result, JobRun::Sent);
}

QUILLORY_TEST_MAIN(TestBookJobExec)
#include "tst_bookjobexec.moc"
