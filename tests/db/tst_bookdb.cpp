/*
 * Runs the book, volume and chapter calls of COrvaneDb against a real database and checks both the
 * objects they fill and the rows they leave. Rows are mostly planted with plain SQL by the insert
 * helpers, so that a read is not tested by means of the matching write, and results are read back
 * with scalar() or a query of their own. The database is set up once, and its book tables are
 * cleared before each test function and data row. Objects returned by getBooks() belong to the
 * lists passed in and live until the next successful read into them or the end of the test.
 */
#include "testmain.h"

#include <QSqlQuery>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "dbtestutil.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"

using dbtest::clearBookTables;
using dbtest::exec;
using dbtest::lastRowId;
using dbtest::scalar;

namespace {

// The SQL texts that fill tb_job and tb_memo repeat this id as a literal 7, so change them
// together.
constexpr int kAuthor = 7;
// 30 days of 86400 seconds. The type is qint64 because the recycleWindow rows stream it into a
// qint64 column, and QtTest insists on the exact type.
constexpr qint64 kThirtyDays = 2592000;

// Binds the five values that tests vary and fixes the rest to distinct numbers, which
// shelfAndRecycleBin() expects back, so a changed constant here must be changed there too. Returns
// the new local id, or 0 when the insert fails.
int insertBook(int uid, const QString &name, int status, int updateTime, int wordNum = 0)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into tb_book(authorId,bookName,status,updateTime,wordNum,money,orderType,"
                                 "lastEditChapterId,createTime,cateId,cateFid,channelType,chapterCount,intro) "
                                 "values(?,?,?,?,?,2.5,1,77,50,11,3,2,9,'intro')"));
    for (const QVariant &value : {QVariant(uid), QVariant(name), QVariant(status), QVariant(updateTime),
                                  QVariant(wordNum)})
        query.addBindValue(value);
    return query.exec() ? lastRowId() : 0;
}

// The order number also goes into the name, so order 2 gives "volume 2". Status 0 marks a volume
// as deleted, and volumeId stays 0 unless the test needs a server id.
int insertVolume(int localBookId, int orderNum, int status = 1, int volumeId = 0)
{
    exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,status,volumeName,volumeId) "
                        "values(%1,0,%2,%3,'volume %2',%4)")
             .arg(localBookId)
             .arg(orderNum)
             .arg(status)
             .arg(volumeId));
    return lastRowId();
}

// arg() fills the lowest placeholder left, so the calls follow the numbers and not the text:
// bookId is %7, second among the values but last in the chain. The name is padded with blanks to
// show that reading trims it, so order 1 is stored as " chapter 1 " and read as "chapter 1".
int insertChapter(int localBookId, int localVolumeId, int orderNum, int status = 1, int wordCount = 0,
                  qint64 recycleTime = 0, int bookId = 0)
{
    exec(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,status,wordCount,"
                        "recycleTime,name,content) values(%1,%7,%2,%3,%4,%5,%6,' chapter %3 ','text of %3')")
             .arg(localBookId)
             .arg(localVolumeId)
             .arg(orderNum)
             .arg(status)
             .arg(wordCount)
             .arg(recycleTime)
             .arg(bookId));
    return lastRowId();
}

// The title is placed between the quotes as it is, so callers pass plain words without an
// apostrophe.
int insertOutline(int localBookId, const QString &title)
{
    exec(QStringLiteral("insert into tb_outline(localBookId,bookId,type,title,content) values(%1,0,1,'%2','x')")
             .arg(localBookId)
             .arg(title));
    return lastRowId();
}

// Keeps the order of the list, so comparing the result checks the sorting of a read as well as its
// content.
QList<int> localIds(const QList<T_Chapter *> &chapters)
{
    QList<int> ids;
    for (const T_Chapter *chapter : chapters)
        ids.append(chapter->localId);
    return ids;
}

// Reads the rows directly and sorts them, so the result shows which order numbers exist, gaps and
// duplicates included, but not which chapter has which.
QList<int> chapterOrders(int localVolumeId)
{
    QList<int> orders;
    QSqlQuery query;
    query.exec(QStringLiteral("select orderNum from tb_chapter where localVolumeId = %1 order by orderNum")
                   .arg(localVolumeId));
    while (query.next())
        orders.append(query.value(0).toInt());
    return orders;
}

// The two book lists of the store, freed with the test.
struct BookLists
{
    QList<T_Book *> shelf;
    QList<T_Book *> recycled;
    // A failing check returns from the test function at once, and the destructor still frees the
    // books then. Each pointer must be in just one of the two lists, or it would be deleted twice.
    ~BookLists()
    {
        qDeleteAll(shelf);
        qDeleteAll(recycled);
    }
};

// A book read through the database, with its chapters.
struct LoadedBook
{
    T_Book book;
    // The local id is the one field set here, and it is enough for getVolumes(), getOutlines() and
    // getChapters() to find their rows.
    explicit LoadedBook(int localId) { book.localId = localId; }
};

}

// QtTest calls the private slots in the order of declaration, and a slot with a _data partner once
// for each row. The tests share the database but no fields, so each one plants the rows it needs.
class TestBookDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void shelfAndRecycleBin();
    void noBooksEmptiesBothLists();
    void freeingIsAnnounced();
    void failedReadKeepsBooks();
    void recycleWindow_data();
    void recycleWindow();
    void chapterTextOnDemand();
    void chapterReadKeepsOutlinesAndVolumes();
    void localIdBelowOne();
    void chapterPlace_data();
    void chapterPlace();
    void conflictRoundTrip_data();
    void conflictRoundTrip();
    void shiftWithinOneVolume();
    void deleteChapterTakesItsJobs();
    void deleteBook();
    void texts_data();
    void texts();
    void payRateExact_data();
    void payRateExact();
    void bookRowSetters();
    void volumes();
};

void TestBookDb::initTestCase()
{
    // When this check fails, QtTest skips the test functions, since none of them can work without
    // the database.
    QVERIFY(COrvaneDb::instance()->init());
}

void TestBookDb::init()
{
    // Several tests count whole tables or expect exactly one book, so rows left by an earlier test
    // would make them fail.
    QVERIFY(clearBookTables());
}

// One read of a mixed store checks filtering by author, the split into shelf and bin, the sorting,
// and the loading of volumes, chapters and outlines.
void TestBookDb::shelfAndRecycleBin()
{
    // The blanks and the tab must be trimmed on reading. The word count of 999 is deliberately
    // wrong, to show that the object's count comes from its chapters.
    const int older = insertBook(kAuthor, QStringLiteral("  Alpha \t"), 1, 100, 999);
    const int newer = insertBook(kAuthor, QStringLiteral("Beta"), 1, 300);
    const int binned = insertBook(kAuthor, QStringLiteral("Gamma"), 0, 200);
    // This row has the latest update time, so it would head the shelf if the author were not part
    // of the query.
    insertBook(kAuthor + 1, QStringLiteral("someone else's"), 1, 400);

    // Volumes and chapters are written in reverse order, so a read sorted by row id would fail the
    // comparisons below.
    const int second = insertVolume(older, 2);
    const int first = insertVolume(older, 1, 0);
    const int chapterTwo = insertChapter(older, second, 2, 1, 10);
    const int chapterOne = insertChapter(older, first, 1, 1, 5);
    // The recycle time is the present, which puts the chapter inside the thirty days. Its 100
    // words must not be counted.
    const int recycledChapter = insertChapter(older, first, 3, 0, 100, serverNow());
    insertOutline(older, QStringLiteral("plan"));
    insertVolume(binned, 1);
    insertChapter(binned, 0, 1, 1, 4);
    insertOutline(binned, QStringLiteral("binned plan"));

    BookLists lists;
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled));

    QCOMPARE(lists.shelf.size(), 2);
    // The shelf is sorted by update time with the latest first, so 300 comes before 100.
    QCOMPARE(lists.shelf.at(0)->localId, newer);
    QCOMPARE(lists.shelf.at(1)->localId, older);
    QCOMPARE(lists.recycled.size(), 1);
    QCOMPARE(lists.recycled.at(0)->localId, binned);

    const T_Book *book = lists.shelf.at(1);
    QCOMPARE(book->bookName, QStringLiteral("Alpha"));
    QCOMPARE(book->authorId, kAuthor);
    QCOMPARE(book->money, 2.5);
    QCOMPARE(book->orderType, 1);
    QCOMPARE(book->lastEditChapterId, 77);
    QCOMPARE(book->createTime, 50);
    QCOMPARE(book->cateId, 11);
    QCOMPARE(book->cateFid, 3);
    QCOMPARE(book->channelType, 2);
    QCOMPARE(book->chapterCount, 9);
    QCOMPARE(book->intro, QStringLiteral("intro"));
    QCOMPARE(book->status, 1);
    // Live chapters only; the row keeps its stored count.
    QCOMPARE(book->wordNum, 15);
    QCOMPARE(scalar(QStringLiteral("select wordNum from tb_book where localId = %1").arg(older)).toInt(), 999);

    QCOMPARE(book->volumes.size(), 2);
    QCOMPARE(book->volumes.at(0)->localId, first);
    // A volume with status 0 is still listed, so code that shows volumes has to look at the status
    // itself.
    QCOMPARE(book->volumes.at(0)->status, 0);
    QCOMPARE(book->volumes.at(1)->localId, second);
    QVERIFY(book->chaptersLoaded);
    QCOMPARE(localIds(book->chapters), (QList<int>{chapterOne, chapterTwo}));
    QCOMPARE(localIds(book->recycledChapters), QList<int>{recycledChapter});
    QCOMPARE(book->chapters.at(0)->name, QStringLiteral("chapter 1"));
    QCOMPARE(book->chapters.at(0)->localVolumeId, first);
    // Reading the book list leaves the chapter texts out; getChapterContent() fetches them one by
    // one.
    QVERIFY(!book->chapters.at(0)->contentLoaded);
    QVERIFY(book->chapters.at(0)->content.isEmpty());
    QCOMPARE(book->outlines.size(), 1);
    QCOMPARE(book->outlines.at(0)->title, QStringLiteral("plan"));
    // The row stores the book's local id, yet the object is expected to carry 0, so an outline's
    // book is known from the list that holds it and not from this field.
    QCOMPARE(book->outlines.at(0)->localBookId, 0);

    // A book in the bin is loaded as fully as one on the shelf, with its own word count.
    const T_Book *inBin = lists.recycled.at(0);
    QCOMPARE(inBin->volumes.size(), 1);
    QCOMPARE(inBin->chapters.size(), 1);
    QCOMPARE(inBin->wordNum, 4);
    QCOMPARE(inBin->outlines.size(), 1);
}

void TestBookDb::noBooksEmptiesBothLists()
{
    insertBook(kAuthor, QStringLiteral("on the shelf"), 1, 1);
    insertBook(kAuthor, QStringLiteral("in the bin"), 0, 1);
    BookLists lists;
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled));
    QCOMPARE(lists.shelf.size() + lists.recycled.size(), 2);

    // The lists still hold the two books of the first read. Finding none for author 57 counts as
    // success, so the old entries must go rather than stay under the wrong author.
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor + 50, lists.shelf, lists.recycled));
    QVERIFY(lists.shelf.isEmpty());
    QVERIFY(lists.recycled.isEmpty());
}

void TestBookDb::freeingIsAnnounced()
{
    insertBook(kAuthor, QStringLiteral("held by a window"), 1, 1);
    BookLists lists;
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled));
    // Points into the list, so it is valid only until the next read frees the book.
    const T_Book *held = lists.shelf.at(0);

    // A window reads its pointer for the last time when it is told.
    QStringList seen;
    QMetaObject::Connection connection =
        connect(CPublicManager::instance(), &CPublicManager::sig_booksAboutToBeFreed, this, [&] {
            // A failure here returns from the lambda alone, but then the name is not appended and
            // the comparison after the read fails too. The cast is needed because the list holds
            // non-const pointers.
            QVERIFY(lists.shelf.contains(const_cast<T_Book *>(held)));
            seen.append(held->bookName);
        });
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled));
    // The lambda refers to local variables while its context object outlives this function, so a
    // later read would otherwise call it with dead references.
    disconnect(connection);

    // Exactly one entry means that the signal came once for the read, while the old book could
    // still be used.
    QCOMPARE(seen, QStringList{QStringLiteral("held by a window")});
    QCOMPARE(lists.shelf.size(), 1);
}

void TestBookDb::failedReadKeepsBooks()
{
    insertBook(kAuthor, QStringLiteral("kept"), 1, 1);
    BookLists lists;
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled));
    // Copies the pointers, not the books, so the later comparison shows that the very same objects
    // are still in the list.
    const QList<T_Book *> before = lists.shelf;

    // Created after the first read, so it counts only what the failing read announces.
    QSignalSpy announced(CPublicManager::instance(), &CPublicManager::sig_booksAboutToBeFreed);
    QVERIFY(exec(QStringLiteral("alter table tb_book rename to tb_book_away")));
    const bool read = COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled);
    // Renamed back before anything is checked: a failing check would return and leave the
    // following tests without tb_book.
    QVERIFY(exec(QStringLiteral("alter table tb_book_away rename to tb_book")));

    QVERIFY(!read);
    QCOMPARE(lists.shelf, before);
    QCOMPARE(lists.shelf.at(0)->bookName, QStringLiteral("kept"));
    // No announcement may come when nothing is freed, or windows would drop books that are still
    // there.
    QCOMPARE(announced.count(), 0);
}

void TestBookDb::recycleWindow_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("held");
    QTest::newRow("just recycled") << qint64(0) << true;
    // The window excludes its end: a chapter aged 2591999 seconds is still held, one aged 2592000
    // is not.
    QTest::newRow("one second inside") << kThirtyDays - 1 << true;
    QTest::newRow("exactly thirty days") << kThirtyDays << false;
    QTest::newRow("long ago") << kThirtyDays * 10 << false;
}

void TestBookDb::recycleWindow()
{
    QFETCH(qint64, age);
    QFETCH(bool, held);
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    insertChapter(book, 0, 1, 1, 3);

    // The read takes its own clock: try again when the second turned meanwhile.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const qint64 now = serverNow();
        // Removes the recycled chapter of the previous attempt, so each attempt starts with the
        // live chapter alone.
        QVERIFY(exec(QStringLiteral("delete from tb_chapter where status = 0")));
        const int recycled = insertChapter(book, 0, 2, 0, 8, now - age);
        LoadedBook loaded(book);
        QVERIFY(COrvaneDb::instance()->getChapters(&loaded.book));
        // If the second changed, the age seen by the read may differ by one from the row's, which
        // matters at the edge of the window, so the results are not judged.
        if (serverNow() != now)
            continue;
        QCOMPARE(loaded.book.chapters.size(), 1);
        QCOMPARE(localIds(loaded.book.recycledChapters), held ? QList<int>{recycled} : QList<int>{});
        // The row stays in the table whatever its age: the read merely leaves an expired chapter
        // out and deletes nothing.
        QCOMPARE(scalar(QStringLiteral("select count(*) from tb_chapter where localId = %1").arg(recycled)).toInt(),
                 1);
        return;
    }
    QFAIL("the clock kept turning during the read");
}

void TestBookDb::chapterTextOnDemand()
{
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    const int chapterId = insertChapter(book, 0, 1);
    LoadedBook loaded(book);
    QVERIFY(COrvaneDb::instance()->getChapters(&loaded.book));
    T_Chapter *chapter = loaded.book.chapters.at(0);
    QVERIFY(!chapter->contentLoaded);

    QVERIFY(COrvaneDb::instance()->getChapterContent(chapter));
    QVERIFY(chapter->contentLoaded);
    QCOMPARE(chapter->content, QStringLiteral("text of 1"));

    // A chapter whose row is gone stays as it was.
    T_Chapter missing;
    // No chapter has this id, since the table holds just the one inserted above. The read still
    // reports success, so callers must look at contentLoaded to learn whether a text arrived.
    missing.localId = chapterId + 100;
    missing.content = QStringLiteral("unsaved");
    QVERIFY(COrvaneDb::instance()->getChapterContent(&missing));
    QVERIFY(!missing.contentLoaded);
    QCOMPARE(missing.content, QStringLiteral("unsaved"));
}

void TestBookDb::chapterReadKeepsOutlinesAndVolumes()
{
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    insertVolume(book, 1);
    insertChapter(book, 0, 1);
    insertChapter(book, 0, 2, 0, 0, serverNow());
    insertOutline(book, QStringLiteral("plan"));
    LoadedBook loaded(book);
    COrvaneDb *db = COrvaneDb::instance();
    QVERIFY(db->getVolumes(&loaded.book));
    QVERIFY(db->getOutlines(&loaded.book));
    QVERIFY(db->getChapters(&loaded.book));
    // The second read must replace the chapters and not add to them, which would give two of each,
    // and must leave the volumes and outlines alone.
    QVERIFY(db->getChapters(&loaded.book));

    QCOMPARE(loaded.book.chapters.size(), 1);
    QCOMPARE(loaded.book.recycledChapters.size(), 1);
    QCOMPARE(loaded.book.outlines.size(), 1);
    QCOMPARE(loaded.book.volumes.size(), 1);
}

void TestBookDb::localIdBelowOne()
{
    COrvaneDb *db = COrvaneDb::instance();
    // A new object has no local id yet. The reads must refuse it and leave the loaded flags false,
    // so that an empty list is not taken for a book without chapters.
    T_Book book;
    QVERIFY(!db->getVolumes(&book));
    QVERIFY(!db->getChapters(&book));
    QVERIFY(!book.chaptersLoaded);
    T_Chapter chapter;
    QVERIFY(!db->getChapterContent(&chapter));
    QVERIFY(!chapter.contentLoaded);
}

void TestBookDb::chapterPlace_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("to the recycle bin") << 0;
    QTest::newRow("back in the book") << 1;
}

void TestBookDb::chapterPlace()
{
    QFETCH(int, status);
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    T_Chapter chapter;
    // The row starts with recycle time 12345 and the object gets 99. Neither may survive, because
    // updateChapterPlace() sets the time from the status.
    chapter.localId = insertChapter(book, 0, 1, 1, 0, 12345);
    chapter.status = status;
    chapter.orderNum = 6;
    chapter.volumeId = 88;
    chapter.localVolumeId = 44;
    chapter.recycleTime = 99;

    const qint64 before = serverNow();
    QVERIFY(COrvaneDb::instance()->updateChapterPlace(&chapter));
    const qint64 after = serverNow();

    QSqlQuery row;
    QVERIFY(row.exec(QStringLiteral("select orderNum,status,recycleTime,volumeId,localVolumeId from tb_chapter "
                                    "where localId = %1")
                         .arg(chapter.localId)));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 6);
    QCOMPARE(row.value(1).toInt(), status);
    const qint64 recycleTime = row.value(2).toLongLong();
    // For status 0 the time is taken from the clock during the call, so it must lie between the
    // two readings around it. For status 1 it is reset to 0.
    if (status == 0)
        QVERIFY(recycleTime >= before && recycleTime <= after);
    else
        QCOMPARE(recycleTime, qint64(0));
    QCOMPARE(row.value(3).toInt(), 88);
    QCOMPARE(row.value(4).toInt(), 44);
}

void TestBookDb::conflictRoundTrip_data()
{
    QTest::addColumn<int>("conflict");
    QTest::newRow("conflicting") << 1;
    QTest::newRow("merged") << 0;
}

void TestBookDb::conflictRoundTrip()
{
    QFETCH(int, conflict);
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    T_Chapter chapter;
    chapter.localId = insertChapter(book, 0, 1);
    // Stores the opposite value first, 0 for a row that tests 1, so a call that writes nothing is
    // noticed.
    QVERIFY(exec(QStringLiteral("update tb_chapter set conflict = %1").arg(1 - conflict)));
    chapter.conflict = conflict;
    QVERIFY(COrvaneDb::instance()->setChapterConflict(&chapter));

    LoadedBook loaded(book);
    QVERIFY(COrvaneDb::instance()->getChapters(&loaded.book));
    QCOMPARE(loaded.book.chapters.at(0)->conflict, conflict);
    // SQLite keeps a type with each value, so a flag written as text could still read back as the
    // right number; typeof() tells them apart.
    QCOMPARE(scalar(QStringLiteral("select typeof(conflict) from tb_chapter")).toString(), QStringLiteral("integer"));
}

void TestBookDb::shiftWithinOneVolume()
{
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    const int target = insertVolume(book, 1);
    const int other = insertVolume(book, 2);
    for (int order = 1; order <= 5; ++order) {
        // Both volumes belong to server book 50 and have the same order numbers, so just the
        // volume argument can tell them apart.
        insertChapter(book, target, order, 1, 0, 0, 50);
        insertChapter(book, other, order, 1, 0, 0, 50);
    }
    // Moves the chapters from order 3 on by 1: 3, 4 and 5 become 4, 5 and 6, which leaves place 3
    // free for a new chapter.
    QVERIFY(COrvaneDb::instance()->shiftChapterOrder(50, target, 3, 1));
    QCOMPARE(chapterOrders(target), (QList<int>{1, 2, 4, 5, 6}));
    QCOMPARE(chapterOrders(other), (QList<int>{1, 2, 3, 4, 5}));
}

void TestBookDb::deleteChapterTakesItsJobs()
{
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    const int doomed = insertChapter(book, 0, 1);
    const int kept = insertChapter(book, 0, 2);
    // The doomed chapter is listed twice to give it two jobs, so removing only the first one would
    // fail.
    for (int chapter : {doomed, doomed, kept})
        QVERIFY(exec(QStringLiteral("insert into tb_job(uid,jobType,localChapterId) values(7,1017,%1)").arg(chapter)));

    QVERIFY(COrvaneDb::instance()->deleteChapter(doomed));
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_chapter")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_job where localChapterId = %1").arg(doomed)).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_job where localChapterId = %1").arg(kept)).toInt(), 1);
}

void TestBookDb::deleteBook()
{
    const int doomed = insertBook(kAuthor, QStringLiteral("doomed"), 0, 1);
    const int kept = insertBook(kAuthor, QStringLiteral("kept"), 1, 1);
    // Both books get the same set of rows, so a delete that reaches too far shows up in the counts
    // of the kept one.
    for (int book : {doomed, kept}) {
        insertVolume(book, 1);
        insertChapter(book, 0, 1);
        insertOutline(book, QStringLiteral("plan"));
        QVERIFY(exec(QStringLiteral("insert into tb_memo(uid,localBookId) values(7,%1)").arg(book)));
    }
    T_Http_Custom custom;
    // Only the local id is filled in, so the delete has to work for a book without a server id.
    custom.localBookId = doomed;
    QVERIFY(COrvaneDb::instance()->deleteBook(custom));

    // Volumes and memos are not the hard delete's business.
    const struct {
        const char *table;
        const char *key;
        int left;
    } expected[] = {{"tb_book", "localId", 0}, {"tb_chapter", "localBookId", 0}, {"tb_outline", "localBookId", 0},
                    {"tb_volume", "localBookId", 1}, {"tb_memo", "localBookId", 1}};
    for (const auto &table : expected) {
        // The two-argument arg() fills the table and column names and leaves %3 open. The string
        // then serves as a pattern for both books, as each later arg() returns a copy.
        const QString count = QStringLiteral("select count(*) from %1 where %2 = %3")
                                  .arg(QLatin1String(table.table), QLatin1String(table.key));
        QCOMPARE(scalar(count.arg(doomed)).toInt(), table.left);
        QCOMPARE(scalar(count.arg(kept)).toInt(), 1);
    }
}

// An apostrophe ends an SQL string unless it is escaped or bound, and a text such as "%1" is
// replaced if it passes through a later arg(). The rows must come back unchanged from each of the
// write calls in texts().
void TestBookDb::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("it's Jo's 'book'");
    QTest::newRow("placeholders") << QStringLiteral("50%7 of %1%2 and %%3");
    QTest::newRow("both, doubled") << QStringLiteral("''%13'; drop table tb_book; --");
    QTest::newRow("chinese") << QStringLiteral("第一章「开始」");
}

// Sends one text through the calls that add, then through those that change stored rows, and reads
// everything back after each half. The suffixes differ from field to field, so a value that lands
// in the wrong column is noticed.
void TestBookDb::texts()
{
    QFETCH(QString, text);
    COrvaneDb *db = COrvaneDb::instance();

    TC_Books_AddBook add(text, 10, 10, text + QStringLiteral("/cover"));
    add.custom.uid = kAuthor;
    add.localCover = text + QStringLiteral("/local");
    QVERIFY(db->addBook(add));
    const int localBookId = db->lastInsertId(QStringLiteral("tb_book"));

    TC_Volume_Add volumeAdd;
    volumeAdd.custom.localBookId = localBookId;
    volumeAdd.volumeName = text;
    QVERIFY(db->addVolume(volumeAdd));

    TC_Chapter_Add chapterAdd;
    chapterAdd.custom.localBookId = localBookId;
    // addVolume() has put the new row's id into its argument, so it must run before this line.
    chapterAdd.custom.localVolumeId = volumeAdd.custom.localVolumeId;
    chapterAdd.chapterName = text;
    QVERIFY(db->addChapter(chapterAdd, 1));
    T_Chapter edited;
    // addChapter() is not asked for the id here, so it is taken from the last insert into
    // tb_chapter. The text is then stored by a second call.
    edited.localId = db->lastInsertId(QStringLiteral("tb_chapter"));
    edited.content = text;
    QVERIFY(db->updateChapterContent(&edited));

    T_Chapter imported;
    imported.localBookId = localBookId;
    imported.orderNum = 2;
    imported.name = text + QStringLiteral(" imported");
    imported.content = text + QStringLiteral(" imported");
    // Stores name and text in one step and writes the new local id into the object.
    QVERIFY(db->addChapterWithContent(&imported));
    QVERIFY(imported.localId > edited.localId);

    BookLists lists;
    QVERIFY(db->getBooks(kAuthor, lists.shelf, lists.recycled));
    QCOMPARE(lists.shelf.size(), 1);
    T_Book *book = lists.shelf.at(0);
    QCOMPARE(book->bookName, text);
    QCOMPARE(book->coverUrl, text + QStringLiteral("/cover"));
    QCOMPARE(book->localCover, text + QStringLiteral("/local"));
    QCOMPARE(book->volumes.at(0)->volumeName, text);
    QCOMPARE(book->chapters.size(), 2);
    QCOMPARE(book->chapters.at(0)->name, text);
    QCOMPARE(book->chapters.at(1)->name, text + QStringLiteral(" imported"));
    // getBooks() has left the texts out, so each must be fetched before it can be compared.
    for (T_Chapter *chapter : book->chapters)
        QVERIFY(db->getChapterContent(chapter));
    QCOMPARE(book->chapters.at(0)->content, text);
    QCOMPARE(book->chapters.at(1)->content, text + QStringLiteral(" imported"));

    // The edits of a book, volume and chapter that are already stored.
    book->intro = text;
    book->bookName = text + QStringLiteral("!");
    QVERIFY(db->updateBook(book));
    T_Volume *volume = book->volumes.at(0);
    volume->volumeName = text + QStringLiteral("?");
    QVERIFY(db->renameVolume(volume));
    T_Chapter *chapter = book->chapters.at(0);
    chapter->name = text + QStringLiteral("#");
    QVERIFY(db->renameChapter(chapter));
    T_Chapter *fromServer = book->chapters.at(1);
    fromServer->name = text + QStringLiteral(" served");
    fromServer->content = text + QStringLiteral(" served");
    QVERIFY(db->updateChapterFromServer(fromServer));

    // This read frees the books of the first one. The pointers to the volume and the two chapters
    // are dead from here on, and book has to be fetched again.
    QVERIFY(db->getBooks(kAuthor, lists.shelf, lists.recycled));
    book = lists.shelf.at(0);
    QCOMPARE(book->intro, text);
    QCOMPARE(book->bookName, text + QStringLiteral("!"));
    QCOMPARE(book->volumes.at(0)->volumeName, text + QStringLiteral("?"));
    QCOMPARE(book->chapters.at(0)->name, text + QStringLiteral("#"));
    QCOMPARE(book->chapters.at(1)->name, text + QStringLiteral(" served"));
    QVERIFY(db->getChapterContent(book->chapters.at(1)));
    QCOMPARE(book->chapters.at(1)->content, text + QStringLiteral(" served"));
}

// A double needs up to 17 significant digits to survive as text. With the six that QString uses by
// default, a third would become 0.333333 and 123456789.125 would become 1.23457e+08.
void TestBookDb::payRateExact_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("tenth") << 0.1;
    QTest::newRow("seventeen digits") << 12.345678901234567;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("small") << 1.25e-7;
    QTest::newRow("large") << 123456789.125;
}

void TestBookDb::payRateExact()
{
    QFETCH(double, rate);
    const int book = insertBook(kAuthor, QStringLiteral("paid"), 1, 1);
    QVERIFY(COrvaneDb::instance()->setBookMoney(book, rate));
    BookLists lists;
    QVERIFY(COrvaneDb::instance()->getBooks(kAuthor, lists.shelf, lists.recycled));
    const double read = lists.shelf.at(0)->money;
    // Compared with == because QCOMPARE allows doubles a small difference, which would hide lost
    // digits. The message prints 17 digits so that such a loss can be seen.
    QVERIFY2(read == rate, qPrintable(QString::number(read, 'g', 17)));
}

void TestBookDb::bookRowSetters()
{
    COrvaneDb *db = COrvaneDb::instance();
    const int localId = insertBook(kAuthor, QStringLiteral("book"), 1, 1);
    // Queries the row anew on each call, so it shows what is stored and not what the object holds.
    const auto column = [localId](const char *name) {
        return scalar(QStringLiteral("select %1 from tb_book where localId = %2").arg(QLatin1String(name)).arg(localId));
    };

    // The fields differ from those insertBook() stored, so a column that updateBook() leaves out
    // keeps its old value and fails its check.
    T_Book book(localId, QStringLiteral("renamed"));
    book.cateId = 21;
    book.channelType = 1;
    book.chapterCount = 4;
    book.coverUrl = QStringLiteral("http://cover");
    book.localCover = QStringLiteral("/tmp/cover.png");
    book.intro = QStringLiteral("about");
    book.updateTime = 555;
    book.wordNum = 1234;
    book.bookId = 900;
    book.cateFid = 2;
    book.status = 0;
    QVERIFY(db->updateBook(&book));
    QCOMPARE(column("bookName").toString(), QStringLiteral("renamed"));
    QCOMPARE(column("cateId").toInt(), 21);
    QCOMPARE(column("channelType").toInt(), 1);
    QCOMPARE(column("chapterCount").toInt(), 4);
    QCOMPARE(column("coverUrl").toString(), book.coverUrl);
    QCOMPARE(column("localCover").toString(), book.localCover);
    QCOMPARE(column("intro").toString(), book.intro);
    QCOMPARE(column("wordNum").toInt(), 1234);
    QCOMPARE(column("bookId").toInt(), 900);
    QCOMPARE(column("cateFid").toInt(), 2);
    QCOMPARE(column("status").toInt(), 0);
    // updateBook() stores the time it is given, unlike the two setters below, which take it from
    // the clock.
    QCOMPARE(column("updateTime").toInt(), 555);

    QVERIFY(db->setBookOrderType(localId, 3));
    QCOMPARE(column("orderType").toInt(), 3);

    const qint64 before = serverNow();
    QVERIFY(db->setBookLastEditChapter(localId, 42));
    QCOMPARE(column("lastEditChapterId").toInt(), 42);
    QVERIFY(column("updateTime").toLongLong() >= before);

    // Sets the time back to 1, because the value written by the previous setter would already
    // satisfy the check.
    QVERIFY(exec(QStringLiteral("update tb_book set updateTime = 1")));
    QVERIFY(db->setBookUpdateTime(localId));
    QVERIFY(column("updateTime").toLongLong() >= before);

    // The author and the server id travel in the custom part of the request, while the creation
    // time and status 1 are supplied by addBook().
    TC_Books_AddBook add(QStringLiteral("new"), 10, 10, QStringLiteral("2"));
    add.custom.uid = kAuthor;
    add.custom.bookId = 4711;
    const qint64 beforeAdd = serverNow();
    QVERIFY(db->addBook(add));
    QSqlQuery row;
    QVERIFY(row.exec(QStringLiteral("select authorId,createTime,bookId,coverUrl,status from tb_book "
                                    "where localId = %1")
                         .arg(db->lastInsertId(QStringLiteral("tb_book")))));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), kAuthor);
    QVERIFY(row.value(1).toLongLong() >= beforeAdd);
    QCOMPARE(row.value(2).toInt(), 4711);
    QCOMPARE(row.value(3).toString(), QStringLiteral("2"));
    QCOMPARE(row.value(4).toInt(), 1);
}

void TestBookDb::volumes()
{
    COrvaneDb *db = COrvaneDb::instance();
    const int book = insertBook(kAuthor, QStringLiteral("book"), 1, 1);

    TC_Volume_Add add;
    add.custom.localBookId = book;
    add.custom.bookId = 60;
    add.custom.volumeId = 61;
    add.volumeName = QStringLiteral("first");
    // Read back below as the volume's creation time, since a new volume has no earlier change.
    add.updateTime = 70;
    add.orderNum = 3;
    add.status = 1;
    QVERIFY(db->addVolume(add));
    QVERIFY(add.custom.localVolumeId > 0);

    T_Volume served;
    served.localBookId = book;
    served.bookId = 60;
    served.volumeId = 62;
    served.volumeName = QStringLiteral("second");
    served.orderNum = 4;
    served.createTime = 80;
    QVERIFY(db->addVolumeFromServer(&served));
    QVERIFY(served.localId > add.custom.localVolumeId);

    // The row was added with order 4, so reading 9 later proves that the change was stored and not
    // just kept in the object.
    served.orderNum = 9;
    QVERIFY(db->setVolumeOrder(&served));
    TC_Volume_Delete remove;
    remove.custom.localVolumeId = add.custom.localVolumeId;
    // Type 0 becomes status 0 in the row. The volume is marked and not removed, so two volumes are
    // still read below.
    remove.type = 0;
    QVERIFY(db->setVolumeStatus(remove));

    // Chapters listed by the service under the second volume's server id.
    const int listed = insertChapter(book, 0, 1);
    QVERIFY(exec(QStringLiteral("update tb_chapter set volumeId = 62 where localId = %1").arg(listed)));
    QVERIFY(db->setChapterVolumeId(served.localId, 62));

    LoadedBook loaded(book);
    QVERIFY(db->getVolumes(&loaded.book));
    QVERIFY(db->getChapters(&loaded.book));
    QCOMPARE(loaded.book.volumes.size(), 2);
    const T_Volume *first = loaded.book.volumes.at(0);
    QCOMPARE(first->localId, add.custom.localVolumeId);
    QCOMPARE(first->volumeId, 61);
    QCOMPARE(first->bookId, 60);
    QCOMPARE(first->volumeName, QStringLiteral("first"));
    QCOMPARE(first->createTime, 70);
    QCOMPARE(first->orderNum, 3);
    QCOMPARE(first->status, 0);
    const T_Volume *second = loaded.book.volumes.at(1);
    QCOMPARE(second->localId, served.localId);
    QCOMPARE(second->orderNum, 9);
    // The served volume was given no status, so 1 is what a volume from the service ends up with.
    QCOMPARE(second->status, 1);
    QCOMPARE(loaded.book.chapters.at(0)->localVolumeId, served.localId);
}

QUILLORY_TEST_MAIN(TestBookDb)
#include "tst_bookdb.moc"
