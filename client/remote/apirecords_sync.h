#ifndef APIRECORDS_SYNC_H
#define APIRECORDS_SYNC_H

#include <QList>
#include <QString>

#include "remote/httprecords.h"

// Acknowledges the change list up to the change taskId.
struct TC_SynchronizaTion_SynAuthor
{
    T_Http_Custom custom;
    int taskId = 0;
    int synType = 0;
};

// One change of the service's change list.
struct T_SynchronizaTion_SynBookDataItem
{
    int bookId = 0;
    // The server id of the chapter, memo, outline entry or volume the change
    // concerns, by change type.
    int chapterId = 0;
    int changeType = 0;
    int synId = 0;  // 0 for items the replay appends itself
    QString extra;  // a JSON object as text; its keys depend on the change type

    QString toString() const;
};

// The change list. The record owns its items: whoever takes one out of the
// list deletes it, and the record deletes those still in it.
struct TS_SynchronizaTion_SynBookData
{
    T_Http_S head;
    QList<T_SynchronizaTion_SynBookDataItem *> items;

    TS_SynchronizaTion_SynBookData() = default;
    ~TS_SynchronizaTion_SynBookData() { releaseItems(); }
    TS_SynchronizaTion_SynBookData(const TS_SynchronizaTion_SynBookData &) = delete;
    TS_SynchronizaTion_SynBookData &operator=(const TS_SynchronizaTion_SynBookData &) = delete;

    void releaseItems()
    {
        qDeleteAll(items);
        items.clear();
    }
};

#endif
