/*
 * Reads book replies and category trees into records. The add, edit and info replies are flat and
 * go through readFlatReply with their key tables. The category reply holds one array per channel:
 * setHttpBooksGetCate makes a list for each, and setCateItems fills it, calling itself for the
 * children of a category. The item arrays do not carry their length, so count in the list and
 * childCount in the item are the bounds for walking them.
 */
#include "remote/corvaneurl.h"

#include <QJsonArray>

#include "remote/apirecords_books.h"
#include "remote/replyfields.h"

namespace {
// Each value serves both as the channel type of a whole tree and as the parent id of its top
// level.
constexpr int kFemaleChannel = 2;
constexpr int kMaleChannel = 1;

constexpr ReplyField<TS_Books_AddBook> kAddBookFields[] = {
    numberField("book_id", &TS_Books_AddBook::bookId),
    numberField("local_id", &TS_Books_AddBook::localId),
    numberField("uid", &TS_Books_AddBook::uid),
};

// The edit reply sends category and channel as texts: a number there reads
// as empty text.
constexpr ReplyField<TS_Books_EditBook> kEditBookFields[] = {
    textField("book_name", &TS_Books_EditBook::bookName),
    textField("cate_id", &TS_Books_EditBook::cateId),
    textField("channel_type", &TS_Books_EditBook::channelType),
    textField("cover", &TS_Books_EditBook::cover),
    textField("intro", &TS_Books_EditBook::intro),
};

// cate_id and channel_type are numbers in this reply but texts in the edit reply, so the two
// tables cannot share rows.
constexpr ReplyField<TS_Books_BookInfo> kBookInfoFields[] = {
    numberField("author_id", &TS_Books_BookInfo::authorId),
    numberField("book_id", &TS_Books_BookInfo::bookId),
    textField("book_name", &TS_Books_BookInfo::bookName),
    numberField("cate_id", &TS_Books_BookInfo::cateId),
    numberField("channel_type", &TS_Books_BookInfo::channelType),
    numberField("chapter_count", &TS_Books_BookInfo::chapterCount),
    textField("cover", &TS_Books_BookInfo::cover),
    numberField("create_time", &TS_Books_BookInfo::createTime),
    numberField("first_cate_id", &TS_Books_BookInfo::firstCateId),
    textField("intro", &TS_Books_BookInfo::intro),
    numberField("update_time", &TS_Books_BookInfo::updateTime),
    numberField("word_num", &TS_Books_BookInfo::wordNum),
};

constexpr ReplyField<T_Books_CateItem> kCateItemFields[] = {
    numberField("cate_id", &T_Books_CateItem::cateId),
    textField("cate_name", &T_Books_CateItem::cateName),
};

const QString kVersion = QStringLiteral("version");
const QString kFemale = QStringLiteral("female");
const QString kMale = QStringLiteral("male");
const QString kChildren = QStringLiteral("children");

// A channel's tree; its top-level categories carry the channel as parent id.
std::shared_ptr<TS_Books_CateList> newCateList(const QJsonArray &array, int channel)
{
    auto list = std::make_shared<TS_Books_CateList>();
    // An empty or missing array still gives a list, with count 0 and items not filled, so test
    // count before reading items.
    list->count = array.size();
    COrvaneUrl::setCateItems(array, channel, channel, list->items);
    return list;
}
}

void COrvaneUrl::setHttpBooksAdd(const QByteArray &bytes, TS_Books_AddBook *record)
{
    readFlatReply(bytes, *record, kAddBookFields);
}

void COrvaneUrl::setHttpBooksGetCate(const QByteArray &bytes, TS_Books_GetCate *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonObject content;
    // A failed reply returns before the resets and leaves the earlier trees in place.
    if (!contentObject(reply, content, record->head))
        return;
    record->female.reset();
    record->male.reset();
    getJsonInt(content, kVersion, record->version);
    record->female = newCateList(content.value(kFemale).toArray(), kFemaleChannel);
    record->male = newCateList(content.value(kMale).toArray(), kMaleChannel);
}

void COrvaneUrl::setCateItems(const QJsonArray &array, int channelType, int parentId,
                              std::shared_ptr<T_Books_CateItem[]> &items)
{
    if (array.isEmpty())
        return;
    items = newCateItems(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject element = array.at(i).toObject();
        T_Books_CateItem &item = items[i];
        item.fId = parentId;
        item.channelType = channelType;
        // Must run before the recursion below, which passes cateId on as the children's parent id.
        readReplyFields(element, item, kCateItemFields);
        if (!element.contains(kChildren))
            continue;
        const QJsonArray children = element.value(kChildren).toArray();
        if (children.isEmpty())
            continue;
        item.childCount = children.size();
        // Example for the female channel: category 10 with one child 11 gets fId 2 and childCount
        // 1; the child gets fId 10, and both carry channelType 2.
        setCateItems(children, channelType, item.cateId, item.children);
    }
}

void COrvaneUrl::setHttpBooksEdit(const QByteArray &bytes, TS_Books_EditBook *record)
{
    readFlatReply(bytes, *record, kEditBookFields);
}

void COrvaneUrl::setHttpBooksInfo(const QByteArray &bytes, TS_Books_BookInfo *record)
{
    readFlatReply(bytes, *record, kBookInfoFields);
}
