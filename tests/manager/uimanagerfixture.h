#ifndef UIMANAGERFIXTURE_H
#define UIMANAGERFIXTURE_H

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/bookrecords.h"
#include "common/lockpassword.h"
#include "common/qxtglobalshortcut.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "testenvironment.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/common/rzmessagebox.h"
#include "ui/common/widget_clienttips.h"
#include "ui/creation/widget_creation.h"
#include "ui/lock/dialog_unlock.h"
#include "ui/login/dialog_loginmain.h"

// The real window manager over a real database with a signed-in author, and
// the top-level windows it made looked up as the author would see them.
class UiManagerFixture
{
public:
    static constexpr int kAuthor = 7;
    static inline const QString kPassword = QStringLiteral("4321");

    // How a test answers the unlock dialog.
    enum Answer { Right, Closed, Forgotten };

    bool start()
    {
        if (!COrvaneDb::instance()->init())
            return false;
        ui = CUiManager::instance();
        return true;
    }

    // Before each test: no main window, the author signed in again with the
    // default settings, the backups in a folder of their own.
    bool reset()
    {
        ui->setSignInState(CUiManager::kSignInNone);
        ui->showLoginWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dbtest::clearTables({QStringLiteral("tb_user"), QStringLiteral("tb_creation_conf"),
                                  QStringLiteral("tb_system_conf"), QStringLiteral("tb_lock")}))
            return false;
        CPublicManager *store = CPublicManager::instance();
        store->authorInfo = TS_Author_Info();
        store->authorInfo.uid = kAuthor;
        store->userConf = T_UserConf();
        store->userConf.uid = kAuthor;
        if (!COrvaneDb::instance()->addUser(&store->authorInfo, &store->userConf))
            return false;
        // Few rounds: the dialogs are under test here, not the digest.
        store->userConf.system.pwdLockPwd = hashLockPassword(kPassword, kLockPasswordMinIterations);
        ui->setSignInState(CUiManager::kSignInRestored);
        ui->setIdleSeconds(0);
        backups = QDir(TestEnvironment::instance().userDataRoot() + QStringLiteral("/backups"));
        backups.removeRecursively();
        QDir().mkpath(backups.path());
        TestEnvironment::instance().setSetting(QStringLiteral("backup"), backups.path());
        return true;
    }

    static T_SystemConf &system() { return CPublicManager::instance()->userConf.system; }

    // The bookshelf shown with no password lock in the way.
    Widget_Bookshelf *shelf()
    {
        const int lockType = system().pwdLockType;
        system().pwdLockType = 0;
        ui->showBookshelf();
        system().pwdLockType = lockType;
        return window<Widget_Bookshelf>();
    }

    template <typename Window>
    static Window *window()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<Window *>(widget))
                return found;
        }
        return nullptr;
    }

    template <typename Window>
    static bool shown()
    {
        const Window *found = window<Window>();
        return found && found->isVisible();
    }

    QStringList backupFiles() const { return backups.entryList(QDir::Files); }

    QxtGlobalShortcut *bossKey() const { return ui->findChild<QxtGlobalShortcut *>(); }

    // Answers the next unlock dialog once it is the modal window: the right
    // password, its close button, or the forgotten-password choice confirmed.
    // mainShown records whether the main window showed while it asked;
    // duringDialog runs while the dialog is open, before the answer.
    void answerUnlock(Answer answer, const std::function<void()> &duringDialog = {})
    {
        asked = false;
        mainShownWhileAsked = false;
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer, duringDialog] {
            auto *dialog = qobject_cast<Dialog_Unlock *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            poll->deleteLater();
            asked = true;
            if (duringDialog)
                duringDialog();
            const QPointer<QWidget> main = ui->currentWindow();
            mainShownWhileAsked = main && main->isVisible();
            give(dialog, answer);
        });
        poll->start();
        pendingAnswer = poll;
    }

    // A dialog that was never asked for leaves no answer waiting.
    void dropAnswer() { delete pendingAnswer.data(); }

    static void give(Dialog_Unlock *dialog, Answer answer)
    {
        if (answer == Right) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEditPwd")), kPassword);
            dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
            return;
        }
        if (answer == Closed) {
            dialog->findChild<QPushButton *>(QStringLiteral("btn_close_popup"))->click();
            return;
        }
        QTimer::singleShot(0, [] { confirmMessageBox(); });
        dialog->findChild<QPushButton *>(QStringLiteral("btnForgotPwd"))->click();
    }

    // Clicks the first button of the message box that is open now, or as
    // soon as one opens.
    static void confirmMessageBox()
    {
        auto *box = qobject_cast<RzMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [] { confirmMessageBox(); });
            return;
        }
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Ok")) {
                button->click();
                return;
            }
        }
    }

    // The text of the toast a window shows now, empty when none shows.
    static QString toastOn(QWidget *window)
    {
        auto *toast = window ? window->findChild<Widget_ClientTips *>() : nullptr;
        if (!toast || !toast->isVisible())
            return QString();
        return toast->findChild<QLabel *>(QStringLiteral("labelTips"))->text();
    }

    CUiManager *ui = nullptr;
    QDir backups;
    bool asked = false;
    bool mainShownWhileAsked = false;
    QPointer<QTimer> pendingAnswer;
};

#endif
