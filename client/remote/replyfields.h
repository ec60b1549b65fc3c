#ifndef REPLYFIELDS_H
#define REPLYFIELDS_H

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <cstddef>

#include "remote/corvaneurl.h"

// One content key of a reply and the record field it fills: a whole number
// or a text, never both.
template <typename Record>
struct ReplyField
{
    const char *key;
    int Record::*number;
    QString Record::*text;
};

template <typename Record>
constexpr ReplyField<Record> numberField(const char *key, int Record::*field)
{
    return {key, field, nullptr};
}

template <typename Record>
constexpr ReplyField<Record> textField(const char *key, QString Record::*field)
{
    return {key, nullptr, field};
}

// Reads the keys present in the object: numbers that hold a whole value and
// strings; any other JSON value reads as 0 or empty text.
template <typename Record, std::size_t N>
void readReplyFields(const QJsonObject &object, Record &record, const ReplyField<Record> (&fields)[N])
{
    for (const ReplyField<Record> &field : fields) {
        const QString key = QLatin1String(field.key);
        if (field.number)
            COrvaneUrl::getJsonInt(object, key, record.*field.number);
        else
            COrvaneUrl::getJsonString(object, key, record.*field.text);
    }
}

// The head, then the content object's first level when the code is 200 and
// the object has keys. The content object is handed back for further keys.
template <typename Record, std::size_t N>
bool readFlatReply(const QByteArray &bytes, Record &record, const ReplyField<Record> (&fields)[N],
                   QJsonObject &content)
{
    const QJsonObject reply = COrvaneUrl::replyObject(bytes);
    COrvaneUrl::setHttpHead(reply, record.head);
    if (!COrvaneUrl::contentObject(reply, content, record.head))
        return false;
    readReplyFields(content, record, fields);
    return true;
}

template <typename Record, std::size_t N>
bool readFlatReply(const QByteArray &bytes, Record &record, const ReplyField<Record> (&fields)[N])
{
    QJsonObject content;
    return readFlatReply(bytes, record, fields, content);
}

#endif
