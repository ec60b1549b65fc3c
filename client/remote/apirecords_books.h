#ifndef APIRECORDS_BOOKS_H
#define APIRECORDS_BOOKS_H

#include <QString>

#include <memory>

#include "common/jobtypes.h"
#include "remote/httprecords.h"
// The records of a book's volumes and chapters go with those of the book.
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_volumes.h"

// A new or imported book. isImport and localCover serve the caller only:
// the request always says "import" 1, and the local cover is never sent.
struct TC_Books_AddBook
{
    T_Http_Custom custom;
    QString bookName;
    int createTime = 0;
    int updateTime = 0;
    bool isImport = false;
    QString cover;  // "1" to "4" a system cover, otherwise the picture's address on the service
    QString localCover;

    TC_Books_AddBook() { markAsBookAdd(); }
    TC_Books_AddBook(const QString &name, int createTime, int updateTime, const QString &cover)
        : bookName(name)
        , createTime(createTime)
        , updateTime(updateTime)
        , cover(cover)
    {
        markAsBookAdd();
    }

private:
    // The add's reply runs the queue on, so that the rows written while the
    // book had no server id yet (its first volume and chapter) go out with it.
    void markAsBookAdd()
    {
        custom.jobType = WriteJob_BookAdd;
        custom.continueFlag = 1;
    }
};

// Moves the header's book to the recycle bin, or back.
struct TC_Books_Recycle
{
    T_Http_Custom custom;
    int updateTime = 0;
};
using TC_Books_Restore = TC_Books_Recycle;

struct TC_Books_Delete_Hard
{
    T_Http_Custom custom;
    int updateTime = 0;
};

// A change of a book's data; the parent category and the local cover path
// are not sent.
struct TC_Books_Edit
{
    T_Http_Custom custom;
    QString bookName;
    QString intro;
    int channelType = 0;  // 1 male, 2 female
    int cateId = 0;
    int cateFid = 0;
    QString cover;
    QString coverPath;
    int updateTime = 0;
};

// A text file to become a book; the import reads it on a thread of its own.
struct TC_Books_Import
{
    T_Http_Custom custom;
    QString filePath;
    int time = 0;  // seconds
};

struct TC_Books_Query
{
    T_Http_Custom custom;
    int bookId = 0;
};

struct TS_Books_AddBook
{
    T_Http_S head;
    int bookId = 0;
    int localId = 0;
    int uid = 0;
};

// The service's values after a book edit; category and channel come as
// texts.
struct TS_Books_EditBook
{
    T_Http_S head;
    QString bookName;
    QString cateId;
    QString channelType;
    QString cover;
    QString intro;
};

struct TS_Books_BookInfo
{
    T_Http_S head;
    int authorId = 0;
    int bookId = 0;
    QString bookName;
    int cateId = 0;
    int channelType = 0;
    int chapterCount = 0;
    QString cover;
    int createTime = 0;
    int firstCateId = 0;
    QString intro;
    int updateTime = 0;
    int wordNum = 0;
};

struct T_Books_CateItem;

// A counted array of categories, allocated and released as a whole; the count
// that goes with it stands beside it.
using CateItemArray = std::shared_ptr<T_Books_CateItem[]>;

// One category. A top-level category has the channel (1 male, 2 female) as
// its parent id; a child has its parent's category id.
struct T_Books_CateItem
{
    int cateId = 0;
    int fId = 0;
    QString cateName;
    int channelType = 0;
    int childCount = 0;
    CateItemArray children;
};

// One channel's category tree: its top-level categories.
struct TS_Books_CateList
{
    int count = 0;
    CateItemArray items;
};

// The category reply: both channels' trees and their version.
struct TS_Books_GetCate
{
    T_Http_S head;
    std::shared_ptr<TS_Books_CateList> female;
    std::shared_ptr<TS_Books_CateList> male;
    int version = 0;
};

// A new array of count empty categories.
inline CateItemArray newCateItems(int count)
{
    return CateItemArray(new T_Books_CateItem[size_t(count > 0 ? count : 0)]);
}

#endif
