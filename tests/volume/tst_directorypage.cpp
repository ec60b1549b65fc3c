/*
 * Drives one directory page, shared by all tests here, with mouse and key events and controller
 * calls. A typical test lays down a book in the database, adjusts its rows with SQL, loads it with
 * show(), expands a volume and waits for the delegates before acting. The SQL has to come before
 * show(), since the page shows what was loaded then. Results are checked in the models, the stored
 * order, the job rows and grabbed pixels. Because the page outlives each test, the book is reset
 * before a test and unloaded after it.
 */
#include "testmain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QSqlQuery>
#include <QTimer>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>

#include "directoryfixture.h"
#include "directorypagedriver.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "screenshots.h"

using namespace directory;

namespace {

// The ids of a volume's chapters by the order numbers in the table.
QList<int> storedChapters(int localVolumeId)
{
    QList<int> ids;
    // Read from the table rather than the models, so a comparison with it proves that an order was
    // saved and not merely shown. Chapters with status 0 are left out.
    QSqlQuery query(QStringLiteral("select localId from tb_chapter where localVolumeId = %1 and status != 0 "
                                   "order by orderNum").arg(localVolumeId));
    while (query.next())
        ids << query.value(0).toInt();
    return ids;
}

// The volume counterpart of storedChapters(), again by order number, but with no filter on status.
QList<int> storedVolumes(int localBookId)
{
    QList<int> ids;
    QSqlQuery query(QStringLiteral("select localId from tb_volume where localBookId = %1 order by orderNum")
                        .arg(localBookId));
    while (query.next())
        ids << query.value(0).toInt();
    return ids;
}

// Chapters showing a move line, as "id:side".
QStringList chapterLines()
{
    // Walks the chapter models volume by volume, so the result follows model order and not the
    // order in which the lines appeared. An empty list means no line shows anywhere.
    QStringList lines;
    for (int row = 0; row < volumes()->rowCount(); ++row) {
        const CBookChapterModel *chapters = volumes()->chapterModelAt(row);
        for (int c = 0; c < chapters->rowCount(); ++c) {
            const QModelIndex at = chapters->index(c);
            // Side 0 is a line above the row and 1 a line below it. toInt() turns an invalid value
            // into 0, which would count as a line, so the model has to answer with some other
            // number for a row without one.
            const int line = at.data(CBookChapterModel::MoveLineRole).toInt();
            if (line == 0 || line == 1)
                lines << QStringLiteral("%1:%2").arg(at.data(CBookChapterModel::LocalIdRole).toInt()).arg(line);
        }
    }
    return lines;
}

// Waits for the QML to finish loading, and returns false if the page has not become ready when
// qWaitFor times out, for instance because of a QML error.
bool settle()
{
    return QTest::qWaitFor([] { return page()->status() == QQuickWidget::Ready; });
}

}

class TestDirectoryPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void heights_data();
    void heights();
    void clickOpensChapter();
    void renameWithoutChangeMakesNoRequest_data();
    void renameWithoutChangeMakesNoRequest();
    void typedNameSurvivesARefresh_data();
    void typedNameSurvivesARefresh();
    void namesRenderAsPlainText();
    void selectedRowFill_data();
    void selectedRowFill();
    void menuEnabling_data();
    void menuEnabling();
    void menuEntriesReachTheController();
    void chapterDrags_data();
    void chapterDrags();
    void volumeDrag();
    void readOnlyRowOpensNoMenu_data();
    void readOnlyRowOpensNoMenu();
    void newVolumeScrolledIntoView_data();
    void newVolumeScrolledIntoView();
    void longVolumeBuildsTheShownRows();
    void moveKeepsTheRowsItPasses();
    void hoverFillFollowsThePointer_data();
    void hoverFillFollowsThePointer();
    void doubleClickOverTheNameRenames_data();
    void doubleClickOverTheNameRenames();
    void conflictMarkOnlyWhileInConflict();
    void namesDrawnInTheirPlace_data();
    void namesDrawnInTheirPlace();
    void rowsOfferTheirNames_data();
    void rowsOfferTheirNames();

private:
    // A member rather than a local of initTestCase(), because init() resets the same fixture
    // before each test and each data row.
    JobQueueFixture m_fixture;
};

void TestDirectoryPage::initTestCase()
{
    QVERIFY(start(m_fixture));
    // The size matters to the tests below: it decides how many rows have delegates, how far a list
    // scrolls and where a name is cut.
    page()->resize(300, 800);
    page()->show();
    // Mouse events, focus and grabbed images need a window that is really on screen, so nothing
    // else starts before this.
    QVERIFY(QTest::qWaitForWindowExposed(page()));
    QVERIFY(settle());
    // Checked after settle(), when loading has ended. value(0) gives an empty error for an empty
    // list, where at(0) would assert.
    QVERIFY2(page()->errors().isEmpty(), qPrintable(page()->errors().value(0).toString()));
}

// The page goes before the application does.
void TestDirectoryPage::cleanupTestCase()
{
    delete page();
}

void TestDirectoryPage::init()
{
    QVERIFY(reset(m_fixture));
}

void TestDirectoryPage::cleanup()
{
    // Qt Test runs this after a failed test too, so the controller lets go of the book before the
    // next init() resets the data beneath it.
    controller()->loadBook(nullptr, nullptr);
}

void TestDirectoryPage::heights_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<qreal>("height");
    // A header and a chapter row are each 40 high: five chapters give 40 + 5 * 40 = 240 expanded,
    // and the header alone leaves 40.
    QTest::newRow("expanded") << true << 240.0;
    QTest::newRow("collapsed") << false << 40.0;
}

void TestDirectoryPage::heights()
{
    QFETCH(bool, expanded);
    QFETCH(qreal, height);
    const Layout layout = layDown({{1, 2, 3, 4, 5}});
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), expanded);
    QQuickItem *volume = nullptr;
    // The lambda assigns and tests in one step: item() is asked again on each round until the
    // delegate exists, and the pointer is then ready for use below.
    QVERIFY(QTest::qWaitFor([&] { return (volume = item(QStringLiteral("volume_%1").arg(layout.volumes.at(0)))); }));
    QTRY_COMPARE(volume->height(), height);
}

void TestDirectoryPage::clickOpensChapter()
{
    const Layout layout = layDown({{1, 2}});
    T_Book *book = show(layout.book);
    QVERIFY(book);
    controller()->expand(layout.volumes.at(0), true);
    const int second = layout.chapters.at(0).at(1);
    QQuickItem *row = nullptr;
    // Existing is not enough for a click; the row must be visible as well, or the position taken
    // from it could miss.
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(second)) && row->isVisible(); }));
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(row));
    QTRY_VERIFY(controller()->currentChapter());
    QCOMPARE(controller()->currentChapter()->localId, second);
    // Counts the selected rows over and above checking the current chapter, so a click that
    // selected the new row without clearing another would fail.
    QCOMPARE(selectedChapterCount(), 1);
}

void TestDirectoryPage::renameWithoutChangeMakesNoRequest_data()
{
    // The name starts out as "same". Leaving the editor empty or with that text must change
    // nothing; other text renames the chapter.
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("same") << QStringLiteral("same");
    QTest::newRow("changed") << QStringLiteral("changed");
}

void TestDirectoryPage::renameWithoutChangeMakesNoRequest()
{
    QFETCH(QString, typed);
    const Layout layout = layDown({{1}});
    const int chapter = layout.chapters.at(0).at(0);
    // Written before show(), so that the loaded book already carries the name that the editor's
    // text is compared with.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set name = 'same' where localId = %1").arg(chapter)));
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(chapter)) && row->isVisible(); }));
    // Counted after the book is laid down and loaded, so the difference below comes from the
    // rename alone.
    const int before = bookjob::jobRows().size();
    controller()->editChapter(layout.volumes.at(0), 0, true);
    // The editor exists only while the row is being edited.
    QPointer<QQuickItem> editor;
    // The editor may be destroyed as soon as editing ends. The QPointer then turns null, where a
    // plain pointer would dangle in the check further down.
    QTRY_VERIFY((editor = findItem(row, QStringLiteral("chapterEditor"))));
    // The rename is ended by taking the focus away, which does nothing unless the editor had it
    // first.
    QTRY_VERIFY(editor->hasActiveFocus());
    editor->setProperty("text", typed);
    // Moving the focus to the toolbar ends the edit, as a click elsewhere would. No Enter key is
    // involved.
    item(QStringLiteral("toolbar"))->forceActiveFocus();
    QTRY_VERIFY(!editor || !editor->isVisible());
    const bool renamed = typed == QLatin1String("changed");
    // "changed" adds one job row, so 5 would become 6; the empty and the unchanged name leave the
    // count as it was.
    QTRY_COMPARE(bookjob::jobRows().size(), before + (renamed ? 1 : 0));
    QCOMPARE(controller()->book()->getChapter(chapter)->name, renamed ? typed : QStringLiteral("same"));
}

void TestDirectoryPage::typedNameSurvivesARefresh_data()
{
    QTest::addColumn<bool>("volume");
    QTest::addColumn<bool>("rowGone");
    QTest::newRow("chapter") << false << false;
    QTest::newRow("chapter gone in the refresh") << false << true;
    QTest::newRow("volume") << true << false;
}

// A replay or a restore resets the models while the author types a name:
// the typed name is taken when its row is still there, and nothing is
// written for a row that went.
void TestDirectoryPage::typedNameSurvivesARefresh()
{
    QFETCH(bool, volume);
    QFETCH(bool, rowGone);
    const Layout layout = layDown({{1, 2}});
    const int localVolumeId = layout.volumes.at(0);
    const int chapter = layout.chapters.at(0).at(0);
    T_Book *book = show(layout.book);
    QVERIFY(book);
    controller()->expand(localVolumeId, true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(chapter)) && row->isVisible(); }));
    if (volume)
        controller()->editVolume(0, true);
    else
        controller()->editChapter(localVolumeId, 0, true);
    const QString editorName = volume ? QStringLiteral("volumeEditor") : QStringLiteral("chapterEditor");
    // The volume editor is looked up under the volume's item and the chapter editor under its row,
    // so an editor opened in the wrong place is not found.
    QQuickItem *parent = volume ? item(QStringLiteral("volume_%1").arg(localVolumeId)) : row;
    QPointer<QQuickItem> editor;
    QTRY_VERIFY((editor = findItem(parent, editorName)) && editor->hasActiveFocus());
    // Ctrl+A selects the old name, so the typed letters replace it instead of being added to it.
    QTest::keyClick(page(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page(), QStringLiteral("typed"));
    // The text must have arrived before the refresh, or the test would check a half-typed name.
    QTRY_COMPARE(editor->property("text").toString(), QStringLiteral("typed"));
    const int before = bookjob::jobRows().size();
    if (rowGone) {
        T_Chapter *gone = book->getChapter(chapter);
        // Taken out of the loaded book alone; the database row stays. The list lets go of the
        // pointer before the delete, and no events are processed between here and refreshBook(),
        // so nothing gets to draw or edit the deleted chapter meanwhile.
        book->chapters.removeOne(gone);
        delete gone;
    }

    // Called with the editor still open and focused: this is the moment at which the typed name is
    // either taken or dropped.
    controller()->refreshBook(book);

    // Either outcome is accepted for the editor, destroyed or merely hidden, since the delegates
    // may or may not survive the refresh.
    QTRY_VERIFY(!editor || !editor->isVisible());
    if (rowGone) {
        QCOMPARE(bookjob::jobRows().size(), before);
        return;
    }
    // One job row, not two: the refresh and the loss of the editor must not both send the same
    // rename.
    QTRY_COMPARE(bookjob::jobRows().size(), before + 1);
    if (volume)
        QCOMPARE(book->getVolume(localVolumeId)->volumeName, QStringLiteral("typed"));
    else
        QCOMPARE(book->getChapter(chapter)->name, QStringLiteral("typed"));
}

void TestDirectoryPage::namesRenderAsPlainText()
{
    const Layout layout = layDown({{}});
    QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set volumeName = '<b>bold</b>' where localId = %1").arg(layout.volumes.at(0))));
    QVERIFY(show(layout.book));
    QQuickItem *volume = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (volume = item(QStringLiteral("volume_%1").arg(layout.volumes.at(0)))); }));
    QQuickItem *name = findItem(volume, QStringLiteral("volumeName"));
    QVERIFY(name);
    // 0 is Text.PlainText. With the default, automatic detection, the tags would be taken as
    // markup and the name drawn in bold without them.
    QCOMPARE(name->property("textFormat").toInt(), 0);
    QCOMPARE(name->property("text").toString(), QStringLiteral("<b>bold</b>"));
}

void TestDirectoryPage::selectedRowFill_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("light") << int(STYLE_LIGHT) << "light" << QColor("#51A8FF");
    QTest::newRow("dark") << int(STYLE_DARK) << "dark" << QColor("#737680");
}

void TestDirectoryPage::selectedRowFill()
{
    QFETCH(int, style);
    QFETCH(QString, sheet);
    QFETCH(QColor, fill);
    // The sheet is registered for the style before the style is applied, and the skin signal goes
    // out last, so that listeners read the new colours.
    CQssManager::instance()->setQssStyle(style, QStringLiteral(":/res/qss/%1.qss").arg(sheet));
    CQssManager::instance()->applyStyle(style);
    emit CUiManager::instance()->sig_changeSkin();
    const Layout layout = layDown({{1, 2}});
    QVERIFY(show(layout.book, layout.chapters.at(0).at(0)));
    controller()->expand(layout.volumes.at(0), true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(layout.chapters.at(0).at(0))) && row->isVisible(); }));
    // Waits for the property before grabbing, since the picture is taken once and is not retried.
    QTRY_COMPARE(row->property("color").value<QColor>(), fill);
    const QImage shot = page()->grabFramebuffer();
    // Leaves a picture per skin in the temporary directory, such as directorypage_light.png, to
    // look at by eye. The test does not depend on the save working.
    shot.save(QDir::temp().filePath(QStringLiteral("directorypage_%1.png").arg(sheet)));
    // Half the width left of the centre and 10 back in: a point just inside the row's left edge.
    // rgb() ignores alpha, so the colours alone are compared.
    QCOMPARE(shot.pixelColor(centreOf(row, -row->width() / 2 + 10)).rgb(), fill.rgb());
}

void TestDirectoryPage::menuEnabling_data()
{
    QTest::addColumn<int>("volumeRow");
    QTest::addColumn<int>("chapterRow");
    QTest::addColumn<QStringList>("disabled");
    // Two volumes of three chapters each. Row 0 cannot go up and the last row, 1 for volumes and 2
    // for chapters, cannot go down. The middle chapter can go both ways, but its volume is still
    // the first, so "Up Volume" stays disabled.
    QTest::newRow("first rows") << 0 << 0 << QStringList{"Up Chapter", "Up Volume"};
    QTest::newRow("last rows") << 1 << 2 << QStringList{"Down Chapter", "Down Volume"};
    QTest::newRow("middle chapter") << 0 << 1 << QStringList{"Up Volume"};
}

void TestDirectoryPage::menuEnabling()
{
    QFETCH(int, volumeRow);
    QFETCH(int, chapterRow);
    QFETCH(QStringList, disabled);
    const Layout layout = layDown({{1, 2, 3}, {1, 2, 3}});
    QVERIFY(show(layout.book));
    const int volume = layout.volumes.at(volumeRow);
    // Stands in for the right click: it tells the controller which volume and chapter the menus
    // are about, by id and by row, and the enabled states follow from that.
    controller()->setMenuContext(volume, layout.chapters.at(volumeRow).at(chapterRow), volumeRow, chapterRow);
    QStringList off;
    for (QMenu *menu : {controller()->chapterMenu(), controller()->volumeMenu()}) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && !action->isEnabled())
                off << action->text();
        }
    }
    // Both lists are sorted so that the order of the entries in the menus does not matter.
    off.sort();
    disabled.sort();
    QCOMPARE(off, disabled);
}

void TestDirectoryPage::menuEntriesReachTheController()
{
    const Layout layout = layDown({{1, 2}, {1}});
    QVERIFY(show(layout.book));
    const int volume = layout.volumes.at(0);
    controller()->setMenuContext(volume, layout.chapters.at(0).at(1), 0, 1);
    // Finds an entry by its exact text and returns null when there is none. The cast is needed
    // because a lambda's return statements must agree on one type, and a bare nullptr has its own.
    const auto entry = [](QMenu *menu, const char *text) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String(text))
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    entry(controller()->chapterMenu(), "Rename Chapter")->trigger();
    QVERIFY(volumes()->chapterModel(volume)->rowById(layout.chapters.at(0).at(1)).editing);
    // Editing is ended by hand before the next entry, so that the move below does not run with an
    // editor open on the same row.
    controller()->editChapter(volume, 1, false);
    entry(controller()->chapterMenu(), "Up Chapter")->trigger();
    // The context was the second of two chapters, so moving it up must make it the first. The sort
    // model is asked because it holds the order shown.
    QCOMPARE(shownIds(volumes()->chapterSortModel(volume)).first(), layout.chapters.at(0).at(1));
    entry(controller()->volumeMenu(), "Rename Volume")->trigger();
    QVERIFY(volumes()->index(0).data(CBookVolumeModel::EditingRole).toBool());
    controller()->editVolume(0, false);
    entry(controller()->volumeMenu(), "Down Volume")->trigger();
    QCOMPARE(shownIds(controller()->volumeSortModel()).last(), volume);
}

// Names: a1..a3 the first volume's chapters, b1 b2 the second's, V1 V2 the
// volumes' headers. Offsets below a chapter row's top: 8 its upper part, 30
// its lower part.
void TestDirectoryPage::chapterDrags_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("lines");  // while hovering, as "name:side"
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    const QStringList a{"a1", "a2", "a3"};
    const QStringList b{"b1", "b2"};
    QTest::newRow("third above the first") << "a3" << "a1" << 8 << QStringList{"a1:0"} << QStringList{"a3", "a1", "a2"} << b;
    QTest::newRow("third over the upper part of the second")
        << "a3" << "a2" << 8 << QStringList{"a2:0"} << QStringList{"a1", "a3", "a2"} << b;
    // A drop here would put a3 after a2, where it already is. Such a drop shows no line and
    // changes nothing, and the same goes for a1 just before a2 in the next row.
    QTest::newRow("third over the lower part of the second") << "a3" << "a2" << 30 << QStringList{} << a << b;
    QTest::newRow("first over the upper part of the second") << "a1" << "a2" << 8 << QStringList{} << a << b;
    // The lower part of b1 means after b1, hence side 1 and the order b1, a1, b2. The chapter
    // leaves the first volume, which keeps a2 and a3.
    QTest::newRow("into the other volume")
        << "a1" << "b1" << 30 << QStringList{"b1:1"} << QStringList{"a2", "a3"} << QStringList{"b1", "a1", "b2"};
    // A volume's name takes the chapter in as its first: a2 lands before b1. No chapter row is
    // under the pointer, so no line shows.
    QTest::newRow("onto the other volume's name")
        << "a2" << "V2" << 18 << QStringList{} << QStringList{"a1", "a3"} << QStringList{"a2", "b1", "b2"};
    QTest::newRow("onto its own volume's name") << "a2" << "V1" << 18 << QStringList{} << a << b;
}

void TestDirectoryPage::chapterDrags()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, offset);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    const Layout layout = layDown({{1, 2, 3}, {1, 2}});
    QVERIFY(show(layout.book));
    const QMap<QString, int> headers{{"V1", layout.volumes.at(0)}, {"V2", layout.volumes.at(1)}};
    QMap<QString, int> ids;
    for (int v = 0; v < 2; ++v) {
        controller()->expand(layout.volumes.at(v), true);
        for (int c = 0; c < layout.chapters.at(v).size(); ++c)
            ids.insert(QStringLiteral("%1%2").arg(QChar('a' + v)).arg(c + 1), layout.chapters.at(v).at(c));
    }
    const auto namesOf = [&ids](const QList<int> &list) {
        QStringList names;
        for (int id : list)
            names << ids.key(id);
        return names;
    };
    QQuickItem *from = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (from = chapterRow(ids.value(source))) && from->isVisible(); }));
    // A volume target is its header; a chapter target is the whole delegate, from whose top the
    // offset is measured.
    QQuickItem *to = headers.contains(target) ? volumeHeader(headers.value(target))
                                            : item(QStringLiteral("chapter_%1").arg(ids.value(target)));
    QVERIFY(to);
    // The false keeps the button down, so the move lines can be read while the drag is still
    // hovering. The release is sent separately below.
    dragTo(centreOf(from), pointIn(to, offset), false);
    QStringList shown;
    for (const QString &line : chapterLines())
        shown << ids.key(line.section(':', 0, 0).toInt()) + ':' + line.section(':', 1);
    QCOMPARE(shown, lines);
    sendMouse(QEvent::MouseButtonRelease, pointIn(to, offset), Qt::LeftButton, Qt::NoButton);

    // Waits for the first volume, then checks the second and both stored orders without waiting:
    // they must be right at the moment the shown order is.
    QTRY_COMPARE(namesOf(shownIds(volumes()->chapterSortModel(layout.volumes.at(0)))), first);
    QCOMPARE(namesOf(shownIds(volumes()->chapterSortModel(layout.volumes.at(1)))), second);
    QCOMPARE(namesOf(storedChapters(layout.volumes.at(0))), first);
    QCOMPARE(namesOf(storedChapters(layout.volumes.at(1))), second);
    // The line must go with the drop, also where the drop changed nothing.
    QVERIFY(chapterLines().isEmpty());
}

void TestDirectoryPage::volumeDrag()
{
    const Layout layout = layDown({{1}, {1}, {1}});
    QVERIFY(show(layout.book));
    QQuickItem *third = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (third = volumeHeader(layout.volumes.at(2))); }));
    // Offset 10 is the upper part of the first header, so the third volume goes before it: 1, 2, 3
    // becomes 3, 1, 2. This time dragTo() also releases the button.
    dragTo(pointIn(third, 18), pointIn(volumeHeader(layout.volumes.at(0)), 10));
    const QList<int> expected{layout.volumes.at(2), layout.volumes.at(0), layout.volumes.at(1)};
    QTRY_COMPARE(shownIds(controller()->volumeSortModel()), expected);
    QCOMPARE(storedVolumes(layout.book), expected);
}

void TestDirectoryPage::readOnlyRowOpensNoMenu_data()
{
    QTest::addColumn<int>("bookId");
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<bool>("opens");
    QTest::newRow("read-only chapter") << -1024 << true << false;
    QTest::newRow("read-only volume") << -1024 << false << false;
    QTest::newRow("chapter") << 0 << true << true;
    QTest::newRow("volume") << 0 << false << true;
}

void TestDirectoryPage::readOnlyRowOpensNoMenu()
{
    QFETCH(int, bookId);
    QFETCH(bool, chapter);
    QFETCH(bool, opens);
    const Layout layout = layDown({{1}});
    // The three updates have no where clause and so cover all rows. They keep the book, its
    // volumes and its chapters on the same bookId, and run before show() so that the loaded
    // objects have it.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_book set bookId = %1").arg(bookId)));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_volume set bookId = %1").arg(bookId)));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set bookId = %1").arg(bookId)));
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        row = chapter ? chapterRow(layout.chapters.at(0).at(0)) : volumeHeader(layout.volumes.at(0));
        return row && row->isVisible();
    }));
    QMenu *opened = nullptr;
    QTimer closer;
    // Polls for an open popup, notes it and closes it. A timer also fires inside a menu's own
    // event loop, so the test goes on even if the click does not return until the menu closes.
    connect(&closer, &QTimer::timeout, [&opened] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            opened = menu;
            menu->close();
        }
    });
    // Started before the click, because the click itself may be what waits for the menu.
    closer.start(10);
    const QPoint at = pointIn(row, 18);
    sendMouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    sendMouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    // Leaves room for several 10 ms ticks. Where no menu is expected there is nothing to wait for,
    // so a fixed time has to do.
    QTest::qWait(50);
    QCOMPARE(opened != nullptr, opens);
    if (opens)
        QCOMPARE(opened, chapter ? controller()->chapterMenu() : controller()->volumeMenu());
}

// A book of many volumes, scrolled to its middle; a new volume shows where
// the sort puts it.
void TestDirectoryPage::newVolumeScrolledIntoView_data()
{
    QTest::addColumn<int>("orderType");
    QTest::newRow("ascending: at the end") << 0;
    QTest::newRow("descending: at the top") << 1;
}

void TestDirectoryPage::newVolumeScrolledIntoView()
{
    QFETCH(int, orderType);
    QList<QList<int>> orders;
    // Forty volumes without chapters, 40 high each, make about 1600 of content, well beyond the
    // page's 800.
    for (int v = 0; v < 40; ++v)
        orders << QList<int>{};
    const Layout layout = layDown(orders, orderType);
    QVERIFY(show(layout.book));
    auto *list = qobject_cast<QQuickItem *>(item(QStringLiteral("volumeList")));
    QVERIFY(list);
    QTRY_VERIFY(list->property("contentHeight").toReal() > 1000);
    // At 600 a list of at most 800 shows no further than 1400, so neither the top nor the end at
    // 1600 is in view. The new volume can be seen in either order only if the list scrolls.
    list->setProperty("contentY", 600);
    // The spy must exist before the volume is created; the signal is expected during the call, so
    // its count is checked without waiting.
    QSignalSpy added(controller(), &CBookVolumeController::sigVolumeAdd);
    controller()->createNewVolume();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).toInt(), orderType);
    // The book appends the new volume to its list in both orders; where it is shown is up to the
    // sort model.
    const int newest = controller()->book()->volumes.last()->localId;
    QQuickItem *header = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (header = volumeHeader(newest)); }));
    const auto inView = [&] {
        // Turns the header's place in the content into its place in the view. In a list 700 high,
        // y 1600 with contentY 940 gives 660, and 660 + 40 just fits.
        const qreal top = header->y() - list->property("contentY").toReal();
        return top >= 0 && top + header->height() <= list->height();
    };
    QTRY_VERIFY(inView());
}

namespace {
// One volume with chapters ordered 1 to the given count, for tests that need more rows than the
// page can show.
Layout longVolume(int chapters)
{
    QList<int> orders;
    for (int order = 1; order <= chapters; ++order)
        orders << order;
    return layDown({orders});
}

// The delegate of a chapter, or null while the list has none for it, which is what the tests below
// use to tell whether a row was built.
QQuickItem *chapterItem(int localChapterId)
{
    return item(QStringLiteral("chapter_%1").arg(localChapterId));
}
}

// Rows far from the shown part of a long volume have no delegate until the
// author scrolls to them, and the ones scrolled away from are let go.
void TestDirectoryPage::longVolumeBuildsTheShownRows()
{
    const Layout layout = longVolume(400);
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    const QList<int> &ids = layout.chapters.at(0);
    QTRY_VERIFY(chapterItem(ids.at(1)) && chapterItem(ids.at(1))->isVisible());
    QVERIFY(!chapterItem(ids.last()));
    auto *list = qobject_cast<QQuickItem *>(item(QStringLiteral("volumeList")));
    QVERIFY(list);
    // 400 chapters and one header, 40 each, make 16040. Waiting for the full height matters, as
    // the next line works out the end of the list from it.
    QTRY_COMPARE(list->property("contentHeight").toReal(), 40.0 * 401);
    // The furthest the list can scroll: its content less the part in view. With a view of 700 that
    // is 15340.
    list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
    QTRY_VERIFY(chapterItem(ids.last()) && chapterItem(ids.last())->isVisible());
    QTRY_VERIFY(!chapterItem(ids.first()));
    QQuickItem *last = chapterRow(ids.last());
    // A row built after scrolling has to react like the first ones, so the last chapter is opened
    // by a real click.
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(last));
    QTRY_VERIFY(controller()->currentChapter());
    QCOMPARE(controller()->currentChapter()->localId, ids.last());
}

// A chapter moved down a long volume: the rows it passes keep their own
// delegates (a move, not every row refreshed), and the order is stored.
void TestDirectoryPage::moveKeepsTheRowsItPasses()
{
    const Layout layout = longVolume(300);
    QVERIFY(show(layout.book));
    const int localVolumeId = layout.volumes.at(0);
    controller()->expand(localVolumeId, true);
    const QList<int> &ids = layout.chapters.at(0);
    QTRY_VERIFY(chapterItem(ids.at(5)) && chapterItem(ids.at(5))->isVisible());
    // QPointers, so that a destroyed delegate shows up as null and cannot be mistaken for a new
    // one at the same address.
    QList<QPointer<QQuickItem>> passed;
    for (int row = 1; row <= 5; ++row)
        passed << chapterItem(ids.at(row));
    controller()->moveChapter(0, localVolumeId, 3, localVolumeId, true);
    QList<int> expected = ids;
    // The first chapter ends at index 3: 0, 1, 2, 3, 4 becomes 1, 2, 3, 0, 4. Rows 1 to 3 are
    // passed; 4 and 5 lie beyond the move and must keep their delegates too.
    expected.move(0, 3);
    QCOMPARE(shownIds(volumes()->chapterSortModel(localVolumeId)), expected);
    QCOMPARE(storedChapters(localVolumeId), expected);
    for (int row = 1; row <= 5; ++row) {
        QVERIFY(passed.at(row - 1));
        QCOMPARE(chapterItem(ids.at(row)), passed.at(row - 1).data());
    }
}

namespace {
// The row must exist already, since its pointer is used unchecked; the callers wait for both rows
// first.
QColor fillOf(int localChapterId)
{
    return chapterRow(localChapterId)->property("color").value<QColor>();
}

// Null stands for a missing row as well as a missing part. A test that expects a part to be absent
// should first make sure that the row is there.
QQuickItem *partOf(int localChapterId, const char *name)
{
    QQuickItem *row = chapterRow(localChapterId);
    return row ? findItem(row, QLatin1String(name)) : nullptr;
}
}

// Offsets below the first row's top: 20 its middle, 60 the second row's
// middle, 40 the line between the two, which belongs to neither.
void TestDirectoryPage::hoverFillFollowsThePointer_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("hovered");  // row, or -1 for none
    QTest::newRow("first row") << 20 << 0;
    QTest::newRow("second row") << 60 << 1;
    QTest::newRow("line between the rows") << 40 << -1;
}

void TestDirectoryPage::hoverFillFollowsThePointer()
{
    QFETCH(int, offset);
    QFETCH(int, hovered);
    const Layout layout = layDown({{1, 2}});
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    const QList<int> &ids = layout.chapters.at(0);
    QQuickItem *first = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (first = chapterItem(ids.at(0))) && first->isVisible() && chapterRow(ids.at(1)); }));
    // Taken from the page instead of written here, so the test holds under either skin.
    const QColor hoveredFill = page()->rootObject()->property("hoveredColour").value<QColor>();
    // From the other row (or from outside the rows) to the target.
    const QPoint start = pointIn(first, hovered == 0 ? 60 : 20);
    sendMouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    sendMouse(QEvent::MouseMove, pointIn(first, offset), Qt::NoButton, Qt::NoButton);
    // With -1 no row matches, and both have to be transparent.
    for (int row = 0; row < ids.size(); ++row)
        QTRY_COMPARE(fillOf(ids.at(row)), row == hovered ? hoveredFill : QColor(Qt::transparent));
    // What the author sees: the fill drawn in the hovered row only.
    const QImage shot = page()->grabFramebuffer();
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(shot.pixelColor(centreOf(chapterRow(ids.at(row)), -90)) == hoveredFill, row == hovered);
    // Leaving the rows altogether must clear the fill, not just moving to another row.
    sendMouse(QEvent::MouseMove, pointIn(item(QStringLiteral("toolbar")), 10), Qt::NoButton, Qt::NoButton);
    for (int id : ids)
        QTRY_COMPARE(fillOf(id), QColor(Qt::transparent));
}

void TestDirectoryPage::doubleClickOverTheNameRenames_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("renames");
    QTest::newRow("over the name") << 120 << true;
    QTest::newRow("over the icon") << 40 << false;
}

// The editor is made only while its row is renamed.
void TestDirectoryPage::doubleClickOverTheNameRenames()
{
    QFETCH(int, x);
    QFETCH(bool, renames);
    const Layout layout = layDown({{1, 2}});
    QVERIFY(show(layout.book));
    const int localVolumeId = layout.volumes.at(0);
    controller()->expand(localVolumeId, true);
    const int second = layout.chapters.at(0).at(1);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(second)) && row->isVisible(); }));
    QVERIFY(!partOf(second, "chapterEditor"));
    const QPoint at = row->mapToScene(QPointF(x, row->height() / 2)).toPoint();
    QTest::mouseDClick(page(), Qt::LeftButton, {}, at);
    if (!renames) {
        // Nothing is expected to happen, so there is no condition to wait for; the short wait
        // gives an unwanted editor time to appear.
        QTest::qWait(50);
        QVERIFY(!partOf(second, "chapterEditor"));
        QVERIFY(!volumes()->chapterModel(localVolumeId)->rowById(second).editing);
        return;
    }
    QPointer<QQuickItem> editor;
    QTRY_VERIFY((editor = partOf(second, "chapterEditor")));
    QVERIFY(volumes()->chapterModel(localVolumeId)->rowById(second).editing);
    QVERIFY(!partOf(layout.chapters.at(0).at(0), "chapterEditor"));
    controller()->editChapter(localVolumeId, 1, false);
    // Stricter than the rename tests above: the editor must be destroyed, not just hidden.
    QTRY_VERIFY(!editor);
}

// The mark is made for a chapter in conflict only, whether it was in
// conflict when its row was made or came into conflict later, and goes
// when the conflict is resolved.
void TestDirectoryPage::conflictMarkOnlyWhileInConflict()
{
    const Layout layout = layDown({{1, 2}});
    const QList<int> &ids = layout.chapters.at(0);
    // Set before loading, for the case where the row is made with the conflict already there. The
    // second chapter covers the change later on.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set conflict = 1 where localId = %1").arg(ids.at(0))));
    T_Book *book = show(layout.book);
    QVERIFY(book);
    controller()->expand(layout.volumes.at(0), true);
    QTRY_VERIFY(partOf(ids.at(0), "conflictMark"));
    // Without this the next check would also pass for a row that had not been built yet.
    QVERIFY(chapterRow(ids.at(1)));
    QVERIFY(!partOf(ids.at(1), "conflictMark"));

    const auto setConflict = [book](int localChapterId, int conflict) {
        T_Chapter *chapter = book->getChapter(localChapterId);
        // The chapter is changed before the signal is sent, because directly connected slots run
        // inside the emit and would otherwise read the old value.
        chapter->conflict = conflict;
        emit CUiManager::instance()->sig_ChapterConflict(chapter);
    };
    setConflict(ids.at(1), 1);
    setConflict(ids.at(0), 0);
    QTRY_VERIFY(partOf(ids.at(1), "conflictMark"));
    QTRY_VERIFY(!partOf(ids.at(0), "conflictMark"));
    QQuickItem *mark = partOf(ids.at(1), "conflictMark");
    QCOMPARE(mark->property("text").toString(), QStringLiteral("同步冲突"));
    QQuickItem *row = chapterRow(ids.at(1));
    QVERIFY(mark->x() + mark->width() <= row->width());
    // The name must give way to the mark. Its rectangle may be worked out after the mark appears,
    // hence the wait.
    QTRY_VERIFY(row->property("nameRect").toRectF().right() <= mark->x());
}

void TestDirectoryPage::namesDrawnInTheirPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("conflict");
    // 43 characters, too many for a row on a page 300 wide.
    const QString longName = QStringLiteral("第一章") + QString(40, QChar(0x591C));
    QTest::newRow("Chinese and Latin") << QStringLiteral("第一章 夜色 night") << 0;
    QTest::newRow("longer than the row") << longName << 0;
    QTest::newRow("longer than the row, in conflict") << longName << 1;
}

// The row draws its name itself: the name shows in its place, and a name
// too long for it is cut there, before the row's margin or the conflict mark.
void TestDirectoryPage::namesDrawnInTheirPlace()
{
    QFETCH(QString, name);
    QFETCH(int, conflict);
    const Layout layout = layDown({{1}});
    const int chapter = layout.chapters.at(0).at(0);
    // The name goes into the SQL text as it is and before the other two values, so a name added to
    // the data must hold neither a quote nor a place marker such as %2.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set name = '%1', conflict = %2 where localId = %3")
                             .arg(name).arg(conflict).arg(chapter)));
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(chapter)) && row->isVisible(); }));
    // Where the name must stop: the row's right edge, or the left edge of the conflict mark when
    // there is one.
    qreal end = row->width();
    if (conflict) {
        QQuickItem *mark = nullptr;
        QTRY_VERIFY((mark = partOf(chapter, "conflictMark")));
        end = mark->x();
    }
    // The property keeps the whole name; the cut affects the drawing alone.
    QCOMPARE(row->property("name").toString(), name);
    const QRectF place = row->property("nameRect").toRectF();
    QVERIFY(place.right() < end);
    const QColor background = page()->rootObject()->property("color").value<QColor>();
    const QImage shot = page()->grabFramebuffer();
    // Scene coordinates are used directly as image pixels, which needs a device pixel ratio of 1.
    const QRect inPlace = row->mapRectToScene(place).toRect();
    // The strip between the name's place and the end. With the place ending at 200 and the end at
    // 290 it starts at 201 and is 89 wide.
    const QRect beyond = row->mapRectToScene(QRectF(place.right() + 1, place.top(), end - place.right() - 1, place.height()))
                             .toRect();
    // Some contrasting pixels show that the name was really drawn; none at all in the strip beyond
    // shows that it was cut and did not run on.
    QVERIFY(contrastingPixels(shot.copy(inPlace), background) > 20);
    QCOMPARE(contrastingPixels(shot.copy(beyond), background), 0);
}

void TestDirectoryPage::rowsOfferTheirNames_data()
{
    QTest::addColumn<bool>("runningFirst");
    QTest::newRow("assistive technology running before the rows are made") << true;
    QTest::newRow("started while the rows are shown") << false;
}

// A row draws its name rather than holding a text item: while assistive
// technology runs it offers the name as a list item's.
void TestDirectoryPage::rowsOfferTheirNames()
{
    QFETCH(bool, runningFirst);
    const Layout layout = layDown({{1, 2}});
    const QList<int> &ids = layout.chapters.at(0);
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set name = '第二章 灯下' where localId = %1").arg(ids.at(1))));
    // In this case the rows are built while accessibility is already active. In the other they
    // exist first and have to answer once it is switched on below.
    if (runningFirst)
        QAccessible::setActive(true);
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    QVERIFY(QTest::qWaitFor([&] { return chapterRow(ids.at(0)) && chapterRow(ids.at(1)); }));
    QAccessible::setActive(true);
    const QStringList names{controller()->book()->getChapter(ids.at(0))->name, QStringLiteral("第二章 灯下")};
    for (int row = 0; row < ids.size(); ++row) {
        // The interface belongs to Qt's own cache, so it is not deleted here.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(chapterRow(ids.at(row)));
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::ListItem);
        QCOMPARE(face->text(QAccessible::Name), names.at(row));
    }
    // The state holds for the whole process. Left on, the second data row would start with it
    // active and no longer test a late start.
    QAccessible::setActive(false);
}

QUILLORY_TEST_MAIN(TestDirectoryPage)

#include "tst_directorypage.moc"
