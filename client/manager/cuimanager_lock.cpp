#include "manager/cuimanager.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QKeySequence>
#include <QSystemTrayIcon>
#include <QTimer>

#include "common/cappsettings.h"
#include "common/qxtglobalshortcut.h"
#include "manager/cpublicmanager.h"
#include "platform/cwindowplatform.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/lock/dialog_unlock.h"

namespace {
// The boss key is the shortcut kind that also reports every key down.
constexpr int kBossKeyKind = 0;
constexpr int kLockModeTipsDelayMs = 500;
}

bool CUiManager::checkPwdLock(PwdLockType type)
{
    if (isLocked())
        return false;
    // A way back never shows the main window behind an open unlock dialog.
    if (type == PwdLock_Restore && m_unlockShowing)
        return true;
    const bool pendingRestore = type == PwdLock_Restore && m_lockPending;
    if (!(m_store->userConf.system.pwdLockType & type) && !pendingRestore)
        return false;
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return false;
    if (type == PwdLock_Idle && !countIdleSecond())
        return false;
    if (type == PwdLock_Restore && window->isVisible())
        return false;
    return runUnlockDialog(type);
}

// One second of the idle count; true when the count reached the lock time
// and every window of the program has been hidden.
bool CUiManager::countIdleSecond()
{
    const QPointer<QWidget> window = currentWindow();
    if (!window->isVisible()) {
        m_idleSeconds = 0;
        return false;
    }
    if (++m_idleSeconds < m_store->userConf.system.pwdLockTime)
        return false;
    m_lockPending = true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (widget->isVisible())
            widget->hide();
    }
    return true;
}

bool CUiManager::runUnlockDialog(PwdLockType type)
{
    if (m_unlockShowing)
        return true;
    const QPointer<QWidget> window = currentWindow();
    if (!m_unlockDialog)
        m_unlockDialog = new Dialog_Unlock(window);
    m_unlockDialog->resetInput();
    m_unlockShowing = true;
    m_unlockDialog->activateWindow();
    const int answer = askUnlock(m_unlockDialog);
    m_unlockShowing = false;
    if (answer == kSignedOutWhileAsking)
        return true;
    m_idleSeconds = 0;
    if (answer == Dialog_Unlock::kForgotten) {
        forgetLockPassword();
        return true;
    }
    // Closed unanswered: the windows stay hidden, and a closed idle lock
    // stays owed.
    if (answer != Dialog_Unlock::kUnlocked)
        return true;
    m_lockPending = false;
    if (type == PwdLock_Idle && window)
        restoreWindow(window);
    return false;
}

int CUiManager::askUnlock(Dialog_Unlock *dialog)
{
    const int signOuts = m_signOuts;
    const QPointer<Dialog_Unlock> asking = dialog;
    m_askingUnlock = dialog;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    m_askingUnlock.clear();
    // The sign-out settled the lock state; this answer must not undo it.
    if (m_signOuts != signOuts)
        return kSignedOutWhileAsking;
    if (accepted)
        return Dialog_Unlock::kUnlocked;
    // A dialog deleted with its window counts as closed.
    return asking ? asking->unlockResult() : Dialog_Unlock::kClosed;
}

// The last step of a sign-out: nothing is owed any more, and an unlock
// dialog still asking is closed.
void CUiManager::clearLockState()
{
    ++m_signOuts;
    m_lockPending = false;
    m_idleSeconds = 0;
    if (m_askingUnlock)
        m_askingUnlock->reject();
}

bool CUiManager::passwordOwed() const
{
    return m_lockPending || m_unlockShowing;
}

bool CUiManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type kind = event->type();
    if (kind == QEvent::MouseMove || kind == QEvent::MouseButtonPress)
        m_idleSeconds = 0;
    return QObject::eventFilter(watched, event);
}

bool CUiManager::isLocked() const
{
    return m_store->userConf.lock.lockType != 0;
}

void CUiManager::setWritingLockMode(bool on, bool tip)
{
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    const bool onShelf = window.data() == static_cast<QWidget *>(m_bookshelf.data());
    if (on)
        setAutoStart(true);
    else if (!isAutoStart())
        setAutoStart(false);
    setWindowFullScreen(on);
    if (onShelf)
        m_shelfLocked = on;
    keepAboveOthers(on);
    if (!tip)
        return;
    const QString text = on ? tr("Client opens locked") : tr("Client close locked");
    QTimer::singleShot(kLockModeTipsDelayMs, this, [this, text] { showSuccessTips(text, 1000); });
}

void CUiManager::keepAboveOthers(bool on)
{
    const QPointer<QWidget> window = currentWindow();
    if (window && !passwordOwed())
        CWindowPlatform::setTopmost(window, on);
}

void CUiManager::initBoosKey()
{
    if (!m_bossKey) {
        m_bossKey = new QxtGlobalShortcut(this);
        connect(m_bossKey, &QxtGlobalShortcut::activated, this, &CUiManager::toggleBossKey);
        connect(m_bossKey, &QxtGlobalShortcut::sig_globalKeyDown, this, [this](int keyCode) {
            m_idleSeconds = 0;
            emit sig_GlobalKeyPressed(keyCode);
        });
    }
    setBoosKey(m_store->userConf.system.hideKey);
}

bool CUiManager::setBoosKey(const QString &key)
{
    if (!m_bossKey)
        return false;
    const bool registered =
        m_bossKey->setShortcut(QKeySequence(key, QKeySequence::NativeText), kBossKeyKind);
    qDebug() << "setShortcut:" << key << registered;
    return registered;
}

void CUiManager::toggleBossKey()
{
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (window->isVisible()) {
        if (isLocked()) {
            showErrorTips(tr("Currently locked"), 1000);
            return;
        }
        window->hide();
        if (m_trayIcon)
            m_trayIcon->hide();
        return;
    }
    // The way back asks only while a closed idle lock is still owed its
    // password, and never shows the window behind an open unlock dialog.
    if (m_unlockShowing || (m_lockPending && checkPwdLock(PwdLock_Restore)))
        return;
    restoreWindow(window);
    if (m_trayIcon)
        m_trayIcon->show();
}

bool CUiManager::isAutoStart() const
{
    return CAppSettings().exeAuto();
}

void CUiManager::setAutoStart(bool on)
{
    CAppSettings().setExeAuto(on);
}
