#include "platform/cwindowplatform.h"

#include <QWidget>

// The window manager keeps a window with the stays-on-top hint in its
// above layer (_NET_WM_STATE_ABOVE); changing the hint re-creates the native
// window, which Qt hides, so the window is shown again.
void CWindowPlatform::setTopmost(QWidget *window, bool on)
{
    if (!window)
        return;
    if (isTopmost(window) != on)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->show();
}

bool CWindowPlatform::isTopmost(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
