#include "testmain.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>

#include "directoryfixture.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"

using namespace directory;

namespace {

QQuickWidget *page()
{
    return qobject_cast<QQuickWidget *>(controller()->widget());
}

// Delegates have only a visual parent, so the search walks the item tree.
QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *item(const QString &name)
{
    return findItem(page()->rootObject(), name);
}

QPoint centreOf(QQuickItem *target, qreal dx = 0, qreal dy = 0)
{
    const QPointF local(target->width() / 2 + dx, target->height() / 2 + dy);
    return target->mapToScene(local).toPoint();
}

QQuickItem *chapterRow(int localChapterId)
{
    QQuickItem *row = item(QStringLiteral("chapter_%1").arg(localChapterId));
    return row ? findItem(row, QStringLiteral("chapterRow")) : nullptr;
}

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
    void namesRenderAsPlainText();
    void selectedRowFill_data();
    void selectedRowFill();
    void menuEnabling_data();
    void menuEnabling();
    void menuEntriesReachTheController();

private:
    JobQueueFixture m_fixture;
};

void TestDirectoryPage::initTestCase()
{
    QVERIFY(start(m_fixture));
    page()->resize(300, 800);
    page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page()));
    QVERIFY(settle());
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
    controller()->loadBook(nullptr, nullptr);
}

void TestDirectoryPage::heights_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<qreal>("height");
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
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(second)) && row->isVisible(); }));
    QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(row));
    QTRY_VERIFY(controller()->currentChapter());
    QCOMPARE(controller()->currentChapter()->localId, second);
    QCOMPARE(selectedChapterCount(), 1);
}

void TestDirectoryPage::renameWithoutChangeMakesNoRequest_data()
{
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
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set name = 'same' where localId = %1").arg(chapter)));
    QVERIFY(show(layout.book));
    controller()->expand(layout.volumes.at(0), true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(chapter)) && row->isVisible(); }));
    const int before = bookjob::jobRows().size();
    controller()->editChapter(layout.volumes.at(0), 0, true);
    QQuickItem *editor = findItem(row, QStringLiteral("chapterEditor"));
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasActiveFocus());
    editor->setProperty("text", typed);
    item(QStringLiteral("toolbar"))->forceActiveFocus();
    QTRY_VERIFY(!editor->isVisible());
    const bool renamed = typed == QLatin1String("changed");
    QTRY_COMPARE(bookjob::jobRows().size(), before + (renamed ? 1 : 0));
    QCOMPARE(controller()->book()->getChapter(chapter)->name, renamed ? typed : QStringLiteral("same"));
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
    CQssManager::instance()->setQssStyle(style, QStringLiteral(":/res/qss/%1.qss").arg(sheet));
    CQssManager::instance()->applyStyle(style);
    emit CUiManager::instance()->sig_changeSkin();
    const Layout layout = layDown({{1, 2}});
    QVERIFY(show(layout.book, layout.chapters.at(0).at(0)));
    controller()->expand(layout.volumes.at(0), true);
    QQuickItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = chapterRow(layout.chapters.at(0).at(0))) && row->isVisible(); }));
    QTRY_COMPARE(row->property("color").value<QColor>(), fill);
    const QImage shot = page()->grabFramebuffer();
    shot.save(QDir::temp().filePath(QStringLiteral("directorypage_%1.png").arg(sheet)));
    QCOMPARE(shot.pixelColor(centreOf(row, -row->width() / 2 + 10)).rgb(), fill.rgb());
}

void TestDirectoryPage::menuEnabling_data()
{
    QTest::addColumn<int>("volumeRow");
    QTest::addColumn<int>("chapterRow");
    QTest::addColumn<QStringList>("disabled");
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
    controller()->setMenuContext(volume, layout.chapters.at(volumeRow).at(chapterRow), volumeRow, chapterRow);
    QStringList off;
    for (QMenu *menu : {controller()->chapterMenu(), controller()->volumeMenu()}) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && !action->isEnabled())
                off << action->text();
        }
    }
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
    const auto entry = [](QMenu *menu, const char *text) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String(text))
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    entry(controller()->chapterMenu(), "Rename Chapter")->trigger();
    QVERIFY(volumes()->chapterModel(volume)->rowById(layout.chapters.at(0).at(1)).editing);
    controller()->editChapter(volume, 1, false);
    entry(controller()->chapterMenu(), "Up Chapter")->trigger();
    QCOMPARE(shownIds(volumes()->chapterSortModel(volume)).first(), layout.chapters.at(0).at(1));
    entry(controller()->volumeMenu(), "Rename Volume")->trigger();
    QVERIFY(volumes()->index(0).data(CBookVolumeModel::EditingRole).toBool());
    controller()->editVolume(0, false);
    entry(controller()->volumeMenu(), "Down Volume")->trigger();
    QCOMPARE(shownIds(controller()->volumeSortModel()).last(), volume);
}

QUILLORY_TEST_MAIN(TestDirectoryPage)

#include "tst_directorypage.moc"
