#ifndef DBTESTUTIL_H
#define DBTESTUTIL_H

#include <QString>
#include <QStringList>
#include <QVariant>

// Statements the database suites run beside the code under test, to lay
// down rows and read them back, on the program's default connection.
namespace dbtest {

// Runs one statement; a failure is logged with the statement.
bool exec(const QString &statement);
// Runs the statements in order, stopping at the first that fails.
bool execAll(const QStringList &statements);
// The first column of the first row; invalid when there is none.
QVariant scalar(const QString &statement);
// The first column of the first row as a number; -1 when there is none.
int countRows(const QString &statement);
// The row id of the connection's last insert.
int lastRowId();
// Deletes every row of the tables.
bool clearTables(const QStringList &tables);
// Deletes every book and all that belongs to one: volumes, chapters, their
// versions, outlines, memos and the jobs.
bool clearBookTables();

}  // namespace dbtest

#endif
