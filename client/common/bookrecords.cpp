#include "common/bookrecords.h"

#include <QtAlgorithms>

namespace {
const QString kOutlineTypeTexts[] = {
    QStringLiteral("本书大纲"), QStringLiteral("情节大纲"),
    QStringLiteral("人物大纲"), QStringLiteral("自定义大纲")};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\t') || c == QChar(0x3000);
}

template <typename Record>
Record *findByLocalId(const QList<Record *> &records, int localId)
{
    for (Record *record : records) {
        if (record->localId == localId)
            return record;
    }
    return nullptr;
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
    clearLists();
    qDeleteAll(volumes);
}

T_Chapter *T_Book::getChapter(int localChapterId) const
{
    if (T_Chapter *chapter = findByLocalId(chapters, localChapterId))
        return chapter;
    return findByLocalId(recycledChapters, localChapterId);
}

T_Volume *T_Book::getVolume(int localVolumeId) const
{
    return findByLocalId(volumes, localVolumeId);
}

void T_Book::clearLists()
{
    qDeleteAll(chapters);
    chapters.clear();
    qDeleteAll(recycledChapters);
    recycledChapters.clear();
    qDeleteAll(outlines);
    outlines.clear();
}
