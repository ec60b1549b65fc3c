/*
 * Reads the replies to adding a volume and to listing a book's volumes. The first is flat; in the
 * second the content is itself the array, so head and elements are read here.
 */
#include "remote/corvaneurl.h"

#include <QJsonArray>

#include "remote/apirecords_volumes.h"
#include "remote/replyfields.h"

namespace {
// The chapter code has a table of the same name; the unnamed namespace keeps the two apart.
constexpr ReplyField<TS_Volume_Add> kAddFields[] = {
    numberField("volume_id", &TS_Volume_Add::volumeId),
};

constexpr ReplyField<TS_Volume_Item> kItemFields[] = {
    numberField("id", &TS_Volume_Item::volumeId),
    numberField("book_id", &TS_Volume_Item::bookId),
    numberField("order_num", &TS_Volume_Item::orderNum),
    numberField("status", &TS_Volume_Item::status),
    textField("volume_name", &TS_Volume_Item::volumeName),
};
}

void COrvaneUrl::setHttpVolumeAdd(const QByteArray &bytes, TS_Volume_Add *record)
{
    readFlatReply(bytes, *record, kAddFields);
}

void COrvaneUrl::setHttpVolumeList(const QByteArray &bytes, TS_Volume_List *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonArray elements;
    if (!contentArray(reply, elements, record->head))
        return;
    // Each element starts from an empty item, so a key it lacks reads as 0
    // or empty text rather than the previous element's value.
    for (const QJsonValue &element : qAsConst(elements)) {
        TS_Volume_Item item;
        readReplyFields(element.toObject(), item, kItemFields);
        // Set anew by each item, so the last one decides the list's book id.
        record->bookId = item.bookId;
        // Added behind the volumes the record already holds.
        record->volumes.append(item);
    }
}
