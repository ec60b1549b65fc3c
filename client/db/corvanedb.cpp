/*
 * Opens or creates the program's SQLite database, backs it up, and runs statements on it. init()
 * has to come first: it applies a pending reset, opens the file or builds it from the schema,
 * switches on the write-ahead log and runs an update script if one is there. The statement helpers
 * report a failure through failed(), which keeps its text in m_lastError for the message methods.
 * Transaction objects share a counter of open transactions, by which an inner one becomes a
 * savepoint of the outer.
 */
#include "db/corvanedb.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include "common/cappsettings.h"
#include "common/helpers.h"
#include "common/sqltext.h"
#include "remote/httprecords.h"

namespace {
const QString kSchemaResource = QStringLiteral(":/res/db/new.sql");
const QString kCipherDriver = QStringLiteral("SQLITECIPHER");
const QString kSqliteDriver = QStringLiteral("QSQLITE");
// Dashes stand in the time part too, since Windows allows no colon in a file name: 09:05:07
// becomes 09-05-07.
const QString kBackupNameFormat = QStringLiteral("yyyy-MM-dd-hh-mm-ss");
const QString kBackupSuffix = QStringLiteral(".db");

const QString kErrorText = QStringLiteral("[%1] %2 driver err:%3 db err:%4");
const QString kErrorMessage = QStringLiteral("数据库错误\n%1");

const QString kLastInsertId = QStringLiteral("select last_insert_rowid() from %1 limit 1;");
const QString kDeleteByKey = QStringLiteral("delete from %1 where %2 = %3;");
const QString kUpdateTextByKey = QStringLiteral("update %1 set %2 = '%3' where %4 = %5;");
const QString kUpdateIntByKey = QStringLiteral("update %1 set %2 = %3 where %4 = %5;");
const QString kBegin = QStringLiteral("begin;");
const QString kCommit = QStringLiteral("commit;");
const QString kRollback = QStringLiteral("rollback;");
// Deeper levels can share this one name, because SQLite applies "release" and "rollback to" to the
// innermost savepoint that bears it.
const QString kSavepoint = QStringLiteral("savepoint nested;");
const QString kReleaseSavepoint = QStringLiteral("release nested;");
const QString kRollbackToSavepoint = QStringLiteral("rollback to nested;");
const QString kVacuumInto = QStringLiteral("vacuum into '%1';");
const QString kWriteAheadLog = QStringLiteral("pragma journal_mode = wal;");
const QString kSyncEveryCommit = QStringLiteral("pragma synchronous = full;");
const QString kCheckpoint = QStringLiteral("pragma wal_checkpoint(truncate);");
const QString kBackupConnection = QStringLiteral("backup-%1");

QString driverName()
{
    // A cipher-capable driver reads plain SQLite files too; no key is set.
    return QSqlDatabase::drivers().contains(kCipherDriver) ? kCipherDriver : kSqliteDriver;
}

// The connection and query objects are local to this function, so they are gone when the caller
// removes the connection; Qt warns about a connection removed while still in use.
bool vacuumInto(const QString &connection, const QString &source, const QString &target)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), connection);
    db.setDatabaseName(source);
    if (!db.open()) {
        qDebug().noquote() << "backup: open failed" << source << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    const bool written = query.exec(sqlFill(kVacuumInto, target));
    if (!written)
        qDebug().noquote() << "backup: vacuum failed" << target << query.lastError().text();
    query.finish();
    db.close();
    return written;
}
}

// The object is never deleted here, so its destructor does not run among the static ones at
// program exit.
COrvaneDb *COrvaneDb::instance()
{
    static COrvaneDb *database = new COrvaneDb;
    return database;
}

COrvaneDb::COrvaneDb(QObject *parent)
    : QObject(parent)
{
    // Registers the default connection, the one without a name; the file name is set only when the
    // database is opened or created.
    m_db = QSqlDatabase::addDatabase(driverName());
}

QString COrvaneDb::databasePath() { return dbDir() + kDbFileName; }

QString COrvaneDb::updateScriptPath() { return appDirPath() + kUpdateSqlPath; }

QString COrvaneDb::resetMarkerPath() { return appDirPath() + kCoverDbMarker; }

QString COrvaneDb::backupFolder()
{
    const QString folder = CAppSettings().backupFolder();
    return folder.isEmpty() ? backupDir() : folder;
}

bool COrvaneDb::copyToBackup(const QString &path)
{
    const QString folder = backupFolder();
    QDir().mkpath(folder);
    // The name is exact to the second, and backupDatabase() refuses an existing target, so a
    // second backup within the same second returns false.
    const QString target = folder + QLatin1Char('/') + backupFileName(QDateTime::currentDateTime());
    const bool copied = backupDatabase(path, target);
    qDebug().noquote() << "backup" << path << "to" << target << copied;
    return copied;
}

bool COrvaneDb::backupDatabase(const QString &source, const QString &target)
{
    // Opening a missing source would make an empty database there.
    if (!QFile::exists(source) || QFile::exists(target))
        return false;
    // Numbers the connections "backup-1", "backup-2" and so on; adding a connection under a name
    // in use would replace the earlier one.
    static int backups = 0;
    const QString connection = kBackupConnection.arg(++backups);
    const bool written = vacuumInto(connection, source, target);
    QSqlDatabase::removeDatabase(connection);
    return written;
}

QString COrvaneDb::backupFileName(const QDateTime &time)
{
    return time.toString(kBackupNameFormat) + kBackupSuffix;
}

bool COrvaneDb::isBackupFileName(const QString &name)
{
    if (!name.endsWith(kBackupSuffix))
        return false;
    const QString stamp = name.left(name.size() - kBackupSuffix.size());
    // Writing the parsed time back must give the same text, so only names in the exact form of
    // backupFileName() pass. A bare ".db" leaves an empty stamp, which is no valid time.
    const QDateTime time = QDateTime::fromString(stamp, kBackupNameFormat);
    return time.isValid() && time.toString(kBackupNameFormat) == stamp;
}

bool COrvaneDb::init()
{
    const QString path = databasePath();
    // Has to run before the existence check below: a reset removes the file, and that is what
    // leads to createDb().
    applyResetMarker(path);
    const bool ok = QFile::exists(path) ? openExisting(path) : createDb(path);
    // A database that did not open leaves the upgrade for a later start.
    if (!m_db.isOpen())
        return ok;
    useWriteAheadLog();
    // Runs on a database just created as well as on an old one. The result is false only when a
    // script is there but cannot be opened; statements that fail in it are logged and do not stop
    // the start.
    if (!updateDb(updateScriptPath())) {
        qDebug() << "update db error";
        return false;
    }
    return ok;
}

// A commit under the write-ahead log costs one disk sync instead of the
// rollback journal's four. FULL syncs the log at every commit, so every
// commit the queue acknowledged survives a power loss; NORMAL would save
// that sync but could lose the last commits before a checkpoint, and with
// them a delete of an answered job row, which would then be sent again.
void COrvaneDb::useWriteAheadLog()
{
    // The journal mode stays in the database file, but the synchronous setting belongs to the
    // connection and has to be made at every start.
    if (!sqlExec(kWriteAheadLog) || !sqlExec(kSyncEveryCommit))
        qDebug() << "write-ahead log not in use";
}

// Moves the content of the log into the database file and cuts the log to zero length. SQLite
// refuses this while the connection has a write transaction open.
void COrvaneDb::checkpoint()
{
    if (m_db.isOpen())
        sqlExec(kCheckpoint);
}

void COrvaneDb::applyResetMarker(const QString &path)
{
    const QString marker = resetMarkerPath();
    if (!QFile::exists(marker))
        return;
    // The database may hold work not yet sent to the service: without a
    // copy of it the reset waits for a start where the backup succeeds.
    if (QFile::exists(path) && !copyToBackup(path)) {
        qDebug() << "database reset postponed: no backup could be made";
        return;
    }
    // The marker goes first: if the program stops between the two removals, the old database
    // merely stays in use. The other way round, the next start would reset the new database as
    // well.
    QFile::remove(marker);
    QFile::remove(path);
}

bool COrvaneDb::openExisting(const QString &path)
{
    m_db.setDatabaseName(path);
    const bool opened = openConnection();
    qDebug().noquote() << "open db" << path << opened << m_db.lastError().text();
    return opened;
}

bool COrvaneDb::createDb(const QString &path)
{
    if (!createFile(path, false))
        return false;
    m_db.setDatabaseName(path);
    if (!openConnection()) {
        qDebug().noquote() << "create db: open failed" << path << m_db.lastError().text();
        discardDb(path);
        return false;
    }
    QFile schema(kSchemaResource);
    if (!schema.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "create db: no schema" << kSchemaResource;
        discardDb(path);
        return false;
    }
    // A half-built database would be opened as complete at the next start.
    if (!runScript(QString::fromUtf8(schema.readAll()))) {
        qDebug().noquote() << "create db: schema failed" << path;
        discardDb(path);
        return false;
    }
    return true;
}

void COrvaneDb::discardDb(const QString &path)
{
    // The file must be closed first, as Windows does not delete an open one.
    closeConnection();
    QFile::remove(path);
}

bool COrvaneDb::openConnection()
{
    // Kept queries belong to the connection as it was opened before, so they are released before
    // it changes. Pointers handed out by keptQuery() are invalid from here on.
    m_keptQueries.clear();
    return m_db.open();
}

void COrvaneDb::closeConnection()
{
    m_keptQueries.clear();
    m_db.close();
}

// No script counts as success. A script that cannot be deleted is not run at all and stays for the
// next start.
bool COrvaneDb::updateDb(const QString &path)
{
    if (!QFile::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "open error:" + path;
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    file.close();
    // Deleting first guarantees that a script runs at most once.
    if (QFile::remove(path))
        runScript(script);
    return true;
}

// Goes on after a failed statement: if the second of three fails, the first and third still take
// effect and the result is false.
bool COrvaneDb::runScript(const QString &script)
{
    bool allRan = true;
    for (const QString &statement : splitSqlScript(script)) {
        if (!sqlExec(statement + QLatin1Char(';')))
            allRan = false;
    }
    return allRan;
}

bool COrvaneDb::sqlExec(QSqlQuery &query, const QString &statement)
{
    return sqlExec(query, statement, statement);
}

bool COrvaneDb::sqlExec(QSqlQuery &query, const QString &statement, const QString &shownStatement)
{
    // failed() always returns false, so the expression records the error and yields the result at
    // once.
    return query.exec(statement) || failed(query, shownStatement);
}

bool COrvaneDb::sqlPrepare(QSqlQuery &query, const QString &statementTemplate)
{
    return query.prepare(statementTemplate) || failed(query, statementTemplate);
}

// Binds by position, counted from 0, to a query that is already prepared. A null QString is stored
// as empty text; to store NULL, pass an invalid QVariant, which goes through unchanged.
bool COrvaneDb::sqlExecBound(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        query.bindValue(i, value.type() == QVariant::String ? QVariant(sqlBoundText(value.toString())) : value);
    }
    return query.exec() || failed(query, query.lastQuery());
}

// Prepares each template once and hands out the same query afterwards. The query stays owned by
// m_keptQueries, and running it again drops rows not yet read, so one template must not be used
// inside its own result loop. A failed preparation returns null and is not kept, so the next call
// tries again.
QSqlQuery *COrvaneDb::keptQuery(const QString &statementTemplate)
{
    const auto kept = m_keptQueries.find(statementTemplate);
    if (kept != m_keptQueries.end())
        return &kept.value();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!sqlPrepare(query, statementTemplate))
        return nullptr;
    return &m_keptQueries.insert(statementTemplate, query).value();
}

bool COrvaneDb::failed(const QSqlQuery &query, const QString &shownStatement)
{
    const QSqlError error = query.lastError();
    // The four texts are filled in by one arg() call, so a "%1" inside a driver message is not
    // taken for a placeholder. A later success does not clear m_lastError.
    m_lastError = kErrorText.arg(QString::number(error.type()), error.text(), error.driverText(),
                                 error.databaseText());
    qDebug().noquote() << "sqlStr = " + shownStatement;
    qDebug().noquote() << "dbError : err = " + m_lastError;
    return false;
}

bool COrvaneDb::sqlExec(const QString &statement)
{
    QSqlQuery query(m_db);
    return sqlExec(query, statement);
}

QString COrvaneDb::lastErrorMessage() const
{
    return kErrorMessage.arg(m_lastError);
}

void COrvaneDb::lastErrorText(T_Http_S &reply) const
{
    reply.code = kDbErrorCode;
    reply.msg = lastErrorMessage();
}

// Call it right after the insert: SQLite keeps one last id per connection, not per table. The
// table only supplies a row to read it from, so an empty table gives -1, as an error does.
int COrvaneDb::lastInsertId(const QString &table)
{
    // Every row of the result holds the same id, so the first one is enough.
    QSqlQuery query(m_db);
    if (!sqlExec(query, sqlFill(kLastInsertId, table)) || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool COrvaneDb::deleteByKey(const QString &table, const QString &keyColumn, int key)
{
    // Table and column names stand unquoted in the statement, so they must be plain identifiers.
    // True means the statement ran, even if no row had the key.
    return sqlExec(sqlFill(kDeleteByKey, table, keyColumn, key));
}

bool COrvaneDb::updateTextByKey(const QString &table, const QString &keyColumn, int key,
                                const QString &column, const QString &text)
{
    // The values follow the placeholder numbers, not the parameter order: the text is %3, the only
    // one between quotes, and the key is %5.
    return sqlExec(sqlFill(kUpdateTextByKey, table, column, text, keyColumn, key));
}

bool COrvaneDb::updateIntByKey(const QString &table, const QString &keyColumn, int key,
                               const QString &column, int value)
{
    return sqlExec(sqlFill(kUpdateIntByKey, table, column, value, keyColumn, key));
}

void COrvaneDb::copyJsonKey(const QJsonObject &source, QJsonObject &target, const QString &key)
{
    // A key the source lacks leaves the target's own value in place; a key holding JSON null is
    // copied.
    if (!source.contains(key))
        return;
    target.remove(key);
    target.insert(key, source.value(key));
}

// SQLite rejects a "begin" inside a transaction, hence the savepoint. The first object finds the
// counter at 0, begins and raises it to 1; one made inside it finds 1, sets a savepoint and raises
// it to 2. If the statement fails, the object stays closed and commit() returns false.
COrvaneDb::Transaction::Transaction(COrvaneDb &db)
    : m_db(db)
    , m_nested(db.m_openTransactions > 0)
{
    m_open = m_db.sqlExec(m_nested ? kSavepoint : kBegin);
    if (m_open)
        ++m_db.m_openTransactions;
}

// Undoes the work unless commit() succeeded, so leaving the scope early is enough to roll back.
// Objects must end in the reverse order of their creation, since the savepoints share one name.
COrvaneDb::Transaction::~Transaction()
{
    if (!m_open)
        return;
    // A commit that failed on a disk error was already undone by SQLite; the
    // rollback then finds nothing to undo, and the commit's error is the one
    // worth keeping, so its own result is not looked at. A savepoint rolled
    // back to stays open until it is released.
    QSqlQuery query(m_db.m_db);
    if (m_nested) {
        query.exec(kRollbackToSavepoint);
        query.exec(kReleaseSavepoint);
    } else {
        query.exec(kRollback);
    }
    close();
}

bool COrvaneDb::Transaction::commit()
{
    if (!m_open)
        return false;
    // Releasing a savepoint only hands its changes to the outer transaction, whose rollback still
    // undoes them. After a failure the object stays open, so the destructor rolls back.
    if (!m_db.sqlExec(m_nested ? kReleaseSavepoint : kCommit))
        return false;
    close();
    return true;
}

void COrvaneDb::Transaction::close()
{
    m_open = false;
    --m_db.m_openTransactions;
}
