#ifndef CWINDOWPLATFORM_H
#define CWINDOWPLATFORM_H

class QWidget;

// The window system's side of keeping a window above every other window
// while the goal-based writing lock runs. GUI thread only.
class CWindowPlatform
{
public:
    // Sets or clears the above-all state and shows the window.
    static void setTopmost(QWidget *window, bool on);
    static bool isTopmost(const QWidget *window);
};

#endif
