/*
 * Stores a user's settings: writing preferences, system options, the custom word list row and the
 * writing lock. Seeding inserts one row for each of these, while later saves go through
 * updateUserRow, which tries an update first and makes the row anew only if none was there.
 * Statements that carry the lock password are built twice, once to run and once masked for the
 * log.
 */
#include "db/corvanedb.h"

#include <QDebug>
#include <QSqlQuery>

#include "common/sqltext.h"
#include "common/userrecords.h"
#include "db/corvanedb_usersql.h"

using namespace UserSql;

namespace {
// Stands for the lock password's digest in the logged form of a statement.
const QString kMask = QStringLiteral("***");
}

// Runs four inserts in turn and stops at the first that fails, so the rows before it stay. The
// user id is taken from the author, not from the conf.
bool COrvaneDb::seedUserConf(TS_Author_Info *author, T_UserConf *conf)
{
    if (!author || !conf)
        return false;
    const int uid = author->uid;
    const T_CreationConf &creation = conf->creation;
    if (!sqlExec(sqlFill(kInsertCreationConf, uid, creation.fontSize, creation.fontFamily, creation.fontColor,
                         creation.isBlod, creation.isItalics, creation.isUnderLine, creation.isFocusing,
                         creation.isFocusLine, creation.isCenter, creation.lineSpacing, creation.isGridding)))
        return false;
    const T_SystemConf &system = conf->system;
    // Both forms of the statement come from this one place, so the logged text differs from the
    // executed one only in the password.
    const auto fillSystem = [&](const QString &password) {
        return sqlFill(kInsertSystemConf, uid, system.isAutoOpen, system.isShowMsgPt, system.isRecvMsg, system.isTray,
                       system.isSound, system.hideKey, system.isAutoUpdate, system.sensitiveStatus, system.isLock,
                       system.pwdLockType, system.pwdLockTime, password, system.memoCount);
    };
    if (!sqlExecHidden(fillSystem(system.pwdLockPwd), fillSystem(kMask)))
        return false;
    if (!sqlExec(sqlFill(kInsertCustomWordsRow, uid)))
        return false;
    return sqlExec(sqlFill(kInsertLock, uid));
}

bool COrvaneDb::saveUserConf(T_UserConf *conf)
{
    if (!conf)
        return false;
    // Both saves run before the results are joined. Putting the calls straight into the && would
    // skip the writing preferences whenever the system options failed.
    const bool systemSaved = updateSystemConf(&conf->system, conf->uid);
    const bool creationSaved = updateCreationConf(&conf->creation, conf->uid);
    return systemSaved && creationSaved;
}

bool COrvaneDb::updateCreationConf(T_CreationConf *conf, int uid)
{
    if (!conf)
        return false;
    const QString update = sqlFill(kUpdateCreationConf, conf->fontSize, conf->fontFamily, conf->isBlod,
                                   conf->isItalics, conf->isUnderLine, conf->isFocusing, conf->isFocusLine,
                                   conf->isCenter, conf->isAutoPunctuation, conf->fontColor, conf->isIndent,
                                   conf->isSpaces, conf->lineSpacing, conf->isGridding, conf->autoChapter,
                                   conf->autoChapterNum, conf->writingHide, conf->bottomMargin,
                                   conf->autoChapterEnd, uid);
    // Takes fewer fields than the update: isIndent, isSpaces, isAutoPunctuation, the chapter
    // options, writingHide and bottomMargin are missing. They reach a new row only through the
    // update that follows the insert.
    const QString insert = sqlFill(kInsertCreationConf, uid, conf->fontSize, conf->fontFamily, conf->fontColor,
                                   conf->isBlod, conf->isItalics, conf->isUnderLine, conf->isFocusing,
                                   conf->isFocusLine, conf->isCenter, conf->lineSpacing, conf->isGridding);
    return updateUserRow(uid, update, insert);
}

bool COrvaneDb::updateSystemConf(T_SystemConf *conf, int uid)
{
    if (!conf)
        return false;
    const auto fillUpdate = [&](const QString &password) {
        return sqlFill(kUpdateSystemConf, conf->isAutoOpen, conf->isShowMsgPt, conf->isRecvMsg, conf->isTray,
                       conf->isSound, conf->hideKey, conf->isAutoUpdate, conf->sensitiveStatus, conf->isLock,
                       conf->pwdLockType, conf->pwdLockTime, password, uid);
    };
    // memoCount is passed here but not in the update, so saving the options of an existing row
    // does not hand over a count that addMemo raises on its own.
    const auto fillInsert = [&](const QString &password) {
        return sqlFill(kInsertSystemConf, uid, conf->isAutoOpen, conf->isShowMsgPt, conf->isRecvMsg, conf->isTray,
                       conf->isSound, conf->hideKey, conf->isAutoUpdate, conf->sensitiveStatus, conf->isLock,
                       conf->pwdLockType, conf->pwdLockTime, password, conf->memoCount);
    };
    // Each pair holds the statement to run first and its masked form for the log second; swapping
    // them would store the mask as the password.
    return updateUserRow(uid, {fillUpdate(conf->pwdLockPwd), fillUpdate(kMask)},
                         {fillInsert(conf->pwdLockPwd), fillInsert(kMask)});
}

bool COrvaneDb::updateLock(int uid, T_WritingLock *lock)
{
    if (!lock)
        return false;
    // The insert knows only the user id; the lock's values get in when updateUserRow repeats the
    // update.
    return updateUserRow(uid, sqlFill(kUpdateLock, lock->lockType, lock->lockWords, lock->lockTime,
                                      lock->writeWords, lock->writeTime, uid),
                         sqlFill(kInsertLock, uid));
}

// Gives the number of rows touched, or -1 if the statement failed, so that callers can tell a
// failure from an update that matched nothing.
int COrvaneDb::sqlExecChanges(const LoggedStatement &statement)
{
    QSqlQuery query(m_db);
    if (!sqlExec(query, statement.text, statement.shown))
        return -1;
    return query.numRowsAffected();
}

bool COrvaneDb::updateUserRow(int uid, const LoggedStatement &update, const LoggedStatement &insert)
{
    const int changed = sqlExecChanges(update);
    // For example, -1 ends here as false and 1 as true; only 0, meaning no row for this user, goes
    // on to the insert.
    if (changed != 0)
        return changed > 0;
    // A row lost to a first sign-in cut short would otherwise take every
    // later change with it, each reported as saved.
    if (uid < 1) {
        qDebug().noquote() << "settings not saved: no user";
        return false;
    }
    qDebug().noquote() << "settings row missing, made anew for user" << uid;
    // The update runs again after the insert because the insert may not carry every field. The &&
    // keeps this order and skips the update if no row was made.
    return sqlExecChanges(insert) > 0 && sqlExecChanges(update) > 0;
}
