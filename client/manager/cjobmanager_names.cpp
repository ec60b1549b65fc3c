/*
 * Draws random names by translating flag bits into the type numbers of name lists and passing
 * these to the system manager. Each public method empties the output list before drawing. Given
 * names and technique names have a second part: either the one text the caller supplies, or a list
 * drawn first through the sibling method with the same count.
 */
#include "manager/cjobmanager.h"

#include <initializer_list>
#include <utility>

#include "manager/csystemmanager.h"

namespace {
constexpr int kJoinPartFirst = 0;
constexpr int kJoinWestern = 1;  // given name "·" surname
constexpr int kJoinNameFirst = 2;

// The name-list types of the flag bits that are set.
QList<int> typesOf(int flags, std::initializer_list<std::pair<int, int>> bitToType)
{
    QList<int> types;
    // The types follow the order of the table, not their own size: flags 3 with {1, 15}, {2, 13}
    // gives 15, 13. Bits without an entry are ignored, and flags 0 gives an empty list.
    for (const auto &entry : bitToType) {
        if (flags & entry.first)
            types.append(entry.second);
    }
    return types;
}

QList<int> surnameTypes(int nationality, int surnameKind)
{
    QList<int> types;
    // surnameKind counts only when bit 1 of nationality is set; the other bits bring one list
    // each. Nationality 3 with surnameKind 2 gives 2, 7.
    if (nationality & 1)
        types = typesOf(surnameKind, {{1, 1}, {2, 2}});
    return types + typesOf(nationality, {{2, 7}, {4, 10}});
}

QList<int> givenNameTypes(int nationality, int sex, int length)
{
    QList<int> types;
    // length matters for nationality bit 1 alone; bits 2 and 4 choose by sex. Nationality 5, sex 2
    // and length 3 give 4, 6 and 12. With sex 0 no list is chosen at all.
    if (nationality & 1) {
        if (sex & 1)
            types += typesOf(length, {{1, 3}, {2, 5}});
        if (sex & 2)
            types += typesOf(length, {{1, 4}, {2, 6}});
    }
    if (nationality & 2)
        types += typesOf(sex, {{1, 8}, {2, 9}});
    if (nationality & 4)
        types += typesOf(sex, {{1, 11}, {2, 12}});
    return types;
}
}

void CJobManager::randomSurnames(int nationality, int surnameKind, QStringList &out, int count)
{
    out.clear();
    m_system->createRandomNames(out, count, surnameTypes(nationality, surnameKind), QString(), nullptr,
                                kJoinPartFirst);
}

// Without a surname given, one surname is drawn for every name.
void CJobManager::randomGivenNames(int nationality, int sex, int surnameKind, int length, QStringList &out,
                                   int count, const QString &surname)
{
    out.clear();
    // One join mode serves the whole batch: nationality 5 uses kJoinWestern also for names from
    // the lists of bit 1.
    const int joinMode = (nationality & 4) ? kJoinWestern : kJoinPartFirst;
    const QList<int> types = givenNameTypes(nationality, sex, length);
    if (!surname.isEmpty()) {
        // A fixed text and a list of parts exclude each other: here the list is null, below the
        // text is empty.
        m_system->createRandomNames(out, count, types, surname, nullptr, joinMode);
        return;
    }
    QStringList surnames;
    randomSurnames(nationality, surnameKind, surnames, count);
    m_system->createRandomNames(out, count, types, QString(), &surnames, joinMode);
}

void CJobManager::randomPlaceNames(int kinds, QStringList &out, int count)
{
    out.clear();
    m_system->createRandomNames(out, count, typesOf(kinds, {{1, 18}, {2, 19}, {4, 20}}), QString(), nullptr,
                                kJoinPartFirst);
}

void CJobManager::randomTechniqueNames(int kinds, QStringList &out, int count, const QString &ending)
{
    out.clear();
    const QList<int> types = typesOf(kinds, {{1, 15}, {2, 13}, {4, 17}});
    if (!ending.isEmpty()) {
        m_system->createRandomNames(out, count, types, ending, nullptr, kJoinNameFirst);
        return;
    }
    QStringList endings;
    // kinds is read here against another table, which has no entry for bit 4: with kinds 5 the
    // names come from lists 15 and 17, the endings from list 16 alone.
    randomTechniqueWords(kinds, endings, count);
    m_system->createRandomNames(out, count, types, QString(), &endings, kJoinNameFirst);
}

void CJobManager::randomTechniqueWords(int kinds, QStringList &out, int count)
{
    out.clear();
    m_system->createRandomNames(out, count, typesOf(kinds, {{1, 16}, {2, 14}}), QString(), nullptr, kJoinPartFirst);
}
