/*
 * Exercises the recycle bin dialog over a real database and a local writing service, comparing
 * what the author sees with what is stored. A typical test inserts rows into tb_book, calls
 * loadBooks so that the lists in CPublicManager match them, and then builds the dialog. Menu
 * choices are made with mouse events and a replaced menu runner, and the answer to the
 * confirmation is arranged beforehand, because the choice does not return until the box is closed.
 * The drawing tests paint one row through the delegate into an image and compare its pixels.
 */
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimeZone>
#include <QWidgetAction>

#include <ctime>
#include <memory>

#include "../../manager/bookjobfixture.h"
#include "../../manager/localauthor.h"
#include "bookshelfwindow.h"
#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "screenshots.h"
#include "ui/bookshelf/bookrecycleitem.h"
#include "ui/bookshelf/bookshelf_book.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/cbookrecycledelegate.h"
#include "ui/bookshelf/cbookrecyclemodel.h"
#include "ui/bookshelf/ciconbutton.h"
#include "ui/bookshelf/dialog_bookrecycle.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/common/rzmessagebox.h"

// The book recycle bin against a real database and the local writing
// service: its pages, the confirmations, a refused delete or restore, the
// row's mouse handling and its drawing.

using namespace bookjob;

namespace {
const QString kPhone = QStringLiteral("13800000048");
const QString kPassword = QStringLiteral("password-48");
// 2026-12-27 15:30:00 in Shanghai, 07:30:00 UTC.
const qint64 kBinTime = 1798356600;

// The time testClock reports, in seconds since the epoch like kBinTime. A test sets it before each
// delete, so the time a book goes into the bin is known exactly.
qint64 s_clock = 0;
qint64 testClock()
{
    return s_clock;
}

// Adds one book row and returns its local id. Status 1 puts the book on the shelf and 0 in the
// bin; for a binned book updateTime is the moment it went in. The name is pasted into the SQL
// between single quotes, so it must not hold one itself. The lists in memory know nothing of the
// row until loadBooks runs.
int insertBook(qint64 uid, const QString &name, int status, int bookId = 0, int words = 0, int updateTime = 0)
{
    return insertRow(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId,wordNum,updateTime) "
                                    "values(%1,'%2',%3,%4,%5,%6)")
                         .arg(uid)
                         .arg(name)
                         .arg(status)
                         .arg(bookId)
                         .arg(words)
                         .arg(updateTime));
}

QString pageName(const Dialog_BookRecycle &dialog)
{
    return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget()->objectName();
}

QListView *binList(const Dialog_BookRecycle &dialog)
{
    return dialog.findChild<QListView *>(QStringLiteral("listView"));
}

// In viewport coordinates, so the mouse events must go to the list's viewport and not to the list
// itself.
QPoint rowCentre(QListView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

// Chooses the menu entry (0 restore, 1 delete) for the row under the
// pointer, as the author does.
// The loaded books count their words from their chapters; these have none.
void setWordCounts(const QList<int> &counts)
{
    // Call this after loadBooks, which sets the counts anew, and before the dialog is built.
    // Counts go by position in the bin, newest book first after a load: {4500, 300} gives 4500 to
    // the newer of two books. Surplus counts are ignored.
    const QList<T_Book *> &books = CPublicManager::instance()->recycledBookList;
    for (int i = 0; i < counts.size() && i < books.size(); ++i)
        books.at(i)->wordNum = counts.at(i);
}

// The runner takes the place of showing the menu and triggers the entry directly, so no popup
// waits for input. The confirmation opens inside that trigger: call answerModal first, and by the
// time this returns the box has been answered and the book handled or kept.
void chooseFromMenu(Dialog_BookRecycle &dialog, int row, int entry)
{
    dialog.delegate()->setMenuRunner([entry](QMenu *menu, const QPoint &) { menu->actions().at(entry)->trigger(); });
    QListView *list = binList(dialog);
    // The release is what opens the menu; the press goes first so that the list sees a complete
    // right click.
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, rowCentre(list, row));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, rowCentre(list, row));
}

// One row of the bin as the delegate paints it over white, 572 x 50 with
// the separator below.
QImage renderRow(QListView *list, CBookRecycleDelegate *delegate, int row)
{
    // The image is larger than the row on purpose. Its height of 52 takes in the separator at y =
    // 50, just below the rectangle's last line at 49, and its width of 640 takes in the time
    // column, which ends at x = 611, beyond the rectangle's 572.
    QImage image(640, 52, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = QRect(0, 0, 572, 50);
    delegate->paint(&painter, option, list->model()->index(row, 0));
    return image;
}

// The text as the delegate's font draws it, left-aligned in that column.
QImage renderText(const QString &text, const QRect &column)
{
    // The text is drawn on an image of the same size as renderRow's and cropped afterwards, so the
    // glyphs fall on the same pixel positions as in the row. Drawing straight into a column-sized
    // image could smooth the edges differently.
    QImage image(640, 52, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    painter.setFont(font);
    // This is the text colour of the light theme, so a comparison with a painted row holds only
    // while that theme is applied.
    painter.setPen(QColor("#424242"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawText(column, Qt::AlignLeft | Qt::AlignVCenter, text);
    return image.copy(column);
}

// The same text in the same place: no more than a few pixels differ by more
// than the smoothing of glyph edges does.
bool sameInk(const QImage &drawn, const QImage &wanted)
{
    // The loops below read both images at the same coordinates, so equal sizes are a precondition
    // for them.
    if (drawn.size() != wanted.size())
        return false;
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y);
            const QColor b = wanted.pixelColor(x, y);
            // The three channel differences are summed and the comparison adds 0 or 1. A pixel of
            // full #424242 ink where white is wanted differs by 3 x 189 = 567 and counts; one that
            // is 40 off in each channel sums to 120 and does not.
            differing += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 120;
        }
    }
    return differing <= 3;
}
}

// The tests share one signed-in author and one service, while the book tables and the loaded lists
// are emptied before each test. Slots ending in _data supply the rows for the slot of the same
// name.
class TestBookRecycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyBinShowsItsPage();
    void rowsAreTheRecycledBooks();
    void confirmation_data();
    void confirmation();
    void refusalKeepsTheRow_data();
    void refusalKeepsTheRow();
    void onlyARightReleaseOpensTheMenu();
    void escapeAndTitleBarClose();
    void rowColours_data();
    void rowColours();
    void rowTexts();
    void restoreAndDeleteFromTheShelf();

private:
    QStringList serviceBooks();

    LocalAuthor m_author;
};

void TestBookRecycle::initTestCase()
{
    // The zone is set before any time is turned into text, and tzset makes the C library take it
    // up. The expected 15:30:00 in rowTexts depends on it, whatever zone the machine is in.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    QVERIFY(m_author.signIn(kPhone, kPassword));
    // Books are inserted under this author's uid, so the manager must hold the same uid before the
    // first loadBooks.
    CPublicManager::instance()->authorInfo.uid = int(m_author.uid);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    CQssManager *qss = CQssManager::instance();
    qss->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    qss->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    qss->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    qss->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    // Light is the theme every test starts from; rowColours switches away from it and comes back.
    qss->applyStyle(STYLE_LIGHT);
}

void TestBookRecycle::init()
{
    QVERIFY(dbtest::clearBookTables());
    // Loading from the emptied tables also empties the lists in memory, which would otherwise
    // still hold the previous test's books.
    QVERIFY(CBookJobManager::instance()->loadBooks());
}

void TestBookRecycle::cleanup()
{
    // This also runs after a test that stopped at a failed check, so neither the test clock nor a
    // refusing trigger reaches the next one. With "if exists" the statements succeed for tests
    // that created no trigger or have already dropped it.
    setServerClock(nullptr);
    QVERIFY(dbtest::execAll({QStringLiteral("drop trigger if exists refuse_delete"),
                             QStringLiteral("drop trigger if exists refuse_update")}));
}

// Reads the service's own state rather than the local database, so a test can tell whether a
// change has really arrived there. Each entry starts with "book " and the id, since the
// indentation is trimmed off.
QStringList TestBookRecycle::serviceBooks()
{
    QStringList books;
    m_author.service->withState([&](ServiceState &state) {
        for (const QString &line : state.describe(m_author.uid)) {
            if (line.startsWith(QLatin1String("  book ")))
                books << line.trimmed();
        }
    });
    return books;
}

void TestBookRecycle::emptyBinShowsItsPage()
{
    Dialog_BookRecycle dialog;
    QCOMPARE(pageName(dialog), QStringLiteral("pageDefault"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelExplain"))->text(), QStringLiteral("这里还没有内容哦"));
    QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("CommonWidgetBg"))->parent(), &dialog);
    QCOMPARE(dialog.model()->rowCount(), 0);
}

// As loaded, newest first; each row shows the time the book went in.
void TestBookRecycle::rowsAreTheRecycledBooks()
{
    // The shelf book must not turn up in the bin: three books are stored, and two rows are
    // expected below.
    insertBook(m_author.uid, QStringLiteral("on the shelf"), 1);
    const int older = insertBook(m_author.uid, QStringLiteral("older"), 0, 0, 300, int(kBinTime - 60));
    const int newer = insertBook(m_author.uid, QStringLiteral("newer"), 0, 0, 4500, int(kBinTime));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    setWordCounts({4500, 300});
    Dialog_BookRecycle dialog;
    // The tester watches the model from here on and reports a breach of the item model rules as a
    // failure of this test.
    QAbstractItemModelTester tester(dialog.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(pageName(dialog), QStringLiteral("pageList"));
    QCOMPARE(dialog.model()->rowCount(), 2);
    const auto row = [&](int i) { return dialog.model()->index(i).data().value<BookRecycleItem>(); };
    // The older book was inserted first, so this order comes from the times and not from the local
    // ids.
    QCOMPARE(row(0).localBookId, newer);
    QCOMPARE(row(0).bookName, QStringLiteral("newer"));
    QCOMPARE(row(0).wordCount, 4500);
    QCOMPARE(row(0).deleteTime, int(kBinTime));
    QCOMPARE(row(1).localBookId, older);
    QVERIFY(!dialog.model()->index(0).data(Qt::EditRole).isValid());
    // A row has no children: the model is a flat list, and asking below a valid index must give 0.
    QCOMPARE(dialog.model()->rowCount(dialog.model()->index(0)), 0);
}

void TestBookRecycle::confirmation_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("status");  // of the book afterwards; -1 for gone
    // Entry 0 restores and entry 1 deletes. A restored book has status 1 afterwards, a refused
    // question leaves it at 0, and a deleted one has no row left.
    QTest::newRow("restore, OK") << 0 << "OK" << "Are you sure to restore old?" << 1;
    QTest::newRow("restore, Cancel") << 0 << "Cancel" << "Are you sure to restore old?" << 0;
    QTest::newRow("restore, closed") << 0 << "close" << "Are you sure to restore old?" << 0;
    QTest::newRow("delete, OK") << 1 << "OK" << "Are you sure to delete old?" << -1;
    QTest::newRow("delete, Cancel") << 1 << "Cancel" << "Are you sure to delete old?" << 0;
    QTest::newRow("delete, Escape") << 1 << "Escape" << "Are you sure to delete old?" << 0;
}

void TestBookRecycle::confirmation()
{
    QFETCH(int, entry);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(int, status);
    insertBook(m_author.uid, QStringLiteral("shelf"), 1);
    const int localId = insertBook(m_author.uid, QStringLiteral("old"), 0, 0, 10, int(kBinTime));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Dialog_BookRecycle dialog;
    QAbstractItemModelTester tester(dialog.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString text;
    // The text is kept in a local variable and compared after the choice, because a failed
    // QCOMPARE inside the lambda would leave only the lambda and let the test run on.
    answerModal<RzMessageBox>([&](RzMessageBox *box) {
        text = box->textLabel()->text();
        if (answer == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            clickAnswer(box, answer);
    });
    chooseFromMenu(dialog, 0, entry);
    QCOMPARE(text, asked);
    // A query that finds no row gives an invalid value. It is mapped to -1, since toInt alone
    // would give 0 and make a deleted book look like one still in the bin.
    const QVariant stored = dbtest::scalar(QStringLiteral("select status from tb_book where localId=%1").arg(localId));
    QCOMPARE(stored.isValid() ? stored.toInt() : -1, status);
    // Restoring (1) and deleting (-1) both take the book out of the bin; 0 means it stayed. The
    // model, the list in memory and the visible page must all agree on that.
    const bool gone = status != 0;
    QCOMPARE(dialog.model()->rowCount(), gone ? 0 : 1);
    QCOMPARE(CPublicManager::instance()->recycledBookList.size(), gone ? 0 : 1);
    QCOMPARE(pageName(dialog), gone ? QStringLiteral("pageDefault") : QStringLiteral("pageList"));
    if (status == 1)
        QCOMPARE(CPublicManager::instance()->bookList.first()->localId, localId);
}

void TestBookRecycle::refusalKeepsTheRow_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("told");
    // Each trigger makes SQLite abort the statement behind one menu entry: a delete removes the
    // row from tb_book, and a restore updates it.
    QTest::newRow("delete") << 1
                            << "create trigger refuse_delete before delete on tb_book "
                               "begin select raise(abort, 'refused'); end"
                            << "The book could not be deleted";
    QTest::newRow("restore") << 0
                             << "create trigger refuse_update before update on tb_book "
                                "begin select raise(abort, 'refused'); end"
                             << "The book could not be restored";
}

// The store keeps the book, so the view keeps its row, and the author is told.
void TestBookRecycle::refusalKeepsTheRow()
{
    QFETCH(int, entry);
    QFETCH(QString, trigger);
    QFETCH(QString, told);
    insertBook(m_author.uid, QStringLiteral("first"), 0, 0, 10, int(kBinTime));
    // The times fall by ten seconds from book to book, so the loaded order is first, second, third
    // and this one is the middle row. Removing a wrong index would then show in the neighbours.
    const int second = insertBook(m_author.uid, QStringLiteral("second"), 0, 0, 20, int(kBinTime - 10));
    insertBook(m_author.uid, QStringLiteral("third"), 0, 0, 30, int(kBinTime - 20));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    // The trigger comes after the inserts and the load, so the author's own choice is the
    // statement it meets.
    QVERIFY(dbtest::exec(trigger));
    Dialog_BookRecycle dialog;
    QAbstractItemModelTester tester(dialog.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy would catch a row that was removed and put back again, which the row count alone
    // would not show.
    QSignalSpy removed(dialog.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
    chooseFromMenu(dialog, 1, entry);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(dialog.model()->rowCount(), 3);
    QCOMPARE(dialog.model()->index(1).data().value<BookRecycleItem>().localBookId, second);
    QCOMPARE(CPublicManager::instance()->recycledBookList.size(), 3);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), told);
    QCOMPARE(pageName(dialog), QStringLiteral("pageList"));

    // Once the database takes it again, the middle row goes and the rows
    // round it stay in their places.
    QVERIFY(dbtest::execAll({QStringLiteral("drop trigger if exists refuse_delete"),
                             QStringLiteral("drop trigger if exists refuse_update")}));
    // The answer is arranged anew for the second confirmation box.
    answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
    chooseFromMenu(dialog, 1, entry);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(dialog.model()->rowCount(), 2);
    QCOMPARE(dialog.model()->index(0).data().value<BookRecycleItem>().bookName, QStringLiteral("first"));
    QCOMPARE(dialog.model()->index(1).data().value<BookRecycleItem>().bookName, QStringLiteral("third"));
}

// A left click neither selects nor opens; a right press alone opens
// nothing; the right release opens the row's menu at the pointer.
void TestBookRecycle::onlyARightReleaseOpensTheMenu()
{
    const int localId = insertBook(m_author.uid, QStringLiteral("kept"), 0, 0, 10, int(kBinTime));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Dialog_BookRecycle dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QList<QPoint> opened;
    QVariantList names;
    // The runner records the call instead of showing the menu. The menu carries its row in the
    // properties bookName, localBookId and index, which are set by the time the runner is called.
    dialog.delegate()->setMenuRunner([&](QMenu *menu, const QPoint &pos) {
        opened << pos;
        names << menu->property("bookName") << menu->property("localBookId") << menu->property("index");
    });
    QListView *list = binList(dialog);
    const QPoint centre = rowCentre(list, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, centre);
    // Checked between press and release: a menu opened by the press would already have been
    // recorded here.
    QVERIFY(opened.isEmpty());
    QVERIFY(!list->selectionModel()->hasSelection());
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, centre);
    // Comparing whole lists also proves that the menu opened once: a second opening would add a
    // point here and three more values to names. The position is in global coordinates, as a popup
    // needs.
    QCOMPARE(opened, QList<QPoint>{list->viewport()->mapToGlobal(centre)});
    QCOMPARE(names, (QVariantList{QStringLiteral("kept"), localId, 0}));
    QCOMPARE(dialog.delegate()->menu()->actions().at(0)->text(), QStringLiteral("Restore"));
    // The delete entry is a widget of its own inside a QWidgetAction; for a plain action the cast
    // gives null and the check below fails.
    auto *remove = qobject_cast<QWidgetAction *>(dialog.delegate()->menu()->actions().at(1));
    QVERIFY(remove);
    QCOMPARE(remove->defaultWidget()->objectName(), QStringLiteral("menuItem"));
}

void TestBookRecycle::escapeAndTitleBarClose()
{
    {
        Dialog_BookRecycle dialog;
        // exec blocks, so the key press is queued first and is delivered by the dialog's own event
        // loop.
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    Dialog_BookRecycle dialog;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QPushButton *>(QStringLiteral("btn_close_popup"))->click();
    });
    // The title bar button ends the dialog with Accepted, where Escape gives Rejected, so a caller
    // can tell the two apart by exec's result.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

void TestBookRecycle::rowColours_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("line");
    QTest::newRow("light") << int(STYLE_LIGHT) << QColor("#424242") << QColor("#EAEAEA");
    QTest::newRow("kraft") << int(STYLE_KRAFT) << QColor("#424242") << QColor("#EAEAEA");
    QTest::newRow("dark") << int(STYLE_DARK) << QColor("#999999") << QColor("#2E2E2E");
    // With the custom flag added to dark the row keeps the dark colours, so the delegate has to
    // look at the base theme and not compare the whole value with STYLE_DARK.
    QTest::newRow("dark custom") << int(STYLE_DARK | STYLE_CUSTOM) << QColor("#999999") << QColor("#2E2E2E");
    QTest::newRow("green") << int(STYLE_GREEN) << QColor("#205134") << QColor("#97bda0");
}

void TestBookRecycle::rowColours()
{
    QFETCH(int, style);
    QFETCH(QColor, text);
    QFETCH(QColor, line);
    insertBook(m_author.uid, QStringLiteral("Mountain"), 0, 0, 8888, int(kBinTime));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Dialog_BookRecycle dialog;
    // The theme changes after the dialog is built, so the row passes only if the delegate uses the
    // theme in force when it paints.
    CQssManager::instance()->applyStyle(style);
    const QImage row = renderRow(binList(dialog), dialog.delegate(), 0);
    // Light is put back before the checks, because a failed one returns at once and would leave
    // the other theme for the tests that follow.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    // The separator covers x = 24 to 547, 524 pixels, which leaves 24 on either side of the 572
    // wide row. The pixels just outside, 23 and 548, must still be the white background.
    QCOMPARE(row.pixelColor(24, 50), line);
    QCOMPARE(row.pixelColor(24 + 523, 50), line);
    QCOMPARE(row.pixelColor(23, 50), QColor(Qt::white));
    QCOMPARE(row.pixelColor(24 + 524, 50), QColor(Qt::white));
    // The name column spans x = 30 to 235 and the word count 236 to 435. Only the ink's colour
    // matters here, so the count is left as loaded.
    QVERIFY(holdsColour(row, QRect(30, 0, 206, 50), text));
    QVERIFY(holdsColour(row, QRect(236, 0, 200, 50), text));
}

// A long name ends in an ellipsis inside its column; the time is the
// moment the book went in, in the computer's time zone (Shanghai here).
void TestBookRecycle::rowTexts()
{
    const QString name = QStringLiteral("A Very Long Title of a Serial That Runs On and On");
    insertBook(m_author.uid, name, 0, 0, 1234, int(kBinTime));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    // The book has no chapters, so without this the loaded count would not be the 1234 looked for
    // below.
    setWordCounts({1234});
    Dialog_BookRecycle dialog;
    const QImage row = renderRow(binList(dialog), dialog.delegate(), 0);
    const QRect nameColumn(30, 0, 206, 50);
    const QRect timeColumn(436, 0, 176, 50);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    // The name may use 196 of its column's 206 pixels, which keeps 10 clear before the word count.
    // Measuring with the same font as renderText makes the cut fall at the same letter.
    const QString elided = QFontMetrics(font).elidedText(name, Qt::ElideRight, 196);
    QVERIFY(elided.endsWith(QChar(0x2026)));
    QVERIFY(sameInk(row.copy(nameColumn), renderText(elided, nameColumn)));
    // The counterpart shows that the comparison can tell texts apart: the uncut name must not pass
    // as the shortened one. The last check does the same with the UTC time, which differs in the
    // hour alone.
    QVERIFY(!sameInk(row.copy(nameColumn), renderText(name, nameColumn)));
    QVERIFY(sameInk(row.copy(QRect(236, 0, 200, 50)), renderText(QStringLiteral("1234"), QRect(236, 0, 200, 50))));
    QVERIFY(sameInk(row.copy(timeColumn), renderText(QStringLiteral("2026-12-27 15:30:00"), timeColumn)));
    QVERIFY(!sameInk(row.copy(timeColumn), renderText(QStringLiteral("2026-12-27 07:30:00"), timeColumn)));
}

// Two books of the service go to the bin from the shelf; one comes back
// first on the shelf, the other is deleted for good, here and there.
void TestBookRecycle::restoreAndDeleteFromTheShelf()
{
    qint64 kept = 0;
    qint64 dropped = 0;
    // The service creates the books and gives out their ids; the local rows below carry these ids,
    // which tie the two sides together.
    m_author.service->withState([&](ServiceState &state) {
        kept = state.createDemoBook(m_author.uid);
        dropped = state.createDemoBook(m_author.uid);
    });
    insertBook(m_author.uid, QStringLiteral("stays"), 1);
    const int keptId = insertBook(m_author.uid, QStringLiteral("kept"), 1, int(kept), 1200);
    const int droppedId = insertBook(m_author.uid, QStringLiteral("dropped"), 1, int(dropped), 800);
    QVERIFY(CBookJobManager::instance()->loadBooks());
    // Loading counts the words from chapters, and this book has none, so the number is set by
    // hand.
    CPublicManager::instance()->getBook(keptId)->wordNum = 1200;
    CUiManager *ui = CUiManager::instance();
    Widget_Bookshelf *window = showBookshelfWindow();
    QVERIFY(window);
    Widget_BookShelfList &grid = *window->getShelfContent()->bookList();

    setServerClock(testClock);
    for (int id : {keptId, droppedId}) {
        // The second book goes in 90 seconds after the first, so the two times shown later cannot
        // be mixed up.
        s_clock = id == keptId ? kBinTime : kBinTime + 90;
        answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
        grid.deleteBook(id, QStringLiteral("book"), 0);
    }
    setServerClock(nullptr);
    QCOMPARE(CPublicManager::instance()->recycledBookList.size(), 2);
    // The service hears of the deletes in the background, so the test waits up to ten seconds
    // until it has both books in its bin before the bin is opened.
    QTRY_COMPARE_WITH_TIMEOUT(serviceBooks().filter(QStringLiteral("in the recycle bin")).size(), 2, 10000);

    QList<BookRecycleItem> shown;
    QString pageAfter;
    // This runs while the bin is open, and each message box inside it is a further modal window,
    // so its answer is arranged just before the choice. The rows are copied first, because the
    // choices remove them.
    answerModal<Dialog_BookRecycle>([&](Dialog_BookRecycle *bin) {
        for (int row = 0; row < bin->model()->rowCount(); ++row)
            shown << bin->model()->index(row).data().value<BookRecycleItem>();
        answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
        chooseFromMenu(*bin, 0, 0);
        answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
        // Row 0 again: restoring the first book has moved the other one up into its place.
        chooseFromMenu(*bin, 0, 1);
        // Read before the click on the close button, while the dialog is still open.
        pageAfter = pageName(*bin);
        bin->findChild<QPushButton *>(QStringLiteral("btn_close_popup"))->click();
    });
    grid.recycleButton()->click();

    QCOMPARE(shown.size(), 2);
    // Books binned while the program runs lie in the order they went in, so the earlier one comes
    // first here; a fresh load would list the newest first.
    QCOMPARE(shown.at(0).bookName, QStringLiteral("kept"));
    QCOMPARE(shown.at(0).wordCount, 1200);
    QCOMPARE(shown.at(0).deleteTime, int(kBinTime));
    QCOMPARE(shown.at(1).bookName, QStringLiteral("dropped"));
    QCOMPARE(shown.at(1).deleteTime, int(kBinTime + 90));
    QCOMPARE(pageAfter, QStringLiteral("pageDefault"));
    QCOMPARE(CPublicManager::instance()->bookList.first()->localId, keptId);
    QCOMPARE(grid.model()->index(0).data().value<BookShelf_Book>().localBookId, keptId);
    QCOMPARE(dbtest::scalar(QStringLiteral("select status from tb_book where localId=%1").arg(keptId)).toInt(), 1);
    QVERIFY(!dbtest::scalar(QStringLiteral("select localId from tb_book where localId=%1").arg(droppedId)).isValid());
    // The blank after the number keeps an id from matching a longer one: "book 1 " is not found in
    // "book 12 ".
    const QString keptLine = QStringLiteral("book %1 ").arg(kept);
    const QString droppedLine = QStringLiteral("book %1 ").arg(dropped);
    // Both changes reach the service in the background, so all three conditions are polled
    // together: the deleted book is gone, the restored one is there once, and nothing is left in
    // the service's bin.
    QTRY_VERIFY_WITH_TIMEOUT(serviceBooks().filter(droppedLine).isEmpty()
                                 && serviceBooks().filter(keptLine).size() == 1
                                 && serviceBooks().filter(QStringLiteral("in the recycle bin")).isEmpty(),
                             10000);
    ui->showLoginWindow();
}

QUILLORY_TEST_MAIN(TestBookRecycle)
#include "tst_bookrecycle.moc"
