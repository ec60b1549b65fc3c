/*
 * Builds the tray icon and its menu on the first call and does nothing on later ones. The first
 * menu entry and a click on the icon both lead to showMainWindow(), the second entry to quitApp().
 */
#include "manager/cuimanager.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

void CUiManager::createTrayIcon()
{
    if (m_trayIcon)
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::desktop());
    m_trayIcon->setIcon(QIcon(QStringLiteral(":/res/skin/light/main/tallowick.ico")));
    m_trayIcon->setVisible(true);

    // Made without a parent, and setContextMenu() does not take ownership, so the member is what
    // keeps hold of the menu.
    m_trayMenu = new QMenu(nullptr);
    m_trayMenu->setWindowFlags(m_trayMenu->windowFlags() | Qt::Popup | Qt::FramelessWindowHint
                               | Qt::NoDropShadowWindowHint);
    m_trayMenu->setAttribute(Qt::WA_TranslucentBackground);
    QAction *mainClient = m_trayMenu->addAction(tr("Main Client"));
    mainClient->setShortcut(QKeySequence());
    connect(mainClient, &QAction::triggered, this, &CUiManager::showMainWindow);
    QAction *quit = m_trayMenu->addAction(tr("Quick"));
    quit->setShortcut(QKeySequence());
    connect(quit, &QAction::triggered, this, [this] {
        // Checked at the moment of the click, as the lock may have changed since the menu was
        // built.
        if (!isLocked())
            quitApp();
    });
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            showMainWindow();
    });
}
