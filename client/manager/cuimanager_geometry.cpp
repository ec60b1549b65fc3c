/*
 * Sizes, places and shows the main window, and positions popups relative to it. The size mode
 * lives in the store's author record; toggling it changes the record and then applies it through
 * fitWindowToScreen. After a change of size or state the windows are told, so that they can adapt.
 * Showing, restoring or minimising the main window is held back while the password is owed, since
 * each would bring it back without an unlock.
 */
#include "manager/cuimanager.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "manager/cpublicmanager.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kWindowSizeOwn = 1;
constexpr int kWindowSizeScreen = 2;
// A screen without a reserved task bar: the window stays this far above the
// bottom edge, so that a task bar that hides itself can still come up.
constexpr int kAutoHideTaskBarGap = 2;
constexpr int kFullScreenTipsDelayMs = 500;
constexpr int kFullScreenTipsMs = 3000;
}

void CUiManager::fitWindowToScreen()
{
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int mode = m_store->authorInfo.windowSize;
    if (mode == kWindowSizeScreen && screen) {
        const QRect available = screen->availableGeometry();
        // Equal rectangles mean that the screen reserves nothing: 1920 x 1080 then gives a window
        // of 1920 x 1078.
        if (available == screen->geometry())
            window->setGeometry(0, 0, available.width(), available.height() - kAutoHideTaskBarGap);
        else
            window->setGeometry(available);
    } else if (mode == kWindowSizeOwn) {
        window->setGeometry(window->property("CG").toRect());
    }
    if (window.data() == static_cast<QWidget *>(m_bookshelf.data()))
        m_bookshelf->updateWindowState();
    else
        m_creation->setFullScreenMode();
    // Placed all the same, so that the unlock shows it where it belongs.
    if (!passwordOwed())
        window->show();
}

void CUiManager::toggleWindowSize()
{
    int &mode = m_store->authorInfo.windowSize;
    // Any value other than 1 becomes 1, so a stored 0 and a stored 2 both lead to the own size.
    mode = mode == kWindowSizeOwn ? kWindowSizeScreen : kWindowSizeOwn;
    fitWindowToScreen();
}

void CUiManager::setWindowFullScreen(bool on)
{
    const QPointer<QWidget> window = currentWindow();
    if (!window || passwordOwed())
        return;
    // Read before showNormal, which clears the maximised and full-screen bits that the choice
    // below depends on.
    const Qt::WindowStates remembered = window->windowState();
    window->showNormal();
    if (on) {
        window->setWindowState(remembered == Qt::WindowMaximized ? Qt::WindowMaximized | Qt::WindowFullScreen
                                                                 : Qt::WindowFullScreen);
        QTimer::singleShot(kFullScreenTipsDelayMs, this, [this] {
            showSuccessTips(tr("turn off the full screen by pressing esc key."), kFullScreenTipsMs);
        });
    } else {
        window->setWindowState(remembered ^ Qt::WindowFullScreen);
    }
    qDebug() << "WindowState" << window->windowState();
    if (m_bookshelf)
        m_bookshelf->updateWindowState();
    if (m_creation)
        m_creation->setFullScreenMode();
}

void CUiManager::minimizeWindow()
{
    const QPointer<QWidget> window = currentWindow();
    if (window && !passwordOwed())
        window->showMinimized();
}

void CUiManager::attachToMainWindow(QWidget *popup)
{
    if (!popup)
        return;
    // Taken before setParent, which resets the window type; without putting the flags back the
    // popup would become an embedded child. Changing parent or flags hides a widget, so the popup
    // has to be shown afterwards.
    const Qt::WindowFlags flags = popup->windowFlags() | Qt::Dialog;
    if (m_windowMode == kBookshelfMode && m_bookshelf)
        popup->setParent(m_bookshelf);
    else if (m_windowMode == kCreationMode && m_creation)
        popup->setParent(m_creation->getContentWidget()->getTextEdit());
    popup->setWindowFlags(flags);
}

void CUiManager::centerWidget(QWidget *widget, QWidget *over)
{
    if (!widget)
        return;
    if (over) {
        // Relative to the top left corner of "over", which suits a child of it: widths 800 and 300
        // give x = 250. The main window further down is used with screen coordinates instead.
        widget->move((over->width() - widget->width()) / 2, (over->height() - widget->height()) / 2);
        return;
    }
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    widget->move(window->x() + (window->width() - widget->width()) / 2,
                 window->y() + (window->height() - widget->height()) / 2);
}

void CUiManager::moveToCursor(QWidget *popup, int mode)
{
    if (!popup)
        return;
    QPoint at = QCursor::pos();
    if (mode == 0) {
        const QPointer<QWidget> window = currentWindow();
        if (!window)
            return;
        // Flips the popup above the cursor when it would pass the window's bottom edge: cursor at
        // 900, height 200 and bottom edge at 1000 give y = 700. Other modes skip this and need no
        // main window.
        if (at.y() + popup->height() > window->y() + window->height())
            at.ry() -= popup->height();
    }
    popup->move(at);
}
