/*
 * Fills the service's tables with starting data and changes them as if another device or an
 * administrator had acted. A change to an author's work takes two steps: the row is written, then
 * appendChange adds an entry to the author's change list, which the clients replay. The edit path
 * is driven by the kEditKinds table, which pairs a kind of object with its ownership query, its
 * change type and one statement per field. The seeds, the update offer and the stored files have
 * no such entry.
 */
#include "servicestate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include "serviceutil.h"

namespace {
// OR IGNORE skips a row that would break a uniqueness constraint, so seeding a filled database
// leaves such a row with the data and version it already has.
const char *const kSeedSystemData = "INSERT OR IGNORE INTO system_data (name, version, data) VALUES (?, 1, ?)";
// The words are stored under uid 0, not under an author's uid.
const char *const kSeedCommonWords = "INSERT OR IGNORE INTO sensitive (uid, words, version) VALUES (0, ?, 1)";
const char *const kInsertBook = "INSERT INTO book (uid, book_name, intro, create_time, update_time) "
                                "VALUES (?, ?, ?, ?, ?)";
const char *const kInsertVolume = "INSERT INTO volume (uid, book_id, volume_name, order_num, update_time) "
                                  "VALUES (?, ?, ?, ?, ?)";
const char *const kInsertChapter = "INSERT INTO chapter (uid, book_id, volume_id, chapter_name, content, order_num, "
                                   "create_time, update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// The id is fixed at 1, so a saved offer takes the place of the one before it, even when its os or
// channel differs.
const char *const kSaveOffer = "INSERT OR REPLACE INTO update_offer (id, os, channel, version_code, name, url, "
                               "update_log, forced) VALUES (1, ?, ?, ?, ?, ?, ?, ?)";
const char *const kSaveFile = "INSERT OR REPLACE INTO picture (path, content_type, bytes) VALUES (?, ?, ?)";
// The kBookOf queries do two jobs for edit: no row means that the object doesn't exist or belongs
// to another author, and a row gives the book under which the change is listed. All of them bind
// the object's id first and the uid second.
const char *const kBookOfChapter = "SELECT book_id FROM chapter WHERE id = ? AND uid = ?";
const char *const kBookOfVolume = "SELECT book_id FROM volume WHERE id = ? AND uid = ?";
const char *const kBookOfOutline = "SELECT book_id FROM outline WHERE id = ? AND uid = ?";
// A memo marked as deleted gives no row, so edit reports it as not found.
const char *const kBookOfMemo = "SELECT book_id FROM memo WHERE id = ? AND uid = ? AND deleted = 0";
// A book is its own book, so this returns the id it was given and serves only as the ownership
// check.
const char *const kBookOfBook = "SELECT id FROM book WHERE id = ? AND uid = ?";

// The system data a fresh service starts with.
const char *const kCategories =
    R"({"female":[{"cate_id":201,"cate_name":"Romance","children":[{"cate_id":211,"cate_name":"Modern"},)"
    R"({"cate_id":212,"cate_name":"Historical"}]},{"cate_id":202,"cate_name":"Fantasy","children":[]}],)"
    R"("male":[{"cate_id":101,"cate_name":"Adventure","children":[{"cate_id":111,"cate_name":"Sea"},)"
    R"({"cate_id":112,"cate_name":"Mountains"}]},{"cate_id":102,"cate_name":"Science fiction","children":[]}]})";
const char *const kNames = R"([{"type":"1","content":"Wang,Li,Zhang,Liu,Chen"},)"
                           R"({"type":"2","content":"Wei,Fang,Na,Min,Jing"},{"type":"3","content":"Tao,Jun,Lei,Yang"}])";
const char *const kLevels = R"([{"level_id":1,"name":"Novice","score":0},{"level_id":2,"name":"Writer","score":100},)"
                            R"({"level_id":3,"name":"Author","score":1000}])";
const char *const kCommonWords = "forbidden、banned";

// What another device may change, per kind of object: the fields it may
// set, the table's column for each, and the change the author's list gets.
// The kinds of the author's change list that the clients replay.
constexpr int kChangeNewBook = 1;
constexpr int kChangeBookInfo = 2;
constexpr int kChangeNewChapter = 4;
constexpr int kChangeChapterText = 9;
constexpr int kChangeOutlineEdit = 22;
constexpr int kChangeNewVolume = 25;
constexpr int kChangeVolumeRename = 26;

// One field that may be edited, with the statement that writes it. The statement is looked up by
// name and never built from the caller's text, so a field that isn't in the table can't reach the
// SQL.
struct EditField
{
    const char *field;
    // Must bind the new value, the time and the object's id, in that order, because edit passes
    // these three to whichever statement it finds.
    const char *statement;
};

// All that edit needs to know about one kind of object, so a new kind takes a row in kEditKinds
// and no new branch.
struct EditKind
{
    const char *kind;
    const char *bookOf;
    // The type of the change-list entry, one per edit call however many fields it sets.
    int changeType;
    // There is room for three fields. Unused slots hold null pointers, and a kind with a fourth
    // field needs a larger array.
    EditField fields[3];
};

// Most statements here stamp update_time. The memo's color is the exception and stamps
// color_update_time, so a change of color leaves the time of the memo's text alone.
const EditKind kEditKinds[] = {
    {"book", kBookOfBook, kChangeBookInfo,
     {{"book_name", "UPDATE book SET book_name = ?, update_time = ? WHERE id = ?"},
      {"intro", "UPDATE book SET intro = ?, update_time = ? WHERE id = ?"},
      {"cover", "UPDATE book SET cover = ?, update_time = ? WHERE id = ?"}}},
    {"chapter", kBookOfChapter, kChangeChapterText,
     {{"chapter_name", "UPDATE chapter SET chapter_name = ?, update_time = ? WHERE id = ?"},
      {"content", "UPDATE chapter SET content = ?, update_time = ? WHERE id = ?"},
      {nullptr, nullptr}}},
    {"volume", kBookOfVolume, kChangeVolumeRename,
     {{"volume_name", "UPDATE volume SET volume_name = ?, update_time = ? WHERE id = ?"},
      {nullptr, nullptr},
      {nullptr, nullptr}}},
    {"outline", kBookOfOutline, kChangeOutlineEdit,
     {{"title", "UPDATE outline SET title = ?, update_time = ? WHERE id = ?"},
      {"content", "UPDATE outline SET content = ?, update_time = ? WHERE id = ?"},
      {nullptr, nullptr}}},
    {"memo", kBookOfMemo, 16,
     {{"content", "UPDATE memo SET content = ?, update_time = ? WHERE id = ?"},
      {"color", "UPDATE memo SET color = ?, color_update_time = ? WHERE id = ?"},
      {nullptr, nullptr}}},
};

// Compares exactly, with case. The pointer leads into the static table, so it stays valid and must
// not be freed; null stands for an unknown kind.
const EditKind *editKindOf(const QString &kind)
{
    for (const EditKind &entry : kEditKinds) {
        if (kind == QLatin1String(entry.kind))
            return &entry;
    }
    return nullptr;
}

// Gives null for a field this kind doesn't have, which edit turns into a BadRequest answer.
const char *statementOf(const EditKind &kind, const QString &field)
{
    for (const EditField &entry : kind.fields) {
        if (entry.field && field == QLatin1String(entry.field))
            return entry.statement;
    }
    return nullptr;
}

// Draws 16 characters from the system's random generator, with repeats allowed.
QString randomKey()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString key;
    // sizeof also counts the string's closing zero, so the array has 63 bytes for 62 characters.
    // Taking one off makes 62 the exclusive bound, and the index runs from 0 to 61.
    for (int i = 0; i < 16; ++i)
        key.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet)) - 1)]));
    return key;
}
}

// Can be called again on a filled database: the inserts ignore rows that collide, and the key is
// drawn only once.
void ServiceState::seedSystemData()
{
    exec(kSeedSystemData, {QStringLiteral("categories"), QString::fromLatin1(kCategories)});
    exec(kSeedSystemData, {QStringLiteral("names"), QString::fromLatin1(kNames)});
    exec(kSeedSystemData, {QStringLiteral("levels"), QString::fromLatin1(kLevels)});
    // The separator between the words is not an ASCII character, so this text is read as UTF-8,
    // while the JSON texts above are plain ASCII and fit Latin-1.
    exec(kSeedCommonWords, {QString::fromUtf8(kCommonWords)});
    // A stored key is kept, since a new one on each call would replace the key already in use.
    if (setting(QStringLiteral("picture_code_key")).isEmpty())
        setSetting(QStringLiteral("picture_code_key"), randomKey());
}

// The book stands as if written on another device: its book, volumes,
// chapters and texts are in the author's change list, so the first client
// that signs in replays them onto its shelf.
qint64 ServiceState::createDemoBook(qint64 uid)
{
    // One time is taken for the whole book, so its rows don't differ by the moments at which they
    // were written.
    const qint64 now = serviceNow();
    const QString bookName = QStringLiteral("守灯人");
    const qint64 bookId = exec(kInsertBook, {uid, bookName,
                                             QStringLiteral("一个守灯人、一场风暴，和一艘本不该出现的船。"),
                                             now, now});
    // The changes are appended in the order in which they depend on each other: the book, then a
    // volume, then a chapter in it, then the chapter's text. A replay in that order finds the
    // parent of each object already there. The object id is 0 here because the change concerns the
    // book itself.
    appendChange(uid, bookId, 0, kChangeNewBook,
                 {{QStringLiteral("book_name"), bookName}, {QStringLiteral("create_time"), now},
                  {QStringLiteral("cover"), QString()}});
    // Indexed by volume, then by chapter, then 0 for the name and 1 for the text.
    const char *const chapters[2][2][2] = {
        {{"灯", "每天黄昏，灯都会被点亮。"}, {"风暴", "风从东边吹来。"}},
        {{"船", "黎明时分，一艘船搁浅在礁石上。"}, {"船员", "船上空无一人。"}},
    };
    const char *const volumeNames[2] = {"第一卷", "第二卷"};
    // Chapters are numbered through the whole book and not anew in each volume: the first volume
    // gets 1 and 2, the second 3 and 4. Volumes are numbered from 0.
    int order = 1;
    for (int volume = 0; volume < 2; ++volume) {
        const QString volumeName = QString::fromUtf8(volumeNames[volume]);
        const qint64 volumeId = exec(kInsertVolume, {uid, bookId, volumeName, volume, now});
        appendChange(uid, bookId, volumeId, kChangeNewVolume, {{QStringLiteral("volume_name"), volumeName}});
        for (const auto &chapter : chapters[volume]) {
            const QString chapterName = QString::fromUtf8(chapter[0]);
            const qint64 chapterId = exec(kInsertChapter, {uid, bookId, volumeId, chapterName,
                                                           QString::fromUtf8(chapter[1]), order, now, now});
            appendChange(uid, bookId, chapterId, kChangeNewChapter,
                         {{QStringLiteral("chapter_name"), chapterName}, {QStringLiteral("order_num"), order},
                          {QStringLiteral("create_time"), now}, {QStringLiteral("volume_id"), volumeId}});
            // This entry carries no text. It only tells that the chapter's text changed, and the
            // text stays in the chapter row.
            appendChange(uid, bookId, chapterId, kChangeChapterText, QJsonObject());
            ++order;
        }
    }
    return bookId;
}

// Applies one edit to an author's object and lists it as a single change. An unknown kind is
// answered before the transaction starts, because without a table entry there is no query to run.
ServiceAnswer ServiceState::edit(qint64 uid, const QString &kind, qint64 id, const QJsonObject &fields)
{
    const EditKind *entry = editKindOf(kind);
    if (!entry)
        return {ServiceCode::BadRequest, QStringLiteral("unknown kind of object: %1").arg(kind), QJsonObject()};
    // The fields are checked and written one by one, so an unknown field may turn up after an
    // earlier one has been written. The shared transaction ties these writes and the change-list
    // entry together.
    return inTransaction([&]() -> QJsonValue {
        const QVariantList owner = selectOne(QString::fromLatin1(entry->bookOf), {id, uid});
        // Ownership is checked before the fields, so another author's object is reported as not
        // found even when the request is empty.
        if (owner.isEmpty())
            throwServiceError(ServiceCode::NotFound, QStringLiteral("no such %1 of this author").arg(kind));
        if (fields.isEmpty())
            throwServiceError(ServiceCode::BadRequest, QStringLiteral("nothing to change"));
        QJsonObject extra;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const char *statement = statementOf(*entry, it.key());
            if (!statement)
                throwServiceError(ServiceCode::BadRequest, QStringLiteral("a %1 has no field %2").arg(kind, it.key()));
            // The value is taken as a string; toString gives an empty one for any other JSON type.
            exec(QString::fromLatin1(statement), {it.value().toString(), serviceNow(), id});
            extra.insert(it.key(), it.value());
        }
        // A book is listed under its own id with object id 0, as in createDemoBook; other objects
        // are listed under their book. Editing book 3 gives the pair 3 and 0, editing chapter 7 of
        // that book gives 3 and 7.
        const bool isBook = kind == QLatin1String("book");
        // A renamed volume carries its new name; the other changes are fetched.
        appendChange(uid, isBook ? id : owner.value(0).toLongLong(), isBook ? 0 : id, entry->changeType,
                     kind == QLatin1String("volume") ? extra : QJsonObject());
        return QJsonObject();
    });
}

// Missing texts become empty, a missing os takes the default and a missing forced counts as 0. The
// version code goes through QVariant, so it may come as a number or as a string of digits.
void ServiceState::setUpdateOffer(const QJsonObject &offer)
{
    exec(kSaveOffer, {offer.value(QStringLiteral("os")).toString(defaultUpdateOs()),
                      offer.value(QStringLiteral("channel")).toString(),
                      offer.value(QStringLiteral("version_code")).toVariant().toLongLong(),
                      offer.value(QStringLiteral("name")).toString(), offer.value(QStringLiteral("url")).toString(),
                      offer.value(QStringLiteral("update_log")).toString(),
                      offer.value(QStringLiteral("forced")).toBool() ? 1 : 0});
}

void ServiceState::storeFile(const QString &path, const QByteArray &contentType, const QByteArray &bytes)
{
    exec(kSaveFile, {path, QString::fromLatin1(contentType), bytes});
}
