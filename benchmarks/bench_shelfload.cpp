// Times loading a large shelf (50 books of 400 chapters of about 3,000
// characters each) without the chapter texts, and reading one chapter's text
// on demand, beside the sqlite3 command-line program running the same
// selects on the same file.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <cstdio>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "db/corvanedb.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kBooks = 50;
constexpr int kChaptersPerBook = 400;
// Each book gets four volumes of 100 chapters, which makes 200 volumes and 20,000 chapters on the
// shelf.
constexpr int kChaptersPerVolume = 100;
constexpr int kChapterLength = 3000;
constexpr int kRounds = 5;
// One read is too short to time well alone, so a round makes 200 and the result is divided by 200.
constexpr int kTextReadsPerRound = 200;

void report(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 44, 3);
}

void ratio(const char *what, double ours, double shell)
{
    // A time that is zero or negative stands for no usable measurement, so no ratio is printed for
    // it.
    if (ours > 0 && shell > 0)
        std::printf("%-44s %10.2f\n", what, ours / shell);
}

QString chapterText(int seed)
{
    static const QString pattern = QStringLiteral("夜色渐深，城中灯火一盏盏亮起。他推开窗，风里带着雨后的潮气。"
                                                  "The road ran on past the mill, and nobody spoke. ");
    QString text;
    text.reserve(kChapterLength);
    // The seed only moves the point where the first line enters the pattern, so seed 3 starts at
    // its fourth character. Seeds that differ by a multiple of the pattern's length give the same
    // text.
    int offset = seed % pattern.size();
    while (text.size() < kChapterLength) {
        text.append(pattern.midRef(offset));
        // After the first line, each line repeats the pattern from its start.
        offset = 0;
        text.append(QLatin1Char('\n'));
    }
    // The loop stops at or past the wanted length, and the cut makes it exactly 3,000 characters.
    text.truncate(kChapterLength);
    return text;
}

// Bulk rows through bound values inside one transaction: the fixture, not
// the code under test.
bool buildShelf(int &someChapter)
{
    // The queries below use this same default connection, so their inserts belong to its
    // transaction. The database must already be open.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    // Each statement is prepared once and run again with new values. Values bind by position, so
    // the addBindValue calls must follow the order of the question marks.
    QSqlQuery book, volume, chapter, outline;
    book.prepare(QStringLiteral("insert into tb_book(authorId,bookName,status,updateTime,intro) values(?,?,1,?,?)"));
    volume.prepare(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(?,0,?,?)"));
    chapter.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,name,content,"
                                   "wordCount,status) values(?,0,?,?,?,?,?,1)"));
    outline.prepare(QStringLiteral("insert into tb_outline(localBookId,type,title,content) values(?,1,?,?)"));
    for (int b = 0; b < kBooks; ++b) {
        book.addBindValue(kAuthor);
        book.addBindValue(QStringLiteral("书 %1").arg(b));
        book.addBindValue(1000 + b);
        book.addBindValue(QStringLiteral("intro %1").arg(b));
        if (!book.exec())
            return false;
        // The new row's id links the outline, the volumes and the chapters to their book, so it is
        // read before any of them is inserted.
        const int localBookId = book.lastInsertId().toInt();
        outline.addBindValue(localBookId);
        outline.addBindValue(QStringLiteral("大纲"));
        outline.addBindValue(chapterText(b).left(500));
        if (!outline.exec())
            return false;
        int localVolumeId = 0;
        for (int c = 0; c < kChaptersPerBook; ++c) {
            // A volume is opened at chapters 0, 100, 200 and 300. Chapter 0 always opens one, so
            // no chapter is stored with the initial volume id of 0.
            if (c % kChaptersPerVolume == 0) {
                volume.addBindValue(localBookId);
                volume.addBindValue(c / kChaptersPerVolume);
                volume.addBindValue(QStringLiteral("第%1卷").arg(c / kChaptersPerVolume + 1));
                if (!volume.exec())
                    return false;
                localVolumeId = volume.lastInsertId().toInt();
            }
            const QString text = chapterText(c);
            chapter.addBindValue(localBookId);
            chapter.addBindValue(localVolumeId);
            chapter.addBindValue(c + 1);
            chapter.addBindValue(QStringLiteral("第%1章").arg(c + 1));
            chapter.addBindValue(text);
            // The stored count comes from the program's own counting function, so it agrees with
            // the text beside it.
            chapter.addBindValue(T_Chapter::countWords(text));
            if (!chapter.exec())
                return false;
            // Each insert overwrites the result, so the caller ends up with the id of the last
            // chapter of the last book.
            someChapter = chapter.lastInsertId().toInt();
        }
    }
    // Nothing is kept unless this commit succeeds, and its result decides whether the shelf counts
    // as built.
    return db.commit();
}

// The statements of a shelf load, as the sqlite3 program runs them.
QString shelfScript()
{
    QString script;
    QTextStream out(&script);
    out << "select localId,bookId,bookName,cateId,cateFid,channelType,chapterCount,coverUrl,localCover,intro,"
           "wordNum,createTime,updateTime,authorId,lastEditChapterId,orderType,money,status from tb_book "
           "where authorId = " << kAuthor << " order by updateTime desc;\n";
    // The script holds one select for the books and three for each book, 151 in all. Counting ids
    // from 1 to 50 is right only for a new database that holds just this shelf.
    for (int localBookId = 1; localBookId <= kBooks; ++localBookId) {
        out << "select localId,volumeId,localBookId,bookId,orderNum,status,volumeName,createTime from tb_volume "
               "where localBookId = " << localBookId << " order by orderNum ASC;\n"
            << "select name,bookId,orderNum,chapterId,createTime,updateTime,localBookId,localId,status,wordCount,"
               "recycleTime,volumeId,localVolumeId,conflict from tb_chapter where localBookId = " << localBookId
            << " order by orderNum ASC;\n"
            << "select localId,outlineId,type,orderNum,title,content,createTime from tb_outline where localBookId = "
            << localBookId << ";\n";
    }
    return script;
}

double shellMs(const QString &shell, const QString &scriptPath, const QString &script, int repeat)
{
    // Both measurements use the same path; opening for writing empties the file, so the second
    // script replaces the first.
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // The script is written out the given number of times, so one start of the shell runs all the
    // copies.
    for (int i = 0; i < repeat; ++i)
        file.write(script.toUtf8());
    // Closing flushes the script to disk before the shell reads it.
    file.close();
    return bench::medianMs(kRounds,
                           [&] { return bench::runSqliteShell(shell, COrvaneDb::databasePath(), scriptPath, 120000); });
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::usePrivateFolders(root);
    QCoreApplication app(argc, argv);

    COrvaneDb *db = COrvaneDb::instance();
    int someChapter = 0;
    // init has to come first, since buildShelf inserts into the tables of the open database. If it
    // fails, buildShelf is not run.
    if (!db->init() || !buildShelf(someChapter)) {
        std::printf("building the shelf failed\n");
        return 1;
    }
    std::printf("shelf: %d books x %d chapters of %d characters, database %.1f MB\n", kBooks, kChaptersPerBook,
                kChapterLength, QFile(COrvaneDb::databasePath()).size() / 1e6);

    QList<T_Book *> shelf;
    QList<T_Book *> recycled;
    const double load = bench::medianMs(kRounds, [&] { return db->getBooks(kAuthor, shelf, recycled); });
    report("COrvaneDb::getBooks, no chapter texts", load);

    // Only the local id is set, and it is all that the reads below are given to find the text.
    T_Chapter chapter;
    chapter.localId = someChapter;
    const double text = bench::medianMs(kRounds, [&] {
        for (int i = 0; i < kTextReadsPerRound; ++i) {
            // The same object is read into each time, and the first failed read ends the round.
            if (!db->getChapterContent(&chapter))
                return false;
        }
        return true;
    }) / kTextReadsPerRound;
    report("COrvaneDb::getChapterContent, one chapter", text);

    const QString shell = bench::sqliteShell();
    // Without the program only the comparison is dropped; the two times above are already reported
    // and the run still ends with 0.
    if (shell.isEmpty()) {
        std::printf("sqlite3 shell skipped: the program is not installed\n");
    } else {
        const QString script = root.path() + QStringLiteral("/select.sql");
        // The shelf script runs once per round, like getBooks, so this time includes the shell's
        // start.
        const double shellLoad = shellMs(shell, script, shelfScript(), 1);
        report("sqlite3 shell, the same shelf selects", shellLoad);
        // The shell's start-up would hide a single select: it runs the
        // select as often as the loop above and the time is divided alike.
        const QString textSelect = QStringLiteral("select content from tb_chapter where localId = %1;\n")
                                       .arg(someChapter);
        // A failure value of -1 is still negative after the division, so ratio leaves it out.
        const double shellText = shellMs(shell, script, textSelect, kTextReadsPerRound) / kTextReadsPerRound;
        report("sqlite3 shell, one chapter's text", shellText);
        ratio("ratio getBooks / shell", load, shellLoad);
        ratio("ratio getChapterContent / shell", text, shellText);
    }
    // The books that getBooks put into the two lists are owned here and deleted at the end.
    qDeleteAll(shelf);
    qDeleteAll(recycled);
    return 0;
}
