#ifndef APIRECORDS_BOOKS_H
#define APIRECORDS_BOOKS_H

#include <QString>

#include <memory>

#include "remote/httprecords.h"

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
