// Times the chapter word count: the per-paragraph count's update per key
// press in a 20,000- and a 200,000-character chapter (goal: within 1.5x of
// each other), beside a full recount per key press, and one writing tick of
// the editor over a 200,000-character chapter.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/cparagraphwordcounter.h"
#include "ui/creation/widget_creation_content.h"

namespace {
// Times two things in microseconds: reading the word count after a typed letter, and the editor's
// own tick. The first works on bare documents, where perKeyUs runs the same typing loop for both
// ways of counting and the caller passes in how the count is read. The second needs a signed-in
// author, a laid book and a shown editor, so it comes after and can fail.
constexpr int kAuthor = 7;
constexpr int kKeyRounds = 1001;
constexpr int kTickRounds = 101;

// Takes a copy, so sorting leaves the caller's times in order; there must be at least one.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One letter typed mid-chapter per round; countAfter reads the count.
double perKeyUs(int length, const std::function<int(QTextDocument &)> &countAfter)
{
    QTextDocument document;
    document.setPlainText(bench::chapterText(length, 0));
    // Built on the filled document and declared after it, so it is destroyed first. The full
    // recount runs with it attached as well.
    CParagraphWordCounter counter(&document);
    QTextCursor cursor(&document);
    cursor.setPosition(length / 2);
    std::vector<double> times;
    int sink = 0;
    for (int i = 0; i < kKeyRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The insertion is timed together with the reading, so the counter's work is included
        // whether it is done on the change or on request.
        cursor.insertText(QStringLiteral("字"));
        // Using the counts keeps the calls from being dropped as unused. If a count stays within
        // the text's length, the sum is at most about 1001 * 201,001, or 201 million, which fits
        // an int.
        sink += countAfter(document);
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    if (sink == 0)
        std::printf("no words counted\n");
    return median(times);
}

void keyPresses()
{
    const int lengths[] = {20000, 200000};
    double kept[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        kept[i] = perKeyUs(lengths[i], [](QTextDocument &document) {
            return document.findChild<CParagraphWordCounter *>()->total();
        });
        const double full = perKeyUs(lengths[i], [](QTextDocument &document) {
            return CUiManager::getWordCount(document.toPlainText());
        });
        std::printf("key press, per-paragraph count, %6d chars %10.2f us median of %d\n", lengths[i], kept[i],
                    kKeyRounds);
        std::printf("key press, full recount,        %6d chars %10.2f us median of %d\n", lengths[i], full,
                    kKeyRounds);
    }
    // A ratio near 1 means that the cost of a key does not grow with the chapter: 2 us and 3 us
    // would give 1.50.
    std::printf("%-46s %10.2f (goal: at most 1.5)\n", "ratio per-paragraph 200,000 / 20,000", kept[1] / kept[0]);
}

bool oneTick()
{
    if (!bench::signInWithBooks(kAuthor, [] { return bench::layOneChapterBook(kAuthor); }))
        return false;
    T_Book *book = bench::listedBook(1);
    if (!book)
        return false;
    T_Chapter *chapter = CPublicManager::instance()->getChapter(1, 1);
    chapter->content = bench::chapterText(200000, 0);
    chapter->contentLoaded = true;
    chapter->countWords();
    Widget_Creation_Content editor;
    editor.resize(1200, 800);
    editor.show();
    QApplication::processEvents();
    editor.showChapter(book, chapter, true);
    // Leaves the loop below as the one that runs the ticks, so none comes in between.
    editor.stopCreationTimer();
    QTextCursor middle = editor.getTextEdit()->textCursor();
    middle.setPosition(100000);
    std::vector<double> times;
    for (int i = 0; i < kTickRounds; ++i) {
        // Typed before the timer starts, so that the tick alone is measured and has a change to
        // deal with.
        middle.insertText(QStringLiteral("a"));
        QElapsedTimer timer;
        timer.start();
        editor.onCreationTimer();
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::printf("%-46s %10.2f us median of %d\n", "one tick, 200,000 chars, one letter typed", median(times),
                kTickRounds);
    return true;
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);
    keyPresses();
    if (!oneTick()) {
        std::printf("building the book failed\n");
        return 1;
    }
    return 0;
}
