// Times importing a generated 10 MB book (UTF-8 and GBK) through the book
// job manager, reading half and writing half, beside a plain read, decode
// and regular-expression split of the same file, and beside that split
// followed by writing the same chapter rows with raw prepared statements in
// one transaction (the durable insert), in the same run. Clearing the shelf
// between rounds is never timed.

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <vector>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "common/cappsettings.h"
#include "db/corvanedb.h"
#include "fakewritingservice.h"
#include "manager/cbookjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"

namespace {
constexpr int kAuthor = 7;
// Counted in UTF-8 bytes: 10,485,760. The GBK file holds the same characters in fewer bytes.
constexpr int kBookBytes = 10 * 1024 * 1024;
constexpr int kRounds = 3;

// Adds whole chapters until the size is reached, so the book overshoots by less than one chapter.
// A paragraph is 139 bytes in UTF-8, a chapter about 8,350, and the book comes to some 1,250
// chapters.
QString generatedBook()
{
    static const QString paragraph = QStringLiteral("夜色渐深，城中灯火一盏盏亮起。他推开窗，风里带着雨后的潮气。"
                                                    "The road ran on past the mill, and nobody spoke.\n");
    QString text;
    int bytes = 0;
    int chapter = 0;
    while (bytes < kBookBytes) {
        QString part = QStringLiteral("第%1章 远行\n").arg(++chapter);
        for (int i = 0; i < 60; ++i)
            part += paragraph;
        bytes += part.toUtf8().size();
        text += part;
    }
    return text;
}

// Table names cannot be bound as values, so they are put into the statement from this fixed list.
// It stops at the first failure, with the tables before it already emptied.
bool clearBooks()
{
    QSqlQuery query;
    for (const char *table : {"tb_book", "tb_volume", "tb_chapter", "tb_job"}) {
        if (!query.exec(QStringLiteral("delete from %1").arg(QLatin1String(table))))
            return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure. The file closes as the function returns, before any round
    // reads it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty shelf, as before an author's first import; untimed.
bool emptyShelf()
{
    CPublicManager *store = CPublicManager::instance();
    // The list holds owning pointers: they are deleted first and the list cleared after, since
    // clearing first would lose them and not clearing would leave them dangling. Memory and tables
    // have to be emptied together.
    qDeleteAll(store->bookList);
    store->bookList.clear();
    return clearBooks();
}

// The median of the rounds, each timed after its untimed preparation.
double timedRounds(const std::function<bool()> &prepare, const std::function<bool()> &round)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        if (!prepare())
            return -1;
        // Asks for one round at a time, because a single call for all of them would leave no room
        // for the preparation in between.
        const double ms = bench::medianMs(1, round);
        if (ms < 0)
            return -1;
        times.push_back(ms);
    }
    return bench::medianOf(times);
}

bool importRound(const QString &path)
{
    CBookJobManager *jobs = CBookJobManager::instance();
    int code = 0;
    // Connected before the import starts, so that its finish cannot be missed.
    const QMetaObject::Connection done = QObject::connect(jobs, &CBookJobManager::sig_ImportBookFinished,
                                                          [&code](const QString &, int result) { code = result; });
    jobs->books_import(path);
    // 0 stands for not finished yet, so this relies on finish codes other than 0. The events have
    // to be run here because the writing half is handed to this thread through the queue.
    while (code == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The lambda holds a reference to the local code, so it must be gone before the function
    // returns, or the next import would write to a dead variable.
    QObject::disconnect(done);
    return code == CBookJobManager::kImportDone;
}

// The reading half alone: read, decode, split; its queued hand-over to the
// GUI thread is dropped unrun.
bool readingRound(const QString &path)
{
    // The return value already tells how the reading went, so no signal is awaited. As nothing is
    // written, compare can repeat this without emptying the shelf.
    const bool read = CBookJobManager::instance()->books_import(path) == CBookJobManager::kImportDone;
    QCoreApplication::removePostedEvents(CBookJobManager::instance());
    return read;
}

bool splitBook(const QString &path, const char *codec, QStringList &titles, QStringList &bodies)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QTextCodec::codecForName(codec)->toUnicode(file.readAll());
    // Compiled once, at the first call, so the translator must be installed by then. Without it
    // translate returns the words "chapter regexp" themselves, which match no heading.
    static const QRegularExpression heading(QCoreApplication::translate("CBookJobManager", "chapter regexp"));
    int bodyStart = -1;
    QRegularExpressionMatchIterator matches = heading.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Each heading closes the body of the one before: with headings at 0 to 8 and 100 to 108,
        // the first body is the 92 characters from 8. Text before the first heading is dropped,
        // and the last body is added after the loop, so titles and bodies end up equally long.
        if (bodyStart >= 0)
            bodies.append(text.mid(bodyStart, match.capturedStart() - bodyStart));
        titles.append(match.captured());
        bodyStart = match.capturedEnd();
    }
    if (bodyStart >= 0)
        bodies.append(text.mid(bodyStart));
    // A book without a single heading fails the round, so a wrong pattern cannot pass as a fast
    // split.
    return !titles.isEmpty();
}

bool plainRound(const QString &path, const char *codec)
{
    QStringList titles;
    QStringList bodies;
    return splitBook(path, codec, titles, bodies);
}

// The split, then every chapter row written with one prepared, bound
// statement in a single transaction: what a durable import cannot beat.
bool rawInsertRound(const QString &path, const char *codec)
{
    QStringList titles;
    QStringList bodies;
    if (!splitBook(path, codec, titles, bodies))
        return false;
    QSqlDatabase db = QSqlDatabase::database();
    // Without one transaction around the loop SQLite would commit each row by itself, and the
    // baseline would be far slower.
    if (!db.transaction())
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,name,createTime,orderNum,chapterId,"
                                 "content,wordCount,localVolumeId) values(1,0,?,1700000000,?,0,?,?,1)"));
    for (int i = 0; i < titles.size(); ++i) {
        query.bindValue(0, titles.at(i));
        query.bindValue(1, i + 1);
        query.bindValue(2, bodies.at(i));
        // The plain length stands in for the word count, which keeps counting out of the baseline.
        query.bindValue(3, bodies.at(i).size());
        if (!query.exec()) {
            // Leaves no transaction open on the shared connection after a failed row.
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

void compare(const char *name, const QString &path, const char *codec, double megabytes)
{
    const double ours = timedRounds(emptyShelf, [&] { return importRound(path); });
    const double reading = bench::medianMs(kRounds, [&] { return readingRound(path); });
    const double plain = bench::medianMs(kRounds, [&] { return plainRound(path, codec); });
    // Needs the empty shelf again, since the import rounds leave their last book in the tables.
    const double raw = timedRounds(emptyShelf, [&] { return rawInsertRound(path, codec); });
    // One failed measurement drops the whole report, which also keeps every division below from
    // zero.
    if (ours <= 0 || reading <= 0 || plain <= 0 || raw <= 0) {
        std::printf("%s: a round failed\n", name);
        return;
    }
    std::printf("%-6s import %8.1f ms %7.1f MB/s (goal: at least 20 MB/s) | plain split %8.1f ms %7.1f MB/s | "
                "ratio %5.2f\n",
                name, ours, megabytes * 1000 / ours, plain, megabytes * 1000 / plain, ours / plain);
    // Megabytes times 1,000 over milliseconds gives MB/s: 10 MB in 500 ms is 20.
    std::printf("%-6s durable insert baseline %8.1f ms %7.1f MB/s | ratio import / durable insert %5.2f "
                "(goal: at most 3x)\n",
                name, raw, megabytes * 1000 / raw, ours / raw);
    std::printf("%-6s reading half alone %8.1f ms %7.1f MB/s, ratio to the plain split %5.2f\n", name, reading,
                megabytes * 1000 / reading, reading / plain);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);
    QTranslator translator;
    FakeWritingService service;
    if (!translator.load(QStringLiteral(":/res/client.qm")) || !service.isListening()) {
        std::printf("the translation or the fake writing service is missing\n");
        return 1;
    }
    app.installTranslator(&translator);
    // Set before the first import, so the program's requests go to the fake service.
    CAppSettings().setApiBaseUrl(service.baseUrl());
    CPublicManager::instance()->authorInfo.uid = kAuthor;
    // No change list at the end of the queue.
    CUiManager::instance()->setRefreshFlag(true);
    if (!COrvaneDb::instance()->init()) {
        std::printf("the database did not open\n");
        return 1;
    }

    const QString text = generatedBook();
    const QString utf8Path = root.filePath(QStringLiteral("book-utf8.txt"));
    const QString gbkPath = root.filePath(QStringLiteral("book-gbk.txt"));
    const QByteArray utf8 = text.toUtf8();
    // The same text at two bytes for a Chinese character instead of three, so a paragraph takes
    // 109 bytes and not 139.
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(text);
    if (!writeFile(utf8Path, utf8) || !writeFile(gbkPath, gbk)) {
        std::printf("writing the books failed\n");
        return 1;
    }
    // Each file is rated by its own size, so the MB/s figures of the two encodings rest on
    // different byte counts for the same characters.
    compare("UTF-8", utf8Path, "UTF-8", utf8.size() / 1048576.0);
    compare("GBK", gbkPath, "GBK", gbk.size() / 1048576.0);
    return 0;
}
