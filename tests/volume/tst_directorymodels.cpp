/*
 * Builds small books in the test database, shows them in the directory, and checks what the volume
 * and chapter models and their sorting proxies then hand to the views. Each test lays down chapter
 * numbers per volume, shows the book, acts through the controller or directly on the models, and
 * reads the result back by role or by the ids in shown order. The models and the controller are
 * reached through free functions, so the tests share one directory and depend on the reset that
 * runs before each of them. Rows changed directly in the database take effect only when the book
 * is shown afterwards.
 */
#include "testmain.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWidget>

#include "directoryfixture.h"

using namespace directory;

namespace {
using Selection = std::function<void(const Layout &, T_Book *)>;
}
// Test data columns travel through Qt's meta-type system, so addColumn and QFETCH need this
// declaration to carry a std::function.
Q_DECLARE_METATYPE(Selection)

class TestDirectoryModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pageIsBuiltOverTheModels();
    void rolesAndValues();
    void modelsStayConsistent();
    void setBookLeavesDeletedVolumesOut();
    void oneChapterAndOneVolumeSelected_data();
    void oneChapterAndOneVolumeSelected();
    void volumeSelectionKeepsChapterSelection();
    void equalNumbersKeepTheirOrder();
    void aMoveReachesTheViewsAsAMove_data();
    void aMoveReachesTheViewsAsAMove();
    void dropLines();
    void freedBooksEmptyTheDirectory();

private:
    JobQueueFixture f;
};

void TestDirectoryModels::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs on a fixture that
    // did not start.
    QVERIFY(start(f));
}

void TestDirectoryModels::init()
{
    // Qt Test calls init() before each data row too, not just once per test function, so a row
    // never starts from the state left by the previous one.
    QVERIFY(reset(f));
}

void TestDirectoryModels::pageIsBuiltOverTheModels()
{
    auto *page = qobject_cast<QQuickWidget *>(controller()->widget());
    QVERIFY(page);
    QCOMPARE(page->status(), QQuickWidget::Ready);
    QVERIFY(page->rootObject());
    // The page finds its data by these context property names, and they must hold the very objects
    // the controller works on, so pointers are compared.
    QCOMPARE(page->rootContext()->contextProperty("volumeCtr").value<QObject *>(), controller());
    QCOMPARE(page->rootContext()->contextProperty("volumeModel").value<QObject *>(), controller()->volumeSortModel());
    // Asking again must give the same widget, not a second page.
    QCOMPARE(controller()->widget(), page);
}

void TestDirectoryModels::rolesAndValues()
{
    const Layout layout = layDown({{1}});
    // The line breaks go in before show(), because the book is read from these rows. The single
    // chapter then has a break in its name that the models have to hide.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set name = 'one\ntwo', conflict = 1")));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set volumeName = 'vol\nume'")));
    T_Book *book = show(layout.book);
    QVERIFY(book);

    // The role numbers are spelled out instead of taken from the enums, so inserting or reordering
    // a role fails here. They start at 257, one above Qt::UserRole. The names are what QML
    // delegates bind to, so the spelling "ouderNum" counts as well.
    const QHash<int, QByteArray> chapterRoles{{257, "localId"},         {258, "chapterId"},      {259, "localVolumeId"},
                                              {260, "chapterName"},     {261, "ouderNum"},       {262, "chapterSelected"},
                                              {263, "chapterExpand"},   {264, "chapterEditing"}, {265, "moveLine"},
                                              {266, "BookId"},          {267, "conflict"}};
    const QHash<int, QByteArray> volumeRoles{{257, "localId"},        {258, "volumeId"},      {259, "volumeName"},
                                             {260, "ouderNum"},       {261, "volumeSelected"}, {262, "isExpand"},
                                             {263, "volumeEditing"},  {264, "volumeMoveLine"}, {265, "bookId"}};
    const CBookChapterModel *chapters = volumes()->chapterModelAt(0);
    QCOMPARE(chapters->roleNames(), chapterRoles);
    QCOMPARE(volumes()->roleNames(), volumeRoles);

    const QModelIndex chapter = chapters->index(0);
    QCOMPARE(chapter.data(260), QVariant(QStringLiteral("onetwo")));
    // The break is dropped only in what the view is given; the record in the book keeps it.
    QCOMPARE(book->chapters.first()->name, QStringLiteral("one\ntwo"));
    // Three ways to get an invalid value: a role that has a name but no data, a number one past
    // the last role, and a row beyond the only chapter.
    QVERIFY(!chapter.data(263).isValid());
    QVERIFY(!chapter.data(268).isValid());
    QVERIFY(!chapters->index(1).data(257).isValid());
    QCOMPARE(chapter.data(259), QVariant(layout.volumes.first()));
    QCOMPARE(chapter.data(261), QVariant(1));
    QCOMPARE(chapter.data(262), QVariant(false));
    QCOMPARE(chapter.data(265), QVariant(-1));
    QCOMPARE(chapter.data(267), QVariant(1));
    const QModelIndex volume = volumes()->index(0);
    QCOMPARE(volume.data(259), QVariant(QStringLiteral("volume")));
    QCOMPARE(volume.data(260), QVariant(1));
    QCOMPARE(volume.data(262), QVariant(true));
    QCOMPARE(volume.data(264), QVariant(-1));
    QVERIFY(!volume.data(266).isValid());
}

// Every change the directory makes, watched by Qt's own model checks on the
// models and the proxies.
void TestDirectoryModels::modelsStayConsistent()
{
    const Layout layout = layDown({{1, 2, 3}, {5, 8}, {}});
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // These two are attached before the book is shown, so filling the models is watched too. The
    // chapter models exist per volume and can only be watched once show() has created them.
    QAbstractItemModelTester volumeTester(volumes(), mode);
    QAbstractItemModelTester proxyTester(controller()->volumeSortModel(), mode);
    T_Book *book = show(layout.book);
    QVERIFY(book);
    QList<QAbstractItemModelTester *> testers;
    for (int row = 0; row < volumes()->rowCount(); ++row) {
        testers << new QAbstractItemModelTester(volumes()->chapterModelAt(row), mode, this);
        testers << new QAbstractItemModelTester(volumes()->chapterSortModelAt(row), mode, this);
    }
    controller()->createChapter(book, layout.volumes.at(1), false);
    controller()->moveChapter(0, layout.volumes.at(0), 2, layout.volumes.at(0), true);
    controller()->moveChapter(0, layout.volumes.at(0), 0, layout.volumes.at(1), false);
    // The chapter that has just been dropped at the top of the second volume is its row 0, so this
    // carries the same chapter on into the empty third volume, where no row exists to drop it on.
    controller()->moveChapter(0, layout.volumes.at(1), 0, layout.volumes.at(2), true);
    controller()->moveVolume(0, 2, 1);
    controller()->sortChapters();
    controller()->moveChapter(0, layout.volumes.at(1), 1, layout.volumes.at(1), true);
    controller()->recycleChapter(layout.volumes.at(1), layout.chapters.at(1).first());
    // The chapter testers go before the volume that holds their models.
    qDeleteAll(testers);
    controller()->recycleVolume(layout.volumes.at(2));
    QVERIFY(controller()->createVolume(book, false));
    // A tester records a failure without leaving this function, so the outcome is asked for at the
    // end.
    QVERIFY(!QTest::currentTestFailed());
}

void TestDirectoryModels::aMoveReachesTheViewsAsAMove_data()
{
    QTest::addColumn<bool>("volume");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("proxyFrom");
    // rowsMoved gives the destination as the row to insert before, counted while the moved row is
    // still in place. Going down from 0 to 3 therefore reports 4, while going up from 3 to 1
    // reports 1.
    QTest::addColumn<int>("proxyDestination");
    QTest::newRow("chapter down") << false << 0 << 0 << 3 << 0 << 4;
    QTest::newRow("chapter up") << false << 0 << 3 << 1 << 3 << 1;
    QTest::newRow("chapter down, descending") << false << 1 << 0 << 3 << 0 << 4;
    QTest::newRow("volume down") << true << 0 << 0 << 2 << 0 << 3;
    QTest::newRow("volume up, descending") << true << 1 << 2 << 0 << 2 << 0;
}

// What the author sees of a move is one row moving: no layout change or
// reset that would make the page refresh every row.
void TestDirectoryModels::aMoveReachesTheViewsAsAMove()
{
    QFETCH(bool, volume);
    QFETCH(int, orderType);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, proxyFrom);
    QFETCH(int, proxyDestination);
    const Layout layout = layDown({{1, 2, 3, 4, 5}, {1}, {1}}, orderType);
    QVERIFY(show(layout.book));
    const int localVolumeId = layout.volumes.at(0);
    QAbstractProxyModel *proxy = volume ? static_cast<QAbstractProxyModel *>(controller()->volumeSortModel())
                                        : volumes()->chapterSortModel(localVolumeId);
    const QList<int> before = shownIds(proxy);
    // QSignalSpy stores signal arguments as QVariants, and layoutChanged carries these two types.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    QSignalSpy moves(proxy, &QAbstractItemModel::rowsMoved);
    QSignalSpy layouts(proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(proxy, &QAbstractItemModel::modelReset);
    // Dropping below the target when going down and above it when going up makes the chapter end
    // on row "to" itself, which is what the expected list assumes.
    if (volume)
        controller()->moveVolume(from, to, 1);
    else
        controller()->moveChapter(from, localVolumeId, to, localVolumeId, to > from);
    QCOMPARE(layouts.size(), 0);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(moves.size(), 1);
    // Argument 1 of rowsMoved is the first moved row and argument 4 the destination row.
    QCOMPARE(moves.at(0).at(1).toInt(), proxyFrom);
    QCOMPARE(moves.at(0).at(4).toInt(), proxyDestination);
    QList<int> expected = before;
    // QList::move takes the final index, so "to" is used here and not the destination from the
    // signal.
    expected.move(from, to);
    QCOMPARE(shownIds(proxy), expected);
}

void TestDirectoryModels::setBookLeavesDeletedVolumesOut()
{
    // The last list holds one flag per volume, and the 0 marks the second volume as deleted.
    const Layout layout = layDown({{1}, {1, 2}, {1}}, 0, {1, 0, 1});
    QVERIFY(show(layout.book));
    QCOMPARE(volumes()->rowCount(), 2);
    QCOMPARE(volumes()->index(1).data(CBookVolumeModel::LocalIdRole).toInt(), layout.volumes.at(2));
    QCOMPARE(volumes()->chapterModel(layout.volumes.at(1)), nullptr);
    // One chapter from each remaining volume makes 2. The deleted volume's two chapters would
    // raise it to 4 if they were put in elsewhere.
    QCOMPARE(volumes()->chapterModelAt(0)->rowCount() + volumes()->chapterModelAt(1)->rowCount(), 2);
}

void TestDirectoryModels::oneChapterAndOneVolumeSelected_data()
{
    QTest::addColumn<Selection>("select");
    // The ids exist only once the test function has laid the book down, so each row stores a
    // function that receives the layout instead of fixed ids.
    QTest::newRow("selectChapter") << Selection(
        [](const Layout &l, T_Book *) { volumes()->selectChapter(l.volumes.at(1), 0); });
    QTest::newRow("selectChapterById") << Selection(
        [](const Layout &l, T_Book *) { volumes()->selectChapterById(l.volumes.at(1), l.chapters.at(1).at(1)); });
    QTest::newRow("page's selectedChapter") << Selection(
        [](const Layout &l, T_Book *) { controller()->selectedChapter(l.volumes.at(1), 1, l.chapters.at(1).at(1)); });
    QTest::newRow("chapter tab") << Selection([](const Layout &l, T_Book *book) {
        controller()->setCurrentChapter(book->getChapter(l.chapters.at(1).at(0)));
    });
    QTest::newRow("new chapter") << Selection(
        [](const Layout &l, T_Book *book) { controller()->createChapter(book, l.volumes.at(1), true); });
    QTest::newRow("deleted open chapter") << Selection([](const Layout &l, T_Book *) {
        // The open chapter is deleted, so the selection has to pass to another one. The checks
        // want one selected chapter, none in the first volume, and the second volume still
        // current, which leaves the other chapter of that volume.
        controller()->setCurrentChapter(controller()->book()->getChapter(l.chapters.at(1).at(0)));
        controller()->recycleChapter(l.volumes.at(1), l.chapters.at(1).at(0));
    });
}

// A chapter is selected in the first volume before each path.
void TestDirectoryModels::oneChapterAndOneVolumeSelected()
{
    QFETCH(Selection, select);
    const Layout layout = layDown({{1, 2}, {1, 2}});
    T_Book *book = show(layout.book, layout.chapters.at(0).at(0));
    QVERIFY(book);
    select(layout, book);
    QCOMPARE(selectedChapterCount(), 1);
    QCOMPARE(selectedVolumeCount(), 1);
    QCOMPARE(volumes()->currentVolume().localId, layout.volumes.at(1));
    // The totals alone would not tell which chapter is selected; this shows that the earlier
    // selection was given up.
    QVERIFY(!volumes()->chapterModelAt(0)->hasSelection());
}

void TestDirectoryModels::volumeSelectionKeepsChapterSelection()
{
    const Layout layout = layDown({{1, 2}, {1}});
    QVERIFY(show(layout.book, layout.chapters.at(0).at(1)));
    // Choosing a volume changes only the current volume; the chapter open in the first volume
    // stays selected and open.
    controller()->selectedVolume(1);
    QCOMPARE(volumes()->currentVolume().localId, layout.volumes.at(1));
    QVERIFY(volumes()->chapterModelAt(0)->index(1).data(CBookChapterModel::SelectedRole).toBool());
    QCOMPARE(controller()->currentChapter()->localId, layout.chapters.at(0).at(1));
}

void TestDirectoryModels::equalNumbersKeepTheirOrder()
{
    const Layout layout = layDown({{4, 3, 2, 3}, {2}, {2}});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const QList<int> &ids = layout.chapters.at(0);
    const CBookChapterSortModel *chapters = volumes()->chapterSortModelAt(0);
    // Chapters 2 and 4 both have number 3 and stay in the order they were laid down.
    QCOMPARE(shownIds(chapters), (QList<int>{ids.at(2), ids.at(1), ids.at(3), ids.at(0)}));
    QCOMPARE(shownIds(controller()->volumeSortModel()),
             (QList<int>{layout.volumes.at(0), layout.volumes.at(1), layout.volumes.at(2)}));
    // Volumes 2 and 3 share a number as well.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set orderNum = 2 where localId = %1").arg(layout.volumes.at(2))));
    // Showing the book again loads the changed volume number.
    book = show(layout.book);
    controller()->sortChapters();
    // Descending is not the ascending list read backwards: that would put ids.at(3) before
    // ids.at(1), but equal numbers keep their order in both directions. The proxy is asked for
    // again after the second show().
    QCOMPARE(shownIds(chapters = volumes()->chapterSortModelAt(0)),
             (QList<int>{ids.at(0), ids.at(1), ids.at(3), ids.at(2)}));
    QCOMPARE(shownIds(controller()->volumeSortModel()),
             (QList<int>{layout.volumes.at(1), layout.volumes.at(2), layout.volumes.at(0)}));
}

void TestDirectoryModels::dropLines()
{
    const Layout layout = layDown({{1, 2, 3}, {1}});
    QVERIFY(show(layout.book));
    CBookChapterModel *chapters = volumes()->chapterModelAt(0);
    controller()->moveChapterPos(2, layout.volumes.at(1), layout.volumes.at(0), false);
    // A model has at most one drop line, so marking row 1 clears the mark on row 2. The value 1
    // means below the row, -1 means no line, and row -1 clears the line.
    chapters->setMoveLine(1, true);
    QCOMPARE(chapters->index(1).data(CBookChapterModel::MoveLineRole), QVariant(1));
    QCOMPARE(chapters->index(2).data(CBookChapterModel::MoveLineRole), QVariant(-1));
    chapters->setMoveLine(-1, true);
    QCOMPARE(chapters->index(1).data(CBookChapterModel::MoveLineRole), QVariant(-1));

    controller()->moveVolumePos(1);
    QCOMPARE(volumes()->index(1).data(CBookVolumeModel::MoveLineRole), QVariant(1));
    controller()->clearVolumeLines();
    QCOMPARE(volumes()->index(1).data(CBookVolumeModel::MoveLineRole), QVariant(-1));

    // A row out of range gives back an empty row with these defaults instead of failing.
    const T_ChapterRow outside = chapters->rowAt(-1);
    QCOMPARE(outside.chapter.localId, 0);
    QCOMPARE(outside.localVolumeId, -1);
    QCOMPARE(outside.moveLine, -1);
}

// The store is about to free the books the directory points into.
void TestDirectoryModels::freedBooksEmptyTheDirectory()
{
    const Layout layout = layDown({{1, 2}});
    QVERIFY(show(layout.book, layout.chapters.at(0).at(0)));
    QVERIFY(bookjob::loadBook(layout.book));
    QCOMPARE(controller()->book(), nullptr);
    QCOMPARE(controller()->currentChapter(), nullptr);
    QCOMPARE(volumes()->rowCount(), 0);
    // With no book shown, both calls must do nothing, and above all must not touch the freed
    // records.
    controller()->createNewChapter();
    controller()->sortChapters();
    QCOMPARE(volumes()->rowCount(), 0);
}

QUILLORY_TEST_MAIN(TestDirectoryModels)
#include "tst_directorymodels.moc"
