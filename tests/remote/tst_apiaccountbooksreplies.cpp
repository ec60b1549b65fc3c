/*
 * Feeds hand-built server replies to the COrvaneUrl::setHttp… parsers and compares the records
 * they fill. A slot whose name ends in _data lists replies with their expected results, and the
 * slot it is named after runs once per row. Before the call the record is usually given
 * recognisable values, so a field the parser left alone can be told from one it set to zero or to
 * empty text. Lists and trees are flattened to text by the helpers ahead of the class, so a single
 * comparison covers their length, order and fields. The rows also pin down what a refused or
 * malformed reply leaves in the record, which differs from parser to parser.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "apitable_flatreply.h"
#include "apitable_accountbooksparsers.h"
#include "common/records.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/corvaneurl.h"

using apitable::envelope;
using apitable::kPresetNumber;
using apitable::kPresetText;

namespace {
// Sent as "userdata" and expected back unchanged from head.custom.userData(). It holds ASCII only,
// so the trip through a JSON string loses nothing.
const QByteArray kEcho = QByteArrayLiteral("7,1012,3,120,55,9001,42,1,0,6,140,4,130");

// A tree as text: id<parent/channel name>(children){…}, items joined by
// commas, each list led by its count.
QString itemsText(int count, const std::shared_ptr<T_Books_CateItem[]> &items)
{
    // A null array prints as a dash whatever the count says, so an empty channel reads "0:-",
    // while an allocated array with no elements would read "0:".
    if (!items)
        return QStringLiteral("-");
    QStringList parts;
    // A shared_ptr to an array carries no length, so the count from the record is the only bound;
    // a count larger than the array would read past its end.
    for (int i = 0; i < count; ++i) {
        const T_Books_CateItem &item = items[i];
        // Chained arg() calls fill the lowest marker still present, including one brought in by an
        // earlier argument. A category name used in a row must therefore not contain text such as
        // "%5".
        parts.append(QStringLiteral("%1<%2/%3 %4>(%5)")
                         .arg(item.cateId)
                         .arg(item.fId)
                         .arg(item.channelType)
                         .arg(item.cateName)
                         .arg(item.childCount));
        // The count decides whether to descend, not the pointer. A positive count with a null
        // array shows as "{-}", while "(0)" says nothing about whether the children pointer is
        // null.
        if (item.childCount > 0)
            parts.last() += QLatin1Char('{') + itemsText(item.childCount, item.children) + QLatin1Char('}');
    }
    return parts.join(QLatin1Char(','));
}

QString treeText(const std::shared_ptr<TS_Books_CateList> &list)
{
    // Keeps a missing list ("none") apart from a list that exists but has no items ("0:-").
    if (!list)
        return QStringLiteral("none");
    return QString::number(list->count) + QLatin1Char(':') + itemsText(list->count, list->items);
}

QJsonObject category(int id, const QString &name, const QJsonValue &children = QJsonValue::Undefined)
{
    // With the default argument the "children" key is left out altogether, which is a different
    // input from an empty array: compare category(12, …) with category(14, …, QJsonArray()) in the
    // rows.
    QJsonObject item{{"cate_id", id}, {"cate_name", name}};
    if (!children.isUndefined())
        item.insert(QStringLiteral("children"), children);
    return item;
}

// Gives one row per item as book/chapter/name/order/status/volume. The number of rows comes from
// menuCount, so a count that disagrees with the expected list fails the comparison too.
QStringList menuText(const TS_Chapter_Menu &menu)
{
    QStringList rows;
    for (int i = 0; i < menu.menuCount; ++i) {
        const T_Chapter_MenuItem &item = menu.menu[i];
        rows.append(QStringLiteral("%1/%2/%3/%4/%5/%6")
                        .arg(item.bookId)
                        .arg(item.chapterId)
                        .arg(item.chapterName)
                        .arg(item.orderNum)
                        .arg(item.status)
                        .arg(item.volumeId));
    }
    return rows;
}

// Gives one row per stored version as id/content/time/word count, with bladeCount as the bound of
// the array.
QStringList versionsText(const TS_Chapter_TimeMachine &record)
{
    QStringList rows;
    for (int i = 0; i < record.bladeCount; ++i) {
        const T_Chapter_TimeMachineItem &item = record.blade[i];
        rows.append(QStringLiteral("%1/%2/%3/%4").arg(item.id).arg(item.content).arg(item.createTime).arg(item.wordNum));
    }
    return rows;
}

// The last part of a row is the item's own head code. The expected rows have 0 there, so the
// reply's code 200 must not be copied into the items.
QStringList volumesText(const TS_Volume_List &list)
{
    QStringList rows;
    for (const TS_Volume_Item &item : list.volumes)
        rows.append(QStringLiteral("%1/%2/%3/%4/%5/%6")
                        .arg(item.volumeId)
                        .arg(item.bookId)
                        .arg(item.orderNum)
                        .arg(item.status)
                        .arg(item.volumeName)
                        .arg(item.head.code));
    return rows;
}

// toObject() turns a non-object into an empty object instead of dropping it, so the result has as
// many entries as the array and positions still match.
QList<QJsonObject> objectsOf(const QJsonArray &array)
{
    QList<QJsonObject> objects;
    for (const QJsonValue &value : array)
        objects.append(value.toObject());
    return objects;
}
}

// Qt Test finds the slots through the meta-object and pairs "x_data" with "x" by name, so a
// renamed test needs its partner renamed as well. headOnlyReplies and profileReadsOnlyItsKeys have
// no partner and run once.
class TestApiAccountBooksReplies : public QObject
{
    Q_OBJECT
private slots:
    void flatReplies_data();
    void flatReplies();
    void headOnlyReplies();
    void profileReadsOnlyItsKeys();
    void statistics_data();
    void statistics();
    void categoryTree_data();
    void categoryTree();
    void categoryTreeKeptWithoutContent_data();
    void categoryTreeKeptWithoutContent();
    void chapterMenu_data();
    void chapterMenu();
    void timeMachine_data();
    void timeMachine();
    void contentList_data();
    void contentList();
    void volumeList_data();
    void volumeList();
    void chapterInfo_data();
    void chapterInfo();
};

void TestApiAccountBooksReplies::flatReplies_data()
{
    // The columns have to exist before rows are added. The rows come from the shared table of
    // parsers, so a new entry in that table is tested without a change here.
    apitable::addFlatReplyColumns();
    for (const auto &entry : apitable::accountBooksFlatParsers())
        apitable::addFlatReplyRows(entry.first, entry.second);
}

void TestApiAccountBooksReplies::flatReplies()
{
    apitable::checkFlatReply();
}

void TestApiAccountBooksReplies::headOnlyReplies()
{
    // Written out instead of using envelope(), so that msg and server_time have known values to
    // compare. The code is not 200, and still the whole head must be filled in.
    const QByteArray reply = QJsonDocument(QJsonObject{{"code", 10086},
                                                       {"msg", "图形验证码错误"},
                                                       {"server_time", 1700000000},
                                                       {"userdata", QString::fromLatin1(kEcho)},
                                                       {"content", QJsonObject{{"uid", 5}}}})
                                 .toJson(QJsonDocument::Compact);
    TS_Author_SendCode sent;
    COrvaneUrl::setHttpAccountSendCode(reply, &sent);
    QCOMPARE(sent.head.code, 10086);
    QCOMPARE(sent.head.msg, QStringLiteral("图形验证码错误"));
    QCOMPARE(sent.head.serverTime, 1700000000);
    QCOMPARE(sent.head.custom.userData(), kEcho);

    // A flat parser reads the same head before its content.
    TS_Author_Register registered;
    // The same call has to deliver both the echoed user data in the head and the uid from the
    // content.
    COrvaneUrl::setHttpAccountRegister(envelope(200, QJsonObject{{"uid", 5}}, kEcho), &registered);
    QCOMPARE(registered.head.custom.userData(), kEcho);
    QCOMPARE(registered.uid, 5);
}

void TestApiAccountBooksReplies::profileReadsOnlyItsKeys()
{
    TS_Author_Info author;
    // These four values must survive the call. The reply carries a different uid and token, which
    // must be ignored, and has no key at all for the other two.
    author.uid = 77;
    author.token = QStringLiteral("tok");
    author.uniqueCode = QStringLiteral("uc");
    author.localHeadImg = QStringLiteral("/img/a.png");
    COrvaneUrl::setHttpAuthorInfo(envelope(200, QJsonObject{{"author_name", "笔名"},
                                                           {"uid", 1},
                                                           {"token", "other"},
                                                           {"isBindPhone", false},
                                                           {"level_id", 4}}),
                                  &author);
    QCOMPARE(author.authorName, QStringLiteral("笔名"));
    QVERIFY(!author.isBindPhone);
    // The level is read from "level_id", a key that does not resemble the field's name.
    QCOMPARE(author.userLevel, 4);
    // Absent keys keep the defaults of a fresh author.
    QCOMPARE(author.isFollow, 0);
    QCOMPARE(author.sex, QStringLiteral("0"));
    QVERIFY(!author.isBindWx);
    // Keys that no field is read from change nothing.
    QCOMPARE(author.uid, 77);
    QCOMPARE(author.token, QStringLiteral("tok"));
    QCOMPARE(author.uniqueCode, QStringLiteral("uc"));
    QCOMPARE(author.localHeadImg, QStringLiteral("/img/a.png"));
}

void TestApiAccountBooksReplies::statistics_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariantList>("lists");     // word, increase, time, speed, write time
    QTest::addColumn<QList<int>>("records");     // max word, max write time, max speed, sum word, sum write time

    // The lists as statistics() sets them before the call. Their values differ, so data appended
    // to the wrong list shows up. QList<int> goes through fromValue() because QVariant has no
    // constructor for it, unlike QStringList.
    const QVariantList kept{QVariant::fromValue(QList<int>{-1}), QVariant::fromValue(QList<int>{-2}),
                            QStringList{"old"}, QVariant::fromValue(QList<int>{-3}),
                            QVariant::fromValue(QList<int>{-4})};
    const QList<int> keptRecords{kPresetNumber, kPresetNumber, kPresetNumber, kPresetNumber, kPresetNumber};
    const QJsonObject history{{"max_word", 3000}, {"max_write_time", 3600}, {"max_speed", 900},
                              {"sum_word", 9000}, {"sum_write_time", 7200}};
    const QJsonObject full{{"wordData", QJsonArray{10, 20}},
                           {"increaseData", QJsonArray{5, -6}},
                           {"timeData", QJsonArray{"2024-03-08", "2024-03-09"}},
                           {"speedData", QJsonArray{100, 200}},
                           {"writeTimeData", QJsonArray{60, 61}},
                           {"historyData", history}};

    // New values go behind the existing ones: wordData starts as {-1}, the reply brings [10, 20],
    // and {-1, 10, 20} is expected. The five history numbers are overwritten instead.
    QTest::newRow("appended after what the record held")
        << envelope(200, full)
        << QVariantList{QVariant::fromValue(QList<int>{-1, 10, 20}), QVariant::fromValue(QList<int>{-2, 5, -6}),
                        QStringList{"old", "2024-03-08", "2024-03-09"},
                        QVariant::fromValue(QList<int>{-3, 100, 200}), QVariant::fromValue(QList<int>{-4, 60, 61})}
        << QList<int>{3000, 3600, 900, 9000, 7200};

    // Only max_speed is missing, so it alone keeps the preset while its four neighbours are read.
    // The empty wordData array appends nothing and does not clear the list.
    QJsonObject partial = history;
    partial.remove(QStringLiteral("max_speed"));
    QTest::newRow("lists and a record absent")
        << envelope(200, QJsonObject{{"historyData", partial}, {"wordData", QJsonArray()}}) << kept
        << QList<int>{3000, 3600, kPresetNumber, 9000, 7200};

    // A wrongly typed element still takes a place: "5" and 2.5 both become 0, as toInt() accepts
    // only whole numbers, and 3 stays 3. Likewise max_word sent as text becomes 0, whereas the
    // absent keys keep their presets.
    QTest::newRow("elements of wrong types")
        << envelope(200, QJsonObject{{"wordData", QJsonArray{"5", 2.5, 3}}, {"timeData", QJsonArray{1, "d"}},
                                     {"historyData", QJsonObject{{"max_word", "3000"}}}})
        << QVariantList{QVariant::fromValue(QList<int>{-1, 0, 0, 3}), QVariant::fromValue(QList<int>{-2}),
                        QStringList{"old", "", "d"}, QVariant::fromValue(QList<int>{-3}),
                        QVariant::fromValue(QList<int>{-4})}
        << QList<int>{0, kPresetNumber, kPresetNumber, kPresetNumber, kPresetNumber};

    // A plain number in place of a list appends nothing, and a history object wrapped in an array
    // is not unwrapped.
    QTest::newRow("lists and history not of their shapes")
        << envelope(200, QJsonObject{{"wordData", 5}, {"historyData", QJsonArray{history}}}) << kept << keptRecords;
    // The content is complete, so the code 300 alone must stop it from being read.
    QTest::newRow("sign-in expired") << envelope(300, full) << kept << keptRecords;
    QTest::newRow("content an array") << envelope(200, QJsonArray{full}) << kept << keptRecords;
    QTest::newRow("not JSON") << QByteArrayLiteral("oops") << kept << keptRecords;
}

void TestApiAccountBooksReplies::statistics()
{
    QFETCH(QByteArray, reply);
    QFETCH(QVariantList, lists);
    QFETCH(QList<int>, records);

    // Must stay in step with kept and keptRecords in the data slot, which describe exactly this
    // starting state.
    TS_AuthorCount_UserData record;
    record.wordData = {-1};
    record.increaseData = {-2};
    record.timeData = QStringList{QStringLiteral("old")};
    record.speedData = {-3};
    record.writeTimeData = {-4};
    record.maxWord = record.maxWriteTime = record.maxSpeed = record.sumWord = record.sumWriteTime = kPresetNumber;
    COrvaneUrl::setHttpAuthorCountUserData(reply, &record);

    QCOMPARE(record.wordData, lists.at(0).value<QList<int>>());
    QCOMPARE(record.increaseData, lists.at(1).value<QList<int>>());
    QCOMPARE(record.timeData, lists.at(2).toStringList());
    QCOMPARE(record.speedData, lists.at(3).value<QList<int>>());
    QCOMPARE(record.writeTimeData, lists.at(4).value<QList<int>>());
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the list at its commas into several macro arguments.
    QCOMPARE((QList<int>{record.maxWord, record.maxWriteTime, record.maxSpeed, record.sumWord, record.sumWriteTime}),
             records);
}

void TestApiAccountBooksReplies::categoryTree_data()
{
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QString>("female");
    QTest::addColumn<QString>("male");
    QTest::addColumn<int>("version");

    // A top-level item has its channel number as parent, 1 for male and 2 for female, and a nested
    // item has the id of the item above it. So 11 prints as "11<1/1 都市>" and its child as
    // "1101<11/1 异能>": the parent changes with depth, the channel does not.
    QTest::newRow("female empty, male two levels")
        << QJsonObject{{"version", 4},
                       {"female", QJsonArray()},
                       {"male", QJsonArray{category(11, "都市", QJsonArray{category(1101, "异能"), category(1102, "生活")}),
                                           category(12, "历史")}}}
        << "0:-"
        << "2:11<1/1 都市>(2){1101<11/1 异能>(0),1102<11/1 生活>(0)},12<1/1 历史>(0)" << 4;

    // Three levels show that the descent does not stop at the second and that channel 2 reaches
    // the deepest item. The absent male key yields an empty list, while the absent version keeps
    // its preset.
    QTest::newRow("as deep as the tree")
        << QJsonObject{{"female",
                        QJsonArray{category(21, "古言",
                                            QJsonArray{category(2101, "宫斗",
                                                                QJsonArray{category(210101, "后宫")})})}}}
        << "1:21<2/2 古言>(1){2101<21/2 宫斗>(1){210101<2101/2 后宫>(0)}}"
        << "0:-" << kPresetNumber;

    // No element is skipped, so the count is 4. The bare 5 becomes an item of zeros that still
    // gets its parent and channel; the text id "13" reads as 0 and the numeric name as empty.
    // Children that are an object or an empty array count as none, but [7] gives one blank child
    // under 15.
    QTest::newRow("odd elements and children")
        << QJsonObject{{"male", QJsonArray{5,
                                           QJsonObject{{"cate_id", "13"}, {"cate_name", 3}, {"children", QJsonObject()}},
                                           category(14, "科幻", QJsonArray()),
                                           category(15, "军事", QJsonArray{7})}}}
        << "0:-"
        << "4:0<1/1 >(0),0<1/1 >(0),14<1/1 科幻>(0),15<1/1 军事>(1){0<15/1 >(0)}" << kPresetNumber;

    // A version alone is enough content for both channels to be replaced by empty lists. With an
    // entirely empty content object they are kept, as categoryTreeKeptWithoutContent() checks.
    QTest::newRow("channels absent") << QJsonObject{{"version", 9}} << "0:-"
                                     << "0:-" << 9;
}

void TestApiAccountBooksReplies::categoryTree()
{
    QFETCH(QJsonObject, content);
    QFETCH(QString, female);
    QFETCH(QString, male);
    QFETCH(int, version);

    TS_Books_GetCate record;
    record.version = kPresetNumber;
    // One list is put into both channels, so three owners exist before the call: this variable,
    // female and male.
    const auto previous = std::make_shared<TS_Books_CateList>();
    previous->count = 1;
    previous->items = newCateItems(1);
    record.female = previous;
    record.male = previous;
    COrvaneUrl::setHttpBooksGetCate(envelope(200, content), &record);

    QCOMPARE(record.head.code, 200);
    QCOMPARE(treeText(record.female), female);
    QCOMPARE(treeText(record.male), male);
    QCOMPARE(record.version, version);
    // New lists: a holder of the previous ones keeps them intact.
    QVERIFY(record.female != previous && record.male != previous);
    // Falls from 3 to 1 only if both channels let go of the old list. The literal is a long
    // because use_count() returns one and QCOMPARE wants equal types.
    QCOMPARE(previous.use_count(), 1L);
    // The old list still holds its single blank item, so the parser did not write through the
    // shared pointer.
    QCOMPARE(treeText(previous), QStringLiteral("1:0<0/0 >(0)"));
}

void TestApiAccountBooksReplies::categoryTreeKeptWithoutContent_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    // Holds usable data, so a row that fails to keep the old values would show version 5 or
    // category 11.
    const QJsonObject content{{"version", 5}, {"male", QJsonArray{category(11, "都市")}}};
    QTest::newRow("sign-in expired") << envelope(300, content) << 300;
    QTest::newRow("empty content") << envelope(200, QJsonObject()) << 200;
    QTest::newRow("content an array") << envelope(200, QJsonArray{content}) << 200;
    // The text is cut off after a readable code, yet nothing is taken from it: the head's code is
    // expected to stay 0, not 200.
    QTest::newRow("not JSON") << QByteArrayLiteral("{\"code\":200,") << 0;
}

void TestApiAccountBooksReplies::categoryTreeKeptWithoutContent()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    TS_Books_GetCate record;
    record.version = 3;
    record.male = std::make_shared<TS_Books_CateList>();
    record.male->count = 1;
    record.male->items = newCateItems(1);
    record.male->items[0].cateId = 99;
    // A second owner keeps the old list alive, so a newly made one cannot land at the same
    // address. The later comparison is of pointers, and a replacement with equal contents would
    // fail it.
    const auto male = record.male;
    COrvaneUrl::setHttpBooksGetCate(reply, &record);
    QCOMPARE(record.head.code, code);
    QCOMPARE(record.version, 3);
    QCOMPARE(record.male, male);
    QCOMPARE(record.male->items[0].cateId, 99);
    // Female was never set and must stay null here; an empty list would mean that the channels had
    // been processed after all.
    QVERIFY(!record.female);
}

void TestApiAccountBooksReplies::chapterMenu_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("wordNum");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<bool>("replaced");

    // The text form of the single item that chapterMenu() stores before the call.
    const QStringList previous{"1/2/旧/3/4/5"};
    const QJsonArray menu{QJsonObject{{"book_id", 500}, {"chapter_id", 70}, {"chapter_name", "第一章"},
                                      {"order_num", 1}, {"status", 1}, {"volume_id", 130}},
                          QJsonObject{{"chapter_id", 71}, {"order_num", "2"}}, 8};
    // Items start out blank and take only what their element offers. The second has no book and
    // sends its order as text, giving "0/71//0/0/0"; the bare 8 gives a row of zeros, so three
    // elements make three items.
    QTest::newRow("read") << envelope(200, QJsonObject{{"order", "asc"}, {"word_num", 300}, {"menu", menu}}) << "asc"
                          << 300 << QStringList{"500/70/第一章/1/1/130", "0/71//0/0/0", "0/0//0/0/0"} << true;
    QTest::newRow("menu absent") << envelope(200, QJsonObject{{"word_num", 300}}) << kPresetText << 300 << previous
                                 << false;
    // An empty array does not clear the menu. The order sent beside it is still taken, so the
    // record then joins a new order with the earlier items.
    QTest::newRow("menu empty") << envelope(200, QJsonObject{{"order", "desc"}, {"menu", QJsonArray()}}) << "desc"
                                << kPresetNumber << previous << false;
    QTest::newRow("menu not an array") << envelope(200, QJsonObject{{"menu", QJsonObject{{"chapter_id", 1}}}})
                                       << kPresetText << kPresetNumber << previous << false;
    QTest::newRow("sign-in expired") << envelope(300, QJsonObject{{"order", "asc"}, {"menu", menu}}) << kPresetText
                                     << kPresetNumber << previous << false;
}

void TestApiAccountBooksReplies::chapterMenu()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, order);
    QFETCH(int, wordNum);
    QFETCH(QStringList, menu);
    QFETCH(bool, replaced);

    TS_Chapter_Menu record;
    record.order = kPresetText;
    record.wordNum = kPresetNumber;
    record.menuCount = 1;
    record.menu = newCountedArray<T_Chapter_MenuItem>(1);
    record.menu[0] = T_Chapter_MenuItem{1, 2, QStringLiteral("旧"), 3, 4, 5};
    // Lets the test see whether the record was given another array, which the flattened text alone
    // could not prove.
    const ChapterMenuArray previous = record.menu;
    COrvaneUrl::setHttpChapterMenu(reply, &record);

    QCOMPARE(record.order, order);
    QCOMPARE(record.wordNum, wordNum);
    QCOMPARE(menuText(record), menu);
    QCOMPARE(record.menu != previous, replaced);
}

void TestApiAccountBooksReplies::timeMachine_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("origin");  // book, chapter, content, time, word count
    QTest::addColumn<QStringList>("versions");

    // The shared presets written out as text, since the test turns the numbers into strings; "-7"
    // and "preset" have to follow kPresetNumber and kPresetText if those change.
    const QStringList keptOrigin{"-7", "-7", "preset", "preset", "preset"};
    const QStringList keptVersions{"1/旧稿/10/2"};
    // The origin and the versions use different keys and types: here createTime and word_count are
    // text, while a version has create_time and word_num as numbers.
    const QJsonObject origin{{"book_id", 500}, {"chapter_id", 9500}, {"content", "今稿"},
                             {"createTime", "2024-03-09 10:00"}, {"word_count", "2"}};
    const QJsonArray blade{QJsonObject{{"id", 31}, {"content", "一稿"}, {"create_time", 1700000000}, {"word_num", 2}},
                           QJsonObject{{"id", 32}, {"word_num", "3"}}};

    QTest::newRow("read") << envelope(200, QJsonObject{{"origin", origin}, {"blade", blade}})
                          << QStringList{"500", "9500", "今稿", "2024-03-09 10:00", "2"}
                          << QStringList{"31/一稿/1700000000/2", "32//0/0"};
    // A key that is present with the wrong type empties its text field, whereas the absent ids and
    // content keep their presets. With no "blade" key the earlier version stays.
    QTest::newRow("origin's time and count sent as numbers")
        << envelope(200, QJsonObject{{"origin", QJsonObject{{"createTime", 1700000000}, {"word_count", 2}}}})
        << QStringList{"-7", "-7", "preset", "", ""} << keptVersions;
    // The two halves of the reply are handled apart: the origin is updated although the empty
    // version list changes nothing. The next row shows the opposite case.
    QTest::newRow("no versions keeps the earlier ones")
        << envelope(200, QJsonObject{{"origin", origin}, {"blade", QJsonArray()}})
        << QStringList{"500", "9500", "今稿", "2024-03-09 10:00", "2"} << keptVersions;
    QTest::newRow("versions without origin") << envelope(200, QJsonObject{{"blade", blade}}) << keptOrigin
                                             << QStringList{"31/一稿/1700000000/2", "32//0/0"};
    QTest::newRow("refused") << envelope(500, QJsonObject{{"origin", origin}, {"blade", blade}}) << keptOrigin
                             << keptVersions;
}

void TestApiAccountBooksReplies::timeMachine()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, origin);
    QFETCH(QStringList, versions);

    TS_Chapter_TimeMachine record;
    record.bookId = record.chapterId = kPresetNumber;
    record.content = record.createTime = record.wordCount = kPresetText;
    record.bladeCount = 1;
    record.blade = newCountedArray<T_Chapter_TimeMachineItem>(1);
    // Appears as "1/旧稿/10/2" in keptVersions; the two must be changed together.
    record.blade[0] = T_Chapter_TimeMachineItem{1, QStringLiteral("旧稿"), 10, 2};
    COrvaneUrl::setHttpChapterTimeMachine(reply, &record);

    QCOMPARE((QStringList{QString::number(record.bookId), QString::number(record.chapterId), record.content,
                          record.createTime, record.wordCount}),
             origin);
    QCOMPARE(versionsText(record), versions);
}

void TestApiAccountBooksReplies::contentList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QJsonArray>("objects");

    const QJsonArray chapters{QJsonObject{{"chapter_id", 70}, {"local_id", 5}}, 8,
                              QJsonObject{{"chapter_id", 71}, {"content", "正文"}}};
    // The bare 8 becomes an empty object in the middle, so the chapter behind it keeps its index
    // 2.
    QTest::newRow("read, non-objects empty") << envelope(200, chapters)
                                             << QJsonArray{chapters.at(0), QJsonObject(), chapters.at(2)};
    // The list is emptied before anything else.
    QTest::newRow("empty array") << envelope(200, QJsonArray()) << QJsonArray();
    // Unlike the menu or the volumes, the earlier entry is lost even when the reply is refused, of
    // the wrong shape or not parsable. A caller cannot count on the old list after a failed call.
    QTest::newRow("sign-in expired") << envelope(300, chapters) << QJsonArray();
    QTest::newRow("content an object") << envelope(200, QJsonObject{{"chapter_id", 70}}) << QJsonArray();
    QTest::newRow("not JSON") << QByteArrayLiteral("[") << QJsonArray();
}

void TestApiAccountBooksReplies::contentList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QJsonArray, objects);
    TS_Content_List record;
    // An entry that must be gone in all rows; if it survived, the list would be one longer than
    // expected.
    record.objects.append(QJsonObject{{"earlier", 1}});
    COrvaneUrl::setHttpContentList(reply, &record);
    QCOMPARE(record.objects, objectsOf(objects));
}

void TestApiAccountBooksReplies::volumeList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("volumes");
    QTest::addColumn<int>("bookId");

    // The item that volumeList() puts in first. It leads the expected rows because this parser
    // appends and does not replace.
    const QString earlier = QStringLiteral("1/2/3/4/旧卷/0");
    const QJsonArray volumes{QJsonObject{{"id", 131}, {"book_id", 500}, {"order_num", 1}, {"status", 1},
                                         {"volume_name", "第一卷"}},
                             QJsonObject{{"id", 132}, {"book_id", 501}, {"volume_name", "第二卷"}}};
    // Each element starts empty: the second takes nothing of the first.
    QTest::newRow("appended") << envelope(200, volumes)
                              << QStringList{earlier, "131/500/1/1/第一卷/0", "132/501/0/0/第二卷/0"} << 501;
    // Both elements are still appended as blanks. Neither has a book id, so the record's own id
    // becomes 0 and does not keep its preset.
    QTest::newRow("wrong types") << envelope(200, QJsonArray{QJsonObject{{"id", "131"}, {"volume_name", 1}}, 7})
                                 << QStringList{earlier, "0/0/0/0//0", "0/0/0/0//0"} << 0;
    // Without an element to read, the record's book id is left at its preset as well.
    QTest::newRow("empty array") << envelope(200, QJsonArray()) << QStringList{earlier} << kPresetNumber;
    QTest::newRow("content an object") << envelope(200, volumes.at(0)) << QStringList{earlier} << kPresetNumber;
    QTest::newRow("sign-in expired") << envelope(300, volumes) << QStringList{earlier} << kPresetNumber;
}

void TestApiAccountBooksReplies::volumeList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, volumes);
    QFETCH(int, bookId);
    TS_Volume_List record;
    record.bookId = kPresetNumber;
    TS_Volume_Item earlier;
    earlier.volumeId = 1;
    earlier.bookId = 2;
    earlier.orderNum = 3;
    earlier.status = 4;
    earlier.volumeName = QStringLiteral("旧卷");
    record.volumes.append(earlier);
    COrvaneUrl::setHttpVolumeList(reply, &record);
    QCOMPARE(volumesText(record), volumes);
    QCOMPARE(record.bookId, bookId);
}

void TestApiAccountBooksReplies::chapterInfo_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariantList>("fields");  // book, chapter, name, order, status, volume

    // The six fields as chapterInfo() sets them, expected where nothing may be read.
    const QVariantList kept{kPresetNumber, kPresetNumber, kPresetText, kPresetNumber, kPresetNumber, kPresetNumber};
    const QJsonObject first{{"book_id", 500}, {"chapter_id", 70}, {"chapter_name", "第一章"},
                            {"order_num", 1}, {"status", 1},      {"volume_id", 130}};
    QTest::newRow("one element") << envelope(200, QJsonArray{first})
                                 << QVariantList{500, 70, "第一章", 1, 1, 130};
    // The elements are laid over one another in a single record. The first gives chapter 70 and
    // volume 130, the second overwrites them with 71 and 131, and book, name, order and status
    // remain from the first.
    QTest::newRow("the last element that has a key decides")
        << envelope(200, QJsonArray{first, QJsonObject{{"chapter_id", 71}, {"volume_id", 131}}})
        << QVariantList{500, 71, "第一章", 1, 1, 131};
    // The bare 7 neither fails the reply nor resets a field, unlike in the menu, where it makes a
    // blank item. The next element is still read, and its status of 0 replaces the preset.
    QTest::newRow("non-objects read nothing") << envelope(200, QJsonArray{7, QJsonObject{{"status", 0}}})
                                              << QVariantList{kPresetNumber, kPresetNumber, kPresetText,
                                                              kPresetNumber, 0, kPresetNumber};
    // A single chapter sent without the surrounding array is not accepted, even though its keys
    // are the right ones.
    QTest::newRow("content an object") << envelope(200, first) << kept;
    QTest::newRow("empty array") << envelope(200, QJsonArray()) << kept;
    QTest::newRow("sign-in expired") << envelope(300, QJsonArray{first}) << kept;
}

void TestApiAccountBooksReplies::chapterInfo()
{
    QFETCH(QByteArray, reply);
    QFETCH(QVariantList, fields);
    TS_Chapter_Info record;
    record.bookId = record.chapterId = record.orderNum = record.status = record.volumeId = kPresetNumber;
    record.chapterName = kPresetText;
    COrvaneUrl::setHttpChapterInfo(reply, &record);
    QCOMPARE((QVariantList{record.bookId, record.chapterId, record.chapterName, record.orderNum, record.status,
                           record.volumeId}),
             fields);
}

// The include after this line brings in the meta-object code for the class. It is needed because
// the class is defined in a source file and not in a header, and its name has to follow the name
// of the source file.
QUILLORY_TEST_MAIN(TestApiAccountBooksReplies)
#include "tst_apiaccountbooksreplies.moc"
