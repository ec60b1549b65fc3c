/*
 * Feeds hand-built service replies to the COrvaneUrl setters and compares the records they fill:
 * flat records, outlines, sensitive names, change lists and level data. A test builds its reply
 * with envelope(), passes the bytes and a record to a setter, then checks the record. The record
 * is mostly filled with known values first, so a failed or odd reply can be told from one that
 * added, replaced or cleared something. The setters differ here: outlines are appended, while
 * change lists, name lists and level data are replaced.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "apitable_flatreply.h"
#include "apitable_syncparsers.h"
#include "common/records.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_sync.h"
#include "remote/apirecords_update.h"
#include "remote/corvaneurl.h"


namespace {
// The user data that envelope() puts into a reply. Tests that compare head.custom.userData() with
// it check that the setter hands the whole text back unchanged.
const QByteArray kEcho = QByteArrayLiteral("7,3008,3,120,55,9001,42,1,0,6,140,4,130");

// Content is a QJsonValue so that a test can pass an object, an array or the wrong one of the two;
// the "content as array" rows depend on this.
QByteArray envelope(int code, const QJsonValue &content)
{
    return apitable::envelope(code, content, kEcho);
}

// Takes any JSON value, not just an array, because one row has to send an object under
// all_outline.
QByteArray outlineListReply(const QJsonValue &outlines)
{
    return envelope(200, QJsonObject{{"all_outline", outlines}});
}

// Flattens the records into plain values so that one QCOMPARE covers a whole list. Expected rows
// must keep this column order. The last column is the entry's own head code, which stays 0 even
// when the list's head gets 200.
QList<QVariantList> outlinesOf(const TS_BookOutline_List &list)
{
    QList<QVariantList> rows;
    for (const TS_BookOutline_Detail &entry : list.outlines)
        rows.append({entry.bookId, entry.outlineId, entry.orderNum, entry.type, entry.title, entry.content,
                     entry.createTime, entry.head.code});
    return rows;
}

// The items are pointers, so comparing them directly would compare addresses. Copying the values
// out gives rows in the order book, chapter, change type, id, extra.
QList<QVariantList> changesOf(const TS_SynchronizaTion_SynBookData &list)
{
    QList<QVariantList> rows;
    for (const T_SynchronizaTion_SynBookDataItem *item : list.items)
        rows.append({item->bookId, item->chapterId, item->changeType, item->synId, item->extra});
    return rows;
}

// The list stores pointers, so the item is allocated on the heap; the address of a local would
// dangle after the return. An id is enough to tell an old entry from one that a reply brought.
void appendChange(TS_SynchronizaTion_SynBookData &list, int synId)
{
    auto *item = new T_SynchronizaTion_SynBookDataItem;
    item->synId = synId;
    list.items.append(item);
}
}

class TestApiSyncReplies : public QObject
{
    Q_OBJECT
private slots:
    void flatReplies_data();
    void flatReplies();
    void outlineDetailHasNoOrderNumber();
    void outlineListAppends();
    void outlineListWithoutEntries_data();
    void outlineListWithoutEntries();
    void nameLists();
    void nameListsKeptUnlessContentPasses_data();
    void nameListsKeptUnlessContentPasses();
    void changeListReplaced();
    void changeListKept_data();
    void changeListKept();
    void changeItemText();
    void levelData_data();
    void levelData();
};

void TestApiSyncReplies::flatReplies_data()
{
    // Qt Test needs the columns before the first row. The rows come from the table of parsers, so
    // a parser added there is tested without a change here.
    apitable::addFlatReplyColumns();
    for (const auto &entry : apitable::syncFlatParsers())
        apitable::addFlatReplyRows(entry.first, entry.second, kEcho);
}

void TestApiSyncReplies::flatReplies()
{
    apitable::checkFlatReply();
}

void TestApiSyncReplies::outlineDetailHasNoOrderNumber()
{
    TS_BookOutline_Detail detail;
    // The value 4 is neither the default 0 nor the 9 in the reply, so the check below fails both
    // if order_num is read and if the field is reset.
    detail.orderNum = 4;
    COrvaneUrl::setHttpOutlineDetail(envelope(200, QJsonObject{{"order_num", 9}, {"outline_id", 31}}), &detail);
    QCOMPARE(detail.outlineId, 31);
    QCOMPARE(detail.orderNum, 4);
    QCOMPARE(detail.head.custom.userData(), kEcho);
}

void TestApiSyncReplies::outlineListAppends()
{
    TS_BookOutline_List list;
    TS_BookOutline_Detail earlier;
    earlier.outlineId = 1;
    // This entry must still come first afterwards, which shows that the setter appends and does
    // not clear the list.
    list.outlines.append(earlier);

    // One full entry, one sparse entry and one that is no object. The number given as a title
    // reads as empty text, and the string still yields a record of defaults, so three elements add
    // three rows.
    const QJsonArray outlines{
        QJsonObject{{"book_id", 500}, {"outline_id", 31}, {"order_num", 2}, {"type", 1}, {"title", "主线"},
                    {"content", "起"}, {"create_time", 1700000000}},
        // Without keys of its own it must not inherit the entry before it.
        QJsonObject{{"outline_id", 32}, {"title", 5}},
        "not an object",
    };
    COrvaneUrl::setHttpOutlineList(outlineListReply(outlines), &list);
    QCOMPARE(list.head.code, 200);
    const QList<QVariantList> expected{
        {0, 1, 0, 0, QString(), QString(), 0, 0},
        {500, 31, 2, 1, QStringLiteral("主线"), QStringLiteral("起"), 1700000000, 0},
        {0, 32, 0, 0, QString(), QString(), 0, 0},
        {0, 0, 0, 0, QString(), QString(), 0, 0},
    };
    QCOMPARE(outlinesOf(list), expected);

    // A second reply adds to the same list: the earlier entry, three from the first reply and this
    // one make 5.
    COrvaneUrl::setHttpOutlineList(outlineListReply(QJsonArray{QJsonObject{{"outline_id", 33}}}), &list);
    QCOMPARE(list.outlines.size(), 5);
    QCOMPARE(list.outlines.last().outlineId, 33);
}

void TestApiSyncReplies::outlineListWithoutEntries_data()
{
    const QJsonArray one{QJsonObject{{"outline_id", 31}}};
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no all_outline") << envelope(200, QJsonObject{{"count", 1}});
    QTest::newRow("all_outline not an array") << outlineListReply(QJsonObject{{"outline_id", 31}});
    QTest::newRow("empty all_outline") << outlineListReply(QJsonArray());
    // The list inside is well formed, so the code 300 alone must keep it out.
    QTest::newRow("sign-in expired") << envelope(300, QJsonObject{{"all_outline", one}});
    QTest::newRow("content as array") << envelope(200, one);
    QTest::newRow("not JSON") << QByteArray("all_outline");
}

void TestApiSyncReplies::outlineListWithoutEntries()
{
    QFETCH(QByteArray, reply);
    TS_BookOutline_List list;
    // With one entry already there, a size of 1 afterwards shows that the reply neither added an
    // entry nor cleared the list.
    list.outlines.append(TS_BookOutline_Detail());
    COrvaneUrl::setHttpOutlineList(reply, &list);
    QCOMPARE(list.outlines.size(), 1);
}

void TestApiSyncReplies::nameLists()
{
    TS_Sensitive_NameData names;
    // Type 9 does not occur in the reply. Its absence from the expected maps shows that both maps
    // are rebuilt, not merged.
    names.contentsByType.insert(9, QStringLiteral("旧"));
    names.namesByType.insert(9, {QStringLiteral("旧")});
    // For type 2 the second text wins over "a,b,,c". The number 3, the text "x" and the missing
    // type all end on key 0, where the last entry leaves its text.
    const QJsonArray data{
        QJsonObject{{"type", "2"}, {"content", "a,b,,c"}},
        QJsonObject{{"type", 3}, {"content", "数字类型"}},
        QJsonObject{{"type", "1"}, {"content", ""}},
        QJsonObject{{"type", "2"}, {"content", "张,王"}},
        QJsonObject{{"type", "x"}, {"content", "非数字"}},
        QJsonObject{{"content", "无类型"}},
    };
    COrvaneUrl::setHttpSensitiveNameData(envelope(200, QJsonObject{{"version", 4}, {"data", data}}), &names);
    QCOMPARE(names.version, 4);

    // Later lists of one type replace earlier ones; types that are not
    // decimal texts all land on 0, the last one winning.
    const QMap<int, QString> contents{{0, QStringLiteral("无类型")}, {1, QString()}, {2, QStringLiteral("张,王")}};
    QCOMPARE(names.contentsByType, contents);
    // Splitting an empty text gives a list with one empty string, not an empty list, hence the
    // single QString() for type 1.
    const QMap<int, QStringList> split{{0, {QStringLiteral("无类型")}}, {1, {QString()}},
                                       {2, {QStringLiteral("张"), QStringLiteral("王")}}};
    QCOMPARE(names.namesByType, split);

    // This content has no version, so the 4 from the first reply stays. The empty piece between
    // two commas is kept, so "a,b,,c" gives four parts.
    COrvaneUrl::setHttpSensitiveNameData(
        envelope(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "5"}, {"content", "a,b,,c"}}}}}), &names);
    QCOMPARE(names.version, 4);
    const QMap<int, QStringList> four{{5, {"a", "b", "", "c"}}};
    QCOMPARE(names.namesByType, four);

    // Content that has a version but no data still counts as an answer and empties both maps. An
    // empty content object, in contrast, changes nothing, as the next test shows.
    COrvaneUrl::setHttpSensitiveNameData(envelope(200, QJsonObject{{"version", 5}}), &names);
    QVERIFY(names.contentsByType.isEmpty());
    QVERIFY(names.namesByType.isEmpty());
}

void TestApiSyncReplies::nameListsKeptUnlessContentPasses_data()
{
    // Version 4 and type 1 differ from the version 3 and type 9 that the test sets beforehand, so
    // content taken by mistake would show.
    const QJsonObject content{{"version", 4}, {"data", QJsonArray{QJsonObject{{"type", "1"}, {"content", "甲"}}}}};
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("sign-in expired") << envelope(300, content);
    QTest::newRow("empty content") << envelope(200, QJsonObject());
    QTest::newRow("content as array") << envelope(200, QJsonArray{content});
    QTest::newRow("not JSON") << QByteArray("{\"code\":200,");
}

void TestApiSyncReplies::nameListsKeptUnlessContentPasses()
{
    QFETCH(QByteArray, reply);
    TS_Sensitive_NameData names;
    names.version = 3;
    names.contentsByType.insert(9, QStringLiteral("旧"));
    names.namesByType.insert(9, {QStringLiteral("旧")});
    COrvaneUrl::setHttpSensitiveNameData(reply, &names);
    QCOMPARE(names.version, 3);
    QCOMPARE(names.contentsByType.value(9), QStringLiteral("旧"));
    QCOMPARE(names.namesByType.value(9), QStringList{QStringLiteral("旧")});
}

void TestApiSyncReplies::changeListReplaced()
{
    TS_SynchronizaTion_SynBookData changes;
    // Ids 1 and 2 must be gone afterwards: a list with entries replaces the old one, unlike the
    // outline list.
    appendChange(changes, 1);
    appendChange(changes, 2);
    // The second object lacks most keys and the third element is a number. Both still become
    // items, with 0 or empty text for what cannot be read.
    const QJsonArray content{
        QJsonObject{{"book_id", 500}, {"chapter_id", 9500}, {"change_type", 4}, {"id", 801},
                    {"extra", "{\"chapter_name\":\"第一章\"}"}},
        QJsonObject{{"id", 802}, {"change_type", 21}},
        7,
    };
    COrvaneUrl::setHttpSynchronizaTionSynBookData(envelope(200, content), &changes);
    QCOMPARE(changes.head.code, 200);
    QCOMPARE(changes.head.custom.userData(), kEcho);
    const QList<QVariantList> expected{
        {500, 9500, 4, 801, QStringLiteral("{\"chapter_name\":\"第一章\"}")},
        {0, 0, 21, 802, QString()},
        {0, 0, 0, 0, QString()},
    };
    QCOMPARE(changesOf(changes), expected);
    QCOMPARE(changes.items.first()->toString(),
             QStringLiteral("changeType=4,bookId=500,chapterId=9500,synId=801,extra={\"chapter_name\":\"第一章\"}"));
}

void TestApiSyncReplies::changeListKept_data()
{
    const QJsonArray one{QJsonObject{{"id", 801}}};
    QTest::addColumn<QByteArray>("reply");
    // An empty array does not clear the list; a reply needs at least one element to replace what
    // is there.
    QTest::newRow("empty array") << envelope(200, QJsonArray());
    QTest::newRow("content as object") << envelope(200, QJsonObject{{"id", 801}});
    QTest::newRow("sign-in expired") << envelope(300, one);
    // The reply is a bare array with no envelope around it, so there is no code or content to find
    // and its entry is ignored.
    QTest::newRow("not JSON") << QByteArray("[{\"id\":801}]");
}

void TestApiSyncReplies::changeListKept()
{
    QFETCH(QByteArray, reply);
    TS_SynchronizaTion_SynBookData changes;
    appendChange(changes, 1);
    COrvaneUrl::setHttpSynchronizaTionSynBookData(reply, &changes);
    QCOMPARE(changes.items.size(), 1);
    QCOMPARE(changes.items.first()->synId, 1);
}

void TestApiSyncReplies::changeItemText()
{
    // "extra" is read as text only: the JSON object the service may send
    // there, or a number, reads as empty text.
    TS_SynchronizaTion_SynBookData changes;
    // Numbers are not converted loosely either: the text "3" as an id and the fraction 12.5 as a
    // book id both read as 0.
    const QJsonArray content{
        QJsonObject{{"id", 1}, {"extra", QJsonObject{{"outline_id", 31}}}},
        QJsonObject{{"id", 2}, {"extra", 31}},
        QJsonObject{{"id", "3"}, {"book_id", 12.5}, {"extra", ""}},
    };
    COrvaneUrl::setHttpSynchronizaTionSynBookData(envelope(200, content), &changes);
    const QList<QVariantList> expected{
        {0, 0, 0, 1, QString()},
        {0, 0, 0, 2, QString()},
        {0, 0, 0, 0, QString()},
    };
    QCOMPARE(changesOf(changes), expected);
}

void TestApiSyncReplies::levelData_data()
{
    const QJsonArray levels{QJsonObject{{"level_id", 1}, {"name", "新手"}}, QJsonObject{{"level_id", 2}}};
    // Must equal the value that levelData() puts into the record before the call, since the last
    // two rows expect it to survive.
    const QJsonArray earlier{QJsonObject{{"level_id", 9}}};
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QJsonArray>("expected");
    QTest::newRow("levels") << envelope(200, QJsonObject{{"version", 3}, {"data", levels}}) << levels;
    // Accepted content without a usable data array clears the earlier levels, but refused or empty
    // content leaves them alone.
    QTest::newRow("no data") << envelope(200, QJsonObject{{"version", 3}}) << QJsonArray();
    QTest::newRow("data not an array") << envelope(200, QJsonObject{{"data", QJsonObject{{"level_id", 1}}}})
                                       << QJsonArray();
    QTest::newRow("sign-in expired") << envelope(300, QJsonObject{{"data", levels}}) << earlier;
    QTest::newRow("empty content") << envelope(200, QJsonObject()) << earlier;
}

void TestApiSyncReplies::levelData()
{
    QFETCH(QByteArray, reply);
    QFETCH(QJsonArray, expected);
    TS_Im_AllLevels record;
    record.data = QJsonArray{QJsonObject{{"level_id", 9}}};
    COrvaneUrl::setHttpImAllLevels(reply, &record);
    QCOMPARE(record.data, expected);
}

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included here, after the
// class definition.
QUILLORY_TEST_MAIN(TestApiSyncReplies)
#include "tst_apisyncreplies.moc"
