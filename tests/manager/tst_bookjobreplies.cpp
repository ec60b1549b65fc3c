/*
 * Lays books, volumes, chapters and queued job rows in the test database, gives the fake service a
 * reply per path, and checks what the exchange leaves in the book in memory, in the tables, in the
 * job queue and in the UI manager's signals. Requests start in one of three ways:
 * CJobManager::execUserJob works off queued rows, the ask helpers and the list tests call the book
 * job manager, and one test calls COrvaneHttp directly. Replies arrive asynchronously, so a test
 * lets m_queue settle before it compares. The helpers count on local id 1 for the book, which is
 * why init resets the books first.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <functional>

#include "bookjobfixture.h"
#include "common/helpers.h"
#include "jobqueuefixture.h"
#include "remote/apirecords_books.h"

using namespace bookjob;

// Canned replies of the fake service through the real router into the book
// job manager.

namespace {

const QString kBookAdd = QStringLiteral("/books/addBook");
const QString kBookInfo = QStringLiteral("/books/bookinfo");
const QString kVolumeAdd = QStringLiteral("/volume/addVolume");
const QString kChapterAdd = QStringLiteral("/chapter/addChapter");
const QString kChapterEdit = QStringLiteral("/chapter/editChapter");
const QString kChapterRecycle = QStringLiteral("/chapter/recycle");
const QString kChapterText = QStringLiteral("/chapter/chapter");
const QString kChapters = QStringLiteral("/chapter/getChapters");
const QString kChapterList = QStringLiteral("/chapter/chapterList");
const QString kVolumeList = QStringLiteral("/volume/volumeList");

CBookJobManager *jobs()
{
    return CBookJobManager::instance();
}

// Looks the book up afresh by local id 1, so a test sees the object the manager holds after the
// replies and not one kept from before.
T_Book *shelfBook()
{
    return CPublicManager::instance()->getBook(1);
}

// A missing row or a NULL also reads as 0 here, so a comparison with 0 means something just where
// the test has laid the row itself.
int dbInt(const QString &statement)
{
    return dbtest::scalar(statement).toInt();
}

// Book 1 (server 100) with volume 1 (server 300) and chapter 1 (server 500).
T_Book *layKnownBook()
{
    const int book = insertBook(100);
    insertChapter(book, insertVolume(book, 300, 1), 500, 1);
    return loadBook(book);
}

// Puts a row straight into the job table with no server ids and sends nothing; a later execUserJob
// picks it up. A failed QVERIFY returns from this helper and not from the test, which runs on but
// is marked as failed.
void queueRow(int jobType, const QString &content, int localVolumeId = 0, int localChapterId = 0, int ext1 = 0)
{
    T_Http_Custom custom;
    custom.jobType = jobType;
    custom.localBookId = 1;
    custom.localVolumeId = localVolumeId;
    custom.localChapterId = localChapterId;
    QVERIFY(COrvaneDb::instance()->addLocalJob(custom, content, 1700000000, ext1));
}

// The male tree: category 10 with its child 10057.
void layCategoryTree()
{
    // init puts an empty TS_Books_GetCate in place before the next data row, so this tree does not
    // reach other tests.
    auto male = std::make_shared<TS_Books_CateList>();
    male->count = 1;
    male->items = newCateItems(1);
    male->items[0].cateId = 10;
    male->items[0].childCount = 1;
    male->items[0].children = newCateItems(1);
    male->items[0].children[0].cateId = 10057;
    // The child names its parent as well as hanging below it: 10057 has fId 10, the value its data
    // row expects as cateFid.
    male->items[0].children[0].fId = 10;
    CPublicManager::instance()->cateData.male = male;
}

// Returns once the request is accepted, not once it is answered, so the caller has to settle the
// queue before reading the book. custom carries local book id 1 beside server id 100; the
// request's own bookId repeats the server id.
void askBookInfo()
{
    TC_Books_Query request;
    request.custom.jobType = WriteJob_BookInfo;
    request.custom.localBookId = 1;
    request.custom.bookId = 100;
    request.bookId = 100;
    QVERIFY(jobs()->books_info(request));
}

// Asks for server chapter 500 without giving a local chapter id, so the reply has to be matched to
// the chapter in memory by its server id.
void askChapterText()
{
    TC_Chapter_Query request;
    request.custom.jobType = WriteJob_ChapterContent;
    request.custom.localBookId = 1;
    request.custom.bookId = 100;
    request.custom.chapterId = 500;
    request.bookId = 100;
    request.chapterId = 500;
    QVERIFY(jobs()->chapter_info(request));
}

// volume_id is the service's id, not the local one. The name is built from the chapter id, so 501
// arrives as 第501章 and can be recognised after the insert.
QJsonObject menuEntry(int chapterId, int orderNum, int volumeId)
{
    return {{"chapter_id", chapterId}, {"order_num", orderNum}, {"volume_id", volumeId}, {"book_id", 100},
            {"chapter_name", QStringLiteral("第%1章").arg(chapterId)}, {"status", 1}};
}

}

// Lets a QVariant hold the chapter pointer, which editConflict takes back out of the recorded
// signal with value<T_Chapter *>().
Q_DECLARE_METATYPE(T_Chapter *)

class TestBookJobReplies : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void serverIdsReachLaterRows();
    void bookAddWithoutServerIdChangesNothing();
    void bookInfoParentCategory_data();
    void bookInfoParentCategory();
    void chapterListStopsAtUnknownVolume();
    void volumeListCreatesUnknownVolume();
    void editConflict_data();
    void editConflict();
    void conflictingTextGoesToTheMerge();
    void progressClearedAtChangeCount();

private:
    // One fixture serves the whole run: initTestCase starts it, init resets it before each test.
    JobQueueFixture m_queue;
};

// Runs once. The pointer type is registered before a QSignalSpy is set up, since a spy can record
// an argument just when the meta-object system knows its type.
void TestBookJobReplies::initTestCase()
{
    qRegisterMetaType<T_Chapter *>();
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(m_queue.start());
}

// Runs before each test function and again before each of its data rows. The sign-in follows the
// queue's reset so that it belongs to the fresh state, and the category trees are emptied because
// bookInfoParentCategory fills one.
void TestBookJobReplies::init()
{
    QVERIFY(m_queue.reset());
    m_queue.signIn();
    CPublicManager::instance()->cateData = TS_Books_GetCate();
    QVERIFY(resetBooks());
}

// The book's server id reaches the queued volume row, the volume's the
// chapter row, so each goes out with the ids of what came before; a later
// change of the chapter names its volume by the id it has now.
void TestBookJobReplies::serverIdsReachLaterRows()
{
    insertChapter(insertBook(0), insertVolume(1, 0, 1), 0, 1);
    QVERIFY(loadBook(1));
    // The rows go in as book, volume, chapter, the order in which the ids become known. None
    // carries a server id, so the 100 and 300 in the later requests can come just from the
    // replies.
    queueRow(WriteJob_BookAdd, QStringLiteral("新书"));
    queueRow(WriteJob_VolumeAdd, QStringLiteral("第一卷"), 1, 0, 1);
    queueRow(WriteJob_ChapterAdd, QStringLiteral("第一章"), 1, 1, 1);
    m_queue.service.setReply(kBookAdd, FakeReply::envelope(200, QJsonObject{{"book_id", 100}, {"local_id", 1}}));
    m_queue.service.setReply(kVolumeAdd, FakeReply::envelope(200, QJsonObject{{"volume_id", 300}}));
    m_queue.service.setReply(kChapterAdd, FakeReply::envelope(200, QJsonObject{{"chapter_id", 500}}));

    CJobManager::instance()->execUserJob();
    QVERIFY(m_queue.service.waitForRequests(3));
    QVERIFY(m_queue.settle());

    // value(0) gives an empty request when none was made, so a missing call shows up as 0 against
    // 100 and not as a read past the end of the list.
    QCOMPARE(m_queue.service.requestsTo(kVolumeAdd).value(0).json().value("book_id").toInt(), 100);
    const QJsonObject chapterAdd = m_queue.service.requestsTo(kChapterAdd).value(0).json();
    QCOMPARE(chapterAdd.value("book_id").toInt(), 100);
    QCOMPARE(chapterAdd.value("volume_id").toInt(), 300);
    // An id has to land in the object itself, in its children in memory (the chapter takes bookId
    // 100 and volumeId 300) and in the tables. The answered rows are gone from the queue.
    const T_Book *book = shelfBook();
    QCOMPARE(book->bookId, 100);
    QVERIFY(book->chaptersLoaded);
    QCOMPARE(book->volumes[0]->volumeId, 300);
    QCOMPARE(book->chapters[0]->bookId, 100);
    QCOMPARE(book->chapters[0]->chapterId, 500);
    QCOMPARE(book->chapters[0]->volumeId, 300);
    QCOMPARE(dbInt("select bookId from tb_book"), 100);
    QCOMPARE(dbInt("select volumeId from tb_volume"), 300);
    QCOMPARE(dbInt("select chapterId from tb_chapter"), 500);
    QVERIFY(jobRows().isEmpty());

    // The recycle request gives local ids alone, so the volume_id 300 that goes out is filled in
    // from what the add replies left behind.
    TC_Chapter_Recycle recycle;
    recycle.custom.jobType = WriteJob_ChapterRecycle;
    recycle.custom.localBookId = 1;
    recycle.custom.localChapterId = 1;
    QVERIFY(jobs()->chapter_recycle(recycle, false));
    QTRY_VERIFY(!m_queue.service.requestsTo(kChapterRecycle).isEmpty());
    QCOMPARE(m_queue.service.requestsTo(kChapterRecycle).value(0).json().value("volume_id").toInt(), 300);
}

// Code 200 with book_id 0 is not a finished add: the 0 must not be taken as a new id, and the row
// must not be dropped, or the book would stay unknown to the service.
void TestBookJobReplies::bookAddWithoutServerIdChangesNothing()
{
    insertVolume(insertBook(0), 0, 1);
    QVERIFY(loadBook(1));
    queueRow(WriteJob_BookAdd, QStringLiteral("新书"));
    queueRow(WriteJob_VolumeAdd, QStringLiteral("第一卷"), 1, 0, 1);
    m_queue.service.setReply(kBookAdd, FakeReply::envelope(200, QJsonObject{{"book_id", 0}, {"local_id", 1}}));

    CJobManager::instance()->execUserJob();
    // One request is awaited, then the queue settles. The volume's add has to stay back, because
    // it would go out with book id 0.
    QVERIFY(m_queue.service.waitForRequests(1));
    QVERIFY(m_queue.settle());

    QCOMPARE(shelfBook()->bookId, 0);
    QCOMPARE(dbInt("select bookId from tb_book"), 0);
    // The add answered without its id stays for the next try.
    const QList<T_JobData> rows = jobRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].jobType, WriteJob_BookAdd);
    QCOMPARE(rows[1].jobType, WriteJob_VolumeAdd);
    QCOMPARE(rows[1].bookId, 0);
    QVERIFY(m_queue.service.requestsTo(kVolumeAdd).isEmpty());
}

// The category tree is asked first; the digits of the id decide just for a category that the tree
// does not hold.
void TestBookJobReplies::bookInfoParentCategory_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("parentId");

    // This id shows which rule wins: its first four digits would give 1005, but the tree has it
    // below 10.
    QTest::newRow("child of a top category") << 10057 << 10;
    QTest::newRow("in no tree: its first four digits") << 123456 << 1234;
    QTest::newRow("four digits: its own parent") << 1234 << 1234;
    // 57 has no four digits to cut, so cateId and cateFid both end up as 57.
    QTest::newRow("fewer digits: its own parent") << 57 << 57;
}

void TestBookJobReplies::bookInfoParentCategory()
{
    QFETCH(int, cateId);
    QFETCH(int, parentId);

    QVERIFY(layKnownBook());
    layCategoryTree();
    m_queue.service.setReply(kBookInfo, FakeReply::envelope(200, QJsonObject{{"book_id", 100},
                                                                             {"cate_id", cateId},
                                                                             {"channel_type", 1},
                                                                             {"book_name", "新名"},
                                                                             {"intro", "简介"},
                                                                             {"word_num", 12345},
                                                                             {"cover", ""}}));
    askBookInfo();
    QVERIFY(m_queue.settle());

    const T_Book *book = shelfBook();
    QCOMPARE(book->cateId, cateId);
    QCOMPARE(book->cateFid, parentId);
    QCOMPARE(book->bookName, QStringLiteral("新名"));
    QCOMPARE(book->intro, QStringLiteral("简介"));
    // The shelf counts the book's own chapters, never the service's figure.
    QCOMPARE(book->wordNum, 10);
    // The reply carries no parent, so the stored value proves that the derived one is written
    // together with the service's fields.
    QCOMPARE(dbInt("select cateFid from tb_book"), parentId);
    QCOMPARE(dbtest::scalar("select bookName from tb_book").toString(), QStringLiteral("新名"));
}

// Entries before the chapter of an unknown volume are applied, the rest
// wait for the volume.
void TestBookJobReplies::chapterListStopsAtUnknownVolume()
{
    QVERIFY(layKnownBook());
    // Chapter 500 is known with order 1 and moves to 3, 501 is new in the known volume 300, 502
    // names volume 399, which the book does not have, and 503 is in volume 300 again.
    const QJsonArray menu{menuEntry(500, 3, 300), menuEntry(501, 4, 300), menuEntry(502, 5, 399),
                          menuEntry(503, 6, 300)};
    m_queue.service.setReply(kChapterList, FakeReply::envelope(200, QJsonObject{{"menu", menu}, {"order", "asc"}}));
    TC_Chapter_List request;
    request.custom.jobType = WriteJob_ChapterList;
    request.custom.localBookId = 1;
    request.custom.bookId = 100;
    request.bookId = 100;
    request.order = QStringLiteral("asc");
    QVERIFY(jobs()->chapter_menu(request));
    QVERIFY(m_queue.settle());

    const T_Book *book = shelfBook();
    QCOMPARE(book->getChapterByServerId(500)->orderNum, 3);
    const T_Chapter *added = book->getChapterByServerId(501);
    QVERIFY(added);
    QCOMPARE(added->localVolumeId, 1);
    QCOMPARE(added->name, QStringLiteral("第501章"));
    QVERIFY(!book->getChapterByServerId(502));
    // 503 would fit into volume 300, yet it has to be absent: the list is left at 502, not merely
    // thinned by it.
    QVERIFY(!book->getChapterByServerId(503));
    QCOMPARE(dbInt("select orderNum from tb_chapter where chapterId = 500"), 3);
    QCOMPARE(dbInt("select count(*) from tb_chapter"), 2);
}

void TestBookJobReplies::volumeListCreatesUnknownVolume()
{
    QVERIFY(layKnownBook());
    // A chapter the service placed in a volume the client has not heard of.
    insertChapter(1, 1, 501, 2);
    // Just the server id of the volume changes, so chapter 501 still sits in local volume 1 while
    // it names volume 301. The statement bypasses the memory, hence the reload after it.
    QVERIFY(dbtest::exec("update tb_chapter set volumeId = 301 where chapterId = 501"));
    QVERIFY(loadBook(1));
    const QJsonArray volumes{QJsonObject{{"id", 300}, {"book_id", 100}, {"order_num", 2}, {"volume_name", "改名卷"}},
                             QJsonObject{{"id", 301}, {"book_id", 100}, {"order_num", 1}, {"status", 1},
                                         {"volume_name", "新卷"}}};
    m_queue.service.setReply(kVolumeList, FakeReply::envelope(200, volumes));
    // No local book id is given, so the reply has to find the book by server id 100.
    TC_Volume_List request;
    request.custom.jobType = WriteJob_VolumeList;
    request.custom.bookId = 100;
    request.bookId = 100;
    QVERIFY(jobs()->volume_menu(request));
    QVERIFY(m_queue.settle());

    const T_Book *book = shelfBook();
    QCOMPARE(book->volumes.size(), 2);
    QCOMPARE(book->getVolumeByServerId(300)->volumeName, QStringLiteral("改名卷"));
    const T_Volume *created = book->getVolumeByServerId(301);
    QVERIFY(created);
    // Local id 1 belongs to volume 300, so the new volume needs a higher one. The reply has no
    // creation time, and the volume is stamped with the present, checked to within 60 seconds.
    QVERIFY(created->localId > 1);
    QVERIFY(qAbs(created->createTime - serverNow()) < 60);
    // Creating volume 301 also pulls in the chapter that was waiting for it, in memory and in the
    // table; chapter 500 keeps local volume 1.
    QCOMPARE(book->getChapterByServerId(501)->localVolumeId, created->localId);
    QCOMPARE(book->getChapterByServerId(500)->localVolumeId, 1);
    QCOMPARE(dbInt("select localVolumeId from tb_chapter where chapterId = 501"), created->localId);
    QCOMPARE(dbtest::scalar("select volumeName from tb_volume where volumeId = 300").toString(),
             QStringLiteral("改名卷"));
}

void TestBookJobReplies::editConflict_data()
{
    QTest::addColumn<int>("chapterId");
    QTest::addColumn<bool>("marked");

    QTest::newRow("known chapter: flagged, stored, told") << 500 << true;
    QTest::newRow("chapter not in memory: nothing") << 999 << false;
}

// The conflict comes inside a reply of code 200, so the code alone does not tell whether the edit
// was taken.
void TestBookJobReplies::editConflict()
{
    QFETCH(int, chapterId);
    QFETCH(bool, marked);

    QVERIFY(layKnownBook());
    queueRow(WriteJob_ChapterText, QStringLiteral("本地正文"), 1, 1);
    // The chapter's server ids, as its add's reply writes them into its rows.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_job set bookId = 100, chapterId = 500")));
    m_queue.service.setReply(
        kChapterEdit, FakeReply::envelope(200, QJsonObject{{"book_id", 100}, {"chapter_id", chapterId}, {"conflict", true}}));
    // The spies have to exist before the job runs, since they record just what is emitted after
    // their construction.
    QSignalSpy conflicts(CUiManager::instance(), &CUiManager::sig_ChapterConflict);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);

    CJobManager::instance()->execUserJob();
    QVERIFY(m_queue.service.waitForRequests(1));
    QVERIFY(m_queue.settle());

    T_Chapter *chapter = shelfBook()->getChapter(1);
    QCOMPARE(chapter->conflict, marked ? 1 : 0);
    QCOMPARE(dbInt("select conflict from tb_chapter"), marked ? 1 : 0);
    QCOMPARE(conflicts.size(), marked ? 1 : 0);
    QCOMPARE(tips.size(), marked ? 1 : 0);
    // A failed size comparison above returns from the test, so the first recorded signal can be
    // read here without another check.
    if (marked) {
        QCOMPARE(conflicts[0][0].value<T_Chapter *>(), chapter);
        QCOMPARE(tips[0][0].toString(), QStringLiteral("章节同步冲突，请确定章节版本"));
        QCOMPARE(tips[0][2].toInt(), 3000);
    }
}

// The merge dialog gets the service's text of a conflicting chapter; the
// author's text stays, whether the text comes alone or in a content list.
void TestBookJobReplies::conflictingTextGoesToTheMerge()
{
    QVERIFY(layKnownBook());
    QVERIFY(dbtest::exec("update tb_chapter set conflict = 1"));
    T_Chapter *chapter = loadBook(1)->getChapter(1);
    // Memory and table hold different texts on purpose, 作者的正文 here and "text 1" in the row, so a
    // write to either would show.
    chapter->content = QStringLiteral("作者的正文");
    // The service's version is newer than any stamp of this chapter here.
    chapter->updateTime = int(serverNow()) - 60;
    const int theirTime = int(serverNow()) + 1;
    const QJsonObject service{{"book_id", 100}, {"chapter_id", 500}, {"content", "云端正文"},
                              {"chapter_name", "云端章"}, {"word_count", 4}, {"status", 1}, {"order_num", 1},
                              {"update_time", theirTime}};
    m_queue.service.setReply(kChapterText, FakeReply::envelope(200, service));
    QSignalSpy cloud(CUiManager::instance(), &CUiManager::sig_ChapterConflictContent);

    askChapterText();
    QVERIFY(m_queue.settle());
    QCOMPARE(cloud.size(), 1);
    QCOMPARE(cloud[0][1].toString(), QStringLiteral("云端正文"));
    QCOMPARE(chapter->content, QStringLiteral("作者的正文"));
    // The text kept for the merge goes out no older than the service's
    // version: a choice saved in the same second is not refused again.
    QCOMPARE(chapter->updateTime, theirTime);
    QCOMPARE(dbtest::scalar("select content from tb_chapter").toString(), QStringLiteral("text 1"));

    m_queue.service.setReply(kChapters, FakeReply::envelope(200, QJsonArray{service}));
    TC_Chapter_GetChapters list;
    list.custom.jobType = WriteJob_ChapterGetChapters;
    list.custom.localBookId = 1;
    list.custom.bookId = 100;
    list.chapterIds = QStringLiteral("500");
    // This goes past the book job manager to the HTTP layer; the reply is a JSON array, and its
    // single entry is the same object as in the first half.
    COrvaneHttp::instance()->chapter_getChapters_asyn(list);
    QVERIFY(m_queue.settle());
    QCOMPARE(cloud.size(), 2);
    QCOMPARE(cloud[1][1].toString(), QStringLiteral("云端正文"));
    QCOMPARE(chapter->content, QStringLiteral("作者的正文"));
    QCOMPARE(dbtest::scalar("select content from tb_chapter").toString(), QStringLiteral("text 1"));

    // The merge settled, the list's text and data are taken.
    chapter->conflict = 0;
    chapter->content = QStringLiteral("text 1");
    COrvaneHttp::instance()->chapter_getChapters_asyn(list);
    QVERIFY(m_queue.settle());
    QCOMPARE(chapter->content, QStringLiteral("云端正文"));
    QCOMPARE(chapter->name, QStringLiteral("云端章"));
    QCOMPARE(dbtest::scalar("select content from tb_chapter").toString(), QStringLiteral("云端正文"));
    // The book's total follows the chapter taken over: its one chapter now counts the 4 words of
    // the reply.
    QCOMPARE(shelfBook()->wordNum, 4);
    QCOMPARE(cloud.size(), 2);
}

// Replies of other codes still count: each reply is one change answered.
void TestBookJobReplies::progressClearedAtChangeCount()
{
    // Two of four changes are answered. The first refusal makes it 3, the second reaches 4 and
    // clears the flag and both counters, and a third reply with nothing pending must leave the
    // progress at 0.
    T_Book *book = layKnownBook();
    book->changed = true;
    book->changeCount = 4;
    book->syncProgress = 2;
    m_queue.service.setReply(kBookInfo, FakeReply::envelope(400, QJsonObject(), QStringLiteral("refused")));

    askBookInfo();
    QVERIFY(m_queue.settle());
    QCOMPARE(book->syncProgress, 3);
    QVERIFY(book->changed);

    askBookInfo();
    QVERIFY(m_queue.settle());
    QVERIFY(!book->changed);
    QCOMPARE(book->changeCount, 0);
    QCOMPARE(book->syncProgress, 0);

    askBookInfo();
    QVERIFY(m_queue.settle());
    QCOMPARE(book->syncProgress, 0);
}

QUILLORY_TEST_MAIN(TestBookJobReplies)
#include "tst_bookjobreplies.moc"
