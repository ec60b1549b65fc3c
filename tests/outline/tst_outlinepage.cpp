/*
 * Each test puts a book on the shared page through the fixture helpers, acts on it with real mouse
 * and key events or by calling the controller, and then compares three places: the book in memory,
 * the rows in the job queue and the tables of the database. An entry that has not been stored yet
 * is reached under local id 0 and gets a positive id with its first store. Since Qt Quick handles
 * focus, popups and layout through the event loop, many checks poll instead of comparing at once.
 * The page outlives each test, so the state it carries has to be put back between them.
 */
#include "testmain.h"

#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QStyleHints>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "outlinefixture.h"
#include "ui/common/rzmessagebox.h"

// The outline page in its Qt Quick widget with the real controller, models
// and book job manager over a real database: typing, leaving and deleting
// entries, the header's popups and selection bar, and what the controller
// does for the page beside it (statistics, switching books).

using namespace outline;

namespace {

// Returns the entry's editor once it has the active focus, or null when the wait runs out, so that
// callers can wrap the call in QVERIFY. Pass 0 for a new entry that is not stored yet.
QQuickItem *waitEditing(int localId)
{
    QQuickItem *editor = nullptr;
    // The editor is looked up again on each poll, because its row may appear only while the wait
    // is running; the last result is then judged on the next line instead of the wait's own
    // answer.
    QTest::qWaitFor([&] { return (editor = editorOf(localId)) && editor->hasActiveFocus(); });
    return editor && editor->hasActiveFocus() ? editor : nullptr;
}

// Ends the editing the way a click elsewhere on the page does.
void leaveEditor()
{
    // The function is found by its name at run time, so renaming it in the QML means changing this
    // string too.
    QMetaObject::invokeMethod(page()->rootObject(), "dropFocus");
}

// Adds up the outline count over all the statistics rows of one author. The sum over no rows is
// null in SQL, which coalesce turns into 0.
int storedOutlineLength(qint64 uid)
{
    return dbtest::scalar(QStringLiteral("select coalesce(sum(outlineNum), 0) from tb_statistics where uid = %1")
                              .arg(uid))
        .toInt();
}

}

// Qt Test runs the slots in the order they are declared here and calls init and cleanup around
// every data row, not just around every function.
class TestOutlinePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void typingStoresTheEntry();
    void emptyNewEntryLeavesWithoutQuestion();
    void leavingThePageKeepsTheNewEntry();
    void clearedSavedEntryStays();
    void contextMenuSelectsAll();
    void deleteQuestion_data();
    void deleteQuestion();
    void createTakesTheFilterType_data();
    void createTakesTheFilterType();
    void limitTipKeepsTheText();
    void bookPickerHeight_data();
    void bookPickerHeight();
    void selectionBar();
    void skinChangeRethemesThePage();
    void dragDropsBelowTheTarget_data();
    void dragDropsBelowTheTarget();
    void statisticsCountsOutlineChanges();
    void switchingBooks_data();
    void switchingBooks();

private:
    // Started once for the whole run and reset before each test, so the job counts in the tests
    // begin from a known queue.
    JobQueueFixture f;
};

// Brings the page up once for all the tests. Clicks are aimed at the centres of items, so the
// window has to be exposed and the QML loaded before the first test starts.
void TestOutlinePage::initTestCase()
{
    QVERIFY(f.start());
    page()->resize(351, 800);
    page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page()));
    QTRY_COMPARE(page()->status(), QQuickWidget::Ready);
    // Using value(0) gives a default error when the list is empty, so the message can be built
    // even when the check passes.
    QVERIFY2(page()->errors().isEmpty(), qPrintable(page()->errors().value(0).toString()));
    // The input-method fix moves the page's focus once per run; spent here,
    // it cannot take the keys of a test.
    page()->setFocus();
    controller()->clearFocus();
    QTest::qWait(300);
}

// The page goes before the application does.
void TestOutlinePage::cleanupTestCase()
{
    delete page();
}

// Starts each test with an empty queue and no books, since the tests compare exact numbers of jobs
// and books. The window is activated as well as focused, because an item gets active focus only in
// an active window.
void TestOutlinePage::init()
{
    QVERIFY(f.reset());
    QVERIFY(bookjob::resetBooks());
    f.signIn();
    page()->activateWindow();
    page()->setFocus();
}

// Qt Test calls this after a failed test too, so an open editor, ticks or selection mode left by
// an early return do not reach the next test. Editing ends first, while the test's book is still
// shown.
void TestOutlinePage::cleanup()
{
    leaveEditor();
    controller()->checkAll(false);
    page()->rootObject()->setProperty("selecting", false);
}

// Follows one entry through the points at which it is stored: at the first letter, after eleven
// more, and on leaving. With "a" stored, the ten letters b to k bring no job, l makes eleven and
// stores 12 characters, and m and n wait until the editor is left.
void TestOutlinePage::typingStoresTheEntry()
{
    T_Book *book = showBook({});
    QVERIFY(book);
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("btnCreate"))));
    QVERIFY(waitEditing(0));
    // The click only opens an entry with local id 0; nothing is queued until there is text.
    QCOMPARE(rowsOfType(WriteJob_OutlineCreate), 0);

    QTest::keyClick(page(), Qt::Key_A);
    QTRY_COMPARE(rowsOfType(WriteJob_OutlineCreate), 1);
    QCOMPARE(book->outlines.size(), 1);
    T_Outline *entry = book->outlines.at(0);
    // The first store has replaced the id 0, so from here on the editor must be looked up by the
    // new id.
    QVERIFY(entry->localId > 0);
    QCOMPARE(entry->content, QStringLiteral("a"));
    // The saved entry stays in editing, on the same card.
    QVERIFY(waitEditing(entry->localId));

    QTest::keyClicks(page(), QStringLiteral("bcdefghijk"));
    QCOMPARE(rowsOfType(WriteJob_OutlineUpdate), 0);
    QTest::keyClick(page(), Qt::Key_L);
    QTRY_COMPARE(rowsOfType(WriteJob_OutlineUpdate), 1);
    QCOMPARE(entry->content, QStringLiteral("abcdefghijkl"));

    QTest::keyClicks(page(), QStringLiteral("mn"));
    // The two letters are in the editor only; the entry in memory keeps the text of the last
    // store.
    QCOMPARE(entry->content, QStringLiteral("abcdefghijkl"));
    leaveEditor();
    QTRY_COMPARE(entry->content, QStringLiteral("abcdefghijklmn"));
    // Still a single create job: the later stores of the same entry went out as updates.
    QCOMPARE(rowsOfType(WriteJob_OutlineCreate), 1);
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_outline where localId = %1").arg(entry->localId))
                 .toString(),
             QStringLiteral("abcdefghijklmn"));
    QVERIFY(!entry->isEdit);
}

// A new entry left without text is dropped silently. The message box handler is armed only to
// notice a question that should not come, and closes it so that a failure does not block the run.
void TestOutlinePage::emptyNewEntryLeavesWithoutQuestion()
{
    T_Book *book = showBook({{1, 1}});
    QVERIFY(book);
    bool asked = false;
    // The guarded pointer turns null if the timer is destroyed before the test ends, and deleting
    // null further down does nothing.
    const QPointer<QTimer> poll = answerModal<RzMessageBox>([&](RzMessageBox *box) {
        asked = true;
        box->close();
    });
    controller()->create(1);
    QVERIFY(waitEditing(0));
    leaveEditor();
    QTRY_COMPARE(book->outlines.size(), 1);
    QTRY_VERIFY(!entryRow(0));
    // Gives a late question time to open before its absence is checked.
    QTest::qWait(50);
    QVERIFY(!asked);
    delete poll.data();
    // The entry never reached the queue, so dropping it needs no delete job either.
    QCOMPARE(bookjob::jobRows().size(), 0);
    QCOMPARE(controller()->sortModel()->rowCount(), 1);
}

// A message box or another window takes the page's focus for a moment: the
// new entry waits for the author instead of vanishing.
void TestOutlinePage::leavingThePageKeepsTheNewEntry()
{
    T_Book *book = showBook({});
    QVERIFY(book);
    controller()->create(2);
    QVERIFY(waitEditing(0));
    // A line edit without a parent is a window of its own, so activating it takes the focus from
    // the whole page, unlike dropFocus, which ends the editing inside it.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    QTRY_VERIFY(!editorOf(0)->hasActiveFocus());
    QTest::qWait(50);
    QCOMPARE(book->outlines.size(), 1);
    QVERIFY(entryRow(0));

    page()->activateWindow();
    page()->setFocus();
    // The focus returns to the same unsaved entry without a click, and the type given to create
    // must survive the detour.
    QVERIFY(waitEditing(0));
    QTest::keyClick(page(), Qt::Key_Z);
    QTRY_COMPARE(rowsOfType(WriteJob_OutlineCreate), 1);
    QCOMPARE(book->outlines.at(0)->type, 2);
}

// A stored entry that is emptied is kept with empty text and goes out as an update, where an empty
// new entry would vanish. One Backspace is enough because the entries of showBook hold the single
// letter "x", as the export in selectionBar shows.
void TestOutlinePage::clearedSavedEntryStays()
{
    QList<int> ids;
    T_Book *book = showBook({{1, 1}}, &ids);
    QVERIFY(book);
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = editorOf(ids.at(0))));
    editor->forceActiveFocus();
    QVERIFY(waitEditing(ids.at(0)));
    QTest::keyClick(page(), Qt::Key_Backspace);
    leaveEditor();
    QTRY_COMPARE(rowsOfType(WriteJob_OutlineUpdate), 1);
    QCOMPARE(book->outlines.size(), 1);
    QCOMPARE(book->outlines.at(0)->content, QString());
    QVERIFY(entryRow(ids.at(0)));
}

// The entry is inserted by hand because the test needs a text longer than one letter to tell a
// full selection from a partial one.
void TestOutlinePage::contextMenuSelectsAll()
{
    const int localBookId = bookjob::insertBook(0);
    const int id = insertEntry(localBookId, 3, 1, QStringLiteral("the whole line"));
    controller()->addAllItem(bookjob::loadBook(localBookId));
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = editorOf(id)));
    editor->forceActiveFocus();
    QVERIFY(waitEditing(id));
    QQuickItem *card = findItem(entryRow(id), QStringLiteral("card"));
    QTest::mousePress(page(), Qt::RightButton, {}, centreOf(card));
    QTest::mouseRelease(page(), Qt::RightButton, {}, centreOf(card));
    QQuickItem *all = nullptr;
    // The search starts at the window's content item, the root of everything in the window, so it
    // finds the menu entry wherever the menu is parented.
    QTRY_VERIFY((all = findItem(page()->quickWindow()->contentItem(), QStringLiteral("menu_selectAll")))
                && all->isVisible());
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(all));
    QTRY_COMPARE(editor->property("selectedText").toString(), QStringLiteral("the whole line"));
    QTRY_VERIFY(!all->isVisible());
    // The menu must hand the focus back, or the selection could not be typed over straight away.
    QVERIFY(editor->hasActiveFocus());
}

// Each row starts from two entries, one of type 1 and one of type 2, and says how many stay.
// Filter 0 lists both. "one, Ok" leaves 1 and so expects one delete job; every way of declining
// leaves 2 and expects none.
void TestOutlinePage::deleteQuestion_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("filter");
    const QString one = QStringLiteral("Are you sure you want to delete this outline?");
    const QString all = QStringLiteral("Are you sure you want to delete selected outline?");
    QTest::newRow("one, Ok") << false << "Ok" << one << 1 << 0;
    QTest::newRow("one, Cancel") << false << "Cancel" << one << 2 << 0;
    QTest::newRow("one, closed") << false << "close" << one << 2 << 0;
    QTest::newRow("ticked, Ok") << true << "Ok" << all << 0 << 0;
    QTest::newRow("ticked, Cancel") << true << "Cancel" << all << 2 << 0;
    // Select all takes the entries the page lists: the plot entry the
    // filter hides stays.
    QTest::newRow("all ticked under a filter, Ok") << true << "Ok" << all << 1 << 1;
}

// The question is modal, so its handler is armed before the controller is called and runs inside
// that call. When remove or removeAll returns, the answer has already been carried out and the
// results can be compared without waiting.
void TestOutlinePage::deleteQuestion()
{
    QFETCH(bool, ticked);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(int, left);
    QFETCH(int, filter);
    QList<int> ids;
    T_Book *book = showBook({{1, 1}, {2, 2}}, &ids);
    QVERIFY(book);
    // Set before anything is ticked, because checkAll takes only the entries listed under the
    // current filter.
    controller()->setFilter(filter);
    QString asked;
    answerModal<RzMessageBox>([&](RzMessageBox *box) {
        asked = box->textLabel()->text();
        QCOMPARE(box->textLabel()->objectName(), QStringLiteral("RedContent"));
        clickAnswer(box, answer);
    });
    if (ticked) {
        controller()->checkAll(true);
        controller()->removeAll();
    } else {
        controller()->remove(ids.at(0));
    }
    QCOMPARE(asked, question);
    QCOMPARE(book->outlines.size(), left);
    // One job is queued for each deleted entry, so 2 minus the number left also proves that a
    // declined question queues nothing.
    QCOMPARE(rowsOfType(WriteJob_OutlineDelete), 2 - left);
}

// Filter 0 shows all types and names none, so a new entry falls back to type 1; filter 2 passes
// its own type on.
void TestOutlinePage::createTakesTheFilterType_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("type");
    QTest::newRow("all types") << 0 << 1;
    QTest::newRow("plot") << 2 << 2;
}

void TestOutlinePage::createTakesTheFilterType()
{
    QFETCH(int, filter);
    QFETCH(int, type);
    T_Book *book = showBook({});
    QVERIFY(book);
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("btnFilter"))));
    QQuickItem *swatch = nullptr;
    QTRY_VERIFY((swatch = item(QStringLiteral("swatch_%1").arg(filter))) && swatch->isVisible());
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(swatch));
    // The filter must have reached the page before the create button is clicked, since the new
    // entry takes its type from it.
    QTRY_COMPARE(page()->rootObject()->property("filterT").toInt(), filter);
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("btnCreate"))));
    QVERIFY(waitEditing(0));
    QCOMPARE(book->outlines.at(0)->type, type);
    QCOMPARE(page()->rootObject()->property("olType").toInt(), type);
}

// The limit warns but does not cut. The text goes from 20001 characters to another 20001, which is
// silent, and then to 20002, which warns a second time, so the tip depends on the length having
// changed.
void TestOutlinePage::limitTipKeepsTheText()
{
    QList<int> ids;
    T_Book *book = showBook({{1, 1}}, &ids);
    QVERIFY(book);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    const QString tip = QStringLiteral("大纲最多可编辑2万字，你已超过限制");
    controller()->edit(ids.at(0), true);
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = editorOf(ids.at(0))));
    editor->forceActiveFocus();
    QVERIFY(waitEditing(ids.at(0)));

    // One character more than the 20,000 that the tip names. The text is set as a property below,
    // which spares the test 20001 key events.
    const QString text(20001, QLatin1Char('w'));
    editor->setProperty("text", text);
    QTRY_COMPARE(tips.size(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), tip);
    QCOMPARE(book->outlines.at(0)->content, text);
    // The stored length again: no tip.
    editor->setProperty("text", QString(20001, QLatin1Char('v')));
    QCOMPARE(tips.size(), 1);
    editor->setProperty("text", text + QLatin1Char('w'));
    QCOMPARE(tips.size(), 2);
    leaveEditor();
    // Leaving the editor stores all 20002 characters.
    QTRY_COMPARE(book->outlines.at(0)->content.size(), 20002);
}

// The height is 24 for each book plus a fixed 32, and stops growing at 8 books: 3 books give 104,
// while 12 give 224 and not 320.
void TestOutlinePage::bookPickerHeight_data()
{
    QTest::addColumn<int>("books");
    QTest::addColumn<qreal>("height");
    QTest::newRow("3 books") << 3 << qreal(3 * 24 + 32);
    QTest::newRow("12 books") << 12 << qreal(8 * 24 + 32);
}

void TestOutlinePage::bookPickerHeight()
{
    QFETCH(int, books);
    QFETCH(qreal, height);
    // Counts from 1 because showBook adds the last book: for 3 books the loop inserts 2.
    for (int book = 1; book < books; ++book)
        bookjob::insertBook(0);
    QVERIFY(showBook({}));
    QCOMPARE(CPublicManager::instance()->bookList.size(), books);
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("bookName"))));
    QQuickItem *picker = nullptr;
    QTRY_VERIFY((picker = item(QStringLiteral("bookList"))) && picker->isVisible());
    // The popup is fetched as a plain object from the object tree, while the list inside it is
    // found as an item.
    QObject *popup = page()->rootObject()->findChild<QObject *>(QStringLiteral("bookPicker"));
    QVERIFY(popup);
    // The heights in the table are unscaled, so they are multiplied by the controller's scale
    // before comparing.
    QTRY_COMPARE(popup->property("height").toReal(), height * controller()->scale());
    // Closed again because the page is shared with the tests that follow, and an open popup could
    // take their clicks.
    QMetaObject::invokeMethod(popup, "close");
}

// Walks through the selection bar with two entries. Export and delete are enabled as soon as one
// is ticked, but the label of the select-all button changes only when both are.
void TestOutlinePage::selectionBar()
{
    QList<int> ids;
    QVERIFY(showBook({{1, 1}, {2, 2}}, &ids));
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("btnSelect"))));
    QQuickItem *exporting = item(QStringLiteral("btnExport"));
    QQuickItem *deleting = item(QStringLiteral("btnDelete"));
    QQuickItem *selectAll = item(QStringLiteral("btnSelectAll"));
    QTRY_VERIFY(selectAll->isVisible());
    QVERIFY(!exporting->isEnabled());
    QVERIFY(!deleting->isEnabled());
    QCOMPARE(selectAll->property("text").toString(), QStringLiteral("全选"));

    // A click on a card ticks it in selection mode.
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(findItem(entryRow(ids.at(0)), QStringLiteral("card"))));
    QTRY_VERIFY(exporting->isEnabled());
    QVERIFY(deleting->isEnabled());
    QCOMPARE(selectAll->property("text").toString(), QStringLiteral("全选"));

    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(selectAll));
    QTRY_COMPARE(selectAll->property("text").toString(), QStringLiteral("取消"));
    // The state is 3 with every entry ticked and 0 with none, and the second click on the same
    // button takes it from one to the other.
    QCOMPARE(controller()->checkState(), 3);
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(selectAll));
    QTRY_COMPARE(controller()->checkState(), 0);
    QVERIFY(!exporting->isEnabled());

    // The export of the ticked entry.
    controller()->check(ids.at(1), true);
    QTRY_VERIFY(exporting->isEnabled());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outline.txt"));
    // The chooser answers with a path in the temporary folder, so the export runs without a file
    // dialog.
    model()->setFileChooser([&](const QString &) { return path; });
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(exporting));
    QTRY_VERIFY(QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the second entry is ticked, so the file holds the heading of its type and its text "x",
    // with no line end after it and nothing of the first entry.
    QCOMPARE(file.readAll(), QByteArray("----------情节大纲----------\nx"));

    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("btnDone"))));
    QTRY_VERIFY(item(QStringLiteral("normalBar"))->isVisible());
}

// Applying a skin and telling the page are two steps: the controller reports the new theme right
// after applyStyle, while the header's colour is checked once the signal is out. The header item
// is fetched once and has to follow both changes.
void TestOutlinePage::skinChangeRethemesThePage()
{
    QVERIFY(showBook({}));
    QQuickItem *header = item(QStringLiteral("header"));
    const QList<std::tuple<int, QString, QColor>> skins = {{STYLE_LIGHT, QStringLiteral("light"), QColor("#51A8FF")},
                                                           {STYLE_DARK, QStringLiteral("dark"), QColor("#464646")}};
    for (const auto &skin : skins) {
        CQssManager::instance()->setQssStyle(std::get<0>(skin), QStringLiteral(":/res/qss/%1.qss").arg(std::get<1>(skin)));
        CQssManager::instance()->applyStyle(std::get<0>(skin));
        QCOMPARE(controller()->getTheme(), COutlineController::themeOf(std::get<0>(skin)));
        emit CUiManager::instance()->sig_changeSkin();
        QTRY_COMPARE(header->property("color").value<QColor>(), std::get<2>(skin));
    }
}

// The positions count rows as shown, so 0 is c and 2 is a. Dropping c on a puts it below a and
// gives b, a, c; dropping a on c gives c, a, b.
void TestOutlinePage::dragDropsBelowTheTarget_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<QString>("shown");
    // Shown highest order first: c, b, a.
    QTest::newRow("down onto the last") << 0 << 2 << "bac";
    QTest::newRow("up onto the first") << 2 << 0 << "cab";
    QTest::newRow("onto itself") << 1 << 1 << "cba";
}

// Performs a whole drag with the mouse and then checks the order on the page, in memory and in the
// database.
void TestOutlinePage::dragDropsBelowTheTarget()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(QString, shown);
    const int localBookId = bookjob::insertBook(0);
    QList<int> ids;
    for (const QString &text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        ids << insertEntry(localBookId, 1, ids.size() + 1, text);
    T_Book *book = bookjob::loadBook(localBookId);
    QVERIFY(book);
    controller()->addAllItem(book);
    QList<QQuickItem *> cards;
    // The rows run against the ids: row 0 shows ids.at(2), the entry with the highest order. A
    // height above 0 means that the card has been laid out and has a usable centre.
    for (int row = 0; row < 3; ++row) {
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(entryRow(ids.at(2 - row)), QStringLiteral("card"))) && card->height() > 0);
        cards << card;
    }
    // The rows laid out one below the other before the mouse goes down.
    QTRY_VERIFY(cards.at(0)->parentItem()->y() < cards.at(1)->parentItem()->y()
                && cards.at(1)->parentItem()->y() < cards.at(2)->parentItem()->y());
    QTest::qWait(50);
    // Built by hand so that the move can carry the left button as held. The button that caused the
    // event stays NoButton, as Qt expects for moves.
    const auto send = [](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, page()->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(page(), &event);
    };
    // The dragged row follows the mouse only once the drag threshold is
    // passed, so the first step just passes it. The drop puts the dragged
    // row's top 20 pixels below the target row's top, past the 10 pixels
    // that mean "above".
    const int sign = onto < from ? -1 : 1;
    const int lag = QGuiApplication::styleHints()->startDragDistance() + 1;
    const QPoint start = centreOf(cards.at(from));
    // With rows 40 pixels apart, dragging row 0 onto row 2 gives 80 + 20 = 100, and row 2 onto row
    // 0 gives -80 + 20 = -60. The 20 is added in both directions, because the drop is below the
    // target either way.
    const int rowShift = int(cards.at(onto)->parentItem()->y() - cards.at(from)->parentItem()->y()) + 20;
    const QPoint end = start + QPoint(0, rowShift + sign * lag);
    // Through QTest, so that presses of neighbouring rows never read as a
    // double click.
    QTest::mousePress(page(), Qt::LeftButton, {}, start);
    send(QEvent::MouseMove, start + QPoint(0, sign * lag), Qt::LeftButton);
    const int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing makes the eighth step land exactly on the release point, so
        // no rounding is left over for the drop.
        send(QEvent::MouseMove, start + QPoint(0, sign * lag) + QPoint(0, rowShift) * step / steps, Qt::LeftButton);
        QTest::qWait(10);
    }
    QTest::mouseRelease(page(), Qt::LeftButton, {}, end);

    QString order;
    // Clears the text first because QTRY_COMPARE calls this again on every poll, and the letters
    // would otherwise pile up.
    const auto shownOrder = [&] {
        order.clear();
        for (int id : shownIds())
            order += book->getOutline(id)->content;
        return order;
    };
    QTRY_COMPARE(shownOrder(), shown);
    for (const T_Outline *entry : qAsConst(book->outlines)) {
        // No entry may keep a drop mark once the drag is over, and the new order has to be in the
        // database as well as in memory.
        QCOMPARE(entry->moveLine, -1);
        QCOMPARE(storedOrder(entry->localId), entry->orderNum);
        // Each card still shows its own entry.
        QTRY_COMPARE(editorOf(entry->localId)->property("text").toString(), entry->content);
    }
}

// Changes are signed and add up in today's row: 12 and then -5 store 7. A change of 0 adds nothing
// and queues no job.
void TestOutlinePage::statisticsCountsOutlineChanges()
{
    CPublicManager *store = CPublicManager::instance();
    const QString today = currentDate();
    // The row of today has to exist first; the counters in memory then start from zero under the
    // same date.
    QVERIFY(COrvaneDb::instance()->ensureTodayStatistics(store->authorInfo.uid, today));
    store->todayStatistics = T_Statistics();
    store->todayStatistics.date = today;
    const int jobsBefore = bookjob::jobRows().size();

    controller()->statistics(0);
    QCOMPARE(storedOutlineLength(store->authorInfo.uid), 0);
    QCOMPARE(bookjob::jobRows().size(), jobsBefore);

    controller()->statistics(12);
    controller()->statistics(-5);
    QCOMPARE(storedOutlineLength(store->authorInfo.uid), 7);
    const QList<T_JobData> rows = bookjob::jobRows();
    // Only growth is required, not an exact number of jobs; what matters is that the last one is
    // for the statistics.
    QVERIFY(rows.size() > jobsBefore);
    QCOMPARE(rows.last().jobType, int(WriteJob_Statistics));
}

// The numbers in the calls are local ids, so the rows rely on inserted books counting from 1 again
// after the reset in init.
void TestOutlinePage::switchingBooks_data()
{
    QTest::addColumn<bool>("alone");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("shownAfter");
    // Books: 1 shown first, 2 beside it unless alone, 3 not in the store.
    QTest::newRow("toggle to another book") << false << "toggle 2" << 2;
    QTest::newRow("toggle to an unknown book") << false << "toggle 3" << 1;
    QTest::newRow("other book removed") << false << "removed 2" << 1;
    QTest::newRow("shown book removed") << false << "removed 1" << 2;
    QTest::newRow("only book removed") << true << "removed 1" << 1;
}

// Runs the call named in the row and checks that the controller and its model agree on the book
// shown.
void TestOutlinePage::switchingBooks()
{
    QFETCH(bool, alone);
    QFETCH(QString, call);
    QFETCH(int, shownAfter);
    const int first = bookjob::insertBook(0);
    insertEntry(first, 1, 1);
    if (!alone)
        bookjob::insertBook(0);
    QVERIFY(CBookJobManager::instance()->loadBooks());
    controller()->addAllItem(CPublicManager::instance()->getBook(first));
    // Created after the first book is shown, so that its name does not count as a change.
    QSignalSpy names(controller(), &COutlineController::sigBookName);

    const QStringList parts = call.split(QLatin1Char(' '));
    const int id = parts.at(1).toInt();
    if (parts.at(0) == QLatin1String("toggle"))
        controller()->toggleBook(id);
    else
        controller()->onBookRemoved(id);
    QCOMPARE(controller()->currentBook()->localId, shownAfter);
    QCOMPARE(controller()->model()->book()->localId, shownAfter);
    // The name is announced once when another book is shown and not at all when book 1 stays, even
    // after a call that asked for a change.
    QCOMPARE(names.size(), shownAfter == 1 ? 0 : 1);
}

// The class is declared in a source file, so its moc output is included below, after the full
// declaration.
QUILLORY_TEST_MAIN(TestOutlinePage)
#include "tst_outlinepage.moc"
