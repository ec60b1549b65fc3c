/*
 * Keeps the data that is shared by the whole client: the last login, the category trees, name
 * lists, sensitive words and author levels, together with the version of each. Lists from the
 * service replace the stored ones by deleting the old rows, inserting the new and recording the
 * version last, so a version is written only once its data went in. The read side fills objects
 * passed in by the caller; the category trees must already have their top-level arrays, while
 * child arrays and levels are allocated here.
 */
#include "db/corvanedb.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <iterator>

#include "common/csensitivewordfilter.h"
#include "common/helpers.h"
#include "common/sqltext.h"
#include "common/userrecords.h"
#include "db/corvanedb_usersql.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_sensitive.h"

using namespace UserSql;

namespace {

// These numbers serve twice: as the channelType of a row and as the fId that marks a row as
// top-level in that channel.
const int kMaleChannel = 1;
const int kFemaleChannel = 2;
// Bounds of the list types that getPeopleNames accepts, both included.
const int kFirstNameListType = 1;
const int kLastNameListType = 20;
const int kCommonWordsType = 1;
const int kCustomWordsType = 2;
const QLatin1Char kNameSeparator(',');
// Matched by index with the paths array in getLevels, so the two must keep the same order and
// length.
const QString kLevelImageColumns[] = {QStringLiteral("img"), QStringLiteral("photo_frame"),
                                      QStringLiteral("small_img"), QStringLiteral("small_photo_frame"),
                                      QStringLiteral("small_medal")};

// Where the rows of one channel go while the tree is read: its top-level
// array and how many of its items are taken.
struct ChannelFill
{
    // Borrowed from the caller's list, which has to outlive the fill.
    TS_Books_CateList *tree = nullptr;
    int used = 0;
};

void placeTopLevel(ChannelFill &channel, const QSqlQuery &row)
{
    // The array was sized by the caller, so rows beyond its count are dropped rather than written
    // past the end.
    if (channel.used >= channel.tree->count)
        return;
    T_Books_CateItem &item = channel.tree->items[size_t(channel.used++)];
    item.cateId = row.value(QStringLiteral("cateId")).toInt();
    item.fId = row.value(QStringLiteral("fId")).toInt();
    item.cateName = row.value(QStringLiteral("cateName")).toString();
    item.channelType = row.value(QStringLiteral("channelType")).toInt();
    // A negative count in the row would make no sense as an array size and is taken as 0.
    item.childCount = qMax(0, row.value(QStringLiteral("childCount")).toInt());
    // The slots are made now and filled by later rows. freeChildOf takes a slot with a cateId
    // below 1 as free, so new items must start out that way.
    item.children = newCateItems(item.childCount);
}

// Finds the parent by id and gives its first unused child slot, or null if the parent is unknown
// or has no slot left.
T_Books_CateItem *freeChildOf(ChannelFill &channel, int parentId)
{
    for (int i = 0; i < channel.tree->count; ++i) {
        T_Books_CateItem &parent = channel.tree->items[size_t(i)];
        if (parent.cateId != parentId)
            continue;
        // With childCount 3 and two slots taken, the third is returned; a fourth child row then
        // finds none. The pointer test covers a parent without an array.
        for (int j = 0; parent.children && j < parent.childCount; ++j) {
            if (parent.children[size_t(j)].cateId < 1)
                return &parent.children[size_t(j)];
        }
        return nullptr;
    }
    return nullptr;
}

void placeChild(ChannelFill &channel, const QSqlQuery &row)
{
    // A child without a place is left out, and reading goes on with the next row.
    T_Books_CateItem *child = freeChildOf(channel, row.value(QStringLiteral("fId")).toInt());
    if (!child)
        return;
    // Setting the id is also what marks the slot as taken for the next search.
    child->cateId = row.value(QStringLiteral("cateId")).toInt();
    child->fId = row.value(QStringLiteral("fId")).toInt();
    child->cateName = row.value(QStringLiteral("cateName")).toString();
    child->channelType = row.value(QStringLiteral("channelType")).toInt();
}

bool hasItems(const std::shared_ptr<TS_Books_CateList> &tree)
{
    return tree && tree->items;
}

int treeCount(const std::shared_ptr<TS_Books_CateList> &tree)
{
    return tree ? tree->count : 0;
}

}

bool COrvaneDb::getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &sysData, T_SysExtraData *extra)
{
    // Read on its own query: a failure here keeps the last error of the
    // statements before it.
    QSqlQuery query(m_db);
    if (!query.exec(kSelectSys)) {
        qDebug().noquote() << QString::number(query.lastError().type()) + "  ==  " + query.lastError().text();
        return false;
    }
    // An empty table is not an error: the result is true, but the caller's records and the shared
    // store stay untouched.
    if (!query.next())
        return true;
    author.uid = query.value(QStringLiteral("lastUid")).toInt();
    author.lastLoginTime = query.value(QStringLiteral("lastLoginTime")).toInt();
    sysData.cateVersion = query.value(QStringLiteral("cateVersion")).toInt();
    sysData.sensitiveVersion = query.value(QStringLiteral("sensitiveVersion")).toInt();
    sysData.peopleNameVersion = query.value(QStringLiteral("peopleNameVersion")).toInt();
    sysData.levelVersion = query.value(QStringLiteral("levelVersion")).toInt();
    sysData.maleCateCount = query.value(QStringLiteral("maleCateCount")).toInt();
    sysData.femaleCateCount = query.value(QStringLiteral("femaleCateCount")).toInt();
    // Collected in a local record first, because the shared store needs the values even when the
    // caller passes no extra.
    T_SysExtraData values;
    values.updateType = query.value(QStringLiteral("updateType")).toString();
    values.updateChannel = query.value(QStringLiteral("updateChannel")).toString();
    values.updateVersion = query.value(QStringLiteral("updateVersion")).toInt();
    values.updateVersionName = query.value(QStringLiteral("updateVersionName")).toString();
    values.isFirstRun = query.value(QStringLiteral("isFirstRun")).toInt() == 1;
    values.userGuide = query.value(QStringLiteral("userGuide")).toInt();
    // The update check and the first-run guides read them from the store.
    CPublicManager::instance()->setSysExtraData(values);
    if (extra)
        *extra = values;
    return true;
}

bool COrvaneDb::setLastLogin(int uid)
{
    return sqlExec(sqlFill(kSetLastLogin, uid, serverNow()));
}

bool COrvaneDb::clearLastLogin()
{
    return sqlExec(kClearLastLogin);
}

// Both trees must come with their arrays allocated, as the rows are copied into them. Item counts
// are not reduced if fewer rows turn up.
bool COrvaneDb::getCateList(TS_Books_GetCate *list)
{
    if (!list || !hasItems(list->male) || !hasItems(list->female))
        return false;
    QSqlQuery query(m_db);
    if (!sqlExec(query, kSelectCates))
        return false;
    ChannelFill male{list->male.get()};
    ChannelFill female{list->female.get()};
    // Rows come in ascending cateId order, so a parent is placed before its
    // children (children are numbered parent * 10 + n).
    while (query.next()) {
        // A row with fId 1 becomes a top-level entry of the first channel. A row with cateId 123,
        // fId 12 and channelType 1 goes below entry 12 of that same channel instead.
        const int parentId = query.value(QStringLiteral("fId")).toInt();
        if (parentId == kMaleChannel) {
            placeTopLevel(male, query);
            continue;
        }
        if (parentId == kFemaleChannel) {
            placeTopLevel(female, query);
            continue;
        }
        // Only children get this far. Their fId names a category, so the channel has to come from
        // its own column; rows of other channels are skipped.
        const int channel = query.value(QStringLiteral("channelType")).toInt();
        if (channel == kMaleChannel)
            placeChild(male, query);
        else if (channel == kFemaleChannel)
            placeChild(female, query);
    }
    return true;
}

bool COrvaneDb::replaceCateList(TS_Books_GetCate *list)
{
    // The null test comes first, so a missing list does not empty the table.
    if (!list || !sqlExec(kDeleteCates))
        return false;
    bool complete = true;
    // The insert stands before the flag on purpose: with the two swapped, a failure in the first
    // tree would keep the second from being stored at all.
    if (list->male)
        complete = insertCateTree(*list->male) && complete;
    if (list->female)
        complete = insertCateTree(*list->female) && complete;
    // Leaving the version alone keeps the older number on record, so a tree stored in part is not
    // taken for the new one.
    if (!complete) {
        qDebug() << "category tree stored in part, version" << list->version << "not recorded";
        return false;
    }
    // The counts cover top-level entries only, with 0 for a tree that is absent. getSysData reads
    // them back as maleCateCount and femaleCateCount.
    return sqlExec(sqlFill(kSetCateVersion, list->version, treeCount(list->male), treeCount(list->female)));
}

// Writes each top-level entry followed by its children. A failed top-level insert ends the whole
// tree at once, while a failed child costs only the rest of its siblings; both give false.
bool COrvaneDb::insertCateTree(const TS_Books_CateList &tree)
{
    // A tree without items counts as stored in full.
    if (!tree.items)
        return true;
    bool complete = true;
    for (int i = 0; i < tree.count; ++i) {
        const T_Books_CateItem &item = tree.items[size_t(i)];
        if (!sqlExec(sqlFill(kInsertTopCate, item.cateId, item.fId, item.cateName, item.channelType,
                             item.childCount)))
            return false;
        for (int j = 0; item.children && j < item.childCount; ++j) {
            const T_Books_CateItem &child = item.children[size_t(j)];
            if (!sqlExec(sqlFill(kInsertChildCate, child.cateId, child.fId, child.cateName, child.channelType))) {
                complete = false;
                // Leaves only the inner loop, so the next top-level entry is still written.
                break;
            }
        }
    }
    return complete;
}

void COrvaneDb::getPeopleNames(int type, QStringList &names)
{
    // An unknown type leaves the caller's names as they are. With a valid type the list is cleared
    // first, so a failed query or a missing row gives an empty list.
    if (type < kFirstNameListType || type > kLastNameListType)
        return;
    names.clear();
    QSqlQuery query(m_db);
    // A list stored empty holds no names, not one empty name.
    if (sqlExec(query, sqlFill(kSelectPeopleNames, type)) && query.next())
        names = query.value(QStringLiteral("name")).toString().split(kNameSeparator, Qt::SkipEmptyParts);
}

bool COrvaneDb::getAllPeopleNames(TS_Sensitive_NameData *data)
{
    if (!data)
        return false;
    QSqlQuery query(m_db);
    if (!sqlExec(query, kSelectAllPeopleNames))
        return false;
    while (query.next()) {
        // Inserting under a type that is already in the map replaces its names; types without a
        // row keep what the caller had.
        data->namesByType.insert(query.value(QStringLiteral("type")).toInt(),
                                 query.value(QStringLiteral("name")).toString().split(kNameSeparator));
    }
    return true;
}

// Deletes the old lists, inserts one row per type and then records the version. The first failed
// insert ends it, with the version unchanged.
bool COrvaneDb::replacePeopleNames(TS_Sensitive_NameData *data)
{
    if (!data || !sqlExec(kDeletePeopleNames))
        return false;
    for (auto it = data->contentsByType.cbegin(); it != data->contentsByType.cend(); ++it) {
        if (!sqlExec(sqlFill(kInsertPeopleNames, it.key(), it.value())))
            return false;
    }
    // The raw texts are given up only after all of them are stored; after a failure the caller
    // still has them.
    data->contentsByType.clear();
    return sqlExec(sqlFill(kSetPeopleNameVersion, data->version));
}

bool COrvaneDb::getSensitiveWords(int uid, CSensitiveWordFilter *filter)
{
    if (!filter)
        return false;
    QSqlQuery common(m_db);
    if (!sqlExec(common, kSelectCommonWords))
        return false;
    // No row means an empty list, which is still passed on so that words set earlier do not stay
    // active.
    filter->setCommonWords(common.next() ? common.value(QStringLiteral("words")).toString() : QString());
    QSqlQuery custom(m_db);
    // The common words are already in the filter at this point, so a failure here leaves it with
    // new common words and its former custom ones.
    if (!sqlExec(custom, sqlFill(kSelectCustomWords, uid)))
        return false;
    filter->setCustomWords(custom.next() ? custom.value(QStringLiteral("words")).toString() : QString());
    return true;
}

// The common list is shared by all users and carries a version; the custom list belongs to one
// user and has none. Any other type is refused.
bool COrvaneDb::updateSensitiveWords(int uid, TS_Sensitive_Get *words)
{
    if (!words)
        return false;
    if (words->sensitiveType == kCommonWordsType) {
        sqlExec(kDeleteCommonWords);
        sqlExec(kInsertCommonWordsRow);
        // The row was just made anew without words, so it takes this update to fill it, and the
        // version follows only if that worked.
        if (!sqlExec(sqlFill(kUpdateCommonWords, words->sensitiveWords)))
            return false;
        return sqlExec(sqlFill(kSetSensitiveVersion, words->version));
    }
    if (words->sensitiveType != kCustomWordsType)
        return false;
    // Kept in a variable because it may run twice: once against an existing row, and again after
    // the missing row has been inserted.
    const QString update = sqlFill(kUpdateCustomWords, words->sensitiveWords, uid);
    QSqlQuery query(m_db);
    if (!sqlExec(query, update))
        return false;
    if (query.numRowsAffected() > 0)
        return true;
    // An author whose settings were seeded in part has no row for the list yet.
    return sqlExec(sqlFill(kInsertCustomWordsRow, uid)) && sqlExec(update);
}

// Adds to the caller's map, which owns the levels: whoever holds it must delete them.
bool COrvaneDb::getLevels(QMap<int, T_Level *> &levels)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, kSelectLevels))
        return false;
    // The table holds only file names. The folder is put in front when reading, so the stored rows
    // do not depend on where the program is installed.
    const QString folder = appDirPath() + kLevelImageDir;
    while (query.next()) {
        auto *level = new T_Level;
        level->id = query.value(QStringLiteral("id")).toInt();
        level->name = query.value(QStringLiteral("name")).toString();
        level->score = query.value(QStringLiteral("score")).toInt();
        QString *paths[] = {&level->img, &level->photo_frame, &level->small_img, &level->small_photo_frame,
                            &level->small_medal};
        for (size_t i = 0; i < std::size(paths); ++i)
            *paths[i] = folder + query.value(kLevelImageColumns[i]).toString();
        // Frees the level that this id had before, as on a second load into the same map; insert
        // would only drop the pointer. Pointers to the old level are invalid from here on.
        delete levels.value(level->id, nullptr);
        levels.insert(level->id, level);
    }
    return true;
}

bool COrvaneDb::replaceLevels(TS_Im_AllLevels *levels)
{
    if (!levels || !sqlExec(kDeleteLevels))
        return false;
    bool complete = true;
    for (const QJsonValue &value : qAsConst(levels->data)) {
        // A value that is not an object turns into an empty one, has no id and is skipped like any
        // other entry without one.
        const QJsonObject level = value.toObject();
        // An entry without an id has nothing to store; only failed inserts
        // leave the table short.
        if (!insertLevel(level) && level.contains(QStringLiteral("id")))
            complete = false;
    }
    if (!complete) {
        qDebug() << "level table stored in part, version" << levels->version << "not recorded";
        return false;
    }
    // Reached only when no insert failed, so the recorded version stands for a full table.
    return sqlExec(sqlFill(kSetLevelVersion, levels->version));
}

// Gives false both for an entry without an id and for a failed insert; replaceLevels tells the two
// apart by looking for the id itself.
bool COrvaneDb::insertLevel(const QJsonObject &level)
{
    if (!level.contains(QStringLiteral("id")))
        return false;
    // A key that is absent or not a string gives an empty text, so an incomplete entry is still
    // stored.
    const auto text = [&level](const char *key) { return level.value(QLatin1String(key)).toString(); };
    return sqlExec(sqlFill(kInsertLevel, level.value(QStringLiteral("id")).toInt(), text("name"),
                           level.value(QStringLiteral("score")).toInt(), text("img"), text("photo_frame"),
                           text("small_img"), text("small_photo_frame"), text("small_medal")));
}
