#ifndef APIRECORDS_AUTHOR_H
#define APIRECORDS_AUTHOR_H

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "remote/httprecords.h"

// The author's profile query: the header alone.
struct TC_Author_Info
{
    T_Http_Custom custom;
};

// sex: "M", "F" or "O".
struct TC_Author_Update
{
    T_Http_Custom custom;
    QString authorName;
    QString headImg;
    QString sex;
    int updateTime = 0;
};

struct TS_Author_Update
{
    T_Http_S head;
    QString authorName;
    QString headImg;
    QString sex;
    QString sign;
    QString birthday;
    QString phone;
};

// The notice badge.
struct TS_Forum_HtmlRed
{
    T_Http_S head;
    int isRed = 0;
    int num = 0;
};

// One day's statistics counters; date as "yyyy-MM-dd". The writing counters
// and the outline and memo counters are saved by separate requests.
struct TC_AuthorCount_SaveData
{
    T_Http_Custom custom;
    QString date;
    int pcWord = 0;
    int writeTime = 0;
    int speed = 0;
    int updateTime = 0;
    int allWord = 0;
    int netIncrease = 0;
    int outlineWordNum = 0;
    int memoWordNum = 0;
};

struct TC_AuthorCount_UserData
{
    T_Http_Custom custom;
    int channel = 0;
};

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
