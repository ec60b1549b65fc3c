/*
 * Answers the client's calls on chapters: creating, reading, editing, moving and keeping versions.
 * Each handler calls ownBook or ownChapter before it reads or changes chapters, because most
 * statements here don't check the author themselves. Rows come in one fixed column order and
 * become JSON through chapterObject, from which the handlers take the whole or only the menu part.
 * Order numbers run from 1 through the whole book, across its volumes, and the move handlers close
 * any gaps by renumbering all chapters. The update time decides whether an edit still applies.
 */
#include "servicestate.h"

#include <QJsonArray>

#include "serviceutil.h"

namespace {
// The columns chapterObject reads, in its order.
#define CHAPTER_COLUMNS "id, book_id, volume_id, chapter_name, content, order_num, status, create_time, " \
                        "update_time, local_id"
// Needs the chapter, its book and the author to agree, so one query settles both existence and
// ownership.
const char *const kSelectChapter = "SELECT " CHAPTER_COLUMNS " FROM chapter WHERE id = ? AND book_id = ? AND uid = ?";
// Equal order numbers are settled by the lower id. moveChapterList relies on this when two
// chapters are given the same place.
const char *const kSelectBookChapters = "SELECT " CHAPTER_COLUMNS " FROM chapter WHERE book_id = ? "
                                        "ORDER BY order_num, id";
// Looks for a chapter this installation has already sent. Local ids of 0 or less never match, so
// chapters without one are always inserted.
const char *const kChapterByLocalId = "SELECT id FROM chapter WHERE uid = ? AND book_id = ? AND installation = ? "
                                      "AND local_id = ? AND local_id > 0";
// The first chapter of a book gets 1, in step with renumberChapters, which also counts from 1. The
// highest number is taken over all volumes.
const char *const kNextChapterOrder = "SELECT COALESCE(MAX(order_num) + 1, 1) FROM chapter WHERE book_id = ?";
const char *const kInsertChapter = "INSERT INTO chapter (uid, book_id, volume_id, installation, local_id, chapter_name, "
                                   "content, order_num, create_time, update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const kSetChapterStatus = "UPDATE chapter SET status = ?, update_time = ? WHERE id = ?";
const char *const kDeleteChapterVersions = "DELETE FROM chapter_version WHERE chapter_id = ?";
const char *const kDeleteChapter = "DELETE FROM chapter WHERE id = ?";
const char *const kSetChapterName = "UPDATE chapter SET chapter_name = ?, update_time = ? WHERE id = ?";
const char *const kSetChapterContent = "UPDATE chapter SET content = ?, update_time = ? WHERE id = ?";
// Leaves update_time alone, as does the statement for the order below. Otherwise a mere move would
// make the chapter look newer, and editChapter would refuse an edit written before the move.
const char *const kSetChapterPlace = "UPDATE chapter SET volume_id = ?, order_num = ? WHERE id = ?";
const char *const kSetChapterOrder = "UPDATE chapter SET order_num = ? WHERE id = ?";
const char *const kInsertVersion = "INSERT INTO chapter_version (uid, chapter_id, chapter_name, content, create_time) "
                                   "VALUES (?, ?, ?, ?, ?)";
// Newest first; of versions with the same time, the one stored last comes first.
const char *const kSelectVersions = "SELECT id, content, create_time FROM chapter_version WHERE chapter_id = ? "
                                    "ORDER BY create_time DESC, id DESC";

// Going through QVariant accepts both a JSON number and a string of digits. A missing key gives 0,
// which the callers treat as not given.
qint64 numberIn(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toVariant().toLongLong();
}

// Keeps what a table of contents needs and drops the text, so a list of chapters stays small.
QJsonObject menuItem(const QJsonObject &chapter)
{
    QJsonObject item;
    for (const char *key : {"book_id", "chapter_id", "order_num", "chapter_name", "status", "volume_id"})
        item.insert(QLatin1String(key), chapter.value(QLatin1String(key)));
    return item;
}
}

// Reads the row by position, so a column added to CHAPTER_COLUMNS belongs at its end. Other
// methods use positions too: chapterOrder takes 0 for the id, and moveChapterList takes 2 for the
// volume and 5 for the order number. The word count is worked out from the text on each call.
QJsonObject ServiceState::chapterObject(const QVariantList &row) const
{
    const QString content = row.value(4).toString();
    return QJsonObject{
        {QStringLiteral("chapter_id"), row.value(0).toLongLong()},
        {QStringLiteral("book_id"), row.value(1).toLongLong()},
        {QStringLiteral("volume_id"), row.value(2).toLongLong()},
        {QStringLiteral("chapter_name"), row.value(3).toString()},
        {QStringLiteral("content"), content},
        {QStringLiteral("order_num"), row.value(5).toInt()},
        {QStringLiteral("status"), row.value(6).toInt()},
        {QStringLiteral("create_time"), row.value(7).toLongLong()},
        {QStringLiteral("update_time"), row.value(8).toLongLong()},
        {QStringLiteral("local_id"), row.value(9).toLongLong()},
        {QStringLiteral("word_count"), wordCountOf(content)},
    };
}

namespace {
// The two ids by which a request names a chapter, kept together because the ownership check needs
// both.
struct ChapterKey
{
    qint64 bookId;
    qint64 chapterId;
};

ChapterKey chapterKeyOf(const ServiceCall &call)
{
    return {call.number(QStringLiteral("book_id")), call.number(QStringLiteral("chapter_id"))};
}
}

// Returns the row it checked, so callers that need the chapter's data don't query it again.
QVariantList ServiceState::ownChapter(qint64 uid, qint64 bookId, qint64 chapterId)
{
    const QVariantList row = selectOne(kSelectChapter, {chapterId, bookId, uid});
    if (row.isEmpty())
        throwNotFound(QStringLiteral("chapter"));
    return row;
}

// Gives the ids of all the book's chapters in reading order, recycled ones included, so a
// renumbering leaves none of them out.
QList<qint64> ServiceState::chapterOrder(qint64 bookId)
{
    QList<qint64> order;
    for (const QVariantList &row : select(kSelectBookChapters, {bookId}))
        order.append(row.value(0).toLongLong());
    return order;
}

// The first id gets 1, the next 2, and so on without gaps. The list must hold all the chapters of
// the book: one left out would keep its old number and could share it with another.
void ServiceState::renumberChapters(const QList<qint64> &ordered)
{
    for (int i = 0; i < ordered.size(); ++i)
        exec(kSetChapterOrder, {i + 1, ordered.at(i)});
}

// Creates an empty chapter at the end of the book; the text comes later through editChapter. A
// repeated call finds the existing chapter by its local id and changes nothing, though the answer
// repeats the name from the request.
QJsonValue ServiceState::addChapter(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 volumeId = call.number(QStringLiteral("volume_id"));
    const qint64 localId = call.number(QStringLiteral("local_id"));
    const QString name = call.text(QStringLiteral("chapter_name"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownBook(call.uid, bookId);
    // The volume must belong to the same book, or the chapter would hang in a volume that the
    // book's own list doesn't show.
    ownVolume(call.uid, bookId, volumeId);
    const QString installation = call.installation();
    qint64 chapterId = selectOne(kChapterByLocalId, {call.uid, bookId, installation, localId}).value(0).toLongLong();
    if (chapterId <= 0) {
        const qint64 order = selectOne(kNextChapterOrder, {bookId}).value(0).toLongLong();
        chapterId = exec(kInsertChapter,
                         {call.uid, bookId, volumeId, installation, localId, name, QString(), order, time, time});
    }
    return QJsonObject{{QStringLiteral("book_id"), bookId}, {QStringLiteral("local_id"), localId},
                       {QStringLiteral("chapter_id"), chapterId}, {QStringLiteral("chapter_name"), name}};
}

// Creates several chapters in one call, with their texts. The answer has one element for each
// element of the request, in the same order and with its local id, so the client can match the new
// ids to its own.
QJsonValue ServiceState::batchCreateChapters(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QJsonArray list = call.jsonArray(QStringLiteral("list"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownBook(call.uid, bookId);
    QJsonArray created;
    for (const QJsonValue &value : list) {
        const QJsonObject element = value.toObject();
        const qint64 localId = numberIn(element, "local_id");
        const qint64 volumeId = numberIn(element, "volume_id");
        ownVolume(call.uid, bookId, volumeId);
        const QString name = element.value(QStringLiteral("chapter_name")).toString();
        // Looked up anew for each element, so a positive local id that occurs twice in the list
        // finds the chapter inserted a moment before.
        qint64 chapterId =
            selectOne(kChapterByLocalId, {call.uid, bookId, call.installation(), localId}).value(0).toLongLong();
        if (chapterId <= 0) {
            // The highest number is read again after each insert: in a book that ends at 2, three
            // new chapters get 3, 4 and 5.
            const qint64 order = selectOne(kNextChapterOrder, {bookId}).value(0).toLongLong();
            // An element may bring its own time. Without a positive one it takes the time of the
            // whole call.
            const qint64 chapterTime = numberIn(element, "update_time") > 0 ? numberIn(element, "update_time") : time;
            chapterId = exec(kInsertChapter, {call.uid, bookId, volumeId, call.installation(), localId, name,
                                              element.value(QStringLiteral("content")).toString(), order,
                                              chapterTime, chapterTime});
        }
        created.append(QJsonObject{{QStringLiteral("book_id"), bookId}, {QStringLiteral("local_id"), localId},
                                   {QStringLiteral("chapter_id"), chapterId},
                                   {QStringLiteral("volume_id"), volumeId},
                                   {QStringLiteral("chapter_name"), name}});
    }
    return created;
}

// Sets the status and stamps the time, so an edit made before the recycling counts as a conflict
// in editChapter afterwards.
QJsonValue ServiceState::recycleChapter(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    const qint64 status = call.zeroOrOne(QStringLiteral("status"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownChapter(call.uid, key.bookId, key.chapterId);
    exec(kSetChapterStatus, {status, time, key.chapterId});
    return QJsonObject();
}

QJsonValue ServiceState::deleteChapter(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    ownChapter(call.uid, key.bookId, key.chapterId);
    // The versions refer to the chapter by id, so they go along with it and aren't left without an
    // owner. The remaining chapters keep their order numbers, and the gap stays until the next
    // move.
    exec(kDeleteChapterVersions, {key.chapterId});
    exec(kDeleteChapter, {key.chapterId});
    return QJsonObject();
}

QJsonValue ServiceState::chapterInfo(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    // The answer is an array even though it holds one chapter, with the same fields as an entry in
    // the chapter list.
    return QJsonArray{menuItem(chapterObject(ownChapter(call.uid, key.bookId, key.chapterId)))};
}

QJsonValue ServiceState::chapterList(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QString order = call.text(QStringLiteral("order"), QStringLiteral("asc"));
    ownBook(call.uid, bookId);
    QJsonArray menu;
    int words = 0;
    for (const QVariantList &row : select(kSelectBookChapters, {bookId})) {
        const QJsonObject chapter = chapterObject(row);
        // The menu shows chapters of any status, but only those with status 1 add to the word
        // total, the same rule as in bookObject.
        if (chapter.value(QStringLiteral("status")).toInt() == 1)
            words += chapter.value(QStringLiteral("word_count")).toInt();
        // Only an exact desc reverses the list. The answer repeats the order text as it was sent.
        if (order == QLatin1String("desc"))
            menu.prepend(menuItem(chapter));
        else
            menu.append(menuItem(chapter));
    }
    return QJsonObject{{QStringLiteral("order"), order}, {QStringLiteral("word_num"), words},
                       {QStringLiteral("menu"), menu}};
}

QJsonValue ServiceState::chapterContent(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    QJsonObject chapter = chapterObject(ownChapter(call.uid, key.bookId, key.chapterId));
    // The local id has meaning only for the installation that sent it, so it is taken out of this
    // answer.
    chapter.remove(QStringLiteral("local_id"));
    return chapter;
}

// The chapters named by c_ids, or without ids those from order_num on, at
// most limit of them (0: all).
QJsonValue ServiceState::chaptersByIds(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 fromOrder = call.number(QStringLiteral("order_num"), 0);
    const qint64 limit = call.number(QStringLiteral("limit"), 0);
    // Empty parts are skipped, so 5,,9 gives two ids, and an empty text gives an empty list, which
    // switches to the selection by order number.
    const QStringList ids = call.text(QStringLiteral("c_ids"), QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ownBook(call.uid, bookId);
    QJsonArray chapters;
    for (const QVariantList &row : select(kSelectBookChapters, {bookId})) {
        const QJsonObject chapter = chapterObject(row);
        const QString id = QString::number(row.value(0).toLongLong());
        // Given ids win, and order_num is then ignored. They are compared as text, so 7 matches
        // chapter 7 but 07 doesn't. The result follows the order of the book, not that of the ids.
        const bool wanted = ids.isEmpty() ? chapter.value(QStringLiteral("order_num")).toInt() >= fromOrder
                                          : ids.contains(id);
        // The limit counts chosen chapters, not rows passed: from order 3 with limit 2, a book
        // numbered 1 to 5 gives chapters 3 and 4.
        if (wanted && (limit <= 0 || chapters.size() < limit))
            chapters.append(chapter);
    }
    return chapters;
}

// An edit made before the service's own version of the chapter is not
// applied: the author's client keeps both and asks which to keep.
QJsonValue ServiceState::editChapter(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    const qint64 time = call.number(QStringLiteral("update_time"));
    const QJsonObject chapter = chapterObject(ownChapter(call.uid, key.bookId, key.chapterId));
    // Only an older time is a conflict. With a stored time of 100, an edit of 99 is refused and
    // one of 100 is applied. It is decided once, before the writes, so stamping the name can't
    // affect the decision on the text.
    const bool conflict = time < chapter.value(QStringLiteral("update_time")).toVariant().toLongLong();
    // Only what the request contains is changed, so a call may set the name, the text, both or
    // neither.
    if (!conflict && call.has(QStringLiteral("chapter_name")))
        exec(kSetChapterName, {call.text(QStringLiteral("chapter_name")), time, key.chapterId});
    if (!conflict && call.has(QStringLiteral("content")))
        exec(kSetChapterContent, {call.text(QStringLiteral("content")), time, key.chapterId});
    // A conflict is an ordinary answer and not an error; the client learns of it from this flag.
    // The volume comes from the stored row.
    return QJsonObject{{QStringLiteral("book_id"), key.bookId}, {QStringLiteral("chapter_id"), key.chapterId},
                       {QStringLiteral("volume_id"), chapter.value(QStringLiteral("volume_id"))},
                       {QStringLiteral("conflict"), conflict}};
}

// One move: the chapter goes before (direction 0) or after the target
// chapter, or to the end of the target volume when there is no target.
QJsonValue ServiceState::moveChapter(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QJsonArray moves = call.jsonArray(QStringLiteral("move_order"));
    ownBook(call.uid, bookId);
    for (const QJsonValue &value : moves) {
        const QJsonObject move = value.toObject();
        const qint64 from = numberIn(move, "from_chapter_id");
        const qint64 to = numberIn(move, "to_chapter_id");
        const qint64 volumeId = numberIn(move, "to_volume_id");
        // Both ends are checked for each move, since a list may name chapters or volumes of
        // another book.
        ownChapter(call.uid, bookId, from);
        ownVolume(call.uid, bookId, volumeId);
        // Read again for each move, so a move starts from the result of the one before.
        QList<qint64> order = chapterOrder(bookId);
        order.removeOne(from);
        // The end of the book's list, used when there is no target or it isn't in this book. As
        // numbers run through the whole book, this also makes the chapter the last of its new
        // volume.
        int place = order.size();
        // The place is counted in the list without the moved chapter. Moving 1 after 3 in 1, 2, 3,
        // 4 leaves 2, 3, 4; chapter 3 stands at index 1, so the place is 2 and the result is 2, 3,
        // 1, 4.
        if (to > 0 && order.contains(to))
            place = order.indexOf(to) + (numberIn(move, "direction") != 0 ? 1 : 0);
        order.insert(place, from);
        // The 0 is only a filler: the statement sets volume and order together, and the
        // renumbering in the next step gives the chapter its real number.
        exec(kSetChapterPlace, {volumeId, 0, from});
        renumberChapters(order);
    }
    return QJsonObject();
}

// The list form: each element places one chapter by its volume and order
// number.
QJsonValue ServiceState::moveChapterList(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QJsonArray moves = call.jsonArray(QStringLiteral("move_order"));
    ownBook(call.uid, bookId);
    for (const QJsonValue &value : moves) {
        const QJsonObject move = value.toObject();
        const QVariantList row = ownChapter(call.uid, bookId, numberIn(move, "chapter_id"));
        // A missing volume or order number keeps the chapter's present one, so an element may
        // change just one of the two.
        const qint64 volumeId = move.contains(QStringLiteral("volume_id")) ? numberIn(move, "volume_id")
                                                                          : row.value(2).toLongLong();
        ownVolume(call.uid, bookId, volumeId);
        const qint64 order = move.contains(QStringLiteral("order_num")) ? numberIn(move, "order_num")
                                                                       : row.value(5).toLongLong();
        exec(kSetChapterPlace, {volumeId, order, row.value(0)});
    }
    // Done once after all elements, so that the numbers in the request aren't shifted halfway
    // through. Suppose chapters 11, 12 and 13 stand at 1, 2 and 3, and 13 is placed at 1: it ties
    // with 11, the lower id goes first, and the order becomes 11, 13, 12.
    renumberChapters(chapterOrder(bookId));
    return QJsonObject();
}

// Keeps a copy of a text beside the chapter. The chapter itself and its update time stay as they
// are, and the version's time is the one the client sends.
QJsonValue ServiceState::storeChapterVersion(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    const QString content = call.text(QStringLiteral("content"));
    const QString name = call.text(QStringLiteral("chapter_name"));
    const qint64 created = call.number(QStringLiteral("create_time"));
    ownChapter(call.uid, key.bookId, key.chapterId);
    exec(kInsertVersion, {call.uid, key.chapterId, name, content, created});
    return QJsonObject();
}

// Returns the chapter's present text as origin and its stored versions as blade, newest first, so
// that a client can compare them.
QJsonValue ServiceState::chapterVersions(ServiceCall &call)
{
    const ChapterKey key = chapterKeyOf(call);
    const QJsonObject chapter = chapterObject(ownChapter(call.uid, key.bookId, key.chapterId));
    QJsonArray blade;
    for (const QVariantList &row : select(kSelectVersions, {key.chapterId})) {
        blade.append(QJsonObject{{QStringLiteral("id"), row.value(0).toLongLong()},
                                 {QStringLiteral("content"), row.value(1).toString()},
                                 {QStringLiteral("create_time"), row.value(2).toLongLong()},
                                 {QStringLiteral("word_num"), wordCountOf(row.value(1).toString())}});
    }
    // The createTime of the present text is the chapter's update time, the moment this text was
    // last written and so the one to set against the versions' times. Here the time and the word
    // count are strings, while in the versions they are numbers.
    const QJsonObject origin{
        {QStringLiteral("book_id"), key.bookId},
        {QStringLiteral("chapter_id"), key.chapterId},
        {QStringLiteral("content"), chapter.value(QStringLiteral("content"))},
        {QStringLiteral("createTime"),
         QString::number(chapter.value(QStringLiteral("update_time")).toVariant().toLongLong())},
        {QStringLiteral("word_count"), QString::number(chapter.value(QStringLiteral("word_count")).toInt())},
    };
    return QJsonObject{{QStringLiteral("origin"), origin}, {QStringLiteral("blade"), blade}};
}
