/*
 * Moves chapters and volumes through the controller and checks that each place holding an order
 * number agrees afterwards: the models, the book's records and the database rows. Data rows give
 * the numbers before and after a move, and a move that is accepted must also queue exactly one job
 * naming what was moved and where. Refused moves must leave the numbers alone and queue nothing.
 * Row arguments are positions as shown, so with a descending order row 0 is the highest number,
 * and ids are looked up before the move shifts them.
 */
#include "testmain.h"

#include <algorithm>

#include "directoryfixture.h"

using namespace directory;

namespace {

// Stands for "refused" in the expected column, since a move that succeeds has a number for each
// item.
const QList<int> kNone;

// The ids in the order the author sees them for the given numbers.
QList<int> orderedIds(const QList<int> &ids, const QList<int> &orders, bool descending)
{
    // Positions are sorted instead of ids, so each one can look up both its number and its id.
    // Numbers 3, 1, 2 in ascending order give positions 1, 2, 0.
    QList<int> positions;
    for (int i = 0; i < ids.size(); ++i)
        positions << i;
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        // Descending swaps the comparison instead of reversing the result, because a reversal
        // would also turn round items with equal numbers, which stable_sort keeps in their given
        // order.
        return descending ? orders.at(a) > orders.at(b) : orders.at(a) < orders.at(b);
    });
    QList<int> shown;
    for (int position : positions)
        shown << ids.at(position);
    return shown;
}

}

class TestDirectoryMoves : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void moveWithinVolume_data();
    void moveWithinVolume();
    void moveBetweenVolumes_data();
    void moveBetweenVolumes();
    void moveVolume_data();
    void moveVolume();
    void moveWithoutItsJobRowStoresNoOrders();

private:
    JobQueueFixture f;
};

void TestDirectoryMoves::initTestCase()
{
    QVERIFY(start(f));
}

void TestDirectoryMoves::init()
{
    QVERIFY(reset(f));
}

void TestDirectoryMoves::moveWithinVolume_data()
{
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<int>("descending");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("bottom");
    // The expected numbers are listed by chapter in the order laid down, not in the order shown.
    QTest::addColumn<QList<int>>("expected");  // empty: nothing changes or is queued

    // P goes below R, so the order becomes Q, R, P. Q takes 1, R takes 2 and P takes 3, which
    // reads 3, 1, 2 by chapter.
    QTest::newRow("P below R") << QList<int>{1, 2, 3} << 0 << 0 << 2 << true << QList<int>{3, 1, 2};
    // A move hands out the numbers already present instead of counting afresh, so the gaps in 1,
    // 5, 9 survive.
    QTest::newRow("1 5 9, first below last") << QList<int>{1, 5, 9} << 0 << 0 << 2 << true << QList<int>{9, 1, 5};
    QTest::newRow("R above P") << QList<int>{1, 2, 3} << 0 << 2 << 0 << false << QList<int>{2, 3, 1};
    // Dropping above a row further down ends one row short of it: P lands between Q and R and
    // swaps numbers with Q.
    QTest::newRow("P above R lands on Q") << QList<int>{1, 2, 3} << 0 << 0 << 2 << false << QList<int>{2, 1, 3};
    // The rows are shown as R, Q, P. Putting R last gives Q, P, R, which take 3, 2, 1 from the
    // top, so P has 2, Q has 3 and R has 1.
    QTest::newRow("descending, R below P") << QList<int>{1, 2, 3} << 1 << 0 << 2 << true << QList<int>{2, 3, 1};
    QTest::newRow("descending, P above R") << QList<int>{1, 2, 3} << 1 << 2 << 0 << false << QList<int>{3, 1, 2};
    QTest::newRow("invalid row") << QList<int>{1, 2, 3} << 0 << 5 << 1 << true << kNone;
    QTest::newRow("on itself") << QList<int>{1, 2, 3} << 0 << 1 << 1 << true << kNone;
    // The first chapter already stands above the second, so this drop changes nothing, just like a
    // drop on itself.
    QTest::newRow("above the next row") << QList<int>{1, 2, 3} << 0 << 0 << 1 << false << kNone;
}

// The numbers in the models, the order shown, the records, the rows, and
// the job that carries the move.
void TestDirectoryMoves::moveWithinVolume()
{
    QFETCH(QList<int>, orders);
    QFETCH(int, descending);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, bottom);
    QFETCH(QList<int>, expected);
    const Layout layout = layDown({orders}, descending);
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const int volume = layout.volumes.first();
    const QList<int> &ids = layout.chapters.first();
    // The job names chapters by id, while the move is given in rows, so the rows are resolved here
    // while they still mean what the caller meant.
    const QList<int> before = shownIds(volumes()->chapterSortModel(volume));
    // A drop line is requested first, as during a drag, so that the check for -1 shows the move
    // clears it. The refused moves have to clear it too.
    controller()->moveChapterPos(to, volume, volume, bottom);

    controller()->moveChapter(from, volume, to, volume, bottom);

    const bool moved = !expected.isEmpty();
    const QList<int> numbers = moved ? expected : orders;
    const CBookChapterModel *chapters = volumes()->chapterModel(volume);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(chapters->rowById(ids.at(i)).chapter.orderNum, numbers.at(i));
        QCOMPARE(book->getChapter(ids.at(i))->orderNum, numbers.at(i));
        QCOMPARE(storedChapterOrder(ids.at(i)), numbers.at(i));
        QCOMPARE(chapters->rowById(ids.at(i)).moveLine, -1);
    }
    QCOMPARE(shownIds(volumes()->chapterSortModel(volume)), orderedIds(ids, numbers, descending != 0));
    const QList<T_JobData> jobs = rowsOfType(WriteJob_ChapterMove);
    QCOMPARE(jobs.size(), moved ? 1 : 0);
    // A refused move leaves no job to read, and its row may lie outside "before".
    if (!moved)
        return;
    const QJsonObject content = bookjob::jsonObject(jobs.first().content);
    QCOMPARE(content.value("localFromVolumeId").toInt(), volume);
    QCOMPARE(content.value("localToVolumeId").toInt(), volume);
    QCOMPARE(content.value("localFromChapterId").toInt(), before.at(from));
    QCOMPARE(content.value("localToChapterId").toInt(), before.at(to));
    QCOMPARE(content.value("direction").toInt(), bottom ? 1 : 0);
}

void TestDirectoryMoves::moveBetweenVolumes_data()
{
    QTest::addColumn<QList<int>>("target");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<QList<int>>("expected");  // the target's own chapters afterwards
    QTest::addColumn<int>("arriving");         // 0: the move is refused

    // Dropped above the 5, the chapter takes 5, and the chapters from there on move up by one: 5
    // becomes 6 and 8 becomes 9.
    QTest::newRow("above T") << QList<int>{3, 5, 8} << 1 << false << QList<int>{3, 6, 9} << 5;
    // Below the 5 it takes the number of the chapter that follows, 8, and only that one is raised.
    QTest::newRow("below T") << QList<int>{3, 5, 8} << 1 << true << QList<int>{3, 5, 9} << 8;
    // At the end nothing has to give way, so it gets the last number plus one. An empty volume
    // starts at 1.
    QTest::newRow("below the 8") << QList<int>{3, 5, 8} << 2 << true << QList<int>{3, 5, 8} << 9;
    QTest::newRow("empty volume") << QList<int>{} << 0 << true << QList<int>{} << 1;
    QTest::newRow("position outside the target") << QList<int>{3, 5, 8} << 7 << true << QList<int>{3, 5, 8} << 0;
}

// The first chapter of a volume numbered 1 and 2 goes to the other volume.
void TestDirectoryMoves::moveBetweenVolumes()
{
    QFETCH(QList<int>, target);
    QFETCH(int, to);
    QFETCH(bool, bottom);
    QFETCH(QList<int>, expected);
    QFETCH(int, arriving);
    const Layout layout = layDown({{1, 2}, target});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const int source = layout.volumes.at(0);
    const int destination = layout.volumes.at(1);
    const int movedId = layout.chapters.at(0).at(0);
    // Taken before the move, because afterwards the row may hold the arriving chapter. An empty
    // volume has no target chapter, so the job carries 0, and a refused position such as 7 must
    // not be looked up at all.
    const int targetId = target.isEmpty() || arriving == 0 ? 0 : shownIds(volumes()->chapterSortModel(destination)).at(to);

    controller()->moveChapter(0, source, to, destination, bottom);

    const bool refused = arriving == 0;
    const CBookChapterModel *sourceChapters = volumes()->chapterModel(source);
    const CBookChapterModel *targetChapters = volumes()->chapterModel(destination);
    QCOMPARE(sourceChapters->rowCount(), refused ? 2 : 1);
    QCOMPARE(targetChapters->rowCount(), target.size() + (refused ? 0 : 1));
    // The chapter left behind keeps its 2; the source volume is not renumbered to close the gap.
    QCOMPARE(storedChapterOrder(layout.chapters.at(0).at(1)), 2);
    const QList<int> &ids = layout.chapters.at(1);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(targetChapters->rowById(ids.at(i)).chapter.orderNum, expected.at(i));
        QCOMPARE(storedChapterOrder(ids.at(i)), expected.at(i));
    }
    // The book's record changes volume along with its number. On a refusal both are as before, the
    // source volume and 1.
    const T_Chapter *moved = book->getChapter(movedId);
    QCOMPARE(moved->localVolumeId, refused ? source : destination);
    QCOMPARE(moved->orderNum, refused ? 1 : arriving);
    QCOMPARE(storedChapterOrder(movedId), moved->orderNum);
    QCOMPARE(dbtest::scalar(QStringLiteral("select localVolumeId from tb_chapter where localId = %1").arg(movedId)).toInt(),
             moved->localVolumeId);
    const QList<T_JobData> jobs = rowsOfType(WriteJob_ChapterMove);
    QCOMPARE(jobs.size(), refused ? 0 : 1);
    if (refused)
        return;
    QCOMPARE(targetChapters->rowById(movedId).localVolumeId, destination);
    // The moved chapter is appended last with its new number, and sorting puts it in its place.
    // For "above T" the numbers 3, 6, 9, 5 show it second.
    QCOMPARE(shownIds(volumes()->chapterSortModel(destination)),
             orderedIds(ids + QList<int>{movedId}, expected + QList<int>{arriving}, false));
    const QJsonObject content = bookjob::jsonObject(jobs.first().content);
    QCOMPARE(content.value("localFromVolumeId").toInt(), source);
    QCOMPARE(content.value("localToVolumeId").toInt(), destination);
    QCOMPARE(content.value("localFromChapterId").toInt(), movedId);
    QCOMPARE(content.value("localToChapterId").toInt(), targetId);
    QCOMPARE(content.value("direction").toInt(), bottom ? 1 : 0);
}

void TestDirectoryMoves::moveVolume_data()
{
    // There is no column for above or below here: the volume ends on row "to" whichever way it
    // goes.
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<int>("descending");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("expected");  // empty: nothing changes or is queued

    QTest::newRow("first below last") << QList<int>{1, 2, 3} << 0 << 0 << 2 << QList<int>{3, 1, 2};
    QTest::newRow("last above first") << QList<int>{1, 2, 3} << 0 << 2 << 0 << QList<int>{2, 3, 1};
    QTest::newRow("1 5 9, first onto the middle") << QList<int>{1, 5, 9} << 0 << 0 << 1 << QList<int>{5, 1, 9};
    // The third volume is shown first. Moved to the end it gives second, first, third with 3, 2,
    // 1, which reads 2, 3, 1 by volume.
    QTest::newRow("descending, first row to the last") << QList<int>{1, 2, 3} << 1 << 0 << 2 << QList<int>{2, 3, 1};
    QTest::newRow("invalid row") << QList<int>{1, 2, 3} << 0 << 0 << 4 << kNone;
    QTest::newRow("on itself") << QList<int>{1, 2, 3} << 0 << 1 << 1 << kNone;
}

void TestDirectoryMoves::moveVolume()
{
    QFETCH(QList<int>, orders);
    QFETCH(int, descending);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, expected);
    const Layout layout = layDown({{1}, {1}, {1}}, descending);
    // The lists given to layDown number chapters, so the volume numbers are written to the
    // database, before show() reads them.
    for (int i = 0; i < orders.size(); ++i) {
        QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set orderNum = %1 where localId = %2")
                                 .arg(orders.at(i))
                                 .arg(layout.volumes.at(i))));
    }
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const QList<int> before = shownIds(controller()->volumeSortModel());
    controller()->moveVolumePos(to);

    controller()->moveVolume(from, to, 1);

    const bool moved = !expected.isEmpty();
    const QList<int> numbers = moved ? expected : orders;
    for (int i = 0; i < orders.size(); ++i) {
        const int volume = layout.volumes.at(i);
        // The model's own rows need not follow the shown order, so the row is found by id.
        QCOMPARE(volumes()->index(volumes()->rowOf(volume)).data(CBookVolumeModel::OrderNumRole).toInt(), numbers.at(i));
        QCOMPARE(book->getVolume(volume)->orderNum, numbers.at(i));
        QCOMPARE(storedVolumeOrder(volume), numbers.at(i));
        QCOMPARE(volumes()->index(i).data(CBookVolumeModel::MoveLineRole).toInt(), -1);
    }
    QCOMPARE(shownIds(controller()->volumeSortModel()), orderedIds(layout.volumes, numbers, descending != 0));
    const QList<T_JobData> jobs = rowsOfType(WriteJob_VolumeMove);
    QCOMPARE(jobs.size(), moved ? 1 : 0);
    if (!moved)
        return;
    const QJsonObject content = bookjob::jsonObject(jobs.first().content);
    QCOMPARE(content.value("localFromVolumeId").toInt(), before.at(from));
    QCOMPARE(content.value("localToVolumeId").toInt(), before.at(to));
}

// The new numbers and the move's job row land together: a job row that
// cannot be written leaves the stored numbers as they were.
void TestDirectoryMoves::moveWithoutItsJobRowStoresNoOrders()
{
    const Layout layout = layDown({{1, 2, 3}});
    QVERIFY(show(layout.book));
    const int volume = layout.volumes.first();
    const QList<int> &ids = layout.chapters.first();
    // No check stands between the two refuseJobRows calls around the move, since a failing one
    // would return with the refusal still switched on.
    QVERIFY(bookjob::refuseJobRows(true));
    controller()->moveChapter(0, volume, 2, volume, true);
    QVERIFY(bookjob::refuseJobRows(false));
    QVERIFY(rowsOfType(WriteJob_ChapterMove).isEmpty());
    // The chapters were laid down as 1, 2, 3. If the numbers had been stored without the job, they
    // would read 3, 1, 2.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(storedChapterOrder(ids.at(i)), i + 1);
}

// The moc include that follows has to come after the class, because the class is declared in a
// .cpp and its generated code needs the full definition.
QUILLORY_TEST_MAIN(TestDirectoryMoves)
#include "tst_directorymoves.moc"
