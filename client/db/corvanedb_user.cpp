/*
 * Loads, inserts and updates an author's row in tb_user, and loads the three settings blocks that
 * share its uid. Statements are filled from the UserSql templates and run on m_db; the read
 * helpers then copy the current row into the records by column name. The token is stored in
 * protected form: writes pass it through CTokenCipher::protect, the read through reveal.
 * Statements carrying a token go through sqlExecHidden with a masked twin, and a new one has to do
 * the same to keep the token out of the log.
 */
#include "db/corvanedb.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

#include "common/ctokencipher.h"
#include "common/sqltext.h"
#include "common/userrecords.h"
#include "db/corvanedb_usersql.h"

using namespace UserSql;

namespace {

// Stands for a secret in the logged form of a statement.
const QString kMask = QStringLiteral("***");

// Expects row to stand on a record already. Columns are looked up by name, so their order in
// kSelectUser is free, but a name missing there gives an invalid QVariant, which reads as 0 or an
// empty string instead of failing.
void readAuthor(const QSqlQuery &row, TS_Author_Info &author)
{
    author.authorName = row.value(QStringLiteral("authorName")).toString();
    author.sex = row.value(QStringLiteral("sex")).toString();
    author.sign = row.value(QStringLiteral("sign")).toString();
    author.birthday = row.value(QStringLiteral("birthday")).toString();
    author.isBindWx = row.value(QStringLiteral("isBindWx")).toInt() != 0;
    author.headImgUrl = row.value(QStringLiteral("headImgUrl")).toString();
    author.localHeadImg = row.value(QStringLiteral("localHeadImg")).toString();
    const QString storedToken = row.value(QStringLiteral("token")).toString();
    author.token = CTokenCipher().reveal(storedToken);
    // An empty result has two meanings: no token was stored, or the stored one could not be turned
    // back. Only the second is logged; in both cases the rest of the record is still filled.
    if (author.token.isEmpty() && !storedToken.isEmpty())
        qDebug() << "the stored sign-in token cannot be read back; the author signs in again";
    author.uniqueCode = row.value(QStringLiteral("uniqueCode")).toString();
    author.style = row.value(QStringLiteral("style")).toInt();
    author.windowSize = row.value(QStringLiteral("windowSize")).toInt();
    author.isFollow = row.value(QStringLiteral("isFollow")).toInt();
}

void readCreationConf(const QSqlQuery &row, T_CreationConf &conf)
{
    conf.fontSize = row.value(QStringLiteral("fontSize")).toInt();
    conf.fontFamily = row.value(QStringLiteral("fontFamily")).toString();
    conf.isBlod = row.value(QStringLiteral("isBlod")).toInt();
    conf.isItalics = row.value(QStringLiteral("isItalics")).toInt();
    conf.isUnderLine = row.value(QStringLiteral("isUnderLine")).toInt();
    conf.isFocusing = row.value(QStringLiteral("isFocusing")).toInt();
    conf.isFocusLine = row.value(QStringLiteral("isFocusLine")).toInt();
    conf.isCenter = row.value(QStringLiteral("isCenter")).toInt();
    conf.isAutoPunctuation = row.value(QStringLiteral("isAutoPunctuation")).toInt();
    conf.fontColor = row.value(QStringLiteral("fontColor")).toString();
    conf.isIndent = row.value(QStringLiteral("isIndent")).toInt();
    conf.isSpaces = row.value(QStringLiteral("isSpaces")).toInt();
    // The one fractional setting of this block; read as an int it would lose the part after the
    // point.
    conf.lineSpacing = row.value(QStringLiteral("lineSpacing")).toDouble();
    conf.isGridding = row.value(QStringLiteral("isGridding")).toInt();
    conf.autoChapter = row.value(QStringLiteral("autoChapter")).toInt();
    conf.autoChapterNum = row.value(QStringLiteral("autoChapterNum")).toInt();
    conf.writingHide = row.value(QStringLiteral("writingHide")).toInt();
    conf.bottomMargin = row.value(QStringLiteral("bottomMargin")).toInt();
    conf.autoChapterEnd = row.value(QStringLiteral("autoChapterEnd")).toInt();
}

void readSystemConf(const QSqlQuery &row, T_SystemConf &conf)
{
    conf.isAutoOpen = row.value(QStringLiteral("isAutoOpen")).toInt();
    conf.isShowMsgPt = row.value(QStringLiteral("isShowMsgPt")).toInt();
    conf.isRecvMsg = row.value(QStringLiteral("isRecvMsg")).toInt();
    conf.isTray = row.value(QStringLiteral("isTray")).toInt();
    conf.isSound = row.value(QStringLiteral("isSound")).toInt();
    conf.hideKey = row.value(QStringLiteral("hideKey")).toString();
    conf.isAutoUpdate = row.value(QStringLiteral("isAutoUpdate")).toInt();
    conf.sensitiveStatus = row.value(QStringLiteral("sensitiveStatus")).toInt();
    conf.isLock = row.value(QStringLiteral("isLock")).toInt();
    conf.memoCount = row.value(QStringLiteral("memoCount")).toInt();
    conf.pwdLockType = row.value(QStringLiteral("pwdLockType")).toInt();
    conf.pwdLockTime = row.value(QStringLiteral("pwdLockTime")).toInt();
    conf.pwdLockPwd = row.value(QStringLiteral("pwdLockPwd")).toString();
}

void readLock(const QSqlQuery &row, T_WritingLock &lock)
{
    lock.lockType = row.value(QStringLiteral("lockType")).toInt();
    lock.lockWords = row.value(QStringLiteral("lockWords")).toInt();
    lock.lockTime = row.value(QStringLiteral("lockTime")).toInt();
    lock.writeWords = row.value(QStringLiteral("writeWords")).toInt();
    lock.writeTime = row.value(QStringLiteral("writeTime")).toInt();
}

}

// Runs statement and gives sqlExec shownStatement as the form to show. The two must differ in
// nothing but the secret, or the log would describe something that did not run.
bool COrvaneDb::sqlExecHidden(const QString &statement, const QString &shownStatement)
{
    QSqlQuery query(m_db);
    return sqlExec(query, statement, shownStatement);
}

// Returns whether the tb_user row was found; the settings have no say in it. Even with true, a
// block may hold its defaults because its row was missing or its query failed. For an unknown uid,
// author and conf->uid keep their earlier values while the three blocks are reset all the same.
bool COrvaneDb::getUserData(int uid, TS_Author_Info *author, T_UserConf *conf)
{
    if (uid < 1 || !author || !conf)
        return false;
    bool found = false;
    QSqlQuery user(m_db);
    // next() has to come before reading, because an executed QSqlQuery stands before its first
    // row.
    if (sqlExec(user, sqlFill(kSelectUser, uid)) && user.next()) {
        readAuthor(user, *author);
        conf->uid = uid;
        found = true;
    }
    // A block without its row must not keep what the previous author left.
    conf->creation = T_CreationConf();
    QSqlQuery creation(m_db);
    if (sqlExec(creation, sqlFill(kSelectCreationConf, uid)) && creation.next())
        readCreationConf(creation, conf->creation);
    conf->system = T_SystemConf();
    QSqlQuery system(m_db);
    if (sqlExec(system, sqlFill(kSelectSystemConf, uid)) && system.next())
        readSystemConf(system, conf->system);
    conf->lock = T_WritingLock();
    QSqlQuery lock(m_db);
    if (sqlExec(lock, sqlFill(kSelectLock, uid)) && lock.next())
        readLock(lock, conf->lock);
    return found;
}

// Seeds the settings only after the tb_user insert succeeded, and returns the result of the
// seeding. The insert does not name style and windowSize, so the new row starts with the column
// defaults for them.
bool COrvaneDb::addUser(TS_Author_Info *author, T_UserConf *conf)
{
    if (!author || !conf)
        return false;
    const auto fill = [author](const QString &token) {
        return sqlFill(kInsertUser, author->uid, author->authorName, author->sex, author->sign, author->birthday,
                       author->isBindWx, author->headImgUrl, author->localHeadImg, token, author->uniqueCode,
                       author->isFollow);
    };
    if (!sqlExecHidden(fill(CTokenCipher().protect(author->token)), fill(kMask)))
        return false;
    return seedUserConf(author, conf);
}

bool COrvaneDb::updateUser(TS_Author_Info *author)
{
    if (!author)
        return false;
    // The arguments follow the placeholder numbers of kUpdateUser, which differ from kInsertUser:
    // here token comes before localHeadImg and uid is last, for the where clause. uniqueCode is
    // not among them and stays as stored.
    const auto fill = [author](const QString &token) {
        return sqlFill(kUpdateUser, author->authorName, author->sex, author->sign, author->birthday, author->isBindWx,
                       author->headImgUrl, token, author->localHeadImg, author->style, author->windowSize,
                       author->userLevel, author->userScore, author->isFollow, author->uid);
    };
    return sqlExecHidden(fill(CTokenCipher().protect(author->token)), fill(kMask));
}

// Changes the token and nothing else in the row. For uid 7 the logged form reads: update tb_user
// set token = '***' where uid = 7;
bool COrvaneDb::updateToken(int uid, const QString &token)
{
    return sqlExecHidden(sqlFill(kUpdateToken, CTokenCipher().protect(token), uid), sqlFill(kUpdateToken, kMask, uid));
}
