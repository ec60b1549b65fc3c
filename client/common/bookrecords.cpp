/*
 * Keeps the records of one book consistent in memory: finds them, moves chapters between the book
 * and its recycle bin, renumbers and frees them. Lookups by local or server id share one linear
 * search that returns the first match. The two chapter lists hold owning pointers, so a chapter
 * leaves one list before it enters the other and leaves both before it is deleted. Moving a
 * chapter sorts both lists again, while shifting order numbers leaves the sorting to the caller.
 */
#include "common/bookrecords.h"

#include <QtAlgorithms>

#include <algorithm>

#include "common/helpers.h"

namespace {
// Indexed by outline type minus one, so the order must stay that of types 1 to 4.
const QString kOutlineTypeTexts[] = {
    QStringLiteral("本书大纲"), QStringLiteral("情节大纲"),
    QStringLiteral("人物大纲"), QStringLiteral("自定义大纲")};

bool isBlank(QChar c)
{
    // U+3000 is the ideographic space, common as an indent in Chinese text. Other Unicode spaces,
    // such as the no-break space, are counted.
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\t') || c == QChar(0x3000);
}

// The member pointer picks the id to compare, so one search serves local ids and the server ids of
// chapters, volumes and outlines.
template <typename Record>
Record *findByField(const QList<Record *> &records, int Record::*field, int id)
{
    // The recycled-chapter list may hold null entries.
    for (Record *record : records) {
        if (record && record->*field == id)
            return record;
    }
    return nullptr;
}

template <typename Record>
Record *findByLocalId(const QList<Record *> &records, int localId)
{
    return findByField(records, &Record::localId, localId);
}

void sortByOrder(QList<T_Chapter *> &chapters, int orderType)
{
    // Both comparisons are strict, as std::sort requires. Chapters with equal order numbers end up
    // in no guaranteed order.
    const auto before = [orderType](const T_Chapter *a, const T_Chapter *b) {
        return orderType == 0 ? a->orderNum < b->orderNum : a->orderNum > b->orderNum;
    };
    std::sort(chapters.begin(), chapters.end(), before);
}
}

int T_Chapter::countWords(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        if (!isBlank(c))
            ++count;
    }
    return count;
}

void T_Chapter::countWords()
{
    wordCount = countWords(content);
}

QString T_Outline::typeText(int type)
{
    if (type < 1 || type > 4)
        return QString();
    return kOutlineTypeTexts[type - 1];
}

T_Book::T_Book(int localId, const QString &bookName)
    : localId(localId)
    , bookName(bookName)
{
}

T_Book::~T_Book()
{
    // clearLists spares the volumes, so they are freed separately here.
    clearLists();
    qDeleteAll(volumes);
}

T_Chapter *T_Book::getChapter(int localChapterId) const
{
    if (T_Chapter *chapter = findByLocalId(chapters, localChapterId))
        return chapter;
    return findByLocalId(recycledChapters, localChapterId);
}

T_Chapter *T_Book::getChapterByServerId(int chapterId) const
{
    // Without this check an id of 0 would match the first chapter that has no server id yet.
    if (chapterId <= 0)
        return nullptr;
    if (T_Chapter *chapter = findByField(chapters, &T_Chapter::chapterId, chapterId))
        return chapter;
    return findByField(recycledChapters, &T_Chapter::chapterId, chapterId);
}

T_Volume *T_Book::getVolume(int localVolumeId) const
{
    return findByLocalId(volumes, localVolumeId);
}

T_Volume *T_Book::getVolumeByServerId(int volumeId) const
{
    return findByField(volumes, &T_Volume::volumeId, volumeId);
}

T_Outline *T_Book::getOutline(int localOutlineId) const
{
    return findByLocalId(outlines, localOutlineId);
}

T_Outline *T_Book::getOutlineByServerId(int outlineId) const
{
    return findByField(outlines, &T_Outline::outlineId, outlineId);
}

int T_Book::localVolumeIdOf(int volumeId) const
{
    const T_Volume *volume = getVolumeByServerId(volumeId);
    return volume ? volume->localId : -1;
}

int T_Book::serverVolumeIdOf(int localVolumeId) const
{
    const T_Volume *volume = getVolume(localVolumeId);
    // 0 means the volume exists but has no server id yet, -1 that the book has no such volume.
    return volume ? volume->volumeId : -1;
}

void T_Book::setChapterStatus(T_Chapter *chapter, int status)
{
    if (!chapter)
        return;
    chapter->status = status;
    QList<T_Chapter *> *target = &chapters;
    if (status != 0) {
        // Leaving the old list first keeps the pointer out of both at once; otherwise clearLists
        // would delete the chapter twice.
        recycledChapters.removeAll(chapter);
    } else {
        chapters.removeAll(chapter);
        chapter->recycleTime = int(serverNow());
        target = &recycledChapters;
    }
    if (!containsLocalId(*target, chapter->localId))
        target->append(chapter);
    sortChapters(orderType);
}

// The parameter hides the member of the same name and is not stored, so the next setChapterStatus
// sorts by the member again.
void T_Book::sortChapters(int orderType)
{
    sortByOrder(chapters, orderType);
    sortByOrder(recycledChapters, orderType);
}

void T_Book::shiftChapterOrder(int localVolumeId, int orderNum, int amount)
{
    // The joined list is a copy, but its pointers reach the real records. With orderNum 2 and
    // amount 1, chapters 1, 2, 3 become 1, 3, 4, which leaves 2 free for an insertion.
    for (T_Chapter *chapter : everyChapter()) {
        if (chapter->localVolumeId == localVolumeId && chapter->orderNum >= orderNum)
            chapter->orderNum += amount;
    }
}

void T_Book::removeChapter(int localChapterId)
{
    T_Chapter *chapter = getChapter(localChapterId);
    if (!chapter)
        return;
    chapters.removeAll(chapter);
    recycledChapters.removeAll(chapter);
    delete chapter;
}

void T_Book::clearLists()
{
    // qDeleteAll frees the objects but keeps the pointers in the list, so each list must be
    // cleared as well.
    qDeleteAll(chapters);
    chapters.clear();
    qDeleteAll(recycledChapters);
    recycledChapters.clear();
    qDeleteAll(outlines);
    outlines.clear();
}
