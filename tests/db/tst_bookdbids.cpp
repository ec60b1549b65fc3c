/*
 * Checks that a server id arriving for a local book, volume, chapter, memo or outline reaches the
 * rows that name the object by its local id, while the rows of a neighbouring object stay at 0.
 * Each case seeds rows for both objects, makes its call on the shared COrvaneDb instance and reads
 * the tables back through SQL. Queued rows of tb_job need cases of their own, because there an id
 * can also sit inside the JSON of the content column. The database is opened once for the whole
 * run, so the cases depend on the tables being cleared before each of them.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include "common/bookrecords.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"

using dbtest::clearBookTables;
using dbtest::exec;
using dbtest::lastRowId;
using dbtest::scalar;

namespace {

// The object whose server id arrives, and one beside it that must keep its rows.
constexpr int kLocal = 5;
constexpr int kOther = 6;
// Differs from the local ids, from 0 and from the outline id 77 used below, so a match cannot come
// from a column default or from a local id written by mistake.
constexpr int kServer = 9001;

// Content is bound rather than pasted into the statement, so quotes and percent signs arrive
// unchanged. ext1 and createTime can both carry local ids, depending on the job type. A failed
// insert gives 0, which the callers do not test; it shows up later when the comparison of that row
// fails.
int insertJob(int jobType, const QString &content, int ext1 = 0, int createTime = 0)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into tb_job(uid,jobType,content,ext1,createTime) values(7,?,?,?,?)"));
    query.addBindValue(jobType);
    query.addBindValue(content);
    query.addBindValue(ext1);
    query.addBindValue(createTime);
    if (!query.exec())
        return 0;
    return lastRowId();
}

// Gives the stored text as it is, for the rows that must stay unchanged to the last character.
QString jobContent(int jobId)
{
    return scalar(QStringLiteral("select content from tb_job where jobId = %1").arg(jobId)).toString();
}

// Text that does not parse gives an empty object, whose values read as 0 or an empty string. A
// damaged row therefore looks like one with id 0 here and has to be compared through jobContent()
// instead.
QJsonObject jobObject(int jobId)
{
    return QJsonDocument::fromJson(jobContent(jobId).toUtf8()).object();
}


// A table and the column in which it holds the object's local id. The server id column is passed
// separately, since one name serves all tables of a case. Only pointers are kept, so the strings
// must outlive the list; the literals used here do.
struct Reference
{
    const char *table;
    const char *localColumn;
};

// One row per table that refers to the object, for it and for the one beside it.
void insertReferences(const QList<Reference> &references)
{
    // A failed QVERIFY returns from this helper only, and the calling case goes on to its next
    // statement.
    for (const Reference &reference : references) {
        // The server book id of a chapter has no default.
        const bool chapter = QLatin1String(reference.table) == QLatin1String("tb_chapter");
        // The first arg() call fills %1 and %2 together and leaves %3 for the local id. For
        // tb_chapter and localBookId the result is "insert into tb_chapter(localBookId,bookId)
        // values(5,0)", then the same with 6.
        const QString insert = chapter ? QStringLiteral("insert into %1(%2,bookId) values(%3,0)")
                                       : QStringLiteral("insert into %1(%2) values(%3)");
        for (int localId : {kLocal, kOther}) {
            QVERIFY(exec(insert.arg(QLatin1String(reference.table), QLatin1String(reference.localColumn))
                             .arg(localId)));
        }
    }
}

// Reads one value per table and local id, which is enough because the cases seed one row for each.
// With bookId and tb_outline it expects 9001 where localBookId is 5 and 0 where it is 6. A NULL
// also reads as 0 through toInt(), so a server id column without a default passes as untouched.
void compareServerIds(const QList<Reference> &references, const char *serverColumn)
{
    for (const Reference &reference : references) {
        const QString select = QStringLiteral("select %1 from %2 where %3 = %4")
                                   .arg(QLatin1String(serverColumn), QLatin1String(reference.table),
                                        QLatin1String(reference.localColumn));
        QCOMPARE(scalar(select.arg(kLocal)).toInt(), kServer);
        QCOMPARE(scalar(select.arg(kOther)).toInt(), 0);
    }
}

}

class TestBookDbIds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void bookId();
    void bookIdReachesOutlineEntries();
    void volumeId();
    void chapterId();
    void chapterIdInMoveRows();
    void memoId();
    void outlineIdInQueuedRows();
    void outlineIdKeepsQuotedText();
    void failurePartWay();
};

void TestBookDbIds::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestBookDbIds::init()
{
    // The cases insert the same local ids 5 and 6 again and again; rows left by an earlier case
    // would collide with them or answer the queries in their place.
    QVERIFY(clearBookTables());
}

void TestBookDbIds::bookId()
{
    // The book's own row is found by localId, the rows of the other tables by localBookId, yet all
    // of them keep the server id in bookId.
    const QList<Reference> references = {{"tb_book", "localId"},         {"tb_volume", "localBookId"},
                                         {"tb_chapter", "localBookId"},  {"tb_contentblade", "localBookId"},
                                         {"tb_job", "localBookId"},      {"tb_memo", "localBookId"},
                                         {"tb_outline", "localBookId"}};
    insertReferences(references);
    QVERIFY(COrvaneDb::instance()->setBookServerId(kLocal, kServer));
    compareServerIds(references, "bookId");
}

void TestBookDbIds::bookIdReachesOutlineEntries()
{
    // An entry written before its book was known to the service.
    QVERIFY(exec(QStringLiteral("insert into tb_outline(localBookId,bookId,type,title,content) "
                                "values(%1,0,1,'old','old')")
                     .arg(kLocal)));
    // The row was inserted without a localId, so the generated one must be fetched before another
    // insert replaces it.
    const int localOutlineId = lastRowId();
    COrvaneDb *db = COrvaneDb::instance();
    QVERIFY(db->setOutlineServerId(localOutlineId, 77));
    QVERIFY(db->setBookServerId(kLocal, kServer));

    // No local id is set on this record: it names its entry by the server ids 9001 and 77 alone,
    // which the two calls above have put on the row.
    T_Outline served;
    served.bookId = kServer;
    served.outlineId = 77;
    served.title = QStringLiteral("new title");
    served.content = QStringLiteral("new text");
    served.type = 3;
    served.orderNum = 4;
    QVERIFY(db->updateOutlineFromServer(&served));
    // Reading by the local id shows that the old entry itself was changed, with its type going
    // from 1 to 3, and not that a second row was added.
    QSqlQuery row;
    QVERIFY(row.exec(QStringLiteral("select title,content,type,orderNum from tb_outline where localId = %1")
                         .arg(localOutlineId)));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), served.title);
    QCOMPARE(row.value(1).toString(), served.content);
    QCOMPARE(row.value(2).toInt(), 3);
    QCOMPARE(row.value(3).toInt(), 4);
}

void TestBookDbIds::volumeId()
{
    const QList<Reference> references = {
        {"tb_volume", "localId"}, {"tb_chapter", "localVolumeId"}, {"tb_job", "localVolumeId"}};
    insertReferences(references);
    QVERIFY(COrvaneDb::instance()->setVolumeServerId(kLocal, kServer));
    compareServerIds(references, "volumeId");
}

void TestBookDbIds::chapterId()
{
    const QList<Reference> references = {{"tb_chapter", "localId"},
                                         {"tb_contentblade", "localChapterId"},
                                         {"tb_job", "localChapterId"},
                                         {"tb_memo", "localChapterId"}};
    for (int localId : {kLocal, kOther})
        QVERIFY(exec(QStringLiteral("insert into tb_chapter(localId,bookId) values(%1,0)").arg(localId)));
    // mid(1) leaves out tb_chapter, whose rows 5 and 6 the loop above has already inserted.
    insertReferences(references.mid(1));
    QVERIFY(COrvaneDb::instance()->setChapterServerId(kLocal, kServer));
    compareServerIds(references, "chapterId");
}

void TestBookDbIds::chapterIdInMoveRows()
{
    // A list-form move names the moved chapter by ext1 and the chapter it
    // is placed beside by the row time.
    const QJsonArray order{QJsonObject{{QStringLiteral("from_chapter_id"), 0}, {QStringLiteral("to_chapter_id"), 0}}};
    // Here ext1 is 5 and the row time 6, so chapter 5 is the moved one and its server id belongs
    // in to_chapter_id. The next row swaps the two and expects it in from_chapter_id; the third
    // names chapter 6 twice and must not change at all.
    const int movedHere = insertJob(1021, compactJson(order), kLocal, kOther);
    const int placedBeside = insertJob(1021, compactJson(order), kOther, kLocal);
    const int unrelated = insertJob(1021, compactJson(order), kOther, kOther);
    QVERIFY(exec(QStringLiteral("insert into tb_chapter(localId,bookId) values(%1,0)").arg(kLocal)));

    QVERIFY(COrvaneDb::instance()->setChapterServerId(kLocal, kServer));

    const auto first = [](int jobId) {
        // The content is an array with a single object. If it no longer parsed, this would give an
        // empty object and the checks for 9001 would fail.
        return QJsonDocument::fromJson(jobContent(jobId).toUtf8()).array().at(0).toObject();
    };
    QCOMPARE(first(movedHere).value(QStringLiteral("to_chapter_id")).toInt(), kServer);
    QCOMPARE(first(movedHere).value(QStringLiteral("from_chapter_id")).toInt(), 0);
    QCOMPARE(first(placedBeside).value(QStringLiteral("from_chapter_id")).toInt(), kServer);
    QCOMPARE(first(placedBeside).value(QStringLiteral("to_chapter_id")).toInt(), 0);
    QCOMPARE(jobContent(unrelated), compactJson(order));
}

void TestBookDbIds::memoId()
{
    const QList<Reference> references = {{"tb_memo", "localId"}, {"tb_job", "localMemoId"}};
    insertReferences(references);
    QVERIFY(COrvaneDb::instance()->setMemoServerId(kLocal, kServer));
    compareServerIds(references, "memoId");
}

// Whether a queued row is changed depends on its job type and on where it names the outline. Types
// 1023 and 1024 name it by ext1 and receive outlineId; type 1027 names two outlines inside its
// content and receives the id on the matching side; type 1022 is left alone.
void TestBookDbIds::outlineIdInQueuedRows()
{
    for (int localId : {kLocal, kOther})
        QVERIFY(exec(QStringLiteral("insert into tb_outline(localId,localBookId) values(%1,1)").arg(localId)));
    const QJsonObject edit{{QStringLiteral("title"), QStringLiteral("t")}, {QStringLiteral("outlineId"), 0}};
    const int update = insertJob(1023, compactJson(edit), kLocal);
    const int remove = insertJob(1024, compactJson(QJsonObject{{QStringLiteral("outlineId"), 0}}), kLocal);
    // Has the same content and ext1 as the update row, so the job type is the only thing that can
    // keep it unchanged.
    const int create = insertJob(1022, compactJson(edit), kLocal);
    const int otherUpdate = insertJob(1023, compactJson(edit), kOther);
    // These rows leave ext1 at 0, so they can be matched only by the local ids within the JSON.
    const auto move = [](int from, int to) {
        return compactJson(QJsonObject{{QStringLiteral("from_localId"), from}, {QStringLiteral("to_localId"), to},
                                   {QStringLiteral("outlineId_from"), 0}, {QStringLiteral("outlineId_to"), 0}});
    };
    const int movedOnto = insertJob(1027, move(kOther, kLocal));
    const int movedAway = insertJob(1027, move(kLocal, kOther));
    const int moveElsewhere = insertJob(1027, move(kOther, kOther + 1));
    // Damaged rows stay as they are, never rewritten into a bare new id.
    const QString damaged = QStringLiteral("{\"title\":\"t\"");
    // ext1 still names outline 5, so the row is matched by its key and only the missing closing
    // brace can be the reason to leave it.
    const int damagedUpdate = insertJob(1023, damaged, kLocal);
    const int damagedMove = insertJob(1027, damaged);

    QVERIFY(COrvaneDb::instance()->updateAllOfOutline(kLocal, kServer));

    QCOMPARE(scalar(QStringLiteral("select outlineId from tb_outline where localId = %1").arg(kLocal)).toInt(),
             kServer);
    QCOMPARE(scalar(QStringLiteral("select outlineId from tb_outline where localId = %1").arg(kOther)).toInt(), 0);
    QCOMPARE(jobObject(update).value(QStringLiteral("outlineId")).toInt(), kServer);
    QCOMPARE(jobObject(update).value(QStringLiteral("title")).toString(), QStringLiteral("t"));
    QCOMPARE(jobObject(remove).value(QStringLiteral("outlineId")).toInt(), kServer);
    QCOMPARE(jobContent(create), compactJson(edit));
    QCOMPARE(jobContent(otherUpdate), compactJson(edit));
    QCOMPARE(jobObject(movedOnto).value(QStringLiteral("outlineId_to")).toInt(), kServer);
    QCOMPARE(jobObject(movedOnto).value(QStringLiteral("outlineId_from")).toInt(), 0);
    QCOMPARE(jobObject(movedAway).value(QStringLiteral("outlineId_from")).toInt(), kServer);
    QCOMPARE(jobObject(movedAway).value(QStringLiteral("outlineId_to")).toInt(), 0);
    QCOMPARE(jobContent(moveElsewhere), move(kOther, kOther + 1));
    QCOMPARE(jobContent(damagedUpdate), damaged);
    QCOMPARE(jobContent(damagedMove), damaged);
}

void TestBookDbIds::outlineIdKeepsQuotedText()
{
    QVERIFY(exec(QStringLiteral("insert into tb_outline(localId,localBookId) values(%1,1)").arg(kLocal)));
    // Holds both kinds of quotes and the marks %7 and %1, which QString::arg() would take for
    // placeholders. The text must survive the rewriting of the content around it.
    const QString text = QStringLiteral("Jo's \"plan\" at 50%7 %1");
    const int update = insertJob(1023, compactJson(QJsonObject{{QStringLiteral("content"), text}}), kLocal);
    QVERIFY(COrvaneDb::instance()->updateAllOfOutline(kLocal, kServer));
    QCOMPARE(jobObject(update).value(QStringLiteral("content")).toString(), text);
    QCOMPARE(jobObject(update).value(QStringLiteral("outlineId")).toInt(), kServer);
}

// Pins what remains when setBookServerId() fails between two tables: tables handled before tb_job
// keep the new id, tb_memo after it still has 0, and the call returns false. Changing the order of
// the tables, or wrapping the call in a transaction, would break this case.
void TestBookDbIds::failurePartWay()
{
    const QList<Reference> before = {{"tb_book", "localId"}, {"tb_volume", "localBookId"},
                                     {"tb_chapter", "localBookId"}, {"tb_contentblade", "localBookId"}};
    insertReferences(before);
    insertReferences({{"tb_memo", "localBookId"}});
    // With the table renamed, the statement on tb_job fails. The result is kept in a variable and
    // checked only after the name is restored, since a failed check returns at once and would
    // leave later cases without tb_job.
    QVERIFY(exec(QStringLiteral("alter table tb_job rename to tb_job_away")));
    const bool spread = COrvaneDb::instance()->setBookServerId(kLocal, kServer);
    QVERIFY(exec(QStringLiteral("alter table tb_job_away rename to tb_job")));

    QVERIFY(!spread);
    compareServerIds(before, "bookId");
    QCOMPARE(scalar(QStringLiteral("select bookId from tb_memo where localBookId = %1").arg(kLocal)).toInt(), 0);
}

QUILLORY_TEST_MAIN(TestBookDbIds)
#include "tst_bookdbids.moc"
