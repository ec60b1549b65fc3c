/*
 * Tests the volume controller by laying books down in the local database, showing one, calling the
 * controller and then comparing the book's data, the models behind the page, the stored rows and
 * the queued write jobs. The fixture is started once and reset before each data row, which lets a
 * test expect an exact number of jobs. Changes made by plain SQL come before the book's chapters
 * are loaded, so that the loaded data includes them. Rename editors open with a delay, so the
 * tests wait for them instead of checking at once.
 */
#include "testmain.h"

#include <QSignalSpy>

#include "common/helpers.h"
#include "directoryfixture.h"
#include "manager/cqssmanager.h"

using namespace directory;

namespace {

// Writes to the table directly, past the controller and any loaded T_Book, so it has to run before
// show() reads the book.
bool nameChapter(int localChapterId, const QString &name)
{
    return dbtest::exec(QStringLiteral("update tb_chapter set name = '%1' where localId = %2").arg(name).arg(localChapterId));
}

bool nameVolume(int localVolumeId, const QString &name)
{
    return dbtest::exec(QStringLiteral("update tb_volume set volumeName = '%1' where localId = %2").arg(name).arg(localVolumeId));
}

// Puts a chapter in the bin without the controller, so no recycle job is queued that a later count
// would include. The '%s' survives arg(), which replaces only a percent sign followed by a digit.
bool recycleStored(int localChapterId)
{
    return dbtest::exec(QStringLiteral("update tb_chapter set status = 0, recycleTime = strftime('%s', 'now') where localId = %1").arg(localChapterId));
}

// Repeats one list of chapter numbers: volumesOf(2, {1, 2}) gives {{1, 2}, {1, 2}}, and without
// the second argument the volumes have no chapters.
QList<QList<int>> volumesOf(int count, const QList<int> &orders = {})
{
    QList<QList<int>> volumes;
    for (int i = 0; i < count; ++i)
        volumes << orders;
    return volumes;
}

// Asks by local id, so the answer stays right when rows before the chapter come or go.
bool isEditing(const CBookChapterModel *chapters, int localChapterId)
{
    return chapters->rowById(localChapterId).editing;
}

}

class TestVolumeController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void createChapter_data();
    void createChapter();
    void createVolume_data();
    void createVolume();
    void createdVolumeFollowsTheOrderType();
    void deleteOpenChapter_data();
    void deleteOpenChapter();
    void deleteVolumeOfTheOpenChapter_data();
    void deleteVolumeOfTheOpenChapter();
    void restoreChapterFromBinnedVolume();
    void restoreChapterOfABookNotShown();
    void sortChapters_data();
    void sortChapters();
    void openingAChapter();
    void choosingTheOpenChapterOnlySelects();
    void renameEditorFindsItsItem();
    void renames();
    void conflictReachesTheRow();
    void getTheme_data();
    void getTheme();

private:
    // Shared by all tests: started in initTestCase and reset in init.
    JobQueueFixture f;
};

void TestVolumeController::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
    initChineseNumerals();
    // Both start values are checked before anything changes the skin. The theme is -1 here because
    // no skin change has been signalled yet; the getTheme test alters both values.
    QCOMPARE(CQssManager::instance()->currentStyle(), 0);
    QCOMPARE(controller()->getTheme(), -1);
    QVERIFY(start(f));
}

// Qt Test calls this before each data row, not just before each test function.
void TestVolumeController::init()
{
    QVERIFY(reset(f));
}

void TestVolumeController::createChapter_data()
{
    QTest::addColumn<QList<QList<int>>>("orders");
    QTest::addColumn<int>("recycled");     // position in the first volume recycled first, or -1
    QTest::addColumn<int>("volume");       // the volume chosen; through the selection when negative
    QTest::addColumn<int>("orderNum");
    QTest::addColumn<QString>("name");

    // Number and name follow different chapters. The recycled 5 still counts for the number,
    // giving 5 + 1 = 6, while the name continues from the highest live chapter, 第2章, and becomes
    // 第3章.
    QTest::newRow("after a recycled 5") << QList<QList<int>>{{1, 2, 5}} << 2 << 0 << 6 << QStringLiteral("第3章 ");
    // The chapters of the other volume have no influence: numbering starts at 1, and the name is
    // the one given when there is no chapter to follow.
    QTest::newRow("empty volume of a book with chapters")
        << QList<QList<int>>{{1, 2}, {}} << -1 << 1 << 1 << ::nextChapterName(QString());
    QTest::newRow("first chapter of the book") << QList<QList<int>>{{}} << -1 << 0 << 1 << ::nextChapterName(QString());
    // Here -2 picks the second volume, whose highest number is 2, so the new chapter gets 3.
    QTest::newRow("selected volume") << QList<QList<int>>{{1}, {1, 2}} << -1 << -2 << 3 << QStringLiteral("第3章 ");
}

// The chapter named 第2章 is the highest live one of its volume.
void TestVolumeController::createChapter()
{
    QFETCH(QList<QList<int>>, orders);
    QFETCH(int, recycled);
    QFETCH(int, volume);
    QFETCH(int, orderNum);
    QFETCH(QString, name);
    const Layout layout = layDown(orders);
    for (const QList<int> &ids : layout.chapters) {
        for (int i = 0; i < ids.size(); ++i)
            QVERIFY(nameChapter(ids.at(i), QStringLiteral("第%1章").arg(i + 1)));
    }
    if (recycled >= 0)
        QVERIFY(recycleStored(layout.chapters.first().at(recycled)));
    T_Book *book = show(layout.book);
    QVERIFY(book);
    // Negative values count from one, since zero cannot carry a sign: -2 becomes 2 - 1 = position
    // 1, while 0 and above are positions already.
    const int chosen = layout.volumes.at(qAbs(volume) - (volume < 0 ? 1 : 0));
    // Collapsed first, so that the later check of ExpandRole shows that creating a chapter opens
    // its volume.
    volumes()->setExpand(chosen, false);
    // The two ways in differ in where the volume comes from: createNewChapter takes the selected
    // one, createChapter is told which.
    if (volume < 0) {
        volumes()->selectVolume(chosen);
        controller()->createNewChapter();
    } else {
        controller()->createChapter(book, chosen, true);
    }

    T_Chapter *chapter = controller()->currentChapter();
    QVERIFY(chapter);
    QCOMPARE(chapter->localVolumeId, chosen);
    QCOMPARE(chapter->orderNum, orderNum);
    QCOMPARE(chapter->name, name);
    QCOMPARE(storedChapterOrder(chapter->localId), orderNum);
    const CBookChapterModel *chapters = volumes()->chapterModel(chosen);
    // The source model appends the new chapter as its last row, whatever order the sort model
    // displays.
    QCOMPARE(chapters->rowAt(chapters->rowCount() - 1).chapter.localId, chapter->localId);
    QVERIFY(chapters->rowById(chapter->localId).selected);
    QVERIFY(volumes()->index(volumes()->rowOf(chosen)).data(CBookVolumeModel::ExpandRole).toBool());
    QCOMPARE(rowsOfType(WriteJob_ChapterAdd).size(), 1);
    // Creating a chapter also opens it, so it is stored as the book's last edited one.
    QCOMPARE(dbtest::scalar(QStringLiteral("select lastEditChapterId from tb_book where localId = %1").arg(book->localId))
                 .toInt(),
             chapter->localId);
    QVERIFY(QTest::qWaitFor([&] { return isEditing(chapters, chapter->localId); }));
}

void TestVolumeController::createVolume_data()
{
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<int>("orderNum");
    QTest::addColumn<QString>("name");

    // The deleted volume 7 still counts for the number, 7 + 1 = 8, but not for the name, which
    // follows the live 第2卷.
    QTest::newRow("after a deleted 7, named after 2")
        << QList<int>{1, 2, 7} << QList<int>{1, 1, 0} << 8 << QStringLiteral("第3卷 ");
    QTest::newRow("first volume") << QList<int>{} << QList<int>{} << 1 << ::nextVolumeName(QString());
}

// Volume n is named 第n卷.
void TestVolumeController::createVolume()
{
    QFETCH(QList<int>, orders);
    QFETCH(QList<int>, status);
    QFETCH(int, orderNum);
    QFETCH(QString, name);
    const Layout layout = layDown(volumesOf(orders.size()), 0, status);
    for (int i = 0; i < orders.size(); ++i) {
        // The wanted numbers, including the gap from 2 to 7, are written over those from layDown
        // before show() loads the book.
        QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set orderNum = %1 where localId = %2")
                                 .arg(orders.at(i))
                                 .arg(layout.volumes.at(i))));
        QVERIFY(nameVolume(layout.volumes.at(i), QStringLiteral("第%1卷").arg(orders.at(i))));
    }
    T_Book *book = show(layout.book);
    QVERIFY(book);
    QSignalSpy added(controller(), &CBookVolumeController::sigVolumeAdd);

    const T_Volume *volume = controller()->createVolume(book, false);

    QVERIFY(volume);
    QCOMPARE(volume->orderNum, orderNum);
    QCOMPARE(volume->volumeName, name);
    QCOMPARE(storedVolumeOrder(volume->localId), orderNum);
    QCOMPARE(volumes()->rowOf(volume->localId), volumes()->rowCount() - 1);
    QCOMPARE(added.size(), 1);
    // The signal carries the book's order type, 0 in this layout; the next test lays a book down
    // with 1 and expects 1.
    QCOMPARE(added.first().first().toInt(), 0);
    QCOMPARE(rowsOfType(WriteJob_VolumeAdd).size(), 1);
    QVERIFY(QTest::qWaitFor(
        [&] { return volumes()->index(volumes()->rowOf(volume->localId)).data(CBookVolumeModel::EditingRole).toBool(); }));
}

void TestVolumeController::createdVolumeFollowsTheOrderType()
{
    const Layout layout = layDown({{1}}, 1);
    T_Book *book = show(layout.book);
    QVERIFY(book);
    QSignalSpy added(controller(), &CBookVolumeController::sigVolumeAdd);
    const T_Volume *created = controller()->createVolume(book, false);
    QVERIFY(created);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().first().toInt(), 1);
    // Lets the delayed editor open before the books are loaded again below.
    QVERIFY(QTest::qWaitFor(
        [&] { return volumes()->index(volumes()->rowOf(created->localId)).data(CBookVolumeModel::EditingRole).toBool(); }));
    // A book that is not shown changes only in its data.
    const Layout other = layDown({{1}});
    T_Book *hidden = CPublicManager::instance()->getBook(other.book);
    QVERIFY(!hidden);
    // The second book exists only in the database until this load, which is why the lookup before
    // it finds nothing. The load is given the first book's id, yet it makes the second available
    // as well, and both pointers are fetched anew afterwards.
    QVERIFY(bookjob::loadBook(layout.book));
    book = show(layout.book);
    hidden = CPublicManager::instance()->getBook(other.book);
    QVERIFY(hidden);
    const int rows = volumes()->rowCount();
    QVERIFY(controller()->createVolume(hidden, false));
    QCOMPARE(volumes()->rowCount(), rows);
    // Still the one signal from the first volume: the hidden book's new volume announces nothing
    // to the page.
    QCOMPARE(added.size(), 1);
}

void TestVolumeController::deleteOpenChapter_data()
{
    QTest::addColumn<QList<int>>("orders");
    QTest::addColumn<int>("next");  // position of the chapter opened next, or -1

    // Position 3 holds number 4, the nearest above the deleted 3.
    QTest::newRow("next higher number") << QList<int>{1, 2, 3, 4} << 3;
    // Nothing is numbered above 3, so the greatest of the rest is taken: 2, at position 0. The
    // list is unsorted on purpose, so that choosing by position would fail.
    QTest::newRow("else the greatest") << QList<int>{2, 1, 3} << 0;
    // Chapter 9 of the other volume is still there, but the search stays within the deleted
    // chapter's volume and ends with nothing open.
    QTest::newRow("no other chapter") << QList<int>{3} << -1;
}

// Chapter 3 is open and deleted; a fourth chapter of another volume
// numbered higher never takes its place.
void TestVolumeController::deleteOpenChapter()
{
    QFETCH(QList<int>, orders);
    QFETCH(int, next);
    const Layout layout = layDown({orders, {9}});
    const int deleted = layout.chapters.first().at(orders.indexOf(3));
    T_Book *book = show(layout.book, deleted);
    QVERIFY(book);
    const int volume = layout.volumes.first();

    controller()->recycleChapter(volume, deleted);

    // A recycled chapter stays in the book's data with status 0; only its row leaves the model.
    QCOMPARE(book->getChapter(deleted)->status, 0);
    QCOMPARE(volumes()->chapterModel(volume)->rowOf(deleted), -1);
    QCOMPARE(rowsOfType(WriteJob_ChapterRecycle).size(), 1);
    // With no successor, the checks below have no chapter to look at.
    if (next < 0) {
        QCOMPARE(controller()->currentChapter(), nullptr);
        return;
    }
    const int expected = layout.chapters.first().at(next);
    QVERIFY(controller()->currentChapter());
    QCOMPARE(controller()->currentChapter()->localId, expected);
    QVERIFY(volumes()->chapterModel(volume)->rowById(expected).selected);
    QCOMPARE(book->lastEditChapterId, expected);
}

void TestVolumeController::deleteVolumeOfTheOpenChapter_data()
{
    QTest::addColumn<int>("volumeCount");
    QTest::newRow("another volume remains") << 2;
    QTest::newRow("no volume remains") << 1;
}

// Deleting a volume closes the open chapter without opening another, even when a second volume
// with live chapters remains. The volume and its open chapter both get status 0, and one delete
// job is queued for the volume.
void TestVolumeController::deleteVolumeOfTheOpenChapter()
{
    QFETCH(int, volumeCount);
    const Layout layout = layDown(volumesOf(volumeCount, {1, 2}));
    T_Book *book = show(layout.book, layout.chapters.first().at(0));
    QVERIFY(book);

    controller()->recycleVolume(layout.volumes.first());

    QCOMPARE(controller()->currentChapter(), nullptr);
    QCOMPARE(volumes()->rowCount(), volumeCount - 1);
    QCOMPARE(book->getVolume(layout.volumes.first())->status, 0);
    QCOMPARE(book->getChapter(layout.chapters.first().at(0))->status, 0);
    QCOMPARE(rowsOfType(WriteJob_VolumeDelete).size(), 1);
}

void TestVolumeController::restoreChapterFromBinnedVolume()
{
    const Layout layout = layDown({{1}, {1, 2}, {1}});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const int volume = layout.volumes.at(1);
    const int chapter = layout.chapters.at(1).at(1);
    controller()->recycleVolume(volume);
    // A binned volume has no chapter model, so the one checked further down was made by the
    // restore.
    QCOMPARE(volumes()->chapterModel(volume), nullptr);

    // Restoring a chapter brings its volume back first needed to show it, but not the volume's
    // other chapters.
    controller()->restoreChapter(book, book->getChapter(chapter));

    QCOMPARE(book->getVolume(volume)->status, 1);
    QCOMPARE(dbtest::scalar(QStringLiteral("select status from tb_volume where localId = %1").arg(volume)).toInt(), 1);
    QCOMPARE(book->getChapter(chapter)->status, 1);
    // The volume model appends the restored volume at the end, while the sort model puts it back
    // in its old middle place. Code that needs the displayed order has to ask the sort model.
    QCOMPARE(volumes()->rowOf(volume), volumes()->rowCount() - 1);
    QCOMPARE(shownIds(controller()->volumeSortModel()), layout.volumes);
    const CBookChapterModel *chapters = volumes()->chapterModel(volume);
    QVERIFY(chapters);
    // The volume held two chapters when it was binned; only the restored one returns.
    QCOMPARE(chapters->rowCount(), 1);
    QCOMPARE(chapters->rowAt(0).chapter.localId, chapter);
    // The same job type serves both directions: the first job comes from recycling, the second is
    // the restore, told apart by its content "1".
    const QList<T_JobData> volumeJobs = rowsOfType(WriteJob_VolumeDelete);
    QCOMPARE(volumeJobs.size(), 2);
    QCOMPARE(volumeJobs.last().content, QStringLiteral("1"));
    QCOMPARE(volumeJobs.last().localVolumeId, volume);
}

void TestVolumeController::restoreChapterOfABookNotShown()
{
    const Layout hidden = layDown({{1, 2}});
    const int chapter = hidden.chapters.first().at(1);
    // Chapter and volume are binned by SQL, so the single VolumeDelete job expected at the end can
    // only come from the restore.
    QVERIFY(recycleStored(chapter));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set status = 0 where localId = %1").arg(hidden.volumes.first())));
    const Layout shownBook = layDown({{1}});
    QVERIFY(show(shownBook.book));
    T_Book *book = CPublicManager::instance()->getBook(hidden.book);
    // The chapters of a book that is not shown have to be loaded explicitly before getChapter can
    // find one.
    QVERIFY(book && CJobManager::instance()->chapterList(book));

    controller()->restoreChapter(book, book->getChapter(chapter));

    QCOMPARE(book->getChapter(chapter)->status, 1);
    QCOMPARE(dbtest::scalar(QStringLiteral("select status from tb_chapter where localId = %1").arg(chapter)).toInt(), 1);
    QCOMPARE(book->getVolume(hidden.volumes.first())->status, 1);
    QCOMPARE(rowsOfType(WriteJob_VolumeDelete).size(), 1);
    // The directory on display keeps its one volume and one chapter; the restore touches only the
    // other book's data, rows and jobs.
    QCOMPARE(volumes()->rowCount(), 1);
    QCOMPARE(volumes()->chapterModelAt(0)->rowCount(), 1);
}

void TestVolumeController::sortChapters_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("after");
    QTest::newRow("ascending") << 0 << 1;
    QTest::newRow("descending") << 1 << 0;
    // Only 0 and 1 are swapped. With 3 the value is kept, yet sigSort is still sent once, carrying
    // 3.
    QTest::newRow("another value stays") << 3 << 3;
}

void TestVolumeController::sortChapters()
{
    QFETCH(int, stored);
    QFETCH(int, after);
    const Layout layout = layDown({{1, 2}, {1}}, stored);
    T_Book *book = show(layout.book);
    QVERIFY(book);
    QSignalSpy sorted(controller(), &CBookVolumeController::sigSort);

    controller()->sortChapters();

    QCOMPARE(book->orderType, after);
    QCOMPARE(controller()->getSort(), after);
    QCOMPARE(sorted.size(), 1);
    QCOMPARE(sorted.first().first().toInt(), after);
    QCOMPARE(dbtest::scalar(QStringLiteral("select orderType from tb_book where localId = %1").arg(book->localId)).toInt(),
             after);
    QList<int> ids = layout.chapters.first();
    // Every order type used here other than 0 is displayed descending, including 3, so the ids 1,
    // 2 of the first volume are expected as 2, 1.
    if (after != 0)
        std::reverse(ids.begin(), ids.end());
    QCOMPARE(shownIds(volumes()->chapterSortModel(layout.volumes.first())), ids);
    // The volumes turn round with the chapters: descending, the second volume stands first.
    QCOMPARE(shownIds(controller()->volumeSortModel()).first(), layout.volumes.at(after != 0 ? 1 : 0));
}

// The chapter is stored as the book's last and the book stands first on
// the shelf.
void TestVolumeController::openingAChapter()
{
    const Layout layout = layDown({{1, 2}});
    const int front = bookjob::insertBook(0);
    T_Book *book = show(layout.book);
    QVERIFY(book);
    QList<T_Book *> &shelf = CPublicManager::instance()->bookList;
    // Moved to the end of the shelf, behind the other book, so that its rise to the front can be
    // seen.
    shelf.removeOne(book);
    shelf.append(book);
    QVERIFY(shelf.first()->localId == front);
    const int chapter = layout.chapters.first().at(1);

    // Takes the volume's id, the chapter's row and the chapter's id; row 1 is the second chapter.
    controller()->selectedChapter(layout.volumes.first(), 1, chapter);

    QCOMPARE(controller()->currentChapter(), book->getChapter(chapter));
    QCOMPARE(book->lastEditChapterId, chapter);
    QCOMPARE(dbtest::scalar(QStringLiteral("select lastEditChapterId from tb_book where localId = %1").arg(book->localId))
                 .toInt(),
             chapter);
    QCOMPARE(shelf.first(), book);
}

void TestVolumeController::choosingTheOpenChapterOnlySelects()
{
    const Layout layout = layDown({{1, 2}});
    const int open = layout.chapters.first().at(0);
    const int front = bookjob::insertBook(0);
    T_Book *book = show(layout.book, open);
    QVERIFY(book);
    QList<T_Book *> &shelf = CPublicManager::instance()->bookList;
    shelf.removeOne(book);
    shelf.append(book);
    // Moves only the selection to the second chapter, while the first stays open. The call below
    // then has a selection to bring back.
    volumes()->selectChapter(layout.volumes.first(), 1);

    controller()->selectedChapter(layout.volumes.first(), 0, open);

    QVERIFY(volumes()->chapterModelAt(0)->rowById(open).selected);
    // Choosing the chapter that is already open does not count as opening it: the book is not
    // moved to the front of the shelf.
    QCOMPARE(shelf.first()->localId, front);
    QCOMPARE(controller()->currentChapter()->localId, open);
}

// Before the editors open, an earlier chapter leaves and a restored volume
// comes in after the new one: each editor opens on the item it was started
// for, and on no other.
void TestVolumeController::renameEditorFindsItsItem()
{
    const Layout layout = layDown({{1, 2}, {1}});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const int volume = layout.volumes.first();
    const int binned = layout.volumes.at(1);
    // Binned before the new volume is created, so that its restore below appends it after that
    // volume and takes over the last row.
    controller()->recycleVolume(binned);
    controller()->createChapter(book, volume, true);
    const int chapter = controller()->currentChapter()->localId;
    const T_Volume *created = controller()->createVolume(book, false);
    QVERIFY(created);
    // Shifts the new chapter from row 2 to row 1. An editor remembered by row would miss it; one
    // remembered by local id still finds it.
    controller()->recycleChapter(volume, layout.chapters.first().at(0));
    controller()->restoreChapter(book, book->getChapter(layout.chapters.at(1).at(0)));
    QCOMPARE(volumes()->rowOf(binned), volumes()->rowCount() - 1);

    const CBookChapterModel *chapters = volumes()->chapterModel(volume);
    QVERIFY(QTest::qWaitFor([&] { return isEditing(chapters, chapter); }));
    QVERIFY(!isEditing(chapters, layout.chapters.first().at(1)));
    // Goes through all volumes, so an editor opened on the restored one as well would also fail
    // the test.
    for (int row = 0; row < volumes()->rowCount(); ++row) {
        const QModelIndex item = volumes()->index(row);
        QCOMPARE(item.data(CBookVolumeModel::EditingRole).toBool(),
                 item.data(CBookVolumeModel::LocalIdRole).toInt() == created->localId);
    }
}

void TestVolumeController::renames()
{
    const Layout layout = layDown({{1, 2}});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    const int chapter = layout.chapters.first().at(1);

    // The chapter is named by volume id, chapter id and row, whereas changeVolumeName below takes
    // just the volume's row.
    controller()->changeChapterName(layout.volumes.first(), chapter, 1, QStringLiteral("new\nname"));
    controller()->changeVolumeName(0, QStringLiteral("part"));

    QCOMPARE(volumes()->chapterModelAt(0)->index(1).data(CBookChapterModel::ChapterNameRole).toString(),
             QStringLiteral("newname"));
    // The row displays the name without its line break, but the chapter's data keeps the text
    // exactly as passed. The two are therefore compared with different strings.
    QCOMPARE(book->getChapter(chapter)->name, QStringLiteral("new\nname"));
    QCOMPARE(book->volumes.first()->volumeName, QStringLiteral("part"));
    QCOMPARE(volumes()->index(0).data(CBookVolumeModel::VolumeNameRole).toString(), QStringLiteral("part"));
    QCOMPARE(rowsOfType(WriteJob_VolumeRename).size(), 1);
}

void TestVolumeController::conflictReachesTheRow()
{
    const Layout layout = layDown({{1}});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    T_Chapter *chapter = book->chapters.first();
    // The field is set before the signal goes out, since the signal carries the chapter itself and
    // the row takes its state from there.
    chapter->conflict = 1;
    emit CUiManager::instance()->sig_ChapterConflict(chapter);
    QCOMPARE(volumes()->chapterModelAt(0)->index(0).data(CBookChapterModel::ConflictRole).toInt(), 1);
}

void TestVolumeController::getTheme_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(STYLE_LIGHT) << 1;
    QTest::newRow("dark") << int(STYLE_DARK) << 2;
    // Styles are flags that can be combined; the dark one decides, so green with dark reports 2
    // and not 3.
    QTest::newRow("dark flag on green") << int(STYLE_GREEN | STYLE_DARK) << 2;
    QTest::newRow("green") << int(STYLE_GREEN) << 3;
    QTest::newRow("kraft") << int(STYLE_KRAFT) << 4;
    QTest::newRow("custom") << int(STYLE_CUSTOM) << 5;
}

void TestVolumeController::getTheme()
{
    QFETCH(int, style);
    QFETCH(int, theme);
    CQssManager *qss = CQssManager::instance();
    const QList<QPair<int, QString>> sheets{{STYLE_LIGHT, "light"}, {STYLE_DARK, "dark"}, {STYLE_GREEN, "green"},
                                            {STYLE_KRAFT, "kraft"}, {STYLE_CUSTOM, "custom"}};
    // Each style gets its sheet before applyStyle is called, so that every data row can be
    // applied.
    for (const auto &sheet : sheets)
        qss->setQssStyle(sheet.first, QStringLiteral(":/res/qss/%1.qss").arg(sheet.second));
    QSignalSpy themed(controller(), &CBookVolumeController::sigTheme);
    qss->applyStyle(style);
    // The skin signal is sent by hand after the style is in place; on it the controller brings its
    // theme up to date and sends sigTheme once.
    emit CUiManager::instance()->sig_changeSkin();
    QCOMPARE(qss->currentStyle(), style);
    QCOMPARE(controller()->getTheme(), theme);
    QCOMPARE(themed.size(), 1);
}

QUILLORY_TEST_MAIN(TestVolumeController)
#include "tst_volumecontroller.moc"
