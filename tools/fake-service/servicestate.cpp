/*
 * Keeps the state of the local service in an SQLite file and offers the operations the service
 * builds on: tokens, settings, recorded changes, pictures, reordering and scripted faults. Nearly
 * everything passes through select() and exec(), which look the connection up by name, bind the
 * values in order and throw a ServiceError with code 500 when SQLite refuses. The constructor is
 * the exception: it catches such errors and keeps the text, so a caller checks isOpen() before
 * using the object. The free functions at the top supply hashing, random values, the clock and the
 * error exits that the methods share.
 */
#include "servicestate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <atomic>

#include "common/lockpassword.h"
#include "serviceutil.h"

namespace {
// A whole stale token ages out after thirty days.
constexpr qint64 kTokenLifetimeSecs = 30 * 24 * 3600;

// Run one by one on each opening, as the SQLite driver executes a single statement per query. IF
// NOT EXISTS leaves an existing table untouched, so a column added here does not reach older files
// by itself; it also needs an ALTER TABLE step like the one in createSchema().
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS setting (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS account (id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT UNIQUE, "
    "password_hash TEXT NOT NULL DEFAULT '', author_name TEXT NOT NULL DEFAULT '', head_img TEXT NOT NULL DEFAULT '', "
    "sex TEXT NOT NULL DEFAULT 'O', sign TEXT NOT NULL DEFAULT '', birthday TEXT NOT NULL DEFAULT '', "
    "level_id INTEGER NOT NULL DEFAULT 1, score INTEGER NOT NULL DEFAULT 0, wx_bound INTEGER NOT NULL DEFAULT 0, "
    "update_time INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS token (token_hash TEXT PRIMARY KEY, uid INTEGER NOT NULL, expires INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS picture_code (uuid TEXT PRIMARY KEY, code TEXT NOT NULL, expires INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sms_code (phone TEXT PRIMARY KEY, code TEXT NOT NULL, expires INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS wx_poll (nonce_hash TEXT PRIMARY KEY, created INTEGER NOT NULL, "
    "bind_uid INTEGER NOT NULL DEFAULT 0, scanned_uid INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS book (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "local_id INTEGER NOT NULL DEFAULT 0, installation TEXT NOT NULL DEFAULT '', book_name TEXT NOT NULL DEFAULT '', intro TEXT NOT NULL DEFAULT '', "
    "cover TEXT NOT NULL DEFAULT '', channel_type INTEGER NOT NULL DEFAULT 0, cate_id INTEGER NOT NULL DEFAULT 0, "
    "first_cate_id INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 1, "
    "create_time INTEGER NOT NULL DEFAULT 0, update_time INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS volume (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "book_id INTEGER NOT NULL, local_id INTEGER NOT NULL DEFAULT 0, installation TEXT NOT NULL DEFAULT '', "
    "volume_name TEXT NOT NULL DEFAULT '', "
    "order_num INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 1, update_time INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS chapter (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "book_id INTEGER NOT NULL, volume_id INTEGER NOT NULL DEFAULT 0, local_id INTEGER NOT NULL DEFAULT 0, "
    "installation TEXT NOT NULL DEFAULT '', chapter_name TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', order_num INTEGER NOT NULL DEFAULT 0, "
    "status INTEGER NOT NULL DEFAULT 1, create_time INTEGER NOT NULL DEFAULT 0, update_time INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS chapter_version (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "chapter_id INTEGER NOT NULL, chapter_name TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', "
    "create_time INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS outline (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "book_id INTEGER NOT NULL, local_id INTEGER NOT NULL DEFAULT 0, installation TEXT NOT NULL DEFAULT '', "
    "type INTEGER NOT NULL DEFAULT 0, "
    "title TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', order_num INTEGER NOT NULL DEFAULT 0, "
    "create_time INTEGER NOT NULL DEFAULT 0, update_time INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS memo (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "local_id INTEGER NOT NULL DEFAULT 0, installation TEXT NOT NULL DEFAULT '', "
    "content TEXT NOT NULL DEFAULT '', color TEXT NOT NULL DEFAULT '', "
    "book_id INTEGER NOT NULL DEFAULT 0, chapter_id INTEGER NOT NULL DEFAULT 0, location TEXT NOT NULL DEFAULT '', "
    "update_time INTEGER NOT NULL DEFAULT 0, color_update_time INTEGER NOT NULL DEFAULT 0, "
    "deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS statistics (uid INTEGER NOT NULL, date TEXT NOT NULL, "
    "pc_word INTEGER NOT NULL DEFAULT 0, all_word INTEGER NOT NULL DEFAULT 0, write_time INTEGER NOT NULL DEFAULT 0, "
    "speed INTEGER NOT NULL DEFAULT 0, net_increase INTEGER NOT NULL DEFAULT 0, "
    "outline_word_num INTEGER NOT NULL DEFAULT 0, memo_word_num INTEGER NOT NULL DEFAULT 0, "
    "update_time INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (uid, date))",
    "CREATE TABLE IF NOT EXISTS sensitive (uid INTEGER PRIMARY KEY, words TEXT NOT NULL DEFAULT '', "
    "version INTEGER NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS system_data (name TEXT PRIMARY KEY, version INTEGER NOT NULL, data TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS change_item (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "book_id INTEGER NOT NULL, chapter_id INTEGER NOT NULL, change_type INTEGER NOT NULL, extra TEXT NOT NULL, "
    "acknowledged INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS update_offer (id INTEGER PRIMARY KEY CHECK (id = 1), os TEXT NOT NULL, "
    "channel TEXT NOT NULL, version_code INTEGER NOT NULL, name TEXT NOT NULL, url TEXT NOT NULL, "
    "update_log TEXT NOT NULL, forced INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS picture (path TEXT PRIMARY KEY, content_type TEXT NOT NULL, bytes BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS fault (path TEXT PRIMARY KEY, kind INTEGER NOT NULL, code INTEGER NOT NULL, "
    "remaining INTEGER NOT NULL)",
};

// Tables whose rows an add names by the client's local id, which counts
// from 1 in every installation: a state file from before the column gets it.
const char *const kTablesOfLocalIds[] = {"book", "volume", "chapter", "outline", "memo"};
// SQLite accepts a new NOT NULL column only with a default that is not NULL, which the existing
// rows then take. The table name is filled in as text because a name cannot be a bound value.
const char *const kAddInstallation = "ALTER TABLE %1 ADD COLUMN installation TEXT NOT NULL DEFAULT ''";
const char *const kColumnsOf = "PRAGMA table_info(%1)";

const char *const kSelectSetting = "SELECT value FROM setting WHERE key = ?";
const char *const kSaveSetting = "INSERT OR REPLACE INTO setting (key, value) VALUES (?, ?)";
const char *const kSelectToken = "SELECT uid, expires FROM token WHERE token_hash = ?";
const char *const kInsertToken = "INSERT INTO token (token_hash, uid, expires) VALUES (?, ?, ?)";
const char *const kExpireTokens = "UPDATE token SET expires = 0 WHERE uid = ?";
// The comparison in ORDER BY is 0 for the exact path and 1 for '*', so a fault set for the path
// itself comes before the one for any path.
const char *const kSelectFault = "SELECT kind, code, remaining, path FROM fault WHERE path = ? OR path = '*' "
                                 "ORDER BY path = '*'";
const char *const kSaveFault = "INSERT OR REPLACE INTO fault (path, kind, code, remaining) VALUES (?, ?, ?, ?)";
const char *const kDeleteFault = "DELETE FROM fault WHERE path = ?";
const char *const kClearFaults = "DELETE FROM fault";
const char *const kCountDown = "UPDATE fault SET remaining = remaining - 1 WHERE path = ?";
// A counted fault whose last time has come: below zero it never fires again.
const char *const kUseUp = "UPDATE fault SET remaining = -1 WHERE path = ?";
const char *const kInsertChange = "INSERT INTO change_item (uid, book_id, chapter_id, change_type, extra) "
                                  "VALUES (?, ?, ?, ?, ?)";
const char *const kSelectPicture = "SELECT content_type, bytes FROM picture WHERE path = ?";

// Qt registers connections by name across the process, so two states with the same name would
// replace each other's connection. The atomic counter keeps the names distinct even when states
// are created on different threads.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("quillory-service-%1").arg(++counter);
}

// A text that was never set is stored as the empty text, not as NULL.
void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values) {
        // A null QString would be bound as SQL NULL, which the NOT NULL columns reject; their
        // DEFAULT '' applies only when a statement leaves the column out.
        const bool nullText = value.type() == QVariant::String && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
}
}

// Gives 64 hex digits of SHA-256. The same secret gives the same text each time, which is what
// lets authorOfToken() find a token by its hash.
QString hashOfSecret(const QString &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The buffer is filled in 32-bit words, so bytes must be a multiple of 4. For 32 bytes that is 8
// words and a text of 64 hex digits.
QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

QString randomDigits(int count)
{
    QString digits;
    // Built digit by digit as text, so leading zeros are kept and the length is exactly count. The
    // bound of 10 is exclusive.
    for (int i = 0; i < count; ++i)
        digits.append(QChar('0' + QRandomGenerator::system()->bounded(10)));
    return digits;
}

qint64 serviceNow()
{
    return QDateTime::currentSecsSinceEpoch();
}

void throwServiceError(int code, const QString &msg)
{
    throw ServiceError{code, msg};
}

void throwNotFound(const QString &what)
{
    // The message reaches the author; the kinds keep their English names in
    // the code and in the command line's own messages.
    static const QHash<QString, QString> names{
        {QStringLiteral("book"), QStringLiteral("作品")},       {QStringLiteral("volume"), QStringLiteral("卷")},
        {QStringLiteral("chapter"), QStringLiteral("章节")},    {QStringLiteral("memo"), QStringLiteral("便签")},
        {QStringLiteral("outline entry"), QStringLiteral("大纲")}, {QStringLiteral("author"), QStringLiteral("作者")},
    };
    // A kind without an entry in the table appears in the message under the name it was passed
    // with.
    throwServiceError(ServiceCode::NotFound, QStringLiteral("找不到这个%1").arg(names.value(what, what)));
}

// Puts from at the index that to held before the move. In 10, 20, 30, 40, moving 10 to 30 gives
// 20, 30, 10, 40, and moving 40 to 20 gives 10, 40, 20, 30. When either id is absent the list is
// left unchanged.
bool moveIntoPlace(QList<qint64> &order, qint64 from, qint64 to)
{
    if (!order.contains(from) || !order.contains(to))
        return false;
    const int target = order.indexOf(to);
    order.removeOne(from);
    order.insert(target, from);
    return true;
}

// Counts the UTF-16 units that are not white space, not words separated by blanks: "ab c" gives 3.
int wordCountOf(const QString &text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.isSpace() ? 0 : 1;
    return count;
}

// Only the connection's name is stored, and each access fetches the handle again by that name. By
// Qt's rule a connection belongs to the thread that created it, which is the one running this
// constructor.
ServiceState::ServiceState(const QString &path)
    : m_connection(nextConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // The subcommands write to the same file while the service runs.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    // A failure here must not escape, since the destructor of an object that was never finished
    // would not run and the connection would stay registered.
    try {
        createSchema();
        seedSystemData();
    } catch (const ServiceError &error) {
        m_error = error.msg;
    }
}

ServiceState::~ServiceState()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ServiceState::isOpen() const
{
    // The false argument keeps the lookup from opening the connection as a side effect.
    return m_error.isEmpty() && QSqlDatabase::database(m_connection, false).isOpen();
}

QString ServiceState::lastError() const
{
    return m_error;
}

void ServiceState::setLog(const std::function<void(const QString &)> &log)
{
    m_log = log;
}

void ServiceState::log(const QString &line) const
{
    if (m_log)
        m_log(line);
}

// Safe to repeat on each opening: the tables are created only when absent, and the column is added
// only after a look at the table, because SQLite rejects adding a column twice.
void ServiceState::createSchema()
{
    for (const char *statement : kSchema)
        exec(statement);
    // Rows from before the column belong to no installation: no repeated
    // add is taken for one of them.
    for (const char *table : kTablesOfLocalIds) {
        const QString name = QString::fromLatin1(table);
        bool present = false;
        // Each row of table_info describes one column, with the column's name at index 1.
        for (const QVariantList &column : select(QString::fromLatin1(kColumnsOf).arg(name)))
            present = present || column.value(1).toString() == QLatin1String("installation");
        if (!present)
            exec(QString::fromLatin1(kAddInstallation).arg(name));
    }
}

// Returns the complete result, each row as values in the order of the selected columns. Since
// nothing is left pending in the query, a caller can run exec() while it walks the rows. An error
// in preparing the statement also shows up at query.exec() and is thrown there.
QList<QVariantList> ServiceState::select(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(statement);
    bindAll(query, values);
    if (!query.exec())
        throw ServiceError{ServiceCode::Internal, query.lastError().text()};
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int column = 0; column < query.record().count(); ++column)
            row.append(query.value(column));
        rows.append(row);
    }
    return rows;
}

QVariantList ServiceState::selectOne(const QString &statement, const QVariantList &values) const
{
    // Without a match this is an empty list. Reading a column from it gives an invalid QVariant,
    // which converts to 0 or an empty text, so callers that must tell the cases apart test
    // isEmpty().
    return select(statement, values).value(0);
}

// Binds the values to the question marks in their order and throws when the statement fails. After
// an INSERT into a table with an integer id, the result is the new row's id.
qint64 ServiceState::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(statement);
    bindAll(query, values);
    if (!query.exec())
        throw ServiceError{ServiceCode::Internal, query.lastError().text()};
    const QVariant id = query.lastInsertId();
    return id.isValid() ? id.toLongLong() : query.numRowsAffected();
}

// A key that was never saved reads as the empty text, the same as one saved empty.
QString ServiceState::setting(const QString &key) const
{
    return selectOne(kSelectSetting, {key}).value(0).toString();
}

void ServiceState::setSetting(const QString &key, const QString &value)
{
    exec(kSaveSetting, {key, value});
}

int ServiceState::passwordRounds() const
{
    bool numeric = false;
    const int rounds = setting(QStringLiteral("password_rounds")).toInt(&numeric);
    // A setting that is absent, not a number or outside the inclusive limits falls back to the
    // built-in number of rounds.
    if (!numeric || rounds < kLockPasswordMinIterations || rounds > kLockPasswordMaxIterations)
        return kLockPasswordIterations;
    return rounds;
}

// Returns the author's id, or 0 for an empty, unknown or expired token. AUTOINCREMENT ids start at
// 1, so 0 cannot be confused with an author.
qint64 ServiceState::authorOfToken(const QString &token)
{
    if (token.isEmpty())
        return 0;
    const QVariantList row = selectOne(kSelectToken, {hashOfSecret(token)});
    // The expiry second itself no longer counts: a token with expires 1000 is refused from time
    // 1000 on.
    if (row.isEmpty() || row.value(1).toLongLong() <= serviceNow())
        return 0;
    return row.value(0).toLongLong();
}

// Stores just the hash, so the token can be handed out here and not read back from the file later.
// Its life of 2,592,000 seconds runs from the issue, and authorOfToken() does not extend it.
QString ServiceState::issueToken(qint64 uid)
{
    const QString token = randomHex(32);
    exec(kInsertToken, {hashOfSecret(token), uid, serviceNow() + kTokenLifetimeSecs});
    return token;
}

// The rows stay in the table with expiry 0, which authorOfToken() treats as long past, so each
// token this author holds stops working at once.
void ServiceState::expireTokens(qint64 uid)
{
    exec(kExpireTokens, {uid});
}

void ServiceState::appendChange(qint64 uid, qint64 bookId, qint64 objectId, int changeType, const QJsonObject &extra)
{
    const QString extraText = QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact));
    // An empty object is stored as the empty text and not as "{}". The object's id goes into the
    // chapter_id column, whatever the type of change.
    exec(kInsertChange, {uid, bookId, objectId, changeType, extra.isEmpty() ? QStringLiteral("") : extraText});
}

// Gives an empty array when the path has no picture and then leaves contentType untouched.
// Otherwise it writes through the pointer, which therefore must not be null.
QByteArray ServiceState::picture(const QString &path, QByteArray *contentType)
{
    const QVariantList row = selectOne(kSelectPicture, {path});
    if (row.isEmpty())
        return QByteArray();
    *contentType = row.value(0).toByteArray();
    return row.value(1).toByteArray();
}

// Applies a list of moves to the ids of one book. With 5, 6, 7 and the moves 5 to 7, then 6 to 5,
// the order becomes 6, 7, 5 and then 7, 5, 6, so 7 is saved at 0, 5 at 1 and 6 at 2. Each move
// thus works on the result of the one before.
QJsonValue ServiceState::reorder(ServiceCall &call, const Reorder &kind)
{
    const qint64 bookId = call.number(QStringLiteral("book_id"));
    const QJsonArray moves = call.jsonArray(QStringLiteral("move_order"));
    // The query for the ids gets just the book's id and no author, so the check on the book has to
    // come first.
    ownBook(call.uid, bookId);
    QList<qint64> order;
    for (const QVariantList &row : select(QString::fromLatin1(kind.selectIds), {bookId}))
        order.append(row.value(kind.idColumn).toLongLong());
    for (const QJsonValue &value : moves) {
        const QJsonObject move = value.toObject();
        // Going through QVariant accepts a number as well as a numeric string. A missing key
        // becomes 0, which is not an id in the list, and ends as not found.
        const qint64 from = move.value(QLatin1String(kind.fromKey)).toVariant().toLongLong();
        const qint64 to = move.value(QLatin1String(kind.toKey)).toVariant().toLongLong();
        if (!moveIntoPlace(order, from, to))
            throwNotFound(QString::fromLatin1(kind.what));
    }
    // Written only after the whole list of moves has succeeded, so a bad id in a later move leaves
    // the stored order as it was. Places are numbered again from 0 without gaps, and the statement
    // takes the place first, then the id.
    for (int i = 0; i < order.size(); ++i)
        exec(QString::fromLatin1(kind.saveOrder), {i, order.at(i)});
    return QJsonObject();
}

// A path has at most one fault: setting another replaces its kind, code and count together, and
// the kind None removes it. The path "*" stands for any path.
void ServiceState::setFault(const QString &path, const ServiceFault &fault)
{
    if (fault.kind == ServiceFault::Kind::None) {
        exec(kDeleteFault, {path});
        return;
    }
    exec(kSaveFault, {path, int(fault.kind), fault.code, fault.remaining});
}

void ServiceState::clearFaults()
{
    exec(kClearFaults);
}

// Finds the fault to apply to one request and uses up one of its counted turns, so it should be
// called once per request. A spent fault for the exact path is passed over, which lets one for "*"
// take effect. The fault returned still carries the count from before this turn.
ServiceFault ServiceState::takeFault(const QString &path)
{
    const QList<QVariantList> rows = select(kSelectFault, {path});
    for (const QVariantList &row : rows) {
        ServiceFault fault;
        fault.kind = ServiceFault::Kind(row.value(0).toInt());
        fault.code = row.value(1).toInt();
        fault.remaining = row.value(2).toInt();
        if (fault.kind == ServiceFault::Kind::CodeOnce) {
            // A count of 2 fires twice, going to 1 and then 0, and is skipped from then on.
            if (fault.remaining <= 0)
                continue;
            // Uses the path stored in the row, which may be "*", and not the requested one;
            // otherwise a fault for any path would never be counted down.
            exec(kCountDown, {row.value(3)});
        }
        // A lost reply with a count is lost that many times, then the path
        // answers again; without one it stays until cleared.
        if (fault.kind == ServiceFault::Kind::LostReply && fault.remaining != 0) {
            if (fault.remaining < 0)
                continue;
            // Since 0 means no limit for a lost reply, the last turn jumps from 1 to -1. A count
            // of 2 goes to 1, then to -1, and is skipped afterwards.
            exec(fault.remaining == 1 ? kUseUp : kCountDown, {row.value(3)});
        }
        return fault;
    }
    // A default ServiceFault tells the caller that nothing is scripted for this request.
    return ServiceFault();
}
