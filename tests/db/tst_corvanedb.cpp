/*
 * Drives COrvaneDb through its start paths on real files: first creation, reopening, a rebuild
 * asked for by a marker file, failed builds and an upgrade script that runs once. Further cases
 * cover its error text, last ids, text storage, nested transactions and small helpers. They share
 * one COrvaneDb instance and Qt's default connection, so the test's init() closes that connection
 * and removes the files of the case before. A case that needs a database then arranges its files
 * and calls COrvaneDb::init() itself, sometimes twice to act out a restart. Results are mostly
 * read with plain SQL beside the class.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/helpers.h"
#include "common/sqltext.h"
#include "db/corvanedb.h"
#include "remote/httprecords.h"

// The registration functions of the embedded schema resource.
int qInitResources_schema();
// Both must be declared outside any namespace, or they would name different functions from the
// ones the resource compiler generates. Cleaning up makes the embedded schema unreadable, and the
// init function brings it back.
int qCleanupResources_schema();

namespace {
// Each %1 stands for the line end under test. The script holds what a plain split at semicolons
// would get wrong: a doubled semicolon, one inside a comment, one inside a quoted text together
// with "--", and empty statements at the end.
const QString kUpgradeScript = QStringLiteral(
    "alter table tb_book add column money REAL;;"                     // exists: fails, skipped
    "-- a comment line; it ends at the line's end%1"
    "update tb_sys set%1userGuide = 5;%1"                              // words split by a line break
    "insert into tb_statistics(uid,%1date)%1values(9,'2024-01-02');%1" // spans lines
    "insert into tb_sensitive_words(uid,type,words) values(9,2,'a;b%1-- c');%1"
    ";%1 ;");

// The false argument keeps Qt from opening the connection on access. Without it, asking whether
// the connection is open after a failed start could itself open it and create the file.
QSqlDatabase connection() { return QSqlDatabase::database(QSqlDatabase::defaultConnection, false); }

// Gives -1 when the statement fails or has no row, so a count of 0 also proves that the table
// exists.
int countRows(const QString &statement, QSqlDatabase database = connection())
{
    QSqlQuery query(database);
    if (!query.exec(statement) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// A failed query gives an invalid value, which reads as 0 or an empty string. Comparisons that
// expect either of those need another check beside them.
QVariant firstValue(const QString &statement)
{
    QSqlQuery query(connection());
    if (!query.exec(statement) || !query.next())
        return QVariant();
    return query.value(0);
}

// Creates missing parent folders and replaces an existing file. The result of mkpath() is not
// needed, because open() fails when the folder is absent. Empty bytes are valid and make an empty
// file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int bookCount() { return countRows(QStringLiteral("select count(*) from tb_book")); }

// The name becomes part of the SQL text here, unlike a bound value, so the text cases below use
// this function to send quotes, placeholders and U+0000 through the template.
bool addBook(const QString &name)
{
    return COrvaneDb::instance()->sqlExec(
        sqlFill(QStringLiteral("insert into tb_book(bookName) values('%1');"), name));
}

// Builds a binary resource that holds a schema of its own under the name of
// the embedded one; empty when the resource compiler is not installed.
QString buildSchemaResource(const QString &folder, const QByteArray &schema)
{
    const QString rcc = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc");
    if (!QFile::exists(rcc))
        return QString();
    writeFile(folder + QStringLiteral("/schema.sql"), schema);
    // Prefix and alias join to the resource path :/res/db/new.sql, whatever the name of the file
    // on disk.
    writeFile(folder + QStringLiteral("/schema.qrc"),
              "<RCC><qresource prefix=\"/res\"><file alias=\"db/new.sql\">schema.sql</file></qresource></RCC>");
    const QString output = folder + QStringLiteral("/schema.rcc");
    QProcess process;
    // The .qrc file is passed by its bare name, so the process must run in its folder.
    process.setWorkingDirectory(folder);
    process.start(rcc, {QStringLiteral("-binary"), QStringLiteral("schema.qrc"), QStringLiteral("-o"), output});
    // waitForFinished() is also false when the program could not be started. An empty result makes
    // the calling case skip rather than fail.
    if (!process.waitForFinished() || process.exitCode() != 0)
        return QString();
    return output;
}
}

// Qt Test calls init() before each data row as well as each plain case, so the rows of one case do
// not see each other's files. A function ending in _data supplies the rows for the case of the
// same name.
class TestCOrvaneDb : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void firstStartCreatesDatabase();
    void secondStartOpensExisting();
    void resetMarkerRebuildsAfterBackup_data();
    void resetMarkerRebuildsAfterBackup();
    void resetMarkerWaitsWhenNoBackup();
    void unreadableSchemaLeavesNoFile();
    void failingSchemaStatementLeavesNoFile();
    void databaseThatDoesNotOpen();

    void upgradeScriptRunsOnce_data();
    void upgradeScriptRunsOnce();
    void unreadableUpgradeScriptFailsStart();

    void failedStatementError();
    void lastInsertId();
    void textRoundTrip_data();
    void textRoundTrip();
    void boundTextIsStoredAsFilled_data();
    void boundTextIsStoredAsFilled();
    void nestedTransaction();
    void keyHelpers();
    void copyJsonKey();
};

// Every case starts without a database, a marker or an upgrade script.
void TestCOrvaneDb::init()
{
    // The connection must be closed before its file goes: Windows does not remove an open file,
    // and elsewhere the connection would go on using the deleted one.
    connection().close();
    QDir(appDataPath()).removeRecursively();
    QDir(TestEnvironment::instance().programDir() + QStringLiteral("/data/db")).removeRecursively();
    // Clears the folder set by an earlier case, which may have been a temporary one that no longer
    // exists.
    TestEnvironment::instance().setSetting(QStringLiteral("backup"), QString());
}

void TestCOrvaneDb::firstStartCreatesDatabase()
{
    // Even the data folder is absent, so the start has to create the whole path and not just the
    // file.
    QVERIFY(!QDir(appDataPath()).exists());
    QVERIFY(COrvaneDb::instance()->init());

    QCOMPARE(COrvaneDb::databasePath(), appDataPath() + QStringLiteral("/data/db/wrt.db"));
    QVERIFY(QFile::exists(COrvaneDb::databasePath()));
    QCOMPARE(connection().driverName(), QStringLiteral("QSQLITE"));
    // An underscore in LIKE matches any character, so it is escaped to count only names that begin
    // with "tb_". The doubled backslash in C++ is a single one in SQL.
    QCOMPARE(countRows(QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                      "and name like 'tb\\_%' escape '\\'")), 18);
    QCOMPARE(countRows(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name in "
                                      "('bookId','chapterId','getLocalChapter','localBookId','type','date')")), 6);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_sys")), 1);
    // All conditions sit in one query, so a single wrong default turns the count into 0. The check
    // before it ensures that there is no second row with other values.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_sys where lastUid = 0 and cateVersion = 1 and "
                                      "sensitiveVersion = 1 and peopleNameVersion = 1 and levelVersion = 0 and "
                                      "maleCateCount = 12 and femaleCateCount = 10 and updateType = 'windows' and "
                                      "updateChannel = '1' and updateVersion = 1 and updateVersionName = 'v2.0.0' and "
                                      "isFirstRun = 1 and userGuide = 0")), 1);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_cate")), 76);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_people")), 20);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_sensitive_words where id = 1 and uid = 0 and type = 1")), 1);
    // No other table is seeded.
    for (const char *table : {"tb_book", "tb_chapter", "tb_volume", "tb_outline", "tb_memo", "tb_job", "tb_user",
                              "tb_level", "tb_statistics", "tb_client_statistics", "tb_contentblade"})
        QCOMPARE(countRows(QStringLiteral("select count(*) from ") + QLatin1String(table)), 0);
}

void TestCOrvaneDb::secondStartOpensExisting()
{
    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(addBook(QStringLiteral("kept")));
    // Closing the connection stands for the end of the program; the next call to init() then acts
    // as a new start.
    connection().close();

    QVERIFY(COrvaneDb::instance()->init());
    QCOMPARE(bookCount(), 1);
    // Seeding an existing database again would show up here as 152 rows instead of 76.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_cate")), 76);
}

void TestCOrvaneDb::resetMarkerRebuildsAfterBackup_data()
{
    QTest::addColumn<bool>("ownFolder");
    QTest::newRow("backup setting") << true;
    QTest::newRow("default backup folder") << false;
}

// With the marker present, a start must copy the old database to the backup folder, build a fresh
// one and remove the marker. The unsent book is the trace: it must be gone from the new database
// and present in the copy.
void TestCOrvaneDb::resetMarkerRebuildsAfterBackup()
{
    QFETCH(bool, ownFolder);
    QTemporaryDir backups;
    if (ownFolder)
        TestEnvironment::instance().setSetting(QStringLiteral("backup"), backups.path() + QStringLiteral("/made"));
    const QString folder = ownFolder ? backups.path() + QStringLiteral("/made") : backupDir();
    // The default folder may hold copies from earlier runs, which would upset the count of exactly
    // one file below.
    QDir(folder).removeRecursively();

    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(addBook(QStringLiteral("unsent")));
    connection().close();
    // The marker is an empty file: its presence is the signal, and its content carries nothing.
    QVERIFY(writeFile(COrvaneDb::resetMarkerPath(), QByteArray()));

    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(!QFile::exists(COrvaneDb::resetMarkerPath()));
    QCOMPARE(bookCount(), 0);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_cate")), 76);

    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // The name is built from a four-digit year and five two-digit parts, joined by hyphens.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.db$"))
                .match(copies.first()).hasMatch());
    {
        // The copy is opened under a connection name of its own, so the default connection stays
        // on the new database. The block ends the life of this handle before removeDatabase(),
        // which Qt requires to be called with no handle left.
        QSqlDatabase backup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup"));
        backup.setDatabaseName(folder + QLatin1Char('/') + copies.first());
        QVERIFY(backup.open());
        QCOMPARE(countRows(QStringLiteral("select count(*) from tb_book where bookName = 'unsent'"), backup), 1);
        backup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backup"));
}

void TestCOrvaneDb::resetMarkerWaitsWhenNoBackup()
{
    QTemporaryDir blocked;
    // A path below a plain file can never become a folder, so the backup fails whatever rights the
    // user has.
    const QString notAFolder = blocked.path() + QStringLiteral("/file");
    QVERIFY(writeFile(notAFolder, "x"));
    TestEnvironment::instance().setSetting(QStringLiteral("backup"), notAFolder + QStringLiteral("/backups"));

    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(addBook(QStringLiteral("unsent")));
    connection().close();
    QVERIFY(writeFile(COrvaneDb::resetMarkerPath(), QByteArray()));

    // The start itself still succeeds. Without a copy the old data must not be dropped, and the
    // marker stays so that a later start can try again.
    QVERIFY(COrvaneDb::instance()->init());
    QCOMPARE(bookCount(), 1);
    QVERIFY(QFile::exists(COrvaneDb::resetMarkerPath()));
}

void TestCOrvaneDb::unreadableSchemaLeavesNoFile()
{
    qCleanupResources_schema();
    const bool created = COrvaneDb::instance()->init();
    // Restored before the first check, because a failed QVERIFY returns at once and would leave
    // the cases that follow without a schema.
    qInitResources_schema();

    QVERIFY(!created);
    QVERIFY(!QFile::exists(COrvaneDb::databasePath()));
    QVERIFY(!connection().isOpen());
    // The failed attempt must leave nothing behind in the instance or on disk that keeps a second
    // attempt in the same process from working.
    QVERIFY(COrvaneDb::instance()->init());
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_cate")), 76);
}

void TestCOrvaneDb::failingSchemaStatementLeavesNoFile()
{
    QTemporaryDir folder;
    // The second statement repeats the first and fails, after one table has already been created.
    // This is the case of a half-built file, which must be removed and not taken for a finished
    // database at the next start.
    const QString resource = buildSchemaResource(
        folder.path(), "create table tb_a (id INTEGER);\ncreate table tb_a (id INTEGER);\n");
    if (resource.isEmpty())
        QSKIP("the resource compiler rcc is not installed");
    QVERIFY(writeFile(COrvaneDb::updateScriptPath(), "create table tb_upgraded (id INTEGER);"));

    // The embedded schema has to go first, since the replacement is registered under the same
    // path. The two steps are undone in reverse order before anything is checked.
    qCleanupResources_schema();
    QVERIFY(QResource::registerResource(resource));
    const bool created = COrvaneDb::instance()->init();
    QResource::unregisterResource(resource);
    qInitResources_schema();

    QVERIFY(!created);
    QVERIFY(!QFile::exists(COrvaneDb::databasePath()));
    QVERIFY(QFile::exists(COrvaneDb::updateScriptPath()));
    // The next start builds the database and only then upgrades it.
    QVERIFY(COrvaneDb::instance()->init());
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_cate")), 76);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_upgraded")), 0);
    QVERIFY(!QFile::exists(COrvaneDb::updateScriptPath()));
}

void TestCOrvaneDb::databaseThatDoesNotOpen()
{
    // A folder at the path of the database file makes opening it fail. The upgrade script must
    // survive such a start, as it has not been run.
    QVERIFY(QDir().mkpath(COrvaneDb::databasePath()));
    QVERIFY(writeFile(COrvaneDb::updateScriptPath(), "create table tb_upgraded (id INTEGER);"));

    QVERIFY(!COrvaneDb::instance()->init());
    QVERIFY(QFile::exists(COrvaneDb::updateScriptPath()));
    QDir(COrvaneDb::databasePath()).removeRecursively();
}

void TestCOrvaneDb::upgradeScriptRunsOnce_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("CRLF") << QStringLiteral("\r\n");
    QTest::newRow("LF") << QStringLiteral("\n");
}

void TestCOrvaneDb::upgradeScriptRunsOnce()
{
    QFETCH(QString, lineEnd);
    QVERIFY(COrvaneDb::instance()->init());
    connection().close();
    QVERIFY(writeFile(COrvaneDb::updateScriptPath(), kUpgradeScript.arg(lineEnd).toUtf8()));

    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(!QFile::exists(COrvaneDb::updateScriptPath()));
    QCOMPARE(firstValue(QStringLiteral("select userGuide from tb_sys")).toInt(), 5);
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_statistics where uid = 9")), 1);
    // The line break and the "--" lie inside quotes, so they must be stored as they stand and not
    // be joined up or cut off as a comment.
    QCOMPARE(firstValue(QStringLiteral("select words from tb_sensitive_words where uid = 9")).toString(),
             QStringLiteral("a;b") + lineEnd + QStringLiteral("-- c"));
    // The first statement failed because the column exists already. Its error is still the last
    // one although the later statements succeeded, which shows that a failure neither stops the
    // script nor is cleared by what follows.
    QVERIFY(COrvaneDb::instance()->lastError().contains(QStringLiteral("money")));

    connection().close();
    QVERIFY(COrvaneDb::instance()->init());
    // A second run of the script would have inserted another row, giving 2.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_statistics where uid = 9")), 1);
}

void TestCOrvaneDb::unreadableUpgradeScriptFailsStart()
{
    QVERIFY(COrvaneDb::instance()->init());
    connection().close();
    // A folder at this path exists but cannot be read as a file, so the start must report failure
    // instead of going on as if there were no upgrade.
    QVERIFY(QDir().mkpath(COrvaneDb::updateScriptPath()));

    // Expected messages must be announced before the call that prints them. Qt Test also fails the
    // case when one of them does not appear, so these lines check the log output too.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("open error:") + COrvaneDb::updateScriptPath()));
    QTest::ignoreMessage(QtDebugMsg, "update db error");
    QVERIFY(!COrvaneDb::instance()->init());
    QDir(COrvaneDb::updateScriptPath()).removeRecursively();
}

void TestCOrvaneDb::failedStatementError()
{
    QVERIFY(COrvaneDb::instance()->init());
    COrvaneDb *db = COrvaneDb::instance();
    const QString statement = QStringLiteral("select * from tb_missing;");

    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("sqlStr = ") + statement));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^dbError : err = \\[")));
    QVERIFY(!db->sqlExec(statement));
    // The groups are the error type, the full text, the driver text and the database text. The dot
    // has to match line breaks as well, since an error text may contain them.
    const QRegularExpression form(QStringLiteral("^\\[(\\d+)\\] (.*) driver err:(.*) db err:(.*)$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(db->lastError());
    QVERIFY2(match.hasMatch(), qPrintable(db->lastError()));
    QCOMPARE(match.captured(1).toInt(), int(QSqlError::StatementError));
    QVERIFY(match.captured(4).contains(QStringLiteral("no such table: tb_missing")));

    const QString failure = db->lastError();
    QVERIFY(db->sqlExec(QStringLiteral("select 1;")));
    // A successful statement leaves the last error in place, so lastError() alone does not tell
    // whether the latest call failed; its return value does.
    QCOMPARE(db->lastError(), failure);

    T_Http_S reply;
    db->lastErrorText(reply);
    QCOMPARE(reply.code, 10001);
    QCOMPARE(reply.msg, QStringLiteral("数据库错误\n") + failure);
}

void TestCOrvaneDb::lastInsertId()
{
    QVERIFY(COrvaneDb::instance()->init());
    COrvaneDb *db = COrvaneDb::instance();
    // An empty table gives -1, and so does a missing one at the end of this case. The ids 1 and 2
    // in between hold because the database is new.
    QCOMPARE(db->lastInsertId(QStringLiteral("tb_job")), -1);
    QVERIFY(db->sqlExec(QStringLiteral("insert into tb_job(uid,jobType) values(7,1002);")));
    QCOMPARE(db->lastInsertId(QStringLiteral("tb_job")), 1);
    QVERIFY(db->sqlExec(QStringLiteral("insert into tb_job(uid,jobType) values(7,1003);")));
    QCOMPARE(db->lastInsertId(QStringLiteral("tb_job")), 2);
    QCOMPARE(db->lastInsertId(QStringLiteral("tb_missing")), -1);
}

void TestCOrvaneDb::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote") << QStringLiteral("it's");
    QTest::newRow("placeholder") << QStringLiteral("%1 and %2");
    QTest::newRow("quote and placeholder") << QStringLiteral("'%1'");
    QTest::newRow("semicolon and line break") << QStringLiteral("a;\r\nb");
    // The length is passed explicitly, because the text would otherwise end at its first zero
    // character.
    QTest::newRow("U+0000 inside") << QString::fromLatin1("a\0b", 3);
    QTest::newRow("U+0000 at both ends, beside a quote") << QString::fromLatin1("\0'x\0", 4);
    QTest::newRow("U+0000 alone") << QString(1, QChar(0));
}

// Sends the same text through both ways of writing: the filled insert of addBook() for the name,
// then updateTextByKey() for the intro.
void TestCOrvaneDb::textRoundTrip()
{
    QFETCH(QString, text);
    QVERIFY(COrvaneDb::instance()->init());
    COrvaneDb *db = COrvaneDb::instance();
    QVERIFY(addBook(text));
    const int id = db->lastInsertId(QStringLiteral("tb_book"));
    QCOMPARE(firstValue(QStringLiteral("select bookName from tb_book where localId = %1").arg(id)).toString(), text);

    QVERIFY(db->updateTextByKey(QStringLiteral("tb_book"), QStringLiteral("localId"), id, QStringLiteral("intro"), text));
    QCOMPARE(firstValue(QStringLiteral("select intro from tb_book where localId = %1").arg(id)).toString(), text);
}

// A job row's content is a bound value, a book name a filled template: both
// are stored alike, always as a text.
void TestCOrvaneDb::boundTextIsStoredAsFilled_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote and placeholder") << QStringLiteral("'%1'");
    QTest::newRow("U+0000 beside a quote") << QString::fromLatin1("\0'x\0", 4);
    QTest::newRow("a pair") << QString(QChar(0xD83D)) + QChar(0xDE00);
    // The two halves of a surrogate pair are split by a letter, so this is not valid UTF-16. The
    // case does not ask for the text to survive, only that both ways of storing it give the same
    // result.
    QTest::newRow("half a pair") << QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00);
    // Qt binds a null string as SQL NULL by default, whereas a filled template yields an empty
    // quoted text. The column must hold a text here as well.
    QTest::newRow("null") << QString();
}

void TestCOrvaneDb::boundTextIsStoredAsFilled()
{
    QFETCH(QString, text);
    QVERIFY(COrvaneDb::instance()->init());
    COrvaneDb *db = COrvaneDb::instance();
    QVERIFY(addBook(text));
    T_Http_Custom custom;
    custom.jobType = 1002;
    QVERIFY(db->insertLocalJob(custom, text, 100, 0));

    // The type is checked separately because a NULL and an empty text both read back as an empty
    // string, so the comparison below could not tell them apart.
    QCOMPARE(firstValue(QStringLiteral("select typeof(content) from tb_job")).toString(), QStringLiteral("text"));
    QCOMPARE(firstValue(QStringLiteral("select content from tb_job")).toString(),
             firstValue(QStringLiteral("select bookName from tb_book")).toString());
}

// One made while another is open undoes only its own statements when it
// ends without a commit; what it committed waits for the outer one.
void TestCOrvaneDb::nestedTransaction()
{
    QVERIFY(COrvaneDb::instance()->init());
    COrvaneDb *db = COrvaneDb::instance();
    {
        // This outer transaction is never committed. At the inner count two books remain, "kept"
        // and "inner", as "undone" was rolled back at the end of its block. When the outer one
        // ends, the count falls to 0, although "inner" had been committed.
        COrvaneDb::Transaction outer(*db);
        QVERIFY(outer.isOpen());
        QVERIFY(addBook(QStringLiteral("kept")));
        {
            COrvaneDb::Transaction undone(*db);
            QVERIFY(undone.isOpen());
            QVERIFY(addBook(QStringLiteral("undone")));
        }
        {
            COrvaneDb::Transaction inner(*db);
            QVERIFY(addBook(QStringLiteral("inner")));
            QVERIFY(inner.commit());
        }
        QCOMPARE(bookCount(), 2);
    }
    QCOMPARE(bookCount(), 0);

    // The same nesting with a commit on both levels: now both books stay.
    COrvaneDb::Transaction outer(*db);
    QVERIFY(addBook(QStringLiteral("kept")));
    {
        COrvaneDb::Transaction inner(*db);
        QVERIFY(addBook(QStringLiteral("inner")));
        QVERIFY(inner.commit());
    }
    QVERIFY(outer.commit());
    QCOMPARE(firstValue(QStringLiteral("select group_concat(bookName) from tb_book")).toString(),
             QStringLiteral("kept,inner"));
}

void TestCOrvaneDb::keyHelpers()
{
    QVERIFY(COrvaneDb::instance()->init());
    COrvaneDb *db = COrvaneDb::instance();
    QVERIFY(addBook(QStringLiteral("one")));
    const int id = db->lastInsertId(QStringLiteral("tb_book"));

    QVERIFY(db->updateIntByKey(QStringLiteral("tb_book"), QStringLiteral("localId"), id, QStringLiteral("wordNum"), 42));
    QCOMPARE(firstValue(QStringLiteral("select wordNum from tb_book")).toInt(), 42);
    // No row has this id, yet the call returns true: the result tells that the statement ran, not
    // that it changed something. deleteByKey() behaves the same way below and returns false only
    // for the missing table.
    QVERIFY(db->updateIntByKey(QStringLiteral("tb_book"), QStringLiteral("localId"), id + 1, QStringLiteral("wordNum"), 7));
    QCOMPARE(firstValue(QStringLiteral("select wordNum from tb_book")).toInt(), 42);

    QVERIFY(db->deleteByKey(QStringLiteral("tb_book"), QStringLiteral("localId"), id + 1));
    QCOMPARE(bookCount(), 1);
    QVERIFY(db->deleteByKey(QStringLiteral("tb_book"), QStringLiteral("localId"), id));
    QCOMPARE(bookCount(), 0);
    QVERIFY(!db->deleteByKey(QStringLiteral("tb_missing"), QStringLiteral("localId"), id));
}

void TestCOrvaneDb::copyJsonKey()
{
    const QJsonObject source{{QStringLiteral("name"), QStringLiteral("new")}, {QStringLiteral("words"), 12}};
    QJsonObject target{{QStringLiteral("name"), QStringLiteral("old")}, {QStringLiteral("intro"), QStringLiteral("kept")}};

    COrvaneDb::copyJsonKey(source, target, QStringLiteral("name"));
    COrvaneDb::copyJsonKey(source, target, QStringLiteral("words"));
    // The source has no "intro", so the target must keep its own value and not receive a null. The
    // two calls before cover a key that is replaced and one that is added.
    COrvaneDb::copyJsonKey(source, target, QStringLiteral("intro"));

    const QJsonObject expected{{QStringLiteral("name"), QStringLiteral("new")}, {QStringLiteral("words"), 12},
                               {QStringLiteral("intro"), QStringLiteral("kept")}};
    QCOMPARE(target, expected);
}

QUILLORY_TEST_MAIN(TestCOrvaneDb)
#include "tst_corvanedb.moc"
