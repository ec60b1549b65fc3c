/*
 * Tests the outline's controller, list model and sort proxy together over a real database. A
 * typical test lays down a book with showBook(), drives the shared controller and compares up to
 * four views of the result: the book's entries in memory, the ids the proxy shows, the stored rows
 * and the queued job rows. Because the controller outlives each test, init() clears the books and
 * the filter before every one.
 */
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>

#include "outlinefixture.h"
#include "manager/cqssmanager.h"
#include "outline/coutlinecontroller.h"
#include "outline/coutlinemodel.h"
#include "outline/coutlinesortmodel.h"

using namespace outline;

class TestOutlineModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void filterAndOrder_data();
    void filterAndOrder();
    void checkState_data();
    void checkState();
    void typedEntryIsSavedInPlace();
    void createdEntryNeverOverwritesASavedOne_data();
    void createdEntryNeverOverwritesASavedOne();
    void unsavedEntryLeavesWithoutRequest();
    void rotationKeepsIndexesOnTheirEntries();
    void moveOutsideTheListOnlyClearsMarkers();
    void dragMarkers();
    void exportWritesTickedEntriesByOrder();
    void freedBooksEmptyThePage();
    void pageTheme_data();
    void pageTheme();

private:
    JobQueueFixture f;
};

void TestOutlineModels::initTestCase()
{
    QVERIFY(f.start());
    QVERIFY(controller()->widget());
    QVERIFY(model());
    // The testers stay attached for the whole run and fail whichever test makes a model break the
    // item model contract, for example by changing rows without the matching signals. The test
    // object owns them.
    new QAbstractItemModelTester(model(), QAbstractItemModelTester::FailureReportingMode::QtTest, this);
    new QAbstractItemModelTester(controller()->sortModel(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 this);
}

void TestOutlineModels::init()
{
    QVERIFY(f.reset());
    QVERIFY(bookjob::resetBooks());
    f.signIn();
    // The controller keeps its filter between tests. Left at 2 by a filter test, it would hide the
    // type 1 entries of the next one.
    controller()->setFilter(0);
}

void TestOutlineModels::filterAndOrder_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("editedIndex");  // -1: none
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QList<int>>("shownIndexes");  // -1 the unsaved entry

    // shownIndexes holds positions in the types and orders lists, not ids. Orders 3, 7, 5 come out
    // as 7, 5, 3, which is positions 1, 2, 0.
    QTest::newRow("highest first") << QList<int>{1, 1, 1} << QList<int>{3, 7, 5} << 0 << -1 << false
                                   << QList<int>{1, 2, 0};
    QTest::newRow("equal numbers keep list order") << QList<int>{1, 2, 3} << QList<int>{4, 4, 4} << 0 << -1 << false
                                                   << QList<int>{0, 1, 2};
    QTest::newRow("unsaved first over zeros") << QList<int>{1, 1} << QList<int>{0, 0} << 0 << -1 << true
                                              << QList<int>{-1, 0, 1};
    // Together with the row of zeros this shows that the unsaved entry leads whatever numbers the
    // saved ones carry, here 90 and 80.
    QTest::newRow("unsaved first over high numbers") << QList<int>{1, 2} << QList<int>{90, 80} << 0 << -1 << true
                                                     << QList<int>{-1, 0, 1};
    QTest::newRow("plot only") << QList<int>{1, 2, 2, 3} << QList<int>{1, 2, 3, 4} << 2 << -1 << false
                               << QList<int>{2, 1};
    // The edited entry has type 1 and would be hidden by filter 2. It stays while edited and keeps
    // its sorted place: 9 before 3 before 2.
    QTest::newRow("edited book outline stays in plot filter")
        << QList<int>{1, 2, 2} << QList<int>{9, 2, 3} << 2 << 0 << false << QList<int>{0, 2, 1};
}

void TestOutlineModels::filterAndOrder()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, orders);
    QFETCH(int, filter);
    QFETCH(int, editedIndex);
    QFETCH(bool, unsaved);
    QFETCH(QList<int>, shownIndexes);

    QList<QPair<int, int>> entries;
    for (int i = 0; i < types.size(); ++i)
        entries << qMakePair(types.at(i), orders.at(i));
    QList<int> ids;
    QVERIFY(showBook(entries, &ids));
    // Without text, create() adds an entry that is not stored yet and has local id 0. Editing
    // starts before the filter is set, so the filter meets an entry already in editing.
    if (unsaved)
        controller()->create(1);
    if (editedIndex >= 0)
        controller()->edit(ids.at(editedIndex), true);
    controller()->setFilter(filter);

    QList<int> expected;
    // Turns positions into local ids, with -1 becoming the 0 of the unsaved entry.
    for (int index : shownIndexes)
        expected << (index < 0 ? 0 : ids.at(index));
    QCOMPARE(shownIds(), expected);

    if (editedIndex < 0)
        return;
    // Ending the edit alone must make the proxy filter again; setFilter() is not called a second
    // time.
    controller()->edit(ids.at(editedIndex), false);
    QVERIFY(!shownIds().contains(ids.at(editedIndex)));
}

void TestOutlineModels::checkState_data()
{
    // The expected states are 0 for nothing ticked, 1 for some and 3 for all of the listed
    // entries. An empty list counts as 0, not as all.
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("state");

    QTest::newRow("no entries") << QList<bool>{} << 0 << 0;
    QTest::newRow("none ticked") << QList<bool>{false, false, false} << 0 << 0;
    QTest::newRow("two of three") << QList<bool>{true, true, false} << 0 << 1;
    QTest::newRow("all three") << QList<bool>{true, true, true} << 0 << 3;
    // The third entry is a plot entry the filter hides: the box shows what
    // the page lists.
    QTest::newRow("hidden unticked left out") << QList<bool>{true, true, false} << 1 << 3;
    QTest::newRow("hidden ticked left out") << QList<bool>{false, false, true} << 1 << 0;
}

void TestOutlineModels::checkState()
{
    QFETCH(QList<bool>, ticked);
    QFETCH(int, filter);
    QFETCH(int, state);

    QList<QPair<int, int>> entries;
    // The first two entries get type 1 and the third type 2, so filter 1 lists only the first two.
    // With ticks true, true, false the state is then 3 instead of 1.
    for (int i = 0; i < ticked.size(); ++i)
        entries << qMakePair(i == 2 ? 2 : 1, i + 1);
    QList<int> ids;
    QVERIFY(showBook(entries, &ids));
    controller()->setFilter(filter);
    // Created after the book is shown and filtered, so only signals caused by the ticking below
    // are counted.
    QSignalSpy spy(controller(), &COutlineController::checkStateChanged);
    for (int i = 0; i < ticked.size(); ++i)
        controller()->check(ids.at(i), ticked.at(i));
    // An empty book has no entry to tick, so checkAll() is what has to send the signal here. The
    // signal is also expected when no tick changes the state, as in "none ticked".
    if (ticked.isEmpty())
        controller()->checkAll(true);
    QCOMPARE(controller()->checkState(), state);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toInt(), state);
}

void TestOutlineModels::typedEntryIsSavedInPlace()
{
    QList<int> ids;
    T_Book *book = showBook({{1, 3}, {1, 7}, {1, 5}}, &ids);
    QVERIFY(book);
    controller()->create(2);
    // Kept to prove that the second create() fills this very object: the list stays at four
    // entries, the pointer is still first and only its id, number and text change.
    T_Outline *unsaved = book->outlines.first();
    controller()->create(2, QStringLiteral("plot"));

    QCOMPARE(book->outlines.size(), 4);
    QCOMPARE(book->outlines.first(), unsaved);
    QVERIFY(unsaved->localId > 0);
    // One above the highest existing number: the entries hold 3, 7 and 5, so the new one gets 8
    // and is shown first.
    QCOMPARE(unsaved->orderNum, 8);
    QCOMPARE(unsaved->content, QStringLiteral("plot"));
    QCOMPARE(shownIds().first(), unsaved->localId);
    QCOMPARE(rowsOfType(WriteJob_OutlineCreate), 1);
    QCOMPARE(storedOrder(unsaved->localId), 8);
}

void TestOutlineModels::createdEntryNeverOverwritesASavedOne_data()
{
    QTest::addColumn<int>("existing");
    QTest::newRow("empty list") << 0;
    QTest::newRow("saved head") << 2;
}

// No unsaved entry waits here, so create() with text must append a new one instead of filling the
// head of the list. With two saved entries the head is a saved one that must keep its id and text;
// with none there is no head to look at.
void TestOutlineModels::createdEntryNeverOverwritesASavedOne()
{
    QFETCH(int, existing);
    QList<QPair<int, int>> entries;
    for (int i = 0; i < existing; ++i)
        entries << qMakePair(1, i + 1);
    QList<int> ids;
    T_Book *book = showBook(entries, &ids);
    QVERIFY(book);
    controller()->create(1, QStringLiteral("typed"));

    QCOMPARE(book->outlines.size(), existing + 1);
    for (int i = 0; i < existing; ++i) {
        QCOMPARE(book->outlines.at(i)->localId, ids.at(i));
        QCOMPARE(book->outlines.at(i)->content, QStringLiteral("x"));
    }
    QCOMPARE(book->outlines.last()->content, QStringLiteral("typed"));
    QCOMPARE(shownIds().size(), existing + 1);
    // Last in the book's list yet first on the page, since the proxy orders by number and not by
    // list position.
    QCOMPARE(shownIds().first(), book->outlines.last()->localId);
}

void TestOutlineModels::unsavedEntryLeavesWithoutRequest()
{
    T_Book *book = showBook({{1, 1}});
    QVERIFY(book);
    controller()->create(1);
    QCOMPARE(model()->rowCount(), 2);
    // Local id 0 addresses the unsaved entry. It was never stored, so removing it may leave
    // neither a delete job nor a started request, and the saved entry stays.
    controller()->remove(0);
    QCOMPARE(model()->rowCount(), 1);
    QCOMPARE(book->outlines.first()->content, QStringLiteral("x"));
    QCOMPARE(rowsOfType(WriteJob_OutlineDelete), 0);
    QCOMPARE(bookjob::startedRequests(), 0);
}

void TestOutlineModels::rotationKeepsIndexesOnTheirEntries()
{
    QList<int> ids;
    T_Book *book = showBook({{1, 3}, {2, 5}, {3, 7}}, &ids);
    QVERIFY(book);
    // Fixes the starting rows: the entry numbered 7 is row 0 and the one numbered 3 is row 2.
    // move() below takes these shown rows, not positions in the book's list.
    QCOMPARE(shownIds(), (QList<int>{ids.at(2), ids.at(1), ids.at(0)}));
    QList<QPersistentModelIndex> kept;
    for (int row = 0; row < 3; ++row)
        kept << QPersistentModelIndex(controller()->sortModel()->index(row, 0));

    controller()->move(2, 0, 1);  // the entry of 3 onto the entry of 7

    QCOMPARE(shownIds().first(), ids.at(0));
    // The numbers 3, 5, 7 are handed round, not renumbered. The moved entry takes 7, the one that
    // had 7 drops to 5 and the one that had 5 drops to 3; listed by ids that is 7, 3, 5.
    const QList<int> expected{7, 3, 5};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(book->getOutline(ids.at(i))->orderNum, expected.at(i));
        QCOMPARE(storedOrder(ids.at(i)), expected.at(i));
    }
    // Each kept index still shows and edits its own entry.
    const QList<int> keptIds{ids.at(2), ids.at(1), ids.at(0)};
    // The indexes were taken in shown order, so their ids run backwards and their types are 3, 2,
    // 1. An index that stayed on its row instead of its entry would make an edit land on a
    // neighbour.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(kept.at(i).data(COutlineModel::LocalIdRole).toInt(), keptIds.at(i));
        QCOMPARE(kept.at(i).data(COutlineModel::TypeRole).toInt(), 3 - i);
    }
    controller()->update(kept.at(1).data(COutlineModel::LocalIdRole).toInt(), 2, QStringLiteral("edited"));
    QCOMPARE(book->getOutline(ids.at(1))->content, QStringLiteral("edited"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select content from tb_outline where localId = %1").arg(ids.at(1)))
                 .toString(),
             QStringLiteral("edited"));
}

void TestOutlineModels::moveOutsideTheListOnlyClearsMarkers()
{
    QList<int> ids;
    T_Book *book = showBook({{1, 3}, {1, 5}}, &ids);
    QVERIFY(book);
    // Three moves that must change nothing: onto its own row, from before the first row, and to a
    // row past the end of a two-entry list.
    for (const auto &move : QList<QPair<int, int>>{{0, 0}, {-1, 1}, {1, 5}}) {
        // Called before each move so that the check for -1, meaning no marker, covers markers set
        // by a drag.
        controller()->moveLine(0);
        controller()->move(move.first, move.second, 1);
        QCOMPARE(book->getOutline(ids.at(0))->orderNum, 3);
        QCOMPARE(book->getOutline(ids.at(1))->orderNum, 5);
        for (const T_Outline *entry : qAsConst(book->outlines))
            QCOMPARE(entry->moveLine, -1);
    }
    QCOMPARE(rowsOfType(WriteJob_OutlineMove), 0);
}

void TestOutlineModels::dragMarkers()
{
    T_Book *book = showBook({{1, 1}, {1, 2}, {1, 3}});
    QVERIFY(book);
    model()->setMoveLine(0, false);
    // Only one entry carries a marker at a time, so marking row 2 clears row 0.
    model()->setMoveLine(2, true);
    QCOMPARE(book->outlines.at(0)->moveLine, -1);
    QCOMPARE(book->outlines.at(1)->moveLine, -1);
    QCOMPARE(book->outlines.at(2)->moveLine, 1);
    // Row 3 is one past the last entry. No entry can take the marker, and the old one still has to
    // go.
    model()->setMoveLine(3, true);
    QCOMPARE(book->outlines.at(2)->moveLine, -1);
}

void TestOutlineModels::exportWritesTickedEntriesByOrder()
{
    QList<int> ids;
    T_Book *book = showBook({{2, 2}, {1, 5}, {3, 9}}, &ids);
    QVERIFY(book);
    // Changed in memory only; the stored rows still say "x". The export must therefore write the
    // book's entries and not read the database.
    book->getOutline(ids.at(0))->content = QStringLiteral("b");
    book->getOutline(ids.at(1))->content = QStringLiteral("a");
    controller()->check(ids.at(0), true);
    controller()->check(ids.at(1), true);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outline.txt"));
    model()->setFileChooser([&](const QString &) { return path; });
    controller()->exportAll();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so headings, the blank line between groups and the missing final
    // newline all count. "a" with number 5 comes before "b" with 2 although it is later in the
    // list, and the unticked entry with 9 is left out.
    QCOMPARE(file.readAll(), QByteArray("----------本书大纲----------\na\n\n----------情节大纲----------\nb"));
}

void TestOutlineModels::freedBooksEmptyThePage()
{
    QVERIFY(showBook({{1, 1}}));
    QCOMPARE(model()->rowCount(), 1);
    // Reloading the store frees the books the page was showing. The model and the current book
    // must let go of them, or they would point at freed memory.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    QCOMPARE(model()->rowCount(), 0);
    QVERIFY(!controller()->currentBook());
}

void TestOutlineModels::pageTheme_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(STYLE_LIGHT) << 1;
    QTest::newRow("kraft") << int(STYLE_KRAFT) << 1;
    QTest::newRow("custom") << int(STYLE_CUSTOM) << 1;
    QTest::newRow("dark") << int(STYLE_DARK) << 2;
    // Styles combine as flags, and dark wins over green: green alone gives 3, green with dark
    // gives 2. A style of 0 matches nothing and gives -1.
    QTest::newRow("dark green") << int(STYLE_GREEN | STYLE_DARK) << 2;
    QTest::newRow("green") << int(STYLE_GREEN) << 3;
    QTest::newRow("unknown") << 0 << -1;
}

void TestOutlineModels::pageTheme()
{
    QFETCH(int, style);
    QFETCH(int, theme);
    QCOMPARE(COutlineController::themeOf(style), theme);
}

QUILLORY_TEST_MAIN(TestOutlineModels)
#include "tst_outlinemodels.moc"
