/*
 * Holds the SQL text that the COrvaneDb functions of these tables run. Most templates have
 * numbered markers, where %1 takes the first value passed to sqlFill, %2 the second and so on, so
 * a template and its call must change together. Quotes around a text marker belong to the
 * template, not to the value. Rows are mostly found by local id, while server ids are plain
 * columns that can be set later; the few statements that search by a server id are the ones to
 * watch when ids change.
 */
#ifndef CORVANEDB_BOOKSQL_H
#define CORVANEDB_BOOKSQL_H

#include <QString>

// Statement templates of the book, volume, chapter, outline, memo and chapter
// history tables, one group per table, filled by sqlFill. The reads name
// their columns: the readers take them by position in the order written
// here, and a chapter's text is left out of the shelf read on purpose.
namespace BookSql {

// tb_book
inline const QString kSelectBooks = QStringLiteral(
    "select localId,bookId,bookName,cateId,cateFid,channelType,chapterCount,coverUrl,localCover,intro,wordNum,"
    "createTime,updateTime,authorId,lastEditChapterId,orderType,money,status from tb_book "
    "where authorId = %1 order by updateTime desc;");
// Columns not named here, such as status and updateTime, take whatever the table's schema gives
// them.
inline const QString kInsertBook = QStringLiteral(
    "insert into tb_book(authorId,bookName,createTime,bookId,localCover,coverUrl) values(%1,'%2',%3,%4,'%5','%6');");
inline const QString kSelectBookCover = QStringLiteral("select coverUrl from tb_book where localId = %1");
// Leaves out lastEditChapterId, orderType and money, which have their own statements below, so
// saving a whole book never overwrites them.
inline const QString kUpdateBook = QStringLiteral(
    "update tb_book set bookName = '%1',cateId = %2,channelType = %3,chapterCount = %4,coverUrl = '%5',"
    "localCover = '%6',intro = '%7',updateTime = %8,wordNum = %9,bookId = %10,cateFid = %11,status = %12 "
    "where localId = %13;");
inline const QString kDeleteBook = QStringLiteral("delete from tb_book where localId = %1");
// Keyed by localBookId, the chapter's reference to its book, where the statement above uses the
// book's own localId; both receive the same number.
inline const QString kDeleteBookChapters = QStringLiteral("delete from tb_chapter where localBookId = %1");
inline const QString kDeleteBookOutlines = QStringLiteral("delete from tb_outline where localBookId = %1");
inline const QString kSetBookLastEditChapter = QStringLiteral(
    "update tb_book set lastEditChapterId = %1,updateTime = %2 where localId = %3;");
inline const QString kSetBookMoney = QStringLiteral("update tb_book set money = %1 where localId = %2");
inline const QString kSetBookOrderType = QStringLiteral("update tb_book set orderType = %1 where localId = %2");

// tb_volume
inline const QString kSelectVolumes = QStringLiteral(
    "select localId,volumeId,localBookId,bookId,orderNum,status,volumeName,createTime from tb_volume "
    "where localBookId = %1 order by orderNum ASC");
// The server volume id and status come last in both lists, after the order number; several
// neighbouring values are plain numbers, so a swapped pair would be stored without an error.
inline const QString kInsertVolume = QStringLiteral(
    "insert into tb_volume(localBookId,bookId,volumeName,createTime,orderNum,volumeId,status) "
    "values(%1,%2,'%3',%4,%5,%6,%7);");
inline const QString kRenameVolume = QStringLiteral("update tb_volume set volumeName = '%1' where localId = %2");
inline const QString kSetVolumeOrder = QStringLiteral("update tb_volume set orderNum = '%1' where localId = %2");
inline const QString kSetVolumeStatus = QStringLiteral("update tb_volume set status = '%1' where localId = %2");

// tb_chapter
inline const QString kSelectChapters = QStringLiteral(
    "select name,bookId,orderNum,chapterId,createTime,updateTime,localBookId,localId,status,wordCount,"
    "recycleTime,volumeId,localVolumeId,conflict from tb_chapter where localBookId = %1 order by orderNum ASC");
// Fetches one chapter's text by itself, since the chapter list above does not select content.
inline const QString kSelectChapterContent = QStringLiteral("select content from tb_chapter where localId = %1;");
// Names neither content nor wordCount; the bound insert below is the one that stores a chapter
// together with its text.
inline const QString kInsertChapter = QStringLiteral(
    "insert into tb_chapter(localBookId,bookId,localVolumeId,volumeId,name,createTime,orderNum,chapterId) "
    "values(%1,%2,%3,%4,'%5',%6,%7,%8);");
// Bound values: prepared once for all the chapters of an import row.
inline const QString kInsertChapterWithContent = QStringLiteral(
    "insert into tb_chapter(localBookId,bookId,name,createTime,orderNum,chapterId,content,wordCount,"
    "localVolumeId) values(?,?,?,?,?,?,?,?,?);");
inline const QString kDeleteChapter = QStringLiteral("delete from tb_chapter where localId = %1;");
// Goes with the chapter delete above: it removes job rows of every type that name the chapter's
// local id.
inline const QString kDeleteChapterJobs = QStringLiteral("delete from tb_job where localChapterId = %1;");
// Carries status and recycleTime along with the position, so recycling or restoring a chapter and
// placing it are one write.
inline const QString kUpdateChapterPlace = QStringLiteral(
    "update tb_chapter set orderNum = %1,status = %2,recycleTime=%3,volumeId=%4,localVolumeId=%5 "
    "where localId = %6;");
// A move changes only a chapter's number and, between volumes, its volume.
// A savepoint works inside a caller's transaction as well as alone.
inline const QString kSavepointOrders = QStringLiteral("savepoint chapter_orders;");
// Ends the savepoint and keeps its changes; inside an outer transaction they still depend on that
// one's commit.
inline const QString kReleaseOrders = QStringLiteral("release chapter_orders;");
// Undoes the changes made since the savepoint but leaves the savepoint itself open, so a release
// must still follow to close it.
inline const QString kRollbackOrders = QStringLiteral("rollback to chapter_orders;");
// Sets both volume ids together, so that the server and local references of a chapter keep naming
// the same volume.
inline const QString kUpdateChapterOrder = QStringLiteral(
    "update tb_chapter set orderNum = %1,volumeId = %2,localVolumeId = %3 where localId = %4;");
// The same for many chapters in one statement; %1 is a JSON array of
// [local chapter id, order number, server volume id, local volume id].
inline const QString kUpdateChapterOrders = QStringLiteral(
    "update tb_chapter set orderNum = json_extract(m.value,'$[1]'),volumeId = json_extract(m.value,'$[2]'),"
    "localVolumeId = json_extract(m.value,'$[3]') from json_each('%1') as m "
    "where tb_chapter.localId = json_extract(m.value,'$[0]');");
// Overwrites text, name, ids and order number in one go, but touches neither the volume columns
// nor updateTime.
inline const QString kUpdateChapterFromServer = QStringLiteral(
    "update tb_chapter set chapterId = %1,localBookId = %2,bookId = %3,orderNum = %4,name = '%5',content = '%6',"
    "wordCount = %7,status = %8,createTime = %9 where localId = %10");
// The word count is written with the text it belongs to, so the two cannot drift apart through
// this statement.
inline const QString kUpdateChapterContent = QStringLiteral(
    "update tb_chapter set content = '%1',wordCount = %2,updateTime = %3 where localId = %4");
inline const QString kRenameChapter = QStringLiteral("update tb_chapter set name = '%1' where localId = %2");
inline const QString kSetChapterConflict = QStringLiteral("update tb_chapter set conflict = '%1' where localId = %2");
// Opens or closes a gap in one volume. With amount 1 and position 3, the numbers 1, 2, 3, 4 become
// 1, 2, 4, 5, leaving 3 free; with amount -1 and position 4 they return to 1, 2, 3, 4. The book is
// matched by bookId, not by localBookId.
inline const QString kShiftChapterOrder = QStringLiteral(
    "update tb_chapter set orderNum = orderNum + %1 where bookId = %2 and localVolumeId = %3 and orderNum >= %4;");

// tb_outline, and the queued outline rows that carry an entry's ids in their content
inline const QString kSelectOutlines = QStringLiteral(
    "select localId,outlineId,type,orderNum,title,content,createTime from tb_outline where localBookId = %1");
inline const QString kInsertOutline = QStringLiteral(
    "insert into tb_outline(localBookId,bookId,type,title,content,createTime,outlineId,orderNum) "
    "values(%1,%2,%3,'%4','%5',%6,%7,%8)");
inline const QString kDeleteOutline = QStringLiteral("delete from tb_outline where localId = %1");
// Leaves orderNum alone, unlike the update from the server below, which sets it as well and finds
// the row by server book and outline ids.
inline const QString kUpdateOutline = QStringLiteral(
    "update tb_outline set title = '%1',content = '%2',type=%3 where localId = %4");
inline const QString kUpdateOutlineFromServer = QStringLiteral(
    "update tb_outline set title = '%1',content = '%2',type=%3,orderNum=%4 where bookId = %5 and outlineId = %6");
inline const QString kSetOutlineServerId = QStringLiteral("update tb_outline set outlineId = %1 where localId = %2");
// Two job types share one marker each, and ext1 narrows the result to a single entry's rows.
inline const QString kSelectOutlineEditJobs = QStringLiteral(
    "select jobId,content from tb_job where (jobType = %1 or jobType = %2) and ext1 = %3");
// Returns every row of the type, whatever its author or entry, so the caller has to look into
// content to find the ids it wants.
inline const QString kSelectOutlineMoveJobs = QStringLiteral("select jobId,content from tb_job where jobType = %1");

// tb_memo, and the memo count of tb_system_conf
inline const QString kSelectMemos = QStringLiteral(
    "select localId,color,memoId,content,updateTime,colorUpdateTime,bookId,chapterId,localBookId,localChapterId,"
    "x,y,isHold,width,height from tb_memo where uid = %1 order by colorUpdateTime Desc;");
inline const QString kInsertMemo = QStringLiteral(
    "insert into tb_memo(color,content,updateTime,colorUpdateTime,memoId,uid) values('%1','%2',%3,%4,%5,%6);");
// The database does the adding, so no earlier read of the count is needed; a user without a row
// changes nothing, and the statement still succeeds.
inline const QString kCountMemo = QStringLiteral(
    "update tb_system_conf set memoCount = memoCount + 1 where uid = %1");
// The uid condition keeps a local id from reaching another author's memo.
inline const QString kDeleteMemo = QStringLiteral("delete from tb_memo where localId = %1 and uid = %2");
// The markers are not in reading order: the local id and uid are values 11 and 12, while isHold,
// width and height are 13 to 15. A caller passes its values by marker number.
inline const QString kUpdateMemo = QStringLiteral(
    "update tb_memo set color = '%1',content = '%2',updateTime = %3,colorUpdateTime = %4,bookId = %5,"
    "chapterId = %6,localBookId = %7,localChapterId = %8,x = %9,y = %10,isHold = %13,width = %14,height = %15 "
    "where localId = %11 and uid = %12;");

// tb_contentblade
inline const QString kInsertHistory = QStringLiteral(
    "insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,content,wordCount,createTime)"
    "values(%1,%2,%3,%4,%5,'%6',%7,%8)");
// Sorting comes before the limit, so the rows cut off are the oldest versions.
inline const QString kSelectHistory = QStringLiteral(
    "select localBookId,localChapterId,bookId,chapterId,content,wordCount,createTime from tb_contentblade "
    "where localChapterId = %1 order by createTime DESC limit %2;");
// Searches by the server's chapterId, while the read above goes by localChapterId.
inline const QString kDeleteHistory = QStringLiteral("delete from tb_contentblade where chapterId = %1;");
// Unlike the insert for versions stored here, it keeps the server's bladeId and takes createTime
// before wordCount. Both are numbers, so values passed in the other insert's order would be stored
// without complaint.
inline const QString kInsertServiceHistory = QStringLiteral(
    "insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,bladeId,content,createTime,"
    "wordCount) values(%1,%2,%3,%4,%5,%6,'%7',%8,%9);");

}

#endif
