/*
 * Turns the server's JSON replies about chapters into records. The tables pair content keys with
 * record fields, and a setter hands its table to readFlatReply or, where the content is an array
 * or nested, takes head and content apart itself. The head is read first, because its code decides
 * whether the content is looked at: on a code other than 200, or with empty content, the setter
 * stops with just the head filled. A key that an object lacks leaves its field as it was.
 */
#include "remote/corvaneurl.h"

#include <QJsonArray>

#include "remote/apirecords_chapters.h"
#include "remote/replyfields.h"

namespace {
constexpr ReplyField<TS_Chapter_Content> kContentFields[] = {
    textField("content", &TS_Chapter_Content::content),
    textField("chapter_name", &TS_Chapter_Content::chapterName),
    numberField("word_count", &TS_Chapter_Content::wordCount),
    numberField("book_id", &TS_Chapter_Content::bookId),
    numberField("chapter_id", &TS_Chapter_Content::chapterId),
    numberField("order_num", &TS_Chapter_Content::orderNum),
    numberField("status", &TS_Chapter_Content::status),
    numberField("create_time", &TS_Chapter_Content::createTime),
    numberField("update_time", &TS_Chapter_Content::updateTime),
};

constexpr ReplyField<TS_Chapter_Add> kAddFields[] = {
    numberField("book_id", &TS_Chapter_Add::bookId),
    numberField("local_id", &TS_Chapter_Add::localId),
    numberField("chapter_id", &TS_Chapter_Add::chapterId),
    textField("chapter_name", &TS_Chapter_Add::chapterName),
};

// The conflict key is not in this table because it is a boolean, which neither numberField nor
// textField can carry; setHttpChapterEdit reads it itself.
constexpr ReplyField<TS_Chapter_Edit> kEditFields[] = {
    numberField("book_id", &TS_Chapter_Edit::bookId),
    numberField("chapter_id", &TS_Chapter_Edit::chapterId),
    numberField("volume_id", &TS_Chapter_Edit::volumeId),
};

constexpr ReplyField<TS_Chapter_Info> kInfoFields[] = {
    numberField("book_id", &TS_Chapter_Info::bookId),
    numberField("chapter_id", &TS_Chapter_Info::chapterId),
    numberField("order_num", &TS_Chapter_Info::orderNum),
    textField("chapter_name", &TS_Chapter_Info::chapterName),
    numberField("status", &TS_Chapter_Info::status),
    numberField("volume_id", &TS_Chapter_Info::volumeId),
};

// First level of the menu reply only. The order is a text here, while order_num of each item below
// is a number.
constexpr ReplyField<TS_Chapter_Menu> kMenuFields[] = {
    textField("order", &TS_Chapter_Menu::order),
    numberField("word_num", &TS_Chapter_Menu::wordNum),
};

constexpr ReplyField<T_Chapter_MenuItem> kMenuItemFields[] = {
    numberField("book_id", &T_Chapter_MenuItem::bookId),
    numberField("chapter_id", &T_Chapter_MenuItem::chapterId),
    numberField("order_num", &T_Chapter_MenuItem::orderNum),
    textField("chapter_name", &T_Chapter_MenuItem::chapterName),
    numberField("status", &T_Chapter_MenuItem::status),
    numberField("volume_id", &T_Chapter_MenuItem::volumeId),
};

// The chapter's own text: its time and word count come as texts.
constexpr ReplyField<TS_Chapter_TimeMachine> kOriginFields[] = {
    numberField("book_id", &TS_Chapter_TimeMachine::bookId),
    numberField("chapter_id", &TS_Chapter_TimeMachine::chapterId),
    textField("content", &TS_Chapter_TimeMachine::content),
    textField("createTime", &TS_Chapter_TimeMachine::createTime),
    textField("word_count", &TS_Chapter_TimeMachine::wordCount),
};

// Unlike in kOriginFields, time and word count are numbers here; a create_time sent as text would
// read as 0.
constexpr ReplyField<T_Chapter_TimeMachineItem> kVersionFields[] = {
    numberField("id", &T_Chapter_TimeMachineItem::id),
    textField("content", &T_Chapter_TimeMachineItem::content),
    numberField("create_time", &T_Chapter_TimeMachineItem::createTime),
    numberField("word_num", &T_Chapter_TimeMachineItem::wordNum),
};

const QString kConflict = QStringLiteral("conflict");
const QString kMenu = QStringLiteral("menu");
const QString kOrigin = QStringLiteral("origin");
const QString kBlade = QStringLiteral("blade");

// A new counted array read from a non-empty JSON array, one item per
// element; an empty array keeps count and items as they were.
template <typename Item, std::size_t N>
void replaceItems(const QJsonArray &array, const ReplyField<Item> (&fields)[N], int &count,
                  std::shared_ptr<Item[]> &items)
{
    if (array.isEmpty())
        return;
    // The same count sizes the array and bounds the loop: three elements give count 3 and fill
    // items[0] to items[2]. The pointer is shared, so another holder of the earlier array keeps
    // that one.
    count = array.size();
    items = newCountedArray<Item>(count);
    // An element that is not an object becomes an empty one, so its item keeps the values it was
    // created with.
    for (int i = 0; i < count; ++i)
        readReplyFields(array.at(i).toObject(), items[i], fields);
}
}

void COrvaneUrl::setHttpContentList(const QByteArray &bytes, TS_Content_List *record)
{
    // Cleared before the head is checked, so a failed reply leaves an empty list and not the
    // objects of an earlier one.
    record->objects.clear();
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonArray elements;
    if (!contentArray(reply, elements, record->head))
        return;
    for (const QJsonValue &element : qAsConst(elements))
        record->objects.append(element.toObject());
}

void COrvaneUrl::setHttpChapterContent(const QByteArray &bytes, TS_Chapter_Content *record)
{
    readFlatReply(bytes, *record, kContentFields);
}

void COrvaneUrl::setHttpChapterAdd(const QByteArray &bytes, TS_Chapter_Add *record)
{
    readFlatReply(bytes, *record, kAddFields);
}

void COrvaneUrl::setHttpChapterEdit(const QByteArray &bytes, TS_Chapter_Edit *record)
{
    QJsonObject content;
    // This overload hands the content back for the conflict key. Without that key in the reply,
    // the record's conflict stays as it was.
    if (!readFlatReply(bytes, *record, kEditFields, content))
        return;
    // Only the JSON value true marks a conflict.
    if (content.contains(kConflict))
        record->conflict = content.value(kConflict).toBool();
}

void COrvaneUrl::setHttpChapterInfo(const QByteArray &bytes, TS_Chapter_Info *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonArray elements;
    if (!contentArray(reply, elements, record->head))
        return;
    // All elements are read into the one record, so the last one wins for a key they share:
    // order_num 1 and then 2 leaves orderNum at 2.
    for (const QJsonValue &element : qAsConst(elements))
        readReplyFields(element.toObject(), *record, kInfoFields);
}

void COrvaneUrl::setHttpChapterMenu(const QByteArray &bytes, TS_Chapter_Menu *record)
{
    QJsonObject content;
    if (!readFlatReply(bytes, *record, kMenuFields, content))
        return;
    // A menu that is missing or not an array counts as empty, so menuCount and menu stay as they
    // were although the first level has been read.
    replaceItems(content.value(kMenu).toArray(), kMenuItemFields, record->menuCount, record->menu);
}

void COrvaneUrl::setHttpChapterTimeMachine(const QByteArray &bytes, TS_Chapter_TimeMachine *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonObject content;
    if (!contentObject(reply, content, record->head))
        return;
    // The fields sit one level down, in origin and blade, so readFlatReply, which reads the first
    // level, does not fit here.
    const QJsonObject origin = content.value(kOrigin).toObject();
    if (!origin.isEmpty())
        readReplyFields(origin, *record, kOriginFields);
    // Does not depend on origin: two versions in blade set bladeCount to 2 even if the reply has
    // no origin.
    replaceItems(content.value(kBlade).toArray(), kVersionFields, record->bladeCount, record->blade);
}
