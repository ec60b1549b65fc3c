/*
 * Tests how COrvaneDb stores and reads book outlines, memos and chapter versions, against an
 * SQLite database. The tests share one COrvaneDb instance; init empties the four tables they use
 * before each test, so a test can count rows without regard to the others. Most tests write
 * through COrvaneDb and check what its read methods return, and go to the tables with scalar or
 * count where the read methods do not show a column. Failures are provoked with temporary
 * triggers.
 */
#include "testmain.h"

#include <QSqlQuery>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_outline.h"

using dbtest::clearTables;
using dbtest::exec;
using dbtest::scalar;

namespace {

// The raw SQL in storedVersion and historyReplaced spells this uid out as 7, so a change here must
// be made there too.
constexpr int kAuthor = 7;

// Both arguments are pasted into the statement as they are, so the condition must be valid SQL
// with its own quotes; the condition 1 is true for each row and counts the whole table.
int count(const QString &table, const QString &condition)
{
    return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, condition)).toInt();
}

// The request starts without a server id (outlineId 0) and with server book 40; tests that need
// other ids overwrite them afterwards. The content is derived from the title, so "first" gives
// "first text".
TC_BookOutline_Create newOutline(int localBookId, const QString &title)
{
    TC_BookOutline_Create request;
    request.localBookId = localBookId;
    request.bookId = 40;
    request.type = 2;
    request.orderNum = 3;
    request.outlineId = 0;
    request.title = title;
    request.content = title + QStringLiteral(" text");
    // Far in the past on purpose: outlineEntries expects a stored time no earlier than its own
    // start, which a copy of this 1 would not meet.
    request.createTime = 1;
    return request;
}

TC_Memo_Add newMemo(const QString &content, int updateTime)
{
    TC_Memo_Add request;
    request.content = content;
    request.color = QStringLiteral("#FFEE00");
    request.updateTime = updateTime;
    return request;
}

// Inserts a version directly instead of through addChapterHistory, so that the test can choose
// createTime. The server chapter id is 0. The query uses Qt's default connection, so it needs the
// database that initTestCase opens. Returns 1 or 0 for use in QVERIFY.
int storedVersion(int localChapterId, int createTime, const QString &content = QStringLiteral("v"))
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into tb_contentblade(uid,localChapterId,chapterId,content,createTime) "
                                 "values(7,?,0,?,?)"));
    query.addBindValue(localChapterId);
    query.addBindValue(content);
    query.addBindValue(createTime);
    return query.exec() ? 1 : 0;
}

// Builds the array for a reply's blade field. The length is not taken over into the reply: callers
// set bladeCount to the same number themselves.
TimeMachineArray versions(int count)
{
    return newCountedArray<T_Chapter_TimeMachineItem>(count);
}

// Owns the items that getChapterHistory puts in the list. A failing QVERIFY or QCOMPARE returns
// from the test at once, so the destructor frees them where a qDeleteAll at the end would be
// skipped. Do not copy it: two copies would delete the same pointers.
struct History
{
    QList<T_Chapter_ContentBladeItem *> items;
    ~History() { qDeleteAll(items); }
};

}

// Qt Test runs these slots in declaration order and calls init before each test and before each
// data row. A slot ending in _data supplies the rows for the slot named before the suffix.
class TestOutlineMemoDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void outlineEntries();
    void outlineFromServerByServerIds();
    void outlineIdNotReadBack();
    void texts_data();
    void texts();
    void memoAddCounts();
    void memoReadOrder();
    void memoUpdate_data();
    void memoUpdate();
    void historyWordCountIsLength();
    void historyKeepsThirtyNewest();
    void historyReplaced();
    void historyReplyWithoutChapter();
    void historyFailedInsert();
};

// Runs once, before the tests. If it fails, Qt Test runs none of them, so they can take an open
// database for granted.
void TestOutlineMemoDb::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestOutlineMemoDb::init()
{
    QVERIFY(clearTables({QStringLiteral("tb_outline"), QStringLiteral("tb_memo"), QStringLiteral("tb_contentblade"),
                         QStringLiteral("tb_system_conf")}));
    // A temporary trigger lasts as long as the connection, which the tests share. Two tests create
    // one named refuse and leave it behind; without this drop it would disturb the inserts of
    // later tests and make the second creation fail.
    QVERIFY(exec(QStringLiteral("drop trigger if exists temp.refuse")));
}

void TestOutlineMemoDb::outlineEntries()
{
    COrvaneDb *db = COrvaneDb::instance();
    // addOutline writes the new row's id into the request's localId, and the later update, order
    // and delete calls name the row by it.
    TC_BookOutline_Create first = newOutline(3, QStringLiteral("first"));
    const qint64 before = serverNow();
    QVERIFY(db->addOutline(first));
    TC_BookOutline_Create second = newOutline(3, QStringLiteral("second"));
    QVERIFY(db->addOutline(second));
    QVERIFY(first.localId > 0);
    QVERIFY(second.localId > first.localId);
    // Belongs to local book 4, so it must not turn up when book 3 is read.
    TC_BookOutline_Create otherBook = newOutline(4, QStringLiteral("other"));
    QVERIFY(db->addOutline(otherBook));

    TC_BookOutline_Update update;
    update.localId = first.localId;
    update.title = QStringLiteral("first, retitled");
    update.content = QStringLiteral("new text");
    update.type = 4;
    QVERIFY(db->updateOutline(update));
    QVERIFY(db->setOutlineOrder(first.localId, 8));
    TC_BookOutline_Delete remove;
    remove.localId = second.localId;
    QVERIFY(db->deleteOutline(remove));

    T_Book book(3, QStringLiteral("book"));
    // An entry already in the list shows that getOutlines appends. The expected size is 2: this
    // one, plus "first", since "second" was deleted and "other" is in another book. The entry read
    // is therefore at index 1.
    book.outlines.append(new T_Outline);
    QVERIFY(db->getOutlines(&book));
    QCOMPARE(book.outlines.size(), 2);
    const T_Outline *read = book.outlines.at(1);
    QCOMPARE(read->localId, first.localId);
    QCOMPARE(read->title, update.title);
    QCOMPARE(read->content, update.content);
    QCOMPARE(read->type, 4);
    QCOMPARE(read->orderNum, 8);
    QVERIFY(read->createTime >= before);
    // The entries read back leave both book ids at 0, although the row does hold server book 40,
    // as the query below shows. Code that needs the ids must take them from the book.
    QCOMPARE(read->bookId, 0);
    QCOMPARE(read->localBookId, 0);
    QCOMPARE(scalar(QStringLiteral("select bookId from tb_outline where localId = %1").arg(first.localId)).toInt(),
             40);
}

// Entries from the server are matched by server book id and server outline id together, not by
// local id.
void TestOutlineMemoDb::outlineFromServerByServerIds()
{
    COrvaneDb *db = COrvaneDb::instance();
    TC_BookOutline_Create mine = newOutline(3, QStringLiteral("mine"));
    mine.outlineId = 70;
    TC_BookOutline_Create otherBook = newOutline(4, QStringLiteral("other book"));
    otherBook.bookId = 41;
    // The same outline id as in book 40. A match on the outline id alone would retitle this row as
    // well.
    otherBook.outlineId = 70;
    TC_BookOutline_Create unsent = newOutline(3, QStringLiteral("unsent"));
    unsent.outlineId = 0;
    QVERIFY(db->addOutline(mine));
    QVERIFY(db->addOutline(otherBook));
    QVERIFY(db->addOutline(unsent));

    // An entry without its server id names no row, least of all the unsent one.
    T_Outline withoutId;
    withoutId.bookId = 40;
    withoutId.title = QStringLiteral("taken over");
    // Finding nothing to update counts as success here; what matters is that the row with
    // outlineId 0 keeps its title.
    QVERIFY(db->updateOutlineFromServer(&withoutId));
    QCOMPARE(scalar(QStringLiteral("select title from tb_outline where localId = %1").arg(unsent.localId)).toString(),
             QStringLiteral("unsent"));

    T_Outline served;
    served.bookId = 40;
    served.outlineId = 70;
    served.title = QStringLiteral("served");
    QVERIFY(db->updateOutlineFromServer(&served));
    QCOMPARE(scalar(QStringLiteral("select title from tb_outline where localId = %1").arg(mine.localId)).toString(),
             QStringLiteral("served"));
    QCOMPARE(
        scalar(QStringLiteral("select title from tb_outline where localId = %1").arg(otherBook.localId)).toString(),
        QStringLiteral("other book"));
}

// The insert itself succeeds, but the trigger deletes the row straight away. addOutline must then
// report failure and leave localId at 0, so that no caller goes on with the id of a row that does
// not exist.
void TestOutlineMemoDb::outlineIdNotReadBack()
{
    // The row goes in, but its id cannot be read back through the table.
    QVERIFY(exec(QStringLiteral("create temp trigger refuse after insert on tb_outline begin "
                                "delete from tb_outline where localId = new.localId; end")));
    TC_BookOutline_Create request = newOutline(3, QStringLiteral("lost"));
    QVERIFY(!COrvaneDb::instance()->addOutline(request));
    QCOMPARE(request.localId, 0);
}

// The texts aim at two ways of building SQL wrongly. An apostrophe ends a quoted literal early. A
// placeholder is filled by a later call in a chain of arg calls: once a text holding %2 has
// replaced %1, the next arg also writes into the text.
void TestOutlineMemoDb::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("it's Jo's 'plan'");
    QTest::newRow("placeholders") << QStringLiteral("50%7 of %1%2 and %%3");
    QTest::newRow("both, doubled") << QStringLiteral("''%13'; drop table tb_memo; --");
}

// Sends each text through the insert and update statements of outlines and memos and through both
// ways of storing a version, and expects it back unchanged.
void TestOutlineMemoDb::texts()
{
    QFETCH(QString, text);
    COrvaneDb *db = COrvaneDb::instance();

    TC_BookOutline_Create outline = newOutline(3, text);
    outline.content = text;
    QVERIFY(db->addOutline(outline));
    T_Book book(3, QStringLiteral("book"));
    QVERIFY(db->getOutlines(&book));
    QCOMPARE(book.outlines.at(0)->title, text);
    QCOMPARE(book.outlines.at(0)->content, text);
    TC_BookOutline_Update update;
    update.localId = outline.localId;
    // Title and content get different endings, so that an update which swaps the two columns is
    // noticed.
    update.title = text + QStringLiteral("!");
    update.content = text + QStringLiteral("?");
    QVERIFY(db->updateOutline(update));
    // A fresh book is needed because getOutlines appends: in the first one, index 0 would still be
    // the entry from before the update.
    T_Book reread(3, QStringLiteral("book"));
    QVERIFY(db->getOutlines(&reread));
    QCOMPARE(reread.outlines.at(0)->title, update.title);
    QCOMPARE(reread.outlines.at(0)->content, update.content);

    TC_Memo_Add memo = newMemo(text, 5);
    memo.color = text;
    QVERIFY(db->addMemo(kAuthor, memo));
    QList<T_Memo *> memos;
    QVERIFY(db->getMemos(kAuthor, memos));
    QCOMPARE(memos.size(), 1);
    QCOMPARE(memos.at(0)->content, text);
    QCOMPARE(memos.at(0)->color, text);
    memos.at(0)->content = text + QStringLiteral("!");
    QVERIFY(db->updateMemo(kAuthor, memos.at(0)));
    qDeleteAll(memos);
    // Emptied for the same reason: getMemos appends, and index 0 would otherwise be a memo already
    // deleted.
    memos.clear();
    QVERIFY(db->getMemos(kAuthor, memos));
    QCOMPARE(memos.at(0)->content, text + QStringLiteral("!"));
    qDeleteAll(memos);

    TC_Chapter_ContentBlade version;
    version.custom.localChapterId = 9;
    version.content = text;
    QVERIFY(db->addChapterHistory(version));
    TS_Chapter_TimeMachine reply;
    reply.chapterId = 90;
    reply.bladeCount = 1;
    reply.blade = versions(1);
    reply.blade[0].content = text;
    // The reply goes to local chapter 10, so it does not replace the version just added to chapter
    // 9, and both can be read below.
    QVERIFY(db->replaceChapterHistory(kAuthor, 3, 10, 40, 90, reply));
    History local;
    QVERIFY(db->getChapterHistory(9, local.items));
    QCOMPARE(local.items.at(0)->content, text);
    History served;
    QVERIFY(db->getChapterHistory(10, served.items));
    QCOMPARE(served.items.at(0)->content, text);
}

void TestOutlineMemoDb::memoAddCounts()
{
    QVERIFY(exec(QStringLiteral("insert into tb_system_conf(uid,hideKey,pwdLockPwd,memoCount) values(%1,'','0',3)")
                     .arg(kAuthor)));
    CPublicManager *store = CPublicManager::instance();
    // The count is kept in the table and in this shared object. init does not reset the object, so
    // the test gives both the same start: 3 plus two added memos makes 5 in each.
    store->userConf.system.memoCount = 3;
    COrvaneDb *db = COrvaneDb::instance();

    TC_Memo_Add first = newMemo(QStringLiteral("first"), 10);
    first.custom.memoId = 500;
    QVERIFY(db->addMemo(kAuthor, first));
    TC_Memo_Add second = newMemo(QStringLiteral("second"), 20);
    QVERIFY(db->addMemo(kAuthor, second));
    QVERIFY(first.custom.localMemoId > 0);
    QVERIFY(second.custom.localMemoId > first.custom.localMemoId);
    QCOMPARE(scalar(QStringLiteral("select memoCount from tb_system_conf where uid = %1").arg(kAuthor)).toInt(), 5);
    QCOMPARE(store->userConf.system.memoCount, 5);

    // Deleting counts nothing down, and only the author's own memo goes.
    TC_Memo_Del remove;
    remove.custom.localMemoId = first.custom.localMemoId;
    // Another author's delete reports success yet removes nothing, which is why the row count is
    // checked and not just the result.
    QVERIFY(db->deleteMemo(kAuthor + 1, remove));
    QCOMPARE(count(QStringLiteral("tb_memo"), QStringLiteral("1")), 2);
    QVERIFY(db->deleteMemo(kAuthor, remove));
    QCOMPARE(count(QStringLiteral("tb_memo"), QStringLiteral("1")), 1);
    QCOMPARE(scalar(QStringLiteral("select memoCount from tb_system_conf where uid = %1").arg(kAuthor)).toInt(), 5);
    QCOMPARE(store->userConf.system.memoCount, 5);
}

void TestOutlineMemoDb::memoReadOrder()
{
    COrvaneDb *db = COrvaneDb::instance();
    // Added out of order, so that the expected 30, 20, 10 can come neither from the order of
    // insertion nor from its reverse.
    for (int time : {10, 30, 20}) {
        TC_Memo_Add memo = newMemo(QString::number(time), time);
        memo.custom.memoId = time * 10;
        QVERIFY(db->addMemo(kAuthor, memo));
    }
    TC_Memo_Add foreign = newMemo(QStringLiteral("someone else's"), 99);
    QVERIFY(db->addMemo(kAuthor + 1, foreign));

    // The memo already in the list stays at index 0. With the three of this author that makes 4;
    // the other author's memo is left out although its time, 99, is the newest.
    QList<T_Memo *> memos{new T_Memo};
    QVERIFY(db->getMemos(kAuthor, memos));
    QCOMPARE(memos.size(), 4);
    QStringList order;
    for (const T_Memo *memo : memos.mid(1))
        order.append(memo->content);
    QCOMPARE(order, (QStringList{QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10")}));
    QCOMPARE(memos.at(1)->memoId, 300);
    QCOMPARE(memos.at(1)->updateTime, 30);
    // The request sets updateTime and no separate colour time, so a new memo starts with the same
    // value, 30, in both.
    QCOMPARE(memos.at(1)->colorUpdateTime, 30);
    QCOMPARE(memos.at(1)->color, QStringLiteral("#FFEE00"));
    qDeleteAll(memos);
}

// 12.5 has an exact binary form and 0.1 has not, so the second row shows that a coordinate keeps
// its value on the way through the database.
void TestOutlineMemoDb::memoUpdate_data()
{
    QTest::addColumn<bool>("hold");
    QTest::addColumn<float>("x");
    QTest::newRow("pinned") << true << 12.5f;
    QTest::newRow("free") << false << 0.1f;
}

void TestOutlineMemoDb::memoUpdate()
{
    QFETCH(bool, hold);
    QFETCH(float, x);
    COrvaneDb *db = COrvaneDb::instance();
    TC_Memo_Add add = newMemo(QStringLiteral("memo"), 1);
    QVERIFY(db->addMemo(kAuthor, add));

    T_Memo memo;
    memo.localId = add.custom.localMemoId;
    memo.color = QStringLiteral("#000000");
    memo.content = QStringLiteral("moved");
    // The numbers 11 to 16 are all different, so that two columns swapped in the update or in the
    // read give a mismatch.
    memo.updateTime = 11;
    memo.colorUpdateTime = 12;
    memo.bookId = 13;
    memo.chapterId = 14;
    memo.localBookId = 15;
    memo.localChapterId = 16;
    memo.x = x;
    memo.y = -3.75f;
    memo.isHold = hold;
    memo.width = 200;
    memo.height = 150;
    QVERIFY(db->updateMemo(kAuthor, &memo));
    QCOMPARE(scalar(QStringLiteral("select isHold from tb_memo")).toInt(), hold ? 1 : 0);
    QCOMPARE(scalar(QStringLiteral("select typeof(x) from tb_memo")).toString(), QStringLiteral("real"));

    QList<T_Memo *> memos;
    QVERIFY(db->getMemos(kAuthor, memos));
    const T_Memo *read = memos.at(0);
    QCOMPARE(read->color, memo.color);
    QCOMPARE(read->content, memo.content);
    QCOMPARE(read->updateTime, 11);
    QCOMPARE(read->colorUpdateTime, 12);
    QCOMPARE(read->bookId, 13);
    QCOMPARE(read->chapterId, 14);
    QCOMPARE(read->localBookId, 15);
    QCOMPARE(read->localChapterId, 16);
    // Compared with == because QCOMPARE accepts floats that are merely close, while the position
    // must come back exactly.
    QVERIFY(read->x == x);
    QVERIFY(read->y == -3.75f);
    QCOMPARE(read->isHold, hold);
    QCOMPARE(read->width, 200);
    QCOMPARE(read->height, 150);
    qDeleteAll(memos);
}

void TestOutlineMemoDb::historyWordCountIsLength()
{
    TC_Chapter_ContentBlade version;
    version.custom.uid = kAuthor;
    version.custom.localBookId = 3;
    version.custom.bookId = 40;
    version.custom.localChapterId = 9;
    version.custom.chapterId = 90;
    version.content = QStringLiteral("abcd ef gh");
    const qint64 before = serverNow();
    QVERIFY(COrvaneDb::instance()->addChapterHistory(version));

    History history;
    QVERIFY(COrvaneDb::instance()->getChapterHistory(9, history.items));
    QCOMPARE(history.items.size(), 1);
    const T_Chapter_ContentBladeItem *item = history.items.at(0);
    // The length of the text counts, spaces included: 4 + 1 + 2 + 1 + 2 = 10, not the three words.
    // The request carries no count, so addChapterHistory works it out.
    QCOMPARE(item->wordCount, 10);
    QCOMPARE(item->localBookId, 3);
    QCOMPARE(item->bookId, 40);
    QCOMPARE(item->localChapterId, 9);
    QCOMPARE(item->chapterId, 90);
    QVERIFY(item->createTime >= before);
    QCOMPARE(scalar(QStringLiteral("select uid from tb_contentblade")).toInt(), kAuthor);
}

// The times run from 100 to 4000. The thirty newest are those of versions 40 down to 11, hence
// 4000 first and 1100 last.
void TestOutlineMemoDb::historyKeepsThirtyNewest()
{
    for (int time = 1; time <= 40; ++time)
        QVERIFY(storedVersion(9, time * 100, QString::number(time)));
    // Newer than all the others but in chapter 8, so it would come first if the limit were applied
    // before the chapter is chosen.
    QVERIFY(storedVersion(8, 99999));

    History history;
    // Unlike getOutlines and getMemos, getChapterHistory replaces what the list holds: the size is
    // 30, not 31, and the first item is a stored version.
    history.items.append(new T_Chapter_ContentBladeItem);
    QVERIFY(COrvaneDb::instance()->getChapterHistory(9, history.items));
    QCOMPARE(history.items.size(), 30);
    QCOMPARE(history.items.first()->createTime, 4000);
    QCOMPARE(history.items.last()->createTime, 1100);
    for (const T_Chapter_ContentBladeItem *item : history.items) {
        QCOMPARE(item->localId, 0);
        QCOMPARE(item->bladeId, 0);
        QCOMPARE(item->localChapterId, 9);
    }
}

void TestOutlineMemoDb::historyReplaced()
{
    QVERIFY(exec(QStringLiteral("insert into tb_contentblade(localChapterId,chapterId,content) values(9,90,'old')")));
    QVERIFY(exec(QStringLiteral("insert into tb_contentblade(localChapterId,chapterId,content) values(8,80,'kept')")));

    TS_Chapter_TimeMachine reply;
    reply.chapterId = 90;
    reply.bladeCount = 2;
    reply.blade = versions(2);
    reply.blade[0].id = 501;
    reply.blade[0].content = QStringLiteral("newer");
    reply.blade[0].createTime = 2000;
    reply.blade[0].wordNum = 5;
    reply.blade[1].id = 502;
    reply.blade[1].content = QStringLiteral("older");
    reply.blade[1].createTime = 1000;
    reply.blade[1].wordNum = 4;
    // The arguments after the author are local book 3, local chapter 9, server book 40 and server
    // chapter 90. Local and server ids are plain numbers here, so a mix-up shows only in the
    // stored columns checked below.
    QVERIFY(COrvaneDb::instance()->replaceChapterHistory(kAuthor, 3, 9, 40, 90, reply));

    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("localChapterId = 9")), 2);
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("content = 'old'")), 0);
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("content = 'kept'")), 1);
    QCOMPARE(count(QStringLiteral("tb_contentblade"),
                   QStringLiteral("uid = 7 and localBookId = 3 and bookId = 40 and chapterId = 90 and "
                                  "bladeId = 501 and createTime = 2000 and wordCount = 5")),
             1);

    // An empty list leaves the chapter without stored versions.
    TS_Chapter_TimeMachine empty;
    empty.chapterId = 90;
    QVERIFY(COrvaneDb::instance()->replaceChapterHistory(kAuthor, 3, 9, 40, 90, empty));
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("localChapterId = 9")), 0);
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("content = 'kept'")), 1);
}

void TestOutlineMemoDb::historyReplyWithoutChapter()
{
    // Versions stored before their chapters reached the service carry server id 0.
    QVERIFY(storedVersion(8, 100));
    QVERIFY(storedVersion(9, 100));
    TS_Chapter_TimeMachine reply;
    // With neither the call nor the reply naming a server chapter, the call must fail before it
    // deletes anything. A delete by chapterId 0 would also take the version of chapter 8.
    QVERIFY(!COrvaneDb::instance()->replaceChapterHistory(kAuthor, 3, 9, 40, 0, reply));
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("1")), 2);

    // A reply whose origin is empty stands for the chapter that was asked for.
    QVERIFY(exec(QStringLiteral("update tb_contentblade set chapterId = 90 where localChapterId = 9")));
    QVERIFY(COrvaneDb::instance()->replaceChapterHistory(kAuthor, 3, 9, 40, 90, reply));
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("localChapterId = 9")), 0);
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("localChapterId = 8")), 1);
}

// The second of three inserts is refused. The call reports failure and stops there, so 503 is not
// tried, while 501, already inserted, stays in the table.
void TestOutlineMemoDb::historyFailedInsert()
{
    QVERIFY(exec(QStringLiteral("create temp trigger refuse before insert on tb_contentblade "
                                "when new.bladeId = 502 begin select raise(abort, 'refused'); end")));
    TS_Chapter_TimeMachine reply;
    reply.chapterId = 90;
    reply.bladeCount = 3;
    reply.blade = versions(3);
    for (int i = 0; i < 3; ++i)
        reply.blade[i].id = 501 + i;
    QVERIFY(!COrvaneDb::instance()->replaceChapterHistory(kAuthor, 3, 9, 40, 90, reply));
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("bladeId = 501")), 1);
    QCOMPARE(count(QStringLiteral("tb_contentblade"), QStringLiteral("bladeId = 503")), 0);
}

// The class is declared in this source file and not in a header, so its moc file has to be
// included after it.
QUILLORY_TEST_MAIN(TestOutlineMemoDb)
#include "tst_outlinememodb.moc"
