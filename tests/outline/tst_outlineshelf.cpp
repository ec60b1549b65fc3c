/*
 * Signs an author in to a local service once and then works the shelf through its menu, dialog,
 * panel and ball, following one outline entry from the keyboard to the database, the service and
 * back. The tests build on each other and need their declared order: the first expects that no
 * outline was ever opened, the second creates the book, and the third opens that same book again.
 * The modal dialog is answered by a handler that must be armed before the menu entry is triggered.
 */
#include "testmain.h"

#include <QAction>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

#include "../manager/localauthor.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "outlinefixture.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"

// The outline panel of the book grid as a new author meets it, against the
// local writing service and a real database.

using namespace outline;

namespace {
const QString kPhone = QStringLiteral("13800000027");
const QString kPassword = QStringLiteral("password-27");

// Shows the shelf and returns its widget. The manager reports only success or failure, so the
// widget is looked up among the top-level windows; null means that it did not show or was not
// found.
Widget_Bookshelf *shownShelf()
{
    CPublicManager::instance()->userConf.system.pwdLockType = 0;
    if (!CUiManager::instance()->showBookshelf())
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *shelf = qobject_cast<Widget_Bookshelf *>(widget))
            return shelf;
    }
    return nullptr;
}

// Matches the exact text and does nothing when no entry has it, so a renamed entry shows only in
// the caller's later checks.
void triggerEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

// Needs no condition because these tests keep a single outline entry in the table.
QString storedOutline()
{
    return dbtest::scalar(QStringLiteral("select content from tb_outline")).toString();
}
}

class TestOutlineShelf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedBookOpensNoOutline();
    void createOutlineStartsABookOutline();
    void ballFollowsThePanel();

private:
    // Holds the service, its token and the author's id for the whole run; later tests restore the
    // id and query the service from here.
    LocalAuthor m_author;
};

void TestOutlineShelf::initTestCase()
{
    QVERIFY(m_author.signIn(kPhone, kPassword));
    CPublicManager::instance()->authorInfo.uid = int(m_author.uid);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    // The tables are emptied before the books are loaded, so the list in memory is empty too and
    // its first book is later the one the second test creates.
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(CBookJobManager::instance()->loadBooks());
}

void TestOutlineShelf::refusedBookOpensNoOutline()
{
    Widget_Bookshelf *shelf = shownShelf();
    QVERIFY(shelf);
    Widget_BookShelfList *grid = shelf->getShelfContent()->bookList();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    // Without an author the job manager refuses the book.
    CPublicManager::instance()->authorInfo.uid = 0;
    answerModal<Dialog_CreateBook>([&](Dialog_CreateBook *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Nobody's"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    triggerEntry(grid->delegate()->addMenu(), QStringLiteral("Create Outline"));
    // Put back before the first check, because a failing check leaves the function at once and the
    // following tests would run without an author.
    CPublicManager::instance()->authorInfo.uid = int(m_author.uid);
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Failed to add book"));
    // A refused book must leave neither a panel nor a current book behind, which can be told only
    // while no outline has been opened before.
    QVERIFY(!grid->outlinePanel());
    QVERIFY(!controller()->currentBook());
}

// Triggering the menu entry blocks until the dialog is answered, so the book, the panel and the
// first entry can be checked right after it.
void TestOutlineShelf::createOutlineStartsABookOutline()
{
    Widget_Bookshelf *shelf = shownShelf();
    QVERIFY(shelf);
    Widget_BookShelfList *grid = shelf->getShelfContent()->bookList();
    answerModal<Dialog_CreateBook>([&](Dialog_CreateBook *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("大纲之书"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    triggerEntry(grid->delegate()->addMenu(), QStringLiteral("Create Outline"));

    T_Book *book = controller()->currentBook();
    QVERIFY(book);
    QCOMPARE(book->bookName, QStringLiteral("大纲之书"));
    QWidget *panel = grid->outlinePanel();
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), grid);
    QVERIFY(panel->isVisible());
    // The panel starts 362 pixels left of the grid's right edge: in a grid 1000 wide, x is 638.
    QCOMPARE(panel->x(), grid->width() - 362);
    QCOMPARE(book->outlines.size(), 1);
    QCOMPARE(book->outlines.at(0)->type, 1);
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = editorOf(0)) && editor->hasActiveFocus());

    QTest::keyClicks(panel, QStringLiteral("hero meets mentor"));
    QMetaObject::invokeMethod(page()->rootObject(), "dropFocus");
    QTRY_COMPARE(storedOutline(), QStringLiteral("hero meets mentor"));

    // On the service once the queue has run, as its timer would run it.
    CJobManager::instance()->execUserJob();
    // A positive id shows that the service has accepted the entry. The longer limit allows for the
    // network round trip.
    QTRY_VERIFY_WITH_TIMEOUT(dbtest::scalar(QStringLiteral("select outlineId from tb_outline")).toInt() > 0, 10000);
    // This is the service's id of the book, not the local one, so it is read only after the first
    // run of the queue; the second run takes up jobs still waiting.
    const int bookId = dbtest::scalar(QStringLiteral("select bookId from tb_book")).toInt();
    CJobManager::instance()->execUserJob();
    LocalServiceClient client(m_author.service->baseUrl(), m_author.token);
    // Asks the service anew on every poll. An empty list yields an empty text instead of an error,
    // so the comparison just tries again.
    const auto serviceCopy = [&] {
        const QJsonArray entries = client.get(QStringLiteral("/bookoutline/outlineList"), QStringLiteral("book_id=%1").arg(bookId))
                                       .object()
                                       .value(QStringLiteral("all_outline"))
                                       .toArray();
        return entries.at(0).toObject().value(QStringLiteral("content")).toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(serviceCopy(), QStringLiteral("hero meets mentor"), 10000);

    // After a restart the book reads its entry back.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    // Taken from the list again after the reload; value(0) gives null for an empty list, which the
    // next check catches.
    T_Book *again = CPublicManager::instance()->bookList.value(0);
    QVERIFY(again);
    QCOMPARE(again->outlines.size(), 1);
    QCOMPARE(again->outlines.at(0)->content, QStringLiteral("hero meets mentor"));
}

// Panel and ball take turns: hiding the panel shows the ball, and clicking the ball brings the
// panel back. The book comes from the test before.
void TestOutlineShelf::ballFollowsThePanel()
{
    Widget_Bookshelf *shelf = shownShelf();
    QVERIFY(shelf);
    Widget_BookShelfList *grid = shelf->getShelfContent()->bookList();
    emit grid->delegate()->sig_outlinOpen(CPublicManager::instance()->bookList.value(0)->localId);
    QWidget *panel = grid->outlinePanel();
    QVERIFY(panel && panel->isVisible());
    QPushButton *ball = grid->outlineBall();
    QVERIFY(!ball->isVisible());

    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("btnHide"))));
    QTRY_VERIFY(ball->isVisible());
    QVERIFY(!panel->isVisible());
    // The ball's centre lies on the grid's right edge, so half of it is cut off: 40 wide in a grid
    // of 1000, it starts at 980.
    QCOMPARE(ball->x(), grid->width() - ball->width() / 2);

    ball->click();
    QVERIFY(panel->isVisible());
    QVERIFY(!ball->isVisible());

    // Opening a book for writing closes the panel.
    CUiManager::instance()->openCreation(CPublicManager::instance()->bookList.value(0));
    // Unlike the hide button, this leaves no ball either.
    QVERIFY(!panel->isVisible());
    QVERIFY(!ball->isVisible());
}

QUILLORY_TEST_MAIN(TestOutlineShelf)
#include "tst_outlineshelf.moc"
