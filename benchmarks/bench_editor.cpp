// Times the chapter editor: opening a 200,000-character chapter to its first
// paint beside a bare setPlainText and paint of the same text; a key press to
// repaint mid-chapter, plain and in focus mode with ruled lines; and the
// editor's save of a 100,000-character chapter beside a raw SQLite update of
// the same two rows in the same run. Last, a find-bar search for a
// two-character word with 500 hits in a 200,000-character chapter: the edit
// of the search field to the marks shown, the first key press after it (the
// marks cleared) and replace-all to the saved row; a search for "的" with
// 18,750 hits in a 200,000-character Chinese chapter to the marks shown; and
// selecting all of a 200,000-character chapter to its count shown in the
// status bar. Then, over a 200,000-character chapter, a drag in the colour
// dialog's square, each move to the editor repainted in the picked colour,
// and a change of the bottom margin (its message) to the repaint.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/messageid.h"
#include "common/bookrecords.h"
#include "common/jsontext.h"
#include "manager/cpublicmanager.h"
#include "ui/common/rzmessagebox.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/sub/ccolordialog.h"
#include "ui/creation/sub/svcolorarea.h"
#include "ui/creation/widget_creation_bottom.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kAuthor = 7;
// An odd number of rounds, so the sample at index 11 / 2 = 5 of the sorted times has five on
// either side and is a true median.
constexpr int kRounds = 11;
// With 101 samples the median is index 50 and the p95 index 101 * 95 / 100 = 95, which leaves five
// slower samples above it.
constexpr int kKeyRounds = 101;

// repaint() paints a visible widget before it returns. The event pass after it runs what the
// change had queued, so deferred layout and messages are counted in the time that a caller
// measures around this call.
void paintNow(QWidget *widget)
{
    widget->repaint();
    QApplication::processEvents();
}

// Leaves the letters it types in the document and the cursor at the middle. A second call without
// reloading the chapter therefore goes on with the text the first one left, as the focus-mode
// timing in main does.
void keyTimes(Widget_Creation_Content &editor, const char *what)
{
    Creation_TextEdit *edit = editor.getTextEdit();
    QTextCursor middle = edit->textCursor();
    // characterCount includes the final paragraph separator, so it is 1 for an empty document and
    // the position is then 0, which is still valid.
    middle.setPosition(edit->document()->characterCount() / 2);
    edit->setTextCursor(middle);
    std::vector<double> times;
    for (int i = 0; i < kKeyRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers synchronously and does not take ownership, so the event can live on
        // the stack and the edit has handled the key before the repaint starts.
        QApplication::sendEvent(edit, &press);
        paintNow(edit->viewport());
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s %10.3f ms median, %10.3f ms p95 (goal: median under 16)\n", what, times[times.size() / 2],
                times[times.size() * 95 / 100]);
}
}

// These five run from main one after another on the same editor and chapter. Each loads its own
// text first, so none depends on the text the one before it left, but settings they change can
// carry over.
void stateMessagesAndFontSize(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter);
void searchTimes(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter);
void keyTimesWithSounds(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter, const QString &text);
void manyHitsAndLongSelection(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter);
void colourDragAndMargin(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter, const QString &text);

int main(int argc, char *argv[])
{
    // Declared first so that it is destroyed last: the directory is removed only after the editor
    // and the application are gone.
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    CPublicManager *store = CPublicManager::instance();
    if (!bench::signInWithBooks(kAuthor, [] { return bench::layOneChapterBook(kAuthor); })) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Book *book = bench::listedBook(1);
    if (!book) {
        std::printf("reading the book failed\n");
        return 1;
    }
    T_Chapter *chapter = store->getChapter(1, 1);
    // A reference into the store, not a copy: every assignment through conf below changes the live
    // settings.
    T_CreationConf &conf = store->userConf.creation;
    conf.isFocusing = 0;
    conf.autoChapterEnd = 0;

    Widget_Creation_Content editor;
    editor.resize(1200, 800);
    editor.show();
    QApplication::processEvents();

    const QString large = bench::chapterText(200000, 0);
    const double open = bench::medianMs(kRounds, [&] {
        // Assigning a QString shares its data, so refilling the chapter inside the timed part
        // costs a reference count and not a copy of 200,000 characters.
        chapter->content = large;
        chapter->contentLoaded = true;
        // Showing no chapter first makes each round open the chapter afresh instead of showing
        // again the one already there.
        editor.showChapter(nullptr, nullptr, false);
        editor.showChapter(book, chapter, true);
        paintNow(editor.getTextEdit()->viewport());
        return editor.getChapter() == chapter;
    });
    bench::report("showChapter of 200,000 characters to paint", open, kRounds, 44, 3);
    // The same window size and the same text as the editor, so the gap between the two figures is
    // what the editor adds to a bare QTextEdit.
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
    // The two assignments above only change the stored values. This call makes the open editor
    // take them up, and without it the next timing would not be sure to measure focus mode and
    // ruled lines.
    editor.applyWritingSettings();
    keyTimes(editor, "key to repaint, focus mode and ruled lines");
    conf.isFocusing = 0;
    conf.isGridding = 0;

    chapter->content = QString();
    editor.showChapter(book, chapter, true);
    int round = 1;
    // round runs on through the whole section, so each text has its own number: 1 for the untimed
    // save, 2 to 12 for the timed saves and from 13 on for the raw updates.
    auto type = [&] { editor.getTextEdit()->setPlainText(bench::chapterText(100000, round++)); };
    type();
    // An untimed save comes first, so that the timed ones follow an earlier save of this chapter
    // and the job table can be read for the row that the raw update will write.
    editor.saveChapter(true);
    QSqlQuery pending(QStringLiteral("select max(jobId) from tb_job"));
    // max() over an empty table still returns one row, holding null, which toInt turns into 0; a
    // query that fails gives 0 as well.
    const int jobId = pending.next() ? pending.value(0).toInt() : 0;
    std::vector<double> saves;
    for (int i = 0; i < kRounds; ++i) {
        // The new text is set before the timer starts, so only the save itself is measured.
        type();
        QElapsedTimer timer;
        timer.start();
        editor.saveChapter(true);
        saves.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(saves.begin(), saves.end());
    const double ours = saves[saves.size() / 2];
    bench::report("editor save of 100,000 characters", ours, kRounds, 44, 3);
    // No transaction is opened here, so SQLite commits each of the two updates on its own. Making
    // the text, counting its words and building the JSON fall inside the timed call too.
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
    // A time that is not positive marks no usable measurement, and the check also keeps the
    // division from a zero.
    if (ours > 0 && raw > 0)
        std::printf("%-44s %10.2f (goal: at most 2)\n", "ratio save / raw", ours / raw);
    stateMessagesAndFontSize(editor, book, chapter);
    searchTimes(editor, book, chapter);
    manyHitsAndLongSelection(editor, book, chapter);
    keyTimesWithSounds(editor, book, chapter, large);
    colourDragAndMargin(editor, book, chapter, large);
    return 0;
}

// Stands where the toolbar will: registered for the editor's state messages
// and the font colour, it takes each one as the toolbar's receiver would.
class StateReceiver : public QObject
{
public:
    // Registration lasts as long as the object. On the stack of stateMessagesAndFontSize it ends
    // when that function returns, so the later sections run without this receiver.
    StateReceiver()
    {
        for (quint16 id : kIds)
            CMessageDispatcher::Instance()->Register(id, this);
    }
    // Must take back each id the constructor registered, or the dispatcher would be left with a
    // pointer to a destroyed object.
    ~StateReceiver() override
    {
        for (quint16 id : kIds)
            CMessageDispatcher::Instance()->UnRegister(id, this);
    }
    int received = 0;

protected:
    // Qt passes events of user-defined types here. The comparison yields 0 or 1, so only the
    // dispatcher's own event type adds to the count.
    void customEvent(QEvent *event) override { received += event->type() == CLCustomEvent::kType; }

private:
    // Constructor and destructor both walk this list, so an id added here is registered and
    // unregistered together.
    static constexpr quint16 kIds[] = {MsgCopyCutEnabled, MsgPasteEnabled, MsgUndoAvailable, MsgRedoAvailable,
                                       MsgFontColorChanged};
};

// On a 200,000-character chapter: a key press to repaint while the state
// messages are received, and a font size posted as the toolbar posts it,
// up to the repaint.
void stateMessagesAndFontSize(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter)
{
    chapter->content = bench::chapterText(200000, 0);
    editor.showChapter(nullptr, nullptr, false);
    editor.showChapter(book, chapter, true);
    // Created after the chapter is shown, so messages sent while loading are not in its count.
    StateReceiver toolbar;
    keyTimes(editor, "key to repaint, state messages received");
    int size = 16;
    const double fontSize = bench::medianMs(kRounds, [&] {
        // Switches between 16 and 18, beginning with 18, so that two rounds running never post the
        // same size. The last size stays set for the sections that follow.
        size = size == 16 ? 18 : 16;
        CMessageDispatcher::Instance()->PostRzMessageAsync(MsgFontSize, QString::number(size));
        // The message is posted asynchronously, so the event loop has to run before the repaint
        // for the new size to be in it.
        QApplication::processEvents();
        paintNow(editor.getTextEdit()->viewport());
        // A round counts only if the posted size has reached the settings; otherwise the time
        // would cover a message nobody acted on.
        return CPublicManager::instance()->userConf.creation.fontSize == size;
    });
    bench::report("font size message 1004 to repaint", fontSize, kRounds, 44, 3);
    std::printf("%-44s %10d\n", "state messages received", toolbar.received);
}

// Plants one hit every 200,000 / 500 = 400 characters, at 7, 407 and so on up to 199,607. The word
// replaces as many characters as it has, so the length stays 200,000 and the positions do not
// shift.
void searchTimes(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter)
{
    constexpr int kHits = 500;
    constexpr int kLength = 200000;
    const QString word = QStringLiteral("龙吟");
    QString text = bench::chapterText(kLength, 0);
    for (int i = 0; i < kHits; ++i)
        text.replace(i * (kLength / kHits) + 7, word.size(), word);
    Creation_TextEdit *edit = editor.getTextEdit();
    chapter->content = text;
    editor.showChapter(book, chapter, true);
    std::vector<double> marks;
    std::vector<double> keys;
    for (int i = 0; i < kRounds; ++i) {
        // Puts the cursor at the same place before each search, outside the timing.
        edit->moveCursor(QTextCursor::End);
        QElapsedTimer timer;
        timer.start();
        editor.clickSearchBtn(Sreach_Search, word);
        paintNow(edit->viewport());
        marks.push_back(timer.nsecsElapsed() / 1e6);
        // The exact count proves that the planted words are the only hits and that all were found.
        // On a mismatch the function ends, and the replace-all rounds are skipped too.
        if (editor.searchMatches().size() != kHits) {
            std::printf("the search found %d hits\n", int(editor.searchMatches().size()));
            return;
        }
        timer.restart();
        // An arrow key moves the cursor without editing, so the next round searches the same text
        // with the same 500 hits.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        paintNow(edit->viewport());
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(marks.begin(), marks.end());
    std::sort(keys.begin(), keys.end());
    std::printf("%-44s %10.3f ms median (goal: under 200)\n", "search of 500 hits to marks shown",
                marks[marks.size() / 2]);
    std::printf("%-44s %10.3f ms median (goal: under 200)\n", "first key after it, marks cleared",
                keys[keys.size() / 2]);

    std::vector<double> replaces;
    for (int i = 0; i < kRounds; ++i) {
        // The previous round replaced every hit, so the text is put back and searched again before
        // the timer starts.
        editor.setChapterText(text, true);
        editor.clickSearchBtn(Sreach_Search, word);
        // Queued before the replace because a modal box holds up the call that opens it. The zero
        // timer fires inside the box's own event loop and closes it; without that the run would
        // wait for a click.
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<RzMessageBox *>(QApplication::activeModalWidget()))
                box->done(0);
        });
        QElapsedTimer timer;
        timer.start();
        editor.clickSearchBtn(Sreach_ReplaceAll, QStringLiteral("x"));
        replaces.push_back(timer.nsecsElapsed() / 1e6);
        // Looks at the chapter record and not at the document, so a replacement that only reached
        // the screen fails the round.
        if (chapter->content.contains(word)) {
            std::printf("replace-all left the word in the chapter\n");
            return;
        }
    }
    std::sort(replaces.begin(), replaces.end());
    std::printf("%-44s %10.3f ms median (goal: under 200)\n", "replace-all of 500 hits to the saved row",
                replaces[replaces.size() / 2]);
}

// Every key-down goes through the program's key report to the typing-sound
// players, as it does for an author with the sounds on.
void keyTimesWithSounds(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter, const QString &text)
{
    // Switched on before the key report is started, and left on, so the colour and margin timings
    // that follow run with it as well.
    CPublicManager::instance()->userConf.system.isSound = 1;
    CUiManager::instance()->initBoosKey();
    chapter->content = text;
    editor.showChapter(book, chapter, true);
    editor.activateWindow();
    editor.getTextEdit()->setFocus();
    QApplication::processEvents();
    keyTimes(editor, "key to repaint, typing sounds on");
}

namespace {
// Used by the 18,750-hit search alone; the selection timing after it takes kRounds.
constexpr int kLongRounds = 5;

// 200,000 characters of Chinese prose in paragraphs, every 32 of them
// holding three "的": 18,750 in all.
QString chineseChapter()
{
    // Holds 29 characters and no "的" of its own, so the three inserted into each block are the
    // only ones.
    static const QString filler = QStringLiteral("夜色渐深城中灯火一盏盏亮起他推开窗风里带着雨后潮气街上无人");
    QString text;
    text.reserve(200000);
    // 6,250 blocks of 29 + 3 = 32 characters make 200,000.
    for (int block = 0; block < 6250; ++block) {
        QString part = filler.left(29);
        part.insert(4, QStringLiteral("的"));
        part.insert(15, QStringLiteral("的"));
        part.insert(26, QStringLiteral("的"));
        // Every eighth block ends its paragraph, so a paragraph is 256 characters with its break.
        // Index 31 is the block's last character, clear of the inserts at 4, 15 and 26, so no hit
        // is lost.
        if (block % 8 == 7)
            part[31] = QLatin1Char('\n');
        text += part;
    }
    return text;
}
}

void manyHitsAndLongSelection(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter)
{
    const QString word = QStringLiteral("的");
    chapter->content = chineseChapter();
    editor.showChapter(book, chapter, true);
    Creation_TextEdit *edit = editor.getTextEdit();
    std::vector<double> marks;
    for (int i = 0; i < kLongRounds; ++i) {
        // This search and its paint come before the timer, so what it costs to leave the previous
        // round's result is not counted.
        editor.clickSearchBtn(Sreach_Search, QString());
        paintNow(edit->viewport());
        QElapsedTimer timer;
        timer.start();
        editor.clickSearchBtn(Sreach_Search, word);
        paintNow(edit->viewport());
        marks.push_back(timer.nsecsElapsed() / 1e6);
        // Must equal three times the 6,250 blocks of chineseChapter; change one and the other has
        // to follow. A mismatch also skips the selection timing.
        if (editor.searchMatches().size() != 18750) {
            std::printf("the search found %d hits\n", int(editor.searchMatches().size()));
            return;
        }
    }
    std::sort(marks.begin(), marks.end());
    std::printf("%-44s %10.3f ms median (goal: under 200)\n", "search with 18,750 hits to marks shown",
                marks[marks.size() / 2]);
    // Ends the search before the next chapter is loaded, so the selection is timed without it.
    editor.clickSearchBtn(Sreach_Close, QString());

    auto *bar = editor.findChild<Widget_Creation_Bottom *>();
    // Found by its object name, so renaming the label in the form makes this part stop with the
    // message below.
    auto *count = bar ? bar->findChild<QLabel *>(QStringLiteral("label_selectWord")) : nullptr;
    if (!count) {
        std::printf("the status bar has no selection count\n");
        return;
    }
    chapter->content = bench::chapterText(200000, 0);
    editor.showChapter(book, chapter, true);
    // Counted from the text the edit really holds, since that is what selectAll covers, even where
    // it differs from chapter->content.
    const QString expected = QString::number(T_Chapter::countWords(edit->toPlainText()));
    std::vector<double> selections;
    for (int i = 0; i < kRounds; ++i) {
        // Drops the selection of the round before, so that selectAll is a real change. Painting
        // the whole editor settles the status bar before the timer starts.
        edit->moveCursor(QTextCursor::Start);
        paintNow(&editor);
        QElapsedTimer timer;
        timer.start();
        edit->selectAll();
        paintNow(bar);
        selections.push_back(timer.nsecsElapsed() / 1e6);
        // Checked after the event pass in paintNow, so a count that arrives later than the
        // measured moment fails the run instead of looking fast.
        if (count->text() != expected) {
            std::printf("the status bar shows %s of %s\n", qPrintable(count->text()), qPrintable(expected));
            return;
        }
    }
    std::sort(selections.begin(), selections.end());
    std::printf("%-44s %10.3f ms median (goal: under 16, one frame)\n", "select 200,000 characters to count shown",
                selections[selections.size() / 2]);
}

// A drag in the colour dialog's square: each move puts the picked colour in
// the settings and the editor restyles; timed to the editor's repaint. Then
// the bottom margin switched between two values and announced as the
// writing settings announce it, to the repaint.
void colourDragAndMargin(Widget_Creation_Content &editor, T_Book *book, T_Chapter *chapter, const QString &text)
{
    chapter->content = text;
    chapter->contentLoaded = true;
    editor.showChapter(nullptr, nullptr, false);
    editor.showChapter(book, chapter, true);
    QWidget *page = editor.getTextEdit()->viewport();
    paintNow(page);

    // Has the editor as parent but lives on the stack. It is destroyed on return, well before the
    // editor, and takes itself off the parent's list of children then.
    CColorDialog dialog(&editor);
    dialog.setColor(QColor(QStringLiteral("#3a7bd5")));
    // Both objects live in the GUI thread, so the connection is direct: a colour signalled during
    // a mouse move restyles the editor before sendEvent returns.
    QObject::connect(&dialog, &CColorDialog::changeColor, &editor, &Widget_Creation_Content::refreshTextColour);
    dialog.show();
    QApplication::processEvents();
    auto *square = dialog.findChild<SVColorArea *>(QStringLiteral("svColorWgt"));
    // Starts the drag. The moves below carry the left button as held, which is what sets a drag
    // apart from plain hovering.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(square, &press);
    std::vector<double> moves;
    for (int i = 0; i < kKeyRounds; ++i) {
        // Stays within 20 to 239 on both axes: move 0 is at (20, 20), move 1 at (27, 33), move 32
        // at (24, 216). Neither 7 nor 13 shares a factor with 220, so no coordinate repeats within
        // the 101 moves.
        const QPointF at(20 + (i * 7) % 220, 20 + (i * 13) % 220);
        QElapsedTimer timer;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(square, &move);
        paintNow(page);
        moves.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Ends the drag before the dialog closes, with no button left in the pressed state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(square, &release);
    dialog.close();
    std::sort(moves.begin(), moves.end());
    std::printf("%-44s %10.3f ms median, %10.3f ms p95 (goal: median under 33)\n", "colour drag move to repaint",
                moves[moves.size() / 2], moves[moves.size() * 95 / 100]);

    // The margin below the text counts outside focus mode only.
    T_CreationConf &conf = CPublicManager::instance()->userConf.creation;
    conf.isFocusing = 0;
    const int kept = conf.bottomMargin;
    int round = 0;
    const double margin = bench::medianMs(kRounds, [&] {
        // Round 0 sets 120, round 1 sets 36 and so on, so each round after the first is certain to
        // change the margin.
        conf.bottomMargin = round++ % 2 ? 36 : 120;
        CMessageDispatcher::Instance()->PostRzMessage(MsgBottomMarginChanged);
        paintNow(page);
        return true;
    });
    // Puts the stored margin back without announcing it, as no timing follows.
    conf.bottomMargin = kept;
    std::printf("%-44s %10.3f ms (median of %d; goal: under 500)\n", "bottom margin change to repaint", margin,
                kRounds);
}
