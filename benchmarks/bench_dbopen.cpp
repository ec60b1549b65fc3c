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

void benchSqliteShell(const QString &folder)
{
    const QString shell = bench::sqliteShell();
    if (shell.isEmpty()) {
        std::printf("%-36s skipped: sqlite3 is not installed\n", "sqlite3 shell, create from schema");
        return;
    }
    QFile resource(QStringLiteral(":/res/db/new.sql"));
    QFile script(folder + QStringLiteral("/new.sql"));
    if (!resource.open(QIODevice::ReadOnly) || !script.open(QIODevice::WriteOnly)) {
        report("sqlite3 shell, create from schema", -1);
        return;
    }
    script.write(resource.readAll());
    script.close();
    const QString target = folder + QStringLiteral("/shell.db");
    report("sqlite3 shell, create from schema", medianMs([&] {
        QFile::remove(target);
        return bench::runSqliteShell(shell, target, script.fileName(), 60000);
    }));
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::usePrivateFolders(root);
    QCoreApplication app(argc, argv);

    COrvaneDb *db = COrvaneDb::instance();
    report("COrvaneDb::init, create from schema", medianMs([&] {
        closeAndRemove(true);
        return db->init();
    }));
    report("COrvaneDb::init, open existing", medianMs([&] {
        closeAndRemove(false);
        return db->init();
    }));
    benchSqliteShell(root.path());
    return 0;
}
