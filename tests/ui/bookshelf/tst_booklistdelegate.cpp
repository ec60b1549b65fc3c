/*
 * Places hand-made books in the store's shelf, shows them through the model and delegate, and
 * checks what a click on a tile sets off. Opening is seen through the delegate's signal, a menu
 * through a recorder that takes the place of the popup. The shelf must be filled before the model
 * is reloaded, because the model reads it from the store. The progress bar is painted into an
 * image and its pixels are counted, with no window involved. The run at factor 1 starts the tests
 * again at 1.25, so expected sizes are multiplied by the current factor.
 */
#include "../common/scaledrun.h"

#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/cbooklistmodel.h"

// The shelf's tiles: what a mouse release on them does, and the progress
// bar drawn while a book is refreshed or imported, at factors 1 and 1.25.

namespace {
// The expected result of a click. It goes through the data columns as int, which needs no
// registration of the enum as a metatype.
enum Outcome { Opens, AddMenu, BookMenu, Nothing };

double factor()
{
    return DPIAdapter::instance()->scale();
}

// The store's list owns its books: the previous ones are deleted here, so pointers to them and
// models loaded from them are out of date afterwards.
void fillShelf(const QList<T_Book *> &books)
{
    CPublicManager *store = CPublicManager::instance();
    qDeleteAll(store->bookList);
    store->bookList = books;
}

// The syncing flag is stored as changed, and total as changeCount. The caller passes the new book
// to fillShelf, which hands it to the store.
T_Book *book(int localId, bool syncing, bool importing, int progress = 0, int total = 0)
{
    auto *made = new T_Book(localId, QStringLiteral("book %1").arg(localId));
    made->changed = syncing;
    made->importing = importing;
    made->syncProgress = progress;
    made->changeCount = total;
    return made;
}

// A grid view over the store's shelf with the menus answered by a recorder.
struct Grid
{
    QListView view;
    CBookListModel model;
    CBookListDelegate *delegate = nullptr;
    // The last menu the delegate wanted to show, or null if a click opened none.
    QMenu *opened = nullptr;

    explicit Grid(int mode = CBookListModel::kGridMode)
        : model(mode)
    {
        // The view is the delegate's parent and deletes it, and the model gets the same mode so
        // that both lay out the same kind of tile.
        delegate = new CBookListDelegate(mode, &view);
        view.setViewMode(QListView::IconMode);
        view.setSpacing(18);
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.resize(800, 600);
        // The recorder keeps a pointer to this Grid, so the object must stay where it was built.
        delegate->setMenuRunner([this](QMenu *menu, const QPoint &) { opened = menu; });
        model.reload();
        view.show();
        QTest::qWaitForWindowExposed(&view);
    }

    // Both the tile's rectangle and the click are in the viewport's coordinates, so the point can
    // be passed to mouseClick as it is.
    QPoint coverCentre(int row) const
    {
        return delegate->hitArea(view.visualRect(model.index(row))).center();
    }
};
}

class TestBookListDelegate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void release_data();
    void release();
    void releaseOutsideTheCoverOpensNothing();
    void progressFillsItsShare_data();
    void progressFillsItsShare();
    void atFactorOneAndAQuarter();
};

void TestBookListDelegate::init()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestBookListDelegate::release_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("addTile");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<bool>("importing");
    QTest::addColumn<int>("outcome");
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    QTest::newRow("left on a book") << 0 << left << false << false << false << int(Opens);
    // A book that is syncing or importing does not open on a left click, but its menu stays
    // available on a right click in the grid.
    QTest::newRow("left on a syncing book") << 0 << left << false << true << false << int(Nothing);
    QTest::newRow("left on an importing book") << 0 << left << false << false << true << int(Nothing);
    QTest::newRow("right on a book") << 0 << right << false << false << false << int(BookMenu);
    QTest::newRow("right on a syncing book") << 0 << right << false << true << false << int(BookMenu);
    QTest::newRow("right on an importing book") << 0 << right << false << false << true << int(BookMenu);
    QTest::newRow("left on the add tile") << 0 << left << true << false << false << int(AddMenu);
    QTest::newRow("right on the add tile") << 0 << right << true << false << false << int(AddMenu);
    QTest::newRow("list: left on a book") << 1 << left << false << false << false << int(Opens);
    QTest::newRow("list: left on a syncing book") << 1 << left << false << true << false << int(Nothing);
    // In list mode a right click gives no menu, whereas the same click in the grid opens the
    // book's.
    QTest::newRow("list: right on a book") << 1 << right << false << false << false << int(Nothing);
}

void TestBookListDelegate::release()
{
    QFETCH(int, mode);
    QFETCH(int, button);
    QFETCH(bool, addTile);
    QFETCH(bool, syncing);
    QFETCH(bool, importing);
    QFETCH(int, outcome);
    fillShelf({book(41, syncing, importing)});
    Grid grid(mode);
    QSignalSpy opened(grid.delegate, &CBookListDelegate::sig_open);
    // The add tile comes after the books, so with one book on the shelf it is row 1.
    const int row = addTile ? 1 : 0;
    QTest::mouseClick(grid.view.viewport(), Qt::MouseButton(button), Qt::NoModifier, grid.coverCentre(row));

    QCOMPARE(opened.count(), outcome == Opens ? 1 : 0);
    if (outcome == Opens)
        QCOMPARE(opened.first().first().toInt(), 41);
    QMenu *expectedMenu = outcome == AddMenu ? grid.delegate->addMenu()
        : outcome == BookMenu                ? grid.delegate->bookMenu()
                                             : nullptr;
    // Compared for every row, so a click that should open the book is also shown to open no menu.
    QCOMPARE(grid.opened, expectedMenu);
    if (outcome == BookMenu) {
        // The menu carries the id and name of the clicked book as properties, which tell its
        // entries which book they are for.
        QCOMPARE(grid.delegate->bookMenu()->property("localBookId").toInt(), 41);
        QCOMPARE(grid.delegate->bookMenu()->property("bookName").toString(), QStringLiteral("book 41"));
    }
}

void TestBookListDelegate::releaseOutsideTheCoverOpensNothing()
{
    fillShelf({book(42, false, false)});
    Grid grid;
    QSignalSpy opened(grid.delegate, &CBookListDelegate::sig_open);
    const QRect cover = grid.delegate->hitArea(grid.view.visualRect(grid.model.index(0)));
    // A point 5 pixels in from the cover's left edge and 20 scaled pixels below it, which is 25 at
    // factor 1.25: still on the tile, but outside the hit area.
    const QPoint title(cover.left() + 5, cover.bottom() + int(20 * factor()));
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::NoModifier, title);
    QTest::mouseClick(grid.view.viewport(), Qt::RightButton, Qt::NoModifier, title);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(grid.opened, nullptr);
}

void TestBookListDelegate::progressFillsItsShare_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("share");
    QTest::newRow("5 of 10") << 5 << 10 << 0.5;
    // A total of 0 has no share to work out and must give an empty bar.
    QTest::newRow("importing, no total yet") << 0 << 0 << 0.0;
    QTest::newRow("done") << 10 << 10 << 1.0;
}

// Counted in a rendering: the pixels of the fill colour along the bar's row.
void TestBookListDelegate::progressFillsItsShare()
{
    QFETCH(int, progress);
    QFETCH(int, total);
    QFETCH(double, share);
    fillShelf({book(43, false, true, progress, total)});
    CBookListModel model(CBookListModel::kGridMode);
    model.reload();
    QListView view;
    CBookListDelegate delegate(CBookListModel::kGridMode, &view);
    const QSize tile = delegate.sizeHint(QStyleOptionViewItem(), model.index(0));
    QImage image(tile, QImage::Format_ARGB32);
    // White is far from the fill colour in red and green, so pixels that the delegate leaves alone
    // are not counted.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), tile);
    delegate.paint(&painter, option, model.index(0));
    // Painting has to be finished before the image is read.
    painter.end();

    const QRect track = delegate.progressTrack(option.rect);
    // The middle row of the bar keeps clear of its upper and lower edges.
    const int row = track.top() + track.height() / 2;
    int filled = 0;
    for (int x = track.left(); x <= track.right(); ++x) {
        const QColor pixel = image.pixelColor(x, row);
        // A pixel counts when its red, green and blue are each less than 12 away from 81, 168 and
        // 255, which allows for blending. The result is true or false and adds 1 or 0.
        filled += qAbs(pixel.red() - 0x51) < 12 && qAbs(pixel.green() - 0xA8) < 12 && qAbs(pixel.blue() - 0xFF) < 12;
    }
    // Two pixels of slack for rounding and the ends of the bar: at factor 1 half of 88 is 44, so
    // 42 to 46 pass, and at 1.25 half of 110 is 55, so 53 to 57 pass.
    QVERIFY2(qAbs(filled - share * track.width()) <= 2,
             qPrintable(QStringLiteral("%1 of %2 pixels filled").arg(filled).arg(track.width())));
    QCOMPARE(track.width(), int(88 * factor()));
}

void TestBookListDelegate::atFactorOneAndAQuarter()
{
    // The scaled run contains this test as well. Skipping it there keeps that run from starting
    // another one.
    if (factor() != 1.0)
        QSKIP("this is the run at 1.25");
    const QByteArray failures = ScaledRun::failuresAt(1.25);
    QVERIFY2(failures.isEmpty(), failures.constData());
}

QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestBookListDelegate)
#include "tst_booklistdelegate.moc"
