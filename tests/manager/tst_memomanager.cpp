/*
 * Follows memo changes from CMemoManager through memory, tb_memo and the job queue to the requests
 * a fake service receives. A local change is stored and queued first; it goes out at once when it
 * can, and otherwise the runner started by execUserJob() sends it later, once the ids it needs
 * exist. Changes that come from the service are stored without being queued. The tests share one
 * fixture, which init() resets and signs in, and they call settle() before checking requests so
 * that pending replies are done.
 */
#include "testmain.h"

#include <QRegularExpression>
#include <memory>

#include "common/bookrecords.h"
#include "common/jobtypes.h"
#include "jobqueuefixture.h"
#include "manager/cmemomanager.h"
#include "remote/apirecords_memo.h"

namespace {

const QString kAdd = JobQueueFixture::kMemoAdd;
const QString kEdit = JobQueueFixture::kMemoEdit;
const QString kDetail = JobQueueFixture::kMemoDetail;
const QString kChangeList = JobQueueFixture::kChangeList;

CMemoManager *memos()
{
    return CMemoManager::instance();
}

// With the default of 0 the memo is stored but has no server id, so its edits have to wait in the
// queue.
T_Memo *storedMemo(int memoId = 0)
{
    return JobQueueFixture::storedMemo(memoId);
}

// Copies the text and colour the memo has at this moment, so a test changes one field and leaves
// the rest. The memo is dereferenced unchecked and must exist.
TC_Memo_Edit editOf(const T_Memo *memo)
{
    TC_Memo_Edit edit(memo->localId, memo->memoId, 200, memo->content, memo->color, 0, 0, 0.0f, 0.0f, false, 0, 0);
    return edit;
}

// Reads the table and not the memo in memory, so a server id kept only in memory shows up here as
// 0.
int storedServerId(int localMemoId)
{
    return dbtest::scalar(QStringLiteral("select memoId from tb_memo where localId = %1").arg(localMemoId)).toInt();
}

}

class TestMemoManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void offlineAddReachesServiceThroughRunner();
    void editsFoldIntoOneRowSentWhole();
    void queuedEditSendsWhatItCarries_data();
    void queuedEditSendsWhatItCarries();
    void bindingWaitsForChapterServerId();
    void deletePurgesQueuedRows();
    void replayedChangesQueueNothing();
    void detailReplyUpdatesMemo();
    void unbindingDeletedChapterIsStored();

private:
    JobQueueFixture f;
};

void TestMemoManager::initTestCase()
{
    QVERIFY(f.start());
}

void TestMemoManager::init()
{
    QVERIFY(f.reset());
    f.signIn();
}

// Offline: the memo and its add row are stored and the add still goes out
// at once; an edit waits for the server id. The runner's add then gives the
// memo its id in tb_memo and in the queued edit, which follows.
void TestMemoManager::offlineAddReachesServiceThroughRunner()
{
    f.service.setReply(kAdd, FakeReply::drop());
    TC_Memo_Add add;
    add.content = QStringLiteral("first line");
    add.color = QStringLiteral("#B1F5EF");
    add.updateTime = 100;
    QVERIFY(memos()->memoAdd(add));
    // The id is filled in by memoAdd(), so it can only be read after the call.
    const int localMemoId = add.custom.localMemoId;
    QVERIFY(localMemoId > 0);
    TC_Memo_Edit edit = editOf(CPublicManager::instance()->getMemo(localMemoId));
    edit.content = QStringLiteral("first line, more");
    QVERIFY(memos()->memoEditContent(edit));
    QVERIFY(f.settle());
    // The edit caused no request because the memo has no server id, and the failed add left its
    // row in place, ahead of the edit's.
    QCOMPARE(f.paths(), QStringList{kAdd});
    QCOMPARE(JobQueueFixture::rowTypes(), (QList<int>{WriteJob_MemoAdd, WriteJob_MemoEdit}));
    QCOMPARE(storedServerId(localMemoId), 0);

    f.service.setReply(kAdd, FakeReply::envelope(200, QJsonObject{{"memo_id", 321}}));
    // One call is enough for the whole chain: the add brings back 321, the edit goes out with it,
    // and the empty queue asks for the change list.
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), (QStringList{kAdd, kAdd, kEdit, kChangeList}));
    // The repeated add still carries the text it was queued with; the later text travels in the
    // edit behind it.
    QCOMPARE(f.service.requestsTo(kAdd).value(1).json().value("content").toString(), QStringLiteral("first line"));
    QCOMPARE(storedServerId(localMemoId), 321);
    QCOMPARE(CPublicManager::instance()->getMemo(localMemoId)->memoId, 321);
    const QJsonObject sentEdit = f.service.requestsTo(kEdit).value(0).json();
    QCOMPARE(sentEdit.value("memo_id").toInt(), 321);
    QCOMPARE(sentEdit.value("content").toString(), QStringLiteral("first line, more"));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

void TestMemoManager::editsFoldIntoOneRowSentWhole()
{
    // No server id on purpose: nothing can be sent at once, so the three edits below have to
    // gather in the queue.
    T_Memo *memo = storedMemo();
    QVERIFY(memo);
    TC_Memo_Edit colour = editOf(memo);
    colour.color = QStringLiteral("#C6C6FC");
    QVERIFY(memos()->memoEdit(colour));
    TC_Memo_Edit text = editOf(memo);
    text.content = QStringLiteral("rewritten");
    QVERIFY(memos()->memoEditContent(text));
    // Text and colour are empty here because only the place changes; the checks below show that
    // this does not wipe what the earlier edits put in the row.
    TC_Memo_Edit place(memo->localId, 0, 300, QString(), QString(), 0, 0, 10.5f, 3.0f, false, 200, 150);
    QVERIFY(memos()->memoEditLocation(place));
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList());
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>{WriteJob_MemoEdit});
    // Equal job ids show that the later edits were folded into the first one's row; separate rows
    // would be sent as separate requests.
    QCOMPARE(colour.custom.jobId, text.custom.jobId);
    QCOMPARE(place.custom.jobId, text.custom.jobId);

    QVERIFY(COrvaneDb::instance()->setMemoServerId(memo->localId, 88));
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), (QStringList{kEdit, kChangeList}));
    const QJsonObject sent = f.service.requestsTo(kEdit).value(0).json();
    QCOMPARE(sent.value("memo_id").toInt(), 88);
    QCOMPARE(sent.value("color").toString(), QStringLiteral("#C6C6FC"));
    QCOMPARE(sent.value("content").toString(), QStringLiteral("rewritten"));
    // Position, then width and height: 10.5f and 3.0f with 200 and 150 become "10.5,3,200,150",
    // with no trailing zero on the 3.
    QCOMPARE(sent.value("location").toString(), QStringLiteral("10.5,3,200,150"));
    // The edits were made at 200, 200 and 300; the folded row goes out with the latest time.
    QCOMPARE(sent.value("update_time").toInt(), 300);
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

void TestMemoManager::queuedEditSendsWhatItCarries_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QJsonObject>("body");

    // A key missing from the row must be missing from the request too: an empty content sent along
    // with the colour would erase the text on the service.
    QTest::newRow("colour only keeps the text") << QStringLiteral("{\"color\":\"#FFE9B5\"}")
                                                << QJsonObject{{"memo_id", 90}, {"color", "#FFE9B5"},
                                                               {"update_time", 100}};
    // Here the key is present with an empty value, which is a real change and has to be sent.
    QTest::newRow("emptied text") << QStringLiteral("{\"content\":\"\"}")
                                  << QJsonObject{{"memo_id", 90}, {"content", ""}, {"update_time", 100}};
    // A zero position gives an empty location although the row has a width of 200 and a height of
    // 150; the zero book and chapter are sent as 0.
    QTest::newRow("place without position")
        << QStringLiteral("{\"bookId\":0,\"localBookId\":0,\"chapterId\":0,\"localChapterId\":0,\"x\":0,\"y\":0,"
                          "\"isHold\":0,\"width\":200,\"height\":150}")
        << QJsonObject{{"memo_id", 90}, {"book_id", 0}, {"chapter_id", 0}, {"location", ""}, {"update_time", 100}};
}

void TestMemoManager::queuedEditSendsWhatItCarries()
{
    QFETCH(QString, row);
    QFETCH(QJsonObject, body);
    // No memo is stored in this test, so the 90 in the body comes from the queued row itself.
    f.queue(WriteJob_MemoEdit, row, 5, 90);
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    // The whole object is compared, so a key too many fails the test just like a wrong value.
    QCOMPARE(f.service.requestsTo(kEdit).value(0).json(), body);
}

// A memo pinned to a chapter that has no server id yet waits; once the
// chapter has one, the binding is sent with it.
void TestMemoManager::bindingWaitsForChapterServerId()
{
    // The book owns its chapters; the store only lends it for this test.
    auto book = std::make_unique<T_Book>();
    // Takes the book off the shared list at the end of the scope, also when a failed check returns
    // early. Declared after the book, it is destroyed first, so the list never holds a freed
    // pointer.
    struct OnShelf
    {
        T_Book *book;
        ~OnShelf() { CPublicManager::instance()->bookList.removeOne(book); }
    } onShelf{book.get()};
    // The book already has its server id; the chapter's is the only one missing, so that alone
    // must hold the row back.
    book->localId = 3;
    book->bookId = 120;
    auto *chapter = new T_Chapter;
    chapter->localId = 55;
    chapter->localBookId = 3;
    book->chapters.append(chapter);
    CPublicManager::instance()->bookList.append(book.get());
    T_Memo *memo = storedMemo(90);
    QVERIFY(memo);

    TC_Memo_Edit pin(memo->localId, memo->memoId, 300, QString(), QString(), 3, 55, 4.0f, 8.0f, true, 200, 150);
    f.service.setReply(kEdit, FakeReply::drop());
    QVERIFY(memos()->memoEditLocation(pin));
    QVERIFY(f.settle());
    // Clears the fault and whatever the edit itself sent, so that the next check sees only what
    // the runner does with the waiting row.
    f.service.clearReplies();
    f.service.clearRequests();
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    // The waiting row holds up nothing: only the change list is asked for.
    QCOMPARE(f.paths(), QStringList{JobQueueFixture::kChangeList});

    // Set only on the chapter in memory, after the row was queued: the runner has to look the id
    // up when it sends.
    chapter->chapterId = 9001;
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    const QJsonObject sent = f.service.requestsTo(kEdit).value(0).json();
    QCOMPARE(sent.value("book_id").toInt(), 120);
    QCOMPARE(sent.value("chapter_id").toInt(), 9001);
    QCOMPARE(sent.value("location").toString(), QStringLiteral("4,8,200,150"));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

// Deleting a memo that never reached the service drops its queued rows; the
// delete row has nothing to delete there and is dropped by the runner.
void TestMemoManager::deletePurgesQueuedRows()
{
    f.service.setReply(kAdd, FakeReply::drop());
    TC_Memo_Add add;
    add.content = QStringLiteral("short-lived");
    add.updateTime = 100;
    QVERIFY(memos()->memoAdd(add));
    TC_Memo_Edit colour = editOf(CPublicManager::instance()->getMemo(add.custom.localMemoId));
    colour.color = QStringLiteral("#B5E6FF");
    QVERIFY(memos()->memoEdit(colour));
    // The failed add must be over before the delete, so that no reply is still due for a row that
    // is about to go.
    QVERIFY(f.settle());

    TC_Memo_Del remove;
    remove.custom.localMemoId = add.custom.localMemoId;
    remove.updateTime = 150;
    QVERIFY(memos()->memoDel(remove));
    // The add row and the colour edit's row are gone; only the delete row is left.
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>{WriteJob_MemoDelete});
    QVERIFY(!CPublicManager::instance()->getMemo(add.custom.localMemoId));
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_memo")), 0);

    // Without a server id the delete cannot be sent, so the runner reports the row and drops it.
    // The expected warning has to be registered before the pass.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can never be sent.*jobType=3003"));
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    // The only add is the failed one from the start; the delete made no request and did not keep
    // the change list from being asked for.
    QCOMPARE(f.paths(), (QStringList{kAdd, kChangeList}));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

void TestMemoManager::replayedChangesQueueNothing()
{
    TC_Memo_Add add;
    add.content = QStringLiteral("from the service");
    add.custom.memoId = 400;
    // Marks a change that came from the service. Queuing it would send the service's own change
    // back to it; it is still stored, as the 400 read at the end shows.
    add.custom.synFlag = 1;
    QVERIFY(memos()->memoAdd(add));
    TC_Memo_Edit edit = editOf(CPublicManager::instance()->getMemo(add.custom.localMemoId));
    edit.custom.synFlag = 1;
    edit.content = QStringLiteral("changed there");
    QVERIFY(memos()->memoEditContent(edit));
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList());
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
    QCOMPARE(storedServerId(add.custom.localMemoId), 400);
}

void TestMemoManager::detailReplyUpdatesMemo()
{
    T_Memo *memo = storedMemo(90);
    QVERIFY(memo);
    f.service.setReply(kDetail, FakeReply::envelope(200, QJsonObject{{"id", 90},
                                                                      {"color", "#C9C3C3"},
                                                                      {"content", "from the service"},
                                                                      {"update_time", 500},
                                                                      {"color_update_time", 500}}));
    T_Http_Custom detail;
    detail.localMemoId = memo->localId;
    detail.memoId = memo->memoId;
    QVERIFY(memos()->memoDetail(detail));
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList{kDetail});
    // The pointer was taken before the request, so this also shows that the reply updates the
    // existing memo object and does not replace it.
    QCOMPARE(memo->content, QStringLiteral("from the service"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_memo where localId = %1").arg(memo->localId))
                 .toString(),
             QStringLiteral("from the service"));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

void TestMemoManager::unbindingDeletedChapterIsStored()
{
    T_Memo *memo = storedMemo(90);
    QVERIFY(memo);
    memo->localBookId = 3;
    memo->localChapterId = 55;
    memo->bookId = 120;
    memo->chapterId = 9001;
    memo->isHold = true;
    // Writes the binding to tb_memo first; otherwise the zeros read back later could be values
    // that had never been set there.
    QVERIFY(COrvaneDb::instance()->updateMemo(JobQueueFixture::kAuthor, memo));

    QVERIFY(memos()->unbindChapter(3, 55));
    // Reads the memos back from the store, so an unbinding done only in memory would fail. The
    // memo is then fetched from the list again instead of through the old pointer.
    QVERIFY(memos()->reloadMemos());
    QCOMPARE(CPublicManager::instance()->memoList.size(), 1);
    const T_Memo *reread = CPublicManager::instance()->memoList.first();
    QCOMPARE(reread->localChapterId, 0);
    QCOMPARE(reread->chapterId, 0);
    QCOMPARE(reread->localBookId, 0);
    QVERIFY(!reread->isHold);
}

QUILLORY_TEST_MAIN(TestMemoManager)
#include "tst_memomanager.moc"
