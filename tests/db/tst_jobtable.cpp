/*
 * Feeds changes to COrvaneDb's job table, tb_job, and compares what is left there with the
 * expected rows. The main route is data driven: small helpers build JobAdd steps, sequences()
 * turns each step into a header and hands it to addLocalJob() or insertLocalJob(), and
 * storedRows() reads the table back in job id order. The other tests cover refused writes, the
 * daily statistics row, reading and deleting queued rows, reopening the connection and filling in
 * server ids. The tests share one database and the current author in CPublicManager, so init()
 * resets both before each run.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include "common/jsontext.h"
#include "common/records.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cpublicmanager.h"

using dbtest::execAll;

namespace {

// init() makes this author the current one; the other id stands for a second author on the same
// machine, whose rows must stay apart.
constexpr int kAuthor = 7;
constexpr int kOtherAuthor = 8;

// One change handed to the job table. A direct step writes its row with
// insertLocalJob, bypassing every merge, to lay down rows as an older
// program or a damaged file left them.
struct JobAdd
{
    // The helpers fill this struct by position, so the order of the members matters: {type, 1, 0,
    // 0, content, entry} reaches ext1 as the sixth value. A member added in front of ext1 would
    // shift the values after it.
    int jobType = 0;
    int localBookId = 0;
    int localChapterId = 0;
    int localMemoId = 0;
    QString content;
    // Travels beside the header, not in it. Outline jobs carry the entry's id here, and type 2
    // jobs a number that adds up when rows merge.
    int ext1 = 0;
    // sequences() also makes this the current author before it adds the step.
    int uid = kAuthor;
    bool direct = false;
    int bookId = 0;  // the book's server id
};

// One row expected in the table, in queue order; fromAdd is the step whose
// job id the row must carry.
struct JobRow
{
    int jobType = 0;
    // Index into the list of steps, from 0. Where several steps end in one row, it names the step
    // that created the row, because folding keeps the row's id.
    int fromAdd = 0;
    QString content;
    int ext1 = 0;
};

using JobAdds = QList<JobAdd>;
using JobRows = QList<JobRow>;

JobAdd chapterJob(int type, int chapter, const QString &content, int book = 1)
{
    return {type, book, chapter, 0, content};
}

JobAdd bookJob(int type, int book, const QString &content = QString(), int uid = kAuthor)
{
    JobAdd add{type, book, 0, 0, content};
    add.uid = uid;
    return add;
}

// The same change of a book the service already knows.
JobAdd ofKnownBook(JobAdd add)
{
    // Differs from the default 0, which the other helpers leave for a book without a server id.
    add.bookId = 100;
    return add;
}

JobAdd memoJob(int type, int memo, const QString &content)
{
    return {type, 0, 0, memo, content};
}

JobAdd outlineJob(int type, int entry, const QString &content)
{
    // The entry id goes into ext1, since the header has no member for it here. The book is fixed
    // at 1, so two entries differ by ext1 alone.
    return {type, 1, 0, 0, content, entry};
}

JobAdd userJob(int type, const QString &content, int ext1, int uid = kAuthor)
{
    // Object ids stay 0: these rows are told apart by author and job type.
    JobAdd add{type, 0, 0, 0, content, ext1};
    add.uid = uid;
    return add;
}

JobAdd directJob(int type, const QString &content, int book = 1, int chapter = 0, int memo = 0)
{
    JobAdd add{type, book, chapter, memo, content};
    // sequences() reads this flag to choose insertLocalJob(). Tests that call insertLocalJob()
    // themselves use the helper only to build a header.
    add.direct = true;
    return add;
}

QString place(int localChapterId, int x, bool isHold, int width, int height)
{
    // QJsonObject keeps its keys sorted, so the text does not depend on the order written here.
    // The expected rows in sequences_data() spell out their keys in that same alphabetical order
    // and are compared as plain text.
    const QJsonObject object{{QStringLiteral("bookId"), 0},
                             {QStringLiteral("localBookId"), 1},
                             {QStringLiteral("chapterId"), 0},
                             {QStringLiteral("localChapterId"), localChapterId},
                             {QStringLiteral("x"), x},
                             {QStringLiteral("y"), 20},
                             {QStringLiteral("isHold"), isHold},
                             {QStringLiteral("width"), width},
                             {QStringLiteral("height"), height}};
    return compactJson(object);
}

struct StoredRow
{
    int jobId = 0;
    int uid = 0;
    int jobType = 0;
    QString content;
    int ext1 = 0;
    int createTime = 0;
};

QList<StoredRow> storedRows()
{
    QList<StoredRow> rows;
    QSqlQuery query;
    // Reads the rows of both authors. Job ids grow as rows are added, so sorting by them gives the
    // queue order, and a row that took in later changes keeps its early place.
    if (!query.exec(QStringLiteral("select jobId,uid,jobType,content,ext1,createTime from tb_job order by jobId")))
        return rows;
    while (query.next()) {
        rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                     query.value(3).toString(), query.value(4).toInt(), query.value(5).toInt()});
    }
    return rows;
}

QJsonObject objectOf(const QString &content)
{
    // Text that is not a JSON object gives an empty object, whose values then read as 0 or an
    // empty string, so a comparison with a real number fails instead of crashing.
    return QJsonDocument::fromJson(content.toUtf8()).object();
}

T_Http_Custom headerOf(const JobAdd &add)
{
    // Content, time and ext1 are separate arguments of the add calls and are not copied. jobId is
    // left alone, so a value found there after the call came from the call.
    T_Http_Custom custom;
    custom.jobType = add.jobType;
    custom.localBookId = add.localBookId;
    custom.bookId = add.bookId;
    custom.localChapterId = add.localChapterId;
    custom.localMemoId = add.localMemoId;
    custom.uid = add.uid;
    return custom;
}

}

// Needed for addColumn() and QFETCH, which carry the values in a QVariant. The macro specializes a
// template of the global namespace and therefore stands outside the unnamed one.
Q_DECLARE_METATYPE(JobAdd)
Q_DECLARE_METATYPE(JobAdds)
Q_DECLARE_METATYPE(JobRows)

class TestJobTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sequences_data();
    void sequences();
    void headerAfterAdd();
    void refusedRowIsReported_data();
    void refusedRowIsReported();
    void statistics();
    void statisticsSkipsDamagedRows();
    void oldestRow();
    void emptyQueue();
    void deleteIfUnchanged_data();
    void deleteIfUnchanged();
    void rowsReadAfterReopening();
    void moveRowsTakeServerId();
};

void TestJobTable::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

// Qt Test calls this before each test function and again before each row of a data table, so no
// case sees the rows of the one before.
void TestJobTable::init()
{
    // refuseDelete has to go first: while that trigger exists, it would abort the delete that
    // empties the table. The triggers are left behind by refusedRowIsReported() and
    // deleteIfUnchanged().
    QVERIFY(execAll({QStringLiteral("drop trigger if exists refuseDelete"), QStringLiteral("delete from tb_job"),
                     QStringLiteral("drop trigger if exists refuseInsert"),
                     QStringLiteral("drop trigger if exists refuseUpdate")}));
    // sequences() leaves the author of its last step as the current one, which may be the other
    // author.
    CPublicManager::instance()->authorInfo.uid = kAuthor;
}

void TestJobTable::sequences_data()
{
    QTest::addColumn<JobAdds>("adds");
    QTest::addColumn<JobRows>("rows");

    // 1015 fills "name" and 1016 fills "content" of one 1017 row. The first step creates it, the
    // second adds "first" and the third replaces that by "second", so the row still has the id of
    // step 0.
    QTest::newRow("rename then two edits fold into the rename's row")
        << JobAdds{chapterJob(1015, 11, QStringLiteral("第一章")), chapterJob(1016, 11, QStringLiteral("first")),
                   chapterJob(1016, 11, QStringLiteral("second"))}
        << JobRows{{1017, 0, QStringLiteral("{\"content\":\"second\",\"name\":\"第一章\"}")}};
    // The rename comes after a row for chapter 12 but still reaches the row of chapter 11: the
    // pending row is found by its chapter, not by being the latest.
    QTest::newRow("edits of two chapters stay apart")
        << JobAdds{chapterJob(1016, 11, QStringLiteral("a")), chapterJob(1016, 12, QStringLiteral("b")),
                   chapterJob(1015, 11, QStringLiteral("renamed"))}
        << JobRows{{1017, 0, QStringLiteral("{\"content\":\"a\",\"name\":\"renamed\"}")},
                   {1017, 1, QStringLiteral("{\"content\":\"b\"}")}};
    // Local chapter ids are not enough to match a row; the uid must agree as well. chapterJob()
    // has no parameter for the uid, so the step is adjusted in place.
    QTest::newRow("a chapter edit of another author is not folded into")
        << JobAdds{chapterJob(1016, 11, QStringLiteral("mine")),
                   [] { JobAdd a = chapterJob(1016, 11, QStringLiteral("theirs")); a.uid = kOtherAuthor; return a; }()}
        << JobRows{{1017, 0, QStringLiteral("{\"content\":\"mine\"}")},
                   {1017, 1, QStringLiteral("{\"content\":\"theirs\"}")}};
    // Covers both ways content is stored: 1016 is wrapped in a JSON object, 1008 is kept as the
    // bare text.
    QTest::newRow("apostrophes are stored as typed")
        << JobAdds{chapterJob(1016, 11, QStringLiteral("it's 'quoted'")),
                   chapterJob(1008, 12, QStringLiteral("Tom's chapter"))}
        << JobRows{{1017, 0, QStringLiteral("{\"content\":\"it's 'quoted'\"}")},
                   {1008, 1, QStringLiteral("Tom's chapter")}};

    QTest::newRow("three colour changes make one 3007 row")
        << JobAdds{memoJob(3004, 5, QStringLiteral("#111111")), memoJob(3004, 5, QStringLiteral("#222222")),
                   memoJob(3004, 5, QStringLiteral("#333333"))}
        << JobRows{{3007, 0, QStringLiteral("{\"color\":\"#333333\"}")}};
    // The members of the place are put directly beside "color" and "content" and not nested under
    // a key. Memo 6 gets a row of its own, whose id comes from step 3.
    QTest::newRow("colour, text and place of a memo share one row")
        << JobAdds{memoJob(3004, 5, QStringLiteral("#111111")), memoJob(3005, 5, QStringLiteral("note")),
                   memoJob(3006, 5, place(11, 10, true, 300, 200)), memoJob(3004, 6, QStringLiteral("#444444"))}
        << JobRows{{3007, 0,
                    QStringLiteral("{\"bookId\":0,\"chapterId\":0,\"color\":\"#111111\",\"content\":\"note\","
                                   "\"height\":200,\"isHold\":true,\"localBookId\":1,\"localChapterId\":11,"
                                   "\"width\":300,\"x\":10,\"y\":20}")},
                   {3007, 3, QStringLiteral("{\"color\":\"#444444\"}")}};
    // A later 0 or false counts as a value: chapter 11 becomes 0 and isHold turns false. A merge
    // that skipped such values would leave the memo pinned to its old chapter.
    QTest::newRow("a later place brings the pin state and the size")
        << JobAdds{memoJob(3006, 5, place(11, 10, true, 300, 200)), memoJob(3006, 5, place(0, 40, false, 120, 90))}
        << JobRows{{3007, 0, place(0, 40, false, 120, 90)}};

    // The keys are already in alphabetical order, so a row that stores this edit unmerged can be
    // compared with the very same text further down.
    const QString firstEdit = QStringLiteral(
        "{\"bookName\":\"Old\",\"cateFid\":1,\"cateId\":2,\"channelType\":1,\"coverUrl\":\"1\",\"intro\":\"kept\","
        "\"localCover\":\"/c/1.png\"}");
    // Merging goes member by member. The name and both cover values come from the second edit, the
    // category and "intro" stay because that edit does not mention them, and "unknown" is not
    // taken over.
    QTest::newRow("a book edit takes the later name and cover")
        << JobAdds{bookJob(1006, 3, firstEdit),
                   bookJob(1006, 3,
                           QStringLiteral("{\"bookName\":\"New\",\"coverUrl\":\"http://covers/9.png\","
                                          "\"localCover\":\"/c/9.png\",\"unknown\":5}"))}
        << JobRows{{1006, 0,
                    QStringLiteral("{\"bookName\":\"New\",\"cateFid\":1,\"cateId\":2,\"channelType\":1,"
                                   "\"coverUrl\":\"http://covers/9.png\",\"intro\":\"kept\","
                                   "\"localCover\":\"/c/9.png\"}")}};

    // The 1028 of step 7 removes the rows of book 3 from steps 0 to 3, 5 and 6, including the
    // recycle still waiting and the other author's row. Only then is its own row written, so it
    // does not purge itself. Book 4 is untouched.
    QTest::newRow("a book deleted for good drops its rows, of every author")
        << JobAdds{bookJob(1006, 3, firstEdit), chapterJob(1008, 20, QStringLiteral("第一章"), 3),
                   chapterJob(1016, 20, QStringLiteral("text"), 3), bookJob(1019, 3, QStringLiteral("snapshot")),
                   bookJob(1008, 4, QStringLiteral("other book")),
                   bookJob(1019, 3, QStringLiteral("theirs"), kOtherAuthor), ofKnownBook(bookJob(1005, 3)),
                   ofKnownBook(bookJob(1028, 3))}
        << JobRows{{1008, 4, QStringLiteral("other book")}, {1028, 7, QString()}};
    // It may come back: what waits for it reaches the service ahead of the
    // recycle, as the author made it.
    QTest::newRow("a book sent to the bin keeps its rows, known to the service or not")
        << JobAdds{bookJob(1002, 3, QStringLiteral("新书")), bookJob(1031, 3, QStringLiteral("第一卷")),
                   chapterJob(1008, 20, QStringLiteral("第一章"), 3), chapterJob(1016, 20, QStringLiteral("text"), 3),
                   bookJob(1005, 3), ofKnownBook(chapterJob(1008, 21, QStringLiteral("第二章"), 4)),
                   ofKnownBook(bookJob(1005, 4))}
        << JobRows{{1002, 0, QStringLiteral("新书")},
                   {1031, 1, QStringLiteral("第一卷")},
                   {1008, 2, QStringLiteral("第一章")},
                   {1017, 3, QStringLiteral("{\"content\":\"text\"}")},
                   {1005, 4, QString()},
                   {1008, 5, QStringLiteral("第二章")},
                   {1005, 6, QString()}};
    // The two do not cancel each other out: both rows stay, in the order in which the author
    // acted.
    QTest::newRow("a restore queues behind the recycle")
        << JobAdds{bookJob(1016, 3, QStringLiteral("text")), bookJob(1005, 3), bookJob(1029, 3)}
        << JobRows{{1017, 0, QStringLiteral("{\"content\":\"text\"}")}, {1005, 1, QString()}, {1029, 2, QString()}};
    // An id of 0 means that no object is named. Matching on it would hit unrelated rows: the memo
    // row, for instance, has localBookId 0 and would fall to the 1028 with book 0. So the
    // deletions are queued and nothing else is touched.
    QTest::newRow("a deletion without an object id purges nothing")
        << JobAdds{memoJob(3004, 5, QStringLiteral("#111111")), bookJob(1008, 0, QStringLiteral("loose")),
                   bookJob(1028, 0), chapterJob(1011, 0, QString(), 0), memoJob(3003, 0, QString()),
                   outlineJob(1024, 0, QString())}
        << JobRows{{3007, 0, QStringLiteral("{\"color\":\"#111111\"}")},
                   {1008, 1, QStringLiteral("loose")},
                   {1028, 2, QString()},
                   {1011, 3, QString()},
                   {3003, 4, QString()},
                   {1024, 5, QString()}};
    // The purge goes by chapter and not by book: chapter 12 belongs to the same book 1 and keeps
    // its row.
    QTest::newRow("a chapter hard delete drops the chapter's rows")
        << JobAdds{chapterJob(1016, 11, QStringLiteral("text")), chapterJob(1019, 11, QStringLiteral("snap")),
                   chapterJob(1016, 12, QStringLiteral("other")), chapterJob(1011, 11, QString())}
        << JobRows{{1017, 2, QStringLiteral("{\"content\":\"other\"}")}, {1011, 3, QString()}};
    QTest::newRow("a memo delete drops the memo's rows")
        << JobAdds{memoJob(3002, 5, QStringLiteral("new")), memoJob(3005, 5, QStringLiteral("text")),
                   memoJob(3004, 6, QStringLiteral("#666666")), memoJob(3003, 5, QString())}
        << JobRows{{3007, 2, QStringLiteral("{\"color\":\"#666666\"}")}, {3003, 3, QString()}};

    // Unlike a book edit, the later content replaces the earlier one whole: "type" was only in the
    // first update and is gone from the result. The entry id in ext1 decides which row is meant.
    QTest::newRow("outline updates of one entry keep the last content")
        << JobAdds{outlineJob(1023, 30, QStringLiteral("{\"title\":\"a\",\"type\":1}")),
                   outlineJob(1023, 31, QStringLiteral("{\"title\":\"other\"}")),
                   outlineJob(1023, 30, QStringLiteral("{\"title\":\"b\"}"))}
        << JobRows{{1023, 0, QStringLiteral("{\"title\":\"b\"}"), 30},
                   {1023, 1, QStringLiteral("{\"title\":\"other\"}"), 31}};
    // Entry 31 shares the book with entry 30 and keeps its row, so the purge has to look at ext1
    // and not only at the book.
    QTest::newRow("an outline delete drops the entry's create and update rows")
        << JobAdds{outlineJob(1022, 30, QStringLiteral("{\"title\":\"a\"}")),
                   outlineJob(1023, 30, QStringLiteral("{\"title\":\"b\"}")),
                   outlineJob(1023, 31, QStringLiteral("{\"title\":\"other\"}")),
                   outlineJob(1024, 30, QStringLiteral("{\"outlineId\":0,\"type\":1}"))}
        << JobRows{{1023, 2, QStringLiteral("{\"title\":\"other\"}"), 31},
                   {1024, 3, QStringLiteral("{\"outlineId\":0,\"type\":1}"), 30}};

    // For type 2 the content is replaced while ext1 is summed, here 1 + 2 = 3. The other author's
    // update neither replaces the content nor adds to that sum. Type 2003 keeps only its last
    // text.
    QTest::newRow("a profile update keeps one row per author; ext1 adds up")
        << JobAdds{userJob(2, QStringLiteral("{\"name\":\"a\"}"), 1), userJob(2, QStringLiteral("{\"name\":\"b\"}"), 2),
                   userJob(2, QStringLiteral("{\"name\":\"x\"}"), 1, kOtherAuthor),
                   userJob(2003, QStringLiteral("一、二"), 0), userJob(2003, QStringLiteral("三"), 0)}
        << JobRows{{2, 0, QStringLiteral("{\"name\":\"b\"}"), 3},
                   {2, 2, QStringLiteral("{\"name\":\"x\"}"), 1},
                   {2003, 3, QStringLiteral("三")}};

    // The third step folds into the row of step 1, although the damaged row is older and has the
    // same chapter. The search must pass over a row it cannot parse and not stop there, or each
    // edit would add another row.
    QTest::newRow("a chapter row without JSON is left and the edit gets a row")
        << JobAdds{directJob(1017, QStringLiteral("not json"), 1, 11), chapterJob(1016, 11, QStringLiteral("text")),
                   chapterJob(1015, 11, QStringLiteral("name"))}
        << JobRows{{1017, 0, QStringLiteral("not json")},
                   {1017, 1, QStringLiteral("{\"content\":\"text\",\"name\":\"name\"}")}};
    QTest::newRow("a book row without JSON is left as it is")
        << JobAdds{directJob(1006, QStringLiteral("{broken"), 3), bookJob(1006, 3, firstEdit)}
        << JobRows{{1006, 0, QStringLiteral("{broken")}, {1006, 1, firstEdit}};
    // "[1,2]" is valid JSON but no object, so there is nowhere to put "color". It is treated like
    // broken text.
    QTest::newRow("a memo row without JSON is left as it is")
        << JobAdds{directJob(3007, QStringLiteral("[1,2]"), 0, 0, 5), memoJob(3004, 5, QStringLiteral("#111111"))}
        << JobRows{{3007, 0, QStringLiteral("[1,2]")}, {3007, 1, QStringLiteral("{\"color\":\"#111111\"}")}};
}

void TestJobTable::sequences()
{
    QFETCH(JobAdds, adds);
    QFETCH(JobRows, rows);
    COrvaneDb *db = COrvaneDb::instance();
    QList<int> jobIds;
    for (const JobAdd &add : adds) {
        // addLocalJob() takes the author from here, not from an argument, so the current author
        // has to follow each step.
        CPublicManager::instance()->authorInfo.uid = add.uid;
        T_Http_Custom custom = headerOf(add);
        const bool queued = add.direct ? db->insertLocalJob(custom, add.content, 100, add.ext1)
                                       : db->addLocalJob(custom, add.content, 100, add.ext1);
        QVERIFY(queued);
        QVERIFY(custom.jobId > 0);
        QCOMPARE(custom.uid, add.uid);
        // A step that was folded reports the id of the row it joined, so this list may hold the
        // same id several times. There is one entry per step, which keeps fromAdd usable as an
        // index.
        jobIds.append(custom.jobId);
    }
    const QList<StoredRow> stored = storedRows();
    // Checked before the loop, which reads both lists by the same index.
    QCOMPARE(stored.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(stored.at(i).jobType, rows.at(i).jobType);
        QCOMPARE(stored.at(i).jobId, jobIds.at(rows.at(i).fromAdd));
        QCOMPARE(stored.at(i).content, rows.at(i).content);
        QCOMPARE(stored.at(i).ext1, rows.at(i).ext1);
    }
}

void TestJobTable::headerAfterAdd()
{
    COrvaneDb *db = COrvaneDb::instance();
    T_Http_Custom rename;
    rename.jobType = 1015;
    rename.localChapterId = 11;
    // An id left from earlier use. It must be replaced by the id of the new row, or the comparison
    // with edit.jobId below fails.
    rename.jobId = 99;
    QVERIFY(db->addLocalJob(rename, QStringLiteral("name"), 100, 0));
    // A new chapter-edit row is written as 1017 and the header says so.
    QCOMPARE(rename.jobType, 1017);
    // The header's uid was not set by the test; the add fills in the current author.
    QCOMPARE(rename.uid, kAuthor);

    T_Http_Custom edit;
    edit.jobType = 1016;
    edit.localChapterId = 11;
    QVERIFY(db->addLocalJob(edit, QStringLiteral("text"), 250, 0));
    // Folded into the pending row: same id, the header keeps its own type,
    // the row takes the later time.
    QCOMPARE(edit.jobId, rename.jobId);
    QCOMPARE(edit.jobType, 1016);
    QCOMPARE(storedRows().first().createTime, 250);
}

// "refuse me" in the content is what the triggers of the test look for. rowsLeft is the number of
// rows after the refused add, so 1 means that the earlier row outlived a failed fold.
void TestJobTable::refusedRowIsReported_data()
{
    QTest::addColumn<JobAdds>("before");
    QTest::addColumn<JobAdd>("add");
    QTest::addColumn<int>("rowsLeft");

    QTest::newRow("new row") << JobAdds{} << chapterJob(1008, 11, QStringLiteral("refuse me")) << 0;
    QTest::newRow("new chapter edit") << JobAdds{} << chapterJob(1016, 11, QStringLiteral("refuse me")) << 0;
    // The purge is a step of its own and stays in force when the insert after it is refused: the
    // 1016 row is gone and no 1028 row is written, which leaves 0.
    QTest::newRow("hard delete after its purge")
        << JobAdds{bookJob(1016, 3, QStringLiteral("text"))} << bookJob(1028, 3, QStringLiteral("refuse me")) << 0;
    QTest::newRow("fold into a chapter edit")
        << JobAdds{chapterJob(1016, 11, QStringLiteral("text"))} << chapterJob(1015, 11, QStringLiteral("refuse me"))
        << 1;
    QTest::newRow("fold into a memo edit")
        << JobAdds{memoJob(3004, 5, QStringLiteral("#111111"))} << memoJob(3005, 5, QStringLiteral("refuse me")) << 1;
    QTest::newRow("fold into a book edit")
        << JobAdds{bookJob(1006, 3, QStringLiteral("{\"bookName\":\"a\"}"))}
        << bookJob(1006, 3, QStringLiteral("{\"bookName\":\"refuse me\"}")) << 1;
    // This content does not match the triggers. Here addLocalJob() itself turns the change down,
    // because these two job types need a JSON object to merge from.
    QTest::newRow("book edit that is no JSON") << JobAdds{} << bookJob(1006, 3, QStringLiteral("no json")) << 0;
    QTest::newRow("memo place that is no JSON") << JobAdds{} << memoJob(3006, 5, QStringLiteral("no json")) << 0;
}

void TestJobTable::refusedRowIsReported()
{
    QFETCH(JobAdds, before);
    QFETCH(JobAdd, add);
    QFETCH(int, rowsLeft);
    COrvaneDb *db = COrvaneDb::instance();
    for (const JobAdd &earlier : before) {
        T_Http_Custom custom = headerOf(earlier);
        QVERIFY(db->addLocalJob(custom, earlier.content, 100, earlier.ext1));
    }
    // The database itself refuses the row, as a full disk or a locked file would.
    QVERIFY(execAll({QStringLiteral("create trigger refuseInsert before insert on tb_job when new.content like "
                                    "'%refuse me%' begin select raise(abort, 'refused'); end"),
                     QStringLiteral("create trigger refuseUpdate before update on tb_job when new.content like "
                                    "'%refuse me%' begin select raise(abort, 'refused'); end")}));
    T_Http_Custom custom = headerOf(add);
    QVERIFY(!db->addLocalJob(custom, add.content, 100, add.ext1));
    // After a failure the header names no row, not even the pending one that the change should
    // have joined.
    QCOMPARE(custom.jobId, 0);
    QCOMPARE(storedRows().size(), rowsLeft);
}

void TestJobTable::statistics()
{
    COrvaneDb *db = COrvaneDb::instance();
    // A date is text like any other: a quote in it cannot break the statement.
    T_Statistics day{QStringLiteral("2024-05-01'"), 60, 100, 900, 120, 80, 1, 2};
    const int first = db->updateStatisticsJob(kAuthor, day);
    QVERIFY(first > 0);
    T_Statistics again{QStringLiteral("2024-05-01'"), 30, 50, 700, 60, 40, 3, 4};
    // The same author and date find the first row again, so its id comes back instead of a new
    // one.
    QCOMPARE(db->updateStatisticsJob(kAuthor, again), first);
    T_Statistics nextDay{QStringLiteral("2024-05-02"), 1, 2, 3, 4, 5, 6, 7};
    const int second = db->updateStatisticsJob(kAuthor, nextDay);
    QVERIFY(second > first);
    T_Statistics otherAuthor{QStringLiteral("2024-05-01'"), 1, 1, 1, 1, 1, 1, 1};
    // The current author is still kAuthor here, so the uid checked at the end can only come from
    // the argument.
    QVERIFY(db->updateStatisticsJob(kOtherAuthor, otherAuthor) > second);

    const QList<StoredRow> rows = storedRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).jobType, 2006);
    QCOMPARE(rows.at(0).uid, kAuthor);
    const QJsonObject merged = objectOf(rows.at(0).content);
    QCOMPARE(merged.value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-01'"));
    // Times and counts of the two calls add up: 60 + 30 = 90 here, 100 + 50 = 150 words, 120 + 60
    // = 180 overall. writeSpeed is a rate, so the later 700 replaces 900 instead of being added to
    // it.
    QCOMPARE(merged.value(QStringLiteral("writeTime")).toInt(), 90);
    QCOMPARE(merged.value(QStringLiteral("wordCount")).toInt(), 150);
    QCOMPARE(merged.value(QStringLiteral("writeSpeed")).toInt(), 700);
    QCOMPARE(merged.value(QStringLiteral("wordCountAll")).toInt(), 180);
    QCOMPARE(merged.value(QStringLiteral("netIncrease")).toInt(), 120);
    QCOMPARE(merged.value(QStringLiteral("outlineNum")).toInt(), 4);
    QCOMPARE(merged.value(QStringLiteral("memoNum")).toInt(), 6);
    QCOMPARE(objectOf(rows.at(1).content).value(QStringLiteral("memoNum")).toInt(), 7);
    QCOMPARE(rows.at(2).uid, kOtherAuthor);
}

void TestJobTable::statisticsSkipsDamagedRows()
{
    COrvaneDb *db = COrvaneDb::instance();
    // The closing brace is missing, so the date can be seen in the text but not read from it. The
    // day must get a new row and the damaged one must stay as it was.
    JobAdd damaged = directJob(2006, QStringLiteral("{\"date\":\"2024-05-01\""), 0);
    T_Http_Custom custom = headerOf(damaged);
    QVERIFY(db->insertLocalJob(custom, damaged.content, 100, 0));
    T_Statistics day{QStringLiteral("2024-05-01"), 1, 2, 3, 4, 5, 6, 7};
    QVERIFY(db->updateStatisticsJob(kAuthor, day) > custom.jobId);
    const QList<StoredRow> rows = storedRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).content, damaged.content);
    QCOMPARE(objectOf(rows.at(1).content).value(QStringLiteral("wordCount")).toInt(), 2);
}

void TestJobTable::oldestRow()
{
    COrvaneDb *db = COrvaneDb::instance();
    CPublicManager::instance()->authorInfo.uid = kOtherAuthor;
    // The oldest row of the table belongs to the other author, so a read that ignored the uid
    // would return this one.
    T_Http_Custom theirs;
    theirs.jobType = 1008;
    QVERIFY(db->addLocalJob(theirs, QStringLiteral("theirs"), 100, 1));
    CPublicManager::instance()->authorInfo.uid = kAuthor;
    T_Http_Custom first;
    first.jobType = 1008;
    // Eight different numbers, so that two id columns swapped on writing or reading would show in
    // the comparison below.
    first.localBookId = 1;
    first.bookId = 2;
    first.localVolumeId = 3;
    first.volumeId = 4;
    first.localChapterId = 5;
    first.chapterId = 6;
    first.localMemoId = 7;
    first.memoId = 8;
    QVERIFY(db->addLocalJob(first, QStringLiteral("Tom's chapter"), 1234, 9));
    T_Http_Custom second;
    second.jobType = 1031;
    QVERIFY(db->addLocalJob(second, QStringLiteral("volume"), 1300, 2));

    T_JobData row;
    // The same T_JobData is used for several reads, so old values must be overwritten.
    row.content = QStringLiteral("left over");
    db->getUserJobData(row, kAuthor);
    QCOMPARE(row.uid, kAuthor);
    QCOMPARE(row.jobId, first.jobId);
    QCOMPARE(row.jobType, 1008);
    QCOMPARE((QList<int>{row.localBookId, row.bookId, row.localVolumeId, row.volumeId, row.localChapterId,
                         row.chapterId, row.localMemoId, row.memoId}),
             (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(row.content, QStringLiteral("Tom's chapter"));
    QCOMPARE(row.createTime, 1234);
    QCOMPARE(row.ext1, 9);

    // Reading does not take a row off the queue; the next one is only reached once the first is
    // deleted.
    QVERIFY(db->deleteJob(first.jobId));
    db->getUserJobData(row, kAuthor);
    QCOMPARE(row.jobId, second.jobId);
    // It was 1 after the first read. The second job has no book, so the 0 shows that unset ids are
    // written over too.
    QCOMPARE(row.localBookId, 0);
}

void TestJobTable::emptyQueue()
{
    T_JobData row;
    row.jobId = 5;
    row.jobType = 1008;
    // Must be announced before the call that logs it. Qt Test also fails the test if the message
    // does not come, so this line checks the logged ids as well.
    QTest::ignoreMessage(QtDebugMsg, "读取未完成任务,id=0 type=0");
    COrvaneDb::instance()->getUserJobData(row, kAuthor);
    // With nothing queued, the old 5 and 1008 are cleared, and a job id of 0 tells the caller that
    // there is no work. The uid is 0 too, although kAuthor was asked for.
    QCOMPARE(row.jobId, 0);
    QCOMPARE(row.jobType, 0);
    QCOMPARE(row.uid, 0);
}

void TestJobTable::deleteIfUnchanged_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("sentType");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("refused");
    // 1 means the row was deleted, 0 that no row had this id, type and content, and -1 that the
    // database reported an error. Callers can thus tell a changed row from a failed delete.
    QTest::addColumn<int>("result");

    const QString memo = QStringLiteral("{\"content\":\"Tom's memo\"}");
    QTest::newRow("as sent") << memo << 3007 << memo << false << 1;
    // QStringLiteral takes its length from the literal, so the text goes on after the zero
    // character and has 7 characters. The comparison must cover them all.
    QTest::newRow("quote, zero character and CJK as sent")
        << QStringLiteral("它's\0end") << 3007 << QStringLiteral("它's\0end") << false << 1;
    QTest::newRow("a newer change folded in")
        << QStringLiteral("{\"content\":\"newer\"}") << 3007 << memo << false << 0;
    // Sends the first five characters of the stored text: the content has to be equal, a matching
    // start is not enough.
    QTest::newRow("only the start as sent") << memo << 3007 << memo.left(5) << false << 0;
    QTest::newRow("another type") << memo << 3002 << memo << false << 0;
    QTest::newRow("the database refuses") << memo << 3007 << memo << true << -1;
}

// The answered row goes only while it holds what its request carried.
void TestJobTable::deleteIfUnchanged()
{
    QFETCH(QString, stored);
    QFETCH(int, sentType);
    QFETCH(QString, sent);
    QFETCH(bool, refused);
    QFETCH(int, result);
    COrvaneDb *db = COrvaneDb::instance();
    T_Http_Custom custom = headerOf(directJob(3007, stored, 0, 0, 5));
    QVERIFY(db->insertLocalJob(custom, stored, 100, 0));
    if (refused) {
        QVERIFY(execAll({QStringLiteral("create trigger refuseDelete before delete on tb_job "
                                        "begin select raise(abort, 'refused'); end")}));
    }

    QCOMPARE(db->deleteJobIfUnchanged(custom.jobId, sentType, sent), result);
    T_JobData row;
    // The row may be missing only after result 1; otherwise it must still be there with its
    // content unchanged.
    QCOMPARE(db->getJobData(custom.jobId, row), result != 1);
    if (result != 1)
        QCOMPARE(row.content, stored);
    // No row has the next id, so the answer is 0. That holds in the refused case as well, because
    // the trigger fires per deleted row and there is none.
    QCOMPARE(db->deleteJobIfUnchanged(custom.jobId + 1, sentType, sent), 0);
}

// The queue's statements stay prepared between jobs; a connection opened
// again must not leave them pointing at the closed one.
void TestJobTable::rowsReadAfterReopening()
{
    COrvaneDb *db = COrvaneDb::instance();
    T_Http_Custom first = headerOf(directJob(1008, QStringLiteral("first")));
    QVERIFY(db->insertLocalJob(first, QStringLiteral("first"), 100, 0));
    T_JobData row;
    QVERIFY(db->getJobData(first.jobId, row));
    db->getUserJobData(row, kAuthor);
    QCOMPARE(row.jobId, first.jobId);
    // The wrong content keeps the row for the second half of the test, while the delete statement
    // has now been used once on the first connection, like the two reads above.
    QCOMPARE(db->deleteJobIfUnchanged(first.jobId, 1008, QStringLiteral("changed")), 0);

    // Statements prepared on this connection end with it. After init() the same three calls are
    // made again and must work on the new connection.
    QSqlDatabase::database().close();
    QVERIFY(db->init());

    QVERIFY(db->getJobData(first.jobId, row));
    QCOMPARE(row.content, QStringLiteral("first"));
    db->getUserJobData(row, kAuthor);
    QCOMPARE(row.jobId, first.jobId);
    // This time the content matches, so the delete really goes through and the last read finds the
    // queue empty.
    QCOMPARE(db->deleteJobIfUnchanged(first.jobId, 1008, QStringLiteral("first")), 1);
    db->getUserJobData(row, kAuthor);
    QCOMPARE(row.jobId, 0);
}

void TestJobTable::moveRowsTakeServerId()
{
    COrvaneDb *db = COrvaneDb::instance();
    const QString move = QStringLiteral("[{\"from_chapter_id\":0,\"to_chapter_id\":0,\"update_time\":5},{\"x\":1}]");
    // A row names the chapter as the moved one through createTime and as the
    // target through ext1.
    JobAdd asTarget = directJob(1021, move);
    asTarget.ext1 = 40;
    JobAdd asSource = directJob(1021, move);
    T_Http_Custom target = headerOf(asTarget);
    // The last two arguments are createTime and ext1. With 1 and 40, chapter 40 is the target of
    // this row; the next two rows have 40 and 0, which makes it the moved chapter.
    QVERIFY(db->insertLocalJob(target, move, 1, 40));
    T_Http_Custom source = headerOf(asSource);
    QVERIFY(db->insertLocalJob(source, move, 40, 0));
    T_Http_Custom damaged = headerOf(asSource);
    QVERIFY(db->insertLocalJob(damaged, QStringLiteral("[broken"), 40, 0));
    T_Http_Custom otherType = headerOf(asSource);
    otherType.jobType = 1018;
    // Both columns hold 40, but the type is 1018, so the row must not be taken for a move.
    QVERIFY(db->insertLocalJob(otherType, move, 40, 40));

    // Local chapter 40 has received the server id 4000. The call succeeds even though one matching
    // row cannot be parsed.
    QVERIFY(db->updateMoveJobChapterId(40, 4000));
    const QList<StoredRow> rows = storedRows();
    // Only the member for the chapter's role changes: "to_chapter_id" here, "from_chapter_id" in
    // the next row. The element {"x":1} has neither member and gets none added.
    QCOMPARE(rows.at(0).content,
             QStringLiteral("[{\"from_chapter_id\":0,\"to_chapter_id\":4000,\"update_time\":5},{\"x\":1}]"));
    QCOMPARE(rows.at(1).content,
             QStringLiteral("[{\"from_chapter_id\":4000,\"to_chapter_id\":0,\"update_time\":5},{\"x\":1}]"));
    QCOMPARE(rows.at(2).content, QStringLiteral("[broken"));
    QCOMPARE(rows.at(3).content, move);
}

QUILLORY_TEST_MAIN(TestJobTable)
#include "tst_jobtable.moc"
