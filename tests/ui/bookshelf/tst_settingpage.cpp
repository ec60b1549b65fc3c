/*
 * Each test starts from the fixture's bookshelf and drives its settings page by object name: a
 * click changes something, and the result is compared in the control, in the values in memory or
 * in the saved row. Dialogs that block are answered by a function handed to answerModal before the
 * click that opens them. Tests that sign out or restart must leave a live bookshelf in m_shelf,
 * because cleanup closes the page through it. The account tests share one local service, so their
 * order matters.
 */
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>

#include "../../manager/localauthor.h"
#include "../../manager/uimanagerfixture.h"
#include "common/cappsettings.h"
#include "common/helpers.h"
#include "modalanswer.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/bookshelf/widget_setting.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/lock/dialog_changelockpwd.h"

// The settings page as the author reaches it: the bookshelf's settings
// button, a real database under the window manager, the local writing
// service for the account password. The boss key is tried on the X display
// (tst_settingbosskey_x11).

namespace {
const QString kPhone = QStringLiteral("13800000049");
const QString kAccountPassword = QStringLiteral("password-49");
const QString kNewLockPassword = QStringLiteral("2468");
// The three bits add up to 7; lockBits shows their parts: the tray box takes away 2, the idle box
// 4, and 1 remains for the start.
constexpr int kLockOn = PwdLock_Start | PwdLock_Restore | PwdLock_Idle;

// Every line the program logs while a test runs, to show that no password
// reaches the log.
QStringList &logLines()
{
    // Built at the first call, so the list exists whenever the message handler needs it.
    static QStringList lines;
    return lines;
}

// Replaces the handler in place and passes nothing on: while it is installed, a logged line shows
// up only when cleanup reports it.
void keepLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines().append(message);
}

// Reads the row afresh at each call, so a test can tell a saved change from one made only in
// memory. The column name goes into the statement as it is and must be a literal of the test.
QVariant storedColumn(const QString &column)
{
    return dbtest::scalar(QStringLiteral("select %1 from tb_system_conf where uid = %2")
                              .arg(column)
                              .arg(UiManagerFixture::kAuthor));
}

// Answers the next lock-password dialog: the texts typed into the fields
// its mode shows (original, new, confirmation), then its confirm button or
// its cancel.
void answerLockDialog(const QStringList &texts, bool confirm)
{
    // Must be called before the click that opens the dialog: that click does not return until the
    // dialog is closed.
    answerModal<Dialog_ChangeLockPwd>([texts, confirm](Dialog_ChangeLockPwd *dialog) {
        QList<QLineEdit *> fields;
        for (const char *name : {"lineEditOriginal", "lineEditNew", "lineEditConfirm"}) {
            auto *field = dialog->findChild<QLineEdit *>(QLatin1String(name));
            // Hidden fields are left out, so the texts follow what the author sees. When creating
            // a password, two texts go to the new field and the confirmation; when changing one,
            // three texts begin with the original. There must not be more texts than visible
            // fields.
            if (field->isVisible())
                fields.append(field);
        }
        for (int i = 0; i < texts.size(); ++i)
            QTest::keyClicks(fields.at(i), texts.at(i));
        const char *button = confirm ? "btnConfirm" : "btnCancel";
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    });
}

// Receives the addresses the page hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};
}

class TestSettingPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settingsButtonRunsThePage();
    void generalSettingsPersist();
    void lockSwitchedOnSurvivesRestart();
    void lockCancelledLeavesRowAlone();
    void lockSwitchedOff_data();
    void lockSwitchedOff();
    void lockBits_data();
    void lockBits();
    void unlistedLockTimeShowsFirst();
    void lockPasswordChanged();
    void lockPasswordForgotten_data();
    void lockPasswordForgotten();
    void backupsCleared();
    void backupsKeptAreNamed();
    void backupFolderChosen();
    void accountPassword_data();
    void accountPassword();
    // Has to stay after accountPassword, whose rows each need the first password to be still valid
    // at the service; Qt Test runs the slots in the order of their declaration.
    void accountPasswordChangedAtTheService();
    void switchAccount_data();
    void switchAccount();
    void webSiteOpensInTheBrowser();

private:
    // Goes through m_shelf, so a test whose bookshelf is deleted must assign the new one before
    // page or child is used again.
    Widget_Setting *page() const { return m_shelf->getShelfContent()->settingPage(); }
    // Null when no child has both this name and this type.
    template <typename T>
    T *child(const char *name) const { return page()->findChild<T *>(QLatin1String(name)); }
    void showPage() const;
    // The account section's two buttons carry the confirm buttons' name:
    // the password's save button first, then the switch of account.
    QPushButton *savePasswordButton() const
    {
        // The search is limited to the account section because dialogs use the same button name.
        // Taking value(0) gives null instead of an assertion if nothing is found.
        return child<QWidget>("pageUser")->findChildren<QPushButton *>(QStringLiteral("btnConfirm")).value(0);
    }
    void lockOn();

    UiManagerFixture f;
    LocalAuthor m_author;
    // Not owned here; the window manager can delete it at a sign-out, and the pointer does not
    // notice.
    Widget_Bookshelf *m_shelf = nullptr;
    UrlCatcher m_urls;
};

void TestSettingPage::initTestCase()
{
    QVERIFY(m_author.signIn(kPhone, kAccountPassword));
    QVERIFY(f.start());
    qInstallMessageHandler(keepLine);
    // From here on addresses of these two schemes end in m_urls, and no browser or file manager is
    // started by a test.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void TestSettingPage::init()
{
    QVERIFY(f.reset());
    // A sign-out of an earlier test let go of the token.
    COrvaneHttp::instance()->setToken(m_author.token);
    // "0" is what the row holds when there is no lock password; it is set before the bookshelf
    // opens so that the page starts with the lock unset.
    UiManagerFixture::system().pwdLockPwd = QStringLiteral("0");
    m_shelf = f.shelf();
    QVERIFY(m_shelf);
    QVERIFY(page());
    // Emptied last, so that cleanup judges the lines of the test itself and not those of its
    // preparation.
    logLines().clear();
    m_urls.urls.clear();
}

void TestSettingPage::cleanup()
{
    // The chooser is set for the whole class, so one left by a test would answer in the next.
    Widget_Setting::setFolderChooser({});
    page()->close();
    // Checks the lines of every test for all three passwords; a hit fails the test and prints the
    // offending line.
    for (const QString &line : qAsConst(logLines())) {
        QVERIFY2(!line.contains(kNewLockPassword) && !line.contains(UiManagerFixture::kPassword)
                     && !line.contains(kAccountPassword),
                 qPrintable(line));
    }
}

// Shown without its own event loop, so a test can click it directly.
void TestSettingPage::showPage() const
{
    page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page()));
}

// The lock on as the create dialog leaves it, with the fixture's password.
void TestSettingPage::lockOn()
{
    showPage();
    answerLockDialog({kNewLockPassword, kNewLockPassword}, true);
    child<QCheckBox>("checkBoxPwdLock")->click();
    QCOMPARE(UiManagerFixture::system().pwdLockType, kLockOn);
    // The dialog stored a hash of kNewLockPassword; memory now gets one of the fixture's password,
    // and the tests type that one afterwards. The row keeps the first hash until the next save.
    // The lowest number of iterations keeps the repeated checks quick.
    UiManagerFixture::system().pwdLockPwd = hashLockPassword(UiManagerFixture::kPassword, kLockPasswordMinIterations);
}

void TestSettingPage::settingsButtonRunsThePage()
{
    bool ran = false;
    // The button runs the page in its own event loop, so all steps inside happen before the click
    // further down returns.
    answerModal<Widget_Setting>([&ran](Widget_Setting *shown) {
        ran = true;
        QCOMPARE(shown->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 0);
        shown->findChild<QPushButton *>(QStringLiteral("btnBackups"))->click();
        QCOMPARE(shown->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 3);
        // Without this the page would stay open and the click would never return.
        emit shown->findChild<CBaseTitleBar *>()->sig_close();
    });
    m_shelf->getShelfTop()->findChild<QPushButton *>(QStringLiteral("btn_setup"))->click();
    // Without this check the test would pass even if the page never opened, since the comparisons
    // inside would not have run.
    QVERIFY(ran);
    QVERIFY(!page()->isVisible());
    // The settings are a window of their own: the bookshelf still stands on the page it showed
    // before.
    QCOMPARE(m_shelf->getShelfContent()->currentPage(), 1);
}

// The row goes to the database and the two file keys to the settings
// file, each as soon as the author changes it.
void TestSettingPage::generalSettingsPersist()
{
    showPage();
    child<QRadioButton>("radioButton_quit")->click();
    QCOMPARE(storedColumn(QStringLiteral("isTray")).toInt(), 0);
    child<QRadioButton>("radioButton_tray")->click();
    QCOMPARE(storedColumn(QStringLiteral("isTray")).toInt(), 1);
    child<QCheckBox>("checkBox_audio")->click();
    QCOMPARE(storedColumn(QStringLiteral("isSound")).toInt(), 1);
    child<QRadioButton>("radioButton_dx")->click();
    // A new CAppSettings object for each question, so the answer comes from the stored setting and
    // not from the page.
    QVERIFY(CAppSettings().isDX());
    child<QRadioButton>("radioButton_opengl")->click();
    QVERIFY(!CAppSettings().isDX());
    child<QCheckBox>("checkBox_auto")->click();
    QVERIFY(f.ui->isAutoStart());
    // The second click also takes the automatic start back, so that the test leaves none behind.
    child<QCheckBox>("checkBox_auto")->click();
    QVERIFY(!f.ui->isAutoStart());

    // The writing window switched the sounds off meanwhile.
    page()->hide();
    // Changed behind the page's back while it is hidden: showing it must take the values from
    // memory again, not keep the old tick.
    UiManagerFixture::system().isSound = 0;
    showPage();
    QVERIFY(!child<QCheckBox>("checkBox_audio")->isChecked());
}

// Switched on through the create dialog, the lock asks before the
// bookshelf of the next start, and the database never saw the password.
void TestSettingPage::lockSwitchedOnSurvivesRestart()
{
    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.token = m_author.token;
    // The token goes into the database because the restart below empties the author in memory and
    // restores the sign-in from the uid alone.
    QVERIFY(COrvaneDb::instance()->updateUser(&store->authorInfo));
    showPage();
    answerLockDialog({kNewLockPassword, kNewLockPassword}, true);
    child<QCheckBox>("checkBoxPwdLock")->click();
    QCOMPARE(storedColumn(QStringLiteral("pwdLockType")).toInt(), kLockOn);
    // The test chose no time: switching the lock on stores 30 seconds by itself, and the list
    // shows the same value.
    QCOMPARE(storedColumn(QStringLiteral("pwdLockTime")).toInt(), 30);
    QCOMPARE(child<QComboBox>("comboBoxTime")->currentText(), QStringLiteral("30s"));
    const QString stored = storedColumn(QStringLiteral("pwdLockPwd")).toString();
    QVERIFY(isLockPasswordHash(stored));
    QVERIFY(!stored.contains(kNewLockPassword));
    // The hash has its own salt or parameters inside, so it is compared by checking the password
    // against it, not by text.
    QVERIFY(checkLockPassword(kNewLockPassword, stored));
    for (const char *name : {"checkBoxTray", "checkBoxFree", "btnChangePwd", "btnForgotPwd", "comboBoxTime"})
        QVERIFY2(child<QWidget>(name)->isEnabled(), name);

    // A new start: the store knows only whom to restore.
    f.ui->showLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store->authorInfo = TS_Author_Info();
    store->authorInfo.uid = UiManagerFixture::kAuthor;
    store->userConf = T_UserConf();
    f.ui->setSignInState(CUiManager::kSignInNone);
    // Starts as true, so the check below also fails when the unlock dialog never appears.
    bool shelfShownWhileAsked = true;
    answerModal<Dialog_Unlock>([&shelfShownWhileAsked](Dialog_Unlock *dialog) {
        shelfShownWhileAsked = UiManagerFixture::shown<Widget_Bookshelf>();
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEditPwd")), kNewLockPassword);
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    // Returns only after the unlock dialog was answered, so the answer has to be prepared before
    // this call.
    QVERIFY(CJobManager::instance()->restoreLogin());
    QVERIFY(!shelfShownWhileAsked);
    QTRY_VERIFY(UiManagerFixture::shown<Widget_Bookshelf>());
    // The earlier bookshelf is gone; cleanup needs the new one.
    m_shelf = f.window<Widget_Bookshelf>();
}

void TestSettingPage::lockCancelledLeavesRowAlone()
{
    showPage();
    answerLockDialog({kNewLockPassword, kNewLockPassword}, false);
    child<QCheckBox>("checkBoxPwdLock")->click();
    // The click had ticked the box; giving up the dialog must take the tick back, and neither
    // memory nor row may change.
    QVERIFY(!child<QCheckBox>("checkBoxPwdLock")->isChecked());
    QCOMPARE(UiManagerFixture::system().pwdLockType, 0);
    QCOMPARE(storedColumn(QStringLiteral("pwdLockPwd")).toString(), QStringLiteral("0"));
    QVERIFY(!child<QWidget>("btnChangePwd")->isEnabled());
}

void TestSettingPage::lockSwitchedOff_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("off");
    QTest::newRow("right password") << UiManagerFixture::kPassword << true << true;
    // The right password is typed but not confirmed, which shows that typing alone switches
    // nothing off.
    QTest::newRow("cancelled") << UiManagerFixture::kPassword << false << false;
    QTest::newRow("wrong password, then cancelled") << QStringLiteral("1111") << true << false;
}

// The verify dialog runs window-modal without blocking the page.
void TestSettingPage::lockSwitchedOff()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(bool, off);
    lockOn();
    child<QCheckBox>("checkBoxPwdLock")->click();
    // No answerModal here: the click returns with the dialog still open, so the test can find it
    // and type into it directly.
    auto *verify = page()->findChild<Dialog_ChangeLockPwd *>();
    QVERIFY(verify && verify->isVisible());
    QCOMPARE(verify->mode(), Dialog_ChangeLockPwd::kVerify);
    QTest::keyClicks(verify->findChild<QLineEdit *>(QStringLiteral("lineEditOriginal")), typed);
    if (confirm)
        verify->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    // Still open after a wrong password or when nothing was confirmed; the cancel button then ends
    // it.
    if (verify->isVisible())
        verify->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    QTRY_VERIFY(!verify->isVisible());
    QCOMPARE(child<QCheckBox>("checkBoxPwdLock")->isChecked(), !off);
    QCOMPARE(storedColumn(QStringLiteral("pwdLockType")).toInt(), off ? 0 : kLockOn);
    if (off) {
        // Switching off clears time and password as well, so an old hash does not stay in the row.
        // The tray box keeps its tick although the stored type is 0.
        QCOMPARE(storedColumn(QStringLiteral("pwdLockTime")).toInt(), 0);
        QCOMPARE(storedColumn(QStringLiteral("pwdLockPwd")).toString(), QStringLiteral("0"));
        QVERIFY(!child<QWidget>("comboBoxTime")->isEnabled());
        QVERIFY(child<QCheckBox>("checkBoxTray")->isChecked());
    }
    // Used again, the dialog starts empty.
    if (!off) {
        // The lock is still on, so this click opens the same dialog again; text left from the
        // first round would show here.
        child<QCheckBox>("checkBoxPwdLock")->click();
        QVERIFY(verify->findChild<QLineEdit *>(QStringLiteral("lineEditOriginal"))->text().isEmpty());
        verify->reject();
    }
}

void TestSettingPage::lockBits_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("timeEnabled");
    // From 7 the tray box takes 2, leaving 5, and the idle box takes 4, leaving 3; both leave 1.
    // The time can be chosen only while the idle bit is set, so it is enabled for 5 and 7 but not
    // for 3 and 1.
    QTest::newRow("tray off") << QStringList{"checkBoxTray"} << 5 << true;
    QTest::newRow("idle off") << QStringList{"checkBoxFree"} << 3 << false;
    QTest::newRow("both off") << QStringList{"checkBoxTray", "checkBoxFree"} << 1 << false;
    QTest::newRow("idle off and on") << QStringList{"checkBoxFree", "checkBoxFree"} << 7 << true;
}

void TestSettingPage::lockBits()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, type);
    QFETCH(bool, timeEnabled);
    lockOn();
    for (const QString &name : clicks)
        child<QCheckBox>(qPrintable(name))->click();
    QCOMPARE(storedColumn(QStringLiteral("pwdLockType")).toInt(), type);
    QCOMPARE(child<QComboBox>("comboBoxTime")->isEnabled(), timeEnabled);
    // Setting the index works on a disabled list too, so each row can check that the third entry
    // is saved as 300 seconds.
    child<QComboBox>("comboBoxTime")->setCurrentIndex(2);
    QCOMPARE(storedColumn(QStringLiteral("pwdLockTime")).toInt(), 300);
}

void TestSettingPage::unlistedLockTimeShowsFirst()
{
    // The bookshelf from init was set up with other values, so it is let go and a new one opened
    // after the row in memory has been changed.
    f.ui->showLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.reset());
    UiManagerFixture::system().pwdLockType = kLockOn;
    UiManagerFixture::system().pwdLockTime = 45;
    m_shelf = f.shelf();
    QCOMPARE(child<QComboBox>("comboBoxTime")->currentIndex(), 0);
    // Showing the first entry for an unknown 45 must not count as a choice by the author, or
    // opening the page would overwrite the stored time.
    QCOMPARE(UiManagerFixture::system().pwdLockTime, 45);
}

void TestSettingPage::lockPasswordChanged()
{
    lockOn();
    QSignalSpy tips(f.ui, &CUiManager::sig_tipsShown);
    // A wrong old password keeps the dialog open; the author gives up.
    QString refused;
    // answerLockDialog cannot serve here: the error has to be read after the confirm button and
    // before the dialog is cancelled.
    answerModal<Dialog_ChangeLockPwd>([&refused](Dialog_ChangeLockPwd *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEditOriginal")), QStringLiteral("1111"));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEditNew")), QStringLiteral("1357"));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEditConfirm")), QStringLiteral("1357"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
        refused = dialog->findChild<QLabel *>(QStringLiteral("labelError"))->text();
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    child<QPushButton>("btnChangePwd")->click();
    QCOMPARE(refused, QStringLiteral("The original password is incorrect"));
    QCOMPARE(tips.count(), 0);
    // The refused attempt left the old password in force.
    QVERIFY(checkLockPassword(UiManagerFixture::kPassword, UiManagerFixture::system().pwdLockPwd));

    answerLockDialog({UiManagerFixture::kPassword, QStringLiteral("1357"), QStringLiteral("1357")}, true);
    child<QPushButton>("btnChangePwd")->click();
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Changed password lock password successfully"));
    const QString stored = storedColumn(QStringLiteral("pwdLockPwd")).toString();
    QVERIFY(checkLockPassword(QStringLiteral("1357"), stored));
    // The new password replaces the old one in the row; the old one no longer opens it.
    QVERIFY(!checkLockPassword(UiManagerFixture::kPassword, stored));
}

void TestSettingPage::lockPasswordForgotten_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("ok") << "Ok";
    QTest::newRow("cancel") << "Cancel";
}

// Confirmed, the lock is cleared in the saved row and the author signed out.
void TestSettingPage::lockPasswordForgotten()
{
    QFETCH(QString, answer);
    lockOn();
    // Becomes null when the bookshelf is deleted, which the plain m_shelf could not tell.
    const QPointer<Widget_Bookshelf> shelf = m_shelf;
    answerModal<RzMessageBox>([answer](RzMessageBox *box) { clickAnswer(box, answer); });
    child<QPushButton>("btnForgotPwd")->click();
    if (answer == QLatin1String("Cancel")) {
        QVERIFY(page()->isVisible());
        QCOMPARE(UiManagerFixture::system().pwdLockType, kLockOn);
        QCOMPARE(storedColumn(QStringLiteral("pwdLockType")).toInt(), kLockOn);
        return;
    }
    // The bookshelf is not deleted within the click, so the test lets the event loop run until it
    // is gone.
    QTRY_VERIFY(!shelf);
    QVERIFY(UiManagerFixture::shown<Dialog_LoginMain>());
    QCOMPARE(CPublicManager::instance()->userConf.uid, 0);
    // The row is found by the fixture's uid, so it can still be read after the sign-out has
    // emptied the author in memory.
    QCOMPARE(storedColumn(QStringLiteral("pwdLockType")).toInt(), 0);
    QCOMPARE(storedColumn(QStringLiteral("pwdLockTime")).toInt(), 0);
    QCOMPARE(storedColumn(QStringLiteral("pwdLockPwd")).toString(), QStringLiteral("0"));
    // Signs the author in again and opens a bookshelf, which cleanup needs to reach the page.
    QVERIFY(f.reset());
    m_shelf = f.shelf();
}

// Only the files named as backups go to the trash, also where the desktop's
// data folder is still missing; the label then shows what is left, counted
// without following a link round the folder.
void TestSettingPage::backupsCleared()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // Removed first, so that not even a folder from an earlier run exists and the trash has to be
    // created from nothing.
    const QString freshHome = TestEnvironment::instance().userDataRoot() + QStringLiteral("/fresh-data");
    QDir(freshHome).removeRecursively();
    qputenv("XDG_DATA_HOME", freshHome.toLocal8Bit());
    QDir folder(f.backups);
    // True only if the file opened and took all its bytes; the sizes are added up later, so a
    // short write must fail at once.
    auto write = [&folder](const QString &name, int bytes) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
    };
    QVERIFY(write(QStringLiteral("2026-12-01-08-00-00.db"), 3000));
    QVERIFY(write(QStringLiteral("2026-12-02-08-00-00.db"), 3000));
    QVERIFY(write(QStringLiteral("novel.db"), 2048));
    // Looks like a backup but names month 13: the name must hold a real date, not just digits in
    // the right places.
    QVERIFY(write(QStringLiteral("2026-13-01-08-00-00.db"), 100));
    QVERIFY(write(QStringLiteral("notes.txt"), 1024));
    QVERIFY(folder.mkdir(QStringLiteral("sub")));
    QVERIFY(write(QStringLiteral("sub/2026-12-03-08-00-00.db"), 1024));
    // Both links lead back to the folder itself; a count that followed them would add the same
    // files again or not end.
    QVERIFY(QFile::link(folder.path(), folder.filePath(QStringLiteral("loop"))));
    QVERIFY(QFile::link(folder.path(), folder.filePath(QStringLiteral("sub/loop"))));
    // 10196 bytes in all: the file in the subfolder counts, the links add nothing.
    QCOMPARE(Widget_Setting::folderSize(folder.path()), qint64(3000 + 3000 + 2048 + 100 + 1024 + 1024));

    showPage();
    child<QPushButton>("btnClear")->click();
    // Put back before the comparisons, because a failing one leaves the test and the later tests
    // would keep the changed data folder.
    qputenv("XDG_DATA_HOME", dataHome);
    QCOMPARE(f.backupFiles(), (QStringList{QStringLiteral("2026-13-01-08-00-00.db"), QStringLiteral("notes.txt"),
                                           QStringLiteral("novel.db")}));
    // Clearing does not go down into subfolders, although this file is named like a backup.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("sub/2026-12-03-08-00-00.db"))));
    const QDir trash(freshHome + QStringLiteral("/Trash/files"));
    QCOMPARE(trash.entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("2026-12-01-08-00-00.db"), QStringLiteral("2026-12-02-08-00-00.db")}));
    // Two files of 3000 bytes left, so 4196 of the 10196 remain, the subfolder's file among them.
    QCOMPARE(child<QLabel>("labelCache")->text(), sizeToString(2048 + 100 + 1024 + 1024));
}

// A trash that cannot take the files: they stay, and the author is told which.
void TestSettingPage::backupsKeptAreNamed()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString blockedHome = TestEnvironment::instance().userDataRoot() + QStringLiteral("/blocked-data");
    QDir(blockedHome).removeRecursively();
    QVERIFY(QDir().mkpath(blockedHome + QStringLiteral("/Trash/files")));
    // Where the trash keeps what it knows of each file, a plain file.
    QFile blocker(blockedHome + QStringLiteral("/Trash/info"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", blockedHome.toLocal8Bit());
    QFile backup(f.backups.filePath(QStringLiteral("2026-12-01-08-00-00.db")));
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.close();

    showPage();
    QSignalSpy tips(f.ui, &CUiManager::sig_tipsShown);
    child<QPushButton>("btnClear")->click();
    qputenv("XDG_DATA_HOME", dataHome);
    QVERIFY(backup.exists());
    QCOMPARE(tips.count(), 1);
    // One message for the failed clearing, and it names the file that stayed.
    QVERIFY(tips.at(0).at(0).toString().contains(QLatin1String("2026-12-01-08-00-00.db")));
    QCOMPARE(tips.at(0).at(1).toInt(), 0);
}

void TestSettingPage::backupFolderChosen()
{
    showPage();
    const QString before = child<QLabel>("labelCache")->text();
    // An empty path stands for a cancelled choice and must leave the stored folder as it is.
    Widget_Setting::setFolderChooser([](QWidget *) { return QString(); });
    child<QPushButton>("btnChangePath")->click();
    QCOMPARE(CAppSettings().backupFolder(), f.backups.path());

    const QString chosen = f.backups.filePath(QStringLiteral("elsewhere"));
    Widget_Setting::setFolderChooser([chosen](QWidget *) { return chosen; });
    child<QPushButton>("btnChangePath")->click();
    QCOMPARE(CAppSettings().backupFolder(), chosen);
    QCOMPARE(child<QLineEdit>("lineEditBackups")->text(), chosen);
    QCOMPARE(child<QLabel>("labelCache")->text(), before);
    child<QPushButton>("btnOpenFolder")->click();
    // Exactly one address was handed over, and it is the new folder, not the former one.
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(chosen)});
}

void TestSettingPage::accountPassword_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("oldError");
    QTest::addColumn<QString>("repeatError");
    // Both entries are wrong here, yet only the old password is reported: it is checked first, and
    // the repetition is not reached.
    QTest::newRow("no old password, new ones differ")
        << "" << "abcdefgh" << "abcdefgx" << "Please enter the correct password" << "";
    QTest::newRow("new ones differ") << kAccountPassword << "abcdefgh" << "abcdefgx" << ""
                                     << "Please enter the same new password twice";
    // "__service__" is a marker of this test, not a text to expect: the wording is left to the
    // service, so any message that is not empty will do.
    QTest::newRow("wrong old password") << "not-the-password" << "abcdefgh" << "abcdefgh" << "__service__" << "";
    // Two empty new passwords are equal and so pass the repeat check; the refusal then appears in
    // the first label.
    QTest::newRow("no new password") << kAccountPassword << "" << "" << "参数不足" << "";
}

void TestSettingPage::accountPassword()
{
    QFETCH(QString, old);
    QFETCH(QString, typed);
    QFETCH(QString, again);
    QFETCH(QString, oldError);
    QFETCH(QString, repeatError);
    showPage();
    QTest::keyClicks(child<QLineEdit>("lineEditPwd"), old);
    QTest::keyClicks(child<QLineEdit>("lineEditNewPwd"), typed);
    QTest::keyClicks(child<QLineEdit>("lineEditNewPwd2"), again);
    savePasswordButton()->click();
    // Read without waiting, so the service's answer must have arrived by the time the click
    // returns.
    const QString shown = child<QLabel>("labelError_2")->text();
    if (oldError == QLatin1String("__service__"))
        QVERIFY(!shown.isEmpty());
    else
        QCOMPARE(shown, oldError);
    QCOMPARE(child<QLabel>("labelError_3")->text(), repeatError);
    // Whatever was refused, the first password must still sign in at the service.
    QVERIFY(!LocalServiceClient(m_author.service->baseUrl()).login(kPhone, kAccountPassword).isEmpty());
}

void TestSettingPage::accountPasswordChangedAtTheService()
{
    const QString changed = QStringLiteral("changed-49");
    showPage();
    QSignalSpy tips(f.ui, &CUiManager::sig_tipsShown);
    QTest::keyClicks(child<QLineEdit>("lineEditPwd"), kAccountPassword);
    QTest::keyClicks(child<QLineEdit>("lineEditNewPwd"), changed);
    QTest::keyClicks(child<QLineEdit>("lineEditNewPwd2"), changed);
    savePasswordButton()->click();
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Password changed successfully"));
    LocalServiceClient client(m_author.service->baseUrl());
    // Asked through a separate client, so the proof does not depend on what the page or the
    // program remembers.
    QVERIFY(!client.login(kPhone, changed).isEmpty());
    QVERIFY(client.login(kPhone, kAccountPassword).isEmpty());

}

void TestSettingPage::switchAccount_data()
{
    QTest::addColumn<bool>("writingLocked");
    QTest::newRow("free") << false;
    QTest::newRow("writing lock") << true;
}

void TestSettingPage::switchAccount()
{
    QFETCH(bool, writingLocked);
    // Set in memory only, where the page finds it; the lock is taken back right after the click.
    CPublicManager::instance()->userConf.lock.lockType = writingLocked ? 1 : 0;
    QSignalSpy tips(f.ui, &CUiManager::sig_tipsShown);
    answerModal<Widget_Setting>([](Widget_Setting *shown) {
        shown->findChild<QPushButton *>(QStringLiteral("btnUser"))->click();
        QWidget *account = shown->findChild<QWidget *>(QStringLiteral("pageUser"));
        // The second of the two buttons with this name, the switch of account; the section is
        // opened first, as the author would do it.
        account->findChildren<QPushButton *>(QStringLiteral("btnConfirm")).value(1)->click();
        // Under the writing lock the page stays open and its event loop has to be ended here;
        // otherwise it has closed by itself.
        if (shown->isVisible())
            shown->reject();
    });
    const QPointer<Widget_Bookshelf> shelf = m_shelf;
    m_shelf->getShelfTop()->findChild<QPushButton *>(QStringLiteral("btn_setup"))->click();
    // Taken back before the comparisons, so a failing one does not leave the lock to the next
    // test.
    CPublicManager::instance()->userConf.lock.lockType = 0;
    if (writingLocked) {
        QCOMPARE(tips.count(), 1);
        QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("You cant change your account under the black room"));
        QCOMPARE(CPublicManager::instance()->userConf.uid, UiManagerFixture::kAuthor);
        return;
    }
    // The page closed first; the bookshelf goes once the click returned.
    QTRY_COMPARE(CPublicManager::instance()->userConf.uid, 0);
    QTRY_VERIFY(UiManagerFixture::shown<Dialog_LoginMain>());
    QTRY_VERIFY(!shelf);
    // The next test's bookshelf.
    QVERIFY(f.reset());
    m_shelf = f.shelf();
}

void TestSettingPage::webSiteOpensInTheBrowser()
{
    showPage();
    auto *site = child<QPushButton>("btnPalvern");
    QCOMPARE(site->text(), QStringLiteral("官网:") + CAppSettings().webSiteUrl());
    site->click();
    // The address on the button and the one handed to the desktop come from the same setting, and
    // one click opens it once.
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(CAppSettings().webSiteUrl())});
    QVERIFY(!child<QPushButton>("btnPrivacy")->isVisible());
    QCOMPARE(child<QLabel>("label_20")->text(), QStringLiteral("1.1.9"));
}

QUILLORY_TEST_MAIN(TestSettingPage)
#include "tst_settingpage.moc"
