#ifndef BOOKRECORDS_H
#define BOOKRECORDS_H

#include <QList>
#include <QMetaType>
#include <QString>

// The in-memory records of a book and its parts. Each object carries its
// local id (the SQLite key of its row) and its server id, 0 until the writing
// service has answered for it. Field names follow the table columns.

struct T_Volume
{
    int localId = 0;
    int volumeId = 0;
    int localBookId = 0;
    int bookId = 0;
    int orderNum = 0;
    QString volumeName;
    int status = 1;  // 0: deleted, but kept in the book's list and the table
    int createTime = 0;
};

struct T_Chapter
{
    int localId = 0;
    int chapterId = 0;
    int localBookId = 0;
    int bookId = 0;
    int orderNum = 0;
    QString name;
    bool contentLoaded = false;  // the text is read on demand
    QString content;
    int wordCount = 0;
    int status = 0;  // 0: in the chapter recycle bin
    int createTime = 0;
    int updateTime = 0;
    int recycleTime = 0;
    int localVolumeId = 0;
    int volumeId = 0;
    int conflict = 0;  // 1: the service holds a conflicting version; saves stay local
    // content holds the author's text that the database refused: every save
    // point writes it again, and nothing puts an older text over it.
    bool textUnsaved = false;

    // Every UTF-16 code unit except blanks and line breaks counts, so a
    // character outside the Basic Multilingual Plane counts as two.
    static int countWords(const QString &text);
    void countWords();
};

struct T_Outline
{
    int localId = 0;
    int outlineId = 0;
    int bookId = 0;
    int localBookId = 0;
    int orderNum = 0;
    int type = 0;  // 1 book, 2 plot, 3 character, 4 custom outline
    QString title;
    QString content;
    int createTime = 0;
    // View state of the outline page, never stored.
    bool isChecked = false;
    bool isExpand = false;
    bool isEdit = false;
    int moveLine = -1;

    // "本书大纲", "情节大纲", "人物大纲", "自定义大纲"; empty for an unknown type.
    static QString typeText(int type);
};

// A book owns the chapters of both chapter lists, its outline entries and its
// volumes; windows and managers hold raw pointers into these lists.
struct T_Book
{
    T_Book() = default;
    T_Book(int localId, const QString &bookName);
    ~T_Book();
    T_Book(const T_Book &) = delete;
    T_Book &operator=(const T_Book &) = delete;

    int localId = 0;
    int bookId = 0;
    int authorId = 0;
    QString bookName;
    int cateId = 0;
    int cateFid = 0;
    int channelType = 0;  // 1 male, 2 female channel
    int chapterCount = 0;
    QString coverUrl;
    QString localCover;
    QString intro;
    int wordNum = 0;  // sum over the chapters in the book, recycled ones excluded
    int createTime = 0;
    int updateTime = 0;
    bool chaptersLoaded = false;
    bool importing = false;
    QList<T_Chapter *> chapters;          // status not 0, ascending orderNum
    QList<T_Chapter *> recycledChapters;  // status 0
    bool changed = false;  // a replay or import is changing the book
    int lastEditChapterId = 0;
    int orderType = 0;  // 0 ascending, otherwise descending
    double money = 0.0;  // pay rate per 1000 characters
    int changeCount = 0;
    int syncProgress = 0;
    QList<T_Outline *> outlines;
    int status = 1;  // 1 on the shelf, otherwise in the book recycle bin
    QList<T_Volume *> volumes;  // deleted volumes included

    // The book's chapters, then those in its recycle bin.
    QList<T_Chapter *> everyChapter() const { return chapters + recycledChapters; }
    // Looks in the book first, then in the recycle bin.
    T_Chapter *getChapter(int localChapterId) const;
    // The same by server id; null for an id of 0 or less, which only
    // chapters not yet on the service carry.
    T_Chapter *getChapterByServerId(int chapterId) const;
    T_Volume *getVolume(int localVolumeId) const;
    T_Volume *getVolumeByServerId(int volumeId) const;
    T_Outline *getOutline(int localOutlineId) const;
    T_Outline *getOutlineByServerId(int outlineId) const;
    // The volume id on the other side; -1 when the book has no such volume.
    int localVolumeIdOf(int volumeId) const;
    int serverVolumeIdOf(int localVolumeId) const;

    // Status 0 moves the chapter into the recycle bin and stamps its recycle
    // time, any other value back among the book's chapters; neither list
    // takes it twice. Both lists are sorted again afterwards.
    void setChapterStatus(T_Chapter *chapter, int status);
    // Both lists by order number: ascending for order type 0, else descending.
    void sortChapters(int orderType);
    // Adds amount to the order number of every chapter of the volume, in
    // either list, whose number is at least orderNum.
    void shiftChapterOrder(int localVolumeId, int orderNum, int amount);
    // Takes the chapter out of both lists and frees it.
    void removeChapter(int localChapterId);

    template <typename Record>
    static bool containsLocalId(const QList<Record *> &records, int localId)
    {
        for (const Record *record : records) {
            if (record->localId == localId)
                return true;
        }
        return false;
    }
    // Frees the chapters of both lists and the outline entries; volumes stay.
    void clearLists();
};

// One sticky-note memo; the memo models carry copies in QVariant.
struct T_Memo
{
    int localId = 0;
    int memoId = 0;
    QString color;
    QString content;
    int updateTime = 0;
    int colorUpdateTime = 0;  // memos are listed newest first by it
    int bookId = 0;
    int chapterId = 0;
    int localBookId = 0;
    int localChapterId = 0;
    QString bookName;
    QString chapterName;
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
    bool isShow = false;  // state of the memo windows
    bool isHold = false;  // pinned to its chapter

    // Two copies of one memo state compare equal (the models' values).
    bool operator==(const T_Memo &other) const
    {
        return localId == other.localId && memoId == other.memoId && color == other.color
               && content == other.content && updateTime == other.updateTime
               && colorUpdateTime == other.colorUpdateTime && bookId == other.bookId && chapterId == other.chapterId
               && localBookId == other.localBookId && localChapterId == other.localChapterId && x == other.x
               && y == other.y && width == other.width && height == other.height && isHold == other.isHold;
    }
};

Q_DECLARE_METATYPE(T_Memo)

#endif
