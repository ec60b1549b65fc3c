// Times the find and replace over a book of 3,000 chapters of 3,000
// characters in ten volumes: loading every text from SQLite, one key in the
// search field over the whole book until the list is filled and the first
// chapter highlighted, and picking then replacing all in 300 chapters spread
// over the book, beside raw SQLite updates of the same rows.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "common/jsontext.h"
#include "ui/creation/booksearch/booksearchdlg.h"
#include "ui/creation/booksearch/booksearchform.h"
#include "ui/creation/sub/chapterlistdelegate.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kChapters = 3000;
constexpr int kVolumes = 10;
constexpr int kChapterLength = 3000;
// Divides kChapters evenly: 3000 / 300 gives a stride of 10, which timeReplacing uses to spread
// its picks over the whole book.
constexpr int kReplaced = 300;
constexpr int kRounds = 11;
// The prefix stands in the search field before the clock starts and the key completes the
// two-character word 灯火, so one key press sets off the search that is timed.
const QString kSearchPrefix = QStringLiteral("灯");
const QString kSearchKey = QStringLiteral("火");

void report(const char *what, double ms, int rounds)
{
    bench::report(what, ms, rounds, 52, 3);
}

// The volumes and chapters name their book as localBookId 1, so this must run on an empty
// database, where the book inserted first gets row id 1.
bool layBook()
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query;
    const QString book = QStringLiteral("insert into tb_book(authorId,bookName,status) values(%1,'book',1)");
    // One transaction spans all the inserts, so SQLite commits once at the end and not once for
    // each of the 3,000 chapters.
    if (!db.transaction() || !query.exec(book.arg(kAuthor)))
        return false;
    for (int volume = 1; volume <= kVolumes; ++volume) {
        if (!query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) "
                                       "values(1,0,%1,'volume %1')")
                            .arg(volume)))
            return false;
    }
    query.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,status,name,"
                                 "content,wordCount) values(1,0,?,?,1,?,?,?)"));
    for (int i = 0; i < kChapters; ++i) {
        const QString text = bench::chapterText(kChapterLength, i);
        // Multiplying before dividing keeps the integer division from giving zero: i = 299 gives 1
        // + 2990 / 3000 = 1, i = 300 gives 2 and i = 2999 gives 10. The values are bound in the
        // order of the question marks in the prepared statement.
        query.addBindValue(1 + i * kVolumes / kChapters);
        // Order numbers run through the whole book, 1 to 3000, and don't start again in each
        // volume.
        query.addBindValue(i + 1);
        query.addBindValue(QStringLiteral("chapter %1").arg(i + 1));
        query.addBindValue(text);
        query.addBindValue(T_Chapter::countWords(text));
        if (!query.exec())
            return false;
    }
    return db.commit();
}

// Clears both the text and its loaded flag, so that the next setBook has to fetch every chapter
// again; otherwise the rounds after the first would find the texts in memory.
void forgetTexts(T_Book *book)
{
    for (T_Chapter *chapter : book->chapters) {
        chapter->content.clear();
        chapter->contentLoaded = false;
    }
}

// Takes a copy, since sorting reorders it. An empty list gives -1, the same value the timing
// functions return for a failure. With 11 times the result is index 5, the exact middle; with 300
// it is index 150, the upper of the two middle ones.
double median(std::vector<double> times)
{
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timeLoading(T_Book *book)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        forgetTexts(book);
        // Built before the clock starts, so the cost of creating the dialog stays out of the
        // loading time.
        BookSearchDlg dialog;
        QElapsedTimer timer;
        timer.start();
        dialog.setBook(book, book->chapters.first());
        times.push_back(timer.nsecsElapsed() / 1e6);
        // The last chapter stands for the whole book: if its text is not loaded when setBook
        // returns, the time would not cover every text, and the run counts as failed.
        if (!book->chapters.last()->contentLoaded)
            return -1;
    }
    return median(times);
}

// Needs the dialog already set to search the whole book. The last round leaves the full word 灯火 in
// the search field, and timeReplacing relies on that.
double timeKey(BookSearchDlg &dialog, int *listed)
{
    QLineEdit *field = dialog.form()->lineEditSearch;
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        // Puts the field back to the prefix alone, outside the timed part, so each round starts
        // from the same text.
        field->setText(kSearchPrefix);
        // The key code is 0 because the line edit inserts the text the event carries, so a
        // character with no key of its own can be typed this way.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, kSearchKey);
        QElapsedTimer timer;
        timer.start();
        // sendEvent returns only after the field has handled the key. No event loop runs before
        // the matches are checked, so the search has to be finished by then for the round to
        // count.
        QApplication::sendEvent(field, &key);
        times.push_back(timer.nsecsElapsed() / 1e6);
        *listed = dialog.form()->listView->model()->rowCount();
        if (dialog.matches().isEmpty())
            return -1;
    }
    return median(times);
}

// Picks a chapter by emitting the list delegate's press signal, then clicks replace all, and times
// the two together. The ids of the picked chapters are collected for timeRaw, which writes the
// same rows again.
double timeReplacing(BookSearchDlg &dialog, T_Book *book, QList<int> *chapters)
{
    auto *delegate = qobject_cast<ChapterListDelegate *>(dialog.form()->listView->itemDelegate());
    dialog.form()->lineEditReplace->setText(QStringLiteral("灯光"));
    std::vector<double> times;
    for (int i = 0; i < kReplaced; ++i) {
        // With the stride of 10 this picks indexes 5, 15, 25 and so on up to 2995, thus 30
        // chapters from each volume.
        T_Chapter *chapter = book->chapters.at(i * (kChapters / kReplaced) + 5);
        chapters->append(chapter->localId);
        QElapsedTimer timer;
        timer.start();
        emit delegate->sig_onMousePressedByLeftBtn(chapter->localId);
        dialog.form()->btnReplaceAll->click();
        times.push_back(timer.nsecsElapsed() / 1e6);
        // Checked after the time is taken: the dialog must show the picked chapter, and the
        // searched word must be gone from its text.
        if (dialog.shownChapter() != chapter || chapter->content.contains(kSearchPrefix + kSearchKey))
            return -1;
    }
    return median(times);
}

// The same rows written with bound values: the chapter, the book's last
// edited chapter and the chapter's pending edit row.
double timeRaw(const QList<int> &chapters)
{
    std::vector<double> times;
    int round = 0;
    for (int localId : chapters) {
        const QString text = bench::chapterText(kChapterLength, ++round);
        // Started after the text is generated, so only the JSON building and the three updates are
        // timed.
        QElapsedTimer timer;
        timer.start();
        const bool chapter = bench::updateChapterRaw(localId, text, 1700000000 + round);
        QSqlQuery book;
        book.prepare(QStringLiteral("update tb_book set lastEditChapterId = ?,updateTime = ? where localId = 1"));
        book.addBindValue(localId);
        book.addBindValue(1700000000 + round);
        QSqlQuery job;
        job.prepare(QStringLiteral("update tb_job set content = ?,createTime = ? where localChapterId = ?"));
        job.addBindValue(compactJson(QJsonObject{{QStringLiteral("content"), text}}));
        job.addBindValue(1700000000 + round);
        job.addBindValue(localId);
        if (!chapter || !book.exec() || !job.exec())
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    if (!bench::signInWithBooks(kAuthor, layBook)) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Book *book = bench::listedBook(1);
    // Guards the later index arithmetic, which reaches up to chapter index 2995.
    if (!book || book->chapters.size() != kChapters) {
        std::printf("reading the book failed\n");
        return 1;
    }
    report("setBook, every text from SQLite (goal: < 1000)", timeLoading(book), kRounds);

    BookSearchDlg dialog;
    dialog.setBook(book, book->chapters.first());
    dialog.show();
    // Switches the search to the whole book before timeKey measures it.
    dialog.form()->btnBook->click();
    int listed = 0;
    report("one key, whole book, list and highlight (goal: < 100)", timeKey(dialog, &listed), kRounds);
    std::printf("%-52s %10d chapters, %d matches in the first\n", "listed", listed, int(dialog.matches().size()));

    QList<int> chapters;
    const double ours = timeReplacing(dialog, book, &chapters);
    report("pick and replace all, per chapter (goal: < 100)", ours, kReplaced);
    // Has to follow timeReplacing, which fills the list of chapters. If that list is empty, the
    // median is -1 and no ratio is printed.
    const double raw = timeRaw(chapters);
    report("raw SQLite update of the same rows, per chapter", raw, kReplaced);
    if (ours > 0 && raw > 0)
        std::printf("%-52s %10.2f\n", "ratio ours / raw", ours / raw);
    return 0;
}
