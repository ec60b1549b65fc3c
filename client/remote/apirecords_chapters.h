#ifndef APIRECORDS_CHAPTERS_H
#define APIRECORDS_CHAPTERS_H

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>

#include "remote/httprecords.h"

// A new chapter; the order number is stored, not sent.
struct TC_Chapter_Add
{
    T_Http_Custom custom;
    QString chapterName;
    int updateTime = 0;
    int orderNum = 0;
};

// Chapters of an import, sent as one compact JSON array of chapter objects.
struct TC_Chapter_BatchCreate
{
    T_Http_Custom custom;
    int updateTime = 0;
    QString chapterList;
};

// A move in list form: the caller's JSON array, sent as text.
struct TC_Chapter_AppMove
{
    T_Http_Custom custom;
    int bookId = 0;
    int updateTime = 0;
    QString moveOrder;
};

struct TC_Chapter_Query
{
    T_Http_Custom custom;
    int bookId = 0;
    int chapterId = 0;
};

// A stored version of a chapter's text.
struct TC_Chapter_ContentBlade
{
    T_Http_Custom custom;
    QString content;
    QString chapterName;
    int createTime = 0;
};

// Deletes the header's chapter for good.
struct TC_Chapter_Delete
{
    T_Http_Custom custom;
    int updateTime = 0;
};

// The merged pending edit of a chapter: only the parts present are sent.
struct TC_Chapter_Edit
{
    T_Http_Custom custom;
    QString chapterName;
    QString content;
    int updateTime = 0;
    bool namePresent = false;
    bool contentPresent = false;
};

// A save of a chapter's text; isSendToSrv sends it at once when the chapter
// and its book have server ids.
struct TC_Chapter_Edit_Content
{
    T_Http_Custom custom;
    QString content;
    int updateTime = 0;
    bool isSendToSrv = false;
};

struct TC_Chapter_Edit_Name
{
    T_Http_Custom custom;
    QString chapterName;
    int updateTime = 0;
};

// Chapters of the header's book by order number, or by the server ids in
// chapterIds ("11,12").
struct TC_Chapter_GetChapters
{
    T_Http_Custom custom;
    int orderNum = 0;
    int limit = 0;
    QString chapterIds;
};

struct TC_Chapter_List
{
    T_Http_Custom custom;
    int bookId = 0;
    QString order;  // "asc"

    TC_Chapter_List() = default;
    TC_Chapter_List(int bookId, const QString &order)
        : bookId(bookId)
        , order(order)
    {
        custom.bookId = bookId;
    }
};

// A chapter dropped before (direction 0) or after (1) a target chapter,
// possibly in another volume; the server ids are filled by the job manager.
struct TC_Chapter_Move
{
    T_Http_Custom custom;
    int localToVolumeId = 0;
    int localFromVolumeId = 0;
    int fromVolumeId = 0;
    int toVolumeId = 0;
    int localFromChapterId = 0;
    int localToChapterId = 0;  // 0 when the target volume was empty
    int fromChapterId = 0;
    int toChapterId = 0;
    int updateTime = 0;
    int direction = 0;
};

// Moves the header's chapter to the recycle bin (status 0) or back (1).
struct TC_Chapter_Recycle
{
    T_Http_Custom custom;
    int updateTime = 0;
    int status = 0;
};

// One entry of the service's chapter menu.
struct T_Chapter_MenuItem
{
    int bookId = 0;
    int chapterId = 0;
    QString chapterName;
    int orderNum = 0;
    int status = 0;
    int volumeId = 0;
};

// One version of a chapter stored on the service.
struct T_Chapter_TimeMachineItem
{
    int id = 0;
    QString content;
    int createTime = 0;
    int wordNum = 0;
};

// Counted arrays, allocated and released as a whole; the count that goes
// with each stands beside it.
using ChapterMenuArray = std::shared_ptr<T_Chapter_MenuItem[]>;
using TimeMachineArray = std::shared_ptr<T_Chapter_TimeMachineItem[]>;

template <typename Item>
std::shared_ptr<Item[]> newCountedArray(int count)
{
    return std::shared_ptr<Item[]>(new Item[std::size_t(count > 0 ? count : 0)]);
}

// The content array of a reply, one object per element, for the owner to
// read.
struct TS_Content_List
{
    T_Http_S head;
    QList<QJsonObject> objects;
};

struct TS_Chapter_Content
{
    T_Http_S head;
    QString content;
    QString chapterName;
    int wordCount = 0;
    int bookId = 0;
    int chapterId = 0;
    int orderNum = 0;
    int status = 0;
    int createTime = 0;
    int updateTime = 0;
};

struct TS_Chapter_Add
{
    T_Http_S head;
    int bookId = 0;
    int localId = 0;
    int chapterId = 0;
    QString chapterName;
};

// conflict: the service holds a newer text than the one the edit began from.
struct TS_Chapter_Edit
{
    T_Http_S head;
    int bookId = 0;
    int chapterId = 0;
    int volumeId = 0;
    bool conflict = false;
};

struct TS_Chapter_Info
{
    T_Http_S head;
    int bookId = 0;
    int chapterId = 0;
    QString chapterName;
    int orderNum = 0;
    int status = 0;
    int volumeId = 0;
};

struct TS_Chapter_Menu
{
    T_Http_S head;
    int menuCount = 0;
    ChapterMenuArray menu;
    QString order;
    int wordNum = 0;
};

// A chapter's text on the service ("origin": its time and word count come as
// texts) and its stored versions.
struct TS_Chapter_TimeMachine
{
    T_Http_S head;
    int bookId = 0;
    int chapterId = 0;
    QString content;
    QString createTime;
    QString wordCount;
    int bladeCount = 0;
    TimeMachineArray blade;
};

#endif
