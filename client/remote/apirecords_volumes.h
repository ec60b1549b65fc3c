#ifndef APIRECORDS_VOLUMES_H
#define APIRECORDS_VOLUMES_H

#include <QList>
#include <QString>

#include "remote/httprecords.h"

// A new volume; after the local insert the header's localVolumeId holds its
// id. The order number and status are stored, not sent.
struct TC_Volume_Add
{
    T_Http_Custom custom;
    QString volumeName;
    int updateTime = 0;
    int orderNum = 0;
    int status = 1;

    TC_Volume_Add() = default;
    TC_Volume_Add(int localBookId, int bookId, int localVolumeId, int orderNum, int time, const QString &name,
                  int status = 1)
        : volumeName(name)
        , updateTime(time)
        , orderNum(orderNum)
        , status(status)
    {
        custom.localBookId = localBookId;
        custom.bookId = bookId;
        custom.localVolumeId = localVolumeId;
    }
};

// Deletes (type 0) or restores (type 1) the header's volume.
struct TC_Volume_Delete
{
    T_Http_Custom custom;
    int type = 0;
    int updateTime = 0;
};

// Renames the header's volume.
struct TC_Volume_Edit
{
    T_Http_Custom custom;
    QString volumeName;
    int updateTime = 0;
};

struct TC_Volume_List
{
    T_Http_Custom custom;
    int bookId = 0;
    QString order;  // "asc"
};

// Moves a volume to the place of another; the server ids are -1 until the
// job manager knows them.
struct TC_Volume_Move
{
    T_Http_Custom custom;
    int localFromVolumeId = 0;
    int fromVolumeId = 0;
    int localToVolumeId = 0;
    int toVolumeId = 0;
    int updateTime = 0;
};

struct TS_Volume_Add
{
    T_Http_S head;
    int volumeId = 0;
};

// One volume of the service's volume list; its head stays empty.
struct TS_Volume_Item
{
    T_Http_S head;
    int bookId = 0;
    int volumeId = 0;
    int orderNum = 0;
    int status = 0;
    QString volumeName;
};

struct TS_Volume_List
{
    T_Http_S head;
    int bookId = 0;  // that of the last volume listed
    QList<TS_Volume_Item> volumes;
};

#endif
