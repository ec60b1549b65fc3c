#include "manager/cuimanager.h"

#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <atomic>

#include "common/cappsettings.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/csystemmanager.h"
#include "common/qxtglobalshortcut.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/lock/dialog_unlock.h"
#include "ui/login/dialog_loginmain.h"

namespace {
std::atomic_bool managerMade{false};
constexpr int kLockTimerMs = 1000;

// Runs inside the application object's destructor, for processes that never
// leave an event loop (and so never see aboutToQuit).
void releaseDisplayAtExit()
{
    if (CUiManager::exists())
        QMetaObject::invokeMethod(CUiManager::instance(), "releaseDisplay", Qt::DirectConnection);
}
}

CUiManager *CUiManager::instance()
{
    static CUiManager manager;
    return &manager;
}

bool CUiManager::exists()
{
    return managerMade.load();
}

CUiManager::CUiManager()
    : m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
    , m_qssManager(CQssManager::instance())
    , m_systemManager(CSystemManager::getInstance())
{
    managerMade.store(true);
    initBoosKey();
    m_lockTimer = new QTimer(this);
    m_lockTimer->setInterval(kLockTimerMs);
    connect(m_lockTimer, &QTimer::timeout, this, [this] { checkPwdLock(PwdLock_Idle); });
    if (qApp) {
        qApp->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &CUiManager::releaseDisplay);
        qAddPostRoutine(releaseDisplayAtExit);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this, &CUiManager::onAvailableGeometryChanged);
}

// The manager outlives the application object; it deletes no window and
// only drops its guarded pointers.
CUiManager::~CUiManager() = default;

// Nothing the manager owns may reach the display or the event loop once the
// application object is gone: the timer stops, the hot key is released and
// the tray icon leaves.
void CUiManager::releaseDisplay()
{
    delete m_lockTimer.data();
    delete m_bossKey.data();
    delete m_trayIcon.data();
    delete m_trayMenu.data();
    if (qApp)
        qApp->removeEventFilter(this);
}

QPointer<QWidget> CUiManager::currentWindow() const
{
    if (m_windowMode == kBookshelfMode)
        return QPointer<QWidget>(m_bookshelf.data());
    if (m_windowMode == kCreationMode)
        return QPointer<QWidget>(m_creation.data());
    return {};
}

bool CUiManager::isFullScreen() const
{
    const QPointer<QWidget> window = currentWindow();
    return window && window->windowState().testFlag(Qt::WindowFullScreen);
}

int CUiManager::currentWindowHeight() const
{
    const QPointer<QWidget> window = currentWindow();
    return window ? window->height() : 0;
}

T_Chapter *CUiManager::currentChapter() const
{
    return m_creation ? m_creation->getContentWidget()->getChapter() : nullptr;
}

int CUiManager::settingInt(const char *key) const
{
    return CAppSettings().value(QLatin1String(key), 0).toInt();
}

void CUiManager::onAvailableGeometryChanged()
{
    if (isFullScreen() || m_store->authorInfo.windowSize != 2)
        return;
    fitWindowToScreen();
}
