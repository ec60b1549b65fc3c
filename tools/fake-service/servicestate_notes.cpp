/*
 * Answers the requests about memos, outlines, word lists, system data, pending changes and app
 * updates by running SQL for the author in call.uid. An operation takes its fields from the
 * ServiceCall, checks ownership where it touches an existing memo, outline or book, then runs its
 * statements and returns the JSON content. Failures leave as a thrown ServiceError, and since
 * ServiceState::answer runs operations inside one transaction, the writes made before the throw
 * are undone. Rows are read by column position, so a column list and the row.value indexes that
 * read it have to change together.
 */
#include "servicestate.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "serviceutil.h"

namespace {
// Finds the memo an installation has already sent under this local id, so a repeated add can
// return the first row. The local_id > 0 condition keeps requests without a usable local id from
// matching one another: two adds with local id 0 give two memos.
const char *const kMemoByLocalId = "SELECT id FROM memo WHERE uid = ? AND installation = ? AND local_id = ? "
                                   "AND local_id > 0";
const char *const kInsertMemo = "INSERT INTO memo (uid, installation, local_id, content, color, update_time, "
                                "color_update_time) VALUES (?, ?, ?, ?, ?, ?, ?)";
// The statements below that change a memo filter by id alone, so this lookup is what ties the memo
// to its author and hides deleted ones. Run it before them.
const char *const kOwnMemo = "SELECT id FROM memo WHERE id = ? AND uid = ? AND deleted = 0";
const char *const kDeleteMemo = "UPDATE memo SET deleted = 1, update_time = ? WHERE id = ?";
// Colour has a time of its own: a colour change leaves update_time alone, and a content change
// leaves color_update_time alone.
const char *const kSetMemoColor = "UPDATE memo SET color = ?, color_update_time = ? WHERE id = ?";
const char *const kSetMemoContent = "UPDATE memo SET content = ?, update_time = ? WHERE id = ?";
const char *const kSetMemoPlace = "UPDATE memo SET book_id = ?, chapter_id = ?, location = ?, update_time = ? "
                                  "WHERE id = ?";
const char *const kSelectMemo = "SELECT id, color, content, update_time, color_update_time, book_id, chapter_id, "
                                "location FROM memo WHERE id = ? AND uid = ? AND deleted = 0";

// The book is part of the key here, so the same local id used in two books names two different
// entries.
const char *const kOutlineByLocalId = "SELECT id FROM outline WHERE uid = ? AND book_id = ? AND installation = ? "
                                      "AND local_id = ? AND local_id > 0";
// Gives the position after the last entry: orders 0, 1 and 4 give 5. In a book without entries MAX
// is NULL, and COALESCE turns that into 0.
const char *const kNextOutlineOrder = "SELECT COALESCE(MAX(order_num) + 1, 0) FROM outline WHERE book_id = ?";
const char *const kInsertOutline = "INSERT INTO outline (uid, book_id, installation, local_id, type, title, content, "
                                   "order_num, create_time, update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const kOwnOutline = "SELECT id FROM outline WHERE id = ? AND book_id = ? AND uid = ?";
const char *const kEditOutline = "UPDATE outline SET type = ?, title = ?, content = ?, update_time = ? WHERE id = ?";
const char *const kDeleteOutline = "DELETE FROM outline WHERE id = ?";
// Entries that share an order_num fall back to id order, which keeps the sequence stable. The
// author is not checked here, so callers have to establish that the book is theirs.
const char *const kSelectOutlines = "SELECT book_id, id, order_num, type, title, content, create_time FROM outline "
                                    "WHERE book_id = ? ORDER BY order_num, id";
const char *const kSetOutlineOrder = "UPDATE outline SET order_num = ? WHERE id = ?";

// The first save stores version 1. Later saves hit the conflict on uid, where the bare version
// means the stored row's value, so the next ones give 2, 3 and so on.
const char *const kSaveOwnWords = "INSERT INTO sensitive (uid, words, version) VALUES (?, ?, 1) "
                                  "ON CONFLICT (uid) DO UPDATE SET words = excluded.words, version = version + 1";
const char *const kSelectWords = "SELECT words, version FROM sensitive WHERE uid = ?";
const char *const kSelectSystemData = "SELECT data, version FROM system_data WHERE name = ?";
const char *const kSelectChanges = "SELECT id, book_id, chapter_id, change_type, extra FROM change_item "
                                   "WHERE uid = ? AND acknowledged = 0 ORDER BY id";
const char *const kAcknowledge = "UPDATE change_item SET acknowledged = 1 WHERE uid = ? AND id <= ?";
const char *const kSelectOffer = "SELECT version_code, name, url, update_log, channel, forced FROM update_offer "
                                 "WHERE os = ? AND (channel = ? OR channel = '')";

// Expects rows with the column order of kSelectOutlines, with book_id first and the entry's own id
// second.
QJsonObject outlineObject(const QVariantList &row)
{
    return QJsonObject{
        {QStringLiteral("book_id"), row.value(0).toLongLong()},
        {QStringLiteral("outline_id"), row.value(1).toLongLong()},
        {QStringLiteral("order_num"), row.value(2).toInt()},
        {QStringLiteral("type"), row.value(3).toInt()},
        {QStringLiteral("title"), row.value(4).toString()},
        {QStringLiteral("content"), row.value(5).toString()},
        {QStringLiteral("create_time"), row.value(6).toLongLong()},
    };
}
}

QJsonValue ServiceState::addMemo(ServiceCall &call)
{
    const QString content = call.text(QStringLiteral("content"));
    const QString color = call.text(QStringLiteral("color"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    // The memo's local id travels only in the job header.
    const qint64 localId = call.headerField(UserDataField::LocalMemoId);
    const QString installation = call.installation();
    // With no match the row is empty, and value(0) then yields an invalid QVariant that converts
    // to 0, which leads to the insert. A match returns the stored id and leaves the stored content
    // and colour as they are, so resending an add changes nothing.
    qint64 memoId = selectOne(kMemoByLocalId, {call.uid, installation, localId}).value(0).toLongLong();
    if (memoId <= 0)
        memoId = exec(kInsertMemo, {call.uid, installation, localId, content, color, time, time});
    return QJsonObject{{QStringLiteral("memo_id"), memoId}};
}

// The row stays in the table with deleted set to 1. The lookups by memo id skip such rows, so
// deleting the same memo twice ends in not found the second time.
QJsonValue ServiceState::deleteMemo(ServiceCall &call)
{
    const qint64 memoId = call.number(QStringLiteral("memo_id"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    if (selectOne(kOwnMemo, {memoId, call.uid}).isEmpty())
        throwNotFound(QStringLiteral("memo"));
    exec(kDeleteMemo, {time, memoId});
    return QJsonObject();
}

// Only the parts the request carries change.
QJsonValue ServiceState::editMemo(ServiceCall &call)
{
    const qint64 memoId = call.number(QStringLiteral("memo_id"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    // Checked once before the separate updates, since none of them looks at uid. A memo that
    // exists but comes with no editable field still gets a successful, empty answer.
    if (selectOne(kOwnMemo, {memoId, call.uid}).isEmpty())
        throwNotFound(QStringLiteral("memo"));
    if (call.has(QStringLiteral("color")))
        exec(kSetMemoColor, {call.text(QStringLiteral("color")), time, memoId});
    if (call.has(QStringLiteral("content")))
        exec(kSetMemoContent, {call.text(QStringLiteral("content")), time, memoId});
    // The place is stored as a whole, with location as the switch: book_id and chapter_id are read
    // only when location is present, so sending them without it moves nothing.
    if (call.has(QStringLiteral("location"))) {
        exec(kSetMemoPlace, {call.number(QStringLiteral("book_id")), call.number(QStringLiteral("chapter_id")),
                             call.text(QStringLiteral("location")), time, memoId});
    }
    return QJsonObject();
}

QJsonValue ServiceState::memoDetail(ServiceCall &call)
{
    // Ownership and deletion are part of the query, so an unknown memo, a deleted one and another
    // author's all give the same not found answer.
    const QVariantList row = selectOne(kSelectMemo, {call.number(QStringLiteral("memo_id")), call.uid});
    if (row.isEmpty())
        throwNotFound(QStringLiteral("memo"));
    return QJsonObject{
        {QStringLiteral("id"), row.value(0).toLongLong()},
        {QStringLiteral("color"), row.value(1).toString()},
        {QStringLiteral("content"), row.value(2).toString()},
        {QStringLiteral("update_time"), row.value(3).toLongLong()},
        {QStringLiteral("color_update_time"), row.value(4).toLongLong()},
        {QStringLiteral("book_id"), row.value(5).toLongLong()},
        {QStringLiteral("chapter_id"), row.value(6).toLongLong()},
        {QStringLiteral("location"), row.value(7).toString()},
    };
}

// Works like addMemo: a local id already known for this author, book and installation returns the
// existing outline_id, and anything else appends a new entry at the end of the book.
QJsonValue ServiceState::addOutline(ServiceCall &call)
{
    const qint64 localId = call.number(QStringLiteral("local_id"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 type = call.number(QStringLiteral("type"));
    const QString title = call.text(QStringLiteral("title"));
    const QString content = call.text(QStringLiteral("content"));
    // The insert would accept any book id, so the book is checked before the outline table is
    // touched.
    ownBook(call.uid, bookId);
    const QString installation = call.installation();
    qint64 outlineId = selectOne(kOutlineByLocalId, {call.uid, bookId, installation, localId}).value(0).toLongLong();
    if (outlineId <= 0) {
        // The position is computed in the same transaction as the insert that uses it. Entries at
        // 0 and 2, left after a deletion, put the new one at 3; the gap is not filled.
        const qint64 order = selectOne(kNextOutlineOrder, {bookId}).value(0).toLongLong();
        outlineId =
            exec(kInsertOutline, {call.uid, bookId, installation, localId, type, title, content, order, time, time});
    }
    return QJsonObject{{QStringLiteral("local_id"), localId}, {QStringLiteral("book_id"), bookId},
                       {QStringLiteral("outline_id"), outlineId}, {QStringLiteral("type"), type}};
}

// Type, title and content are replaced together, unlike editMemo, which goes field by field. The
// position in the book is not touched.
QJsonValue ServiceState::editOutline(ServiceCall &call)
{
    const qint64 type = call.number(QStringLiteral("type"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 outlineId = call.number(QStringLiteral("outline_id"));
    const QString title = call.text(QStringLiteral("title"));
    const QString content = call.text(QStringLiteral("content"));
    // The entry has to match the book as well as the author: a right outline_id with the wrong
    // book_id is refused.
    if (selectOne(kOwnOutline, {outlineId, bookId, call.uid}).isEmpty())
        throwNotFound(QStringLiteral("outline entry"));
    exec(kEditOutline, {type, title, content, time, outlineId});
    return QJsonObject();
}

// Removes the row itself, where deleteMemo just marks it. The other entries keep their order_num,
// and the gap does not affect sorting. Adding with the same local id afterwards creates a new
// entry.
QJsonValue ServiceState::deleteOutline(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 outlineId = call.number(QStringLiteral("outline_id"));
    if (selectOne(kOwnOutline, {outlineId, bookId, call.uid}).isEmpty())
        throwNotFound(QStringLiteral("outline entry"));
    exec(kDeleteOutline, {outlineId});
    return QJsonObject();
}

QJsonValue ServiceState::moveOutline(ServiceCall &call)
{
    // The 1 matches the position of the entry's id in kSelectOutlines, where book_id is column 0.
    // It has to follow if that column list changes.
    static const Reorder kOutlines{kSelectOutlines, 1, kSetOutlineOrder, "from_outline_id", "to_outline_id",
                                   "outline entry"};
    return reorder(call, kOutlines);
}

QJsonValue ServiceState::outlineDetail(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 outlineId = call.number(QStringLiteral("outline_id"));
    // This is the ownership check for the whole lookup, as kSelectOutlines filters by book alone.
    ownBook(call.uid, bookId);
    // Searches the book's full list, so an entry of another book is not found even if its id
    // exists.
    for (const QVariantList &row : select(kSelectOutlines, {bookId})) {
        if (row.value(1).toLongLong() != outlineId)
            continue;
        QJsonObject entry = outlineObject(row);
        // The detail reply is the list entry without its position, which keeps one conversion for
        // both operations.
        entry.remove(QStringLiteral("order_num"));
        return entry;
    }
    throwNotFound(QStringLiteral("outline entry"));
}

// The array follows the order of kSelectOutlines, and a book without entries gives an empty array
// rather than an error.
QJsonValue ServiceState::outlineList(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    ownBook(call.uid, bookId);
    QJsonArray entries;
    for (const QVariantList &row : select(kSelectOutlines, {bookId}))
        entries.append(outlineObject(row));
    return QJsonObject{{QStringLiteral("all_outline"), entries}};
}

QJsonValue ServiceState::editSensitive(ServiceCall &call)
{
    // Replaces the author's whole list and raises the version even when the words are the same as
    // before.
    exec(kSaveOwnWords, {call.uid, call.text(QStringLiteral("words"))});
    return QJsonObject();
}

// Type 1 is the common list (kept under author 0), type 2 the author's own.
QJsonValue ServiceState::sensitiveWords(ServiceCall &call)
{
    const qint64 type = call.number(QStringLiteral("sensitive_type"));
    if (type != 1 && type != 2)
        throwServiceError(ServiceCode::BadRequest, QStringLiteral("缺少字段或字段无效：sensitive_type"));
    // An author who has saved nothing gets an empty text with version 0, below the 1 that the
    // first save stores.
    const QVariantList row = selectOne(kSelectWords, {type == 1 ? 0 : call.uid});
    return QJsonObject{{QStringLiteral("sensitiveWords"), row.value(0).toString()},
                       {QStringLiteral("sensitive_type"), type},
                       {QStringLiteral("version"), row.isEmpty() ? 0 : row.value(1).toInt()}};
}

QJsonValue ServiceState::nameData(ServiceCall &)
{
    // A missing row is no error: value() gives defaults, so the reply carries version 0 and an
    // empty array. Stored data that does not parse as a JSON array also comes out as an empty
    // array.
    const QVariantList row = selectOne(kSelectSystemData, {QStringLiteral("names")});
    return QJsonObject{{QStringLiteral("version"), row.value(1).toInt()},
                       {QStringLiteral("data"), QJsonDocument::fromJson(row.value(0).toByteArray()).array()}};
}

QJsonValue ServiceState::levels(ServiceCall &)
{
    const QVariantList row = selectOne(kSelectSystemData, {QStringLiteral("levels")});
    return QJsonObject{{QStringLiteral("version"), row.value(1).toInt()},
                       {QStringLiteral("data"), QJsonDocument::fromJson(row.value(0).toByteArray()).array()}};
}

QJsonValue ServiceState::systemVersions(ServiceCall &)
{
    // Reads just the version column, with 0 for a name that has no row.
    const auto versionOf = [this](const char *name) {
        return selectOne(kSelectSystemData, {QLatin1String(name)}).value(1).toInt();
    };
    // The sensitiveVersion is that of the common list under uid 0; the author's own version comes
    // from sensitiveWords.
    return QJsonObject{{QStringLiteral("cateVersion"), versionOf("categories")},
                       {QStringLiteral("sensitiveVersion"), selectOne(kSelectWords, {0}).value(1).toInt()},
                       {QStringLiteral("peopleNameDataVersion"), versionOf("names")},
                       {QStringLiteral("levelVersion"), versionOf("levels")}};
}

// The content is a bare array, oldest change first. Reading does not mark anything, so the same
// changes come back until acknowledgeChanges covers them.
QJsonValue ServiceState::changeList(ServiceCall &call)
{
    QJsonArray changes;
    for (const QVariantList &row : select(kSelectChanges, {call.uid})) {
        changes.append(QJsonObject{{QStringLiteral("id"), row.value(0).toLongLong()},
                                   {QStringLiteral("book_id"), row.value(1).toLongLong()},
                                   {QStringLiteral("chapter_id"), row.value(2).toLongLong()},
                                   {QStringLiteral("change_type"), row.value(3).toInt()},
                                   {QStringLiteral("extra"), row.value(4).toString()}});
    }
    return changes;
}

// Every change up to the task id has been replayed.
QJsonValue ServiceState::acknowledgeChanges(ServiceCall &call)
{
    // With changes 3, 5 and 9 pending, task id 5 settles 3 and 5 and leaves 9 for the next
    // changeList. The uid keeps other authors' changes pending.
    exec(kAcknowledge, {call.uid, call.number(QStringLiteral("task_id"))});
    return QJsonObject();
}

// Status 0 no newer version, 1 an optional update, 2 a forced one.
QJsonValue ServiceState::appVersion(ServiceCall &call)
{
    const QString os = call.text(QStringLiteral("os"));
    const QString channel = call.text(QStringLiteral("channel"));
    const qint64 versionCode = call.number(QStringLiteral("version_code"));
    const QVariantList offer = selectOne(kSelectOffer, {os, channel});
    // The comparison is strict: an offer of version 12 is new to a client at 11 but not to one at
    // 12. Having no offer counts as not newer.
    const bool newer = !offer.isEmpty() && offer.value(0).toLongLong() > versionCode;
    // Without an update the reply echoes the client's own version code, not that of the offer.
    if (!newer)
        return QJsonObject{{QStringLiteral("status"), 0}, {QStringLiteral("version_code"), versionCode},
                           {QStringLiteral("channel"), channel}};
    return QJsonObject{{QStringLiteral("status"), offer.value(5).toInt() != 0 ? 2 : 1},
                       {QStringLiteral("version_code"), offer.value(0).toLongLong()},
                       {QStringLiteral("name"), offer.value(1).toString()},
                       {QStringLiteral("url"), offer.value(2).toString()},
                       {QStringLiteral("update_log"), offer.value(3).toString()},
                       {QStringLiteral("channel"), channel}};
}
