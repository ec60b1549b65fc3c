/*
 * Shows frameless windows and a menu on a real X11 screen and judges their frames by grabbed
 * pixels, layout margins, the background's graphics effect and the application's style sheet. The
 * compositing answer is process-wide, so the tests replace it through setQuery(), then apply a
 * style, and only then build the window, which thus starts in the wanted state. Pixel checks poll,
 * because a window can be exposed before its final picture is on the screen. In the data-driven
 * tests the picture is kept before the pixel verdict, so a failing row still leaves something to
 * look at.
 */
#include "testmain.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QListView>
#include <QMenu>

#include <memory>

#include "manager/cqssmanager.h"
#include "platform/ccompositing.h"
#include "screenshots.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"
#include "ui/login/dialog_loginmain.h"

namespace {
// Layout margin expected around the background when a shadow is drawn; without compositing the
// tests expect 1 instead, the width of the border line.
constexpr int kShadowMargin = 10;

// Compares channel by channel and ignores alpha. With the default tolerance of 12, a red of 200
// matches 212 but not 213, and one channel out of range is enough to fail.
bool near(const QColor &pixel, const QColor &colour, int tolerance = 12)
{
    return qAbs(pixel.red() - colour.red()) <= tolerance && qAbs(pixel.green() - colour.green()) <= tolerance
           && qAbs(pixel.blue() - colour.blue()) <= tolerance;
}

// The window as the display shows it, whatever lies beneath it.
QImage windowShot(QWidget *window)
{
    // Window id 0 grabs from the screen and not from the widget, so the picture includes what
    // shows through transparent pixels. Rendering the widget itself would miss exactly what these
    // tests look for.
    const QRect area = window->frameGeometry();
    return window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// The four corner pixels, where a transparent margin or a rounded corner
// shows black on a desktop without compositing.
QList<QColor> corners(const QImage &shot)
{
    // Taken from the picture's own size, since a scaled display can give a grab with more pixels
    // than the window's logical size. A shot 400 wide has its last column at 399.
    const int right = shot.width() - 1;
    const int bottom = shot.height() - 1;
    return {shot.pixelColor(0, 0), shot.pixelColor(right, 0), shot.pixelColor(0, bottom),
            shot.pixelColor(right, bottom)};
}

// The background that casts the shadow, by the window's object name.
QWidget *backgroundOf(QWidget *window)
{
    // Only the sign-in window names its background differently. The result is null when no child
    // carries the name.
    const char *name = qobject_cast<Dialog_LoginMain *>(window) ? "widget_frame" : "CommonWidgetBg";
    return window->findChild<QWidget *>(QLatin1String(name));
}
} // namespace

// The frameless windows and menus on a desktop with and without a
// compositing manager, as the platform's answer says; the pictures are kept
// for a reader (QUILLORY_SHOT_DIR).
class TestWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dialogs_data();
    void dialogs();
    void menus_data();
    void menus();
    void roundedCornersOnOpaqueFrames_data();
    void roundedCornersOnOpaqueFrames();
    void themeSwitchRecoloursTheBorder();
    void followsTheDesktop();
};

void TestWindowFrame::initTestCase()
{
    // A failure here keeps QtTest from running any of the tests, which need an X11 screen to grab
    // from.
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QVERIFY(TestEnvironment::loadTranslation());
    // Both styles get their sheets before any test applies one or compares the application's sheet
    // with it.
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
}

void TestWindowFrame::cleanup()
{
    // Runs after each test function and each data row, also after a failed one, so no query
    // installed by a test reaches the next.
    CCompositing::instance()->setQuery({});
}

void TestWindowFrame::dialogs_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("composited");
    // Two windows, two styles and two compositing states make eight rows.
    for (const char *window : {"sign-in", "create book"}) {
        for (int style : {int(STYLE_LIGHT), int(STYLE_DARK)}) {
            for (bool composited : {true, false}) {
                QTest::addRow("%s, style %d, %s", window, style, composited ? "composited" : "not composited")
                    << QString::fromLatin1(window) << style << composited;
            }
        }
    }
}

void TestWindowFrame::dialogs()
{
    QFETCH(QString, window);
    QFETCH(int, style);
    QFETCH(bool, composited);
    // The flag is captured by value because the query stays installed until cleanup(), when this
    // function's locals are gone.
    CCompositing::instance()->setQuery([composited] { return composited; });
    CQssManager::instance()->applyStyle(style);
    // Owned here so that a failed check, which returns at once, still destroys the window.
    std::unique_ptr<QWidget> dialog;
    if (window == QLatin1String("sign-in"))
        dialog = std::make_unique<Dialog_LoginMain>();
    else
        dialog = std::make_unique<Dialog_CreateBook>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QWidget *background = backgroundOf(dialog.get());
    QVERIFY(background);

    const QColor border = CQssManager::frameColorFor(style);
    QImage shot;
    // The lambda stores each grab in shot, so the checks below judge the last picture polled. With
    // compositing no border is expected and the result goes unused, so 300 ms merely lets the
    // picture settle; without it the border gets up to five seconds to appear.
    const bool bordered = QTest::qWaitFor([&] {
        shot = windowShot(dialog.get());
        const QList<QColor> pixels = corners(shot);
        return std::all_of(pixels.begin(), pixels.end(), [&](const QColor &pixel) { return near(pixel, border); });
    }, composited ? 300 : 5000);
    // Spaces become hyphens for the picture's name: "create book" in an opaque row gives
    // "frame-create-book-", the style number and "-opaque".
    keep(shot, QStringLiteral("frame-%1-%2-%3")
                   .arg(QString(window).replace(QLatin1Char(' '), QLatin1Char('-')))
                   .arg(style)
                   .arg(composited ? QStringLiteral("composited") : QStringLiteral("opaque")));

    // The three comparisons belong together: with compositing a wide margin, an effect and the
    // unchanged style sheet; without it a margin of 1, no effect and an application sheet that
    // differs from the plain one.
    QCOMPARE(dialog->layout()->contentsMargins().left(), composited ? kShadowMargin : 1);
    QCOMPARE(background->graphicsEffect() != nullptr, composited);
    QCOMPARE(qApp->styleSheet() == CQssManager::instance()->styleSheet(style), composited);
    if (!composited) {
        QVERIFY2(bordered, qPrintable(QStringLiteral("corners %1").arg(corners(shot).first().name())));
        // Inside the border the background reaches the edge, square.
        const QColor inside = shot.pixelColor(shot.width() - 2, shot.height() - 2);
        // The comparison with 128 is evaluated first, and its result must agree with the style:
        // lightness 240 passes for light and fails for dark, 40 the other way round.
        QVERIFY2(inside.lightness() > 128 == (style == STYLE_LIGHT), qPrintable(inside.name()));
    }
}

void TestWindowFrame::menus_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("composited") << true;
    QTest::newRow("not composited") << false;
}

// The shelf's book menu, as the author opens it on a tile.
void TestWindowFrame::menus()
{
    QFETCH(bool, composited);
    CCompositing::instance()->setQuery([composited] { return composited; });
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    QListView view;
    auto *delegate = new CBookListDelegate(0, &view);
    QMenu *menu = delegate->bookMenu();
    // popup() returns at once, where exec() would block until the menu closes and leave no chance
    // to grab it.
    menu->popup(QPoint(200, 200));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QColor border = CQssManager::frameColorFor(STYLE_LIGHT);
    QImage shot;
    const bool bordered = QTest::qWaitFor([&] {
        shot = windowShot(menu);
        const QList<QColor> pixels = corners(shot);
        return std::all_of(pixels.begin(), pixels.end(), [&](const QColor &pixel) { return near(pixel, border); });
    }, composited ? 300 : 5000);
    keep(shot, QStringLiteral("frame-menu-%1").arg(composited ? QStringLiteral("composited") : QStringLiteral("opaque")));
    // Hidden before the verdict, because a failed check returns immediately and an open popup
    // would keep hold of mouse and keyboard.
    menu->hide();
    if (!composited)
        QVERIFY2(bordered, qPrintable(corners(shot).first().name()));
}

void TestWindowFrame::roundedCornersOnOpaqueFrames_data()
{
    // No compositing column: the test itself fixes the answer to false, so three windows in two
    // styles give six rows.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("style");
    for (const char *window : {"bookshelf", "tools panel", "focus panel"}) {
        for (int style : {int(STYLE_LIGHT), int(STYLE_DARK)})
            QTest::addRow("%s, style %d", window, style) << QString::fromLatin1(window) << style;
    }
}

// Without compositing, what lies inside the border at each corner, where a
// rounded panel or picture leaves transparent pixels, is never black.
void TestWindowFrame::roundedCornersOnOpaqueFrames()
{
    QFETCH(QString, window);
    QFETCH(int, style);
    CCompositing::instance()->setQuery([] { return false; });
    CQssManager::instance()->applyStyle(style);
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("bookshelf")) {
        // The typed pointer is kept for updateWindowState(), which is called before the window is
        // shown; shown takes ownership straight away.
        auto *shelf = new Widget_Bookshelf;
        shown.reset(shelf);
        shelf->updateWindowState();
    } else if (window == QLatin1String("tools panel")) {
        shown = std::make_unique<Widget_Creation_Plane1>();
    } else {
        shown = std::make_unique<Widget_Creation_Plane3>();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // Walks three pixels diagonally inwards from each corner, twelve in all, and starts at step 1
    // because step 0 is the border. In a shot of 100 by 80, step 2 reads (2, 2), (97, 2), (2, 77)
    // and (97, 77).
    const auto innerCorners = [](const QImage &shot) {
        const int right = shot.width() - 1;
        const int bottom = shot.height() - 1;
        QList<QColor> pixels;
        for (int step = 1; step <= 3; ++step) {
            pixels << shot.pixelColor(step, step) << shot.pixelColor(right - step, step)
                   << shot.pixelColor(step, bottom - step) << shot.pixelColor(right - step, bottom - step);
        }
        return pixels;
    };
    QImage shot;
    // Lightness below 24 counts as black, so 23 fails and 24 passes. All twelve pixels must pass
    // in the same grab.
    const bool opaque = QTest::qWaitFor([&] {
        shot = windowShot(shown.get());
        const QList<QColor> pixels = innerCorners(shot);
        return std::none_of(pixels.begin(), pixels.end(), [](const QColor &pixel) { return pixel.lightness() < 24; });
    }, 5000);
    keep(shot, QStringLiteral("frame-corners-%1-%2").arg(QString(window).replace(QLatin1Char(' '), QLatin1Char('-'))).arg(style));
    // The message names the pixel at (1, 1) only; the kept picture shows the other corners.
    QVERIFY2(opaque, qPrintable(innerCorners(shot).first().name()));
}

// The author picks another theme while the shelf is up: its opaque border
// takes the new theme's colour at once.
void TestWindowFrame::themeSwitchRecoloursTheBorder()
{
    CCompositing::instance()->setQuery([] { return false; });
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    Widget_Bookshelf shelf;
    shelf.updateWindowState();
    shelf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shelf));
    // Samples the middle of the left and top edges, away from the corners, with a fresh grab on
    // every call.
    const auto edge = [&shelf] {
        const QImage shot = windowShot(&shelf);
        return QList<QColor>{shot.pixelColor(0, shot.height() / 2), shot.pixelColor(shot.width() / 2, 0)};
    };
    const auto allNear = [](const QList<QColor> &pixels, const QColor &colour) {
        return std::all_of(pixels.begin(), pixels.end(), [&](const QColor &pixel) { return near(pixel, colour); });
    };
    // The light border must be seen first, otherwise a dark one later would not prove a change.
    QVERIFY(QTest::qWaitFor([&] { return allNear(edge(), CQssManager::frameColorFor(STYLE_LIGHT)); }, 5000));

    // The dark style is already in force in the manager when changeSkin() runs on the open shelf.
    CQssManager::instance()->applyStyle(STYLE_DARK);
    shelf.changeSkin();
    const QColor dark = CQssManager::frameColorFor(STYLE_DARK);
    const bool recoloured = QTest::qWaitFor([&] { return allNear(edge(), dark); }, 5000);
    keep(windowShot(&shelf), QStringLiteral("frame-theme-switch"));
    QVERIFY2(recoloured, qPrintable(edge().first().name() + QLatin1Char(' ') + edge().last().name()));
}

// A compositing manager that starts or stops while the windows are up.
void TestWindowFrame::followsTheDesktop()
{
    // Shared between the test and the query: the test flips the value, and the query's own copy of
    // the pointer keeps it alive until cleanup() replaces the query.
    auto composited = std::make_shared<bool>(false);
    CCompositing::instance()->setQuery([composited] { return *composited; });
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *background = backgroundOf(&dialog);
    QCOMPARE(dialog.layout()->contentsMargins().left(), 1);

    // Attached once the window is up, so the counts below cover only the rechecks.
    QSignalSpy changes(CCompositing::instance(), &CCompositing::changed);
    *composited = true;
    // Flipping the flag notifies nobody; recheck() asks the query again. The checks follow without
    // running the event loop, so both the signal and the window's new layout must come within this
    // call.
    CCompositing::instance()->recheck();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(dialog.layout()->contentsMargins().left(), kShadowMargin);
    QVERIFY(background->graphicsEffect());
    QCOMPARE(qApp->styleSheet(), CQssManager::instance()->styleSheet(STYLE_LIGHT));

    // Asked again with the same answer, nothing changes.
    CCompositing::instance()->recheck();
    QCOMPARE(changes.size(), 1);

    *composited = false;
    CCompositing::instance()->recheck();
    QCOMPARE(dialog.layout()->contentsMargins().left(), 1);
    QVERIFY(!background->graphicsEffect());
    const QColor border = CQssManager::frameColorFor(STYLE_LIGHT);
    // Margin and effect change at once, but the screen shows the border only after a repaint,
    // hence the wait for this check alone.
    QVERIFY(QTest::qWaitFor([&] { return near(windowShot(&dialog).pixelColor(0, 0), border); }));
}

QUILLORY_TEST_MAIN(TestWindowFrame)
#include "tst_windowframe_x11.moc"
