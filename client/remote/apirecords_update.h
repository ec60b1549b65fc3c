#ifndef APIRECORDS_UPDATE_H
#define APIRECORDS_UPDATE_H

#include <QString>

#include "remote/httprecords.h"

// The update check: this client's system, channel and version.
struct TC_UpdateOnline
{
    T_Http_Custom custom;
    QString os;
    QString channel;
    int versionCode = 0;
};

// The version the service offers.
struct TS_UpdateOnline
{
    T_Http_S head;
    int status = 0;  // 1 optional, 2 forced; anything else: no update offered
    QString name;
    int versionCode = 0;
    QString url;
    QString updateLog;
    QString channel;
};

#endif
