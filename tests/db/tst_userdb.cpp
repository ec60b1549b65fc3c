/*
 * Tests how COrvaneDb keeps an author's user row, the creation, system and lock settings, the
 * sign-in token and the lock password. Nothing is cleared between tests, so nearly each test adds
 * an author under a uid of its own; creationSettings instead works on user 1001, which firstSignIn
 * has to add before it. Values mostly go in and come back through COrvaneDb, while direct queries
 * count rows, look at the token as stored, and remove rows or rename tables to bring about the
 * faulty states.
 */
#include "testmain.h"

#include <QSqlQuery>

#include "common/ctokencipher.h"
#include "common/lockpassword.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"

using dbtest::countRows;

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_messages;

// While installed it takes the place of the usual output: messages of each level are collected and
// not printed.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages.append(text);
}

// Reads the column itself, whereas getUserData hands out the decrypted token. A missing row gives
// a marker text, so that it cannot be mistaken for a row whose token is empty.
QString storedToken(int uid)
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select token from tb_user where uid = %1").arg(uid)) || !query.next())
        return QStringLiteral("<no row>");
    return query.value(0).toString();
}

TS_Author_Info newAuthor(int uid)
{
    TS_Author_Info author;
    author.uid = uid;
    author.authorName = QStringLiteral("author %1").arg(uid);
    // secretsNeverLogged searches the log for the "token-of-" part, so the two must be changed
    // together.
    author.token = QStringLiteral("token-of-%1-a1b2c3d4e5").arg(uid);
    author.uniqueCode = QStringLiteral("code%1").arg(uid);
    return author;
}

// The tables that hold one settings row per user. The names are put into the SQL text because a
// table name cannot be a bound value.
const char *const kSettingsTables[] = {"tb_creation_conf", "tb_system_conf", "tb_lock"};

// Leaves the user row in place, which gives an author who is known but has no settings. Deleting
// where there is no row also counts as success.
bool dropSettingsRows(int uid)
{
    QSqlQuery query;
    for (const char *table : kSettingsTables) {
        if (!query.exec(QStringLiteral("delete from %1 where uid = %2").arg(QLatin1String(table)).arg(uid)))
            return false;
    }
    return true;
}

// Settings that differ from the construction values in every block.
T_UserConf changedSettings(int uid)
{
    T_UserConf conf;
    conf.uid = uid;
    // The tests tell these values from the defaults: font size 22 against 14, for instance, or a
    // lock time of 30 against 0.
    conf.creation.fontSize = 22;
    conf.creation.fontFamily = QStringLiteral("宋体");
    conf.creation.isBlod = 1;
    conf.creation.bottomMargin = 80;
    conf.system.isTray = 1;
    conf.system.hideKey = QStringLiteral("Alt+Q");
    conf.system.pwdLockType = 5;
    conf.system.memoCount = 9;
    conf.lock.lockType = 2;
    conf.lock.lockTime = 30;
    return conf;
}

}

// There is no init slot, so rows outlive the test that wrote them. A new test needs a uid that no
// other uses; texts takes its own from 1101 upwards. Qt Test runs the slots in the order declared
// here, and that order matters for user 1001.
class TestUserDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstSignIn();
    void noUserChangesNothing();
    void missingSettingsStartFromDefaults();
    void texts_data();
    void texts();
    void creationSettings_data();
    void creationSettings();
    void systemAndLockSettings();
    void saveUserConf();
    void missingSettingsRowsMadeAnew();
    void settingsWithoutUserReportFailure();
    void updateUser();
    void tokenAtRest();
    void unreadableTokenReadsAsNone();
    void secretsNeverLogged();
    void lockPasswordStoredAsDigest();
};

// The direct queries in this file use Qt's default connection, so they too depend on the database
// being opened here.
void TestUserDb::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestUserDb::firstSignIn()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1001);
    T_UserConf conf;
    // An unknown user makes getUserData return false, which is the sign that addUser is needed. It
    // also means that the database must not hold user 1001 from an earlier run.
    QVERIFY(!db->getUserData(1001, &author, &conf));
    QVERIFY(db->addUser(&author, &conf));

    for (const char *table : {"tb_user", "tb_creation_conf", "tb_system_conf", "tb_lock"})
        QCOMPARE(countRows(QStringLiteral("select count(*) from %1 where uid = 1001").arg(QLatin1String(table))), 1);
    // addUser creates more than the user and settings rows: the author also gets one entry of type
    // 2 here.
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_sensitive_words where uid = 1001 and type = 2")), 1);

    TS_Author_Info read;
    T_UserConf readConf;
    // The construction value is 1 and the table default is 0. Reading 0 further down therefore
    // proves that the value came from the row and was not just left in the structure.
    QVERIFY(readConf.creation.isSpaces == 1);
    QVERIFY(db->getUserData(1001, &read, &readConf));
    QCOMPARE(readConf.uid, 1001);
    QCOMPARE(read.authorName, author.authorName);
    QCOMPARE(read.uniqueCode, author.uniqueCode);
    QCOMPARE(read.token, author.token);
    // Left to the table defaults by the first insert.
    QCOMPARE(readConf.creation.isIndent, 1);
    QCOMPARE(readConf.creation.isAutoPunctuation, 1);
    QCOMPARE(readConf.creation.isSpaces, 0);
    QCOMPARE(readConf.creation.autoChapterNum, 3000);
    QCOMPARE(readConf.creation.bottomMargin, 36);
    QCOMPARE(readConf.creation.autoChapterEnd, 1);
    QCOMPARE(readConf.creation.fontFamily, QStringLiteral("微软雅黑"));
    QCOMPARE(readConf.creation.lineSpacing, 0.75);
    QCOMPARE(read.style, 1);
    QCOMPARE(read.windowSize, 1);
    QCOMPARE(readConf.system.hideKey, QStringLiteral("Ctrl+Shift+N"));
    QCOMPARE(readConf.system.pwdLockPwd, QStringLiteral("0"));
    QCOMPARE(readConf.system.sensitiveStatus, 3);
    QCOMPARE(readConf.lock.lockType, 0);

    QVERIFY2(!db->addUser(&author, &conf), "a second insert of the same user fails");
}

// A failed read must leave both structures as they were. They are filled with values other than
// the defaults, so that a reset would be noticed as well as an overwrite.
void TestUserDb::noUserChangesNothing()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(5);
    T_UserConf conf = changedSettings(5);
    QVERIFY(!db->getUserData(0, &author, &conf));
    QCOMPARE(author.authorName, QStringLiteral("author 5"));
    QCOMPARE(conf.uid, 5);
    QCOMPARE(conf.creation.fontSize, 22);
    QCOMPARE(conf.system.hideKey, QStringLiteral("Alt+Q"));
    QCOMPARE(conf.lock.lockTime, 30);
}

void TestUserDb::missingSettingsStartFromDefaults()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info previous = newAuthor(1002);
    T_UserConf conf = changedSettings(1002);
    QVERIFY(db->addUser(&previous, &conf));
    // The lock settings have an update of their own; this makes sure the row holds the 30 that is
    // read back below.
    QVERIFY(db->updateLock(1002, &conf.lock));
    QVERIFY(db->getUserData(1002, &previous, &conf));
    QCOMPARE(conf.creation.fontSize, 22);
    QCOMPARE(conf.lock.lockTime, 30);

    // The next author has a user row whose settings rows are gone.
    TS_Author_Info next = newAuthor(1003);
    // A separate structure, so that conf still holds the settings of author 1002 when the next
    // author is read into it.
    T_UserConf seedOnly;
    QVERIFY(db->addUser(&next, &seedOnly));
    QVERIFY(dropSettingsRows(1003));

    // Each settings block without a row must go back to its defaults. If it were left alone,
    // author 1003 would take over the font size 22 and the lock time 30 of the author before.
    QVERIFY(db->getUserData(1003, &next, &conf));
    QCOMPARE(conf.uid, 1003);
    QCOMPARE(conf.creation.fontSize, 14);
    QCOMPARE(conf.creation.fontFamily, QStringLiteral("微软雅黑"));
    QCOMPARE(conf.creation.isBlod, 0);
    QCOMPARE(conf.system.isTray, 0);
    QCOMPARE(conf.system.hideKey, QStringLiteral("Ctrl+Shift+N"));
    QCOMPARE(conf.system.pwdLockType, 0);
    QCOMPARE(conf.system.memoCount, 0);
    QCOMPARE(conf.lock.lockType, 0);
    QCOMPARE(conf.lock.lockTime, 0);
}

void TestUserDb::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote") << "it's";
    QTest::newRow("two quotes") << "''";
    QTest::newRow("placeholder") << "%1";
    // QString::arg reads up to two digits after the percent sign, so %10 is a placeholder of its
    // own and not %1 followed by a zero.
    QTest::newRow("placeholders out of order") << "%2 then %1%10";
    QTest::newRow("double quote and semicolon") << "say \"hi\"; then";
    QTest::newRow("wide characters") << "作者·签名";
    // An empty text must come back empty; a default such as the usual font or key must not take
    // its place.
    QTest::newRow("empty") << "";
}

void TestUserDb::texts()
{
    QFETCH(QString, text);
    // The function runs once for each data row and the users stay in the table, so each run needs
    // a new uid: the seven rows use 1101 to 1107.
    static int uid = 1100;
    ++uid;
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(uid);
    author.sign = text;
    author.birthday = text;
    T_UserConf conf;
    conf.creation.fontFamily = text;
    conf.creation.fontColor = text;
    conf.system.hideKey = text;
    QVERIFY(db->addUser(&author, &conf));
    // The name changes after the insert, so the text passes through the update statement as well
    // as the insert.
    author.authorName = text;
    QVERIFY(db->updateUser(&author));

    TS_Author_Info read;
    T_UserConf readConf;
    QVERIFY(db->getUserData(uid, &read, &readConf));
    QCOMPARE(read.sign, text);
    QCOMPARE(read.birthday, text);
    QCOMPARE(read.authorName, text);
    QCOMPARE(readConf.creation.fontFamily, text);
    QCOMPARE(readConf.creation.fontColor, text);
    QCOMPARE(readConf.system.hideKey, text);
}

// 1.1 has no exact binary form, so it shows whether the number loses digits on its way into the
// row and back.
void TestUserDb::creationSettings_data()
{
    QTest::addColumn<double>("lineSpacing");
    QTest::addColumn<int>("writingHide");
    QTest::newRow("one and a half") << 1.5 << 3;
    QTest::newRow("not exact in binary") << 1.1 << 1;
    QTest::newRow("construction value") << 0.75 << 0;
}

void TestUserDb::creationSettings()
{
    QFETCH(double, lineSpacing);
    QFETCH(int, writingHide);
    COrvaneDb *db = COrvaneDb::instance();
    T_CreationConf creation;
    creation.fontSize = 18;
    creation.fontFamily = QStringLiteral("楷体");
    creation.lineSpacing = lineSpacing;
    creation.fontColor = QStringLiteral("#333333");
    creation.isBlod = 1;
    creation.isItalics = 1;
    creation.isUnderLine = 1;
    creation.isFocusing = 0;
    creation.isFocusLine = 0;
    creation.isCenter = 0;
    // This flag, isIndent, isSpaces and autoChapterEnd are set against the table defaults that
    // firstSignIn reads, so a column left out of the update would show.
    creation.isAutoPunctuation = 0;
    creation.isIndent = 0;
    creation.isSpaces = 1;
    creation.isGridding = 1;
    creation.writingHide = writingHide;
    creation.bottomMargin = 50;
    creation.autoChapter = 1;
    creation.autoChapterNum = 4000;
    creation.autoChapterEnd = 0;
    // Needs the rows that firstSignIn made for user 1001; each data row overwrites the settings
    // saved by the one before.
    QVERIFY(db->updateCreationConf(&creation, 1001));

    TS_Author_Info author;
    T_UserConf conf;
    QVERIFY(db->getUserData(1001, &author, &conf));
    const T_CreationConf &read = conf.creation;
    QCOMPARE(read.lineSpacing, lineSpacing);
    QCOMPARE(read.writingHide, writingHide);
    QCOMPARE(read.fontSize, 18);
    QCOMPARE(read.fontFamily, creation.fontFamily);
    QCOMPARE(read.fontColor, creation.fontColor);
    // With flags of 0 or 1, five of them add up to 5 only when each is set; in the same way the 0
    // below needs all five to be clear.
    QCOMPARE(read.isBlod + read.isItalics + read.isUnderLine + read.isSpaces + read.isGridding, 5);
    QCOMPARE(read.isFocusing + read.isFocusLine + read.isCenter + read.isAutoPunctuation + read.isIndent, 0);
    QCOMPARE(read.bottomMargin, 50);
    QCOMPARE(read.autoChapter, 1);
    QCOMPARE(read.autoChapterNum, 4000);
    QCOMPARE(read.autoChapterEnd, 0);
}

void TestUserDb::systemAndLockSettings()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1201);
    T_UserConf conf;
    QVERIFY(db->addUser(&author, &conf));
    // Puts 4 into the row directly. The structure saved below says 77, and the 4 read at the end
    // shows that updateSystemConf leaves this column alone.
    QVERIFY(db->updateIntByKey(QStringLiteral("tb_system_conf"), QStringLiteral("uid"), 1201,
                               QStringLiteral("memoCount"), 4));

    T_SystemConf system;
    system.isAutoOpen = 1;
    system.isShowMsgPt = 0;
    system.isRecvMsg = 0;
    system.isTray = 1;
    system.isSound = 1;
    system.hideKey = QStringLiteral("Ctrl+Alt+H");
    system.isAutoUpdate = 0;
    system.sensitiveStatus = 2;
    system.isLock = 1;
    system.memoCount = 77;
    system.pwdLockType = 7;
    system.pwdLockTime = 300;
    QVERIFY(db->updateSystemConf(&system, 1201));
    // By position, 1 is lockType, 2000 is lockWords and 150 is writeWords, as the comparisons at
    // the end show. A new or moved field in the structure would shift them.
    T_WritingLock lock{1, 2000, 0, 150, 0};
    QVERIFY(db->updateLock(1201, &lock));

    T_UserConf read;
    QVERIFY(db->getUserData(1201, &author, &read));
    QCOMPARE(read.system.isAutoOpen, 1);
    QCOMPARE(read.system.isShowMsgPt, 0);
    QCOMPARE(read.system.isRecvMsg, 0);
    QCOMPARE(read.system.isTray, 1);
    QCOMPARE(read.system.isSound, 1);
    QCOMPARE(read.system.hideKey, system.hideKey);
    QCOMPARE(read.system.isAutoUpdate, 0);
    QCOMPARE(read.system.sensitiveStatus, 2);
    QCOMPARE(read.system.isLock, 1);
    QCOMPARE(read.system.pwdLockType, 7);
    QCOMPARE(read.system.pwdLockTime, 300);
    QCOMPARE(read.system.memoCount, 4);  // kept by the memo statements, not the settings
    QCOMPARE(read.lock.lockType, 1);
    QCOMPARE(read.lock.lockWords, 2000);
    QCOMPARE(read.lock.writeWords, 150);
}

void TestUserDb::saveUserConf()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1301);
    T_UserConf conf;
    // saveUserConf gets no uid argument and takes it from the structure, so it has to be set
    // before the call.
    conf.uid = 1301;
    QVERIFY(db->addUser(&author, &conf));
    conf.creation.fontSize = 30;
    conf.system.isTray = 1;
    conf.lock.lockWords = 999;
    QVERIFY(db->saveUserConf(&conf));

    T_UserConf read;
    QVERIFY(db->getUserData(1301, &author, &read));
    QCOMPARE(read.creation.fontSize, 30);
    QCOMPARE(read.system.isTray, 1);
    QCOMPARE(read.lock.lockWords, 0);  // the lock is saved by its own update
}

// An update that meets no row must insert one. Otherwise the settings of an author whose rows are
// gone could not be saved again.
void TestUserDb::missingSettingsRowsMadeAnew()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1311);
    T_UserConf seed;
    QVERIFY(db->addUser(&author, &seed));
    QVERIFY(dropSettingsRows(1311));

    T_UserConf conf = changedSettings(1311);
    conf.creation.isSpaces = 1;  // a column the first insert leaves to its default
    QVERIFY(db->saveUserConf(&conf));
    QVERIFY(db->updateLock(1311, &conf.lock));
    for (const char *table : kSettingsTables)
        QCOMPARE(countRows(QStringLiteral("select count(*) from %1 where uid = 1311").arg(QLatin1String(table))), 1);

    T_UserConf read;
    QVERIFY(db->getUserData(1311, &author, &read));
    QCOMPARE(read.creation.fontSize, 22);
    QCOMPARE(read.creation.fontFamily, QStringLiteral("宋体"));
    QCOMPARE(read.creation.isSpaces, 1);
    QCOMPARE(read.creation.bottomMargin, 80);
    QCOMPARE(read.system.hideKey, QStringLiteral("Alt+Q"));
    QCOMPARE(read.system.pwdLockType, 5);
    // Here the count of the structure is stored, since the row is new and has no count to keep.
    // When the row exists, as in systemAndLockSettings, the same save leaves the count alone.
    QCOMPARE(read.system.memoCount, 9);
    QCOMPARE(read.lock.lockType, 2);
    QCOMPARE(read.lock.lockTime, 30);

    // Once the row is back, a save updates it instead of adding another.
    conf.creation.fontSize = 18;
    QVERIFY(db->updateCreationConf(&conf.creation, 1311));
    QCOMPARE(countRows(QStringLiteral("select count(*) from tb_creation_conf where uid = 1311")), 1);
    // countRows returns the number that the query yields, so it serves here to read the font size.
    QCOMPARE(countRows(QStringLiteral("select fontSize from tb_creation_conf where uid = 1311")), 18);
}

// A uid below 1 stands for no user. Since a save inserts a missing row, it has to refuse such a
// uid first, or it would leave settings rows that belong to nobody.
void TestUserDb::settingsWithoutUserReportFailure()
{
    COrvaneDb *db = COrvaneDb::instance();
    T_UserConf conf = changedSettings(0);
    QVERIFY(!db->saveUserConf(&conf));
    QVERIFY(!db->updateCreationConf(&conf.creation, 0));
    QVERIFY(!db->updateSystemConf(&conf.system, -1));
    QVERIFY(!db->updateLock(0, &conf.lock));
    for (const char *table : kSettingsTables)
        QCOMPARE(countRows(QStringLiteral("select count(*) from %1 where uid < 1").arg(QLatin1String(table))), 0);
}

void TestUserDb::updateUser()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1401);
    T_UserConf conf;
    QVERIFY(db->addUser(&author, &conf));
    author.sex = QStringLiteral("F");
    author.isBindWx = true;
    author.headImgUrl = QStringLiteral("https://img.example/a.png");
    author.localHeadImg = QStringLiteral("/tmp/a.png");
    author.style = 6;
    author.windowSize = 2;
    author.userLevel = 7;
    author.userScore = 1234;
    author.isFollow = 1;
    QVERIFY(db->updateUser(&author));
    // Checks two columns with one number: 7 * 10000 + 1234 = 71234. The columns are written even
    // though getUserData does not hand them out.
    QCOMPARE(countRows(QStringLiteral("select userLevel * 10000 + userScore from tb_user where uid = 1401")), 71234);

    TS_Author_Info read;
    QVERIFY(db->getUserData(1401, &read, &conf));
    QCOMPARE(read.sex, author.sex);
    QCOMPARE(read.isBindWx, true);
    QCOMPARE(read.headImgUrl, author.headImgUrl);
    QCOMPARE(read.localHeadImg, author.localHeadImg);
    QCOMPARE(read.style, 6);
    QCOMPARE(read.windowSize, 2);
    QCOMPARE(read.isFollow, 1);
    // Level and score come from the author-information reply, not the row.
    QCOMPARE(read.userLevel, 1);
    QCOMPARE(read.userScore, 0);
}

// The token is written by addUser, updateToken and updateUser. After each of them the column must
// not show the clear text, and getUserData must still give it back.
void TestUserDb::tokenAtRest()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1501);
    T_UserConf conf;
    QVERIFY(db->addUser(&author, &conf));
    QString stored = storedToken(1501);
    QVERIFY(stored.startsWith(QStringLiteral("v1:")));
    QVERIFY(!stored.contains(author.token));

    // The quote and the %1 test the SQL of updateToken in the same way as the rows of texts do for
    // the other fields.
    const QString renewed = QStringLiteral("renewed'token%1");
    QVERIFY(db->updateToken(1501, renewed));
    stored = storedToken(1501);
    QVERIFY(stored.startsWith(QStringLiteral("v1:")));
    // Looks for the part before the quote, because a clear token with its quote doubled would slip
    // past a search for the whole text.
    QVERIFY(!stored.contains(QStringLiteral("renewed")));
    TS_Author_Info read;
    QVERIFY(db->getUserData(1501, &read, &conf));
    QCOMPARE(read.token, renewed);

    read.uid = 1501;
    read.token = QStringLiteral("third-token");
    QVERIFY(db->updateUser(&read));
    QVERIFY(!storedToken(1501).contains(QStringLiteral("third-token")));
    QVERIFY(db->getUserData(1501, &read, &conf));
    QCOMPARE(read.token, QStringLiteral("third-token"));

    // An empty token is stored as an empty text, without the v1: prefix, and so reads back as no
    // token.
    QVERIFY(db->updateToken(1501, QString()));
    QCOMPARE(storedToken(1501), QString());
    QVERIFY(db->getUserData(1501, &read, &conf));
    QVERIFY(read.token.isEmpty());
}

// A token that cannot be decrypted does not make the read fail: getUserData still returns true and
// leaves the token empty, also when the structure held one before.
void TestUserDb::unreadableTokenReadsAsNone()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1601);
    T_UserConf conf;
    QVERIFY(db->addUser(&author, &conf));
    // A clear token left by an earlier version, then a value under a key
    // that has since been replaced.
    QVERIFY(db->updateTextByKey(QStringLiteral("tb_user"), QStringLiteral("uid"), 1601, QStringLiteral("token"),
                                author.token));
    TS_Author_Info read;
    QVERIFY(db->getUserData(1601, &read, &conf));
    QVERIFY(read.token.isEmpty());

    QVERIFY(db->updateToken(1601, author.token));
    // Without its key file, the value stored just before can no longer be decrypted. A test placed
    // after this one should store its own token before it reads one back.
    QVERIFY(QFile::remove(CTokenCipher::defaultKeyPath()));
    QVERIFY(db->getUserData(1601, &read, &conf));
    QVERIFY(read.token.isEmpty());
}

void TestUserDb::secretsNeverLogged()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1701);
    T_UserConf conf;
    conf.system.pwdLockPwd = QStringLiteral("1234");  // a clear value of an earlier version
    QVERIFY(db->addUser(&author, &conf));
    // Must be read before the rename, since storedToken looks in tb_user.
    const QString stored = storedToken(1701);
    QSqlQuery query;
    // With these two tables out of the way the calls below fail, and failing statements are what
    // gets logged.
    QVERIFY(query.exec(QStringLiteral("alter table tb_user rename to tb_user_away")));
    QVERIFY(query.exec(QStringLiteral("alter table tb_system_conf rename to tb_system_conf_away")));

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // The results are kept and checked later. A failing QVERIFY would return at once, with the
    // recording handler still installed and the tables still renamed.
    const bool tokenSaved = db->updateToken(1701, author.token);
    const bool userSaved = db->updateUser(&author);
    const bool settingsSaved = db->updateSystemConf(&conf.system, 1701);
    TS_Author_Info second = newAuthor(1702);
    const bool added = db->addUser(&second, &conf);
    const bool seeded = db->seedUserConf(&second, &conf);
    qInstallMessageHandler(previous);

    // Renamed back before the first check of the results, because lockPasswordStoredAsDigest needs
    // both tables.
    QVERIFY(query.exec(QStringLiteral("alter table tb_user_away rename to tb_user")));
    QVERIFY(query.exec(QStringLiteral("alter table tb_system_conf_away rename to tb_system_conf")));
    QVERIFY(!tokenSaved && !userSaved && !settingsSaved && !added && !seeded);
    QVERIFY(db->lastError().contains(QStringLiteral("no such table")));
    // Guards the loop below, which would pass on an empty log without having checked anything.
    QVERIFY(g_messages.size() >= 8);
    for (const QString &message : qAsConst(g_messages)) {
        QVERIFY2(!message.contains(QStringLiteral("token-of-")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("v1:")), qPrintable(message));
        // Skips the three characters of v1: and looks for the next twelve, so a part of the
        // encrypted value in a message is found too.
        QVERIFY2(!message.contains(stored.mid(3, 12)), qPrintable(message));
        // The quotes belong to the search, so that the same digits inside some other number do not
        // count.
        QVERIFY2(!message.contains(QStringLiteral("'1234'")), qPrintable(message));
    }
    const QString log = g_messages.join(QLatin1Char('\n'));
    // The masked forms must be there: they show that the statements were logged with the secret
    // replaced, not that the messages were missing.
    QVERIFY(log.contains(QStringLiteral("token = '***'")));
    QVERIFY(log.contains(QStringLiteral("pwdLockPwd='***'")));
}

void TestUserDb::lockPasswordStoredAsDigest()
{
    COrvaneDb *db = COrvaneDb::instance();
    TS_Author_Info author = newAuthor(1801);
    T_UserConf conf;
    QVERIFY(db->addUser(&author, &conf));
    conf.system.pwdLockType = 1;
    // The caller makes the digest; updateSystemConf stores the text it is given, and the read
    // further down returns exactly that.
    conf.system.pwdLockPwd = hashLockPassword(QStringLiteral("12'45%1"), kLockPasswordMinIterations);
    QVERIFY(db->updateSystemConf(&conf.system, 1801));

    QSqlQuery query;
    QVERIFY(query.exec(QStringLiteral("select pwdLockPwd from tb_system_conf where uid = 1801")) && query.next());
    QVERIFY(!query.value(0).toString().contains(QStringLiteral("12'45")));
    T_UserConf read;
    QVERIFY(db->getUserData(1801, &author, &read));
    QCOMPARE(read.system.pwdLockPwd, conf.system.pwdLockPwd);
    QVERIFY(checkLockPassword(QStringLiteral("12'45%1"), read.system.pwdLockPwd));
    // The password without its last two characters must be refused. It would pass if the %1 had
    // been lost before the digest was made.
    QVERIFY(!checkLockPassword(QStringLiteral("12'45"), read.system.pwdLockPwd));
}

QUILLORY_TEST_MAIN(TestUserDb)
#include "tst_userdb.moc"
