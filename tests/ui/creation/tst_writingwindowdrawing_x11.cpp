#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>

#include "dbtestutil.h"
#include "testenvironment.h"
#include "manager/cqssmanager.h"
#include "platform/ccompositing.h"
#include "quickitems.h"
#include "screenshots.h"
#include "testmain.h"
#include "writingwindow_fixture.h"
#include "ui/creation/widget_creation_bottom.h"
#include "volume/cbookvolumecontroller.h"

// The writing window as the display shows it in the light and the dark
// theme, in its own bordered window (with and without a compositing manager)
// and in full screen with the top bar slid in. With QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// The first text of the bar that is not shown whole: narrower than its
// text, or reaching out of a widget that holds it.
QString cutText(QWidget *bar)
{
    QList<QWidget *> shown;
    for (QLabel *label : bar->findChildren<QLabel *>())
        shown << label;
    for (QPushButton *button : bar->findChildren<QPushButton *>())
        shown << button;
    for (QWidget *widget : qAsConst(shown)) {
        if (!widget->isVisibleTo(bar))
            continue;
        const QString text = widget->property("text").toString();
        if (widget->contentsRect().width() < widget->fontMetrics().horizontalAdvance(text))
            return text;
        for (QWidget *w = widget; w != bar; w = w->parentWidget()) {
            if (!w->parentWidget()->rect().contains(w->geometry()))
                return text;
        }
    }
    return QString();
}

QQuickWidget *directoryPage()
{
    return qobject_cast<QQuickWidget *>(CBookVolumeController::instance()->widget());
}

QQuickItem *chapterRow(int localChapterId)
{
    return quickitems::findItem(directoryPage()->rootObject(), QStringLiteral("chapter_%1").arg(localChapterId));
}

// The pointer moved onto a chapter row of the directory page in the
// window's left panel, from the left edge of the row above it.
void hoverChapter(QQuickItem *row)
{
    QQuickWidget *page = directoryPage();
    for (const QPointF &local : {QPointF(4, -row->height() / 2), QPointF(row->width() / 2, row->height() / 2)}) {
        const QPoint at = row->mapToScene(local).toPoint();
        QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
    }
}
}

class TestWritingWindowDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void window_data();
    void window();
    void themeSwitchRecoloursTheBorder();
    void statusBarFiguresWhole_data();
    void statusBarFiguresWhole();

private:
    WritingWindowFixture f;
};

void TestWritingWindowDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(f.start());
    // The status bar's texts at their Chinese lengths.
    QVERIFY(TestEnvironment::loadTranslation());
}

void TestWritingWindowDrawing::cleanup()
{
    f.finish();
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    CCompositing::instance()->setQuery({});
}

void TestWritingWindowDrawing::window_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("textColour");
    QTest::addColumn<bool>("composited");
    QTest::newRow("light") << int(STYLE_LIGHT) << false << QStringLiteral("#424242") << true;
    QTest::newRow("dark") << int(STYLE_DARK) << false << QStringLiteral("#BCBBBB") << true;
    QTest::newRow("light, no compositing") << int(STYLE_LIGHT) << false << QStringLiteral("#424242") << false;
    QTest::newRow("dark, no compositing") << int(STYLE_DARK) << false << QStringLiteral("#BCBBBB") << false;
    QTest::newRow("light, full screen") << int(STYLE_LIGHT) << true << QStringLiteral("#424242") << true;
    QTest::newRow("dark, full screen") << int(STYLE_DARK) << true << QStringLiteral("#BCBBBB") << true;
}

void TestWritingWindowDrawing::window()
{
    QFETCH(int, style);
    QFETCH(bool, fullScreen);
    QFETCH(QString, textColour);
    QFETCH(bool, composited);
    CCompositing::instance()->setQuery([composited] { return composited; });
    QVERIFY(f.reset(3));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set content = '夜色渐深，灯下的稿纸写满了字。' where localId = 3")));
    for (T_Chapter *chapter : qAsConst(f.book->chapters)) {
        if (chapter->localId == 1)
            chapter->name = QStringLiteral("第一章 夜色渐深 night");
    }
    f.store()->authorInfo.style = style;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    Widget_Creation_Top *top = window->getTopWidget();
    if (fullScreen) {
        // Without a window manager on the display the window keeps its size.
        f.shell.ui->setWindowFullScreen(true);
        QCOMPARE(top->parentWidget(), window);
        QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
        QMouseEvent move(QEvent::MouseMove, QPoint(200, 2), viewport->mapToGlobal(QPoint(200, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTRY_COMPARE(top->y(), 0);
    }
    QTRY_VERIFY(window->lockButton()->isVisible());
    // Beside the text, the directory shows the selected chapter, the one
    // under the pointer and a Chinese name.
    QQuickItem *hoveredRow = nullptr;
    QTRY_VERIFY((hoveredRow = chapterRow(2)) && hoveredRow->isVisible());
    const QColor hovered = directoryPage()->rootObject()->property("hoveredColour").value<QColor>();
    if (!fullScreen) {
        hoverChapter(hoveredRow);
        QTRY_COMPARE(hoveredRow->property("color").value<QColor>(), hovered);
    }
    const QPoint hoveredFill = directoryPage()->mapTo(window, hoveredRow->mapToScene(QPointF(10, 20)).toPoint());
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(window);
        return distinctColours(shot) > 8 && (fullScreen || shot.pixelColor(hoveredFill).rgb() == hovered.rgb());
    }));
    keep(shot, QStringLiteral("writingwindow-%1%2%3")
                   .arg(style)
                   .arg(fullScreen ? "-full" : "")
                   .arg(composited ? "" : "-opaque"));
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    const QRect text(edit->viewport()->mapTo(window, QPoint()), edit->viewport()->size());
    QVERIFY(holdsColour(shot, text.intersected(shot.rect()), QColor(textColour)));
    const QColor barColour = shot.pixelColor(top->mapTo(window, QPoint(top->width() / 2, 70)));
    QCOMPARE(barColour.lightness() > 128, style == STYLE_LIGHT);
    if (fullScreen)
        return;
    if (!composited) {
        // No transparent margin: a border of the theme's colour at the edge.
        QCOMPARE(shot.pixelColor(0, window->height() / 2), CQssManager::frameColorFor(style));
        QVERIFY(shot.pixelColor(4, window->height() / 2) != CQssManager::frameColorFor(style));
        return;
    }
    // The border image shades the 14-pixel margin around the window.
    const QColor border = shot.pixelColor(4, window->height() / 2);
    const QColor inside = shot.pixelColor(Widget_Creation::kBorderMargin + 40, window->height() / 2);
    QVERIFY(border != inside);
}

// Another theme picked while the window is open, without a compositing
// manager: the border at the window's edge takes the new theme's colour.
void TestWritingWindowDrawing::themeSwitchRecoloursTheBorder()
{
    CCompositing::instance()->setQuery([] { return false; });
    QVERIFY(f.reset(3));
    f.store()->authorInfo.style = STYLE_LIGHT;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    const auto edge = [window] { return screenshot(window).pixelColor(0, window->height() / 2); };
    QTRY_COMPARE(edge(), CQssManager::frameColorFor(STYLE_LIGHT));
    f.shell.ui->changeSkin(STYLE_DARK);
    QTRY_COMPARE(edge(), CQssManager::frameColorFor(STYLE_DARK));
}

void TestWritingWindowDrawing::statusBarFiguresWhole_data()
{
    // 0: the window's minimum width; -1: the window fills the screen.
    QTest::addColumn<int>("width");
    // Whether the form's captions fit beside the figures.
    QTest::addColumn<bool>("captions");
    QTest::newRow("minimum width") << 0 << false;
    QTest::newRow("1208 wide") << 1208 << true;
    QTest::newRow("full screen") << -1 << true;
}

// The longest figures of a long day, at every width the window allows.
void TestWritingWindowDrawing::statusBarFiguresWhole()
{
    QFETCH(int, width);
    QFETCH(bool, captions);
    QVERIFY(f.reset(3));
    if (width < 0)
        f.store()->authorInfo.windowSize = 2;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    if (width >= 0)
        window->resize(width == 0 ? window->minimumWidth() : width, window->height());
    window->getContentWidget()->stopCreationTimer();
    T_WritingCounters &counters = f.store()->writingCounters;
    counters.speed = 0;
    counters.speedTicks = 0;
    counters.activeTotal = 23 * 3600 + 59 * 60 + 59;
    counters.idleTotal = counters.activeTotal;
    counters.wordCount = 1234567;
    counters.selectionWords = 123456;
    counters.payRate = 99.99;
    auto *bar = window->findChild<Widget_Creation_Bottom *>();
    QVERIFY(bar && bar->isVisible());
    bar->updateStatus(false, 10);
    QTRY_COMPARE(cutText(bar), QString());
    const auto text = [bar](const char *name) { return bar->findChild<QLabel *>(QLatin1String(name))->text(); };
    QCOMPARE(text("label_selectWord"), QStringLiteral("123456"));
    QCOMPARE(text("lb_wordCount"), QStringLiteral("/1234567"));
    QVERIFY(text("lb_writeTime").endsWith(QStringLiteral("23:59:59")));
    QCOMPARE(text("lb_speed").startsWith(QStringLiteral("计算速度中")), captions);
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("labelWord"))->isVisibleTo(bar), captions);
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(bar);
        return distinctColours(shot) > 4;
    }));
    keep(shot, QStringLiteral("statusbar-%1").arg(width < 0 ? QStringLiteral("screen") : QString::number(bar->width())));
    counters.selectionWords = 0;
}

QUILLORY_TEST_MAIN(TestWritingWindowDrawing)
#include "tst_writingwindowdrawing_x11.moc"
