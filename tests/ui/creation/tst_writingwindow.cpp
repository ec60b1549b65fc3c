/*
 * Drives the complete writing window through its buttons, keys, mouse moves and signals, then
 * checks what the author sees against the chapter in memory, the database rows and the stored
 * settings. Each test sets up books through the shared fixture f, opens the window and acts on it;
 * dialogs are either replaced by opener functions or answered while they are open. Settings,
 * conflict marks and the last edited chapter have to be in place before the window opens, and
 * slides and deferred work are waited for. cleanup() removes the replaced openers before it
 * finishes the fixture.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

#include "common/dpiadapter.h"
#include "dbtestutil.h"
#include "modalanswer.h"
#include "screentext.h"
#include "testmain.h"
#include "ui/bookshelf/widget_booklistpreview.h"
#include "ui/creation/dialog_reboot.h"
#include "ui/creation/dialog_writinglock.h"
#include "volume/cbookvolumecontroller.h"
#include "writingwindow_fixture.h"

namespace {
// Settings are read through a new object each time, so the answer is what was written and not a
// value the window still holds. An absent key gives an invalid variant, by which the tests tell
// "never written" from zero.
QVariant stored(const char *key)
{
    return CAppSettings().value(QLatin1String(key));
}

// The name must belong to a button inside the window: a lookup that finds none gives null, and
// callers use the result directly.
QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

// Full screen arrives with the window's resize, which the platform may
// deliver later than the state change.
bool enterFullScreen(CUiManager *ui, Widget_Creation *window)
{
    ui->setWindowFullScreen(true);
    const QSize screen = window->screen()->geometry().size();
    const QWidget *left = window->getLeftWidget();
    // Both sizes are awaited, since the left panel gets its full height in a step of its own.
    // Checks on panel positions made earlier would measure the old layout.
    return QTest::qWaitFor([&] { return window->size() == screen && left->height() == screen.height(); });
}

bool slidesFinished(const Widget_Creation *window)
{
    // The search takes in animations of nested widgets too. A window without any counts as
    // finished.
    const QList<QAbstractAnimation *> slides = window->findChildren<QAbstractAnimation *>();
    return std::none_of(slides.cbegin(), slides.cend(),
                        [](const QAbstractAnimation *slide) { return slide->state() == QAbstractAnimation::Running; });
}

void moveMouse(QWidget *viewport, const QPoint &pos)
{
    // The event goes straight to the viewport with no button held, so the real pointer stays where
    // it is and the outcome does not depend on it.
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// The visible tabs as "chapter ids|current chapter id|separators" where a
// separator is 1 when the tab draws its line.
QString tabState(Widget_Creation_Top *top)
{
    // Three tabs with chapter 2 in front may read "6,1,2|2|100": tabs in list order, the current
    // chapter, and a line drawn by the first tab only. A current id of 0 means no tab, or a tab
    // without a chapter.
    QStringList ids;
    QString lines;
    for (CTabButton *tab : top->tabs()) {
        if (tab->isHidden())
            continue;
        ids << QString::number(tab->chapter()->localId);
        lines += tab->line() ? QLatin1Char('1') : QLatin1Char('0');
    }
    const int current = top->currentTab() && top->currentTab()->chapter() ? top->currentTab()->chapter()->localId : 0;
    return ids.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(current) + QLatin1Char('|') + lines;
}
}

class TestWritingWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void firstStartIsCentred();
    void geometryWrittenInOwnMode_data();
    void geometryWrittenInOwnMode();
    void chapterWidthStoredAndRead_data();
    void chapterWidthStoredAndRead();

    void lockButtonHidesPanel();
    void fullScreenHoverReveals_data();
    void fullScreenHoverReveals();
    void fullEditingSlidesTopBarOut();
    void escapeLeavesFullScreenUnlessLocked_data();
    void escapeLeavesFullScreenUnlessLocked();
    void hotKeySignal_data();
    void hotKeySignal();
    void windowButtonsByState_data();
    void windowButtonsByState();

    void currentBookOpensLastChapter_data();
    void currentBookOpensLastChapter();
    void nullBookChangesNothing();
    void bookWithoutChapterLetsGoOfThePrevious();

    void tabSequences_data();
    void tabSequences();
    void pressedTabShowsItsChapter();
    void exportAndImportKeysReachTheDirectory();

    void previewSlidesOverDirectory();
    void longBookNameIsElided();
    void recycleRequestsReachTheOpener();
    void toolsButtonIgnoresClosingClick_data();
    void toolsButtonIgnoresClosingClick();
    void authorWritesLeavesAndComesBack();

    void acceptedMergeStoresAndSends();
    void refusedMergeKeepsTheConflictAndAsksAgain();
    void rejectedMergeChangesNothing();

    void powerChoiceAfterSave_data();
    void powerChoiceAfterSave();
    void powerDialogFromTheTopBar_data();
    void powerDialogFromTheTopBar();
    void writingLockFromF9();
    void closeRequest_data();
    void closeRequest();

private:
    Widget_Creation *openBook(int chapters);
    void typeIntoEditor(Widget_Creation *window, const QString &text);
    WritingWindowFixture f;
};

void TestWritingWindow::initTestCase()
{
    QVERIFY(f.start());
}

void TestWritingWindow::cleanup()
{
    // These openers are static and hold lambdas that refer to local variables of the test that set
    // them. An empty function takes each one out before another test could call it, also when a
    // check ended the test early.
    Widget_Creation::setMergeDialogOpener({});
    Widget_Creation_Top::setPowerDialogOpener({});
    Widget_Creation_Top::setToolsPopupOpener({});
    Widget_Creation_Left::setRecycleBinOpener({});
    f.finish();
}

// The fixture's database is rebuilt first, so chapters are numbered from 1 again and tests can
// name them by id. Null means the setup failed, and each caller checks for it.
Widget_Creation *TestWritingWindow::openBook(int chapters)
{
    if (!f.reset(chapters))
        return nullptr;
    return f.open(f.book);
}

// The text goes in as one insertion at the end, without key events, and nothing here saves it.
// Whether it later turns up in the chapter shows that the action under test saved.
void TestWritingWindow::typeIntoEditor(Widget_Creation *window, const QString &text)
{
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(text);
}

void TestWritingWindow::firstStartIsCentred()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    const QSize size = DPIAdapter::instance()->windowSize();
    // The height is stretched by 1.12 and cut to a whole number: 600 becomes 672.
    const QSize expected(size.width(), int(size.height() * 1.12));
    QCOMPARE(window->property("CG").toRect().size(), expected);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the free space goes on each side: a width of 1000 on 1920 available pixels starts 460
    // from the left edge. Comparing centres is enough, as the size was checked before.
    QCOMPARE(window->property("CG").toRect().center(), QRect(QPoint(), expected).translated(
        available.x() + (available.width() - expected.width()) / 2,
        available.y() + (available.height() - expected.height()) / 2).center());
}

void TestWritingWindow::geometryWrittenInOwnMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("own window") << 1;
    QTest::newRow("fills the screen") << 2;
}

void TestWritingWindow::geometryWrittenInOwnMode()
{
    QFETCH(int, mode);
    QVERIFY(f.reset(1));
    f.store()->authorInfo.windowSize = mode;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    const QRect moved(40, 30, 900, 640);
    window->setGeometry(moved);
    button(window, "btn_creation_close")->click();
    QVERIFY(!window->isVisible());
    // A window that fills the screen must leave no geometry behind, or the next start in its own
    // size would take over the screen's.
    if (mode == 2) {
        QVERIFY(!stored("x1").isValid());
        return;
    }
    QCOMPARE(QRect(stored("x1").toInt(), stored("y1").toInt(), stored("width1").toInt(), stored("height1").toInt()),
             window->property("CG").toRect());
    // Only the size is held against the requested rectangle. The position is compared with what
    // the window itself reports, as the platform may place it differently.
    QCOMPARE(window->property("CG").toRect().size(), moved.size());
}

void TestWritingWindow::chapterWidthStoredAndRead_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("read");
    QTest::addColumn<QVariant>("after");
    // The width is read before the drag, so this row reads the default 200 and still stores 260
    // afterwards.
    QTest::newRow("dragged to 260") << QVariant() << 260 << 200 << QVariant(260);
    QTest::newRow("not dragged, none stored") << QVariant() << 0 << 200 << QVariant();
    // The minimum applies to reading only: the stored -40 is read as 200 and is still -40 after
    // closing.
    QTest::newRow("negative reads as minimum") << QVariant(-40) << 0 << 200 << QVariant(-40);
    QTest::newRow("stored width kept") << QVariant(310) << 0 << 310 << QVariant(310);
}

void TestWritingWindow::chapterWidthStoredAndRead()
{
    QFETCH(QVariant, before);
    QFETCH(int, moveTo);
    QFETCH(int, read);
    QFETCH(QVariant, after);
    QVERIFY(f.reset(1));
    if (before.isValid())
        TestEnvironment::instance().setSetting(QStringLiteral("chapterWidth"), before);
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    QCOMPARE(window->readChapterWidth(), read);
    // Emitting the splitter's signal stands in for a drag and hands over an exact width; 0 in the
    // table means no drag.
    if (moveTo > 0)
        emit window->splitter()->splitterMoved(moveTo, 1);
    f.shell.ui->closeCreation();
    // Compared as strings, because settings may return a number as text. An invalid variant turns
    // into an empty string, so two absent values match as well.
    QCOMPARE(stored("chapterWidth").toString(), after.toString());
}

void TestWritingWindow::lockButtonHidesPanel()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    QPushButton *lock = window->lockButton();
    QTRY_VERIFY(lock->isVisible());
    // The button sits on the panel's right edge, so its x equals the panel's width while the panel
    // shows and 0 once it is hidden.
    QCOMPARE(lock->x(), window->chapterWidth());
    lock->click();
    QVERIFY(window->getLeftWidget()->isHidden());
    QCOMPARE(lock->x(), 0);
    // Full screen and back keeps the author's choice.
    QVERIFY(enterFullScreen(f.shell.ui, window));
    f.shell.ui->setWindowFullScreen(false);
    QVERIFY(window->getLeftWidget()->isHidden());
    // Unchecked stands for a hidden panel. The next click therefore has to bring the panel back,
    // which shows that the round trip left button and panel in step.
    QVERIFY(!lock->isChecked());
    lock->click();
    QVERIFY(!window->getLeftWidget()->isHidden());
    QCOMPARE(lock->x(), window->chapterWidth());
}

void TestWritingWindow::fullScreenHoverReveals_data()
{
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("topIn");
    QTest::addColumn<bool>("leftIn");
    // The window is 800 x 600 on the test screen.
    QTest::newRow("top strip") << QList<QPoint>{{400, 5}} << false << true << false;
    // This point is as close to the left edge as the one in the "left strip" row, yet the lower
    // corner, where the lock button is, must not open the panel.
    QTest::newRow("lock corner") << QList<QPoint>{{10, 560}} << false << false << false;
    QTest::newRow("left strip") << QList<QPoint>{{10, 300}} << false << false << true;
    // The first point brings the panel in and the second, beyond its edge, sends it out again. The
    // expected state is the one after the last point.
    QTest::newRow("right of the panel") << QList<QPoint>{{10, 300}, {500, 300}} << false << false << false;
    QTest::newRow("pinned") << QList<QPoint>{{500, 300}} << true << false << true;
    QTest::newRow("middle") << QList<QPoint>{{400, 300}} << false << false << false;
}

void TestWritingWindow::fullScreenHoverReveals()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, pin);
    QFETCH(bool, topIn);
    QFETCH(bool, leftIn);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    QVERIFY(enterFullScreen(f.shell.ui, window));
    Widget_Creation_Top *top = window->getTopWidget();
    Widget_Creation_Left *left = window->getLeftWidget();
    // In full screen both panels become children of the window itself and wait just outside it,
    // the top bar above and the left panel beside it, so that they can slide over the text.
    QCOMPARE(top->parentWidget(), window);
    QCOMPARE(left->parentWidget(), window);
    QCOMPARE(top->y(), -top->height());
    QCOMPARE(left->x(), -window->chapterWidth());
    if (pin) {
        // In full screen the lock button pins the left panel, which must then stay in although the
        // pointer is far to its right.
        window->lockButton()->click();
        QTRY_COMPARE(left->x(), 0);
    }
    QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
    for (const QPoint &pos : path) {
        moveMouse(viewport, pos);
        // Each move starts from panels at rest. A second move during a slide would test a
        // half-open panel, and its result would depend on timing.
        QTRY_VERIFY(slidesFinished(window));
    }
    QTRY_COMPARE(top->y(), topIn ? 0 : -top->height());
    QTRY_COMPARE(left->x(), leftIn ? 0 : -window->chapterWidth());

    f.shell.ui->setWindowFullScreen(false);
    QTRY_VERIFY(!window->windowState().testFlag(Qt::WindowFullScreen));
    // Leaving full screen has to undo the change of parents: the top bar returns to widgetContent
    // and the left panel to the splitter's first place. In any other place it would no longer take
    // the chapter width.
    QCOMPARE(top->parentWidget(), window->findChild<QWidget *>(QStringLiteral("widgetContent")));
    QCOMPARE(window->splitter()->widget(0), left);
}

void TestWritingWindow::fullEditingSlidesTopBarOut()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    QVERIFY(enterFullScreen(f.shell.ui, window));
    Widget_Creation_Top *top = window->getTopWidget();
    moveMouse(window->getContentWidget()->getTextEdit()->viewport(), {300, 2});
    QTRY_COMPARE(top->y(), 0);
    // The pointer does not move between the two checks, so the top bar can leave only because of
    // this signal.
    emit window->getContentWidget()->sig_full_editing();
    QTRY_COMPARE(top->y(), -top->height());
}

void TestWritingWindow::escapeLeavesFullScreenUnlessLocked_data()
{
    QTest::addColumn<int>("lockType");
    QTest::newRow("free") << 0;
    QTest::newRow("writing lock") << 1;
}

void TestWritingWindow::escapeLeavesFullScreenUnlessLocked()
{
    QFETCH(int, lockType);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    QVERIFY(enterFullScreen(f.shell.ui, window));
    // The lock is set once the window is already in full screen, so the key handler has to look at
    // it when Escape arrives.
    f.store()->userConf.lock.lockType = lockType;
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(window->windowState().testFlag(Qt::WindowFullScreen), lockType != 0);
}

void TestWritingWindow::hotKeySignal_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << false;
    QTest::newRow("plain letter") << int(Qt::Key_B) << int(Qt::NoModifier) << false;
}

void TestWritingWindow::hotKeySignal()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, emitted);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    // Pressing the modifier keys themselves is not what is under test.
    QList<int> keys;
    QMetaObject::Connection heard = connect(f.shell.ui, &CUiManager::sig_Creation_HotKey_Press, this,
                                            [&](QKeyEvent *event) { keys << event->key(); });
    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The lambda writes to a local list while its receiver is the test object, which outlives this
    // function. Without the disconnect a later key press would write to a list that is gone.
    disconnect(heard);
    // A modifier may arrive as a key press of its own, so only presses of the tested key are
    // counted. The count also catches a signal sent twice.
    QCOMPARE(keys.count(key), emitted ? 1 : 0);
}

void TestWritingWindow::windowButtonsByState_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("lockType");
    QTest::addColumn<QString>("shown");
    QTest::newRow("normal") << false << 0 << QStringLiteral("fullscreen,min,max,close");
    QTest::newRow("full screen") << true << 0 << QStringLiteral("fullscreen");
    QTest::newRow("normal, locked") << false << 1 << QStringLiteral("min,max,close,reboot");
    QTest::newRow("full screen, locked") << true << 1 << QStringLiteral("close,reboot");
}

void TestWritingWindow::windowButtonsByState()
{
    QFETCH(bool, fullScreen);
    QFETCH(int, lockType);
    QFETCH(QString, shown);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    f.store()->userConf.lock.lockType = lockType;
    // State and lock are set directly, past the actions that normally change them, so
    // setFullScreenMode() is called by hand to bring the buttons into line.
    window->setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    window->setFullScreenMode();
    const QList<QPair<QString, const char *>> buttons = {{QStringLiteral("fullscreen"), "btn_fullscreen"},
                                                         {QStringLiteral("min"), "btn_min"},
                                                         {QStringLiteral("max"), "btn_max"},
                                                         {QStringLiteral("close"), "btn_creation_close"},
                                                         {QStringLiteral("reboot"), "btnReboot"}};
    QStringList visible;
    for (const auto &entry : buttons) {
        // isHidden() asks for the button's own setting. isVisible() would also depend on its
        // parents, and a top bar slid away or hidden would make each button look missing.
        if (!button(window, entry.second)->isHidden())
            visible << entry.first;
    }
    QCOMPARE(visible.join(QLatin1Char(',')), shown);
    // The check mark has to follow the window state even in the locked full-screen row, where this
    // button is hidden.
    QCOMPARE(button(window, "btn_fullscreen")->isChecked(), fullScreen);
}

void TestWritingWindow::currentBookOpensLastChapter_data()
{
    QTest::addColumn<int>("chapters");
    QTest::addColumn<int>("lastEdited");
    QTest::addColumn<bool>("recycleIt");
    QTest::addColumn<int>("expected");
    QTest::newRow("listed") << 3 << 2 << false << 2;
    // A recycled chapter still opens when it was the last one edited, whereas the unknown id 99 in
    // the next row opens nothing and does not fall back to another chapter.
    QTest::newRow("recycled") << 3 << 2 << true << 2;
    QTest::newRow("missing") << 3 << 99 << false << 0;
    // With no last edited chapter the book opens at its last one, here the third of three.
    QTest::newRow("none edited") << 3 << 0 << false << 3;
    QTest::newRow("empty book") << 0 << 0 << false << 0;
}

void TestWritingWindow::currentBookOpensLastChapter()
{
    QFETCH(int, chapters);
    QFETCH(int, lastEdited);
    QFETCH(bool, recycleIt);
    QFETCH(int, expected);
    QVERIFY(f.reset(chapters));
    if (recycleIt)
        f.book->setChapterStatus(f.chapter(lastEdited), 0);
    // Set between building the book and opening it, since opening is what picks the chapter.
    f.book->lastEditChapterId = lastEdited;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    QCOMPARE(f.store()->userConf.currentBookId, f.localBookId);
    QCOMPARE(window->getLeftWidget()->bookNameLabel()->text(), f.book->bookName);
    const T_Chapter *shown = window->getContentWidget()->getChapter();
    QCOMPARE(shown ? shown->localId : 0, expected);
    // The tabs must agree with the editor: just the opened chapter, or no visible tab when there
    // is none.
    QCOMPARE(tabState(window->getTopWidget()).section(QLatin1Char('|'), 0, 0),
             expected ? QString::number(expected) : QString());
}

void TestWritingWindow::nullBookChangesNothing()
{
    Widget_Creation *window = openBook(2);
    QVERIFY(window);
    const T_Chapter *shown = window->getContentWidget()->getChapter();
    window->setCurrentBook(nullptr);
    QCOMPARE(window->currentBook(), f.book);
    QCOMPARE(window->getLeftWidget()->bookNameLabel()->text(), f.book->bookName);
    QCOMPARE(window->getContentWidget()->getChapter(), shown);
}

void TestWritingWindow::bookWithoutChapterLetsGoOfThePrevious()
{
    QVERIFY(f.reset(2));
    const int empty = bookjob::insertBook(0);
    // The fixture loaded its book before the second one was inserted. Loading again puts both into
    // the store, and f.book has to take the new pointer, as the old one may no longer be valid.
    f.book = bookjob::loadBook(f.localBookId);
    QVERIFY(f.book && CJobManager::instance()->chapterList(f.book));
    T_Book *other = f.store()->getBook(empty);
    QVERIFY(other);
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    T_Chapter *previous = window->getContentWidget()->getChapter();
    QCOMPARE(previous, f.chapter(2));
    typeIntoEditor(window, QStringLiteral(" unsaved"));
    // Switching books must first save what was typed into the old chapter. The checks below look
    // for it in memory and in the row, while the editor itself has to be empty.
    f.shell.ui->openCreation(other);
    QCOMPARE(window->currentBook(), other);
    QVERIFY(!window->getContentWidget()->getChapter());
    QVERIFY(window->getChapterText().isEmpty());
    QCOMPARE(previous->content, QStringLiteral("text 2 unsaved"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = 2")).toString(),
             QStringLiteral("text 2 unsaved"));
}

// o<id>: open the chapter in a new tab as the directory's menu does;
// s<id>: show the chapter; c<i>: close the tab at list position i;
// r<id>: rename a chapter.
void TestWritingWindow::tabSequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first shown") << QString() << QStringLiteral("6|6|1");
    QTest::newRow("three tabs") << QStringLiteral("o1 o2") << QStringLiteral("6,1,2|2|100");
    // Chapters 6, 1, 2, 3 and 4 fill the five places, so opening 5 takes over the current tab,
    // that of 4, and the number of tabs stays at five.
    QTest::newRow("sixth with five open") << QStringLiteral("o1 o2 o3 o4 o5") << QStringLiteral("6,1,2,3,5|5|11100");
    // Showing a chapter that has no tab reuses the current one: 1 gives way to 3, and 6 keeps its
    // place.
    QTest::newRow("shown replaces current") << QStringLiteral("o1 s3") << QStringLiteral("6,3|3|00");
    QTest::newRow("close current last") << QStringLiteral("o1 o2 c2") << QStringLiteral("6,1|1|00");
    // Chapter 6 already has a tab, so s6 only moves to it and replaces nothing. Closing that first
    // tab then hands over to its right neighbour.
    QTest::newRow("close current first") << QStringLiteral("o1 s6 c0") << QStringLiteral("1|1|0");
    QTest::newRow("close another") << QStringLiteral("o1 o2 c0") << QStringLiteral("1,2|2|00");
    // The last remaining tab refuses to close, so the window keeps a chapter on show.
    QTest::newRow("close the only tab") << QStringLiteral("c0") << QStringLiteral("6|6|1");
    QTest::newRow("rename without tab") << QStringLiteral("r3") << QStringLiteral("6|6|1");
}

void TestWritingWindow::tabSequences()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    Widget_Creation *window = openBook(6);
    QVERIFY(window);
    Widget_Creation_Top *top = window->getTopWidget();
    CBookVolumeController *directory = CBookVolumeController::instance();
    // Skipping empty parts turns an empty step string into no steps at all, which is what the
    // "first shown" row needs.
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int n = step.mid(1).toInt();
        switch (step.at(0).toLatin1()) {
        case 'o':
            f.shell.ui->openCreationTab(f.book, f.chapter(n));
            directory->setCurrentChapter(f.chapter(n));
            break;
        case 's':
            directory->setCurrentChapter(f.chapter(n));
            break;
        case 'c':
            // The number is a place in top->tabs() as it stands at this moment, and hidden tabs
            // count towards it, so it has to fit the state the earlier steps left.
            emit top->tabs().at(n)->sig_close();
            break;
        case 'r':
            f.shell.ui->updateCreationChapterText(n, QStringLiteral("renamed"));
            break;
        }
    }
    QCOMPARE(tabState(top), expected);
    const T_Chapter *shown = window->getContentWidget()->getChapter();
    // Editor and tabs must name the same chapter. Each row expects a current chapter, so the
    // pointer is not null in a passing state.
    QCOMPARE(QString::number(shown->localId), expected.section(QLatin1Char('|'), 1, 1));
    // The call concerns the window's captions only: a chapter without a tab gets none, and its
    // record keeps the name it had.
    if (steps.startsWith(QLatin1Char('r')))
        QCOMPARE(f.chapter(3)->name, QStringLiteral("chapter 3"));
}

// F1 and F2 in the writing window run the directory's own chapter export
// and import, each asking for its file (the chooser answers "cancelled").
// A name wider than the panel ends in an ellipsis inside the panel and
// stays whole in the tool tip.
void TestWritingWindow::longBookNameIsElided()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    const QString name = QStringLiteral("The Lighthouse Keeper of the Northern Cape and Other Stories");
    f.book->bookName = name;
    Widget_Creation_Left *left = window->getLeftWidget();
    // The name was changed on the book alone, so the panel is handed the book again to take it
    // over.
    left->setBook(f.book, f.chapter(1));
    QLabel *label = left->bookNameLabel();
    QTRY_VERIFY(label->text().endsWith(QChar(0x2026)));
    // The text has to fit the label and the label has to fit the panel. The first alone would also
    // pass with a label grown wider than the panel and cut off at its edge.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QVERIFY(label->geometry().right() < left->width());
    QCOMPARE(screenText(label->toolTip()), name);
}

void TestWritingWindow::exportAndImportKeysReachTheDirectory()
{
    Widget_Creation *window = openBook(3);
    QVERIFY(window);
    QStringList asked;
    // The first function receives the proposed file name and the third is asked for a file to
    // open; both record the call and answer as cancelled, so no file is touched. The second
    // records nothing.
    CBookVolumeController::instance()->setFileChoosers(
        {[&asked](const QString &proposed) {
             asked << QStringLiteral("save ") + proposed;
             return QString();
         },
         [] { return QString(); },
         [&asked] {
             asked << QStringLiteral("open");
             return QString();
         }});
    for (const int key : {Qt::Key_F1, Qt::Key_F2}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The signal is sent directly, so this covers the way from the signal to the directory and
        // not the window's own key handling. The event lives on the stack and must be dealt with
        // before emit returns.
        emit CUiManager::instance()->sig_Creation_HotKey_Press(&press);
    }
    // The controller outlives the test and its choosers refer to the local list, so they are
    // removed before a failing comparison could leave the function.
    CBookVolumeController::instance()->setFileChoosers({});
    QCOMPARE(asked, (QStringList{QStringLiteral("save ") + f.chapter(3)->name, QStringLiteral("open")}));
}

void TestWritingWindow::pressedTabShowsItsChapter()
{
    Widget_Creation *window = openBook(3);
    QVERIFY(window);
    Widget_Creation_Top *top = window->getTopWidget();
    for (int id : {1, 2}) {
        f.shell.ui->openCreationTab(f.book, f.chapter(id));
        CBookVolumeController::instance()->setCurrentChapter(f.chapter(id));
    }
    QCOMPARE(tabState(top), QStringLiteral("3,1,2|2|100"));
    // A press alone, without a release, has to switch tabs. The tab changes at once, while the
    // editor may follow later and is therefore waited for.
    QTest::mousePress(top->tabs().first(), Qt::LeftButton);
    QCOMPARE(top->currentTab(), top->tabs().first());
    QTRY_COMPARE(window->getContentWidget()->getChapter(), f.chapter(3));
    QCOMPARE(tabState(top), QStringLiteral("3,1,2|3|110"));
    QCOMPARE(f.book->lastEditChapterId, 3);
}

void TestWritingWindow::previewSlidesOverDirectory()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    Widget_Creation_Left *left = window->getLeftWidget();
    QWidget *directory = CBookVolumeController::instance()->widget();
    Widget_BookListPreview *preview = left->preview();
    left->previewButton()->click();
    // The flags change with the click and the position only at the end of the slide, hence the
    // immediate check here and the waiting one below.
    QVERIFY(preview->preview() && left->previewButton()->isChecked());
    QTRY_COMPARE(preview->pos(), QPoint(0, 0));
    QVERIFY(directory->isHidden());
    // A resize while the preview is open must stretch it to the new height above the bottom bar
    // and leave it at the top left corner.
    window->resize(window->width() + 40, window->height() + 30);
    QTRY_COMPARE(preview->height(), left->height() - Widget_Creation_Left::kBarHeight);
    QCOMPARE(preview->pos(), QPoint(0, 0));

    left->previewButton()->click();
    QVERIFY(!preview->preview() && !left->previewButton()->isChecked());
    // On closing the directory is back at once, while the preview is still sliding down over it.
    // On opening it is looked for only after the slide, as hiding it earlier would leave a gap.
    QVERIFY(!directory->isHidden());
    QTRY_VERIFY(preview->y() >= left->height() - Widget_Creation_Left::kBarHeight);

    left->previewButton()->click();
    QTRY_COMPARE(preview->pos(), QPoint(0, 0));
    // Opening a book closes the preview without a click on its button. The button's check mark has
    // to follow, or the next click would do the opposite of what it shows.
    f.shell.ui->openCreation(f.book);
    QVERIFY(!preview->preview() && !left->previewButton()->isChecked());
    QVERIFY(!directory->isHidden());
}

void TestWritingWindow::recycleRequestsReachTheOpener()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    QList<QPair<QWidget *, T_Book *>> asked;
    Widget_Creation_Left::setRecycleBinOpener([&](QWidget *panel, T_Book *book) { asked.append({panel, book}); });
    // Two requests must give two calls, each with the panel and its current book, so nothing may
    // hold back a repeated request.
    emit CBookVolumeController::instance()->sigRecycle();
    emit CBookVolumeController::instance()->sigRecycle();
    const QPair<QWidget *, T_Book *> expected(window->getLeftWidget(), f.book);
    QCOMPARE(asked, (QList<QPair<QWidget *, T_Book *>>{expected, expected}));
}

void TestWritingWindow::toolsButtonIgnoresClosingClick_data()
{
    QTest::addColumn<int>("hiddenAgoMs");
    QTest::addColumn<bool>("opens");
    QTest::newRow("never shown") << -1 << true;
    // A click on the button while its popup is open first closes the popup and then reaches the
    // button. Without this rule the same click would open it again.
    QTest::newRow("the closing click") << 0 << false;
    QTest::newRow("later click") << 500 << true;
}

void TestWritingWindow::toolsButtonIgnoresClosingClick()
{
    QFETCH(int, hiddenAgoMs);
    QFETCH(bool, opens);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    // The editor gives up the focus first, so that finding it there later proves the ignored click
    // handed it back.
    edit->clearFocus();
    QList<QPoint> opened;
    Widget_Creation_Top::setToolsPopupOpener([&](const QPoint &at) { opened << at; });
    QPushButton *tools = button(window, "btn_creation_setup1");
    // The time of hiding is set by hand in milliseconds since midnight, which spares the test a
    // real popup and a real pause. The value -1 leaves it untouched, as if the popup had never
    // been shown.
    if (hiddenAgoMs >= 0)
        window->getTopWidget()->setToolsPopupHiddenAt(QTime::currentTime().msecsSinceStartOfDay() - hiddenAgoMs);
    tools->click();
    if (!opens) {
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(opened.isEmpty());
        return;
    }
    QTRY_COMPARE(opened.size(), 1);
    // The popup belongs under the middle of the button with a gap of 4 pixels: for a button of 30
    // x 20 that is the point (15, 24) from its corner, in screen coordinates.
    const QPoint below = tools->mapToGlobal(QPoint(tools->width() / 2, tools->height() + 4));
    QCOMPARE(opened.first(), below);
}

// Writing through the window manager's keys, leaving by the close button
// and coming back from the bookshelf to the same chapter.
void TestWritingWindow::authorWritesLeavesAndComesBack()
{
    Widget_Creation *window = openBook(2);
    QVERIFY(window);
    window->activateWindow();
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QApplication::clipboard()->setText(QStringLiteral(" pasted"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(edit->toPlainText().endsWith(QStringLiteral("pasted")));
    QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(edit->textCursor().position(), 0);
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    // The end of the text is characterCount() - 1, as the count includes the separator that closes
    // the last paragraph.
    QCOMPARE(edit->textCursor().position(), edit->document()->characterCount() - 1);
    const QString written = edit->toPlainText();

    button(window, "btn_creation_close")->click();
    QVERIFY(!window->isVisible());
    QVERIFY(UiManagerFixture::shown<Widget_Bookshelf>());
    QCOMPARE(f.chapter(2)->content, written);
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = 2")).toString(), written);

    f.shell.ui->openCreation(f.book);
    // Leaving only hides the window, so coming back must give the same object with one tab and not
    // a second window.
    QCOMPARE(f.creation(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->getContentWidget()->getChapter(), f.chapter(2));
    QCOMPARE(window->getChapterText(), written);
    QCOMPARE(tabState(window->getTopWidget()), QStringLiteral("2|2|1"));
}

void TestWritingWindow::acceptedMergeStoresAndSends()
{
    QVERIFY(f.reset(2));
    T_Chapter *conflicted = f.chapter(2);
    // The book is already in memory, so the mark is set there and in the row: the opening window
    // looks at the loaded chapter, and the last checks look at the row.
    conflicted->conflict = 1;
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set conflict = 1 where localId = 2")));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_book set bookId = 0")));
    bool editorShowedIt = false;
    Widget_Creation::setMergeDialogOpener([&](QWidget *, T_Book *, T_Chapter *chapter, QString *merged) {
        // The editor must already show the chapter when the question comes. f.creation() is asked
        // because the dialog may open before f.open() has returned a window.
        editorShowedIt = f.creation()->getContentWidget()->getChapter() == chapter;
        *merged = QStringLiteral("merged text");
        return true;
    });
    QList<T_Chapter *> conflicts;
    QMetaObject::Connection told = connect(f.shell.ui, &CUiManager::sig_ChapterConflict, this,
                                           [&](T_Chapter *chapter) { conflicts << chapter; });
    f.book->lastEditChapterId = 2;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    QTRY_COMPARE(conflicts.size(), 1);
    disconnect(told);
    QVERIFY(editorShowedIt);
    QCOMPARE(conflicts.first(), conflicted);
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = 2")).toString(),
             QStringLiteral("merged text"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select conflict from tb_chapter where localId = 2")).toInt(), 0);
    // The merged text must queue exactly one job for this chapter; a second row would mean that it
    // is stored or sent twice.
    const QList<T_JobData> rows = bookjob::jobRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().jobType, 1017);
    QCOMPARE(rows.first().localChapterId, 2);
    QCOMPARE(window->getChapterText(), QStringLiteral("merged text"));
}

void TestWritingWindow::refusedMergeKeepsTheConflictAndAsksAgain()
{
    QVERIFY(f.reset(2));
    f.chapter(2)->conflict = 1;
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set conflict = 1 where localId = 2")));
    int asked = 0;
    Widget_Creation::setMergeDialogOpener([&](QWidget *, T_Book *, T_Chapter *, QString *merged) {
        ++asked;
        // The first answer accepts the merge but makes SQLite refuse writes, so storing it must
        // fail. The second answer allows writes again and declines, which puts an end to the
        // asking.
        if (asked == 1) {
            dbtest::exec(QStringLiteral("pragma query_only = 1"));
            *merged = QStringLiteral("cloud text");
            return true;
        }
        dbtest::exec(QStringLiteral("pragma query_only = 0"));
        return false;
    });
    QStringList errors;
    QMetaObject::Connection told = connect(f.shell.ui, &CUiManager::sig_tipsShown, this,
                                           [&](const QString &text, int kind, int) {
                                               // Tips of other kinds may come up while the window
                                               // opens, so only those of kind 0 are collected.
                                               if (kind == 0)
                                                   errors << text;
                                           });
    f.book->lastEditChapterId = 2;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    QTRY_COMPARE(asked, 2);
    disconnect(told);
    QCOMPARE(errors.size(), 1);
    // A merge that could not be stored must leave no trace: mark, chapter, editor and row are as
    // before, and no job waits to send text the database does not hold.
    QCOMPARE(f.chapter(2)->conflict, 1);
    QCOMPARE(f.chapter(2)->content, QStringLiteral("text 2"));
    QCOMPARE(window->getChapterText(), QStringLiteral("text 2"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select conflict from tb_chapter where localId = 2")).toInt(), 1);
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = 2")).toString(),
             QStringLiteral("text 2"));
    QVERIFY(bookjob::jobRows().isEmpty());
}

void TestWritingWindow::rejectedMergeChangesNothing()
{
    QVERIFY(f.reset(2));
    f.chapter(2)->conflict = 1;
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set conflict = 1 where localId = 2")));
    int asked = 0;
    Widget_Creation::setMergeDialogOpener([&](QWidget *, T_Book *, T_Chapter *, QString *merged) {
        ++asked;
        *merged = QStringLiteral("not taken");
        // A text was filled in all the same, so the return value alone has to decide whether the
        // merge is taken.
        return false;
    });
    f.book->lastEditChapterId = 2;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    QTRY_COMPARE(asked, 1);
    QCOMPARE(f.chapter(2)->conflict, 1);
    QCOMPARE(f.chapter(2)->content, QStringLiteral("text 2"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select conflict from tb_chapter where localId = 2")).toInt(), 1);
    QVERIFY(bookjob::jobRows().isEmpty());
}

void TestWritingWindow::powerChoiceAfterSave_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QList<int>>("actions");
    QTest::newRow("power off") << 0 << QString() << QList<int>{CPowerPlatform::PowerOff};
    QTest::newRow("restart") << 1 << QString() << QList<int>{CPowerPlatform::Reboot};
    QTest::newRow("sleep") << 2 << QString() << QList<int>{CPowerPlatform::Suspend};
    QTest::newRow("rejected") << -1 << QString() << QList<int>{};
    // Choices outside 0 to 2 must not fall through to one of the actions, least of all to
    // switching the machine off.
    QTest::newRow("unknown choice") << 3 << QString() << QList<int>{};
    // The refused request is recorded like any other; the difference lies in the message the
    // author gets.
    QTest::newRow("refused") << 0 << QStringLiteral("Access denied") << QList<int>{CPowerPlatform::PowerOff};
}

void TestWritingWindow::powerChoiceAfterSave()
{
    QFETCH(int, choice);
    QFETCH(QString, refusal);
    QFETCH(QList<int>, actions);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    f.store()->userConf.lock.lockType = 1;
    // The lock was written straight into the settings, and the button clicked below shows only in
    // the locked state, so the buttons are brought up to date by hand.
    window->setFullScreenMode();
    typeIntoEditor(window, QStringLiteral(" before power"));
    RecordingPower power;
    power.refusal = refusal;
    QString savedWhenAsked;
    Widget_Creation_Top::setPowerDialogOpener([&](QWidget *) {
        // Taken while the question is being asked. Looking after the click could not tell a save
        // before the dialog from one after it.
        savedWhenAsked = f.chapter(1)->content;
        return choice;
    });
    QPushButton *reboot = button(window, "btnReboot");
    QVERIFY(!reboot->isHidden());
    reboot->click();
    QCOMPARE(savedWhenAsked, QStringLiteral("text 1 before power"));
    QCOMPARE(power.actions, actions);
    // The two go together: a refusal must show a message, and without one nothing may be shown.
    QCOMPARE(UiManagerFixture::toastOn(window).isEmpty(), refusal.isEmpty());
}

void TestWritingWindow::powerDialogFromTheTopBar_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<int>>("actions");
    // Confirming without touching a radio button takes the preselected choice, which is to power
    // off.
    QTest::newRow("untouched") << QString() << "确认" << QList<int>{CPowerPlatform::PowerOff};
    QTest::newRow("restart") << "radioButton_reboot" << "确认" << QList<int>{CPowerPlatform::Reboot};
    QTest::newRow("sleep") << "radioButton_sleep" << "确认" << QList<int>{CPowerPlatform::Suspend};
    QTest::newRow("cancelled") << "radioButton_reboot" << "取消" << QList<int>{};
    QTest::newRow("closed") << "radioButton_reboot" << "close" << QList<int>{};
}

// The power dialog itself: the chapter is saved before it shows, and only
// an accepted choice reaches the desktop.
void TestWritingWindow::powerDialogFromTheTopBar()
{
    QFETCH(QString, choice);
    QFETCH(QString, answer);
    QFETCH(QList<int>, actions);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    f.store()->userConf.lock.lockType = 1;
    window->setFullScreenMode();
    typeIntoEditor(window, QStringLiteral(" before power"));
    RecordingPower power;
    QString savedWhenAsked;
    // Starts with a value the check cannot accept, so a dialog that never appeared does not pass
    // as "no action yet".
    QList<int> actionsWhenAsked{-1};
    // The answer has to be arranged before the click, because the click does not return while the
    // modal dialog is open.
    answerModal<Dialog_Reboot>([&](Dialog_Reboot *dialog) {
        savedWhenAsked = f.chapter(1)->content;
        actionsWhenAsked = power.actions;
        if (!choice.isEmpty())
            QTest::mouseClick(dialog->findChild<QRadioButton *>(choice), Qt::LeftButton);
        // The close button is found by its object name, the other answers by their captions. Both
        // "close" and 取消 must drop the radio button chosen just before.
        if (answer == QLatin1String("close")) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_close_popup")), Qt::LeftButton);
            return;
        }
        clickAnswer(dialog, answer);
    });
    button(window, "btnReboot")->click();
    QCOMPARE(savedWhenAsked, QStringLiteral("text 1 before power"));
    QCOMPARE(actionsWhenAsked, QList<int>{});
    QCOMPARE(power.actions, actions);
}

// F9 with a goal puts the window into the writing-lock mode; once locked,
// F9 only tells so.
void TestWritingWindow::writingLockFromF9()
{
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    answerModal<Dialog_WritingLock>([](Dialog_WritingLock *dialog) {
        auto *words = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditWords"));
        // With the old content selected the typed digits replace it. Otherwise they would be added
        // to a number already there and give another goal than 1000.
        words->selectAll();
        QTest::keyClicks(words, QStringLiteral("1000"));
        clickAnswer(dialog, QStringLiteral("确认"));
    });
    QTest::keyClick(window, Qt::Key_F9);
    QCOMPARE(f.store()->userConf.lock.lockType, 1);
    QCOMPARE(f.store()->userConf.lock.lockWords, 1000);
    QVERIFY(CUiManager::instance()->isFullScreen());
    QTRY_COMPARE(UiManagerFixture::toastOn(window), QStringLiteral("Client opens locked"));

    // No answer is arranged for this press, so it must lead to a message only; a second dialog
    // would wait with nobody to answer it.
    QTest::keyClick(window, Qt::Key_F9);
    QCOMPARE(UiManagerFixture::toastOn(window), QStringLiteral("Currently locked"));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWritingWindow::closeRequest_data()
{
    QTest::addColumn<int>("lockType");
    QTest::addColumn<int>("isTray");
    QTest::addColumn<bool>("saved");
    // A locked window refuses to close, and the refused request must not save either. In both
    // other rows the window goes out of sight with the text saved.
    QTest::newRow("locked") << 1 << 0 << false;
    QTest::newRow("to the tray") << 0 << 1 << true;
    QTest::newRow("closes") << 0 << 0 << true;
}

void TestWritingWindow::closeRequest()
{
    QFETCH(int, lockType);
    QFETCH(int, isTray);
    QFETCH(bool, saved);
    Widget_Creation *window = openBook(1);
    QVERIFY(window);
    typeIntoEditor(window, QStringLiteral(" closing"));
    // The lock and the tray setting are changed after the window has opened, so the close request
    // has to read them when it comes.
    f.store()->userConf.lock.lockType = lockType;
    f.store()->userConf.system.isTray = isTray;
    window->close();
    QCOMPARE(window->isVisible(), lockType != 0);
    // Closing hides the window and keeps the object, in the tray row as well as in the plain one.
    QVERIFY(f.creation());
    QCOMPARE(f.chapter(1)->content == QStringLiteral("text 1 closing"), saved);
    if (lockType != 0)
        QCOMPARE(UiManagerFixture::toastOn(window), QStringLiteral("Currently locked"));
}

QUILLORY_TEST_MAIN(TestWritingWindow)
#include "tst_writingwindow.moc"
