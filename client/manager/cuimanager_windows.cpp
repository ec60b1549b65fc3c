#include "manager/cuimanager.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

#include "common/bookrecords.h"
#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cchapterrecovery.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "outline/coutlinecontroller.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_left.h"
#include "ui/lock/dialog_unlock.h"
#include "ui/login/dialog_loginmain.h"
#include "ui/memo/memoitemmanager.h"

namespace {
// The sign-in window outlives the switch to the bookshelf by this long.
constexpr int kSignInWindowGraceMs = 500;
// A closed start-up unlock dialog quits this long after it closed.
constexpr int kQuitAfterUnlockMs = 500;
// The event loop ends this long after the backup.
constexpr int kQuitDelayMs = 100;
constexpr int kLockModeDelayMs = 500;
// The writing window opens this much taller than the bookshelf.
constexpr double kCreationHeightFactor = 1.12;

void hideAndDeleteLater(QWidget *window)
{
    if (!window)
        return;
    window->hide();
    window->deleteLater();
}

// Geometry stored by a main window under "x", "y", "width", "height" (with a
// suffix for the writing window); none when "x" is missing or the width 0.
std::optional<QRect> storedGeometry(const QString &suffix)
{
    CAppSettings settings;
    const QString x = QStringLiteral("x") + suffix;
    const int width = settings.value(QStringLiteral("width") + suffix, 0).toInt();
    if (settings.value(x).isNull() || width == 0)
        return std::nullopt;
    return QRect(settings.value(x, 0).toInt(), settings.value(QStringLiteral("y") + suffix, 0).toInt(), width,
                 settings.value(QStringLiteral("height") + suffix, 0).toInt());
}

void placeWindow(QWidget *window, const std::optional<QRect> &stored, const QSize &defaultSize)
{
    if (stored) {
        window->setGeometry(*stored);
    } else {
        window->resize(defaultSize);
        centerOnScreen(window);
    }
    window->setProperty("CG", window->geometry());
}
}

void CUiManager::showLoginWindow()
{
    if (m_signInState == kSignInWindow)
        return;
    MemoItemManager::instance()->closeAll();
    if (m_windowMode == kCreationMode)
        saveChapter();
    CJobManager::instance()->saveUser();
    m_signInState = kSignInWindow;
    hideAndDeleteLater(m_bookshelf);
    hideAndDeleteLater(m_creation);
    COutlineController::instance()->reset();
    if (!m_loginWindow)
        m_loginWindow = new Dialog_LoginMain(nullptr);
    if (m_lockTimer)
        m_lockTimer->stop();
    m_loginWindow->show();
    m_loginWindow->activateWindow();
    clearLockState();
}

void CUiManager::showSignInExpired()
{
    if (m_signInState == kSignInWindow)
        return;
    showLoginWindow();
    m_loginWindow->showSignInExpired();
}

bool CUiManager::showBookshelf()
{
    dropSignInWindowLater();
    applyStoredStyle();
    if (m_store->userConf.system.pwdLockType != 0 && !askUnlockAtStart())
        return false;
    m_windowMode = kBookshelfMode;
    if (!m_bookshelf) {
        m_bookshelf = new Widget_Bookshelf(nullptr);
        connect(m_bookshelf->getShelfContent()->bookList(), &Widget_BookShelfList::sig_openBook, this,
                &CUiManager::openCreation);
    }
    // Before the tiles are made, after the window its toasts show on exists.
    CChapterRecovery::restore();
    m_bookshelf->reloadBookList();
    placeBookshelf();
    fitWindowToScreen();
    if (isLocked())
        QTimer::singleShot(kLockModeDelayMs, this, [this] { setWritingLockMode(true, true); });
    if (m_lockTimer)
        m_lockTimer->start();
    m_idleSeconds = 0;
    return true;
}

void CUiManager::placeBookshelf()
{
    placeWindow(m_bookshelf, storedGeometry(QString()), DPIAdapter::instance()->windowSize());
}

void CUiManager::placeNewCreation()
{
    const QSize shelf = DPIAdapter::instance()->windowSize();
    placeWindow(m_creation, storedGeometry(QStringLiteral("1")),
                QSize(shelf.width(), int(shelf.height() * kCreationHeightFactor)));
}

// The dialog of this call only, without parent: nothing of the author's is
// shown until the password is given.
bool CUiManager::askUnlockAtStart()
{
    Dialog_Unlock dialog(nullptr);
    dialog.setModal(true);
    const int answer = askUnlock(&dialog);
    if (answer == Dialog_Unlock::kUnlocked)
        return true;
    // Signed out meanwhile: the sign-in window is up, nothing more to do.
    if (answer == kSignedOutWhileAsking)
        return false;
    if (answer == Dialog_Unlock::kClosed)
        QTimer::singleShot(kQuitAfterUnlockMs, this, &CUiManager::runQuitSteps);
    else
        forgetLockPassword();
    return false;
}

void CUiManager::forgetLockPassword()
{
    T_SystemConf &system = m_store->userConf.system;
    system.pwdLockPwd = QStringLiteral("0");
    system.pwdLockType = 0;
    system.pwdLockTime = 0;
    CJobManager::instance()->logout();
    showLoginWindow();
}

void CUiManager::openCreation(T_Book *book)
{
    MemoItemManager::instance()->closeAll();
    if (!m_creation) {
        m_creation = new Widget_Creation(nullptr);
        placeNewCreation();
    }
    m_currentPage = kCreationPage;
    m_windowMode = kCreationMode;
    if (isLocked())
        setWritingLockMode(true, false);
    else if (!isFullScreen())
        fitWindowToScreen();
    m_creation->setFullScreenMode();
    m_creation->setCurrentBook(book);
    if (!m_bookshelf)
        return;
    m_bookshelf->refreshBookList();
    m_bookshelf->hideBookOutline();
    m_bookshelf->hide();
}

void CUiManager::closeCreation()
{
    MemoItemManager::instance()->closeAll();
    emit sig_CleanCreationScroll();
    if (!m_bookshelf)
        return;
    m_currentPage = 1;
    m_windowMode = kBookshelfMode;
    if (isLocked()) {
        if (!m_shelfLocked)
            setWritingLockMode(true, false);
        if (!passwordOwed())
            m_bookshelf->show();
    } else {
        if (m_shelfLocked)
            setWritingLockMode(false, false);
        fitWindowToScreen();
    }
    m_bookshelf->updateWindowState();
    if (!m_creation)
        return;
    m_creation->saveChapterWidth();
    m_creation->getLeftWidget()->closePreview();
    m_creation->hide();
}

void CUiManager::closeMainWindow()
{
    if (isLocked()) {
        showErrorTips(tr("Currently locked"), 1000);
        return;
    }
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (m_store->userConf.system.isTray != 0) {
        // Without a system tray a hidden window could never come back.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            window->hide();
        else
            window->showMinimized();
        return;
    }
    window->close();
    quitApp();
}

void CUiManager::quitApp()
{
    runQuitSteps();
}

void CUiManager::runQuitSteps()
{
    MemoItemManager::instance()->closeAll();
    keepUnsavedChapters();
    CJobManager::instance()->saveUser();
    COrvaneDb::instance()->checkpoint();
    backupsDb();
    QTimer::singleShot(kQuitDelayMs, qApp, &QCoreApplication::quit);
}

void CUiManager::backupsDb()
{
    const QString source = appDataPath() + QStringLiteral("/data/db/wrt.db");
    QString folder = CAppSettings().backupFolder();
    if (folder.isEmpty())
        folder = backupDir();
    const QString target = folder + QLatin1Char('/') + COrvaneDb::backupFileName(QDateTime::currentDateTime());
    const bool copied = COrvaneDb::backupDatabase(source, target);
    qDebug() << "bbbbbbbackupsDb" << source << target << copied;
}

void CUiManager::showMainWindow()
{
    const QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (checkPwdLock(PwdLock_Restore) || passwordOwed())
        return;
    restoreWindow(window);
    window->raise();
    window->activateWindow();
    m_idleSeconds = 0;
}

void CUiManager::activeWindows(const QString &message)
{
    Q_UNUSED(message)
    if (checkPwdLock(PwdLock_Restore))
        return;
    // A sign-in window on its way out after a sign-in is not brought back.
    QWidget *target = m_signInState == kSignInWindow ? m_loginWindow.data() : nullptr;
    if (!target) {
        target = currentWindow();
        if (m_trayIcon)
            m_trayIcon->setVisible(true);
    }
    if (!target || passwordOwed())
        return;
    target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->show();
    target->raise();
    target->activateWindow();
}

// Out of the tray or minimised state, shown and active.
void CUiManager::restoreWindow(QWidget *window)
{
    if (passwordOwed())
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
}

void CUiManager::dropSignInWindowLater()
{
    if (!m_loginWindow)
        return;
    m_loginWindow->hide();
    // A sign-out within the grace time (the forgotten lock password) shows the
    // same window again; it must then stay.
    // The timer deletes the window it was started for, never one made since.
    QPointer<Dialog_LoginMain> dropped = m_loginWindow;
    QTimer::singleShot(kSignInWindowGraceMs, this, [this, dropped] {
        if (!dropped || dropped->isVisible() || (dropped == m_loginWindow && m_signInState == kSignInWindow))
            return;
        delete dropped.data();
    });
}
