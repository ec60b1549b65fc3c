#include "db/corvanedb.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/helpers.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"
#include "remote/apirecords_chapters.h"

using namespace BookSql;

namespace {

// The time machine lists this many versions of a chapter.
constexpr int kHistoryLimit = 30;

// Takes the columns in the order kSelectHistory names them; row id and
// version id are not read and stay 0.
T_Chapter_ContentBladeItem *readVersion(const QSqlQuery &row)
{
    auto *item = new T_Chapter_ContentBladeItem;
    int column = 0;
    item->localBookId = row.value(column++).toInt();
    item->localChapterId = row.value(column++).toInt();
    item->bookId = row.value(column++).toInt();
    item->chapterId = row.value(column++).toInt();
    item->content = row.value(column++).toString();
    item->wordCount = row.value(column++).toInt();
    item->createTime = row.value(column++).toInt();
    return item;
}

}

bool COrvaneDb::addChapterHistory(TC_Chapter_ContentBlade &request)
{
    const T_Http_Custom &custom = request.custom;
    // A version's count is its length, blanks included, unlike a chapter's.
    return sqlExec(sqlFill(kInsertHistory, custom.uid, custom.localBookId, custom.localChapterId, custom.bookId,
                           custom.chapterId, request.content, request.content.size(), serverNow()));
}

bool COrvaneDb::getChapterHistory(int localChapterId, QList<T_Chapter_ContentBladeItem *> &items)
{
    qDeleteAll(items);
    items.clear();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!sqlExec(query, sqlFill(kSelectHistory, localChapterId, kHistoryLimit)))
        return false;
    while (query.next())
        items.append(readVersion(query));
    return true;
}

bool COrvaneDb::replaceChapterHistory(int uid, int localBookId, int localChapterId, int bookId, int chapterId,
                                      TS_Chapter_TimeMachine &reply)
{
    // A reply without its chapter stands for the chapter that was asked for;
    // a delete by server id 0 would take the versions of every chapter not
    // yet known to the service.
    const int replacedChapterId = reply.chapterId > 0 ? reply.chapterId : chapterId;
    if (replacedChapterId < 1)
        return false;
    if (!sqlExec(sqlFill(kDeleteHistory, replacedChapterId)))
        return false;
    for (int i = 0; i < reply.bladeCount; ++i) {
        const T_Chapter_TimeMachineItem &item = reply.blade[i];
        if (!sqlExec(sqlFill(kInsertServiceHistory, uid, localBookId, localChapterId, bookId, chapterId, item.id,
                             item.content, item.createTime, item.wordNum)))
            return false;
    }
    return true;
}
