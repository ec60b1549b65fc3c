#ifndef APIRECORDS_SENSITIVE_H
#define APIRECORDS_SENSITIVE_H

#include <QMap>
#include <QString>
#include <QStringList>

#include "remote/httprecords.h"

// Uploads the author's own sensitive words, joined by "、".
struct TC_Sensitive_Edit
{
    T_Http_Custom custom;
    QString sensitiveWords;
    int updateTime = 0;
};

// Asks for one sensitive-word list: 1 the common list, 2 the author's own.
struct TC_Sensitive_Get
{
    T_Http_Custom custom;
    int sensitiveType = 0;
};

// A sensitive-word list of the service: the words joined by "、"; type 1 the
// common list, 2 the author's own.
struct TS_Sensitive_Get
{
    T_Http_S head;
    QString sensitiveWords;
    int sensitiveType = 0;
    int version = 0;
};

// The name lists of the name generator, by list type: as the service sends
// them (entries joined by ",") and split.
struct TS_Sensitive_NameData
{
    T_Http_S head;
    int version = 0;
    QMap<int, QString> contentsByType;
    QMap<int, QStringList> namesByType;

    // Empty parts are kept: an empty content gives one empty name.
    void splitNames()
    {
        for (auto it = contentsByType.cbegin(); it != contentsByType.cend(); ++it)
            namesByType.insert(it.key(), it.value().split(QLatin1Char(',')));
    }
};

#endif
