#ifndef BOOKJOBFIXTURE_H
#define BOOKJOBFIXTURE_H

// What the book job suites share: books, volumes, chapters and outline
// entries laid down in the database and read into the store as at sign-in,
// the job rows read back, and the count of requests started.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "common/bookrecords.h"
#include "common/records.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cbookjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/corvanehttp.h"

namespace bookjob {

constexpr int kAuthor = 7;

inline int insertRow(const QString &statement)
{
    return dbtest::exec(statement) ? dbtest::lastRowId() : 0;
}

inline int insertBook(int bookId, int orderType = 0)
{
    return insertRow(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId,orderType) "
                                    "values(%1,'book',1,%2,%3)")
                         .arg(kAuthor)
                         .arg(bookId)
                         .arg(orderType));
}

inline int insertVolume(int localBookId, int volumeId, int orderNum, int status = 1)
{
    return insertRow(QStringLiteral("insert into tb_volume(localBookId,bookId,volumeId,orderNum,status,volumeName) "
                                    "values(%1,(select bookId from tb_book where localId = %1),%2,%3,%4,'volume %3')")
                         .arg(localBookId)
                         .arg(volumeId)
                         .arg(orderNum)
                         .arg(status));
}

inline int insertChapter(int localBookId, int localVolumeId, int chapterId, int orderNum, int status = 1,
                         int wordCount = 10)
{
    return insertRow(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,volumeId,chapterId,"
                                    "orderNum,status,wordCount,name,content,updateTime) values(%1,"
                                    "(select bookId from tb_book where localId = %1),%2,"
                                    "(select volumeId from tb_volume where localId = %2),%3,%4,%5,%6,"
                                    "'chapter %4','text %4',500)")
                         .arg(localBookId)
                         .arg(localVolumeId)
                         .arg(chapterId)
                         .arg(orderNum)
                         .arg(status)
                         .arg(wordCount));
}

inline int insertOutline(int localBookId, int outlineId, int orderNum)
{
    return insertRow(QStringLiteral("insert into tb_outline(localBookId,bookId,outlineId,type,title,content,orderNum) "
                                    "values(%1,(select bookId from tb_book where localId = %1),%2,1,'entry %3','x',%3)")
                         .arg(localBookId)
                         .arg(outlineId)
                         .arg(orderNum));
}

// Reads the author's books again, as the job manager does at sign-in.
inline T_Book *loadBook(int localBookId)
{
    if (!CBookJobManager::instance()->loadBooks())
        return nullptr;
    return CPublicManager::instance()->getBook(localBookId);
}

inline QList<T_JobData> jobRows()
{
    QList<T_JobData> rows;
    QSqlQuery query;
    query.exec(QStringLiteral("select * from tb_job order by jobId"));
    while (query.next()) {
        T_JobData row;
        row.uid = query.value(QStringLiteral("uid")).toInt();
        row.jobId = query.value(QStringLiteral("jobId")).toInt();
        row.jobType = query.value(QStringLiteral("jobType")).toInt();
        row.localBookId = query.value(QStringLiteral("localBookId")).toInt();
        row.bookId = query.value(QStringLiteral("bookId")).toInt();
        row.localVolumeId = query.value(QStringLiteral("localVolumeId")).toInt();
        row.volumeId = query.value(QStringLiteral("volumeId")).toInt();
        row.localChapterId = query.value(QStringLiteral("localChapterId")).toInt();
        row.chapterId = query.value(QStringLiteral("chapterId")).toInt();
        row.content = query.value(QStringLiteral("content")).toString();
        row.createTime = query.value(QStringLiteral("createTime")).toInt();
        row.ext1 = query.value(QStringLiteral("ext1")).toInt();
        rows.append(row);
    }
    return rows;
}

inline QJsonObject jsonObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

inline QJsonArray jsonArray(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

// Every request's reply stays below the API client's manager until the
// reply is taken: the count rises the moment one starts.
inline int startedRequests()
{
    return COrvaneHttp::instance()->findChildren<QNetworkReply *>().size();
}

// While it stands, every new job row is refused, as by a full disk.
inline bool refuseJobRows(bool refuse)
{
    if (!refuse)
        return dbtest::exec(QStringLiteral("drop trigger if exists refuseJobRow"));
    return dbtest::exec(QStringLiteral("create trigger refuseJobRow before insert on tb_job "
                                       "begin select raise(abort, 'disk full'); end"));
}

// Before each test: no books, rows or replies left, the author signed in.
inline bool resetBooks()
{
    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.uid = kAuthor;
    // Local ids start at 1 again, so that tables can name them. Job ids go
    // on as they do in use: the job manager remembers the rows it sent and
    // their failures by id, and a row of an earlier test must not lend its
    // memory to a new row of the same id.
    return refuseJobRows(false) && dbtest::clearBookTables()
        && dbtest::exec(QStringLiteral("delete from sqlite_sequence where name <> 'tb_job'"))
        && CBookJobManager::instance()->loadBooks();
}

}  // namespace bookjob

#endif
