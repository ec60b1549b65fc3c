/*
 * Makes widgets frameless and lets the mouse drag and resize them, working from an event filter
 * and a per-window state kept in m_states. A left press freezes the borders under the pointer and
 * its offset from the frame corner; the moves that follow use these to resize or move the window
 * until the release clears them. While the button is up, moves and hovers only choose the cursor.
 * Attaching saves the window flags, and detaching or destroying the helper puts them back.
 */
#include "ui/common/ncframelesshelper.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>

NcFramelessHelper::NcFramelessHelper(QObject *parent)
    : QObject(parent)
{
}

NcFramelessHelper::~NcFramelessHelper()
{
    for (const FramelessWindowState &state : qAsConst(m_states))
        restoreWindow(state);
}

void NcFramelessHelper::attachWidget(QWidget *window)
{
    if (!window)
        return;
    auto found = m_states.find(window);
    // Attaching twice only refreshes the cursor. Going on would save the frameless flags as the
    // original ones, and detaching could no longer bring the border back.
    if (found != m_states.end()) {
        found->windowCursor = m_windowCursor;
        return;
    }
    FramelessWindowState state;
    state.window = window;
    state.savedWindowFlags = window->windowFlags();
    // Read before setWindowFlags(), which hides a visible window; it is shown again below.
    const bool visible = window->isVisible();
    // Tracking makes moves arrive with no button held, which the choice of cursor depends on.
    window->setAttribute(Qt::WA_MouseTracking, true);
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    window->setAttribute(Qt::WA_Hover, true);
    if (visible)
        window->setVisible(true);
    state.windowCursor = m_windowCursor;
    m_states.insert(window, state);
    window->installEventFilter(this);
    // A widget announces destroyed() before it deletes its children, so a
    // window that takes this helper down with it is forgotten before the
    // helper's destructor could restore it.
    connect(window, &QObject::destroyed, this,
            [this](QObject *gone) { m_states.remove(static_cast<QWidget *>(gone)); });
}

void NcFramelessHelper::detachWidget(QWidget *window)
{
    auto found = m_states.find(window);
    if (found == m_states.end())
        return;
    // Copied, because erase() ends the life of the entry that restoreWindow() still needs.
    const FramelessWindowState state = *found;
    m_states.erase(found);
    // Drops the destroyed() connection, so a later attach does not add a second one.
    disconnect(window, nullptr, this, nullptr);
    restoreWindow(state);
}

void NcFramelessHelper::restoreWindow(const FramelessWindowState &state)
{
    QWidget *window = state.window;
    const bool visible = window->isVisible();
    // The filter goes first, so the events raised by the flag changes below no longer reach this
    // helper.
    window->removeEventFilter(this);
    window->setAttribute(Qt::WA_MouseTracking, false);
    window->setWindowFlags(state.savedWindowFlags);
    window->setAttribute(Qt::WA_Hover, false);
    if (visible)
        window->setVisible(true);
}

void NcFramelessHelper::setMovable(bool movable)
{
    m_movable = movable;
}

// When off, the border band is nothing special: a press there drags the window like its body, if
// moving is allowed.
void NcFramelessHelper::setResizable(bool resizable)
{
    m_resizable = resizable;
}

// Both ends of a band count: a frame at x 100 with width 300 has its left band at 100 to 110 and
// its right band at 390 to 400. Each side is tested on its own axis only, so the point is expected
// to lie on the frame already.
EdgeFlags NcFramelessHelper::edgesAt(const QRect &frame, const QPoint &point)
{
    const int d = kEdgeWidth;
    EdgeFlags edges;
    edges.left = frame.x() <= point.x() && point.x() <= frame.x() + d;
    edges.right = frame.x() + frame.width() - d <= point.x() && point.x() <= frame.x() + frame.width();
    edges.top = frame.y() <= point.y() && point.y() <= frame.y() + d;
    edges.bottom = frame.y() + frame.height() - d <= point.y() && point.y() <= frame.y() + frame.height();
    edges.topLeft = edges.top && edges.left;
    edges.bottomLeft = edges.bottom && edges.left;
    edges.topRight = edges.top && edges.right;
    edges.bottomRight = edges.bottom && edges.right;
    edges.onEdge = edges.left || edges.right || edges.top || edges.bottom;
    return edges;
}

bool NcFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    auto found = m_states.find(static_cast<QWidget *>(watched));
    if (found == m_states.end())
        return false;
    FramelessWindowState &state = *found;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        onPress(state, static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        onRelease(state, static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        onMove(state, static_cast<QMouseEvent *>(event)->globalPos());
        break;
    case QEvent::HoverMove:
        if (m_resizable)
            updateCursor(state, state.window->mapToGlobal(static_cast<QHoverEvent *>(event)->pos()));
        break;
    case QEvent::Leave:
        if (!state.leftButtonPressed)
            state.window->unsetCursor();
        break;
    default:
        break;
    }
    return false;
}

void NcFramelessHelper::onPress(FramelessWindowState &state, const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QRect frame = state.window->frameGeometry();
    state.leftButtonPressed = true;
    // Fixed for the whole drag, so a fast pointer that leaves the band goes on pulling the same
    // border.
    state.pressedEdges = edgesAt(frame, event->globalPos());
    state.dragOffset = event->globalPos() - frame.topLeft();
}

void NcFramelessHelper::onRelease(FramelessWindowState &state, const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    state.leftButtonPressed = false;
    state.pressedEdges = EdgeFlags();
}

void NcFramelessHelper::onMove(FramelessWindowState &state, const QPoint &globalPos)
{
    if (!state.leftButtonPressed) {
        if (m_resizable)
            updateCursor(state, globalPos);
        return;
    }
    if (m_resizable && state.pressedEdges.onEdge) {
        resizeToPointer(state, globalPos);
        return;
    }
    // Keeps the grabbed spot under the pointer: pressed at (150, 120) on a frame at (100, 100),
    // the offset is (50, 20), and a move to (170, 130) puts the corner at (120, 110).
    if (m_movable)
        state.window->move(globalPos - state.dragOffset);
}

void NcFramelessHelper::resizeToPointer(FramelessWindowState &state, const QPoint &p)
{
    QWidget *window = state.window;
    const QRect old = window->frameGeometry();
    int left = old.left();
    int top = old.top();
    int right = old.right();
    int bottom = old.bottom();
    const EdgeFlags &edges = state.pressedEdges;
    // Corners come before sides because a corner has its two side flags set as well and would
    // otherwise move along one axis only.
    if (edges.topLeft) {
        left = p.x();
        top = p.y();
    } else if (edges.bottomLeft) {
        left = p.x();
        bottom = p.y();
    } else if (edges.topRight) {
        right = p.x();
        top = p.y();
    } else if (edges.bottomRight) {
        right = p.x();
        bottom = p.y();
    } else if (edges.left) {
        left = p.x();
    } else if (edges.right) {
        right = p.x();
    } else if (edges.top) {
        top = p.y();
    } else if (edges.bottom) {
        bottom = p.y();
    }
    QRect next(QPoint(left, top), QPoint(right, bottom));
    // Pulling a border past the opposite one turns the rectangle inside out; the window then keeps
    // its geometry.
    if (!next.isValid())
        return;
    // Below the minimum the pulled side returns to its old place, so the opposite side does not
    // shift. With left 100, right 299 and a minimum of 200, pulling the left side to 150 leaves a
    // width of 150, and left goes back to 100.
    if (next.width() < window->minimumWidth()) {
        if (next.left() == old.left())
            next.setRight(old.right());
        else
            next.setLeft(old.left());
    }
    if (next.height() < window->minimumHeight()) {
        if (next.top() == old.top())
            next.setBottom(old.bottom());
        else
            next.setTop(old.top());
    }
    window->setGeometry(next);
}

void NcFramelessHelper::updateCursor(FramelessWindowState &state, const QPoint &globalPos)
{
    QWidget *window = state.window;
    if (window->isFullScreen() || window->isMaximized()) {
        if (state.cursorChanged)
            window->unsetCursor();
        return;
    }
    state.hoverEdges = edgesAt(window->frameGeometry(), globalPos);
    const EdgeFlags &edges = state.hoverEdges;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges.topLeft || edges.bottomRight)
        shape = Qt::SizeFDiagCursor;
    else if (edges.topRight || edges.bottomLeft)
        shape = Qt::SizeBDiagCursor;
    else if (edges.left || edges.right)
        shape = Qt::SizeHorCursor;
    else if (edges.top || edges.bottom)
        shape = Qt::SizeVerCursor;
    if (shape != Qt::ArrowCursor) {
        window->setCursor(shape);
        state.cursorChanged = true;
        return;
    }
    if (state.cursorChanged) {
        window->unsetCursor();
        state.cursorChanged = false;
    }
    window->setCursor(state.windowCursor);
}
