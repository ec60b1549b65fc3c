#include "db/corvanedb.h"

#include "common/sqltext.h"
#include "common/userrecords.h"
#include "db/corvanedb_usersql.h"

using namespace UserSql;

namespace {
// Stands for the lock password's digest in the logged form of a statement.
const QString kMask = QStringLiteral("***");
}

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
    updateSystemConf(&conf->system, conf->uid);
    updateCreationConf(&conf->creation, conf->uid);
    return true;
}

bool COrvaneDb::updateCreationConf(T_CreationConf *conf, int uid)
{
    if (!conf)
        return false;
    return sqlExec(sqlFill(kUpdateCreationConf, conf->fontSize, conf->fontFamily, conf->isBlod, conf->isItalics,
                           conf->isUnderLine, conf->isFocusing, conf->isFocusLine, conf->isCenter,
                           conf->isAutoPunctuation, conf->fontColor, conf->isIndent, conf->isSpaces,
                           conf->lineSpacing, conf->isGridding, conf->autoChapter, conf->autoChapterNum,
                           conf->writingHide, conf->bottomMargin, conf->autoChapterEnd, uid));
}

bool COrvaneDb::updateSystemConf(T_SystemConf *conf, int uid)
{
    if (!conf)
        return false;
    const auto fill = [&](const QString &password) {
        return sqlFill(kUpdateSystemConf, conf->isAutoOpen, conf->isShowMsgPt, conf->isRecvMsg, conf->isTray,
                       conf->isSound, conf->hideKey, conf->isAutoUpdate, conf->sensitiveStatus, conf->isLock,
                       conf->pwdLockType, conf->pwdLockTime, password, uid);
    };
    return sqlExecHidden(fill(conf->pwdLockPwd), fill(kMask));
}

bool COrvaneDb::updateLock(int uid, T_WritingLock *lock)
{
    if (!lock)
        return false;
    return sqlExec(sqlFill(kUpdateLock, lock->lockType, lock->lockWords, lock->lockTime, lock->writeWords,
                           lock->writeTime, uid));
}
