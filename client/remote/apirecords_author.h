#ifndef APIRECORDS_AUTHOR_H
#define APIRECORDS_AUTHOR_H

#include <QJsonArray>
#include <QList>
#include <QStringList>

#include "remote/httprecords.h"

// The level table of the service, its entries kept as the JSON objects sent.
struct TS_Im_AllLevels
{
    T_Http_S head;
    int version = 0;
    QJsonArray data;
};

// The author's statistics history: per-day lists of equal length, the days
// in timeData, then the records over all days.
struct TS_AuthorCount_UserData
{
    T_Http_S head;
    QList<int> wordData;
    QList<int> increaseData;
    QStringList timeData;
    QList<int> speedData;
    QList<int> writeTimeData;
    int maxWord = 0;
    int maxWriteTime = 0;
    int maxSpeed = 0;
    int sumWord = 0;
    int sumWriteTime = 0;
};

#endif
