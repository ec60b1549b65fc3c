#ifndef WIDGET_SETTING_H
#define WIDGET_SETTING_H

#include <QDialog>
#include <QStringList>

#include <functional>

class CBaseTitleBar;
class CJobManager;
class CPublicManager;
class CUiManager;
class Dialog_ChangeLockPwd;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct T_SystemConf;

// The program's settings: account, general, password lock, backups, hot
// keys and about, one section at a time. Every change applies at once and
// the author's settings row is saved with it; there is no confirm button.
// The bookshelf's content area makes one and runs it with exec().
class Widget_Setting : public QDialog
{
    Q_OBJECT
public:
    // Picks a folder for the backups; empty when the author cancelled.
    using FolderChooser = std::function<QString(QWidget *parent)>;

    static inline const QString kDefaultBossKey = QStringLiteral("Ctrl+Shift+N");

    explicit Widget_Setting(QWidget *parent = nullptr);
    ~Widget_Setting() override;

    static void setFolderChooser(const FolderChooser &chooser);
    // The texts the boss key may not be: the editor's own keys.
    static const QStringList &reservedShortcuts();

    // Bytes of the files under the folder; links are not followed, so a link
    // back up the tree is not counted over and over.
    static qint64 folderSize(const QString &folder);
    // Moves the backups of the folder to the desktop's trash and leaves
    // every other file; the names of the backups that could not be moved.
    static QStringList trashBackups(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ---- The form (widget_setting.cpp)
    void buildForm();
    QWidget *buildLeftColumn(QWidget *parent);
    QWidget *buildUserPage();
    QWidget *buildNormalPage();
    QWidget *buildSafetyPage();
    QWidget *buildBackupsPage();
    QWidget *buildHotkeysPage();
    QWidget *buildAboutPage();
    QWidget *newPage(const QString &name, QGridLayout **layout);
    QLabel *newLabel(const QString &name, const QString &text, QWidget *parent);
    QPushButton *newButton(const QString &name, const QString &text, QWidget *parent);
    QLineEdit *newPasswordEdit(const QString &name, const QString &placeholder, QWidget *parent);
    void initUi();
    void initData();
    void initConnects();
    void connectLock();

    // ---- What the author does (widget_setting_actions.cpp)
    T_SystemConf &conf() const;
    void save();
    bool captureBossKey(QEvent *event);
    void applyBossKey(const QString &keys);
    void onPwdLockClicked(bool checked);
    void onVerifyFinished(int result);
    void enableLockControls(bool on);
    void setLockBit(int bit, bool on);
    void changeLockPassword();
    void forgetLockPassword();
    void changeBackupDir();
    void openBackupDir();
    void clearTempFiles(const QString &folder);
    void changeAccountPassword();
    void switchAccount();
    void signOut();
    void selectLockTime(int seconds);

    CPublicManager *m_store = nullptr;
    CUiManager *m_ui = nullptr;
    CJobManager *m_jobs = nullptr;
    bool m_keyCaptured = false;
    QString m_keyText;
    Dialog_ChangeLockPwd *m_verifyDialog = nullptr;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QButtonGroup *m_navigation = nullptr;
    QStackedWidget *m_pages = nullptr;
    // Account.
    QLineEdit *m_oldPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_newPassword2 = nullptr;
    QPushButton *m_savePassword = nullptr;
    QLabel *m_passwordError = nullptr;
    QLabel *m_repeatError = nullptr;
    QPushButton *m_changeUser = nullptr;
    // General.
    QCheckBox *m_autoStart = nullptr;
    QRadioButton *m_quit = nullptr;
    QRadioButton *m_tray = nullptr;
    QButtonGroup *m_closeAction = nullptr;
    QCheckBox *m_notice = nullptr;
    QCheckBox *m_number = nullptr;
    QCheckBox *m_audio = nullptr;
    QRadioButton *m_openGl = nullptr;
    QRadioButton *m_dx = nullptr;
    QButtonGroup *m_renderMode = nullptr;
    // Password lock.
    QCheckBox *m_pwdLock = nullptr;
    QPushButton *m_changeLockPwd = nullptr;
    QPushButton *m_forgotLockPwd = nullptr;
    QCheckBox *m_lockOnTray = nullptr;
    QCheckBox *m_lockOnIdle = nullptr;
    QComboBox *m_lockTime = nullptr;
    // Backups.
    QLineEdit *m_backupFolder = nullptr;
    QPushButton *m_changePath = nullptr;
    QPushButton *m_openFolder = nullptr;
    QLabel *m_cacheSize = nullptr;
    QPushButton *m_clear = nullptr;
    // Hot keys.
    QLineEdit *m_bossKey = nullptr;
    QPushButton *m_restoreKey = nullptr;
    QLabel *m_keyError = nullptr;
    // About.
    QPushButton *m_webSite = nullptr;
    QPushButton *m_privacy = nullptr;
};

#endif
