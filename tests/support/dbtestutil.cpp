/*
 * Runs plain SQL for the database suites. Writes go through exec, which logs a failure and returns
 * false, and the list helpers stop there; reads go through scalar, where a failed statement and an
 * empty result both give an invalid value.
 */
#include "dbtestutil.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace dbtest {

bool exec(const QString &statement)
{
    QSqlQuery query;
    if (query.exec(statement))
        return true;
    qWarning().noquote() << statement << query.lastError().text();
    return false;
}

bool execAll(const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!exec(statement))
            return false;
    }
    return true;
}

QVariant scalar(const QString &statement)
{
    QSqlQuery query;
    if (!query.exec(statement) || !query.next())
        return QVariant();
    return query.value(0);
}

int countRows(const QString &statement)
{
    const QVariant value = scalar(statement);
    // A count of 0 is a valid value and stays 0, apart from -1.
    return value.isValid() ? value.toInt() : -1;
}

int lastRowId()
{
    return scalar(QStringLiteral("select last_insert_rowid()")).toInt();
}

// Runs without a transaction of its own, so tables before a failing one stay emptied.
bool clearTables(const QStringList &tables)
{
    for (const QString &table : tables) {
        if (!exec(QStringLiteral("delete from %1").arg(table)))
            return false;
    }
    return true;
}

bool clearBookTables()
{
    return clearTables({QStringLiteral("tb_book"), QStringLiteral("tb_volume"), QStringLiteral("tb_chapter"),
                        QStringLiteral("tb_outline"), QStringLiteral("tb_job"), QStringLiteral("tb_memo"),
                        QStringLiteral("tb_contentblade")});
}

}  // namespace dbtest
