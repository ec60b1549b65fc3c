#ifndef BENCHUTIL_H
#define BENCHUTIL_H

// What every benchmark program shares: private folders, timing a round
// several times, the printed rows and the sqlite3 command-line program that
// the database's own timings are set beside.

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/bookrecords.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"

namespace bench {

// A chapter text of the given length that differs from round to round, as
// typing does.
inline QString chapterText(int length, int round)
{
    static const QString pattern = QStringLiteral("夜色渐深，城中灯火一盏盏亮起。他推开窗，风里带着雨后的潮气。"
                                                  "The road ran on past the mill, and nobody spoke.\n");
    QString text = QString::number(round);
    text.reserve(length);
    while (text.size() < length)
        text.append(pattern);
    text.truncate(length);
    return text;
}

// The chapter row's text, word count and update time written with bound
// values, as the raw side of a save's timing.
inline bool updateChapterRaw(int localChapterId, const QString &text, int updateTime)
{
    QSqlQuery chapter;
    chapter.prepare(QStringLiteral("update tb_chapter set content = ?,wordCount = ?,updateTime = ? where localId = ?"));
    chapter.addBindValue(text);
    chapter.addBindValue(T_Chapter::countWords(text));
    chapter.addBindValue(updateTime);
    chapter.addBindValue(localChapterId);
    return chapter.exec();
}

// One book of one empty chapter, not yet on the service, so that saves queue
// and send nothing.
inline bool layOneChapterBook(int author)
{
    QSqlQuery query;
    return query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status) values(%1,'book',1)").arg(author))
        && query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(1,0,1,'v')"))
        && query.exec(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,name,content) "
                                     "values(1,0,1,1,'chapter','')"));
}

// Points the program folder and the per-user data folder below root, and
// keeps debug lines out of the printed results; before the application
// object exists.
inline void usePrivateFolders(const QTemporaryDir &root)
{
    qputenv("QUILLORY_PROGRAM_DIR", (root.path() + QStringLiteral("/program")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("QT_LOGGING_RULES", "*.debug=false");
}

// How the Qt Quick pages of a windowed run draw.
enum class QuickScene { Default, Software };

// The private folders, and windows on the offscreen platform unless the
// caller chose one (a display, to watch the run); before the application
// object exists. A software scene times the pages alike on every machine.
inline void prepareWindowRun(const QTemporaryDir &root, QuickScene scene = QuickScene::Default)
{
    usePrivateFolders(root);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (scene == QuickScene::Software)
        qputenv("QT_QUICK_BACKEND", "software");
}

// The author signed in on a new database that layBooks fills, its books
// loaded as at start-up; false when a step fails.
inline bool signInWithBooks(int author, const std::function<bool()> &layBooks)
{
    CPublicManager::instance()->authorInfo.uid = author;
    return COrvaneDb::instance()->init() && layBooks() && CBookJobManager::instance()->loadBooks();
}

// The loaded book with its chapter list read; null when either fails.
inline T_Book *listedBook(int localBookId)
{
    T_Book *book = CPublicManager::instance()->getBook(localBookId);
    return book && CJobManager::instance()->chapterList(book) ? book : nullptr;
}

// The median time of the rounds in milliseconds; -1 when a round fails.
inline double medianMs(int rounds, const std::function<bool()> &round)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!round())
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of times gathered round by round in milliseconds; -1 when
// there are none or a round failed (-1).
inline double medianOf(std::vector<double> times)
{
    if (times.empty() || std::find(times.begin(), times.end(), -1.0) != times.end())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One result row, its name padded to width, its time with that many decimals.
inline void report(const char *what, double ms, int rounds, int width, int decimals)
{
    if (ms < 0)
        std::printf("%-*s failed\n", width, what);
    else
        std::printf("%-*s %10.*f ms (median of %d)\n", width, what, decimals, ms, rounds);
}

// How many of count requests a second that many milliseconds make.
inline double perSecond(int count, double ms)
{
    return ms > 0 ? count * 1000.0 / ms : 0;
}

// Posts one request and waits for its end; true for a reply with a body.
inline bool postAndWait(QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &body)
{
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
    reply->deleteLater();
    return ok;
}

// The limit of a durable queue on this disk: a table of its own in the
// client's database file, reached through a second connection in the same
// journal mode and synchronous setting as the client's, from which the
// durable baseline deletes one row per answer, each delete its own commit,
// as the runner deletes each answered job row.
class DurableRows
{
public:
    DurableRows()
    {
        QSqlQuery client;
        const QString journal = client.exec(QStringLiteral("pragma journal_mode")) && client.next()
                                    ? client.value(0).toString() : QStringLiteral("delete");
        const int synchronous = client.exec(QStringLiteral("pragma synchronous")) && client.next()
                                    ? client.value(0).toInt() : 2;
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        m_db.setDatabaseName(COrvaneDb::databasePath());
        QSqlQuery query(m_db);
        m_ok = m_db.open() && query.exec(QStringLiteral("pragma journal_mode = %1").arg(journal))
               && query.exec(QStringLiteral("pragma synchronous = %1").arg(synchronous))
               && query.exec(QStringLiteral("create table if not exists bench_durable (id integer primary key)"));
        m_journal = journal;
    }
    ~DurableRows()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
    }
    DurableRows(const DurableRows &) = delete;
    DurableRows &operator=(const DurableRows &) = delete;

    const QString &journalMode() const { return m_journal; }

    // Rows 1 to count in one transaction, outside the timing.
    bool fill(int count)
    {
        QSqlQuery query(m_db);
        if (!m_ok || !m_db.transaction() || !query.exec(QStringLiteral("delete from bench_durable")))
            return false;
        query.prepare(QStringLiteral("insert into bench_durable (id) values (?)"));
        for (int id = 1; id <= count; ++id) {
            query.bindValue(0, id);
            if (!query.exec())
                return false;
        }
        return m_db.commit();
    }

    bool remove(int id)
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("delete from bench_durable where id = ?"));
        query.bindValue(0, id);
        return query.exec() && query.numRowsAffected() == 1;
    }

private:
    static inline const QString kConnection = QStringLiteral("durable-baseline");
    QSqlDatabase m_db;
    QString m_journal;
    bool m_ok = false;
};

// The runner's ratio lines: to the durable baseline (goal 0.80) and to the
// plain loop (goal 0.45).
inline void reportRatios(double runnerMs, double durableMs, double plainMs)
{
    std::printf("%-44s %10.2f (goal: at least 0.80)\n", "ratio runner / durable baseline", durableMs / runnerMs);
    std::printf("%-44s %10.2f (goal: at least 0.45)\n", "ratio runner / plain", plainMs / runnerMs);
}

// The sqlite3 program on the search path; empty when it is not installed.
inline QString sqliteShell()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// Runs the script file through the sqlite3 program on the database file,
// its output thrown away; true when it ran to a clean exit in time.
inline bool runSqliteShell(const QString &shell, const QString &database, const QString &scriptPath, int timeoutMs)
{
    QProcess process;
    process.setStandardInputFile(scriptPath);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(shell, {database});
    return process.waitForFinished(timeoutMs) && process.exitCode() == 0;
}

}  // namespace bench

#endif
