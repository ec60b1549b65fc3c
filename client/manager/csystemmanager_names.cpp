/*
 * Draws random names from the stored name lists and answers look-ups in the level table. Each list
 * is read once per type into the store's cache; a draw then picks one position across all
 * requested lists, and composeName adds the second part. The level table is replaced as a whole
 * whenever it is loaded.
 */
#include "manager/csystemmanager.h"

#include <iterator>

#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"

namespace {
constexpr int kSecondPartFirst = 0;
constexpr int kWesternOrder = 1;
const QString kWesternSeparator = QStringLiteral("\u00b7");
}

const QStringList &CSystemManager::cachedNames(int type)
{
    QMap<int, QStringList> &cache = m_store->nameCache;
    auto entry = cache.find(type);
    if (entry == cache.end()) {
        // The entry is inserted before the query and filled in place, so a type without names is
        // cached too and not queried again while the entry exists.
        entry = cache.insert(type, QStringList());
        m_db->getPeopleNames(type, *entry);
    }
    return *entry;
}

void CSystemManager::createRandomNames(QStringList &out, int count, const QList<int> &types,
                                       const QString &fixedPart, const QStringList *secondParts, int joinMode)
{
    QList<const QStringList *> lists;
    int total = 0;
    for (const int type : types) {
        // QMap leaves existing nodes in place on insertion, so these pointers stay valid while
        // later types are added. A type given twice counts twice in the draw.
        lists.append(&cachedNames(type));
        total += lists.last()->size();
    }
    if (total == 0)
        return;
    for (int j = 0; j < count; ++j) {
        // One number covers all lists laid end to end. With lists of 3 and 5 names, r = 6 passes
        // the first list, becomes 3 and picks index 3 of the second. Draws are independent, so
        // names can repeat.
        int r = int(m_random.bounded(quint32(total)));
        for (const QStringList *names : qAsConst(lists)) {
            if (r < names->size()) {
                out.append(composeName(j, names->at(r), fixedPart, secondParts, joinMode));
                break;
            }
            r -= names->size();
        }
    }
}

QString CSystemManager::composeName(int index, const QString &name, const QString &fixedPart,
                                    const QStringList *secondParts, int joinMode) const
{
    if (secondParts) {
        // A list of second parts overrides fixedPart; once it runs out, the remaining names stand
        // alone.
        if (index >= secondParts->size())
            return name;
        const QString &part = secondParts->at(index);
        if (joinMode == kSecondPartFirst)
            return part + name;
        if (joinMode == kWesternOrder)
            return name + kWesternSeparator + part;
        return name + part;
    }
    if (joinMode == kSecondPartFirst)
        return fixedPart + name;
    if (joinMode == kWesternOrder && !fixedPart.isEmpty())
        return name + kWesternSeparator + fixedPart;
    return name + fixedPart;
}

void CSystemManager::loadLevels()
{
    clearLevelTable();
    m_db->getLevels(m_levels);
}

void CSystemManager::clearLevelTable()
{
    // The map owns its records: they are deleted first, then clear drops the dangling pointers.
    qDeleteAll(m_levels);
    m_levels.clear();
}

QString CSystemManager::getLevelName(int levelId) const
{
    const T_Level *level = m_levels.value(levelId, nullptr);
    return level ? level->name : QString();
}

QString CSystemManager::getLevelField(int levelId, int n) const
{
    const T_Level *level = m_levels.value(levelId, nullptr);
    if (!level)
        return QString();
    // The order is the meaning of n, so n = 3 gives small_img; reordering changes what callers
    // get.
    const QString *fields[] = {&level->img, &level->photo_frame, &level->small_img, &level->small_photo_frame,
                               &level->small_medal};
    if (n < 1 || n > int(std::size(fields)))
        return QString();
    return *fields[n - 1];
}
