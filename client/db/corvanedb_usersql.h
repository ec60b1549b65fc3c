/*
 * Holds the SQL text for the author, settings, system, category, name, word, level and statistics
 * tables as shared inline constants. Callers fill the numbered placeholders by position, so the
 * contract of a template is the order of its numbers, which often differs between statements on
 * the same table. Text placeholders stand inside single quotes and numbers stand bare; moving a
 * placeholder means changing its quotes and the callers' argument order together. Several updates
 * rely on a row that another template has inserted before.
 */
#ifndef CORVANEDB_USERSQL_H
#define CORVANEDB_USERSQL_H

#include <QString>

// Statement templates of the author, per-user settings, system and statistics
// tables, one group per table, filled by sqlFill.
namespace UserSql {

// tb_user
inline const QString kSelectUser = QStringLiteral(
    "select authorName,sex,sign,birthday,isBindWx,headImgUrl,localHeadImg,token,uniqueCode,style,windowSize,"
    "isFollow from tb_user where uid = %1 limit 1;");
// Here localHeadImg is %8 and token %9, while kUpdateUser has token as %7 and localHeadImg as %8.
// Both are quoted text, so a mix-up would run without an SQL error.
inline const QString kInsertUser = QStringLiteral(
    "insert into tb_user(uid,authorName,sex,sign,birthday,isBindWx,headImgUrl,localHeadImg,token,uniqueCode,"
    "isFollow) values(%1,'%2','%3','%4','%5',%6,'%7','%8','%9','%10',%11);");
inline const QString kUpdateUser = QStringLiteral(
    "update tb_user set authorName='%1',sex='%2',sign='%3',birthday='%4',isBindWx=%5,headImgUrl='%6',token='%7',"
    "localHeadImg='%8',style=%9,windowSize=%10,userLevel=%11,userScore=%12,isFollow=%13 where uid = %14;");
inline const QString kUpdateToken = QStringLiteral("update tb_user set token = '%1' where uid = %2;");

// tb_creation_conf
inline const QString kInsertCreationConf = QStringLiteral(
    "insert into tb_creation_conf(uid,fontSize,fontFamily,fontColor,isBlod,isItalics,isUnderLine,isFocusing,"
    "isFocusLine,isCenter,lineSpacing,isGridding) values(%1,%2,'%3','%4',%5,%6,%7,%8,%9,%10,%11,%12)");
// Names the same 19 settings as kUpdateCreationConf. A setting added to one needs adding to the
// other and to readCreationConf, or it will not survive a save and reload. kInsertCreationConf
// names only 11 of them; the others start from the column defaults.
inline const QString kSelectCreationConf = QStringLiteral(
    "select fontSize,fontFamily,isBlod,isItalics,isUnderLine,isFocusing,isFocusLine,isCenter,isAutoPunctuation,"
    "fontColor,isIndent,isSpaces,lineSpacing,isGridding,autoChapter,autoChapterNum,writingHide,bottomMargin,"
    "autoChapterEnd from tb_creation_conf where uid = %1 limit 1;");
// The where clause takes the last number: 19 settings first, then uid as %20. A new setting placed
// before it shifts uid to %21.
inline const QString kUpdateCreationConf = QStringLiteral(
    "update tb_creation_conf set fontSize=%1,fontFamily='%2',isBlod=%3,isItalics=%4,isUnderLine=%5,"
    "isFocusing=%6,isFocusLine=%7,isCenter=%8,isAutoPunctuation = %9,fontColor='%10',isIndent=%11,isSpaces=%12,"
    "lineSpacing=%13,isGridding=%14,autoChapter=%15,autoChapterNum=%16,writingHide=%17,bottomMargin=%18,"
    "autoChapterEnd=%19 where uid = %20");

// tb_system_conf
inline const QString kInsertSystemConf = QStringLiteral(
    "insert into tb_system_conf(uid,isAutoOpen,isShowMsgPt,isRecvMsg,isTray,isSound,hideKey,isAutoUpdate,"
    "sensitiveStatus,isLock,pwdLockType,pwdLockTime,pwdLockPwd,memoCount) "
    "values(%1,%2,%3,%4,%5,%6,'%7',%8,%9,%10,%11,%12,'%13',%14);");
// readSystemConf goes by name, so memoCount may stand before the pwdLock columns here although the
// insert has it last.
inline const QString kSelectSystemConf = QStringLiteral(
    "select isAutoOpen,isShowMsgPt,isRecvMsg,isTray,isSound,hideKey,isAutoUpdate,sensitiveStatus,isLock,"
    "memoCount,pwdLockType,pwdLockTime,pwdLockPwd from tb_system_conf where uid = %1 limit 1");
// Leaves memoCount out, so saving the system settings does not touch the stored count.
inline const QString kUpdateSystemConf = QStringLiteral(
    "update tb_system_conf set isAutoOpen=%1,isShowMsgPt=%2,isRecvMsg=%3,isTray=%4,isSound=%5,hideKey='%6',"
    "isAutoUpdate=%7,sensitiveStatus = %8,isLock = %9,pwdLockType=%10,pwdLockTime=%11,pwdLockPwd='%12' "
    "where uid = %13;");

// tb_lock
inline const QString kInsertLock = QStringLiteral(
    "insert into tb_lock(uid,lockType,lockWords,lockTime,writeWords,writeTime) values(%1,0,0,0,0,0);");
// Has no limit clause; getUserData takes the first row and ignores further ones.
inline const QString kSelectLock = QStringLiteral(
    "select lockType,lockWords,lockTime,writeWords,writeTime from tb_lock where uid = %1;");
inline const QString kUpdateLock = QStringLiteral(
    "update tb_lock set lockType = %1,lockWords = %2,lockTime = %3,writeWords = %4,writeTime = %5 where  uid = %6");

// tb_sys
inline const QString kSelectSys = QStringLiteral(
    "select lastUid,lastLoginTime,cateVersion,sensitiveVersion,peopleNameVersion,levelVersion,maleCateCount,"
    "femaleCateCount,updateType,updateChannel,updateVersion,updateVersionName,isFirstRun,userGuide "
    "from tb_sys limit 1;");
// The tb_sys updates have no where clause and change every row, while kSelectSys reads a single
// one. They fit a table that holds exactly one row.
inline const QString kSetLastLogin = QStringLiteral("update tb_sys set lastUid = %1,lastLoginTime = %2;");
// Zero cannot be loaded as an author, because getUserData turns down any uid below 1.
inline const QString kClearLastLogin = QStringLiteral("update tb_sys set lastUid = 0,lastLoginTime = 0;");
inline const QString kSetCateVersion = QStringLiteral(
    "update tb_sys set cateVersion = %1,maleCateCount = %2,femaleCateCount = %3;");
inline const QString kSetPeopleNameVersion = QStringLiteral("update tb_sys set peopleNameVersion = %1;");
inline const QString kSetSensitiveVersion = QStringLiteral("update tb_sys set sensitiveVersion = %1");
inline const QString kSetLevelVersion = QStringLiteral("update tb_sys set levelVersion = %1");

// tb_cate
inline const QString kSelectCates = QStringLiteral(
    "select cateId,fId,cateName,channelType,childCount from tb_cate order by cateId,fId asc");
inline const QString kDeleteCates = QStringLiteral("delete from tb_cate;");
inline const QString kInsertTopCate = QStringLiteral(
    "insert into tb_cate(cateId,fId,cateName,channelType,childCount) values(%1,%2,'%3',%4,%5);");
// Does not set childCount, unlike kInsertTopCate, so a child row gets the column default.
inline const QString kInsertChildCate = QStringLiteral(
    "insert into tb_cate(cateId,fId,cateName,channelType) values(%1,%2,'%3',%4);");

// tb_people
inline const QString kSelectPeopleNames = QStringLiteral("select name from tb_people where type = %1;");
inline const QString kSelectAllPeopleNames = QStringLiteral("select type,name from tb_people order by id asc");
inline const QString kDeletePeopleNames = QStringLiteral("delete from tb_people");
inline const QString kInsertPeopleNames = QStringLiteral("insert into tb_people(type,name) values(%1,'%2')");

// tb_sensitive_words: type 1 the system list (uid 0), type 2 one per author
inline const QString kInsertCustomWordsRow = QStringLiteral("insert into tb_sensitive_words(uid,type) values(%1,2);");
inline const QString kSelectCommonWords = QStringLiteral(
    "select words from tb_sensitive_words where type = 1 limit 1;");
inline const QString kSelectCustomWords = QStringLiteral(
    "select words from tb_sensitive_words where type = 2 and uid = %1 limit 1;");
// Removes the system list only; the authors' own rows have type 2 and stay. Afterwards
// kInsertCommonWordsRow has to run before kUpdateCommonWords, which would otherwise find no row to
// fill.
inline const QString kDeleteCommonWords = QStringLiteral("delete from tb_sensitive_words where type = 1;");
inline const QString kInsertCommonWordsRow = QStringLiteral("insert into tb_sensitive_words(type) values(1)");
inline const QString kUpdateCommonWords = QStringLiteral("update tb_sensitive_words set words = '%1' where type = 1;");
inline const QString kUpdateCustomWords = QStringLiteral(
    "update tb_sensitive_words set words = '%1' where type = 2 and uid = %2");

// tb_level
inline const QString kSelectLevels = QStringLiteral("select * from tb_level order by id asc");
inline const QString kDeleteLevels = QStringLiteral("delete from tb_level");
inline const QString kInsertLevel = QStringLiteral(
    "insert into tb_level(id,name,score,img,photo_frame,small_img,small_photo_frame,small_medal) "
    "values(%1,'%2',%3,'%4','%5','%6','%7','%8');");

// tb_statistics
inline const QString kSelectStatisticsDay = QStringLiteral(
    "select id from tb_statistics where uid = %1 and date = '%2';");
// Starts the counters at zero because the add statements compute from the stored value, and in SQL
// NULL + 5 is still NULL. wordCountAll is not listed and starts from its column default.
inline const QString kInsertStatisticsDay = QStringLiteral(
    "insert into tb_statistics(uid,date,writeTime,wordCount,writeSpeed,netIncrease,outlineNum,memoNum) "
    "values(%1,'%2',0,0,0,0,0,0);");
inline const QString kSelectTodayStatistics = QStringLiteral(
    "select writeTime,wordCount,writeSpeed from tb_statistics where uid = %1 and date = '%2'");
// Adds to the day's totals but replaces writeSpeed: with 100 words stored and %2 = 20, wordCount
// becomes 120, while writeSpeed is simply %5. The day's row must exist first.
inline const QString kAddWritingStatistics = QStringLiteral(
    "update tb_statistics set writeTime=writeTime + %1,wordCount=wordCount + %2,wordCountAll=wordCountAll + %3,"
    "netIncrease=netIncrease + %4,writeSpeed=%5 where uid = %6 and date = '%7';");
inline const QString kAddOutlineMemoStatistics = QStringLiteral(
    "update tb_statistics set outlineNum=outlineNum+%1,memoNum=memoNum+%2 where uid = %3 and date = '%4';");
// Takes date first and uid second, the reverse of kSelectStatisticsDay. It yields one row even
// when nothing matches, so test the count and not whether a row came back.
inline const QString kCountStatisticsDay = QStringLiteral(
    "select count(id) from tb_statistics where date = '%1' and uid = %2;");
// Sets the totals instead of adding to them, so running it twice with the same values changes
// nothing more. Its where clause takes date before uid, unlike kAddWritingStatistics.
inline const QString kOverwriteStatisticsDay = QStringLiteral(
    "update tb_statistics set writeTime = %1,wordCount = %2,writeSpeed = %3,netIncrease = %4 "
    "where date = '%5' and uid = %6");
inline const QString kInsertServiceStatisticsDay = QStringLiteral(
    "insert into tb_statistics(uid,date,writeTime,wordCount,writeSpeed,netIncrease) "
    "values(%1,'%2',%3,%4,%5,%6)");
// Aggregates without grouping give one row even for an author with no statistics; its five values
// are then NULL.
inline const QString kSelectStatisticsRecords = QStringLiteral(
    "select max(writeTime),max(wordCount),max(writeSpeed),sum(wordCount),sum(writeTime) from tb_statistics "
    "where uid = %1;");
// The bound is quoted and included in the range. Where the column compares as text, month and day
// need leading zeros: 09 sorts before 10, but 9 sorts after it. No order is requested, so a caller
// that needs one has to sort.
inline const QString kSelectStatisticsSince = QStringLiteral(
    "select date,writeTime,wordCount,writeSpeed,wordCountAll,netIncrease from tb_statistics "
    "where uid = %1 and date >= '%2'");

// tb_client_statistics
inline const QString kSelectClientStatisticsDay = QStringLiteral(
    "select id from tb_client_statistics where uid = %1 and date = '%2';");
inline const QString kInsertClientStatisticsDay = QStringLiteral(
    "insert into tb_client_statistics(uid,date,uv) values(%1,'%2','%3');");
inline const QString kSelectClientStatistics = QStringLiteral(
    "select * from tb_client_statistics where uid = %1 and date = '%2'");

}

#endif
