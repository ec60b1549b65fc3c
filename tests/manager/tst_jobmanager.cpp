/*
 * Drives CJobManager against a fake service: tests put rows in the stored job queue, start a pass
 * with execUserJob(), init() or restoreLogin(), wait in settle(), then compare the paths requested
 * with the rows left. A pass sends one row, lets its reply start the next, and asks for the change
 * list when no sendable row remains. The tests share one fixture and the program's singletons, so
 * init() has to reset them before each test. mends() is table driven: each entry brings a scenario
 * function and the outcome expected after it.
 */
#include "testmain.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

#include "common/jobtypes.h"
#include "jobqueuefixture.h"
#include "manager/cmemomanager.h"
#include "manager/csyndatamanager.h"
#include "remote/apirecords_memo.h"
#include "ui/login/dialog_loginmain.h"

namespace {

const QString kAdd = JobQueueFixture::kMemoAdd;
const QString kEdit = JobQueueFixture::kMemoEdit;
const QString kChangeList = JobQueueFixture::kChangeList;
const QString kProfile = JobQueueFixture::kProfile;
const QString kMemoAddRow = QStringLiteral("{\"color\":\"#FFB4C6\",\"content\":\"note\"}");
// Not zero, so an edit of this memo can be sent; a test that needs a memo still waiting for its id
// passes 0 instead.
constexpr int kServerMemoId = 90;

using Scenario = std::function<void(JobQueueFixture &)>;

// A memo the service already knows.
T_Memo *knownMemo(int memoId = kServerMemoId)
{
    return JobQueueFixture::storedMemo(memoId);
}

// Only the content is filled in and the colour stays empty, so a colour found in a later request
// must have come from the queued row.
TC_Memo_Edit contentEdit(const T_Memo *memo, const QString &content)
{
    TC_Memo_Edit edit;
    edit.custom.localMemoId = memo->localId;
    edit.custom.memoId = memo->memoId;
    edit.content = content;
    edit.updateTime = 200;
    return edit;
}

// The header the runner sends for a row of the fixture.
QByteArray runnerHeader(int jobId, int jobType, int localMemoId)
{
    T_Http_Custom custom;
    custom.uid = JobQueueFixture::kAuthor;
    custom.jobType = jobType;
    custom.jobId = jobId;
    custom.localMemoId = localMemoId;
    // The header is compared byte for byte, so the flag the runner sends has to be set here as
    // well.
    custom.continueFlag = 1;
    return custom.userData();
}

// The sign-in windows the author sees now.
int shownSignInWindows()
{
    int shown = 0;
    // The && binds tighter than the ?:, so a window adds 1 only if it is a Dialog_LoginMain and
    // visible; a hidden one left from an earlier test adds 0.
    for (QWidget *window : QApplication::topLevelWidgets())
        shown += qobject_cast<Dialog_LoginMain *>(window) && window->isVisible() ? 1 : 0;
    return shown;
}

// Called before the step under test, so that a later count of 1 means a window was shown since,
// not left over from before.
void hideSignInWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Dialog_LoginMain *>(window))
            window->hide();
    }
}

// A QVERIFY that fails here leaves only this helper and the caller runs on; mends() therefore asks
// currentTestFailed() after a scenario.
void runAndSettle(JobQueueFixture &f)
{
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
}

// The add row fails once with the fault, stays, and the next pass sends it.
Scenario failsOnceThenSent(const FakeReply &fault)
{
    // The fault is captured by copy: the scenario runs long after mends_data() has returned, when
    // the temporary passed in is gone.
    return [fault](JobQueueFixture &f) {
        f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
        f.service.setReply(kAdd, fault);
        runAndSettle(f);
        // One add and no change list: the failed reply ends the pass instead of sending the row
        // again at once or going on as if the queue were empty.
        QCOMPARE(f.paths(), QStringList{kAdd});
        QCOMPARE(JobQueueFixture::rowTypes(), QList<int>{WriteJob_MemoAdd});
        // An empty queue raises this flag when it asks for the change list; here a row is still
        // waiting, so it must be down.
        QVERIFY(!CUiManager::instance()->refreshFlag());
        // With the fault gone the fixture's default reply applies, and the second pass gives the
        // second add and then the change list.
        f.service.clearReplies();
        runAndSettle(f);
    };
}

// Makes a comparison blind to order but not to number: a path requested twice still appears twice.
// The list comes by value, so the caller's own stays as it was.
QStringList sorted(QStringList paths)
{
    paths.sort();
    return paths;
}

}

// addColumn() and QFETCH carry the scenario in a QVariant, which needs this declaration, at global
// scope and ahead of their use.
Q_DECLARE_METATYPE(Scenario)

class TestJobManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once and init() before each test function and each data row; a
    // _data slot only fills the table for the slot it is named after.
    void initTestCase();
    void init();
    void startWithoutRestorableAuthor_data();
    void startWithoutRestorableAuthor();
    void startRestoresAuthorAndRunsQueue();
    void runnerSendsOldestRowOnce();
    void emptyQueueAsksForChangeListOnce();
    void nobodySignedInSendsNothing();
    void duplicateReplyIsDropped();
    void expiredSignInKeepsRowUntilNextSignIn();
    void mends_data();
    void mends();
    void repliesAreReleasedAndShareOneManager();
    void signOutDropsTokenAndStopsQueue();

private:
    JobQueueFixture f;
};

void TestJobManager::initTestCase()
{
    QVERIFY(f.start());
}

void TestJobManager::init()
{
    QVERIFY(f.reset());
    // The start tests decide for themselves whether a last author is stored; one left by an
    // earlier test would turn the "no last author" case into another one.
    QVERIFY(COrvaneDb::instance()->clearLastLogin());
}

void TestJobManager::startWithoutRestorableAuthor_data()
{
    QTest::addColumn<bool>("storedAuthor");
    QTest::newRow("no last author") << false;
    QTest::newRow("last author without token") << true;
}

void TestJobManager::startWithoutRestorableAuthor()
{
    QFETCH(bool, storedAuthor);
    if (storedAuthor) {
        // Token and unique code are left unset: the author is known and was the last one, yet
        // cannot be restored without asking.
        TS_Author_Info author;
        author.uid = JobQueueFixture::kAuthor;
        T_UserConf conf;
        QVERIFY(COrvaneDb::instance()->addUser(&author, &conf));
        QVERIFY(COrvaneDb::instance()->setLastLogin(JobQueueFixture::kAuthor));
    }
    // The queued row gives the runner something to send, so the empty request list at the end
    // shows that it was held back.
    f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
    hideSignInWindows();

    // init() reports success even though nobody could be restored; the outcome is read from
    // signInState() and the visible window.
    QVERIFY(CJobManager::instance()->init());
    QVERIFY(f.settle());
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInWindow);
    QCOMPARE(shownSignInWindows(), 1);
    QCOMPARE(f.paths(), QStringList());
}

void TestJobManager::startRestoresAuthorAndRunsQueue()
{
    TS_Author_Info author;
    // Token and unique code are both stored because the profile request must carry each in a
    // header of its own, checked below.
    author.uid = JobQueueFixture::kAuthor;
    author.token = QStringLiteral("tok-7");
    author.uniqueCode = QStringLiteral("uc-7");
    T_UserConf conf;
    QVERIFY(COrvaneDb::instance()->addUser(&author, &conf));
    QVERIFY(COrvaneDb::instance()->setLastLogin(JobQueueFixture::kAuthor));
    f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);

    QVERIFY(CJobManager::instance()->init());
    QVERIFY(f.settle());
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInRestored);
    // The profile and the first row travel side by side.
    QCOMPARE(sorted(f.paths()), sorted({kProfile, kAdd, kChangeList}));
    const FakeRequest profile = f.service.requestsTo(kProfile).value(0);
    QCOMPARE(profile.header("authorization"), QByteArray("Bearer tok-7"));
    QCOMPARE(profile.header("uniquecode"), QByteArray("uc-7"));
    // value() yields an empty item when the header has too few fields, so a malformed header fails
    // the comparison instead of the access going out of range.
    QCOMPARE(profile.header("userdata").split(',').value(1), QByteArray("2"));
    // The timer is looked up as a child of the manager; findChild() returns null when there is
    // none, hence the pointer test before isActive().
    const QTimer *timer = CJobManager::instance()->findChild<QTimer *>();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), CJobManager::kSynIntervalMs);

    // The bookshelf is up: a second restore does nothing.
    f.service.clearRequests();
    QVERIFY(CJobManager::instance()->restoreLogin());
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList());
}

void TestJobManager::runnerSendsOldestRowOnce()
{
    f.signIn();
    const int oldest = f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
    const int newer = f.queue(WriteJob_MemoAdd, kMemoAddRow, 2);
    // The delay keeps the first reply outstanding while execUserJob() is called again; with an
    // instant reply the second call might not overlap it.
    f.service.setReply(kAdd, FakeReply::envelope(200).withDelay(200));

    CJobManager::instance()->execUserJob();
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    // Two rows give two adds: a second send of the oldest row would make three. The change list
    // comes last, once both rows are gone.
    QCOMPARE(f.paths(), (QStringList{kAdd, kAdd, kChangeList}));
    const QList<FakeRequest> requests = f.service.requests();
    QCOMPARE(requests.at(0).header("userdata"), runnerHeader(oldest, WriteJob_MemoAdd, 1));
    QCOMPARE(requests.at(1).header("userdata"), runnerHeader(newer, WriteJob_MemoAdd, 2));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

void TestJobManager::emptyQueueAsksForChangeListOnce()
{
    f.signIn();
    CJobManager::instance()->execUserJob();
    // Checked before settle(): the flag goes up as soon as the change list is asked for, not when
    // its reply comes, and so the second call adds no request.
    QVERIFY(CUiManager::instance()->refreshFlag());
    CJobManager::instance()->execUserJob();
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList{kChangeList});
    QCOMPARE(f.service.requestsTo(kChangeList).first().header("userdata").split(',').value(1), QByteArray("3010"));
}

void TestJobManager::nobodySignedInSendsNothing()
{
    f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
    CJobManager::instance()->execUserJob();
    // Calls the timer's slot by name instead of waiting for the interval; invokeMethod() returns
    // false if there is no such slot, which fails the test.
    QVERIFY(QMetaObject::invokeMethod(CJobManager::instance(), "onSynTimer"));
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList());
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>{WriteJob_MemoAdd});
}

// Two replies to one job: the first deletes the row and reaches the memo
// manager, the second is dropped, its server id too; its continue flag still
// runs the queue on, so the rows behind do not wait for the timer.
void TestJobManager::duplicateReplyIsDropped()
{
    f.signIn();
    TC_Memo_Add add;
    add.content = QStringLiteral("note");
    add.updateTime = 100;
    // The test sets no local id itself but reads add.custom.localMemoId afterwards, so these calls
    // must come first and work on the same object.
    QVERIFY(COrvaneDb::instance()->addMemo(JobQueueFixture::kAuthor, add));
    QVERIFY(CPublicManager::instance()->addMemo(add));
    add.custom.uid = JobQueueFixture::kAuthor;
    add.custom.jobType = WriteJob_MemoAdd;
    add.custom.continueFlag = 1;
    QVERIFY(COrvaneDb::instance()->addLocalJob(add.custom, kMemoAddRow, 100, 0));
    const int localMemoId = add.custom.localMemoId;

    f.service.setReply(kAdd, FakeReply::envelope(200, QJsonObject{{"memo_id", 501}}));
    COrvaneHttp::instance()->memoAdd_asyn(add);
    QVERIFY(f.settle());
    // Queued before the second reply arrives, so that the continue flag of the dropped reply has a
    // row to run on to.
    f.queue(WriteJob_MemoAdd, kMemoAddRow, localMemoId + 1);
    f.service.clearRequests();
    f.service.setReply(kAdd, FakeReply::envelope(200, QJsonObject{{"memo_id", 502}}));
    COrvaneHttp::instance()->memoAdd_asyn(add);
    QVERIFY(f.settle());

    // The first exchange was cleared, so these are the repeated add, the row queued behind it, and
    // the change list.
    QCOMPARE(f.paths(), (QStringList{kAdd, kAdd, kChangeList}));
    // The second reply offered 502; both the memo in memory and its row in tb_memo must keep the
    // 501 of the first.
    QCOMPARE(CPublicManager::instance()->getMemo(localMemoId)->memoId, 501);
    QCOMPARE(dbtest::scalar(QStringLiteral("select memoId from tb_memo where localId = %1").arg(localMemoId)).toInt(),
             501);
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

void TestJobManager::expiredSignInKeepsRowUntilNextSignIn()
{
    f.signIn();
    CPublicManager::instance()->authorInfo.token = QStringLiteral("tok-7");
    f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
    // An envelope of 300 means the sign-in has expired: the row is kept, unlike with 400, where
    // "refused by the service" sees it dropped.
    f.service.setReply(kAdd, FakeReply::envelope(300));
    hideSignInWindows();

    runAndSettle(f);
    QCOMPARE(shownSignInWindows(), 1);
    // Already the program's window: the second expiry asks nothing more.
    hideSignInWindows();
    runAndSettle(f);
    QCOMPARE(shownSignInWindows(), 0);
    QCOMPARE(f.paths(), (QStringList{kAdd, kAdd}));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>{WriteJob_MemoAdd});

    // Cleared before restoreLogin(), which starts the queue itself; with the old reply still set
    // the row would meet the expiry again.
    f.service.clearReplies();
    f.service.clearRequests();
    // After an expiry the restore does its work again, whereas in
    // startRestoresAuthorAndRunsQueue() a second call with the session intact sends nothing.
    QVERIFY(CJobManager::instance()->restoreLogin());
    QVERIFY(f.settle());
    QCOMPARE(sorted(f.paths()), sorted({kProfile, kAdd, kChangeList}));
    QCOMPARE(JobQueueFixture::rowTypes(), QList<int>());
}

// Each case: a fault or a race in, the rows left and the requests made out.
void TestJobManager::mends_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QList<int>>("rowsLeft");
    QTest::addColumn<QStringList>("requests");

    // The failed add, its repeat in the second pass, and the change list once the row is gone.
    const QStringList sentTwice{kAdd, kAdd, kChangeList};
    QTest::newRow("transport error") << failsOnceThenSent(FakeReply::drop()) << QList<int>() << sentTwice;
    QTest::newRow("time-out") << failsOnceThenSent(FakeReply::stall()) << QList<int>() << sentTwice;
    QTest::newRow("body not JSON") << failsOnceThenSent(FakeReply::raw("<html>busy</html>")) << QList<int>()
                                   << sentTwice;
    // A success without the echoed header cannot be matched to a row, so the row stays and is sent
    // again.
    QTest::newRow("echo missing") << failsOnceThenSent(FakeReply::envelope(200).withoutEcho()) << QList<int>()
                                  << sentTwice;
    // An echo with only four fields counts as no echo, even though the reply says 200.
    QTest::newRow("echo short") << failsOnceThenSent(FakeReply::envelope(200).withEcho("7,3002,0,0")) << QList<int>()
                                << sentTwice;
    QTest::newRow("sign-in expired") << failsOnceThenSent(FakeReply::envelope(300)) << QList<int>() << sentTwice;

    QTest::newRow("echo of another job") << Scenario([](JobQueueFixture &f) {
        const int first = f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
        const int second = f.queue(WriteJob_MemoAdd, kMemoAddRow, 2);
        Q_UNUSED(first)
        f.service.setReply(kAdd, FakeReply::envelope(200).withEcho(runnerHeader(second, WriteJob_MemoAdd, 2)));
        runAndSettle(f);
        // The request was for the first row but its reply names the second, so neither may be
        // deleted. The next pass sends both, which makes three adds in all.
        QCOMPARE(JobQueueFixture::rowTypes(), (QList<int>{WriteJob_MemoAdd, WriteJob_MemoAdd}));
        f.service.clearReplies();
        runAndSettle(f);
    }) << QList<int>() << QStringList{kAdd, kAdd, kAdd, kChangeList};

    QTest::newRow("refused by the service") << Scenario([](JobQueueFixture &f) {
        f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
        f.service.setReply(kAdd, FakeReply::envelope(400));
        runAndSettle(f);
    }) << QList<int>() << QStringList{kAdd, kChangeList};

    QTest::newRow("changed while on the way") << Scenario([](JobQueueFixture &f) {
        const T_Memo *memo = knownMemo();
        QVERIFY(memo);
        const int row = f.queue(WriteJob_MemoEdit, QStringLiteral("{\"color\":\"#111111\"}"), memo->localId,
                                memo->memoId);
        f.service.setReply(kEdit, FakeReply::envelope(200).withDelay(300));
        CJobManager::instance()->execUserJob();
        // The edit must come after the request has left. Made earlier, it would travel in the
        // first request and there would be nothing to send again.
        QVERIFY(f.service.waitForRequests(1));
        TC_Memo_Edit edit = contentEdit(memo, QStringLiteral("typed meanwhile"));
        QVERIFY(CMemoManager::instance()->memoEditContent(edit));
        // The edit joined the row already on its way, so the reply to the first request must not
        // delete that row: the new text has not been sent yet.
        QCOMPARE(edit.custom.jobId, row);
        QVERIFY(f.settle());
        const QJsonObject resent = f.service.requestsTo(kEdit).value(1).json();
        QCOMPARE(resent.value("content").toString(), QStringLiteral("typed meanwhile"));
        QCOMPARE(resent.value("color").toString(), QStringLiteral("#111111"));
    }) << QList<int>() << QStringList{kEdit, kEdit, kChangeList};

    QTest::newRow("sent at once with part of its row") << Scenario([](JobQueueFixture &f) {
        const T_Memo *memo = knownMemo();
        QVERIFY(memo);
        f.queue(WriteJob_MemoEdit, QStringLiteral("{\"color\":\"#222222\"}"), memo->localId, memo->memoId);
        TC_Memo_Edit edit = contentEdit(memo, QStringLiteral("new text"));
        QVERIFY(CMemoManager::instance()->memoEditContent(edit));
        QVERIFY(f.settle());
        const QList<FakeRequest> edits = f.service.requestsTo(kEdit);
        QCOMPARE(edits.size(), 2);
        // The direct request holds only the new text. The row also holds the colour, so the reply
        // to this request does not finish it and the runner sends the whole row.
        QVERIFY(!edits.at(0).json().contains("color"));
        QCOMPARE(edits.at(1).json().value("color").toString(), QStringLiteral("#222222"));
        QCOMPARE(edits.at(1).json().value("content").toString(), QStringLiteral("new text"));
    }) << QList<int>() << QStringList{kEdit, kEdit, kChangeList};

    QTest::newRow("can never be sent") << Scenario([](JobQueueFixture &f) {
        f.queue(4242, QStringLiteral("x"));
        f.queue(WriteJob_MemoAdd, QStringLiteral("{damaged"), 1);
        f.queue(WriteJob_MemoAdd, kMemoAddRow, 2);
        // Expected messages are registered before the pass; Qt Test fails the test if one of them
        // does not appear, so this also proves that each bad row is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can never be sent.*jobType=4242"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can never be sent.*content=\\{damaged"));
        runAndSettle(f);
    }) << QList<int>() << QStringList{kAdd, kChangeList};

    QTest::newRow("waiting for a server id") << Scenario([](JobQueueFixture &f) {
        const T_Memo *memo = knownMemo(0);
        QVERIFY(memo);
        f.queue(WriteJob_MemoEdit, QStringLiteral("{\"content\":\"offline\"}"), memo->localId, 0);
        f.queue(WriteJob_MemoAdd, kMemoAddRow, memo->localId + 1);
        runAndSettle(f);
        // The waiting row holds up neither the rows behind nor the change list.
        QCOMPARE(f.paths(), (QStringList{kAdd, kChangeList}));
        QCOMPARE(JobQueueFixture::rowTypes(), QList<int>{WriteJob_MemoEdit});
        // The row was queued with id 0; the 91 in the request shows that it picks up an id stored
        // after it was queued.
        QVERIFY(COrvaneDb::instance()->setMemoServerId(memo->localId, 91));
        runAndSettle(f);
        QCOMPARE(f.service.requestsTo(kEdit).value(0).json().value("memo_id").toInt(), 91);
    }) << QList<int>() << QStringList{kAdd, kChangeList, kEdit, kChangeList};

    QTest::newRow("add on its way not sent again") << Scenario([](JobQueueFixture &f) {
        f.service.setReply(kAdd, FakeReply::envelope(200, QJsonObject{{"memo_id", 77}}).withDelay(300));
        TC_Memo_Add add;
        add.content = QStringLiteral("note");
        add.updateTime = 100;
        QVERIFY(CMemoManager::instance()->memoAdd(add));
        // memoAdd() has already sent the memo and left a row for it. Both passes must pass over
        // that row while the reply is due, or the service would get the memo more than once.
        CJobManager::instance()->execUserJob();
        CJobManager::instance()->execUserJob();
        QVERIFY(f.settle());
        QCOMPARE(CPublicManager::instance()->getMemo(add.custom.localMemoId)->memoId, 77);
    }) << QList<int>() << QStringList{kAdd, kChangeList};

    QTest::newRow("signed out") << Scenario([](JobQueueFixture &f) {
        f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
        // The row outlives the sign-out, but with nobody signed in the pass sends neither it nor
        // the change list.
        CJobManager::instance()->logout();
        runAndSettle(f);
    }) << QList<int>{WriteJob_MemoAdd} << QStringList();
}

void TestJobManager::mends()
{
    QFETCH(Scenario, scenario);
    QFETCH(QList<int>, rowsLeft);
    QFETCH(QStringList, requests);

    f.signIn();
    scenario(f);
    // A failed check inside the scenario returns only from its lambda; without this test the
    // checks below would run on and add misleading failures.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.settle());
    QCOMPARE(JobQueueFixture::rowTypes(), rowsLeft);
    QCOMPARE(f.paths(), requests);
}

void TestJobManager::repliesAreReleasedAndShareOneManager()
{
    f.signIn();
    f.queue(WriteJob_MemoAdd, kMemoAddRow, 1);
    // Dropping the change list covers the failure path as well: the add ends with a good reply,
    // this one with an error, and both reply objects must go.
    f.service.setReply(kChangeList, FakeReply::drop());
    runAndSettle(f);
    QCOMPARE(f.paths(), (QStringList{kAdd, kChangeList}));
    // Deletion may be deferred to the event loop, so the check waits while events are processed.
    // findChildren() searches recursively and also finds replies owned by the access manager.
    QVERIFY(QTest::qWaitFor([] { return COrvaneHttp::instance()->findChildren<QNetworkReply *>().isEmpty(); }));
    QCOMPARE(COrvaneHttp::instance()->findChildren<QNetworkAccessManager *>().size(), 1);
}

void TestJobManager::signOutDropsTokenAndStopsQueue()
{
    f.signIn();
    COrvaneHttp::instance()->setToken(QStringLiteral("tok-7"));
    // Set away from 1 first, so that the 1 read after logout() shows the settings were reset and
    // not merely left alone.
    CPublicManager::instance()->userConf.system.isTray = 0;
    CJobManager::instance()->logout();

    QCOMPARE(CPublicManager::instance()->authorInfo.uid, 0);
    QCOMPARE(CPublicManager::instance()->userConf.system.isTray, 1);
    // This request still goes out after the sign-out, which gives the test a header list in which
    // the old token must be absent.
    CSynDataManager::getInstance()->requestSynData();
    QVERIFY(f.settle());
    QCOMPARE(f.paths(), QStringList{kChangeList});
    QVERIFY(!f.service.lastRequest().hasHeader("authorization"));
}

QUILLORY_TEST_MAIN(TestJobManager)
#include "tst_jobmanager.moc"
