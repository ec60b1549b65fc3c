#include "manager/cuimanager.h"

#include <QDebug>
#include <QTimer>
#include <QWidget>
#include <atomic>

#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/csystemmanager.h"

namespace {
std::atomic_bool managerMade{false};
// The sign-in window outlives the switch to the bookshelf by this long.
constexpr int kSignInWindowGraceMs = 500;

void hideAndDeleteLater(QWidget *window)
{
    if (!window)
        return;
    window->hide();
    window->deleteLater();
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
}

CUiManager::~CUiManager() = default;

void CUiManager::showLoginWindow()
{
    if (m_signInState == kSignInWindow)
        return;
    if (m_windowMode == 1)
        saveChapter();
    CJobManager::instance()->saveUser();
    m_signInState = kSignInWindow;
    hideAndDeleteLater(m_bookshelf);
    hideAndDeleteLater(m_creation);
    if (m_loginWindow) {
        m_loginWindow->show();
        m_loginWindow->activateWindow();
    }
    emit sig_loginWindowShown();
}

bool CUiManager::showBookshelf()
{
    dropSignInWindowLater();
    applyStoredStyle();
    m_windowMode = 0;
    return true;
}

void CUiManager::saveChapter()
{
    if (!m_creation)
        return;
    qDebug() << "CUiManager::saveChapter";
}

void CUiManager::beginBookshelfRefresh()
{
    if (!m_bookshelf)
        return;
    m_refreshFlag = true;
}

void CUiManager::endBookshelfRefresh(int result)
{
    Q_UNUSED(result)
    m_refreshFlag = false;
}

void CUiManager::showDbError(const QString &text)
{
    qDebug().noquote() << text;
}

void CUiManager::cleanCreationScroll()
{
    emit sig_CleanCreationScroll();
}

void CUiManager::applyStoredStyle()
{
    m_db->updateUser(&m_store->authorInfo);
    m_qssManager->applyStyle(m_store->authorInfo.style);
    emit sig_changeSkin();
}

void CUiManager::dropSignInWindowLater()
{
    if (!m_loginWindow)
        return;
    m_loginWindow->hide();
    QTimer::singleShot(kSignInWindowGraceMs, this, [this] { delete m_loginWindow.data(); });
}
