// Times the local database's start: building it from the embedded schema and
// opening an existing one, beside the sqlite3 command-line program running
// the same schema script into a new file.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "db/corvanedb.h"

namespace {
constexpr int kRounds = 5;

double medianMs(const std::function<bool()> &round)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!round())
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void closeAndRemove(bool removeFile)
{
    QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
    if (removeFile)
        QFile::remove(COrvaneDb::databasePath());
}

void report(const char *what, double ms)
{
    if (ms < 0)
        std::printf("%-36s failed\n", what);
    else
        std::printf("%-36s %10.1f ms (median of %d)\n", what, ms, kRounds);
}

void benchSqliteShell(const QString &folder)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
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
        QProcess process;
        process.setStandardInputFile(script.fileName());
        process.start(shell, {target});
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }));
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    qputenv("QUILLORY_PROGRAM_DIR", (root.path() + QStringLiteral("/program")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("QT_LOGGING_RULES", "*.debug=false");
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
