/*
 * Turns the replies about a book's outlines into records. Creating and fetching one outline have
 * flat content and go through readFlatReply with their tables. The list reads the head and content
 * itself, since its outlines sit in an array inside the content object, and builds one entry per
 * array element.
 */
#include "remote/corvaneurl.h"

#include <QJsonArray>

#include "remote/apirecords_outline.h"
#include "remote/replyfields.h"

namespace {
constexpr ReplyField<TS_BookOutline_Create> kOutlineCreateFields[] = {
    numberField("local_id", &TS_BookOutline_Create::localId),
    numberField("book_id", &TS_BookOutline_Create::bookId),
    numberField("outline_id", &TS_BookOutline_Create::outlineId),
    numberField("type", &TS_BookOutline_Create::type),
};

// The detail reply carries no order number; list elements do.
constexpr ReplyField<TS_BookOutline_Detail> kOutlineDetailFields[] = {
    numberField("book_id", &TS_BookOutline_Detail::bookId),
    numberField("outline_id", &TS_BookOutline_Detail::outlineId),
    numberField("type", &TS_BookOutline_Detail::type),
    textField("title", &TS_BookOutline_Detail::title),
    textField("content", &TS_BookOutline_Detail::content),
    numberField("create_time", &TS_BookOutline_Detail::createTime),
};

constexpr ReplyField<TS_BookOutline_Detail> kOutlineListItemFields[] = {
    numberField("book_id", &TS_BookOutline_Detail::bookId),
    numberField("outline_id", &TS_BookOutline_Detail::outlineId),
    numberField("order_num", &TS_BookOutline_Detail::orderNum),
    numberField("type", &TS_BookOutline_Detail::type),
    numberField("create_time", &TS_BookOutline_Detail::createTime),
    textField("title", &TS_BookOutline_Detail::title),
    textField("content", &TS_BookOutline_Detail::content),
};

const QString kAllOutline = QStringLiteral("all_outline");
}

void COrvaneUrl::setHttpOutlineCreate(const QByteArray &bytes, TS_BookOutline_Create *record)
{
    readFlatReply(bytes, *record, kOutlineCreateFields);
}

void COrvaneUrl::setHttpOutlineDetail(const QByteArray &bytes, TS_BookOutline_Detail *record)
{
    readFlatReply(bytes, *record, kOutlineDetailFields);
}

void COrvaneUrl::setHttpOutlineList(const QByteArray &bytes, TS_BookOutline_List *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonObject content;
    // The array is under all_outline and not the content itself, hence contentObject and not
    // contentArray. A reply that fails this test leaves the outlines as they were.
    if (!contentObject(reply, content, record->head))
        return;
    // Each element starts from an empty entry, so a key it lacks reads as 0
    // or empty text rather than the previous element's value.
    const QJsonArray elements = content.value(kAllOutline).toArray();
    for (const QJsonValue &element : elements) {
        TS_BookOutline_Detail entry;
        readReplyFields(element.toObject(), entry, kOutlineListItemFields);
        // Entries go behind those the record already holds: two outlines read into a record with
        // three make five. An element that is not an object still adds an entry, with its default
        // values.
        record->outlines.append(entry);
    }
}
