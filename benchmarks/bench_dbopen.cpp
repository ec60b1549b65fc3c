// Times the local database's start: building it from the embedded schema and
// opening an existing one, beside the sqlite3 command-line program running
// the same schema script into a new file.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

#include "benchutil.h"
#include "db/corvanedb.h"

namespace {
constexpr int kRounds = 5;

double medianMs(const std::function<bool()> &round)
{
    return bench::medianMs(kRounds, round);
}

// The connection is closed before the file is deleted, so init has to open the database afresh
// each time. Passing false asks for the connection without opening it; before the first init there
// is none yet, and closing the invalid handle does nothing.
void closeAndRemove(bool removeFile)
{
    QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
    if (removeFile)
        QFile::remove(COrvaneDb::databasePath());
}

void report(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 36, 1);
}

// The median time of the shell; -1 when it is missing or failed.
double benchSqliteShell(const QString &folder)
{
    const QString shell = bench::sqliteShell();
    if (shell.isEmpty()) {
        std::printf("%-36s skipped: sqlite3 is not installed\n", "sqlite3 shell, create from schema");
        return -1;
    }
    // The schema is embedded in the program, where another process cannot read it, so it is copied
    // to a real file for the shell.
    QFile resource(QStringLiteral(":/res/db/new.sql"));
    QFile script(folder + QStringLiteral("/new.sql"));
    if (!resource.open(QIODevice::ReadOnly) || !script.open(QIODevice::WriteOnly)) {
        report("sqlite3 shell, create from schema", -1);
        return -1;
    }
    script.write(resource.readAll());
    // Closing flushes the script to disk; the shell could otherwise read a file cut short.
    script.close();
    const QString target = folder + QStringLiteral("/shell.db");
    const double ms = medianMs([&] {
        // Each round needs a new file, since the schema would meet its own tables in the old one.
        QFile::remove(target);
        return bench::runSqliteShell(shell, target, script.fileName(), 60000);
    });
    report("sqlite3 shell, create from schema", ms);
    return ms;
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::usePrivateFolders(root);
    QCoreApplication app(argc, argv);

    COrvaneDb *db = COrvaneDb::instance();
    const double create = medianMs([&] {
        closeAndRemove(true);
        return db->init();
    });
    report("COrvaneDb::init, create from schema", create);
    // Opens the file left by the last round of the creation timing, so the two measurements must
    // stay in this order.
    report("COrvaneDb::init, open existing", medianMs([&] {
        closeAndRemove(false);
        return db->init();
    }));
    const double shell = benchSqliteShell(root.path());
    if (create > 0 && shell > 0)
        std::printf("%-36s %10.2f (the shell starts a process of its own)\n", "ratio create / sqlite3 shell",
                    create / shell);
    return 0;
}
