/*
 * Exercises the bookshelf's models, widgets, main window and create-book dialog by building each
 * one locally, driving it through calls, key presses, events or signals, and comparing what it
 * then shows. The widgets are joined by process-wide singletons: the tests put books, lock and
 * window state into the store and pick the theme through the style manager. Tips and notices
 * travel as signals of the UI manager, which the tests spy on or emit. As this state outlives a
 * test, a reset runs before each one. Changes on a timer are awaited with polling checks,
 * immediate ones compared directly.
 */
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStringListModel>

#include <memory>

#include "common/bookrecords.h"
#include "common/cappsettings.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/bookshelf_book.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/ciconbutton.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_booklistpreview.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/common/crzheadbutton.h"

// The bookshelf's parts that need no service: the grid model's rows, the
// preview's refresh and scroll bar, the badge, the sync animation, the
// window's geometry, close and head image, the system covers and the
// create-book dialog's fields.

namespace {
CPublicManager *store()
{
    return CPublicManager::instance();
}

// Replaces both lists of the shared store. The books are raw pointers owned by the lists, so they
// are deleted before the lists are cleared. Ids count down, so fillShelf(3) puts books 3, 2, 1 in
// rows 0, 1, 2, and fillShelf(0) just empties the shelf.
void fillShelf(int count)
{
    qDeleteAll(store()->bookList);
    store()->bookList.clear();
    qDeleteAll(store()->recycledBookList);
    store()->recycledBookList.clear();
    for (int i = count; i >= 1; --i)
        store()->bookList.append(new T_Book(i, QStringLiteral("book %1").arg(i)));
}

// The local id travels in the request's custom part, and it is the id the tests later find the
// book by.
TC_Books_AddBook addRequest(int localId)
{
    TC_Books_AddBook request(QStringLiteral("new %1").arg(localId), 1, 1, QStringLiteral("1"));
    request.custom.localBookId = localId;
    return request;
}

// Returned without a named variable, because QSettings cannot be copied. Each call opens the ini
// file under the test environment's program folder, so a test reads back what a window wrote
// there.
QSettings settingsFile()
{
    return QSettings(CAppSettings::filePath(TestEnvironment::instance().programDir()), QSettings::IniFormat);
}
}

// QtTest runs the private slots by name: initTestCase once at the start, init before each test and
// before each data row. A slot ending in _data supplies the rows of the test with the same name,
// so the two must be renamed together.
class TestBookshelfWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void modelRowsThroughEveryChange();
    void previewRefreshesAfterEachShow();
    void previewEmitsOnEverySet();
    void previewScrollBarFollowsTheRange();
    void badge_data();
    void badge();
    void noticeStatus_data();
    void noticeStatus();
    void syncAnimationLastsTwoSeconds();
    void syncEndWithoutAnimationShowsNothing();
    void geometryWrittenOnlyAfterANormalMove_data();
    void geometryWrittenOnlyAfterANormalMove();
    void closeDuringWritingLockRefused();
    void headImageFallback_data();
    void headImageFallback();
    void headImageFollowsTheTheme();
    void systemCoversLeaveOutTheNotebook();
    void feedbackScriptQuotesItsTexts_data();
    void feedbackScriptQuotesItsTexts();
    void createDialogSaveNeedsAName();
    void createDialogNameKeepsCharactersWhole_data();
    void createDialogNameKeepsCharactersWhole();
    void createDialogSystemCover();
    void refreshBookListRepaintsFromTheShelf();
    void ballAndRecycleButtonStandAtTheRightEdge();

private:
    QList<QPair<QString, int>> m_tips;
};

// The style sheets must be registered before init applies a style for the first test.
void TestBookshelfWidgets::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
}

// Undoes what earlier tests leave in the singletons, such as the green style, the maximised window
// size 2, the writing lock or the tray flag. A test that changes further shared state must set it
// itself or have it reset here.
void TestBookshelfWidgets::init()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    store()->authorInfo.windowSize = 1;
    store()->userConf.lock = T_WritingLock();
    store()->userConf.system.isTray = 0;
    fillShelf(0);
}

// Walks one grid model through reload, add, remove, restore, update and clear, with a model tester
// watching the row signals. The list model runs alongside to show that only the grid carries one
// row more than there are books.
void TestBookshelfWidgets::modelRowsThroughEveryChange()
{
    fillShelf(2);
    CBookListModel grid(CBookListModel::kGridMode);
    CBookListModel list(CBookListModel::kListMode);
    auto gridTester = std::make_unique<QAbstractItemModelTester>(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two books are already on the shelf, but a model counts none before reload. The grid's single
    // row here is its extra one.
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(list.rowCount(), 0);
    grid.reload();
    list.reload();
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(list.rowCount(), 2);

    TC_Books_AddBook request = addRequest(9);
    // Adding through the model also changes the store: book 9 becomes the shelf's first book as
    // well as row 0. With three books the extra row is row 3, and it yields no data.
    grid.addBook(0, request, false);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(store()->bookList.first()->localId, 9);
    QCOMPARE(grid.data(grid.index(0)).value<BookShelf_Book>().bookName, QStringLiteral("new 9"));
    QVERIFY(!grid.data(grid.index(3)).isValid());

    TC_Books_Recycle recycle;
    recycle.custom.localBookId = 9;
    // Removal moves the book to the recycled list, so getBook no longer finds id 9 although the
    // book can still be restored.
    grid.removeBook(0, recycle);
    QCOMPARE(grid.rowCount(), 3);
    QVERIFY(!store()->getBook(9));
    QCOMPARE(store()->recycledBookList.size(), 1);

    // A restore announces a row the store has already put first, which the
    // tester's check of the rows around an insertion cannot know.
    gridTester.reset();
    store()->restoreBook(recycle.custom);
    // Only announces the new row; the book itself came back through restoreBook. The order
    // matters, since row 0 must already read as book 9 when it is checked.
    grid.insertEmptyRow(0);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.data(grid.index(0)).value<BookShelf_Book>().localBookId, 9);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    // The arguments 0 and 2 cover rows 0 and 1, reported in a single signal whose last row is 1.
    grid.updateRows(0, 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);

    grid.clear();
    list.clear();
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(list.rowCount(), 0);
}

// The model is filled a delay after the preview is shown, and a hidden preview does not refresh at
// all.
void TestBookshelfWidgets::previewRefreshesAfterEachShow()
{
    Widget_BookListPreview preview;
    preview.show();
    // Waits past the refresh delay, so that the zero rows come from an empty shelf and not from a
    // refresh still to come.
    QTest::qWait(Widget_BookListPreview::kRefreshDelayMs + 100);
    QCOMPARE(preview.model()->rowCount(), 0);
    QVERIFY(preview.overlayScrollBar()->isHidden());

    preview.hide();
    fillShelf(3);
    // The same wait while hidden shows that no refresh is running: three books are on the shelf
    // and the model still has none.
    QTest::qWait(Widget_BookListPreview::kRefreshDelayMs + 100);
    QCOMPARE(preview.model()->rowCount(), 0);
    preview.show();
    // Checked right after show, without returning to the event loop, so the delayed refresh cannot
    // have run yet.
    QCOMPARE(preview.model()->rowCount(), 0);
    QTRY_COMPARE(preview.model()->rowCount(), 3);
}

// Setting the value it already has still emits the signal, so listeners hear every call and not
// just changes.
void TestBookshelfWidgets::previewEmitsOnEverySet()
{
    Widget_BookListPreview preview;
    QSignalSpy changed(&preview, &Widget_BookListPreview::previewChanged);
    preview.setPreview(true);
    preview.setPreview(true);
    QCOMPARE(changed.count(), 2);
    QVERIFY(preview.property("preview").toBool());
}

// The overlay bar mirrors the list view's own bar in range and value, in both directions, and
// hides when there is nothing to scroll.
void TestBookshelfWidgets::previewScrollBarFollowsTheRange()
{
    fillShelf(12);
    Widget_BookListPreview preview;
    preview.resize(182, 400);
    preview.show();
    QTRY_COMPARE(preview.model()->rowCount(), 12);
    QScrollBar *inner = preview.listView()->verticalScrollBar();
    QScrollBar *overlay = preview.overlayScrollBar();
    QTRY_VERIFY(inner->maximum() > 0);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->maximum(), inner->maximum());
    // The overlay is 7 pixels wide, runs the full height and lies against the right edge: in a
    // width of 182 it starts at x 175.
    QCOMPARE(overlay->geometry(), QRect(182 - 7, 0, 7, 400));
    overlay->setValue(overlay->maximum() / 2);
    QCOMPARE(inner->value(), overlay->maximum() / 2);
    inner->setValue(0);
    QCOMPARE(overlay->value(), 0);

    // At a height of 4000 all twelve rows fit, so the inner range drops to 0.
    preview.resize(182, 4000);
    QTRY_COMPARE(inner->maximum(), 0);
    QVERIFY(overlay->isHidden());
}

// The count is clamped to 0 to 99 before it becomes text: 150 shows as 99 and -3 as 0. The width
// follows the clamped text, 16 for one digit and 20 for two.
void TestBookshelfWidgets::badge_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("one digit") << true << 7 << "7" << 16;
    QTest::newRow("two digits") << true << 10 << "10" << 20;
    QTest::newRow("clamped high") << true << 150 << "99" << 20;
    QTest::newRow("clamped low") << true << -3 << "0" << 16;
    // Hiding the badge does not skip the update; text and width are set all the same.
    QTest::newRow("hidden still counts") << false << 42 << "42" << 20;
}

void TestBookshelfWidgets::badge()
{
    QFETCH(bool, visible);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(int, width);
    CIconButton button;
    // A child widget counts as visible only while its parent is shown, so the button must be shown
    // before the badge is checked.
    button.show();
    button.setBadge(visible, count);
    QCOMPARE(button.badge()->isVisible(), visible);
    QCOMPARE(button.badge()->text(), text);
    QCOMPARE(button.badge()->width(), width);
}

void TestBookshelfWidgets::noticeStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    // The second notice carries a count of 150, hence the 99. Status 0 hides the badge but still
    // takes the count, while an unknown status changes neither and leaves the 5 standing.
    QTest::newRow("unread") << 1 << true << "99";
    QTest::newRow("none") << 0 << false << "99";
    QTest::newRow("unknown status") << 2 << true << "5";
}

// The window starts from a badge showing 5, then hears one notice.
void TestBookshelfWidgets::noticeStatus()
{
    QFETCH(int, status);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    Widget_Bookshelf window;
    window.show();
    emit CUiManager::instance()->sig_UserNotice(1, 5);
    emit CUiManager::instance()->sig_UserNotice(status, 150);
    QCOMPARE(window.feedbackButton()->badge()->isVisible(), visible);
    QCOMPARE(window.feedbackButton()->badge()->text(), text);
}

// Stopping early does not end the animation at once: the success tip and the return of the button
// wait until the minimum time since the start has passed.
void TestBookshelfWidgets::syncAnimationLastsTwoSeconds()
{
    Widget_Bookshelf_Top top;
    // Applied first because the movie's file is taken from the current theme's folder, here light.
    top.changeSkin();
    top.show();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    QElapsedTimer clock;
    clock.start();
    top.startSyncAnimation();
    const qint64 started = top.syncLabel()->property("msec").toLongLong();
    QVERIFY(top.syncButton()->isHidden());
    QVERIFY(top.syncLabel()->isVisible());
    QCOMPARE(top.movie()->fileName(), QStringLiteral(":/res/skin/light/top/gif_sync.gif"));
    QVERIFY(top.movie()->isValid());
    // A second start while running must keep the first start time, or repeated starts would keep
    // pushing the end back.
    top.startSyncAnimation();
    QCOMPARE(top.syncLabel()->property("msec").toLongLong(), started);

    top.stopSyncAnimation(true);
    QVERIFY(top.isSyncing());
    QCOMPARE(tips.count(), 0);
    // The wait returns as soon as the tip arrives; 3000 ms is only the upper limit.
    QVERIFY(tips.wait(3000));
    // Timers count whole milliseconds: the end may come a fraction of one
    // early by this clock, never the tens that a coarse timer loses.
    QVERIFY2(clock.elapsed() >= Widget_Bookshelf_Top::kMinimumAnimationMs - 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("Synchronous success"));
    QCOMPARE(tips.first().at(1).toInt(), 1);
    QVERIFY(!top.isSyncing());
    QVERIFY(top.syncButton()->isVisible());
}

// A stop with no animation running is ignored, even when it reports failure. The spy's wait has to
// run out its 300 ms, so a late tip would be caught too.
void TestBookshelfWidgets::syncEndWithoutAnimationShowsNothing()
{
    Widget_Bookshelf_Top top;
    top.show();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    top.stopSyncAnimation(false);
    QVERIFY(!tips.wait(300));
}

void TestBookshelfWidgets::geometryWrittenOnlyAfterANormalMove_data()
{
    QTest::addColumn<int>("windowSize");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("written");
    QTest::newRow("moved while normal") << 1 << true << true;
    QTest::newRow("moved while maximised") << 2 << true << false;
    QTest::newRow("not moved") << 1 << false << false;
}

// Closing writes the position only if the window was moved while its size state was normal. The
// three rows cover that case and the two that leave the file without a position.
void TestBookshelfWidgets::geometryWrittenOnlyAfterANormalMove()
{
    QFETCH(int, windowSize);
    QFETCH(bool, moved);
    QFETCH(bool, written);
    {
        // Earlier windows may have written these keys, and a leftover would look like a fresh
        // write. The inner scope ends this settings object before the window is built.
        QSettings file = settingsFile();
        for (const char *key : {"x", "y", "width", "height"})
            file.remove(QStringLiteral("system/%1").arg(QLatin1String(key)));
    }
    Widget_Bookshelf window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Opening the window brings move events of its own. They are handled here, before the size
    // state and the property are set, so that they don't count as the test's move.
    QCoreApplication::processEvents();
    store()->authorInfo.windowSize = windowSize;
    // An invalid QVariant removes a dynamic property, so nothing set there during opening carries
    // over into the check.
    window.setProperty("CG", QVariant());
    if (moved)
        window.move(window.pos() + QPoint(37, 23));
    QCoreApplication::processEvents();
    // Taken before closing. The stored x matches geometry(), which leaves out the window frame,
    // and not pos(), which includes it.
    const QRect geometry = window.geometry();
    window.close();
    QSettings file = settingsFile();
    QCOMPARE(file.contains(QStringLiteral("system/x")), written);
    if (written)
        QCOMPARE(file.value(QStringLiteral("system/x")).toInt(), geometry.x());
}

// A close can be refused in two ways: under an unfinished lock the window stays visible and a tip
// appears, while with the tray setting it hides. close() returns false in both.
void TestBookshelfWidgets::closeDuringWritingLockRefused()
{
    Widget_Bookshelf window;
    window.show();
    // With 10 of 1000 words written the lock still holds. Raising the written words to 1000 below
    // meets the goal and releases it.
    store()->userConf.lock.lockType = 1;
    store()->userConf.lock.lockWords = 1000;
    store()->userConf.lock.writeWords = 10;
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("Currently locked"));

    store()->userConf.lock.writeWords = 1000;
    store()->userConf.system.isTray = 1;
    QVERIFY(!window.close());
    QVERIFY(window.isHidden());
}

// Only green has a picture of its own; the other known styles, including the kraft and dark flags
// combined, fall back to the light one. A value that matches no style gives an empty path.
void TestBookshelfWidgets::headImageFallback_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("picture");
    const QString light = QStringLiteral(":/res/skin/light/left/icon_head_def.svg");
    QTest::newRow("light") << int(STYLE_LIGHT) << light;
    QTest::newRow("kraft") << int(STYLE_KRAFT) << light;
    QTest::newRow("custom") << int(STYLE_CUSTOM) << light;
    QTest::newRow("dark") << int(STYLE_DARK) << light;
    QTest::newRow("dark kraft") << int(STYLE_KRAFT | STYLE_DARK) << light;
    QTest::newRow("green") << int(STYLE_GREEN) << QStringLiteral(":/res/skin/green/left/icon_head_def.png");
    QTest::newRow("unknown") << 64 << QString();
}

void TestBookshelfWidgets::headImageFallback()
{
    QFETCH(int, style);
    QFETCH(QString, picture);
    QCOMPARE(Widget_Bookshelf::defaultHeadImage(style), picture);
    if (!picture.isEmpty())
        QVERIFY(!QPixmap(picture).isNull());
}

// Without a head image of the author's own, a shelf switched to the green
// theme shows the same head picture as one opened under it.
void TestBookshelfWidgets::headImageFollowsTheTheme()
{
    store()->authorInfo.localHeadImg.clear();
    store()->authorInfo.headImgUrl.clear();
    Widget_Bookshelf switched;
    // The first window was built under light and needs changeSkin to pick up the new theme; the
    // second is built under green and gets no such call.
    CQssManager::instance()->applyStyle(STYLE_GREEN);
    switched.changeSkin();
    Widget_Bookshelf opened;
    const QImage green = opened.headButton()->grab().toImage();
    QCOMPARE(switched.headButton()->grab().toImage(), green);

    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    switched.changeSkin();
    // Guards the comparison above: if the button drew the same thing under both themes, the equal
    // images would prove nothing.
    QVERIFY(switched.headButton()->grab().toImage() != green);
}

// Lists a folder's files as absolute paths, without notebook.png and without subfolders. The files
// here are empty, so a cover is chosen by name and not by its content.
void TestBookshelfWidgets::systemCoversLeaveOutTheNotebook()
{
    QTemporaryDir folder;
    for (const char *name : {"2.png", "notebook.png", "B.png", "1.png", "a.png"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    const QStringList covers = Widget_BookShelfList::systemCovers(folder.path());
    QStringList names;
    for (const QString &path : covers)
        names.append(QFileInfo(path).fileName());
    // The order ignores case: a.png comes before B.png, which a plain comparison of character
    // codes would reverse.
    QCOMPARE(names, QStringList({"1.png", "2.png", "a.png", "B.png"}));
    QVERIFY(QFileInfo(covers.first()).isAbsolute());
    // A folder that does not exist gives an empty list.
    QVERIFY(Widget_BookShelfList::systemCovers(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

// Each text becomes a double-quoted script string. Single quotes therefore pass unchanged, while
// double quotes, backslashes and line breaks are escaped. In the last row the token holds a real
// line break, and the raw string expects a backslash followed by n.
void TestBookshelfWidgets::feedbackScriptQuotesItsTexts_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("script");
    QTest::newRow("plain") << "abc" << "1.2" << R"(getTheme(1,"abc",1,"1.2"))";
    QTest::newRow("quote in the token") << "a');alert(1);('" << "1.2" << R"(getTheme(1,"a');alert(1);('",1,"1.2"))";
    QTest::newRow("double quote and line") << "a\"b\nc" << "v\\" << R"(getTheme(1,"a\"b\nc",1,"v\\"))";
}

void TestBookshelfWidgets::feedbackScriptQuotesItsTexts()
{
    QFETCH(QString, token);
    QFETCH(QString, version);
    QFETCH(QString, script);
    QCOMPARE(Widget_Bookshelf_Content::feedbackScript(1, token, version), script);
}

// The save button follows whether the field is empty, key by key. Three spaces are enough to
// enable it, since the text is not trimmed for this check.
void TestBookshelfWidgets::createDialogSaveNeedsAName()
{
    Dialog_CreateBook dialog;
    // The fields are found by object name, so renaming one in the dialog gives a null pointer here
    // and not a compile error.
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *save = dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"));
    dialog.show();
    QVERIFY(!save->isEnabled());
    QTest::keyClick(name, Qt::Key_A);
    QVERIFY(save->isEnabled());
    QTest::keyClick(name, Qt::Key_Backspace);
    QVERIFY(!save->isEnabled());
    QTest::keyClicks(name, QStringLiteral("   "));
    QVERIFY(save->isEnabled());
    name->clear();
    // Seventeen characters are inserted and the first fifteen remain, which is the field's limit.
    name->insert(QStringLiteral("一二三四五六七八九十一二三四五六七"));
    QCOMPARE(dialog.bookName(), QStringLiteral("一二三四五六七八九十一二三四五"));
    QCOMPARE(dialog.coverPath(), QString());
    QCOMPARE(dialog.coverUrl(), QString());
}

// The emoji takes two UTF-16 units and the limit is 15. After fourteen characters only one unit is
// left, so the emoji is dropped whole; after thirteen it fits exactly.
void TestBookshelfWidgets::createDialogNameKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("setFromOutside");
    const QString fourteen = QStringLiteral("一二三四五六七八九十一二三四");
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("emoji typed at the limit") << fourteen << 14 << emoji << fourteen << false;
    QTest::newRow("emoji typed in the middle") << fourteen << 3 << emoji << fourteen << false;
    QTest::newRow("emoji that fits") << fourteen.left(13) << 13 << emoji << fourteen.left(13) + emoji << false;
    QTest::newRow("emoji set at the limit") << QString() << 0 << fourteen + emoji << fourteen << true;
}

// The field's limit counts UTF-16 units; what it cuts off never leaves half
// an emoji in the book's name.
void TestBookshelfWidgets::createDialogNameKeepsCharactersWhole()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, setFromOutside);
    Dialog_CreateBook dialog;
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    dialog.show();
    // Text set by code and text inserted at the cursor are both tested, as each can be cut at the
    // limit. The start and cursor columns play no part in the first case.
    if (setFromOutside) {
        field->setText(typed);
    } else {
        field->setText(start);
        field->setCursorPosition(cursor);
        field->insert(typed);
    }
    QCOMPARE(dialog.bookName(), name);
}

// The cover path is the selected model entry, and the cover url is that file's name without folder
// or extension: /covers/2.png gives 2.
void TestBookshelfWidgets::createDialogSystemCover()
{
    QStringListModel covers({QStringLiteral("/covers/1.png"), QStringLiteral("/covers/2.png")});
    Dialog_CreateBook dialog;
    dialog.setCoverModel(&covers);
    // A null model must leave the earlier one in place; otherwise the index selected below would
    // belong to a model the list no longer shows.
    dialog.setCoverModel(nullptr);
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    list->setCurrentIndex(covers.index(1));
    QCOMPARE(dialog.coverPath(), QStringLiteral("/covers/2.png"));
    QCOMPARE(dialog.coverUrl(), QStringLiteral("2"));
    // Switching to a custom cover with none chosen empties both values but keeps the list's
    // selection, so switching back brings 2 up again.
    dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    QCOMPARE(dialog.coverPath(), QString());
    QCOMPARE(dialog.coverUrl(), QString());
    dialog.findChild<QPushButton *>(QStringLiteral("btnSysCover"))->click();
    QCOMPARE(dialog.coverUrl(), QStringLiteral("2"));
}

// A reorder made directly in the store reaches the view through one data change over the book
// rows, with no rows inserted or removed.
void TestBookshelfWidgets::refreshBookListRepaintsFromTheShelf()
{
    fillShelf(3);
    Widget_Bookshelf window;
    window.reloadBookList();
    CBookListModel *model = window.getShelfContent()->bookList()->model();
    QCOMPARE(model->rowCount(), 4);
    // The shelf goes from 3, 2, 1 to 1, 3, 2, so row 0 must read as book 1 after the refresh.
    store()->bookList.move(2, 0);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    window.refreshBookList();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    // Three books end at row 2; the looser bound also allows the signal to include the grid's
    // extra row.
    QVERIFY(changed.first().at(1).toModelIndex().row() >= 2);
    QCOMPARE(model->data(model->index(0)).value<BookShelf_Book>().localBookId, 1);
}

// On a page 1000 wide the ball rests at x 982 with 18 pixels inside the edge, slides to 964 when
// the pointer enters and returns when it leaves. The moves are polled for, as they need not be
// finished when the event returns.
void TestBookshelfWidgets::ballAndRecycleButtonStandAtTheRightEdge()
{
    Widget_BookShelfList page;
    page.resize(1000, 600);
    page.show();
    QPushButton *ball = page.outlineBall();
    QCOMPARE(ball->x(), 982);
    // QRect::right() is one less than left plus width, so 1 is added to get the true edge, 20
    // pixels inside the page.
    QCOMPARE(page.recycleButton()->geometry().right() + 1, 1000 - 20);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(ball, &enter);
    QTRY_COMPARE(ball->x(), 964);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ball, &leave);
    QTRY_COMPARE(ball->x(), 982);
}

// The moc output follows at the end because the Q_OBJECT class is defined in this source file, and
// the generated code needs its full definition.
QUILLORY_TEST_MAIN(TestBookshelfWidgets)
#include "tst_bookshelfwidgets.moc"
