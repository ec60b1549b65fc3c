/*
 * Tests the system-wide data of COrvaneDb: the system row with its versions, the category tree,
 * people names, sensitive words and levels. The tests first check the seeded content, then replace
 * it as a reply from the service would and read it back, with readVersions showing whether the new
 * version was recorded. The database is shared and not reset between tests, so their order
 * matters: seeded data must be checked before it is replaced, and several tests build on what an
 * earlier one stored. The helpers build the trees and level objects that go in and count the slots
 * that a read filled.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

#include "common/csensitivewordfilter.h"
#include "common/helpers.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_sensitive.h"

using dbtest::countRows;

namespace {

// The login data in author is read along and dropped, since the callers want only the versions and
// the category counts.
TS_SynchronizaTion_SynData readVersions()
{
    TS_Author_Info author;
    TS_SynchronizaTion_SynData versions;
    COrvaneDb::instance()->getSysData(author, versions);
    return versions;
}

// The two arrays the system-data manager allocates before the read.
TS_Books_GetCate emptyTree(int maleCount, int femaleCount)
{
    // Each count must match the size given to newCateItems, because the counting helpers index
    // items up to count.
    TS_Books_GetCate list;
    list.male = std::make_shared<TS_Books_CateList>();
    list.male->count = maleCount;
    list.male->items = newCateItems(maleCount);
    list.female = std::make_shared<TS_Books_CateList>();
    list.female->count = femaleCount;
    list.female->items = newCateItems(femaleCount);
    return list;
}

// A slot counts as filled when its cateId is above 0. The loop relies on childCount, so children
// that a read leaves out of childCount are not seen.
int childrenPlaced(const TS_Books_CateList &tree)
{
    int placed = 0;
    for (int i = 0; i < tree.count; ++i) {
        const T_Books_CateItem &item = tree.items[size_t(i)];
        for (int j = 0; j < item.childCount; ++j)
            placed += item.children[size_t(j)].cateId > 0 ? 1 : 0;
    }
    return placed;
}

int topPlaced(const TS_Books_CateList &tree)
{
    int placed = 0;
    for (int i = 0; i < tree.count; ++i)
        placed += tree.items[size_t(i)].cateId > 0 ? 1 : 0;
    return placed;
}

// childCount and the children array both come from the same list, so they agree. A category
// without children gets an array of size 0.
T_Books_CateItem category(int cateId, int fId, const QString &name, int channel, QList<T_Books_CateItem> children = {})
{
    T_Books_CateItem item;
    item.cateId = cateId;
    item.fId = fId;
    item.cateName = name;
    item.channelType = channel;
    item.childCount = children.size();
    item.children = newCateItems(item.childCount);
    for (int i = 0; i < children.size(); ++i)
        item.children[size_t(i)] = children.at(i);
    return item;
}

std::shared_ptr<TS_Books_CateList> tree(const QList<T_Books_CateItem> &items)
{
    auto list = std::make_shared<TS_Books_CateList>();
    list->count = items.size();
    list->items = newCateItems(list->count);
    for (int i = 0; i < items.size(); ++i)
        list->items[size_t(i)] = items.at(i);
    return list;
}

// The values follow from the id, so a test can work them out: level 1 has score 100 and image
// l1.png.
QJsonObject level(int id, const QString &name)
{
    return QJsonObject{{QStringLiteral("id"), id},           {QStringLiteral("name"), name},
                       {QStringLiteral("score"), id * 100},  {QStringLiteral("img"), QStringLiteral("l%1.png").arg(id)},
                       {QStringLiteral("photo_frame"), "f.png"}, {QStringLiteral("small_img"), "s.png"},
                       {QStringLiteral("small_photo_frame"), "sf.png"}, {QStringLiteral("small_medal"), "m.png"}};
}

}

// The slots run in this order. partlyStoredCategoriesKeepVersion expects version 5 from
// replaceCategories, emptyOwnListClearsFilter needs the words that ownSensitiveWords stored for
// 3002, and partlyStoredLevelsKeepVersion expects version 3 from levels.
class TestUserDbSystem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seededSystemRow();
    void lastLogin();
    void seededCategories_data();
    void seededCategories();
    void categoryTreeShape();
    void categoriesNeedBothArrays();
    void replaceCategories();
    void partlyStoredCategoriesKeepVersion();
    void peopleNames_data();
    void peopleNames();
    void allPeopleNames();
    void replacePeopleNames();
    void seededSensitiveWords();
    void ownSensitiveWords();
    void emptyOwnListClearsFilter();
    void systemSensitiveWords();
    void levels();
    void partlyStoredLevelsKeepVersion();
};

void TestUserDbSystem::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestUserDbSystem::seededSystemRow()
{
    TS_Author_Info author;
    // The 99 shows that the read overwrites the uid: with nobody logged in, it must come back as
    // 0.
    author.uid = 99;
    TS_SynchronizaTion_SynData versions;
    T_SysExtraData extra;
    QVERIFY(COrvaneDb::instance()->getSysData(author, versions, &extra));
    QCOMPARE(author.uid, 0);
    QCOMPARE(versions.cateVersion, 1);
    QCOMPARE(versions.sensitiveVersion, 1);
    QCOMPARE(versions.peopleNameVersion, 1);
    QCOMPARE(versions.levelVersion, 0);
    QCOMPARE(versions.maleCateCount, 12);
    QCOMPARE(versions.femaleCateCount, 10);
    QCOMPARE(extra.updateType, QStringLiteral("windows"));
    QCOMPARE(extra.updateChannel, QStringLiteral("1"));
    QCOMPARE(extra.updateVersion, 1);
    QCOMPARE(extra.updateVersionName, QStringLiteral("v2.0.0"));
    QCOMPARE(extra.isFirstRun, true);
    QCOMPARE(extra.userGuide, 0);
}

void TestUserDbSystem::lastLogin()
{
    COrvaneDb *db = COrvaneDb::instance();
    const qint64 before = serverNow();
    QVERIFY(db->setLastLogin(42));
    TS_Author_Info author;
    TS_SynchronizaTion_SynData versions;
    QVERIFY(db->getSysData(author, versions));
    QCOMPARE(author.uid, 42);
    // The login time is taken inside setLastLogin, so the test can't know it exactly and brackets
    // it between two readings of serverNow.
    QVERIFY(author.lastLoginTime >= before && author.lastLoginTime <= serverNow());
    QVERIFY(db->clearLastLogin());
    QVERIFY(db->getSysData(author, versions));
    QCOMPARE(author.uid, 0);
    QCOMPARE(author.lastLoginTime, 0);
}

void TestUserDbSystem::seededCategories_data()
{
    QTest::addColumn<int>("maleSize");
    QTest::addColumn<int>("femaleSize");
    QTest::addColumn<int>("malePlaced");
    QTest::addColumn<int>("maleChildren");
    QTest::addColumn<int>("femaleChildren");
    // The columns are the two array sizes, then the filled male slots, the male children and the
    // female children.
    QTest::newRow("arrays of the seed counts") << 12 << 10 << 12 << 30 << 24;
    // The twelfth male category (5022) and its two children are dropped.
    QTest::newRow("one male item short") << 11 << 10 << 11 << 28 << 24;
    // Slots beyond the stored rows stay empty: 13 male slots still hold 12 categories.
    QTest::newRow("larger arrays than rows") << 13 << 11 << 12 << 30 << 24;
    QTest::newRow("no items") << 0 << 0 << 0 << 0 << 0;
}

void TestUserDbSystem::seededCategories()
{
    QFETCH(int, maleSize);
    QFETCH(int, femaleSize);
    QFETCH(int, malePlaced);
    QFETCH(int, maleChildren);
    QFETCH(int, femaleChildren);
    TS_Books_GetCate list = emptyTree(maleSize, femaleSize);
    QVERIFY(COrvaneDb::instance()->getCateList(&list));
    QCOMPARE(topPlaced(*list.male), malePlaced);
    // Ten female categories are seeded, so a size of 11 fills 10 slots and a size of 0 fills none.
    QCOMPARE(topPlaced(*list.female), qMin(femaleSize, 10));
    QCOMPARE(childrenPlaced(*list.male), maleChildren);
    QCOMPARE(childrenPlaced(*list.female), femaleChildren);
    // Category 5022 may appear only when there is room for all twelve. With 11 slots it has to be
    // the one left out, not some other category.
    for (int i = 0; i < list.male->count; ++i)
        QVERIFY(list.male->items[size_t(i)].cateId != 5022 || maleSize >= 12);
}

void TestUserDbSystem::categoryTreeShape()
{
    TS_Books_GetCate list = emptyTree(12, 10);
    QVERIFY(COrvaneDb::instance()->getCateList(&list));
    const T_Books_CateItem &city = list.male->items[0];
    QCOMPARE(city.cateId, 5001);
    // The fId of a top-level category is its channel, 1 for male and 2 for female. The fId of a
    // child is the cateId of its parent, as with 50010 under 5001.
    QCOMPARE(city.fId, 1);
    QCOMPARE(city.cateName, QStringLiteral("都市"));
    QCOMPARE(city.channelType, 1);
    QCOMPARE(city.childCount, 3);
    QCOMPARE(city.children[0].cateId, 50010);
    QCOMPARE(city.children[0].fId, 5001);
    QCOMPARE(city.children[0].cateName, QStringLiteral("现代生活"));
    QCOMPARE(city.children[2].cateName, QStringLiteral("热血人生"));
    QCOMPARE(city.children[2].childCount, 0);
    QCOMPARE(list.male->items[11].cateId, 5022);
    QCOMPARE(list.male->items[11].children[1].cateName, QStringLiteral("职场生涯"));
    const T_Books_CateItem &modern = list.female->items[0];
    QCOMPARE(modern.cateId, 5012);
    QCOMPARE(modern.fId, 2);
    QCOMPARE(modern.channelType, 2);
    QCOMPARE(modern.children[0].cateName, QStringLiteral("霸道总裁"));
}

void TestUserDbSystem::categoriesNeedBothArrays()
{
    TS_Books_GetCate list = emptyTree(12, 10);
    // First the whole female list is missing, then only the item array of the male list. The tree
    // is rebuilt in between so that the second refusal has a single cause.
    list.female.reset();
    QVERIFY(!COrvaneDb::instance()->getCateList(&list));
    list = emptyTree(12, 10);
    list.male->items.reset();
    QVERIFY(!COrvaneDb::instance()->getCateList(&list));
}

void TestUserDbSystem::replaceCategories()
{
    TS_Books_GetCate reply;
    reply.version = 5;
    // The names carry quotes and place markers on purpose. A quote would end an SQL text early,
    // and a %1 inside a name could be filled in by a later arg call.
    reply.male = tree({category(7001, 1, QStringLiteral("it's"), 1,
                                {category(70010, 7001, QStringLiteral("%1 and %2"), 1),
                                 category(70011, 7001, QStringLiteral("子类"), 1)}),
                       category(7003, 1, QStringLiteral("second"), 1)});
    reply.female = tree({category(7002, 2, QStringLiteral("女频"), 2, {category(70020, 7002, QStringLiteral("q''q"), 2)})});
    QVERIFY(COrvaneDb::instance()->replaceCateList(&reply));

    const TS_SynchronizaTion_SynData versions = readVersions();
    QCOMPARE(versions.cateVersion, 5);
    // The counts cover top-level categories only, 2 and 1, because they give the array sizes for
    // the next getCateList.
    QCOMPARE(versions.maleCateCount, 2);
    QCOMPARE(versions.femaleCateCount, 1);
    // Four male and two female rows, counting children. The total shows that the seeded categories
    // are gone.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_cate")), 6);

    TS_Books_GetCate list = emptyTree(versions.maleCateCount, versions.femaleCateCount);
    QVERIFY(COrvaneDb::instance()->getCateList(&list));
    QCOMPARE(list.male->items[0].cateName, QStringLiteral("it's"));
    QCOMPARE(list.male->items[0].children[0].cateName, QStringLiteral("%1 and %2"));
    QCOMPARE(list.male->items[0].children[1].cateName, QStringLiteral("子类"));
    QCOMPARE(list.male->items[1].cateId, 7003);
    QCOMPARE(list.female->items[0].children[0].cateName, QStringLiteral("q''q"));
}

void TestUserDbSystem::partlyStoredCategoriesKeepVersion()
{
    // The same child id twice: the second insert fails, the tree is short.
    TS_Books_GetCate reply;
    reply.version = 6;
    reply.male = tree({category(8001, 1, QStringLiteral("a"), 1,
                                {category(80010, 8001, QStringLiteral("x"), 1), category(80010, 8001, QStringLiteral("y"), 1)})});
    reply.female = tree({category(8002, 2, QStringLiteral("b"), 2)});
    QVERIFY(!COrvaneDb::instance()->replaceCateList(&reply));
    // The version stays at 5 although the reply carried 6, so the stored version never claims a
    // tree that was not stored completely.
    QCOMPARE(readVersions().cateVersion, 5);

    // The same top-level id twice skips the rest of that channel.
    reply.male = tree({category(8001, 1, QStringLiteral("a"), 1), category(8001, 1, QStringLiteral("again"), 1)});
    QVERIFY(!COrvaneDb::instance()->replaceCateList(&reply));
    QCOMPARE(readVersions().cateVersion, 5);
    QCOMPARE(readVersions().maleCateCount, 2);

    // Without the repeated id the same reply goes through. Whatever the two failed attempts did
    // with 8001 must not block storing it now.
    reply.male = tree({category(8001, 1, QStringLiteral("a"), 1)});
    QVERIFY(COrvaneDb::instance()->replaceCateList(&reply));
    QCOMPARE(readVersions().cateVersion, 6);
    QCOMPARE(readVersions().maleCateCount, 1);
}

void TestUserDbSystem::peopleNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    // Valid types run from 1 to 20, and 0 and 21 are the values just outside. A count of -1 marks
    // a type for which the caller's list must stay as it was.
    QTest::newRow("type 0 is no list") << 0 << -1;
    QTest::newRow("type 21 is no list") << 21 << -1;
    QTest::newRow("one-character surnames") << 1 << 99;
    QTest::newRow("type 2") << 2 << 28;
    QTest::newRow("type 15") << 15 << 5021;
    QTest::newRow("type 20") << 20 << 304;
}

void TestUserDbSystem::peopleNames()
{
    QFETCH(int, type);
    QFETCH(int, count);
    // The entry put in beforehand tells the two cases apart: an invalid type leaves it in place,
    // while a valid one replaces the list instead of appending to it.
    QStringList names{QStringLiteral("kept")};
    COrvaneDb::instance()->getPeopleNames(type, names);
    if (count < 0) {
        QCOMPARE(names, QStringList{QStringLiteral("kept")});
        return;
    }
    QCOMPARE(names.size(), count);
    QVERIFY(!names.contains(QStringLiteral("kept")));
}

void TestUserDbSystem::allPeopleNames()
{
    TS_Sensitive_NameData data;
    QVERIFY(COrvaneDb::instance()->getAllPeopleNames(&data));
    // One entry for each of the 20 types; type 1 holds the same 99 names that getPeopleNames
    // gives.
    QCOMPARE(data.namesByType.size(), 20);
    QCOMPARE(data.namesByType.value(1).size(), 99);
    QCOMPARE(data.namesByType.value(18).size(), 2359);
}

void TestUserDbSystem::replacePeopleNames()
{
    TS_Sensitive_NameData reply;
    reply.version = 9;
    // Each type's names arrive as one comma-separated text. The quote and the %1 must survive
    // storing as part of a name.
    reply.contentsByType.insert(3, QStringLiteral("x'y,%1"));
    reply.contentsByType.insert(1, QStringLiteral("a,b,,c"));
    QVERIFY(COrvaneDb::instance()->replacePeopleNames(&reply));
    // The call empties contentsByType, so a caller can't use the texts afterwards.
    QVERIFY(reply.contentsByType.isEmpty());
    QCOMPARE(readVersions().peopleNameVersion, 9);

    QStringList names;
    // An empty part is no name: drawn, it would give a blank one.
    COrvaneDb::instance()->getPeopleNames(1, names);
    QCOMPARE(names, (QStringList{"a", "b", "c"}));
    COrvaneDb::instance()->getPeopleNames(3, names);
    QCOMPARE(names, (QStringList{"x'y", "%1"}));
    names = QStringList{QStringLiteral("kept")};
    // Type 2 was not in the reply, so its seeded names are gone. The type itself is valid, so the
    // list is emptied and not left alone as it is for type 21.
    COrvaneDb::instance()->getPeopleNames(2, names);
    QVERIFY(names.isEmpty());

    TS_Sensitive_NameData all;
    QVERIFY(COrvaneDb::instance()->getAllPeopleNames(&all));
    QCOMPARE(all.namesByType.keys(), (QList<int>{1, 3}));
}

void TestUserDbSystem::seededSensitiveWords()
{
    CSensitiveWordFilter filter;
    QVERIFY(COrvaneDb::instance()->getSensitiveWords(3001, &filter));
    int words = 0;
    // The common words are grouped into buckets by their first character, so the total is the sum
    // over the buckets.
    for (const QStringList &bucket : filter.commonBuckets())
        words += bucket.size();
    QVERIFY2(words > 1000, qPrintable(QString::number(words)));
    QVERIFY(filter.customWords().isEmpty());
}

void TestUserDbSystem::ownSensitiveWords()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author;
    author.uid = 3002;
    T_UserConf conf;
    QVERIFY(db->addUser(&author, &conf));
    TS_Sensitive_Get own;
    // Type 2 is an author's own list, stored under the uid. Type 1 is the common list, which
    // systemSensitiveWords saves with uid 0.
    own.sensitiveType = 2;
    // The words are separated by the ideographic comma, so this text holds three words, the last
    // being a plain %1.
    own.sensitiveWords = QStringLiteral("甲、乙'、%1");
    QVERIFY(db->updateSensitiveWords(3002, &own));
    CSensitiveWordFilter filter;
    QVERIFY(db->getSensitiveWords(3002, &filter));
    QCOMPARE(filter.customWords(), (QStringList{"甲", "乙'", "%1"}));

    // An author whose settings were seeded in part has no row yet.
    own.sensitiveWords = QStringLiteral("丙");
    QVERIFY(db->updateSensitiveWords(3003, &own));
    QVERIFY(db->getSensitiveWords(3003, &filter));
    QCOMPARE(filter.customWords(), QStringList{QStringLiteral("丙")});
    // The update had to create the row for 3003, and it must have made exactly one.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_sensitive_words where uid = 3003")), 1);

    // A type other than 1 or 2 is refused, even for a user whose row exists.
    own.sensitiveType = 3;
    QVERIFY(!db->updateSensitiveWords(3002, &own));
}

void TestUserDbSystem::emptyOwnListClearsFilter()
{
    COrvaneDb *db = COrvaneDb::instance();
    CSensitiveWordFilter filter;
    // The same filter object is used for both authors, as words left over from the first would
    // show only then.
    QVERIFY(db->getSensitiveWords(3002, &filter));
    QVERIFY(!filter.customWords().isEmpty());
    // The next author has an empty list: the previous author's words go.
    QVERIFY(db->getSensitiveWords(3001, &filter));
    QVERIFY(filter.customWords().isEmpty());

    QVERIFY(db->getSensitiveWords(3002, &filter));
    TS_Sensitive_Get cleared;
    cleared.sensitiveType = 2;
    // Storing an empty list is a valid update and must succeed; the next read then clears the
    // three words still in the filter.
    QVERIFY(db->updateSensitiveWords(3002, &cleared));
    QVERIFY(db->getSensitiveWords(3002, &filter));
    QVERIFY(filter.customWords().isEmpty());
}

void TestUserDbSystem::systemSensitiveWords()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Sensitive_Get common;
    common.sensitiveType = 1;
    common.version = 7;
    // The text has blanks around one word and an empty part between two separators. Words are
    // trimmed and empty parts dropped, which leaves three words with three different first
    // characters, hence three buckets.
    common.sensitiveWords = QStringLiteral("赌博、 诈骗 、、it's");
    QVERIFY(db->updateSensitiveWords(0, &common));
    QCOMPARE(readVersions().sensitiveVersion, 7);
    // Still one row of type 1: the new common list takes the place of the seeded one.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_sensitive_words where type = 1")), 1);

    CSensitiveWordFilter filter;
    QVERIFY(db->getSensitiveWords(3002, &filter));
    QCOMPARE(filter.commonBuckets().size(), 3);
    QCOMPARE(filter.commonBuckets().value(QStringLiteral("诈")), QStringList{QStringLiteral("诈骗")});
    QCOMPARE(filter.commonBuckets().value(QStringLiteral("i")), QStringList{QStringLiteral("it's")});
}

void TestUserDbSystem::levels()
{
    COrvaneDb *db = COrvaneDb::instance();
    // A level without an id can't be stored, and the failed call must leave the table empty.
    QVERIFY(!db->insertLevel(QJsonObject{{QStringLiteral("name"), QStringLiteral("no id")}}));
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_level")), 0);

    QJsonObject oddScore = level(2, QStringLiteral("%1 级'"));
    // A score given as text is no number and must be stored as 0, without losing the level.
    oddScore.insert(QStringLiteral("score"), QStringLiteral("high"));
    TS_Im_AllLevels reply;
    reply.version = 3;
    // The third entry has no id. It is skipped and replaceLevels still succeeds, unlike with a
    // repeated id, which makes it fail.
    reply.data = QJsonArray{level(1, QStringLiteral("新人")), oddScore, QJsonObject{{QStringLiteral("name"), "x"}}};
    QVERIFY(db->replaceLevels(&reply));
    QCOMPARE(readVersions().levelVersion, 3);

    QMap<int, T_Level *> table;
    QVERIFY(db->getLevels(table));
    QCOMPARE(table.keys(), (QList<int>{1, 2}));
    // The stored image names are bare file names. getLevels puts the game folder in front, so
    // l1.png becomes a full path.
    const QString folder = appDirPath() + QStringLiteral("/data/game/");
    QCOMPARE(table.value(1)->name, QStringLiteral("新人"));
    QCOMPARE(table.value(1)->score, 100);
    QCOMPARE(table.value(1)->img, folder + QStringLiteral("l1.png"));
    QCOMPARE(table.value(1)->photo_frame, folder + QStringLiteral("f.png"));
    QCOMPARE(table.value(1)->small_img, folder + QStringLiteral("s.png"));
    QCOMPARE(table.value(1)->small_photo_frame, folder + QStringLiteral("sf.png"));
    QCOMPARE(table.value(1)->small_medal, folder + QStringLiteral("m.png"));
    QCOMPARE(table.value(2)->name, QStringLiteral("%1 级'"));
    QCOMPARE(table.value(2)->score, 0);
    // Reading into a map that is already filled must leave one entry per level, so the size stays
    // 2.
    QVERIFY(db->getLevels(table));
    QCOMPARE(table.size(), 2);
    // The map holds plain pointers, and the test deletes the levels itself. The entries dangle
    // afterwards, so the map must not be read again.
    qDeleteAll(table);
}

void TestUserDbSystem::partlyStoredLevelsKeepVersion()
{
    TS_Im_AllLevels reply;
    reply.version = 4;
    // The second level 5 can't be stored beside the first, so the reply is incomplete and version
    // 4 must not be recorded.
    reply.data = QJsonArray{level(5, QStringLiteral("a")), level(5, QStringLiteral("b"))};
    QVERIFY(!COrvaneDb::instance()->replaceLevels(&reply));
    QCOMPARE(readVersions().levelVersion, 3);
}

QUILLORY_TEST_MAIN(TestUserDbSystem)
#include "tst_userdbsystem.moc"
