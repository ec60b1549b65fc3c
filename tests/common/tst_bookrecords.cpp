/*
 * Exercises the in-memory records of a book: word counting, default values, lookups by id, the
 * recycle list and carrying a memo in a QVariant. Each slot builds its own records on the stack,
 * so no slot depends on another. Most of them append heap-allocated chapters, volumes or outlines
 * straight to the lists of a T_Book and then call its methods on those lists. Only countWords is
 * data-driven, running once for each row of countWords_data.
 */
#include "testmain.h"

#include "common/bookrecords.h"

class TestBookRecords : public QObject
{
    Q_OBJECT
private slots:
    void countWords_data();
    void countWords();
    void defaults();
    void getChapter();
    void getVolume();
    void clearLists();
    void volumeIdsBothWays();
    void chapterStatusAndOrder();
    void removeChapter();
    void memoInVariant();
};

// Expected counts are UTF-16 units that are not white space, with line breaks, tabs and the
// ideographic space left out. In the first row 第一章 gives 3, 开始 gives 2 and A, b, c give 3, so 8.
// The character outside the BMP takes two units, which makes 3 together with the a.
void TestBookRecords::countWords_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("words");
    QTest::newRow("mixed") << QStringLiteral("第一章 开始\r\n\tA b\u3000c") << 8;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("white space only") << QStringLiteral(" \r\n\t\u3000") << 0;
    QTest::newRow("punctuation counts") << QStringLiteral("“好！”") << 4;
    QTest::newRow("outside the BMP") << QStringLiteral("\U00020000a") << 3;
}

void TestBookRecords::countWords()
{
    QFETCH(QString, content);
    QFETCH(int, words);
    T_Chapter chapter;
    // Starts from a wrong number, so the rows expecting 0 fail if countWords leaves the field
    // untouched for empty or blank content.
    chapter.wordCount = 99;
    chapter.content = content;
    chapter.countWords();
    QCOMPARE(chapter.wordCount, words);
}

void TestBookRecords::defaults()
{
    const T_Book book(7, QStringLiteral("名字"));
    QCOMPARE(book.localId, 7);
    QCOMPARE(book.bookName, QStringLiteral("名字"));
    QCOMPARE(book.status, 1);
    QCOMPARE(book.bookId, 0);
    QCOMPARE(book.money, 0.0);
    QVERIFY(!book.chaptersLoaded && book.chapters.isEmpty() && book.volumes.isEmpty());

    const T_Volume volume;
    QCOMPARE(volume.status, 1);
    const T_Chapter chapter;
    QCOMPARE(chapter.status, 0);
    QCOMPARE(chapter.conflict, 0);

    const T_Outline outline;
    QCOMPARE(outline.moveLine, -1);
    QVERIFY(!outline.isChecked && !outline.isExpand && !outline.isEdit);
    QCOMPARE(T_Outline::typeText(1), QStringLiteral("本书大纲"));
    QCOMPARE(T_Outline::typeText(4), QStringLiteral("自定义大纲"));
    // Numbers past the last known type give an empty string.
    QCOMPARE(T_Outline::typeText(5), QString());
}

void TestBookRecords::getChapter()
{
    T_Book book;
    QCOMPARE(book.getChapter(1), nullptr);

    auto *recycled = new T_Chapter;
    recycled->localId = 3;
    book.recycledChapters.append(recycled);
    QCOMPARE(book.getChapter(3), recycled);

    // Same id as the recycled chapter, which shows the search order: a hit in chapters wins, and
    // recycledChapters counts only when chapters has none.
    auto *inBook = new T_Chapter;
    inBook->localId = 3;
    inBook->status = 1;
    book.chapters.append(inBook);
    QCOMPARE(book.getChapter(3), inBook);
    QCOMPARE(book.getChapter(4), nullptr);
}

void TestBookRecords::getVolume()
{
    T_Book book;
    auto *deleted = new T_Volume;
    deleted->localId = 5;
    // Status 0 does not hide a volume from getVolume, so callers have to check the status
    // themselves.
    deleted->status = 0;
    book.volumes.append(deleted);
    QCOMPARE(book.getVolume(5), deleted);
    QCOMPARE(book.getVolume(6), nullptr);
}

void TestBookRecords::clearLists()
{
    T_Book book;
    book.chapters.append(new T_Chapter);
    book.recycledChapters.append(new T_Chapter);
    book.outlines.append(new T_Outline);
    auto *volume = new T_Volume;
    volume->localId = 2;
    book.volumes.append(volume);

    // Volumes outlive this call: the same volume object must still be found by its id afterwards,
    // while the other three lists end up empty.
    book.clearLists();
    QVERIFY(book.chapters.isEmpty());
    QVERIFY(book.recycledChapters.isEmpty());
    QVERIFY(book.outlines.isEmpty());
    QCOMPARE(book.volumes.size(), 1);
    QCOMPARE(book.getVolume(2), volume);
}

void TestBookRecords::volumeIdsBothWays()
{
    T_Book book;
    auto *volume = new T_Volume;
    volume->localId = 5;
    volume->volumeId = 300;
    book.volumes.append(volume);
    QCOMPARE(book.serverVolumeIdOf(5), 300);
    QCOMPARE(book.localVolumeIdOf(300), 5);
    // An id without a match gives -1 in both directions, whereas the lookups that return records
    // give nullptr.
    QCOMPARE(book.serverVolumeIdOf(6), -1);
    QCOMPARE(book.localVolumeIdOf(301), -1);
    QCOMPARE(book.getVolumeByServerId(300), volume);

    auto *entry = new T_Outline;
    entry->localId = 2;
    entry->outlineId = 900;
    book.outlines.append(entry);
    QCOMPARE(book.getOutline(2), entry);
    QCOMPARE(book.getOutlineByServerId(900), entry);
    QCOMPARE(book.getOutlineByServerId(0), nullptr);
}

void TestBookRecords::chapterStatusAndOrder()
{
    T_Book book;
    for (int order : {3, 1, 2}) {
        auto *chapter = new T_Chapter;
        chapter->localId = order;
        chapter->orderNum = order;
        // Chapter 3 goes to volume 2, chapters 1 and 2 to volume 1, so the shift below has a
        // chapter of another volume to leave alone.
        chapter->localVolumeId = order == 3 ? 2 : 1;
        chapter->status = 1;
        book.chapters.append(chapter);
    }
    T_Chapter *second = book.getChapter(2);
    book.setChapterStatus(second, 0);
    // Repeating the status must not list the chapter a second time in recycledChapters.
    book.setChapterStatus(second, 0);
    QCOMPARE(book.recycledChapters, QList<T_Chapter *>{second});
    QCOMPARE(book.chapters.size(), 2);
    QVERIFY(second->recycleTime > 0);

    // Recycled chapters move as well; other volumes and lower numbers stay.
    book.shiftChapterOrder(1, 2, 1);
    // The call covers volume 1 from number 2 upward with a step of 1, so the recycled chapter goes
    // from 2 to 3. Chapter 1 lies below the start and chapter 3 in the other volume.
    QCOMPARE(second->orderNum, 3);
    QCOMPARE(book.getChapter(1)->orderNum, 1);
    QCOMPARE(book.getChapter(3)->orderNum, 3);

    // With this order type the lowest number comes last. After the restore the numbers are 3, 3
    // and 1, so chapter 1 must close the list rather than the chapter just put back.
    book.orderType = 1;
    book.setChapterStatus(second, 1);
    QVERIFY(book.recycledChapters.isEmpty());
    QCOMPARE(second->status, 1);
    QCOMPARE(book.chapters.size(), 3);
    QCOMPARE(book.chapters.last(), book.getChapter(1));
}

void TestBookRecords::removeChapter()
{
    T_Book book;
    auto *recycled = new T_Chapter;
    recycled->localId = 4;
    book.recycledChapters.append(recycled);
    // An unknown id leaves the lists as they are.
    book.removeChapter(9);
    QCOMPARE(book.recycledChapters.size(), 1);
    book.removeChapter(4);
    QVERIFY(book.recycledChapters.isEmpty());
    QCOMPARE(book.getChapter(4), nullptr);
}

void TestBookRecords::memoInVariant()
{
    T_Memo memo;
    QCOMPARE(memo.x, 0.0f);
    QVERIFY(memo.color.isEmpty() && !memo.isHold);
    memo.localId = 4;
    memo.content = QStringLiteral("记得");
    memo.x = 1.5f;
    // fromValue stores a copy of the memo. If the type did not match, value() would return a
    // default-built T_Memo, whose x is 0 and not 1.5.
    const QVariant carried = QVariant::fromValue(memo);
    QCOMPARE(carried.value<T_Memo>().localId, 4);
    QCOMPARE(carried.value<T_Memo>().content, QStringLiteral("记得"));
    QCOMPARE(carried.value<T_Memo>().x, 1.5f);
}

QUILLORY_TEST_MAIN(TestBookRecords)
#include "tst_bookrecords.moc"
