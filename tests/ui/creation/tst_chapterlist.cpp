/*
 * Builds a small in-memory book and checks how the model and the read-only delegate present its
 * chapters, first on the model alone and then through a shown QListView. Each test makes its own
 * BinBook, hands its book to a ChapterListModel with setChapters and compares rows with ids
 * counted from kFirstId. The press and hover tests also install the delegate as the event filter
 * of the view's viewport, then send mouse events there and read the signals or the tool tip that
 * result. Since those events are aimed with visualRect, the view must be exposed first.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "common/bookrecords.h"
#include "testmain.h"
#include "ui/creation/sub/chapterlistdelegate.h"
#include "ui/creation/sub/chapterlistitem.h"
#include "ui/creation/sub/chapterlistmodel.h"

// The read-only chapter list of the recycle bin: its rows, the presses it
// reports and the tool tip that names a row in full.

namespace {
constexpr int kFirstId = 11;

// A book of two chapters and four recycled ones, ids from kFirstId.
struct BinBook
{
    BinBook()
    {
        for (int n = 0; n < 6; ++n) {
            auto chapter = std::make_unique<T_Chapter>();
            chapter->localId = kFirstId + n;
            chapter->localBookId = 1;
            chapter->name = QStringLiteral("chapter %1").arg(n);
            chapter->content = QStringLiteral("\u3000\u3000text %1").arg(n);
            (n < 2 ? book.chapters : book.recycledChapters).append(chapter.get());
            owned.push_back(std::move(chapter));
        }
        // The list becomes 13, null, 14, 15, 16, so a model that skips the gap gives rows 0 to 3
        // the ids 13 to 16; list index and row differ from id 14 on.
        book.recycledChapters.insert(1, nullptr);
    }
    // owned is declared last and so is destroyed before book. Emptying both lists first leaves
    // book with no pointers to freed chapters when its own destructor runs.
    ~BinBook()
    {
        book.chapters.clear();
        book.recycledChapters.clear();
    }
    T_Book book;
    std::vector<std::unique_ptr<T_Chapter>> owned;
};

// Sends the move straight to the viewport, event filters included, and returns only once it is
// handled, so the caller can check the tool tip on the next line.
void moveOver(QWidget *viewport, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

T_ChapterListItem itemAt(const ChapterListModel &model, int row)
{
    return model.data(model.index(row, 0)).value<T_ChapterListItem>();
}
}

class TestChapterList : public QObject
{
    Q_OBJECT
private slots:
    void setChaptersListsOneKind_data();
    void setChaptersListsOneKind();
    void removeItemTakesOnlyItsRow();
    void pressesReportChapterAndRow_data();
    void pressesReportChapterAndRow();
    void readOnlyRowsOfferNoEditor();
    void hoverNamesRowInToolTip();
};

void TestChapterList::setChaptersListsOneKind_data()
{
    QTest::addColumn<bool>("recycled");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("chapters") << false << QList<int>{kFirstId, kFirstId + 1};
    QTest::newRow("recycle bin, null entry skipped")
        << true << QList<int>{kFirstId + 2, kFirstId + 3, kFirstId + 4, kFirstId + 5};
}

void TestChapterList::setChaptersListsOneKind()
{
    QFETCH(bool, recycled);
    QFETCH(QList<int>, ids);
    BinBook bin;
    ChapterListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Loading the other kind first proves that the second call replaces the rows: with 2 chapters
    // and then 4 recycled ones, rows left over would make 6.
    model.setChapters(&bin.book, !recycled);
    model.setChapters(&bin.book, recycled);
    QCOMPARE(model.rowCount(), ids.size());
    for (int row = 0; row < ids.size(); ++row) {
        const T_ChapterListItem item = itemAt(model, row);
        QCOMPARE(item.localChapterId, ids.at(row));
        QCOMPARE(item.text, bin.book.getChapter(ids.at(row))->name);
        QVERIFY(!item.content.contains(QChar(0x3000)));
    }
    model.setChapters(nullptr, recycled);
    QCOMPARE(model.rowCount(), 0);
}

void TestChapterList::removeItemTakesOnlyItsRow()
{
    BinBook bin;
    ChapterListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setChapters(&bin.book, true);
    // Id 11 is an ordinary chapter, absent from the recycled rows: the call must still return true
    // and leave the 4 rows in place.
    QVERIFY(model.removeItem(bin.book.getChapter(kFirstId)));
    QCOMPARE(model.rowCount(), 4);
    QVERIFY(model.removeItem(bin.book.getChapter(kFirstId + 3)));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.rowOfChapter(kFirstId + 3), -1);
    // Removing id 14 from row 1 moves id 15 up from row 2 to row 1.
    QCOMPARE(model.rowOfChapter(kFirstId + 4), 1);
    QCOMPARE(itemAt(model, 1).localChapterId, kFirstId + 4);
}

void TestChapterList::pressesReportChapterAndRow_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("leftPresses");
    QTest::addColumn<int>("rightPresses");
    QTest::newRow("left") << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << 1;
}

void TestChapterList::pressesReportChapterAndRow()
{
    QFETCH(int, button);
    QFETCH(int, leftPresses);
    QFETCH(int, rightPresses);
    BinBook bin;
    QListView view;
    ChapterListModel model;
    auto *delegate = new ChapterListDelegate(&view);
    delegate->setType(ChapterListDelegate::kReadOnlyList);
    view.setItemDelegate(delegate);
    view.viewport()->installEventFilter(delegate);
    view.setModel(&model);
    model.setChapters(&bin.book, true);
    view.resize(180, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy left(delegate, &ChapterListDelegate::sig_onMousePressedByLeftBtn);
    QSignalSpy right(delegate, &ChapterListDelegate::sig_onMousePressedByRightBtn);
    const QRect third = view.visualRect(model.index(2, 0));
    QCOMPARE(third.height(), 40);
    QTest::mousePress(view.viewport(), Qt::MouseButton(button), {}, third.center());
    QCOMPARE(left.size(), leftPresses);
    QCOMPARE(right.size(), rightPresses);
    // Only one spy has an entry, and the two size checks above return early on a mismatch, so
    // first() is not called on an empty list.
    const QList<QVariant> press = leftPresses ? left.first() : right.first();
    QCOMPARE(press.first().toInt(), kFirstId + 4);
    if (rightPresses)
        QCOMPARE(press.at(1).toInt(), 2);
    // Four rows of 40 pixels end near y 160, so y 290 is empty space and the press there must
    // leave the total at the one signal already counted.
    QTest::mousePress(view.viewport(), Qt::MouseButton(button), {}, QPoint(5, 290));
    QCOMPARE(left.size() + right.size(), 1);
}

void TestChapterList::readOnlyRowsOfferNoEditor()
{
    BinBook bin;
    QListView view;
    ChapterListModel model;
    ChapterListDelegate delegate;
    delegate.setType(ChapterListDelegate::kReadOnlyList);
    model.setChapters(&bin.book, true);
    // A null editor leaves the view nothing to open.
    QVERIFY(!delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 0)));
}

void TestChapterList::hoverNamesRowInToolTip()
{
    BinBook bin;
    bin.book.recycledChapters.at(0)->name = QStringLiteral("a name far too long for the narrow list");
    QListView view;
    view.setMouseTracking(true);
    ChapterListModel model;
    auto *delegate = new ChapterListDelegate(&view);
    delegate->setType(ChapterListDelegate::kReadOnlyList);
    view.setItemDelegate(delegate);
    view.viewport()->installEventFilter(delegate);
    view.setModel(&model);
    model.setChapters(&bin.book, true);
    view.resize(180, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    moveOver(view.viewport(), view.visualRect(model.index(0, 0)).center());
    QCOMPARE(view.toolTip(), QStringLiteral("a name far too long for the narrow list"));
    moveOver(view.viewport(), view.visualRect(model.index(1, 0)).center());
    QCOMPARE(view.toolTip(), QStringLiteral("chapter 3"));
    // Row 1 left its name as the tool tip, so this move over empty space shows that the text gets
    // cleared.
    moveOver(view.viewport(), QPoint(5, 290));
    QCOMPARE(view.toolTip(), QString());
}

QUILLORY_TEST_MAIN(TestChapterList)
#include "tst_chapterlist.moc"
