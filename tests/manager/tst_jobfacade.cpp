/*
 * Drives the calls of CJobManager from tables of data rows and checks the return value, the
 * objects in memory, the tables, the job rows left over and the paths requested from the fake
 * service. init lays the same book before each row, so the rows do not depend on one another. A
 * change to a chapter the service knows goes out at once and its answer removes the job row, while
 * a change to one without a server id leaves its row waiting. Refused calls must leave neither a
 * row nor a request.
 */
#include "testmain.h"

#include <functional>

#include "bookjobfixture.h"
#include "common/helpers.h"
#include "jobqueuefixture.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_volumes.h"

namespace {

// These are server ids. The calls address the same objects by local id, where the chapters are 1
// and 2.
constexpr int kBookId = 100;
constexpr int kChapterId = 500;
const QString kRename = QStringLiteral("/chapter/editChapter");
const QString kDelete = QStringLiteral("/chapter/delChapter");
const QString kStatistics = QStringLiteral("/authorcount/saveData");

using AccountCall = std::function<T_Http_S(CJobManager *)>;
using BookCall = std::function<bool(CJobManager *, T_Book *)>;

// Brings account calls with different request and reply types under one signature, so that they
// fit one data column. Request and Reply have to be named by the caller, Call is deduced, and
// Reply needs a head. fill and call are captured by value because the result is run long after the
// data function has returned.
template <typename Request, typename Reply, typename Call>
AccountCall account(std::function<void(Request &)> fill, Call call)
{
    return [fill, call](CJobManager *jobs) {
        Request request;
        Reply reply;
        fill(request);
        call(jobs, request, reply);
        return reply.head;
    };
}

// The chapter's name column cannot change, as on a full disk.
bool refuseChapterWrites(bool refuse)
{
    // Can be called when no trigger exists, as init does before each row.
    if (!refuse)
        return dbtest::exec(QStringLiteral("drop trigger if exists refuseChapterWrite"));
    // The trigger fires on an update of whatever column of tb_chapter; inserts and deletes still
    // pass. abort undoes the statement and hands the error to the caller, as a failed write would.
    return dbtest::exec(QStringLiteral("create trigger refuseChapterWrite before update on tb_chapter "
                                       "begin select raise(abort, 'disk full'); end"));
}

}

// QTest stores column values as QVariant, so both function types have to be declared before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(AccountCall)
Q_DECLARE_METATYPE(BookCall)

class TestJobFacade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void accountArgumentsMissing_data();
    void accountArgumentsMissing();
    void bookOperations_data();
    void bookOperations();
    void chapterRename_data();
    void chapterRename();
    void chapterDeleteHard_data();
    void chapterDeleteHard();
    void updateStatistics_data();
    void updateStatistics();
    void westernGivenNamesEndInTheSurname();
    void volumeMoveNeedsOrders();
    void bookMovesToTheFront();

private:
    // Asks the book anew on each call, so it gives null as soon as a delete has taken the chapter
    // out.
    T_Chapter *chapter(int localId) const { return m_book->getChapter(localId); }
    // Set by init for the current row and not deleted here. It is still null while a data function
    // runs, because QTest calls that before init.
    T_Book *m_book = nullptr;
    JobQueueFixture f;
};

void TestJobFacade::initTestCase()
{
    QVERIFY(f.start());
}

// Book 100 with chapter 1 (server 500) and chapter 2 (not on the service).
void TestJobFacade::init()
{
    // A row that blocked writes leaves its trigger behind, so it is dropped before the books are
    // laid again.
    QVERIFY(refuseChapterWrites(false));
    QVERIFY(f.reset());
    QVERIFY(bookjob::resetBooks());
    f.signIn();
    const int book = bookjob::insertBook(kBookId);
    const int volume = bookjob::insertVolume(book, 300, 1);
    bookjob::insertChapter(book, volume, kChapterId, 1);
    // Server id 0 makes this the chapter that the service does not know; the rename and delete
    // tables use it for the case where no request may go out.
    bookjob::insertChapter(book, volume, 0, 2);
    m_book = bookjob::loadBook(book);
    QVERIFY(m_book);
    QVERIFY(CJobManager::instance()->chapterList(m_book));
}

// Each row leaves the field named in its title unset, and the lambda after it makes the call.
void TestJobFacade::accountArgumentsMissing_data()
{
    QTest::addColumn<AccountCall>("call");
    QTest::newRow("login without password") << account<TC_Author_Login, TS_Author_Login>(
        [](TC_Author_Login &r) { r.phone = "13800000000"; },
        [](CJobManager *j, TC_Author_Login &r, TS_Author_Login &s) { j->author_login(r, s, false); });
    QTest::newRow("register without code") << account<TC_Author_Register, TS_Author_Register>(
        [](TC_Author_Register &r) { r.phone = "1", r.password = "p"; },
        [](CJobManager *j, TC_Author_Register &r, TS_Author_Register &s) { j->author_register(r, s); });
    QTest::newRow("code without uuid") << account<TC_Author_SendCode, TS_Author_SendCode>(
        [](TC_Author_SendCode &r) { r.phone = "1", r.code = "c"; },
        [](CJobManager *j, TC_Author_SendCode &r, TS_Author_SendCode &s) {
            // Ties the returned code to the named constant, while the test itself compares the
            // code in the head. A failure here leaves just the lambda, so the test still goes on
            // to look at the head.
            QCOMPARE(j->author_sendCode(r, s), CJobManager::kMissingArgumentsCode);
        });
    QTest::newRow("new password empty") << account<TC_Author_SetNewPwd, TS_Author_SetNewPwd>(
        [](TC_Author_SetNewPwd &r) { r.password = "old"; },
        [](CJobManager *j, TC_Author_SetNewPwd &r, TS_Author_SetNewPwd &s) { j->author_setNewPwd(r, s); });
    QTest::newRow("WeChat without nonce") << account<TC_Author_WxCodeLogin, TS_Author_WxCodeLogin>(
        [](TC_Author_WxCodeLogin &) {},
        [](CJobManager *j, TC_Author_WxCodeLogin &r, TS_Author_WxCodeLogin &s) {
            j->author_wxCodeLoginRemember(r, s, false);
        });
    QTest::newRow("binding without phone") << account<TC_Author_WxBindPhone, TS_Author_Login>(
        [](TC_Author_WxBindPhone &r) { r.code = "c"; },
        [](CJobManager *j, TC_Author_WxBindPhone &r, TS_Author_Login &s) { j->author_wxBindPhone(r, s); });
    // Written out by hand because this call fills a T_Http_S directly, while account() returns the
    // head inside a larger reply.
    QTest::newRow("forgotten password without phone") << AccountCall([](CJobManager *j) {
        TC_Author_ForgetPwd request;
        request.code = "c";
        request.password = "p";
        T_Http_S reply;
        j->author_forgetPassword(request, reply);
        return reply;
    });
}

// The refusal is made locally: the head carries the code and the message although nothing was
// sent, and the empty path list after settling proves it.
void TestJobFacade::accountArgumentsMissing()
{
    QFETCH(AccountCall, call);
    // Set to true beforehand because the login rows pass false as their last argument; a call that
    // took it over before checking its arguments would show up below.
    CPublicManager::instance()->authorInfo.autoLogin = true;
    const T_Http_S head = call(CJobManager::instance());
    QCOMPARE(head.code, 10004);
    QCOMPARE(head.msg, QStringLiteral("参数不足"));
    QVERIFY(CPublicManager::instance()->authorInfo.autoLogin);
    QVERIFY(f.settle());
    QVERIFY(f.paths().isEmpty());
}

void TestJobFacade::bookOperations_data()
{
    QTest::addColumn<BookCall>("call");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<int>>("rows");

    // A negative id stands for the book of the running row, which does not exist yet when this
    // table is built; 0 is passed on as it is and means no book. The id is captured by value,
    // since the inner lambda outlives this call.
    auto recycle = [](int localBookId) {
        return BookCall([localBookId](CJobManager *j, T_Book *book) {
            TC_Books_Recycle request;
            request.custom.localBookId = localBookId < 0 ? book->localId : localBookId;
            return j->books_recycle(request);
        });
    };
    QTest::newRow("add without a name") << BookCall([](CJobManager *j, T_Book *) {
        TC_Books_AddBook request;
        return j->books_add(request);
    }) << false << QList<int>{};
    // The result also depends on the local id that books_add writes back into the request, so an
    // add that forgets it fails the row.
    QTest::newRow("add") << BookCall([](CJobManager *j, T_Book *) {
        TC_Books_AddBook request(QStringLiteral("新书"), 100, 100, QStringLiteral("1"));
        return j->books_add(request) && request.custom.localBookId > 0;
    }) << true << QList<int>{WriteJob_BookAdd};
    QTest::newRow("recycle without a book") << recycle(0) << false << QList<int>{};
    QTest::newRow("recycle") << recycle(-1) << true << QList<int>{WriteJob_BookRecycle};
    QTest::newRow("restore without a book") << BookCall([](CJobManager *j, T_Book *) {
        TC_Books_Recycle request;
        return j->books_restore(request);
    }) << false << QList<int>{};
    // The local id is a valid one, so the refusal comes from the state of the book and not from a
    // missing argument.
    QTest::newRow("hard delete of a book still on the shelf") << BookCall([](CJobManager *j, T_Book *book) {
        TC_Books_Delete_Hard request;
        request.custom.localBookId = book->localId;
        return j->books_delete_hard(request);
    }) << false << QList<int>{};
    QTest::newRow("export without a book") << BookCall([](CJobManager *j, T_Book *) {
        return j->books_export(nullptr);
    }) << false << QList<int>{};
    QTest::newRow("import without a path") << BookCall([](CJobManager *j, T_Book *) {
        TC_Books_Import request;
        return j->books_import(request);
    }) << false << QList<int>{};
}

// A refused check changes nothing and sends nothing.
void TestJobFacade::bookOperations()
{
    QFETCH(BookCall, call);
    QFETCH(bool, result);
    QFETCH(QList<int>, rows);
    // Lost, so that no answered job id is remembered: the next test's
    // rows start again at id 1.
    for (const char *path : {"/books/addBook", "/books/recycle"})
        f.service.setReply(QLatin1String(path), FakeReply::drop());
    QCOMPARE(call(CJobManager::instance(), m_book), result);
    // Compared before settling: the row has to be in the table by the time the call returns,
    // whatever becomes of its request.
    QCOMPARE(JobQueueFixture::rowTypes(), rows);
    QVERIFY(f.settle());
    // The accepted calls may send their request, so the paths are checked just for the refused
    // ones.
    if (rows.isEmpty())
        QVERIFY(f.paths().isEmpty());
}

// result is what the call returns; rows and paths are what is left in the job table and what was
// requested once the queue has settled.
void TestJobFacade::chapterRename_data()
{
    QTest::addColumn<int>("localChapterId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("rowRefused");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("paths");

    const QList<int> none;
    // The reply of the request deletes the row.
    QTest::newRow("on the service") << 1 << "new" << false << false << true << "new" << none
                                    << QStringList{kRename};
    // Chapter 2 has no server id to name in a request, so the rename is done locally and its row
    // stays.
    QTest::newRow("not on the service yet") << 2 << "new" << false << false << true << "new"
                                            << QList<int>{WriteJob_ChapterEdit} << QStringList();
    // The chapter already has this name: the call succeeds but writes no row and sends nothing.
    QTest::newRow("same name") << 1 << "chapter 1" << false << false << true << "chapter 1" << none
                               << QStringList();
    QTest::newRow("write fails") << 1 << "new" << true << false << false << "chapter 1" << none << QStringList();
    // The name can be written but its job row cannot. The old name has to stand afterwards, or the
    // rename would never reach the service.
    QTest::newRow("row refused") << 1 << "new" << false << true << false << "chapter 1" << none << QStringList();
    // No chapter has local id 9, so the name checks are passed over and the empty nameAfter is not
    // looked at.
    QTest::newRow("no such chapter") << 9 << "new" << false << false << false << QString() << none
                                     << QStringList();
}

void TestJobFacade::chapterRename()
{
    QFETCH(int, localChapterId);
    QFETCH(QString, name);
    QFETCH(bool, writeFails);
    QFETCH(bool, rowRefused);
    QFETCH(bool, result);
    QFETCH(QString, nameAfter);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, paths);

    // Both switches are set from the row, false included, so each case states its whole setup.
    QVERIFY(refuseChapterWrites(writeFails));
    QVERIFY(bookjob::refuseJobRows(rowRefused));
    TC_Chapter_Edit_Name request;
    request.custom.localBookId = m_book->localId;
    request.custom.localChapterId = localChapterId;
    request.chapterName = name;
    QCOMPARE(CJobManager::instance()->chapter_rename(request), result);
    QVERIFY(f.settle());

    // Lifted before the comparisons below, since a mismatch there returns at once and would leave
    // the refusal in force.
    QVERIFY(bookjob::refuseJobRows(false));
    if (chapter(localChapterId)) {
        QCOMPARE(chapter(localChapterId)->name, nameAfter);
        // Memory and table are compared with the same name, so a failed rename that reverts just
        // one of them is caught.
        const QString stored = QStringLiteral("select name from tb_chapter where localId = %1").arg(localChapterId);
        QCOMPARE(dbtest::scalar(stored).toString(), nameAfter);
    }
    QCOMPARE(JobQueueFixture::rowTypes(), rows);
    QCOMPARE(f.paths(), paths);
}

void TestJobFacade::chapterDeleteHard_data()
{
    QTest::addColumn<int>("localChapterId");
    QTest::addColumn<bool>("fromReplay");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("paths");

    // Its answer settles the row.
    QTest::newRow("on the service") << 1 << false << QList<int>() << QStringList{kDelete};
    QTest::newRow("not on the service yet") << 2 << false << QList<int>{WriteJob_ChapterDelete} << QStringList();
    // synFlag 1 marks a delete that comes from a replay: the chapter goes locally, but neither a
    // row nor a request is made for it, although the service knows the chapter.
    QTest::newRow("replayed") << 1 << true << QList<int>() << QStringList();
}

void TestJobFacade::chapterDeleteHard()
{
    QFETCH(int, localChapterId);
    QFETCH(bool, fromReplay);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, paths);

    TC_Chapter_Delete request;
    request.custom.localBookId = m_book->localId;
    request.custom.localChapterId = localChapterId;
    request.custom.synFlag = fromReplay ? 1 : 0;
    QVERIFY(CJobManager::instance()->chapter_delete_hard(request));
    QVERIFY(f.settle());

    QVERIFY(!chapter(localChapterId));
    // A hard delete takes the row out of the table, unlike a chapter that is merely marked.
    QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_chapter where localId = %1").arg(localChapterId)),
             0);
    QCOMPARE(JobQueueFixture::rowTypes(), rows);
    QCOMPARE(f.paths(), paths);

    // A fresh custom drops synFlag and whatever the first call may have put there. The second
    // delete of the same chapter has to fail, because nothing is left under that local id.
    request.custom = T_Http_Custom();
    request.custom.localBookId = m_book->localId;
    request.custom.localChapterId = localChapterId;
    QVERIFY(!CJobManager::instance()->chapter_delete_hard(request));
}

void TestJobFacade::updateStatistics_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("outlines");
    QTest::addColumn<bool>("counted");

    // Sign-in makes today's row; a batch of another day must make it itself.
    const QString today = currentDate();
    // Parses and prints in ISO form, the form of the date column, and lets QDate handle the change
    // of month or year.
    const QString yesterday = QDate::fromString(today, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    QTest::newRow("writing") << int(STATISTICS_WRITING) << today << 120 << 0 << true;
    QTest::newRow("dated yesterday") << int(STATISTICS_WRITING) << yesterday << 120 << 0 << true;
    QTest::newRow("nothing written") << int(STATISTICS_WRITING) << today << 0 << 0 << false;
    QTest::newRow("no date") << int(STATISTICS_WRITING) << QString() << 120 << 0 << false;
    QTest::newRow("outline") << int(STATISTICS_OUTLINE) << today << 0 << 30 << true;
    // The 120 words do not help here: a batch of this type counts by its outlines alone, and those
    // are 0.
    QTest::newRow("outline without entries") << int(STATISTICS_OUTLINE) << today << 120 << 0 << false;
}

void TestJobFacade::updateStatistics()
{
    QFETCH(int, type);
    QFETCH(QString, date);
    QFETCH(int, words);
    QFETCH(int, outlines);
    QFETCH(bool, counted);

    const QString today = currentDate();
    // Made just for batches of today. For yesterday's batch no row is laid, which leaves it to
    // updateStatictics to create one.
    if (date == today)
        QVERIFY(COrvaneDb::instance()->ensureTodayStatistics(JobQueueFixture::kAuthor, today));
    T_Statistics batch;
    batch.date = date;
    batch.wordCount = words;
    batch.outlineNum = outlines;
    CJobManager::instance()->updateStatictics(JobQueueFixture::kAuthor, batch, StatisticsType(type));
    QVERIFY(f.settle());

    // coalesce turns the sum over no rows into 0, so the uncounted batches compare well whether or
    // not a row for today exists.
    const QString todayCounts =
        QStringLiteral("select coalesce(sum(wordCount + outlineNum), 0) from tb_statistics where uid = %1 and date = '%2'")
            .arg(JobQueueFixture::kAuthor)
            .arg(today);
    // Counts go to today's row even for a batch dated yesterday: its 120 words are expected under
    // today's date.
    QCOMPARE(dbtest::countRows(todayCounts), counted ? (type == STATISTICS_WRITING ? words : outlines) : 0);
    QCOMPARE(f.paths(), counted ? QStringList{kStatistics} : QStringList());
    if (counted) {
        // The batch is changed in place: its date becomes today and the field that was counted
        // goes back to 0, so the same words are not added twice. A writing batch of 120 ends with
        // a sum of 0; an outline batch keeps its word count, here 0.
        QCOMPARE(batch.date, today);
        QCOMPARE(batch.wordCount + batch.outlineNum, type == STATISTICS_WRITING ? 0 : words);
    }
    // Takes the counts out again, so that the next row's sum starts from nothing.
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_statistics")));
}

void TestJobFacade::westernGivenNamesEndInTheSurname()
{
    QStringList names;
    CJobManager::instance()->randomGivenNames(4, 1, 0, 0, names, 5, QStringLiteral("Smith"));
    QCOMPARE(names.size(), 5);
    for (const QString &name : names) {
        QVERIFY2(name.endsWith(QStringLiteral("·Smith")), qPrintable(name));
        // "·Smith" has 6 characters, so a longer name proves that a given name stands before the
        // surname.
        QVERIFY(name.size() > 6);
    }
}

void TestJobFacade::volumeMoveNeedsOrders()
{
    TC_Volume_Move request;
    request.custom.localBookId = m_book->localId;
    request.localFromVolumeId = 1;
    request.localToVolumeId = 1;
    // Both volume ids are set, and the empty list of orders is enough for a refusal that leaves no
    // job row.
    QVERIFY(!CJobManager::instance()->volume_move(request, {}));
    QVERIFY(JobQueueFixture::rowTypes().isEmpty());
}

void TestJobFacade::bookMovesToTheFront()
{
    const int other = bookjob::insertBook(200);
    QVERIFY(bookjob::loadBook(other));
    CPublicManager *store = CPublicManager::instance();
    // Takes whatever stands at the end, so the test does not rely on where loadBook puts a book.
    // With two books in the list, the last one is not the first.
    T_Book *last = store->bookList.last();
    // With false the book keeps its place; the same call with true moves it and renews its time.
    CJobManager::instance()->book_moveToTop(last, false);
    QCOMPARE(store->bookList.last(), last);
    CJobManager::instance()->book_moveToTop(last, true);
    QCOMPARE(store->bookList.first(), last);
    // The 5 seconds allow for the time that passes between the move and this check.
    QVERIFY(last->updateTime >= int(serverNow()) - 5);
}

QUILLORY_TEST_MAIN(TestJobFacade)
#include "tst_jobfacade.moc"
