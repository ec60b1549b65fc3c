/*
 * Drives the memo list with made-up mouse events and checks what it shows against the store in
 * memory and the tb_memo table. A test stores memos, opens the list with showList, lays it out
 * where it needs card rectangles, and aims its presses and drags by them. The manager's relays,
 * the sorted model, the card menu and the sticky windows work on the same memos in CPublicManager,
 * so cleanup closes the windows before it clears the store. Expected sizes are multiplied by the
 * display factor, and the last test starts a second run at 1.5.
 */
#include "../common/scaledrun.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QTextCursor>
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSqlQuery>
#include <QWidgetAction>

#include <memory>

#include "jobqueuefixture.h"
#include "memolist_fixture.h"
#include "modalanswer.h"
#include "ui/common/rzmessagebox.h"
#include "ui/common/widget_clienttips.h"
#include "ui/memo/cmemolistdelegate.h"
#include "ui/memo/cmemolistmodel.h"

using namespace memolist;

namespace {
constexpr int kAuthor = JobQueueFixture::kAuthor;

// Pixel sizes below are written for factor 1, multiplied by this and cut to int: at 1.5 a height
// of 228 becomes 342 and 112 becomes 168.
double factor()
{
    return DPIAdapter::instance()->scale();
}

// There is no break after the last line: lines(3) has two breaks, and cardHeights gets its line
// count back as breaks plus one.
QString lines(int count)
{
    QStringList text;
    for (int line = 0; line < count; ++line)
        text << QStringLiteral("line %1").arg(line);
    return text.join(QLatin1Char('\n'));
}

// Counts in the database, apart from the memoList in memory, so a test can tell whether a change
// reached the table.
int memoRows()
{
    return dbtest::scalar(QStringLiteral("select count(*) from tb_memo")).toInt();
}
}

class TestMemoList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void relaysWithoutListWindow();
    void proxyFollowsTheStore();
    void orders_data();
    void orders();
    void cardHeights_data();
    void cardHeights();
    void pressesOnCard_data();
    void pressesOnCard();
    void expandingOneCardCollapsesAnother();
    void dragStartsPastTwoPixels_data();
    void dragStartsPastTwoPixels();
    void doubleClickOpensOnce();
    void newWindowsOpenBesideTheList();
    void contextMenuCutCopyPaste();
    void deleteAnswers_data();
    void deleteAnswers();
    void refusedDeleteKeepsCard();
    void atFactorOneAndAHalf();

private:
    MemoListWidget *showList();
    void layOut();

    JobQueueFixture f;
    std::unique_ptr<QWidget> m_main;
};

void TestMemoList::initTestCase()
{
    QVERIFY(f.start());
}

void TestMemoList::init()
{
    QVERIFY(f.reset());
    f.signIn();
    clearStore();
}

void TestMemoList::cleanup()
{
    // The drag run of dragStartsPastTwoPixels refers to that test's local variables, so it must
    // not stay set once the test is over.
    MemoListWidget::setDragRun(nullptr);
    // If refusedDeleteKeepsCard stops at a failed check, the database still refuses writes. This
    // has to be lifted before the tests that follow store anything.
    QSqlQuery(QStringLiteral("pragma query_only = 0")).exec();
    // Closed windows may wait for a deferred delete, which is delivered by hand below. They refer
    // to memos, so the store is cleared last.
    MemoItemManager::instance()->closeAll();
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clearStore();
}

MemoListWidget *TestMemoList::showList()
{
    m_main.reset(new QWidget);
    m_main->resize(800, 800);
    MemoItemManager::instance()->showMemoList(m_main.get(), nullptr);
    MemoListWidget *list = MemoItemManager::instance()->listWidget();
    // Null stands for a missing list as well as for one not exposed in time. Callers check it with
    // QVERIFY, which can't be used in a function that returns a value.
    if (list && QTest::qWaitForWindowExposed(list))
        return list;
    return nullptr;
}

void TestMemoList::layOut()
{
    MemoListWidget *list = MemoItemManager::instance()->listWidget();
    // Lays the rows out now instead of leaving it to the view's own delayed layout. The list must
    // be open, and card rectangles read before a change are stale after this.
    list->listView()->doItemsLayout();
    QCoreApplication::processEvents();
}

void TestMemoList::relaysWithoutListWindow()
{
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("kept"), 100);
    QVERIFY(memo);
    MemoItemManager *items = MemoItemManager::instance();
    // Without a list window the three relays answer false and leave both the memory and the table
    // alone. The same update and delete succeed below once the list is open.
    QVERIFY(!items->listWidget());
    QVERIFY(!items->memoInserted(0));
    QVERIFY(!items->deleteMemo(0, memo->localId, true));
    QVERIFY(!items->updateMemo(0, memo->localId, true));
    QCOMPARE(CPublicManager::instance()->memoList.size(), 1);
    QCOMPARE(memoRows(), 1);

    MemoListWidget *list = showList();
    QVERIFY(list);
    QVERIFY(items->updateMemo(0, memo->localId, true));
    QVERIFY(items->deleteMemo(0, memo->localId, true));
    QCOMPARE(CPublicManager::instance()->memoList.size(), 0);
    // The list goes with its main window, and the relays say so again.
    m_main.reset();
    QVERIFY(!items->listWidget());
    QVERIFY(!items->memoInserted(0));
}

// Insert, update, remove and re-sort through the proxy, each announced as the
// store changes; the tester fails the test on any inconsistent signal.
void TestMemoList::proxyFollowsTheStore()
{
    QVERIFY(storeMemo(kAuthor, QStringLiteral("old"), 100));
    QVERIFY(storeMemo(kAuthor, QStringLiteral("middle"), 200));
    MemoListWidget *list = showList();
    QVERIFY(list);
    QAbstractItemModelTester tester(list->sortModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(shownTexts(list), (QStringList{"middle", "old"}));

    QVERIFY(storeMemo(kAuthor, QStringLiteral("new"), 300));
    // The store is newest first, so the memo of time 300 sits at index 0, which is the index
    // announced here.
    QVERIFY(MemoItemManager::instance()->memoInserted(0));
    QCOMPARE(shownTexts(list), (QStringList{"new", "middle", "old"}));

    // The last memo of the store is the oldest, at index 2. Setting its time tells the model
    // nothing; updateMemo announces it, and 400 then beats 300 and carries the row to the top.
    T_Memo *old = CPublicManager::instance()->memoList.last();
    old->updateTime = 400;
    QVERIFY(MemoItemManager::instance()->updateMemo(2, old->localId, false));
    QCOMPARE(shownTexts(list), (QStringList{"old", "new", "middle"}));

    // Row 1 of the list is now "new", and its delete takes the table from three rows to two.
    QVERIFY(list->deleteMemo(1, false));
    QCOMPARE(shownTexts(list), (QStringList{"old", "middle"}));
    QCOMPARE(memoRows(), 2);

    list->sortModel()->setNewestFirst(false);
    QCOMPARE(shownTexts(list), (QStringList{"middle", "old"}));
}

void TestMemoList::orders_data()
{
    QTest::addColumn<bool>("sortChecked");
    QTest::addColumn<QStringList>("shown");
    // Stored oldest first, so the store holds them newest first.
    QTest::newRow("newest first") << false << QStringList{"d 300", "c 200", "b 200", "a 100"};
    // Not the plain reverse of the row above: b and c share the time 200, and c stays ahead
    // because it stands first in the store.
    QTest::newRow("oldest first") << true << QStringList{"a 100", "c 200", "b 200", "d 300"};
}

// The sort button as the author clicks it; memos of one time keep the
// store's order both ways.
void TestMemoList::orders()
{
    QFETCH(bool, sortChecked);
    QFETCH(QStringList, shown);
    for (const QString &text : {"a 100", "b 200", "c 200", "d 300"})
        QVERIFY(storeMemo(kAuthor, text, text.mid(2).toInt()));
    MemoListWidget *list = showList();
    QVERIFY(list);
    auto *sort = list->findChild<QPushButton *>(QStringLiteral("btnSort"));
    if (sortChecked)
        sort->click();
    QCOMPARE(shownTexts(list), shown);
    // Two clicks bring back the starting direction, and memos of equal time must not have changed
    // places on the way.
    sort->click();
    sort->click();
    QCOMPARE(shownTexts(list), shown);
}

void TestMemoList::cardHeights_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("expand");
    // 0 means that the height is worked out from the font; another value is the exact height
    // before the factor.
    QTest::addColumn<int>("capAt");

    QTest::newRow("one line") << QStringLiteral("a short note") << false << 0;
    QTest::newRow("three lines") << lines(3) << false << 0;
    QTest::newRow("ten lines capped") << lines(10) << false << 112;
    QTest::newRow("expanded short") << QStringLiteral("a short note") << true << 228;
    QTest::newRow("expanded long") << lines(10) << true << 228;
}

// A card is as high as its text and its margins, at most 112 pixels; an
// expanded one 228 whatever its text; all times the factor.
void TestMemoList::cardHeights()
{
    QFETCH(QString, content);
    QFETCH(bool, expand);
    QFETCH(int, capAt);
    QVERIFY(storeMemo(kAuthor, content, 100));
    MemoListWidget *list = showList();
    QVERIFY(list);
    layOut();
    QRect card = cardRect(list, 0);
    if (expand) {
        QWidget *viewport = list->listView()->viewport();
        press(viewport, list->delegate()->buttonSquare(card).center());
        release(viewport, list->delegate()->buttonSquare(card).center());
        layOut();
        // The rectangle read before the click describes the collapsed card, so it is read again
        // after the layout.
        card = cardRect(list, 0);
    }
    if (capAt > 0) {
        QCOMPARE(card.height(), int(capAt * factor()));
        return;
    }
    QFont font(QStringLiteral("微软雅黑"));
    // Cut to whole pixels: 15 at a factor of 1.5 gives 22.
    font.setPixelSize(int(15 * factor()));
    const QFontMetrics metrics(font);
    // With a line spacing of 20 at factor 1, one line gives 58 + 20 = 78, while three give 118 and
    // are held at 112.
    const int lineCount = content.count(QLatin1Char('\n')) + 1;
    // The text is measured in the scaled font and scaled once more.
    const int expected = qMin(int((58 + lineCount * metrics.lineSpacing()) * factor()), int(112 * factor()));
    // Allows one pixel of rounding for each line and two more, so 5 for three lines.
    QVERIFY2(qAbs(card.height() - expected) <= lineCount + 2,
             qPrintable(QStringLiteral("%1 against %2").arg(card.height()).arg(expected)));
}

void TestMemoList::pressesOnCard_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("expanded");

    QTest::newRow("on the card") << QStringLiteral("card") << false << true << false;
    // A press in the gap marks the view with its Invalid property and selects nothing, while one
    // on the button square both selects the card and expands it.
    QTest::newRow("in the gap") << QStringLiteral("gap") << true << false << false;
    QTest::newRow("on the button square") << QStringLiteral("button") << false << true << true;
}

void TestMemoList::pressesOnCard()
{
    QFETCH(QString, where);
    QFETCH(bool, invalid);
    QFETCH(bool, selected);
    QFETCH(bool, expanded);
    QVERIFY(storeMemo(kAuthor, QStringLiteral("second"), 100));
    QVERIFY(storeMemo(kAuthor, QStringLiteral("first"), 200));
    MemoListWidget *list = showList();
    QVERIFY(list);
    layOut();
    const QRect card = cardRect(list, 0);
    const int collapsed = card.height();
    // A row's rectangle covers the card and the gap under it. Three pixels above its bottom edge
    // is still inside the row but no longer on the card.
    QPoint at = card.center();
    if (where == QLatin1String("gap"))
        at = QPoint(card.center().x(), card.bottom() - 3);
    if (where == QLatin1String("button"))
        at = list->delegate()->buttonSquare(card).center();
    QWidget *viewport = list->listView()->viewport();
    press(viewport, at);
    release(viewport, at);
    layOut();
    QCOMPARE(list->listView()->property("Invalid").toBool(), invalid);
    QCOMPARE(list->listView()->selectionModel()->hasSelection(), selected);
    QCOMPARE(cardRect(list, 0).height(), expanded ? int(228 * factor()) : collapsed);
}

void TestMemoList::expandingOneCardCollapsesAnother()
{
    QVERIFY(storeMemo(kAuthor, QStringLiteral("second"), 100));
    QVERIFY(storeMemo(kAuthor, QStringLiteral("first"), 200));
    MemoListWidget *list = showList();
    QVERIFY(list);
    layOut();
    const int collapsed = cardRect(list, 0).height();
    QWidget *viewport = list->listView()->viewport();
    // The rectangle is read anew at each click, because an expanded card 0 pushes card 1 down and
    // an older position would miss its button.
    auto clickButton = [&](int row) {
        const QPoint at = list->delegate()->buttonSquare(cardRect(list, row)).center();
        press(viewport, at);
        release(viewport, at);
        layOut();
    };
    clickButton(0);
    QCOMPARE(cardRect(list, 0).height(), int(228 * factor()));
    clickButton(1);
    QCOMPARE(cardRect(list, 0).height(), collapsed);
    QCOMPARE(cardRect(list, 1).height(), int(228 * factor()));
    clickButton(1);
    // The height was measured on row 0 and serves for row 1 too, because both memos are a single
    // line.
    QCOMPARE(cardRect(list, 1).height(), collapsed);
}

void TestMemoList::dragStartsPastTwoPixels_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("inGap");
    QTest::addColumn<bool>("dragged");

    // The rows are named for the sum of both axes: 1 + 1 = 2 starts nothing, 2 + 1 = 3 starts a
    // drag.
    QTest::newRow("2 px") << QPoint(1, 1) << false << false;
    QTest::newRow("3 px") << QPoint(2, 1) << false << true;
    QTest::newRow("3 px straight down") << QPoint(0, 3) << false << true;
    QTest::newRow("from the gap") << QPoint(10, 0) << true << false;
}

// The drag carries the memo's local id alone, shows the window at 178/255
// of its opacity and leaves the window where the image was at the release.
void TestMemoList::dragStartsPastTwoPixels()
{
    QFETCH(QPoint, move);
    QFETCH(bool, inGap);
    QFETCH(bool, dragged);
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("drag me"), 100, QStringLiteral("#B1F5EF"));
    QVERIFY(memo);
    MemoListWidget *list = showList();
    QVERIFY(list);
    layOut();
    int drags = 0;
    QStringList formats;
    QByteArray payload;
    QImage image;
    QPoint hotSpot;
    const QPoint releasedAt(640, 420);
    // Takes the place of the drag itself. The values are copied out of the QDrag during the call,
    // and the point returned is taken as the place of the release.
    MemoListWidget::setDragRun([&](QDrag *drag) {
        ++drags;
        formats = drag->mimeData()->formats();
        payload = drag->mimeData()->data(MemoListWidget::kDragFormat);
        image = drag->pixmap().toImage();
        hotSpot = drag->hotSpot();
        return releasedAt;
    });
    const QRect card = cardRect(list, 0);
    const QPoint start = inGap ? QPoint(card.center().x(), card.bottom() - 3) : card.center();
    QWidget *viewport = list->listView()->viewport();
    press(viewport, start);
    dragMove(viewport, start + move);
    release(viewport, start + move);
    if (!dragged) {
        QCOMPARE(drags, 0);
        QVERIFY(!windowOf(memo->localId));
        return;
    }
    QCOMPARE(drags, 1);
    QCOMPARE(formats, QStringList{MemoListWidget::kDragFormat});
    QCOMPARE(payload, QByteArray::number(memo->localId));
    MemoItemWidget *window = windowOf(memo->localId);
    QVERIFY(window);
    QCOMPARE(image.size(), window->size());
    QCOMPARE(hotSpot, QPoint(image.width() / 2, 23));
    // The title row is drawn opaque in the memo's colour.
    const QColor title = image.pixelColor(image.width() / 2, 30);
    // An opaque pixel painted at 178/255 has an alpha of 178; one step is allowed for rounding.
    QVERIFY2(qAbs(title.alpha() - 178) <= 1, qPrintable(QString::number(title.alpha())));
    QVERIFY(window->isVisible());
    // The same offset as the hot spot, so the window lands where the image was: its top is at 420
    // - 23 = 397.
    QCOMPARE(window->pos(), releasedAt - QPoint(image.width() / 2, 23));

    // The memo is open now: a second drag starts nothing.
    press(viewport, start);
    dragMove(viewport, start + move);
    QCOMPARE(drags, 1);
}

void TestMemoList::doubleClickOpensOnce()
{
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("open me"), 100, QStringLiteral("#C6C6FC"));
    QVERIFY(memo);
    MemoListWidget *list = showList();
    QVERIFY(list);
    layOut();
    QWidget *viewport = list->listView()->viewport();
    doubleClick(viewport, cardRect(list, 0).center());
    MemoItemWidget *window = windowOf(memo->localId);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->textEdit()->toPlainText(), QStringLiteral("open me"));
    QCOMPARE(window->color(), QStringLiteral("#C6C6FC"));
    // A window opened by double-click stands in the middle of the screen's free area. Halving odd
    // sizes loses a remainder, hence the tolerance of 2 below.
    const QPoint offCentre = window->geometry().center() - window->screen()->availableGeometry().center();
    QVERIFY(offCentre.manhattanLength() <= 2);
    doubleClick(viewport, cardRect(list, 0).center());
    QCOMPARE(MemoItemManager::instance()->itemWidgets().size(), 1);
}

// Beside the list window, each further one a step lower and to the right,
// in one colour while neither has text; closeAll closes them and the list.
void TestMemoList::newWindowsOpenBesideTheList()
{
    MemoListWidget *list = showList();
    QVERIFY(list);
    auto *add = list->findChild<QPushButton *>(QStringLiteral("btnAddMemo"));
    add->click();
    add->click();
    const QList<MemoItemWidget *> windows = MemoItemManager::instance()->itemWidgets();
    QCOMPARE(windows.size(), 2);
    // QRect's right() is left + width - 1, so one more is the first column beside the frame: left
    // 100 and width 300 give 399, and the window opens at 400.
    const QPoint beside(list->frameGeometry().right() + 1, list->frameGeometry().top());
    QCOMPARE(windows.at(0)->pos(), beside);
    const int step = int(24 * factor());
    QCOMPARE(windows.at(1)->pos(), beside + QPoint(step, step));
    QCOMPARE(windows.at(0)->color(), windows.at(1)->color());

    MemoItemManager::instance()->closeAll();
    QVERIFY(MemoItemManager::instance()->itemWidgets().isEmpty());
    QVERIFY(!list->isVisible());
    QCOMPARE(CPublicManager::instance()->memoList.size(), 0);
}

// The text's own menu: cut and copy only with a selection, the clipboard's
// plain text pasted at the cursor.
void TestMemoList::contextMenuCutCopyPaste()
{
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("first line\nsecond line"), 100);
    QVERIFY(memo);
    MemoItemWidget *window = MemoItemManager::instance()->creatItemWidget();
    window->setMemo(memo);
    CTextEdit *text = window->textEdit();
    auto *menu = window->findChild<QMenu *>(QStringLiteral("memoMenu"));
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    // The answer is queued before the menu is asked for, because the emit comes back only after
    // the menu has closed. The enabled states are taken before the entry is triggered, so they
    // show the menu as it opened; a disabled entry is left alone.
    auto choose = [&](int entry, QList<bool> *enabled) {
        QTimer::singleShot(0, menu, [&, entry, enabled] {
            QTRY_VERIFY(menu->isVisible());
            for (QAction *action : actions)
                enabled->append(action->isEnabled());
            if (actions.at(entry)->isEnabled())
                actions.at(entry)->trigger();
            // Triggering an action from code doesn't close the menu, and an open one would hold up
            // the emit.
            menu->close();
        });
        emit text->customContextMenuRequested(QPoint(5, 5));
    };

    QApplication::clipboard()->clear();
    QList<bool> enabled;
    choose(1, &enabled);
    QCOMPARE(enabled, (QList<bool>{false, false, false}));

    QTextCursor cursor = text->textCursor();
    // Position 6 is the start of "line" and 17 the space after "second", so the 11 selected
    // characters run across the line break.
    cursor.setPosition(6);
    cursor.setPosition(17, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    enabled.clear();
    choose(1, &enabled);
    QCOMPARE(enabled, (QList<bool>{true, true, false}));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line\nsecond"));

    enabled.clear();
    // Cutting 6 to 17 leaves "first " and " line", hence the two spaces. The memo's content
    // follows the text at once, with no separate save.
    choose(0, &enabled);
    QCOMPARE(text->toPlainText(), QStringLiteral("first  line"));
    QCOMPARE(memo->content, QStringLiteral("first  line"));

    text->moveCursor(QTextCursor::End);
    enabled.clear();
    // The cut took the selection away and left the clipboard filled, so paste is now the one entry
    // enabled.
    choose(2, &enabled);
    QCOMPARE(enabled, (QList<bool>{false, false, true}));
    QCOMPARE(text->toPlainText(), QStringLiteral("first  lineline\nsecond"));
    QVERIFY(window->isModified());
}

void TestMemoList::deleteAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("OK") << QStringLiteral("OK") << true;
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
}

// The card's right-click menu, its one entry and the question, with the
// memo's sticky window open.
void TestMemoList::deleteAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, deleted);
    QVERIFY(storeMemo(kAuthor, QStringLiteral("other"), 100));
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("delete me"), 200);
    QVERIFY(memo);
    // Copied now, because the memo is gone after a confirmed delete while its id is still compared
    // below.
    const int localId = memo->localId;
    MemoListWidget *list = showList();
    QVERIFY(list);
    layOut();
    QWidget *viewport = list->listView()->viewport();
    doubleClick(viewport, cardRect(list, 0).center());
    QVERIFY(windowOf(localId));

    QMenu *menu = list->delegate()->menu();
    // Both answers are lined up before the right press below: the press opens the menu, its entry
    // asks the question, and the test gets control back only when both are done.
    QTimer::singleShot(0, menu, [menu] {
        QTRY_VERIFY(menu->isVisible());
        menu->actions().first()->trigger();
        menu->close();
    });
    QString question;
    answerModal<RzMessageBox>([&](RzMessageBox *box) {
        question = box->findChild<QLabel *>(QStringLiteral("label"))->text();
        if (answer == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            clickAnswer(box, answer);
    });
    // In the gap: the menu still opens for that row.
    const QRect card = cardRect(list, 0);
    const QPoint gap(card.center().x(), card.bottom() - 3);
    press(viewport, gap, Qt::RightButton);
    release(viewport, gap, Qt::RightButton);
    QCOMPARE(question, QStringLiteral("Do you want to delete the current note?"));
    QCOMPARE(menu->property("localMemoId").toInt(), localId);
    QCOMPARE(memoRows(), deleted ? 1 : 2);
    QCOMPARE(shownTexts(list), deleted ? QStringList{"other"} : (QStringList{"delete me", "other"}));
    // A closed window can exist until its deferred delete is delivered, and windowOf is asked
    // about it next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(windowOf(localId) != nullptr, !deleted);
}

// A database that refuses the delete keeps the memo, its card and its
// window, and says so.
void TestMemoList::refusedDeleteKeepsCard()
{
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("stays"), 100);
    QVERIFY(memo);
    MemoListWidget *list = showList();
    QVERIFY(list);
    QAbstractItemModelTester tester(list->sortModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // SQLite now refuses writes on this connection while reads still work.
    QVERIFY(QSqlQuery().exec(QStringLiteral("pragma query_only = 1")));
    // True says that the list took the call, not that the memo was deleted.
    QVERIFY(MemoItemManager::instance()->deleteMemo(0, memo->localId, false));
    QCOMPARE(shownTexts(list), QStringList{"stays"});
    QCOMPARE(CPublicManager::instance()->memoList.size(), 1);
    QVERIFY(QSqlQuery().exec(QStringLiteral("pragma query_only = 0")));
    QCOMPARE(memoRows(), 1);
}

void TestMemoList::atFactorOneAndAHalf()
{
    // The scaled run comes through this test too; skipping it there keeps that run from starting
    // another.
    if (factor() != 1.0)
        QSKIP("this is the run at 1.5");
    const QByteArray failures = ScaledRun::failuresAt(1.5);
    QVERIFY2(failures.isEmpty(), failures.constData());
}

QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestMemoList)
#include "tst_memolist.moc"
