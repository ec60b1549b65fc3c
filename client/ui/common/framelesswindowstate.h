#ifndef FRAMELESSWINDOWSTATE_H
#define FRAMELESSWINDOWSTATE_H

#include <QCursor>
#include <QPoint>
#include <Qt>

class QWidget;

// Which borders of a frameless window lie under a point.
struct EdgeFlags
{
    bool onEdge = false;
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool topLeft = false;
    bool bottomLeft = false;
    bool topRight = false;
    bool bottomRight = false;
};

// What the frameless helper remembers of one window it serves.
struct FramelessWindowState
{
    QWidget *window = nullptr;
    bool leftButtonPressed = false;
    QPoint dragOffset;
    EdgeFlags pressedEdges;
    EdgeFlags hoverEdges;
    bool cursorChanged = false;
    Qt::WindowFlags savedWindowFlags;
    QCursor windowCursor;
};

#endif
