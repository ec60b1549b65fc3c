// Times the chapter editor: opening a 200,000-character chapter to its first
// paint beside a bare setPlainText and paint of the same text; a key press to
// repaint mid-chapter, plain and in focus mode with ruled lines; and the
// editor's save of a 100,000-character chapter beside a raw SQLite update of
// the same two rows in the same run.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kRounds = 11;
constexpr int kKeyRounds = 101;

void paintNow(QWidget *widget)
{
    widget->repaint();
    QApplication::processEvents();
}

void keyTimes(Widget_Creation_Content &editor, const char *what)
{
    Creation_TextEdit *edit = editor.getTextEdit();
    QTextCursor middle = edit->textCursor();
    middle.setPosition(edit->document()->characterCount() / 2);
    edit->setTextCursor(middle);
    std::vector<double> times;
    for (int i = 0; i < kKeyRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        paintNow(edit->viewport());
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s %10.3f ms median, %10.3f ms p95 (goal: median under 16)\n", what, times[times.size() / 2],
                times[times.size() * 95 / 100]);
}
}

void keyTimesWithSounds(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter, const QString &text);

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::usePrivateFolders(root);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.uid = kAuthor;
    if (!COrvaneDb::instance()->init() || !bench::layOneChapterBook(kAuthor)
        || !CBookJobManager::instance()->loadBooks()) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Book *book = store->getBook(1);
    if (!book || !CJobManager::instance()->chapterList(book)) {
        std::printf("reading the book failed\n");
        return 1;
    }
    T_Chapter *chapter = store->getChapter(1, 1);
    T_CreationConf &conf = store->userConf.creation;
    conf.isFocusing = 0;
    conf.autoChapterEnd = 0;

    Widget_Creation_Content editor;
    editor.resize(1200, 800);
    editor.show();
    QApplication::processEvents();

    const QString large = bench::chapterText(200000, 0);
    const double open = bench::medianMs(kRounds, [&] {
        chapter->content = large;
        chapter->contentLoaded = true;
        editor.showChapter(nullptr, nullptr, false);
        editor.showChapter(book, chapter, true);
        paintNow(editor.getTextEdit()->viewport());
        return editor.getChapter() == chapter;
    });
    bench::report("showChapter of 200,000 characters to paint", open, kRounds, 44, 3);
    QTextEdit bare;
    bare.resize(1200, 800);
    bare.show();
    const double plain = bench::medianMs(kRounds, [&] {
        bare.setPlainText(large);
        paintNow(bare.viewport());
        return true;
    });
    bench::report("bare setPlainText and paint", plain, kRounds, 44, 3);

    keyTimes(editor, "key to repaint, plain");
    conf.isFocusing = 1;
    conf.isGridding = 1;
    editor.applyWritingSettings();
    keyTimes(editor, "key to repaint, focus mode and ruled lines");
    conf.isFocusing = 0;
    conf.isGridding = 0;

    chapter->content = QString();
    editor.showChapter(book, chapter, true);
    int round = 1;
    auto type = [&] { editor.getTextEdit()->setPlainText(bench::chapterText(100000, round++)); };
    type();
    editor.saveChapter(true);
    QSqlQuery pending(QStringLiteral("select max(jobId) from tb_job"));
    const int jobId = pending.next() ? pending.value(0).toInt() : 0;
    std::vector<double> saves;
    for (int i = 0; i < kRounds; ++i) {
        type();
        QElapsedTimer timer;
        timer.start();
        editor.saveChapter(true);
        saves.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(saves.begin(), saves.end());
    const double ours = saves[saves.size() / 2];
    bench::report("editor save of 100,000 characters", ours, kRounds, 44, 3);
    const double raw = bench::medianMs(kRounds, [&] {
        const QString text = bench::chapterText(100000, round++);
        QSqlQuery row;
        row.prepare(QStringLiteral("update tb_chapter set content = ?,wordCount = ? where localId = ?"));
        row.addBindValue(text);
        row.addBindValue(T_Chapter::countWords(text));
        row.addBindValue(chapter->localId);
        QSqlQuery job;
        job.prepare(QStringLiteral("update tb_job set content = ? where jobId = ?"));
        job.addBindValue(compactJson(QJsonObject{{QStringLiteral("content"), text}}));
        job.addBindValue(jobId);
        return row.exec() && job.exec();
    });
    bench::report("raw SQLite update of the same two rows", raw, kRounds, 44, 3);
    if (ours > 0 && raw > 0)
        std::printf("%-44s %10.2f (goal: at most 2)\n", "ratio save / raw", ours / raw);
    keyTimesWithSounds(editor, book, chapter, large);
    return 0;
}

// Every key-down goes through the program's key report to the typing-sound
// players, as it does for an author with the sounds on.
void keyTimesWithSounds(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter, const QString &text)
{
    CPublicManager::instance()->userConf.system.isSound = 1;
    CUiManager::instance()->initBoosKey();
    chapter->content = text;
    editor.showChapter(book, chapter, true);
    editor.activateWindow();
    editor.getTextEdit()->setFocus();
    QApplication::processEvents();
    keyTimes(editor, "key to repaint, typing sounds on");
}
