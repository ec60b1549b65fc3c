// Times the writing window: the window manager's openCreation of a book of
// 400 chapters whose last edited chapter holds 200,000 characters, to that
// chapter painted, beside the editor's own open of the same chapter; and
// entering full screen to the editor's first paint. Last, through the whole
// window on that chapter: a key press to repaint with the toolbar taking the
// editor's state messages, the status bar and the typing sounds; and a font
// size chosen in the toolbar's list, up to the repaint.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "paintcounter.h"
#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_top.h"

namespace {
// Lays a book in a new database, opens it through the window manager and takes a paint of the
// editor's viewport as the end of a timed action. The rounds share a pattern: bring the window
// back to a known state, note the paint count, act, then wait for a paint beyond that count. The
// first open stands alone because the window does not exist before it; the later steps reuse that
// window, its paint counter and the large chapter's record. The typing part comes last, as it
// changes the chapter's text and the user's settings.
constexpr int kAuthor = 7;
constexpr int kChapters = 400;
// Serves as order number and as local id alike: the chapters are inserted in order into an empty
// table, so the 200th gets id 200, which the book row names as last edited before that chapter
// exists.
constexpr int kLargeChapter = 200;
constexpr int kRounds = 7;
constexpr int kWidth = 52;

bool layBook()
{
    // One transaction around all 402 inserts (a book, a volume, 400 chapters), which would
    // otherwise be committed one by one.
    QSqlDatabase::database().transaction();
    QSqlQuery query;
    bool ok = query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status,lastEditChapterId) "
                                        "values(%1,'book',1,%2)")
                             .arg(kAuthor)
                             .arg(kLargeChapter))
        && query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(1,0,1,'v')"));
    query.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,name,content,status) "
                                 "values(1,0,1,?,?,?,1)"));
    for (int i = 1; ok && i <= kChapters; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("chapter %1").arg(i));
        query.addBindValue(i == kLargeChapter ? bench::chapterText(200000, 0) : bench::chapterText(3000, i));
        ok = query.exec();
    }
    // commit stands first so that the transaction is ended even when an insert failed; ok then
    // still makes the result false.
    return QSqlDatabase::database().commit() && ok;
}
}

// Declared outside the unnamed namespace because its definition below main is outside too; inside,
// this would declare a different function.
void throughTheWindow(Widget_Creation *window, const bench::PaintCounter &painted);

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root, bench::QuickScene::Software);
    QApplication app(argc, argv);

    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.windowSize = 1;
    if (!bench::signInWithBooks(kAuthor, layBook)) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Book *book = store->getBook(1);
    CUiManager *windows = CUiManager::instance();
    windows->setSignInState(CUiManager::kSignInRestored);

    // The first open builds the window and the directory's page.
    QElapsedTimer cold;
    cold.start();
    windows->openCreation(book);
    Widget_Creation *window = nullptr;
    // The window is looked up among the top-level widgets, since the manager builds it inside
    // openCreation.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Creation *>(widget))
            window = found;
    }
    if (!window) {
        std::printf("no writing window\n");
        return 1;
    }
    QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
    // The counter needs the viewport, so it can be attached only after the first open;
    // waitBeyond(0) then waits for the first paint it sees.
    bench::PaintCounter painted(viewport);
    painted.waitBeyond(0);
    const double first = cold.nsecsElapsed() / 1e6;
    T_Chapter *large = store->getChapter(1, kLargeChapter);
    // Compares record pointers: a paint alone would not tell whether this chapter or another one
    // was opened.
    if (window->getContentWidget()->getChapter() != large) {
        std::printf("the last edited chapter was not opened\n");
        return 1;
    }
    bench::report("openCreation, first (window built), to paint", first, 1, kWidth, 1);

    const double again = bench::medianMs(kRounds, [&] {
        windows->closeCreation();
        // Emptying the editor and clearing contentLoaded undo the previous open; with the flag
        // left set, the record would still count as loaded and a round could skip reading the
        // text.
        window->getContentWidget()->showChapter(nullptr, nullptr, false);
        large->contentLoaded = false;
        // Read after the reset, so that paints already counted for closing and emptying do not end
        // the wait.
        const int before = painted.paints;
        windows->openCreation(book);
        return painted.waitBeyond(before) && window->getContentWidget()->getChapter() == large;
    });
    bench::report("openCreation of 400 chapters, 200,000 chars, to paint", again, kRounds, kWidth, 1);
    std::printf("%-*s goal: under 1000 ms\n", kWidth, "");

    Widget_Creation_Content editor;
    // The same size as the window's editor, so that both lay the text out for the same area.
    editor.resize(window->getContentWidget()->size());
    editor.show();
    bench::PaintCounter editorPainted(editor.getTextEdit()->viewport());
    const double own = bench::medianMs(kRounds, [&] {
        editor.showChapter(nullptr, nullptr, false);
        large->contentLoaded = false;
        const int before = editorPainted.paints;
        editor.showChapter(book, large, false);
        return editorPainted.waitBeyond(before);
    });
    bench::report("editor alone: showChapter of the same chapter", own, kRounds, kWidth, 1);
    // Hidden so that this second editor does not paint during the timings that follow.
    editor.hide();

    const double full = bench::medianMs(kRounds, [&] {
        windows->setWindowFullScreen(false);
        // Lets the events of leaving full screen run before the count is noted, so that their
        // paints are not taken for the one that entering causes.
        QApplication::processEvents();
        const int before = painted.paints;
        windows->setWindowFullScreen(true);
        return painted.waitBeyond(before);
    });
    bench::report("entering full screen to the first paint", full, kRounds, kWidth, 2);
    std::printf("%-*s goal: under 200 ms\n", kWidth, "");
    windows->setWindowFullScreen(false);
    throughTheWindow(window, painted);
    return 0;
}

// The window as the author types in it: the editor's copy, paste, undo and
// redo states reach the toolbar on every key, the status bar counts and the
// typing sounds play.
void throughTheWindow(Widget_Creation *window, const bench::PaintCounter &painted)
{
    // With 101 sorted times the median is index 50 and the 95th percentile index 101 * 95 / 100 =
    // 95.
    constexpr int kKeys = 101;
    CPublicManager::instance()->userConf.system.isSound = 1;
    CUiManager::instance()->initBoosKey();
    window->activateWindow();
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    edit->setFocus();
    QTextCursor middle = edit->textCursor();
    middle.setPosition(edit->document()->characterCount() / 2);
    // textCursor returns a copy, so the moved cursor has to be handed back before keys land
    // mid-chapter.
    edit->setTextCursor(middle);
    // Works off what focus and cursor movement queued, which would otherwise be charged to the
    // first key.
    QApplication::processEvents();
    std::vector<double> keys;
    for (int i = 0; i < kKeys; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers the key at once, processEvents runs what it queued, and repaint draws
        // without waiting for the next paint event, so the time ends with the viewport drawn.
        QApplication::sendEvent(edit, &press);
        QApplication::processEvents();
        edit->viewport()->repaint();
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(keys.begin(), keys.end());
    std::printf("%-*s %10.3f ms median, %10.3f ms p95 (goal: median under 16)\n", kWidth,
                "whole window: key to repaint, toolbar states", keys[keys.size() / 2], keys[keys.size() * 95 / 100]);

    auto *sizes = window->getTopWidget()->findChild<QComboBox *>(QStringLiteral("comFontSize"));
    int size = 16;
    const double fontSize = bench::medianMs(kRounds, [&] {
        // Alternates 18, 16, 18 and so on, because choosing the size already set would change
        // nothing and bring no repaint.
        size = size == 16 ? 18 : 16;
        const int before = painted.paints;
        sizes->setCurrentText(QString::number(size));
        // The setting is checked as well, so a paint from some other cause does not pass for a
        // changed font size.
        return painted.waitBeyond(before) && CPublicManager::instance()->userConf.creation.fontSize == size;
    });
    bench::report("whole window: toolbar font size to repaint", fontSize, kRounds, kWidth, 2);
    std::printf("%-*s goal: under 500 ms\n", kWidth, "");
}
