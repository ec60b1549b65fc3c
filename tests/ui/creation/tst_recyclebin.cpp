/*
 * Drives the recycle bin widget the way a user would, through mouse presses and context menu
 * entries, and then compares four views of the result: the widget, the book in memory, the
 * database rows and the queued write jobs. Most cases follow one path: recycle() marks rows in the
 * database, loads the book and opens the window, openBin() clicks the button, and pick() or
 * pressRow() acts on a row. Database triggers that abort a statement stand in for a failing write,
 * and they have to be created after recycle() because its own updates would set them off. The
 * tests share one fixture, which is reset before each test and finished after it.
 */
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

#include "../../volume/directorypagedriver.h"
#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/rzmessagebox.h"
#include "ui/creation/sub/chapterlistitem.h"
#include "ui/creation/sub/widget_recyclebin.h"
#include "ui/creation/widget_creation.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookvolumemodel.h"
#include "writingwindow_fixture.h"

using namespace directory;

// The chapter recycle bin of the writing window, opened with the
// directory's bin button over a real database: what it shows, what each
// menu entry does to the book, the database and the directory, and what a
// refusal leaves behind.

namespace {

constexpr qint64 kNow = 1750000000;
constexpr int kDay = 86400;
// The server clock is replaced by a plain function pointer, which can carry no state, so the time
// it returns lives in this variable. Standing still at kNow keeps the day counts exact however
// long a test runs.
qint64 testClock = kNow;
qint64 steppedClock() { return testClock; }

int storedChapters(const QString &where)
{
    // The condition is pasted into the statement as it stands, so callers must pass a complete SQL
    // expression.
    return dbtest::scalar(QStringLiteral("select count(*) from tb_chapter where %1").arg(where)).toInt();
}

int queuedJobs(int jobType, int localChapterId)
{
    int rows = 0;
    // Each comparison adds 0 or 1, so the result counts duplicates too; callers compare with 1 to
    // prove that a job was queued, and queued once.
    for (const T_JobData &row : bookjob::jobRows())
        rows += row.jobType == jobType && row.localChapterId == localChapterId;
    return rows;
}

template <typename T>
T *child(const QWidget *bin, const char *name)
{
    // Finds the widget by its object name anywhere below the bin. A name or type that doesn't
    // match gives null, which the callers here dereference without a check, so renaming a widget
    // in the form breaks these tests.
    return bin->findChild<T *>(QLatin1String(name));
}

QString pageOf(const Widget_RecycleBin *bin)
{
    // The stack has a page for a filled bin, "page", and one for an empty bin, "page_2"; tests
    // tell the two states apart by these names.
    return child<QStackedWidget>(bin, "stackedWidget")->currentWidget()->objectName();
}

QString label(const Widget_RecycleBin *bin, const char *name)
{
    return child<QLabel>(bin, name)->text();
}

// The chapter ids of the list's rows, in order.
QList<int> rows(const Widget_RecycleBin *bin)
{
    QList<int> ids;
    const QAbstractItemModel *model = child<QListView>(bin, "recycle_listview")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data().value<T_ChapterListItem>().localChapterId;
    return ids;
}

void pressRow(Widget_RecycleBin *bin, int row, Qt::MouseButton button)
{
    // An item view gets its mouse events on the viewport, and visualRect() uses the viewport's
    // coordinates, so the press has to go there and not to the list itself.
    auto *list = child<QListView>(bin, "recycle_listview");
    QTest::mousePress(list->viewport(), button, {}, list->visualRect(list->model()->index(row, 0)).center());
}

// The entry of the row's context menu, as the author picks it.
void pick(Widget_RecycleBin *bin, int row, const QString &entry)
{
    pressRow(bin, row, Qt::RightButton);
    // The menu may appear only after events have been processed, hence the retry. On failure this
    // macro returns from the function, which is why pick() must return void.
    QTRY_VERIFY(bin->menu()->isVisible());
    for (QAction *action : bin->menu()->actions()) {
        if (action->text() == entry) {
            // The menu is closed before the entry acts, so whatever the action does runs without
            // an open popup. Returning straight after the trigger also avoids walking on through
            // the actions once the bin has changed.
            bin->menu()->hide();
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(entry));
}

bool directoryShows(int localVolumeId, int localChapterId)
{
    // A volume without a chapter model counts as not showing the chapter, so a false result covers
    // both cases.
    CBookChapterModel *chapters = CBookVolumeController::instance()->volumeModel()->chapterModel(localVolumeId);
    return chapters && chapters->rowOf(localChapterId) >= 0;
}
}

// Qt Test runs the private slots in order: initTestCase() once, then init() and cleanup() around
// each test and each of its data rows. A slot ending in _data feeds the test of the same name, so
// the two must be renamed together.
class TestRecycleBin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithTheFirstChapter();
    void daysLeft_data();
    void daysLeft();
    void sizeCountsEveryCharacter();
    void leavingShowsTheNeighbour_data();
    void leavingShowsTheNeighbour();
    void refusedChapterKeepsItsRow_data();
    void refusedChapterKeepsItsRow();
    void allTryEachChapterOnce_data();
    void allTryEachChapterOnce();
    void refusedRecycleStaysInTheBook();
    void letsGoOfReplayedDeletes();
    void letsGoOfFreedBooks();
    void closesWithTheWritingWindow();

private:
    // Moves chapters to the bin at the given time, then opens the window.
    void recycle(const QList<int> &localIds, qint64 at = kNow);
    Widget_RecycleBin *openBin();
    // Null until recycle() opens the window, so openBin() must not be called before it.
    Widget_Creation *m_window = nullptr;
    // The volume of chapter 1. No test moves that chapter to the bin, and the directory checks
    // look up the other chapters in the same volume.
    int m_volume = 0;
    WritingWindowFixture f;
};

void TestRecycleBin::initTestCase()
{
    setServerClock(&steppedClock);
    QVERIFY(f.start());
}

void TestRecycleBin::init()
{
    testClock = kNow;
    // Gives the test a fresh book with chapters 1 to 4, whose local ids the tests use as literal
    // numbers.
    QVERIFY(f.reset(4));
    m_volume = f.chapter(1)->localVolumeId;
    m_window = nullptr;
}

void TestRecycleBin::cleanup()
{
    // Runs after a failed test as well. Both triggers go before the fixture finishes, so neither
    // can abort a later write; "if exists" covers tests that created one or none. A new trigger
    // needs one of these names or an entry here.
    for (const char *trigger : {"refuseChapterDelete", "refuseChapterRestore"})
        dbtest::exec(QStringLiteral("drop trigger if exists %1").arg(QLatin1String(trigger)));
    f.finish();
}

void TestRecycleBin::recycle(const QList<int> &localIds, qint64 at)
{
    for (int localId : localIds) {
        // Status 0 means in the bin and 1 in the book. Writing the row directly bypasses the
        // application's own move to the bin, so the jobs counted later come from the action under
        // test.
        QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set status = 0, recycleTime = %1 where localId = %2")
                                 .arg(at)
                                 .arg(localId)));
    }
    // Must follow the updates: this is what brings the recycled rows into f.book, and the window
    // is opened on that book.
    QVERIFY(CJobManager::instance()->chapterList(f.book));
    m_window = f.open(f.book);
    QVERIFY(m_window);
}

// Through the directory's bin button, as the author opens it.
Widget_RecycleBin *TestRecycleBin::openBin()
{
    QQuickItem *button = nullptr;
    // The button is looked up again on every poll, since the directory's page may still be
    // loading. Failure is reported as null instead of with QVERIFY, which can't be used in a
    // function that returns a value; callers check the result.
    if (!QTest::qWaitFor([&] { return (button = item(QStringLiteral("recycleButton"))) && button->isVisible(); }))
        return nullptr;
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(button));
    Widget_RecycleBin *bin = m_window->getLeftWidget()->recycleBin();
    if (!bin || !QTest::qWaitForWindowExposed(bin))
        return nullptr;
    return bin;
}

void TestRecycleBin::opensWithTheFirstChapter()
{
    // Given in reverse on purpose of the check below: the rows come out as 2, 3, so their order
    // doesn't follow the order of the updates.
    recycle({3, 2});
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    QCOMPARE(bin->parentWidget(), m_window->getLeftWidget());
    // Both are top-level windows, so their geometries share screen coordinates. The tolerance of 2
    // absorbs a pixel of integer rounding on each axis.
    QVERIFY((bin->geometry().center() - m_window->geometry().center()).manhattanLength() <= 2);
    QCOMPARE(pageOf(bin), QStringLiteral("page"));
    QCOMPARE(rows(bin), (QList<int>{2, 3}));
    QCOMPARE(bin->currentChapter(), f.chapter(2));
    QCOMPARE(label(bin, "label_volumeName"), QStringLiteral("volume 1"));
    // "text 2" has six characters, the space included.
    QCOMPARE(label(bin, "label_wordCount"), QStringLiteral("6wordCount"));
    QCOMPARE(label(bin, "label_creatTime"), QStringLiteral("creatTime:%1").arg(timeToString(quint32(f.chapter(2)->createTime))));
    QCOMPARE(label(bin, "label_DateTime"), QStringLiteral("lastDay:30"));
    QCOMPARE(child<QTextBrowser>(bin, "textEdit_recycle")->toPlainText(), QStringLiteral("text 2"));

    pressRow(bin, 1, Qt::LeftButton);
    QCOMPARE(bin->currentChapter(), f.chapter(3));
    QCOMPARE(child<QTextBrowser>(bin, "textEdit_recycle")->toPlainText(), QStringLiteral("text 3"));

    // Closed by its title bar and opened again: filled afresh.
    emit bin->findChild<CBaseTitleBar *>()->sig_close();
    QVERIFY(!bin->isVisible());
    QCOMPARE(rows(bin), QList<int>());
    // The same widget comes back, so closing only hides and empties it, and the second opening has
    // to fill it and select the first chapter again.
    QCOMPARE(openBin(), bin);
    QCOMPARE(rows(bin), (QList<int>{2, 3}));
    QCOMPARE(bin->currentChapter(), f.chapter(2));
}

void TestRecycleBin::daysLeft_data()
{
    QTest::addColumn<qint64>("ago");
    QTest::addColumn<int>("days");
    QTest::newRow("just now") << qint64(0) << 30;
    QTest::newRow("exactly 10 days ago") << qint64(10 * kDay) << 20;
    // A started day counts as a whole one: 30 days less 29 days and 1 second leaves 86399 seconds,
    // which is shown as 1 and not 0.
    QTest::newRow("29 days and 1 s ago") << qint64(29 * kDay + 1) << 1;
}

void TestRecycleBin::daysLeft()
{
    QFETCH(qint64, ago);
    QFETCH(int, days);
    // The clock stays put and the time of recycling moves back instead.
    recycle({2}, kNow - ago);
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    QCOMPARE(label(bin, "label_DateTime"), QStringLiteral("lastDay:%1").arg(days));
}

void TestRecycleBin::sizeCountsEveryCharacter()
{
    // Seven characters: a, space, b, line break, ideographic space, c, line break. Whitespace and
    // the trailing break all count.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set content = 'a b\n\u3000c\n' where localId = 2")));
    recycle({2});
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    QCOMPARE(label(bin, "label_wordCount"), QStringLiteral("7wordCount"));
}

void TestRecycleBin::leavingShowsTheNeighbour_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<int>>("recycled");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("shown");  // 0: the empty page
    for (const char *entry : {"Delete", "Recover"}) {
        const QString name = QLatin1String(entry);
        // With the last row gone there is no next chapter, so the selection falls back to the one
        // before: removing 4 from 2, 3, 4 shows 3.
        QTest::addRow("%s the last", entry) << name << QList<int>{2, 3, 4} << 2 << 3;
        // Here the following chapter moves up into the freed row: removing 3 from 2, 3, 4 leaves
        // 2, 4 and shows 4, still at row 1.
        QTest::addRow("%s a middle one", entry) << name << QList<int>{2, 3, 4} << 1 << 4;
        QTest::addRow("%s the only one", entry) << name << QList<int>{3} << 0 << 0;
    }
}

// The chapter leaves the book's bin, the database and, put back, reaches
// its volume in the directory.
void TestRecycleBin::leavingShowsTheNeighbour()
{
    QFETCH(QString, entry);
    QFETCH(QList<int>, recycled);
    QFETCH(int, row);
    QFETCH(int, shown);
    recycle(recycled);
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    // The recycled lists are in ascending order, matching the bin's rows, so the row number also
    // indexes the list.
    const int chosen = recycled.at(row);
    pressRow(bin, row, Qt::LeftButton);
    pick(bin, row, entry);

    QList<int> left = recycled;
    left.removeOne(chosen);
    QCOMPARE(rows(bin), left);
    QCOMPARE(bin->currentChapter(), shown ? f.chapter(shown) : nullptr);
    QCOMPARE(pageOf(bin), shown ? QStringLiteral("page") : QStringLiteral("page_2"));
    if (shown) {
        // The list's highlighted row is kept apart from the bin's current chapter, so both are
        // checked for agreement.
        QCOMPARE(child<QListView>(bin, "recycle_listview")->currentIndex().row(), left.indexOf(shown));
        QCOMPARE(child<QTextBrowser>(bin, "textEdit_recycle")->toPlainText(), QStringLiteral("text %1").arg(shown));
    } else {
        QVERIFY(child<QLabel>(bin, "labelExplain")->isVisible());
    }
    QVERIFY(!f.book->recycledChapters.contains(f.chapter(chosen)));
    if (entry == QLatin1String("Delete")) {
        QVERIFY(!f.chapter(chosen));
        QCOMPARE(storedChapters(QStringLiteral("localId = %1").arg(chosen)), 0);
        // A deletion must also queue exactly one job, besides removing the row.
        QCOMPARE(queuedJobs(WriteJob_ChapterDelete, chosen), 1);
    } else {
        QVERIFY(f.book->chapters.contains(f.chapter(chosen)));
        QCOMPARE(storedChapters(QStringLiteral("localId = %1 and status = 1").arg(chosen)), 1);
        QVERIFY(directoryShows(m_volume, chosen));
    }
}

void TestRecycleBin::refusedChapterKeepsItsRow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("Delete") << "Delete"
                            << "create trigger refuseChapterDelete before delete on tb_chapter "
                               "begin select raise(abort, 'locked'); end";
    // Fires only on updates that name the status column, so other writes to the chapter still
    // pass.
    QTest::newRow("Recover") << "Recover"
                             << "create trigger refuseChapterRestore before update of status on tb_chapter "
                                "begin select raise(abort, 'locked'); end";
}

// What did not take place is not shown as done.
void TestRecycleBin::refusedChapterKeepsItsRow()
{
    QFETCH(QString, entry);
    QFETCH(QString, trigger);
    recycle({2, 3});
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    // Has to come after recycle(), whose own update of status the restore trigger would abort.
    QVERIFY(dbtest::exec(trigger));
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    // The bin opened on chapter 2, so finding chapter 3 current below shows that picking from row
    // 1 also selected it, and that the refusal left it selected.
    pick(bin, 1, entry);
    QCOMPARE(rows(bin), (QList<int>{2, 3}));
    QCOMPARE(bin->currentChapter(), f.chapter(3));
    QCOMPARE(child<QTextBrowser>(bin, "textEdit_recycle")->toPlainText(), QStringLiteral("text 3"));
    QCOMPARE(f.book->recycledChapters, (QList<T_Chapter *>{f.chapter(2), f.chapter(3)}));
    QCOMPARE(f.chapter(3)->status, 0);
    QCOMPARE(storedChapters(QStringLiteral("status = 0")), 2);
    QVERIFY(!directoryShows(m_volume, 3));
    // One tip for the one refusal; the signal's second argument is 0 for it.
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().at(1).toInt(), 0);
}

void TestRecycleBin::allTryEachChapterOnce_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("trigger");
    // The condition on old.localId refuses only chapter 3, the middle one, so the run has to carry
    // on past a failure to reach chapter 4.
    QTest::newRow("Delete All, one refused")
        << "Delete All"
        << "create trigger refuseChapterDelete before delete on tb_chapter when old.localId = 3 "
           "begin select raise(abort, 'locked'); end";
    QTest::newRow("Recover All, one refused")
        << "Recover All"
        << "create trigger refuseChapterRestore before update of status on tb_chapter when old.localId = 3 "
           "begin select raise(abort, 'locked'); end";
    QTest::newRow("Delete All") << "Delete All" << QString();
    QTest::newRow("Recover All") << "Recover All" << QString();
}

void TestRecycleBin::allTryEachChapterOnce()
{
    QFETCH(QString, entry);
    QFETCH(QString, trigger);
    recycle({2, 3, 4});
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    if (!trigger.isEmpty())
        QVERIFY(dbtest::exec(trigger));
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    pick(bin, 0, entry);
    // An empty trigger means nothing is refused; otherwise chapter 3 alone stays, and every
    // expectation below follows from this list.
    const QList<int> refused = trigger.isEmpty() ? QList<int>() : QList<int>{3};
    QCOMPARE(rows(bin), refused);
    QCOMPARE(storedChapters(QStringLiteral("status = 0")), refused.size());
    QCOMPARE(pageOf(bin), refused.isEmpty() ? QStringLiteral("page_2") : QStringLiteral("page"));
    QCOMPARE(bin->currentChapter(), refused.isEmpty() ? nullptr : f.chapter(3));
    // One tip for each refused chapter, and none when all succeed.
    QCOMPARE(tips.size(), refused.size());
    const bool deleting = entry == QLatin1String("Delete All");
    for (int chapter : {2, 4}) {
        // A count of 1 shows that no chapter was handled twice. Putting a chapter back is queued
        // under the ChapterRecycle type, so there is no separate type to look for.
        QCOMPARE(queuedJobs(deleting ? WriteJob_ChapterDelete : WriteJob_ChapterRecycle, chapter), 1);
        QCOMPARE(directoryShows(m_volume, chapter), !deleting);
    }
    QVERIFY(!directoryShows(m_volume, 3) || refused.isEmpty());
}

// A move to the bin the database refuses leaves the chapter in its volume,
// in the directory and out of the bin.
void TestRecycleBin::refusedRecycleStaysInTheBook()
{
    // Nothing is recycled here; the call is needed because it loads the book and opens the window.
    recycle({});
    QVERIFY(dbtest::exec(QStringLiteral("create trigger refuseChapterRestore before update of status on tb_chapter "
                                        "begin select raise(abort, 'locked'); end")));
    T_Chapter *chapter = f.chapter(3);
    CBookVolumeController *directory = CBookVolumeController::instance();
    directory->setMenuContext(m_volume, chapter->localId, 0, 2);
    // Set up before the entry is triggered, because a modal box would hold up the test inside
    // trigger() until it is answered.
    answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    for (QAction *entry : directory->chapterMenu()->actions()) {
        if (entry->text() == QStringLiteral("Delete Chapter"))
            entry->trigger();
    }
    QVERIFY(f.book->chapters.contains(chapter));
    QCOMPARE(chapter->status, 1);
    QVERIFY(directoryShows(m_volume, chapter->localId));
    QCOMPARE(tips.size(), 1);
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    QCOMPARE(pageOf(bin), QStringLiteral("page_2"));
}

// A chapter deleted for good by the change list's replay leaves the bin
// nothing freed to show.
void TestRecycleBin::letsGoOfReplayedDeletes()
{
    recycle({2, 3});
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    TC_Chapter_Delete replayed;
    replayed.custom.localBookId = f.localBookId;
    replayed.custom.localChapterId = 2;
    replayed.custom.synFlag = 1;
    QVERIFY(CJobManager::instance()->chapter_delete_hard(replayed));
    // Unlike a delete from the bin's own menu, this one selects no neighbour: the current chapter
    // becomes null, its labels are cleared, and chapter 3 stays listed.
    QCOMPARE(bin->currentChapter(), nullptr);
    QCOMPARE(rows(bin), QList<int>{3});
    QCOMPARE(label(bin, "label_wordCount"), QString());
    // Without a current chapter this must do nothing; chapter 3 is still stored afterwards, and a
    // press on its row selects it.
    bin->deleteChapter();
    QCOMPARE(storedChapters(QStringLiteral("status = 0")), 1);
    pressRow(bin, 0, Qt::LeftButton);
    QCOMPARE(bin->currentChapter(), f.chapter(3));
}

// The books read again (a new sign-in) free every chapter the bin shows.
void TestRecycleBin::letsGoOfFreedBooks()
{
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set status = 0, recycleTime = %1 where localId = 2")
                             .arg(kNow)));
    QVERIFY(CJobManager::instance()->chapterList(f.book));
    // A bin on its own, filled directly and never shown, so the writing window plays no part in
    // clearing it.
    Widget_RecycleBin bin;
    bin.setRecycleList(f.book);
    QCOMPARE(bin.currentChapter(), f.chapter(2));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    QCOMPARE(bin.currentChapter(), nullptr);
    QCOMPARE(rows(&bin), QList<int>());
    QCOMPARE(pageOf(&bin), QStringLiteral("page_2"));
    // Both run on an emptied bin and must not reach for the old book. Chapter 2 being found in the
    // reloaded book at the end shows that deleteAll() removed nothing.
    bin.deleteAll();
    bin.recoverAll();
    // Reloading leaves the old pointer stale, so the book is fetched again by its id and its
    // chapters are loaded anew.
    f.book = f.store()->getBook(f.localBookId);
    QVERIFY(f.book && CJobManager::instance()->chapterList(f.book));
    QVERIFY(f.book->getChapter(2));
}

void TestRecycleBin::closesWithTheWritingWindow()
{
    recycle({2});
    Widget_RecycleBin *bin = openBin();
    QVERIFY(bin);
    m_window->closeCreation();
    // The bin object outlives the closing; it is hidden and has let go of its chapter.
    QVERIFY(!bin->isVisible());
    QCOMPARE(bin->currentChapter(), nullptr);
}

// The moc include that follows is required because a class with Q_OBJECT is declared in this
// source file and not in a header.
QUILLORY_TEST_MAIN(TestRecycleBin)
#include "tst_recyclebin.moc"
