/*
 * Works the memo list and the sticky memo windows with simulated keys and clicks, then checks the
 * outcome in the widgets, the local database, the job queue and the local writing service. Typed
 * text goes to a row of tb_memo and a row of tb_job; drained() lets the queue send it, and
 * serviceMemo() reads it back from the service. The signed-in author and the memo store last
 * through all tests, so memos pile up and the checks go by local id, by text or by a difference in
 * counts. initTestCase() has to sign in and make the book first, and cleanup() closes the memo
 * windows after each test.
 */
#include "testmain.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCursor>

#include <memory>

#include "../../manager/uimanagerfixture.h"
#include "../creation/authorsession.h"
#include "common/helpers.h"
#include "common/lockpassword.h"
#include "manager/cmemomanager.h"
#include "manager/cqssmanager.h"
#include "memolist_fixture.h"
#include "modalanswer.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/common/ctextedit.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/memo/memocolorpallet.h"

// Memos as a new author keeps them, against the local writing service and a
// real database: from the shelf's memo button and the writing window's F10,
// typed into sticky windows, recoloured, deleted, and saved whichever way a
// window goes.

using namespace memolist;

namespace {
const QString kPhone = QStringLiteral("13900004401");

// Returns the live settings by reference, so savePoints() and init() can switch the password lock
// through it.
T_SystemConf &system()
{
    return CPublicManager::instance()->userConf.system;
}

// The count also picks the colour of the next new window, as its remainder by 6.
int memoCount()
{
    return system().memoCount;
}

// Asks the database and not the memo store, which is how the tests tell saved text from text that
// is only typed. The result is null when the memo has no row; the deletion test relies on that.
QString storedContent(int localId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_memo where localId = %1").arg(localId)).toString();
}

// The text of the memo's queued rows: what the queue will send.
QString queuedText(int localId)
{
    // All rows of the memo are joined with a bar between them, so callers search the result with
    // contains() and do not compare it whole.
    return dbtest::scalar(QStringLiteral("select group_concat(content, '|') from tb_job where localMemoId = %1")
                              .arg(localId))
        .toString();
}

// Advances by one second per call, not with real time: a first call at 1000 returns 1001, the next
// 1002, however quickly they follow each other. No two readings are equal.
qint64 tickingClock()
{
    static qint64 now = QDateTime::currentSecsSinceEpoch();
    return ++now;
}

// Gives each queued row as type/local id/service id/content, for the warning in drained().
QString jobRows()
{
    QStringList rows;
    QSqlQuery query(QStringLiteral("select jobType, localMemoId, memoId, content from tb_job"));
    while (query.next())
        rows << QStringLiteral("%1/%2/%3/%4").arg(query.value(0).toString(), query.value(1).toString(),
                                                  query.value(2).toString(), query.value(3).toString());
    return rows.join(QLatin1Char(' '));
}

// Lets the queue send what it holds. When that does not finish, the remaining rows are logged, so
// a failed check tells which job was stuck.
bool drained()
{
    if (scenario::drainQueue(20000))
        return true;
    qWarning().noquote() << "left in the queue:" << jobRows() << bookjob::startedRequests();
    return false;
}

// The window is made active first, because a widget gets the keyboard focus only inside the active
// window. Without it there would be no focus to lose in clickAway(), and so no save.
void focusText(MemoItemWidget *window)
{
    QApplication::setActiveWindow(window);
    window->textEdit()->setFocus(Qt::MouseFocusReason);
}

// The author clicks on another window: the sticky window's text loses the focus.
void clickAway(QWidget *elsewhere)
{
    QApplication::setActiveWindow(elsewhere);
    elsewhere->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}
}

class TestMemoAuthor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void shelfButtonOpensTheList();
    void typedMemoReachesService();
    void popupRecoloursWindowAndCard();
    void colours_data();
    void colours();
    void deleteThroughTheMenu();
    void restartShowsTheSameMemos();
    void writingWindowF10AndOpeningABook();
    void refusedSaveIsWrittenLater();
    void refusedColourGoesBack();
    // Last: its final row quits.
    void savePoints_data();
    void savePoints();

private:
    MemoListWidget *openList();
    MemoItemWidget *addWindow(MemoListWidget *list);
    QJsonObject serviceMemo(int memoId);

    // Declared before the service, so it is destroyed after it: the service's state.db lies in
    // this directory.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    // Filled by the sign-in in initTestCase(); its book is the one opened in the writing window.
    authorsession::TwoChapterBook m_made;
};

void TestMemoAuthor::initTestCase()
{
    // The service must be running before the sign-in below, which also creates the book there.
    m_service = authorsession::startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    QVERIFY(authorsession::signInWithTwoChapters(*m_service, kPhone, QStringLiteral("memo book"), &m_made));
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    // Each reading a second later: every save lands in its own second, so
    // the list's order by time is the order of the author's steps.
    setServerClock(tickingClock);
}

void TestMemoAuthor::cleanupTestCase()
{
    setServerClock(nullptr);
}

// Signed in with the shelf shown; a row that signed out signs in again.
void TestMemoAuthor::init()
{
    if (CPublicManager::instance()->authorInfo.uid <= 0)
        QVERIFY(scenario::signIn(kPhone));
    // Switched off before the shelf is shown: with the lock left on by the forgotten-password row
    // of savePoints(), showBookshelf() would ask for the password.
    system().pwdLockType = 0;
    if (!UiManagerFixture::shown<Widget_Bookshelf>())
        QVERIFY(CUiManager::instance()->showBookshelf());
    QVERIFY(QTest::qWaitForWindowExposed(UiManagerFixture::window<Widget_Bookshelf>()));
}

void TestMemoAuthor::cleanup()
{
    // A test that stopped at a failed check may have left the database refusing writes. Writes
    // have to work again before closeAll(), which saves what the windows still hold.
    QSqlQuery(QStringLiteral("pragma query_only = 0")).exec();
    MemoItemManager::instance()->closeAll();
    // Destroys at once what was handed to deleteLater(), so the next test does not meet windows of
    // this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses the shelf's memo button as the author would. Null means that the list was not made or
// did not reach the screen.
MemoListWidget *TestMemoAuthor::openList()
{
    auto *shelf = UiManagerFixture::window<Widget_Bookshelf>();
    shelf->findChild<QPushButton *>(QStringLiteral("btnMemo"))->click();
    MemoListWidget *list = MemoItemManager::instance()->listWidget();
    if (!list || !QTest::qWaitForWindowExposed(list))
        return nullptr;
    return list;
}

// Presses the list's add button and returns the new window, the last one in the manager's list. If
// the number of windows did not grow by exactly one the result is null. The window has no memo
// yet: localMemoId() stays 0 until the first character is typed.
MemoItemWidget *TestMemoAuthor::addWindow(MemoListWidget *list)
{
    const int open = MemoItemManager::instance()->itemWidgets().size();
    list->findChild<QPushButton *>(QStringLiteral("btnAddMemo"))->click();
    const QList<MemoItemWidget *> windows = MemoItemManager::instance()->itemWidgets();
    return windows.size() == open + 1 ? windows.last() : nullptr;
}

// Reads the memo straight from the service with the author's token, past the program's own store
// and queue. It takes the service's id, which a memo has only once the queue has sent it. For a
// deleted memo the object comes back without content.
QJsonObject TestMemoAuthor::serviceMemo(int memoId)
{
    LocalServiceClient client(m_service->baseUrl(), CPublicManager::instance()->authorInfo.token);
    return client.get(QStringLiteral("/memo/memoDetail"), QStringLiteral("memo_id=%1").arg(memoId)).object();
}

void TestMemoAuthor::shelfButtonOpensTheList()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    QCOMPARE(list->parentWidget(), UiManagerFixture::window<Widget_Bookshelf>());
    list->findChild<QPushButton *>(QStringLiteral("btn_close_popup"))->click();
    QVERIFY(!list->isVisible());
    // The close button only hides the list, and the next press of the memo button shows the same
    // object again.
    QCOMPARE(openList(), list);
}

// Typing shows on the card at once; the save on focus loss moves the memo
// on top and the queue takes it to the service.
void TestMemoAuthor::typedMemoReachesService()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *first = addWindow(list);
    QVERIFY(first);
    QTest::keyClicks(first->textEdit(), QStringLiteral("older"));
    const int olderId = first->localMemoId();
    first->close();
    // Read after the first memo was made, because that memo counts towards the colour of the next
    // window.
    const int count = memoCount();
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    QCOMPARE(window->color(), MemoItemManager::colorAt(count % 6));
    focusText(window);
    QTest::keyClicks(window->textEdit(), QStringLiteral("buy ink"));
    // Seven characters make one memo: the first creates it and the others change its text.
    QCOMPARE(memoCount(), count + 1);
    QVERIFY(window->localMemoId() > 0);
    QCOMPARE(shownTexts(list).value(0), QStringLiteral("buy ink"));

    // The older memo, opened and typed into: its card follows at once, its
    // place only after the save.
    doubleClick(list->listView()->viewport(), cardRect(list, shownTexts(list).indexOf("older")).center());
    MemoItemWidget *oldWindow = windowOf(olderId);
    QVERIFY(oldWindow);
    focusText(oldWindow);
    oldWindow->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(oldWindow->textEdit(), QStringLiteral(" note"));
    QCOMPARE(shownTexts(list).value(1), QStringLiteral("older note"));
    QCOMPARE(storedContent(olderId), QStringLiteral("older"));
    clickAway(list);
    // The flag goes down only after a successful save, so waiting for it makes the checks of order
    // and stored text below meaningful.
    QTRY_VERIFY(!oldWindow->isModified());
    QCOMPARE(shownTexts(list).value(0), QStringLiteral("older note"));
    QCOMPARE(storedContent(olderId), QStringLiteral("older note"));

    // The service's id comes with its answer, so the queue has to be empty before memoId can be
    // above 0.
    QVERIFY(drained());
    const T_Memo *typed = CPublicManager::instance()->getMemo(window->localMemoId());
    QVERIFY(typed->memoId > 0);
    const QJsonObject served = serviceMemo(typed->memoId);
    QCOMPARE(served.value("content").toString(), QStringLiteral("buy ink"));
    QCOMPARE(served.value("color").toString(), window->color());
    QCOMPARE(serviceMemo(CPublicManager::instance()->getMemo(olderId)->memoId).value("content").toString(),
             QStringLiteral("older note"));
}

void TestMemoAuthor::popupRecoloursWindowAndCard()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    focusText(window);
    QTest::keyClicks(window->textEdit(), QStringLiteral("grey one"));
    const int localId = window->localMemoId();
    auto *button = window->findChild<QPushButton *>(QStringLiteral("btnColorPallet"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto *pallet = window->findChild<MemoColorPallet *>();
    QVERIFY(pallet);
    QTRY_VERIFY(pallet->isVisible());
    QVERIFY(button->isChecked());

    // The buttons count from 1 and the colours from 0: btnColor_2 gives colorAt(1), and btnColor_6
    // the dark colour.
    QTest::mouseClick(pallet->findChild<QPushButton *>(QStringLiteral("btnColor_6")), Qt::LeftButton);
    QCOMPARE(window->color(), MemoItemManager::kDarkColor);
    // Children of the window change their object names with the colour, ending in Dark or Light,
    // so finding them by name shows that the window has switched.
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("btnAddMemoDark")));
    QVERIFY(window->findChild<CTextEdit *>(QStringLiteral("textEditDark")));
    // Found by its text, so the check does not depend on where the list's order puts the card.
    const int row = shownTexts(list).indexOf(QStringLiteral("grey one"));
    QVERIFY(row >= 0);
    QCOMPARE(list->listView()->model()->index(row, 0).data().value<T_Memo>().color, MemoItemManager::kDarkColor);
    QCOMPARE(dbtest::scalar(QStringLiteral("select color from tb_memo where localId = %1").arg(localId)).toString(),
             MemoItemManager::kDarkColor);

    QTest::mouseClick(pallet->findChild<QPushButton *>(QStringLiteral("btnColor_2")), Qt::LeftButton);
    QCOMPARE(window->color(), MemoItemManager::colorAt(1));
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("btnAddMemoLight")));
    QVERIFY(window->findChild<CTextEdit *>(QStringLiteral("textEditLight")));
    pallet->close();
    QVERIFY(!button->isChecked());
    // Two colour changes were made to this memo; the service has to end up with the later one.
    QVERIFY(drained());
    const T_Memo *memo = CPublicManager::instance()->getMemo(localId);
    QCOMPARE(serviceMemo(memo->memoId).value("color").toString(), MemoItemManager::colorAt(1));
}

void TestMemoAuthor::colours_data()
{
    // Each letter stands for one window, opened in turn. Its offset is the distance of its colour
    // from the first window's, and added is the number of memos the row leaves behind. In "bt" the
    // blanks already make a memo, so the second window is one colour further on, and two memos are
    // added.
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("added");

    // t typed, e left empty, c a text set and cleared again, b blanks typed.
    QTest::newRow("six typed, the seventh wraps") << "ttttttt" << QList<int>{0, 1, 2, 3, 4, 5, 0} << 7;
    QTest::newRow("empty windows share one") << "eee" << QList<int>{0, 0, 0} << 0;
    QTest::newRow("a cleared text makes no memo") << "ct" << QList<int>{0, 0} << 1;
    QTest::newRow("blanks make one") << "bt" << QList<int>{0, 1} << 2;
}

// Each window is opened after the one before got what it gets.
void TestMemoAuthor::colours()
{
    QFETCH(QString, windows);
    QFETCH(QList<int>, offsets);
    QFETCH(int, added);
    MemoListWidget *list = openList();
    QVERIFY(list);
    const int start = memoCount();
    const int memos = CPublicManager::instance()->memoList.size();
    for (int i = 0; i < windows.size(); ++i) {
        MemoItemWidget *window = addWindow(list);
        QVERIFY(window);
        // With 10 memos at the start and an offset of 3 this expects colour 13 % 6 = 1. Only
        // windows that got a memo move the count on, which is why three empty ones share a colour.
        QCOMPARE(window->color(), MemoItemManager::colorAt((start + offsets.at(i)) % 6));
        const QChar what = windows.at(i);
        if (what == QLatin1Char('t'))
            QTest::keyClicks(window->textEdit(), QStringLiteral("text %1").arg(i));
        if (what == QLatin1Char('b'))
            QTest::keyClicks(window->textEdit(), QStringLiteral("   "));
        // An empty text set into the editor must not count as typing, so the window stays without
        // a memo.
        if (what == QLatin1Char('c')) {
            window->textEdit()->setPlainText(QString());
            QVERIFY(!window->localMemoId());
        }
        // The memo takes over the colour its window was opened with.
        if (window->localMemoId())
            QCOMPARE(CPublicManager::instance()->getMemo(window->localMemoId())->color, window->color());
    }
    QCOMPARE(memoCount(), start + added);
    QCOMPARE(CPublicManager::instance()->memoList.size(), memos + added);
    // Windows left empty go without a memo.
    MemoItemManager::instance()->closeAll();
    // Closing the windows neither adds a memo nor drops one.
    QCOMPARE(CPublicManager::instance()->memoList.size(), memos + added);
    QVERIFY(MemoItemManager::instance()->itemWidgets().isEmpty());
}

void TestMemoAuthor::deleteThroughTheMenu()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    focusText(window);
    QTest::keyClicks(window->textEdit(), QStringLiteral("to be deleted"));
    clickAway(list);
    const int localId = window->localMemoId();
    // The memo has to be at the service before it is deleted, or the last check of this test would
    // prove nothing.
    QVERIFY(drained());
    // Kept in a variable, since the store no longer has the memo once it is deleted.
    const int memoId = CPublicManager::instance()->getMemo(localId)->memoId;
    QCOMPARE(serviceMemo(memoId).value("content").toString(), QStringLiteral("to be deleted"));

    QMenu *menu = list->delegate()->menu();
    // Both answers are prepared before the right click, because the press may not return until the
    // menu and the message box are closed. The timer fires once the event loop runs, triggers the
    // menu's first action and closes the menu; answerModal() then presses OK.
    QTimer::singleShot(0, menu, [menu] {
        QTRY_VERIFY(menu->isVisible());
        menu->actions().first()->trigger();
        menu->close();
    });
    answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
    QWidget *viewport = list->listView()->viewport();
    // Row 0 is this memo's card: it was saved last, and the list puts the latest save on top.
    press(viewport, cardRect(list, 0).center(), Qt::RightButton);
    release(viewport, cardRect(list, 0).center(), Qt::RightButton);
    QVERIFY(!CPublicManager::instance()->getMemo(localId));
    QVERIFY(storedContent(localId).isNull());
    QVERIFY(!shownTexts(list).contains(QStringLiteral("to be deleted")));
    // The memo's window goes by deferred deletion, so it has to be carried out before windowOf()
    // can find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!windowOf(localId));
    QVERIFY(drained());
    QVERIFY(!serviceMemo(memoId).contains(QStringLiteral("content")));
}

// What a sign-in reads back: the same memos in the same order.
void TestMemoAuthor::restartShowsTheSameMemos()
{

    MemoListWidget *list = openList();
    QVERIFY(list);
    for (const QString &text : {"first kept", "second kept"}) {
        MemoItemWidget *window = addWindow(list);
        QVERIFY(window);
        QTest::keyClicks(window->textEdit(), text);
        window->close();
    }
    QStringList before = shownTexts(list);
    // The memo saved later stands on top, so the two come back in the reverse of the order they
    // were typed.
    QCOMPARE(before.mid(0, 2), (QStringList{"second kept", "first kept"}));
    // Fills the store again from the saved memos, so the comparison below sees only what was
    // really kept.
    QVERIFY(CMemoManager::instance()->reloadMemos());
    QStringList after = shownTexts(list);
    QCOMPARE(after.mid(0, 2), before.mid(0, 2));
    // Memos of one second may come back in either order among themselves.
    before.sort();
    after.sort();
    QCOMPARE(after, before);
}

void TestMemoAuthor::writingWindowF10AndOpeningABook()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    QTest::keyClicks(window->textEdit(), QStringLiteral("kept on opening"));
    const int localId = window->localMemoId();
    // The memo exists since its first character, but this later text is still only in the window,
    // so opening the book has to save it.
    QTest::keyClicks(window->textEdit(), QStringLiteral(" a book"));
    CUiManager::instance()->openCreation(m_made.book);
    auto *creation = UiManagerFixture::window<Widget_Creation>();
    QVERIFY(creation);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(MemoItemManager::instance()->itemWidgets().isEmpty());
    QVERIFY(!list->isVisible());
    QCOMPARE(storedContent(localId), QStringLiteral("kept on opening a book"));

    QTest::keyClick(creation->getContentWidget()->getTextEdit(), Qt::Key_F10);
    QTRY_VERIFY(list->isVisible());
    // The list now belongs to the writing window and no longer to the shelf, which is why closing
    // the writing window hides it.
    QCOMPARE(list->window()->parentWidget(), creation);
    CUiManager::instance()->closeCreation();
    QVERIFY(!list->isVisible());
}

// A database that refuses writes: the text stays owed and shown, a toast
// says so, and the next save once writes work stores it.
void TestMemoAuthor::refusedSaveIsWrittenLater()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    focusText(window);
    QTest::keyClicks(window->textEdit(), QStringLiteral("first"));
    const int localId = window->localMemoId();
    clickAway(list);
    // A first save must succeed before writes are refused, so that there is an older text to find
    // unchanged afterwards.
    QTRY_COMPARE(storedContent(localId), QStringLiteral("first"));
    focusText(window);
    window->textEdit()->moveCursor(QTextCursor::End);
    // SQLite then rejects writes on this connection but still answers reads, so storedContent()
    // keeps working.
    QVERIFY(QSqlQuery().exec(QStringLiteral("pragma query_only = 1")));
    QTest::keyClicks(window->textEdit(), QStringLiteral(" and more"));
    clickAway(list);
    QTRY_COMPARE(UiManagerFixture::toastOn(UiManagerFixture::window<Widget_Bookshelf>()),
                 QStringLiteral("The note could not be saved"));
    // The window stays marked as modified, which is what makes the next loss of focus try the save
    // again.
    QVERIFY(window->isModified());
    QCOMPARE(shownTexts(list).value(0), QStringLiteral("first and more"));
    QVERIFY(QSqlQuery().exec(QStringLiteral("pragma query_only = 0")));
    QCOMPARE(storedContent(localId), QStringLiteral("first"));
    // Nothing is typed this time: gaining and losing the focus is enough to save the owed text.
    focusText(window);
    clickAway(list);
    QTRY_VERIFY(!window->isModified());
    QCOMPARE(storedContent(localId), QStringLiteral("first and more"));
    // The queue may have sent the row already, in which case the text is no longer in tb_job and
    // an emptied queue is accepted instead.
    QVERIFY(queuedText(localId).contains(QStringLiteral("first and more")) || drained());
}

void TestMemoAuthor::refusedColourGoesBack()
{
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    QTest::keyClicks(window->textEdit(), QStringLiteral("colour stays"));
    const QString before = window->color();
    QVERIFY(QSqlQuery().exec(QStringLiteral("pragma query_only = 1")));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnColorPallet")), Qt::LeftButton);
    auto *pallet = window->findChild<MemoColorPallet *>();
    QTRY_VERIFY(pallet && pallet->isVisible());
    // Picks the colour after the present one, so the click is a real change. From index 5 this
    // gives (5 + 1) % 6 = 0, whose button is btnColor_1.
    const int other = (MemoItemManager::indexOfColor(before) + 1) % 6;
    QTest::mouseClick(pallet->findChild<QPushButton *>(QStringLiteral("btnColor_%1").arg(other + 1)), Qt::LeftButton);
    // The refused write must leave the window, the memo in the store and the card in the list with
    // the old colour.
    QCOMPARE(window->color(), before);
    QCOMPARE(CPublicManager::instance()->getMemo(window->localMemoId())->color, before);
    // Memos made within one second share their place in the order.
    const int row = rowOfMemo(list, window->localMemoId());
    QCOMPARE(shownTexts(list).value(row), QStringLiteral("colour stays"));
    QCOMPARE(list->listView()->model()->index(row, 0).data().value<T_Memo>().color, before);
    QTRY_COMPARE(UiManagerFixture::toastOn(UiManagerFixture::window<Widget_Bookshelf>()),
                 QStringLiteral("The note's colour could not be changed"));
    pallet->close();
}

void TestMemoAuthor::savePoints_data()
{
    // Each row names one way a window can lose its unsaved text. The rows that delete the shelf or
    // sign out are followed by init(), which shows the shelf again and signs in when needed.
    QTest::addColumn<QString>("how");
    QTest::newRow("focus out") << QStringLiteral("focus");
    QTest::newRow("close button") << QStringLiteral("close");
    QTest::newRow("closeAll") << QStringLiteral("closeAll");
    QTest::newRow("main window deleted") << QStringLiteral("deleted");
    QTest::newRow("sign-out through the forgotten password") << QStringLiteral("forgotten");
    QTest::newRow("quit") << QStringLiteral("quit");
}

// A memo created by its first character, then typed on: every way its
// window goes leaves the whole text in tb_memo and in the queue's rows.
void TestMemoAuthor::savePoints()
{
    QFETCH(QString, how);
    MemoListWidget *list = openList();
    QVERIFY(list);
    MemoItemWidget *window = addWindow(list);
    QVERIFY(window);
    focusText(window);
    // One character creates the memo and its row; what is typed next changes the window and the
    // card, but not the database.
    QTest::keyClicks(window->textEdit(), QStringLiteral("s"));
    const int localId = window->localMemoId();
    QVERIFY(localId > 0);
    QTest::keyClicks(window->textEdit(), QStringLiteral("aved ") + how);
    const QString text = QStringLiteral("saved ") + how;
    // Proves that the rest is still unsaved, so the full text found later can only come from the
    // way the window went.
    QCOMPARE(storedContent(localId), QStringLiteral("s"));

    auto *shelf = UiManagerFixture::window<Widget_Bookshelf>();
    if (how == QLatin1String("focus"))
        clickAway(list);
    if (how == QLatin1String("close"))
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnCloseLight")), Qt::LeftButton);
    if (how == QLatin1String("closeAll"))
        MemoItemManager::instance()->closeAll();
    if (how == QLatin1String("deleted"))
        delete shelf;
    if (how == QLatin1String("forgotten")) {
        // With a lock password set, showBookshelf() asks for it and the fixture answers that it is
        // forgotten. That signs the author out, so the shelf is not shown and the uid drops to 0,
        // and the memo's text has to be saved on the way.
        system().pwdLockPwd = hashLockPassword(UiManagerFixture::kPassword, kLockPasswordMinIterations);
        system().pwdLockType = 1;
        UiManagerFixture fixture;
        QVERIFY(fixture.start());
        // Set up before showBookshelf(), which brings up the unlock question.
        fixture.answerUnlock(UiManagerFixture::Forgotten);
        QVERIFY(!CUiManager::instance()->showBookshelf());
        QTRY_VERIFY(fixture.asked);
        QCOMPARE(CPublicManager::instance()->authorInfo.uid, 0);
    }
    if (how == QLatin1String("quit"))
        CUiManager::instance()->quitApp();
    QTRY_COMPARE(storedContent(localId), text);
    // Read before drained() below, which would empty the queue.
    const bool queued = queuedText(localId).contains(text);
    // After a sign-out or a quit the text must still wait in the queue. In the other rows the
    // queue goes on working and may have sent it already; there the service is asked below.
    QVERIFY2(queued || how == QLatin1String("focus") || how == QLatin1String("close") || how == "closeAll"
                 || how == "deleted",
             qPrintable(queuedText(localId)));
    // Only an author who is still signed in can have the queue sent, so the forgotten and quit
    // rows end with the check of tb_job.
    if (CPublicManager::instance()->authorInfo.uid > 0 && how != QLatin1String("quit")) {
        QVERIFY(drained());
        const T_Memo *memo = CPublicManager::instance()->getMemo(localId);
        QVERIFY(memo && memo->memoId > 0);
        QCOMPARE(serviceMemo(memo->memoId).value("content").toString(), text);
    }
}

QUILLORY_TEST_MAIN(TestMemoAuthor)
#include "tst_memoauthor.moc"
