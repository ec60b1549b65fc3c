#ifndef APIRECORDS_MEMO_H
#define APIRECORDS_MEMO_H

#include <QString>

#include "remote/httprecords.h"

// A new memo; after the local insert the header's localMemoId holds its id.
struct TC_Memo_Add
{
    T_Http_Custom custom;
    QString content;
    int updateTime = 0;
    QString color;
};

// A memo to delete; its ids travel in the header.
struct TC_Memo_Del
{
    T_Http_Custom custom;
    int updateTime = 0;
};

// A change of a memo's colour, text, place or all of them; the header's job
// type says which, and the flags say which parts an all-fields edit carries.
struct TC_Memo_Edit
{
    T_Http_Custom custom;
    QString content;
    QString color;
    int updateTime = 0;
    int localBookId = 0;
    int localChapterId = 0;
    int bookId = 0;
    int chapterId = 0;
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
    QString location;  // "x,y,width,height", empty while the memo has no place
    bool contentChanged = false;
    bool locationChanged = false;
    bool isHold = false;

    TC_Memo_Edit() = default;
    // An all-fields edit (job type 3007) of a memo's values.
    TC_Memo_Edit(int localMemoId, int memoId, int updateTime, const QString &content, const QString &color,
                 int localBookId, int localChapterId, float x, float y, bool isHold, int width, int height);

    static QString locationText(float x, float y, int width, int height);
};

struct TS_Memo_Add
{
    T_Http_S head;
    int memoId = 0;
};

// The service's version of one memo.
struct TS_Memo_Detail
{
    T_Http_S head;
    int memoId = 0;
    QString color;
    QString content;
    int updateTime = 0;
    int colorUpdateTime = 0;
    int bookId = 0;
    int chapterId = 0;
    QString location;
};

#endif
