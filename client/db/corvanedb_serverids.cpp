#include "db/corvanedb.h"

#include <QDebug>
#include <QJsonObject>
#include <QList>
#include <QSqlQuery>
#include <QVariant>

#include "common/jobtypes.h"
#include "common/jsontext.h"
#include "common/sqltext.h"
#include "db/corvanedb_booksql.h"

using namespace BookSql;

namespace {

// One row set that names an object by its local id: in table, the rows whose
// keyColumn holds the local id take the server id in column.
struct IdSpread
{
    const char *table;
    const char *keyColumn;
    const char *column;
};

// Jobs queued before the book reached the service, and outline entries that
// the service updates later by their server book id, need it as well.
const IdSpread kBookIdSpread[] = {
    {"tb_book", "localId", "bookId"},
    {"tb_volume", "localBookId", "bookId"},
    {"tb_chapter", "localBookId", "bookId"},
    {"tb_contentblade", "localBookId", "bookId"},
    {"tb_job", "localBookId", "bookId"},
    {"tb_memo", "localBookId", "bookId"},
    {"tb_outline", "localBookId", "bookId"},
};

const IdSpread kVolumeIdSpread[] = {
    {"tb_volume", "localId", "volumeId"},
    {"tb_chapter", "localVolumeId", "volumeId"},
    {"tb_job", "localVolumeId", "volumeId"},
};

const IdSpread kChapterIdSpread[] = {
    {"tb_chapter", "localId", "chapterId"},
    {"tb_contentblade", "localChapterId", "chapterId"},
    {"tb_job", "localChapterId", "chapterId"},
    {"tb_memo", "localChapterId", "chapterId"},
};

const IdSpread kMemoIdSpread[] = {
    {"tb_memo", "localId", "memoId"},
    {"tb_job", "localMemoId", "memoId"},
};

// Queued outline rows keep the entry's local id in ext1 (update, delete) or
// in their content (move).

// A queued row's id and its content parsed as a JSON object.
struct QueuedContent
{
    int jobId = 0;
    QJsonObject content;
};

template <size_t N>
bool spreadId(COrvaneDb &db, const IdSpread (&steps)[N], int localId, int serverId)
{
    for (const IdSpread &step : steps) {
        if (!db.updateIntByKey(QLatin1String(step.table), QLatin1String(step.keyColumn), localId,
                               QLatin1String(step.column), serverId))
            return false;
    }
    return true;
}

}

bool COrvaneDb::setBookServerId(int localBookId, int bookId)
{
    return spreadId(*this, kBookIdSpread, localBookId, bookId);
}

bool COrvaneDb::setVolumeServerId(int localVolumeId, int volumeId)
{
    return spreadId(*this, kVolumeIdSpread, localVolumeId, volumeId);
}

bool COrvaneDb::setChapterServerId(int localChapterId, int chapterId)
{
    return spreadId(*this, kChapterIdSpread, localChapterId, chapterId)
        && updateMoveJobChapterId(localChapterId, chapterId);
}

bool COrvaneDb::setMemoServerId(int localMemoId, int memoId)
{
    return spreadId(*this, kMemoIdSpread, localMemoId, memoId);
}

bool COrvaneDb::setOutlineServerId(int localOutlineId, int outlineId)
{
    return updateIntByKey(QStringLiteral("tb_outline"), QStringLiteral("localId"), localOutlineId,
                          QStringLiteral("outlineId"), outlineId);
}

bool COrvaneDb::updateAllOfOutline(int localOutlineId, int outlineId)
{
    qDebug() << "======Begin";
    if (!sqlExec(sqlFill(kSetOutlineServerId, outlineId, localOutlineId)))
        return false;

    // Each set of rows is read whole before any of them is rewritten.
    const auto queuedRows = [this](const QString &statement) {
        QList<QueuedContent> rows;
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!sqlExec(query, statement))
            return rows;
        while (query.next()) {
            QueuedContent row{query.value(0).toInt(), QJsonObject()};
            const QString content = query.value(1).toString();
            // A damaged row is kept as it is rather than rewritten into an
            // object that holds nothing but the new id.
            if (parseJsonObject(content, row.content))
                rows.append(row);
            else
                logDamagedJobRow(row.jobId, content);
        }
        return rows;
    };
    const auto rewrite = [this](const QueuedContent &row) {
        const QString text = compactJson(row.content);
        qDebug().noquote() << "updateItemById" << row.jobId << text;
        updateTextByKey(QStringLiteral("tb_job"), QStringLiteral("jobId"), row.jobId, QStringLiteral("content"),
                        text);
    };

    qDebug() << "======sqlExec";
    for (QueuedContent &row : queuedRows(sqlFill(kSelectOutlineEditJobs, WriteJob_OutlineUpdate, WriteJob_OutlineDelete,
                                                 localOutlineId))) {
        row.content.insert(QStringLiteral("outlineId"), outlineId);
        rewrite(row);
    }

    qDebug() << "======sqlExec==Move";
    for (QueuedContent &row : queuedRows(sqlFill(kSelectOutlineMoveJobs, WriteJob_OutlineMove))) {
        if (row.content.value(QStringLiteral("from_localId")).toInt() == localOutlineId)
            row.content.insert(QStringLiteral("outlineId_from"), outlineId);
        if (row.content.value(QStringLiteral("to_localId")).toInt() == localOutlineId)
            row.content.insert(QStringLiteral("outlineId_to"), outlineId);
        rewrite(row);
    }
    return true;
}
