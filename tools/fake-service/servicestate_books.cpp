/*
 * Answers the client's calls on books and volumes from the database. The statements that edit,
 * recycle or delete a row name it by id alone, so their handlers must first call ownBook or
 * ownVolume, which throw when the row isn't the caller's. Adding is repeatable: a client names a
 * new object by its installation and local id, and a second call with the same pair gets the id of
 * the first. Recycling only sets a status, while deleting a book removes its parts as well.
 */
#include "servicestate.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "serviceutil.h"

namespace {
const char *const kOwnBook = "SELECT id FROM book WHERE id = ? AND uid = ?";
// A local id of 0 or less never matches, so an object sent without a real local id is inserted as
// a new row each time.
const char *const kBookByLocalId = "SELECT id FROM book WHERE uid = ? AND installation = ? AND local_id = ? "
                                   "AND local_id > 0";
const char *const kInsertBook = "INSERT INTO book (uid, installation, local_id, book_name, cover, create_time, "
                                "update_time) VALUES (?, ?, ?, ?, ?, ?, ?)";
const char *const kSelectBook = "SELECT id, uid, book_name, cate_id, channel_type, cover, create_time, "
                                "first_cate_id, intro, update_time, status FROM book WHERE id = ? AND uid = ?";
// Only chapters with status 1 count towards the book's chapter and word numbers.
const char *const kSelectBookTexts = "SELECT content FROM chapter WHERE book_id = ? AND status = 1";
const char *const kSetBookStatus = "UPDATE book SET status = ?, update_time = ? WHERE id = ?";
const char *const kEditBook = "UPDATE book SET book_name = ?, intro = ?, channel_type = ?, cate_id = ?, "
                              "first_cate_id = ?, cover = ?, update_time = ? WHERE id = ?";
// Run from first to last, each with the book's id. The versions must go first, because their
// statement finds them through the chapter rows that the second one deletes.
const char *const kDeleteBookParts[] = {
    "DELETE FROM chapter_version WHERE chapter_id IN (SELECT id FROM chapter WHERE book_id = ?)",
    "DELETE FROM chapter WHERE book_id = ?",
    "DELETE FROM volume WHERE book_id = ?",
    "DELETE FROM outline WHERE book_id = ?",
    "DELETE FROM book WHERE id = ?",
};
const char *const kSelectCategories = "SELECT data, version FROM system_data WHERE name = 'categories'";

// Volumes with the same order number are sorted by id, so the list has the same order on each
// call. The readers take the columns by position.
const char *const kSelectVolumes = "SELECT id, book_id, order_num, status, volume_name FROM volume "
                                   "WHERE book_id = ? ORDER BY order_num, id";
// Also ties the volume to the book, so a volume of the same author's other book is refused.
const char *const kOwnVolume = "SELECT id FROM volume WHERE id = ? AND book_id = ? AND uid = ?";
const char *const kVolumeByLocalId = "SELECT id FROM volume WHERE uid = ? AND book_id = ? AND installation = ? "
                                     "AND local_id = ? AND local_id > 0";
// A book without volumes gives 0, and one whose highest number is 2 gives 3. Recycled volumes
// count too, since the status isn't looked at.
const char *const kNextVolumeOrder = "SELECT COALESCE(MAX(order_num) + 1, 0) FROM volume WHERE book_id = ?";
const char *const kInsertVolume = "INSERT INTO volume (uid, book_id, installation, local_id, volume_name, order_num, "
                                  "update_time) VALUES (?, ?, ?, ?, ?, ?, ?)";
const char *const kRenameVolume = "UPDATE volume SET volume_name = ?, update_time = ? WHERE id = ?";
const char *const kSetVolumeStatus = "UPDATE volume SET status = ?, update_time = ? WHERE id = ?";
const char *const kSetVolumeOrder = "UPDATE volume SET order_num = ? WHERE id = ?";

// The top-level category that holds the category, itself at the top.
qint64 firstCategoryOf(const QJsonArray &tree, qint64 cateId, qint64 top = 0)
{
    for (const QJsonValue &value : tree) {
        const QJsonObject category = value.toObject();
        const qint64 id = category.value(QStringLiteral("cate_id")).toInt();
        // On the outer level top is 0 and the category itself becomes the answer for all below it;
        // deeper levels pass that id down unchanged. With the seeded categories, a search for 212
        // takes 201 on the outer level, hands it down and returns 201 when the child matches.
        const qint64 first = top > 0 ? top : id;
        if (id == cateId)
            return first;
        const qint64 inChildren = firstCategoryOf(category.value(QStringLiteral("children")).toArray(), cateId, first);
        // Only a positive result ends the search. A 0 means that this branch doesn't hold the
        // category, and the next sibling is tried.
        if (inChildren > 0)
            return inChildren;
    }
    // Stands for not found, so real category ids have to be greater than 0.
    return 0;
}
}

// Returns quietly when the book is the caller's and throws otherwise. A missing book and another
// author's book give the same answer.
void ServiceState::ownBook(qint64 uid, qint64 bookId)
{
    if (selectOne(kOwnBook, {bookId, uid}).isEmpty())
        throwNotFound(QStringLiteral("book"));
}

// The guard for changes to a volume. It needs no ownBook before it, because its query checks the
// author and the book together.
void ServiceState::ownVolume(qint64 uid, qint64 bookId, qint64 volumeId)
{
    if (selectOne(kOwnVolume, {volumeId, bookId, uid}).isEmpty())
        throwNotFound(QStringLiteral("volume"));
}

// A repeated call returns the book made by the first one and writes nothing, so a new name or
// cover in it is not taken over.
QJsonValue ServiceState::addBook(ServiceCall &call)
{
    const QString name = call.text(QStringLiteral("book_name"));
    const qint64 localId = call.number(QStringLiteral("local_id"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    const QString cover = call.text(QStringLiteral("cover"), QString());
    const QString installation = call.installation();
    // Without a matching row, value(0) gives an invalid variant, which turns into 0 and leads to
    // the insert below.
    qint64 bookId = selectOne(kBookByLocalId, {call.uid, installation, localId}).value(0).toLongLong();
    if (bookId <= 0)
        bookId = exec(kInsertBook, {call.uid, installation, localId, name, cover, time, time});
    return QJsonObject{{QStringLiteral("book_id"), bookId}, {QStringLiteral("local_id"), localId},
                       {QStringLiteral("uid"), call.uid}};
}

// Builds the full description of one book. The query filters on the author, so this is also the
// ownership check and bookInfo needs no other.
QJsonObject ServiceState::bookObject(qint64 uid, qint64 bookId)
{
    const QVariantList row = selectOne(kSelectBook, {bookId, uid});
    if (row.isEmpty())
        throwNotFound(QStringLiteral("book"));
    const QList<QVariantList> texts = select(kSelectBookTexts, {bookId});
    // The words are counted from the chapter texts on each call and not kept in the book row, so
    // there is no stored total to update when a chapter changes.
    int words = 0;
    for (const QVariantList &text : texts)
        words += wordCountOf(text.value(0).toString());
    return QJsonObject{
        {QStringLiteral("book_id"), row.value(0).toLongLong()},
        {QStringLiteral("author_id"), row.value(1).toLongLong()},
        {QStringLiteral("book_name"), row.value(2).toString()},
        {QStringLiteral("cate_id"), row.value(3).toLongLong()},
        {QStringLiteral("channel_type"), row.value(4).toLongLong()},
        {QStringLiteral("cover"), row.value(5).toString()},
        {QStringLiteral("create_time"), row.value(6).toLongLong()},
        {QStringLiteral("first_cate_id"), row.value(7).toLongLong()},
        {QStringLiteral("intro"), row.value(8).toString()},
        {QStringLiteral("update_time"), row.value(9).toLongLong()},
        {QStringLiteral("status"), row.value(10).toInt()},
        {QStringLiteral("chapter_count"), texts.size()},
        {QStringLiteral("word_num"), words},
    };
}

QJsonValue ServiceState::bookInfo(ServiceCall &call)
{
    return bookObject(call.uid, call.number(QStringLiteral("book_id")));
}

// Changes only the book's own row. Its volumes and chapters keep their status, so setting the book
// back brings them back as they were.
QJsonValue ServiceState::recycleBook(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 status = call.zeroOrOne(QStringLiteral("status"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownBook(call.uid, bookId);
    exec(kSetBookStatus, {status, time, bookId});
    return QJsonObject();
}

QJsonValue ServiceState::deleteBook(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    // Has to come before the deletes, which name the book by id alone and would remove another
    // author's book just as well.
    ownBook(call.uid, bookId);
    for (const char *statement : kDeleteBookParts)
        exec(statement, {bookId});
    return QJsonObject();
}

QJsonValue ServiceState::categories(ServiceCall &)
{
    const QVariantList row = selectOne(kSelectCategories);
    // Without a stored row this is an empty object, and the answer then holds only a version of 0.
    QJsonObject tree = QJsonDocument::fromJson(row.value(0).toByteArray()).object();
    tree.insert(QStringLiteral("version"), row.value(1).toInt());
    return tree;
}

// Overwrites all the editable fields at once, so a client sends the unchanged ones along too. The
// top-level category is not sent but worked out from the stored tree.
QJsonValue ServiceState::editBook(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QString name = call.text(QStringLiteral("book_name"));
    const QString intro = call.text(QStringLiteral("intro"));
    const qint64 channel = call.number(QStringLiteral("channel_type"));
    const qint64 cateId = call.number(QStringLiteral("cate_id"));
    const QString cover = call.text(QStringLiteral("cover"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownBook(call.uid, bookId);
    const QJsonObject tree = QJsonDocument::fromJson(selectOne(kSelectCategories).value(0).toByteArray()).object();
    // The two trees are joined into one list because the category is searched in both, whatever
    // channel was sent.
    QJsonArray all = tree.value(QStringLiteral("female")).toArray();
    for (const QJsonValue &male : tree.value(QStringLiteral("male")).toArray())
        all.append(male);
    // With the seeded tree, category 112 is stored with 101 as its first category. A category that
    // isn't in the tree is stored as sent, with 0 as its first category.
    exec(kEditBook, {name, intro, channel, cateId, firstCategoryOf(all, cateId), cover, time, bookId});
    // The category and the channel go back as strings here, while bookObject gives them as
    // numbers.
    return QJsonObject{
        {QStringLiteral("book_name"), name},
        {QStringLiteral("cate_id"), QString::number(cateId)},
        {QStringLiteral("channel_type"), QString::number(channel)},
        {QStringLiteral("cover"), cover},
        {QStringLiteral("intro"), intro},
    };
}

QJsonValue ServiceState::volumeList(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    // Anything other than desc, compared with case, means ascending.
    const bool descending = call.text(QStringLiteral("order"), QStringLiteral("asc")) == QLatin1String("desc");
    ownBook(call.uid, bookId);
    QJsonArray volumes;
    // Recycled volumes are listed as well; the client tells them apart by their status.
    for (const QVariantList &row : select(kSelectVolumes, {bookId})) {
        const QJsonObject volume{
            {QStringLiteral("id"), row.value(0).toLongLong()},
            {QStringLiteral("book_id"), row.value(1).toLongLong()},
            {QStringLiteral("order_num"), row.value(2).toInt()},
            {QStringLiteral("status"), row.value(3).toInt()},
            {QStringLiteral("volume_name"), row.value(4).toString()},
        };
        // Prepending turns the whole order round, so volumes with equal order numbers come out
        // with the higher id first.
        if (descending)
            volumes.prepend(volume);
        else
            volumes.append(volume);
    }
    return volumes;
}

QJsonValue ServiceState::addVolume(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QString name = call.text(QStringLiteral("volume_name"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownBook(call.uid, bookId);
    // The volume's local id travels only in the job header.
    const qint64 localId = call.headerField(UserDataField::LocalVolumeId);
    const QString installation = call.installation();
    qint64 volumeId = selectOne(kVolumeByLocalId, {call.uid, bookId, installation, localId}).value(0).toLongLong();
    // Only a volume that isn't known yet gets an order number, which puts it after the book's last
    // one. A repeated call keeps the place and the name of the existing volume.
    if (volumeId <= 0) {
        const qint64 order = selectOne(kNextVolumeOrder, {bookId}).value(0).toLongLong();
        volumeId = exec(kInsertVolume, {call.uid, bookId, installation, localId, name, order, time});
    }
    return QJsonObject{{QStringLiteral("volume_id"), volumeId}};
}

QJsonValue ServiceState::editVolume(ServiceCall &call)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 volumeId = call.number(QStringLiteral("id"));
    const QString name = call.text(QStringLiteral("volume_name"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownVolume(call.uid, bookId, volumeId);
    exec(kRenameVolume, {name, time, volumeId});
    return QJsonObject();
}

// The status comes in a parameter named type here, not status as in recycleBook. The volume's
// chapters are not touched.
QJsonValue ServiceState::recycleVolume(ServiceCall &call)
{
    const qint64 volumeId = call.number(QStringLiteral("id"));
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const qint64 type = call.zeroOrOne(QStringLiteral("type"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    ownVolume(call.uid, bookId, volumeId);
    exec(kSetVolumeStatus, {type, time, volumeId});
    return QJsonObject();
}

QJsonValue ServiceState::moveVolume(ServiceCall &call)
{
    // The move itself is done by the shared reorder; this only supplies the statements for volumes
    // and the names of the two request parameters. Being static, it is built on the first call and
    // then reused.
    static const Reorder kVolumes{kSelectVolumes, 0, kSetVolumeOrder, "from_volume_id", "to_volume_id", "volume"};
    return reorder(call, kVolumes);
}
