#ifndef APIRECORDS_OUTLINE_H
#define APIRECORDS_OUTLINE_H

#include <QList>
#include <QString>

#include "remote/httprecords.h"

// A new outline entry; localId is set by the local insert.
struct TC_BookOutline_Create
{
    T_Http_Custom custom;
    int localId = 0;
    int localBookId = 0;
    int bookId = 0;
    int type = 0;  // 1 book, 2 plot, 3 character, 4 custom outline
    int orderNum = 0;
    int outlineId = 0;
    QString title;
    QString content;
    int createTime = 0;
};

struct TC_BookOutline_Update
{
    T_Http_Custom custom;
    int localId = 0;
    int outlineId = 0;
    int localBookId = 0;
    int bookId = 0;
    int updateTime = 0;
    int type = 0;
    QString title;
    QString content;
};

struct TC_BookOutline_Delete
{
    T_Http_Custom custom;
    int localId = 0;
    int outlineId = 0;
    int type = 0;
    int localBookId = 0;
    int bookId = 0;
    int updateTime = 0;
};

// The dragged entry (from) takes the place of the target entry (to).
struct TC_BookOutline_Move
{
    T_Http_Custom custom;
    int bookId = 0;
    int localBookId = 0;
    int fromLocalId = 0;
    int toLocalId = 0;
    int fromOutlineId = 0;
    int toOutlineId = 0;
    int updateTime = 0;
};

// One entry's detail, or a book's whole outline (only bookId is read then).
struct TC_BookOutline_Query
{
    T_Http_Custom custom;
    int bookId = 0;
    int outlineId = 0;
};

struct TS_BookOutline_Create
{
    T_Http_S head;
    int localId = 0;
    int bookId = 0;
    int outlineId = 0;
    int type = 0;
};

struct TS_BookOutline_Detail
{
    T_Http_S head;
    int bookId = 0;
    int outlineId = 0;
    int orderNum = 0;  // sent in list elements only
    int type = 0;
    QString title;
    QString content;
    int createTime = 0;
};

// A book's outline; the elements' own heads stay empty.
struct TS_BookOutline_List
{
    T_Http_S head;
    QList<TS_BookOutline_Detail> outlines;
};

#endif
