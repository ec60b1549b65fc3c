/*
 * Drives a frameless-window helper with synthetic mouse and hover events, then checks the window's
 * geometry, cursor, flags and attributes. Positions are global and laid out around one shared
 * start frame, so a test waits until its window is exposed there before it hovers or drags.
 * FramelessWindow supplies the usual pairing of window and helper. The later tests turn to
 * lifetime: attaching twice, detaching, deleting the helper before the window, and deleting the
 * window with the helper still attached.
 */
#include "testmain.h"

#include <QPointer>

#include "ui/common/ncframelesshelper.h"

namespace {

// QRect counts its far edges inclusively, so right() is 499 and bottom() is 399. That is why the
// expected rectangles below end at QPoint(499, 399) when those two edges must stay put.
const QRect kFrame(100, 100, 400, 300);

// The local position is worked out at the time of sending, so once a drag has moved the window the
// same global point maps to another local one. sendEvent() delivers at once and takes no
// ownership, which is why the event can live on the stack.
void sendMouse(QWidget *window, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, window->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// The path holds absolute global points, not steps: after a press at (300, 250), moves to +(10, 5)
// and +(30, 20) end 30 and 20 pixels from the press, not 40 and 25.
void drag(QWidget *window, const QPoint &from, const QList<QPoint> &path, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(window, QEvent::MouseButtonPress, from, button, button);
    for (const QPoint &point : path)
        sendMouse(window, QEvent::MouseMove, point, Qt::NoButton, button);
    // last() must not be called on an empty list, so a drag without moves is released where it was
    // pressed.
    sendMouse(window, QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), button, Qt::NoButton);
}

void hover(QWidget *window, const QPoint &global)
{
    const QPoint local = window->mapFromGlobal(global);
    QHoverEvent event(QEvent::HoverMove, local, local);
    QApplication::sendEvent(window, &event);
}

// A shown top-level window served by a helper that is its child.
struct FramelessWindow
{
    // Both switches are set before the helper is attached and the window shown. The minimum of 300
    // by 200 leaves 100 pixels to shrink in either direction.
    explicit FramelessWindow(bool movable = true, bool resizable = true)
    {
        window.setMinimumSize(300, 200);
        window.setGeometry(kFrame);
        helper = new NcFramelessHelper(&window);
        helper->setMovable(movable);
        helper->setResizable(resizable);
        helper->attachWidget(&window);
        window.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }

    QWidget window;
    // Owned by the window as its child. A test may delete it early, because a QObject takes itself
    // off its parent's list; the pointer must not be used after that.
    NcFramelessHelper *helper = nullptr;
};

// A window that notes the moment its own destructor has run, and an observer
// that records which events still reach it afterwards.
class DyingWindow : public QWidget
{
public:
    // This body runs before ~QWidget(), which destroys the children, so the flag is already true
    // when a helper owned by the window goes.
    ~DyingWindow() override { *dying = true; }
    bool *dying = nullptr;
};

class LateEventRecorder : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends these events when a widget's mouse tracking or parent changes. One that arrives
        // with the flag set shows that something still altered the half-destroyed window.
        if (*dying && (event->type() == QEvent::MouseTrackingChange || event->type() == QEvent::ParentChange))
            ++lateEvents;
        return false;
    }
    const bool *dying = nullptr;
    int lateEvents = 0;
};

} // namespace

class TestNcFramelessHelper : public QObject
{
    Q_OBJECT
private slots:
    void edges_data();
    void edges();
    void hoverCursor_data();
    void hoverCursor();
    void resizeLeftAgainstMinimum();
    void resizeCorner();
    void resizeAcrossOppositeEdge();
    void drags_data();
    void drags();
    void noResizeCursorWhenMaximised();
    void attachTwiceDetachRestores();
    void destroyingHelperRestores();
    void dyingWindowIsLeftAlone();
};

// The band reaches 10 pixels in from the outer lines of the frame. On the left 100 + 10 = 110
// still counts and 111 doesn't; on the right the line is 100 + 400 = 500, so 490 counts and 489
// doesn't. The bottom-left row uses y = 400, one past bottom(), and still expects a hit.
void TestNcFramelessHelper::edges_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("edges");
    QTest::newRow("10 inside left") << QPoint(110, 250) << "left";
    QTest::newRow("11 inside left") << QPoint(111, 250) << "";
    QTest::newRow("10 inside right") << QPoint(490, 250) << "right";
    QTest::newRow("11 inside right") << QPoint(489, 250) << "";
    QTest::newRow("10 inside top") << QPoint(300, 110) << "top";
    QTest::newRow("11 inside top") << QPoint(300, 111) << "";
    QTest::newRow("10 inside bottom") << QPoint(300, 390) << "bottom";
    QTest::newRow("11 inside bottom") << QPoint(300, 389) << "";
    QTest::newRow("top-left") << QPoint(105, 108) << "left top topLeft";
    QTest::newRow("bottom-right") << QPoint(495, 398) << "right bottom bottomRight";
    QTest::newRow("top-right") << QPoint(499, 100) << "right top topRight";
    QTest::newRow("bottom-left") << QPoint(100, 400) << "left bottom bottomLeft";
    QTest::newRow("outside") << QPoint(99, 250) << "";
}

// The order of the checks fixes the order of the words, so an expected string lists the sides
// first and the corner last. A corner must report its two sides as well.
void TestNcFramelessHelper::edges()
{
    QFETCH(QPoint, point);
    QFETCH(QString, edges);
    const EdgeFlags found = NcFramelessHelper::edgesAt(kFrame, point);
    QStringList names;
    if (found.left)
        names << "left";
    if (found.right)
        names << "right";
    if (found.top)
        names << "top";
    if (found.bottom)
        names << "bottom";
    if (found.topLeft)
        names << "topLeft";
    if (found.bottomLeft)
        names << "bottomLeft";
    if (found.topRight)
        names << "topRight";
    if (found.bottomRight)
        names << "bottomRight";
    QCOMPARE(names.join(QLatin1Char(' ')), edges);
    QCOMPARE(found.onEdge, !edges.isEmpty());
}

void TestNcFramelessHelper::hoverCursor_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("shape");
    QTest::newRow("10 inside left") << QPoint(110, 250) << int(Qt::SizeHorCursor);
    QTest::newRow("11 inside left") << QPoint(111, 250) << int(Qt::ArrowCursor);
    QTest::newRow("bottom edge") << QPoint(300, 395) << int(Qt::SizeVerCursor);
    QTest::newRow("top-left") << QPoint(102, 102) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right") << QPoint(497, 102) << int(Qt::SizeBDiagCursor);
}

void TestNcFramelessHelper::hoverCursor()
{
    QFETCH(QPoint, point);
    QFETCH(int, shape);
    FramelessWindow frameless;
    QVERIFY(frameless.exposed());
    // The points in the table are global, so they hit the intended edge only if the window sits
    // exactly at the start frame with no decoration around it.
    QCOMPARE(frameless.window.frameGeometry(), kFrame);
    hover(&frameless.window, point);
    QCOMPARE(int(frameless.window.cursor().shape()), shape);
    // A move of the mouse without a button updates the cursor the same way.
    sendMouse(&frameless.window, QEvent::MouseMove, QPoint(300, 250), Qt::NoButton, Qt::NoButton);
    QCOMPARE(frameless.window.cursor().shape(), Qt::ArrowCursor);
}

void TestNcFramelessHelper::resizeLeftAgainstMinimum()
{
    FramelessWindow frameless;
    QVERIFY(frameless.exposed());
    // 50 pixels narrower is allowed; the next step would go below 300 wide.
    drag(&frameless.window, QPoint(103, 250), {QPoint(150, 250), QPoint(260, 250)});
    // The edge goes to the pointer itself and drops the 3 pixels between press and edge: at 150
    // the width is 499 - 150 + 1 = 350. At 260 it would be 240, so that step is refused as a
    // whole; cutting it to the minimum would have put the left edge at 200.
    QTRY_COMPARE(frameless.window.frameGeometry(), QRect(QPoint(150, 100), QPoint(499, 399)));
}

void TestNcFramelessHelper::resizeCorner()
{
    FramelessWindow frameless;
    QVERIFY(frameless.exposed());
    drag(&frameless.window, QPoint(104, 104), {QPoint(120, 130)});
    QTRY_COMPARE(frameless.window.frameGeometry(), QRect(QPoint(120, 130), QPoint(499, 399)));
}

void TestNcFramelessHelper::resizeAcrossOppositeEdge()
{
    FramelessWindow frameless;
    QVERIFY(frameless.exposed());
    frameless.window.setMinimumSize(1, 1);
    // The pointer ends beyond the right edge, where the width would be 499 - 620 + 1 = -120. A
    // flipped rectangle would satisfy the 1 by 1 minimum, so the size limit alone doesn't cover
    // this case.
    drag(&frameless.window, QPoint(103, 250), {QPoint(620, 250)});
    QTest::qWait(20);
    QCOMPARE(frameless.window.frameGeometry(), kFrame);
}

void TestNcFramelessHelper::drags_data()
{
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("button");
    QTest::addColumn<QRect>("after");
    const QPoint inside(300, 250);
    const QPoint edge(103, 250);
    const QRect moved = kFrame.translated(30, 20);
    QTest::newRow("body moves") << true << true << inside << int(Qt::LeftButton) << moved;
    // With resizing off, a press in the edge band counts as one on the body and moves the window.
    QTest::newRow("edge of a fixed-size window moves") << true << false << edge << int(Qt::LeftButton) << moved;
    QTest::newRow("edge resizes") << true << true << edge << int(Qt::LeftButton)
                                  << QRect(QPoint(133, 100), QPoint(499, 399));
    QTest::newRow("neither ignores drags") << false << false << inside << int(Qt::LeftButton) << kFrame;
    QTest::newRow("right button") << true << true << inside << int(Qt::RightButton) << kFrame;
    QTest::newRow("right button on edge") << true << true << edge << int(Qt::RightButton) << kFrame;
}

void TestNcFramelessHelper::drags()
{
    QFETCH(bool, movable);
    QFETCH(bool, resizable);
    QFETCH(QPoint, press);
    QFETCH(int, button);
    QFETCH(QRect, after);
    FramelessWindow frameless(movable, resizable);
    QVERIFY(frameless.exposed());
    drag(&frameless.window, press, {press + QPoint(10, 5), press + QPoint(30, 20)}, Qt::MouseButton(button));
    // Rows that expect the start frame would pass at once without this pause, before an unwanted
    // move had time to show.
    QTest::qWait(20);
    QTRY_COMPARE(frameless.window.frameGeometry(), after);
    if (!resizable) {
        hover(&frameless.window, press);
        QVERIFY(frameless.window.cursor().shape() != Qt::SizeHorCursor);
    }
}

void TestNcFramelessHelper::noResizeCursorWhenMaximised()
{
    FramelessWindow frameless;
    QVERIFY(frameless.exposed());
    // Get a resize cursor first, so that the arrow seen later proves a reset and not just a cursor
    // that was never changed.
    hover(&frameless.window, QPoint(103, 250));
    QCOMPARE(frameless.window.cursor().shape(), Qt::SizeHorCursor);
    frameless.window.showMaximized();
    QTRY_VERIFY(frameless.window.isMaximized());
    const QRect frame = frameless.window.frameGeometry();
    hover(&frameless.window, frame.topLeft() + QPoint(3, frame.height() / 2));
    QCOMPARE(frameless.window.cursor().shape(), Qt::ArrowCursor);
    hover(&frameless.window, frame.topLeft() + QPoint(3, 3));
    QCOMPARE(frameless.window.cursor().shape(), Qt::ArrowCursor);
}

void TestNcFramelessHelper::attachTwiceDetachRestores()
{
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const Qt::WindowFlags before = window.windowFlags();
    window.setGeometry(kFrame);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    NcFramelessHelper helper;
    helper.attachWidget(&window);
    // The second attach must not take the already frameless flags as the ones to restore, or the
    // comparison with the earlier flags would fail after the detach.
    helper.attachWidget(&window);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.testAttribute(Qt::WA_Hover));
    // Qt hides a window when its flags change, so a visible window here means it was shown again.
    QVERIFY(window.isVisible());

    helper.detachWidget(&window);
    QCOMPARE(window.windowFlags(), before);
    QVERIFY(!window.testAttribute(Qt::WA_Hover));
    QVERIFY(!window.hasMouseTracking());
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One detach was enough: the window no longer follows drags.
    const QRect frame = window.frameGeometry();
    drag(&window, frame.center(), {frame.center() + QPoint(30, 20)});
    QTest::qWait(20);
    QCOMPARE(window.frameGeometry(), frame);
    helper.detachWidget(&window);
}

void TestNcFramelessHelper::destroyingHelperRestores()
{
    FramelessWindow frameless;
    QVERIFY(frameless.exposed());
    // Destroying the helper must undo the attachment just as detachWidget() does, while the window
    // itself lives on.
    delete frameless.helper;
    QVERIFY(!(frameless.window.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!frameless.window.testAttribute(Qt::WA_Hover));
    QVERIFY(frameless.window.isVisible());
}

void TestNcFramelessHelper::dyingWindowIsLeftAlone()
{
    bool dying = false;
    LateEventRecorder recorder;
    recorder.dying = &dying;
    auto *window = new DyingWindow;
    window->dying = &dying;
    window->setGeometry(kFrame);
    QPointer<NcFramelessHelper> helper = new NcFramelessHelper(window);
    helper->attachWidget(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Qt calls the filter installed last first, so the recorder sees an event even if an earlier
    // filter would swallow it.
    window->installEventFilter(&recorder);
    // The flag goes up first, then ~QWidget() destroys the helper, whose cleanup must leave the
    // window alone by then.
    delete window;
    QVERIFY(helper.isNull());
    QVERIFY(dying);
    QCOMPARE(recorder.lateEvents, 0);
}

QUILLORY_TEST_MAIN(TestNcFramelessHelper)
#include "tst_ncframelesshelper.moc"
