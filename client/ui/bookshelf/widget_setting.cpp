/*
 * Builds the settings dialog in code, fills its controls from the stored settings and connects
 * them to the handlers that apply changes. The constructor runs these stages in a fixed order:
 * widgets first, then managers and scaling, then window setup and values, and signals at the end.
 * Two stores are involved: the row returned by conf(), written back through save(), and
 * CAppSettings, which holds the render mode and the backup folder. The navigation buttons and the
 * stacked pages are tied together only by their order, and some widgets are found later by object
 * name, so both order and names matter.
 */
#include "ui/bookshelf/widget_setting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;
// The boss key is put in place this many milliseconds after initData ran, not during construction.
constexpr int kBossKeyDelayMs = 100;
const char *const kVersion = "1.1.9";

// One choice of the idle lock time: the untranslated text and the number of seconds that goes into
// pwdLockTime.
struct LockTime
{
    const char *text;
    int seconds;
};
// QT_TRANSLATE_NOOP only marks the texts for the translation tools; initData translates them with
// tr() when it fills the combo box. The order here is the order in the box, and the first entry is
// also the fallback for a stored time that is not listed.
constexpr LockTime kLockTimes[] = {
    {QT_TRANSLATE_NOOP("Widget_Setting", "30s"), 30},     {QT_TRANSLATE_NOOP("Widget_Setting", "1min"), 60},
    {QT_TRANSLATE_NOOP("Widget_Setting", "5min"), 300},   {QT_TRANSLATE_NOOP("Widget_Setting", "15min"), 900},
    {QT_TRANSLATE_NOOP("Widget_Setting", "30min"), 1800}, {QT_TRANSLATE_NOOP("Widget_Setting", "1h"), 3600},
};
}

// buildForm has to come first, since scaling and the later steps use the widgets it creates. The
// managers must be set before initUi and initData, because initData already asks m_ui for the
// auto-start state.
Widget_Setting::Widget_Setting(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    m_store = CPublicManager::instance();
    m_ui = CUiManager::instance();
    m_jobs = CJobManager::instance();
    DPIAdapter::instance()->scaleWidget(m_background);
    m_ui->setSettingWidget(this);
    initUi();
    initData();
    // Last, so that filling the controls above stores nothing.
    initConnects();
}

Widget_Setting::~Widget_Setting() = default;

// The list is built once, on the first call, and the same object is returned afterwards. It is
// kept apart from the rows in buildHotkeysPage, so a new editor key has to be entered in both
// places; Ctrl+Y, for instance, is reserved here but has no row there.
const QStringList &Widget_Setting::reservedShortcuts()
{
    static const QStringList reserved = {
        QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+Z"),       QStringLiteral("Ctrl+Y"),
        QStringLiteral("Ctrl+F/Ctrl+P"), QStringLiteral("Ctrl+W"), QStringLiteral("Ctrl+Shift+Z"),
        QStringLiteral("Ctrl+M"),
    };
    return reserved;
}

QLabel *Widget_Setting::newLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton *Widget_Setting::newButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // line edits would then click one of them.
    button->setAutoDefault(false);
    return button;
}

// The field hides what is typed. The length named in the placeholder is only a hint to the author;
// no validator or maximum length is set here.
QLineEdit *Widget_Setting::newPasswordEdit(const QString &name, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(240, 26);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(placeholder);
    return edit;
}

// Creates an empty page, appends it to the stack and hands its grid back through layout, which
// must not be null. The page's index is the number of pages added before it, so the order of the
// calls decides which navigation button shows it. Column 2 takes the spare width, which keeps
// labels and fields in columns 0 and 1 compact.
QWidget *Widget_Setting::newPage(const QString &name, QGridLayout **layout)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(name);
    *layout = new QGridLayout(page);
    (*layout)->setContentsMargins(30, 24, 30, 20);
    (*layout)->setHorizontalSpacing(20);
    (*layout)->setVerticalSpacing(14);
    (*layout)->setColumnStretch(2, 1);
    m_pages->addWidget(page);
    return page;
}

void Widget_Setting::buildForm()
{
    setObjectName(QStringLiteral("Widget_Setting"));
    // The height is fixed at 486 because minimum and maximum agree; the width may lie between 750
    // and 779.
    setMinimumSize(750, 486);
    setMaximumSize(779, 486);
    resize(779, 486);
    CFramedForm form(this, QStringLiteral("Widget_Setting_Bg"));
    m_background = form.background();
    auto *column = form.column();
    m_titleBar = form.addTitleBar(46);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildLeftColumn(m_background));
    // The stack must exist before the page builders run, because newPage uses it as the parent and
    // adds each page to it.
    m_pages = new QStackedWidget(m_background);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    body->addWidget(m_pages, 1);
    column->addLayout(body, 1);
    // These six calls must stay in the order of the buttons in buildLeftColumn. The user page gets
    // index 0 and the about page index 5, matching the button ids.
    buildUserPage();
    buildNormalPage();
    buildSafetyPage();
    buildBackupsPage();
    buildHotkeysPage();
    buildAboutPage();
}

// Makes the column of navigation buttons. The group is exclusive by default, so checking one
// button unchecks the previous one.
QWidget *Widget_Setting::buildLeftColumn(QWidget *parent)
{
    auto *left = new QWidget(parent);
    left->setObjectName(QStringLiteral("widgetLeft"));
    left->setFixedWidth(180);
    left->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(4);
    m_navigation = new QButtonGroup(this);
    m_navigation->setObjectName(QStringLiteral("buttonGroup_3"));
    const QPair<const char *, QString> buttons[] = {
        {"btnUser", tr("用户设置")},    {"btnNormal", tr("常规设置")}, {"btnSafety", tr("账户安全")},
        {"btnBackups", tr("数据备份")}, {"btnHotkeys", tr("快捷键")},  {"btnAbout", tr("关于我们")},
    };
    // Ids count up from 0 in array order and are passed straight to the stack as page indexes. The
    // hot key button, fifth in the array, gets id 4 and so shows the fifth page.
    int id = 0;
    for (const auto &entry : buttons) {
        QPushButton *button = newButton(QLatin1String(entry.first), entry.second, left);
        button->setCheckable(true);
        button->setFixedHeight(40);
        layout->addWidget(button);
        m_navigation->addButton(button, id++);
    }
    layout->addStretch(1);
    return left;
}

// The two error labels start empty and sit beside the fields they belong to: one next to the old
// password, one next to the repeated new password. Editing those fields clears them again, as
// connected in initConnects.
QWidget *Widget_Setting::buildUserPage()
{
    QGridLayout *grid = nullptr;
    QWidget *page = newPage(QStringLiteral("pageUser"), &grid);
    grid->addWidget(newLabel(QStringLiteral("label_2"), tr("修改密码"), page), 0, 0, Qt::AlignTop);
    m_oldPassword = newPasswordEdit(QStringLiteral("lineEditPwd"), tr("请输入原始密码"), page);
    m_newPassword = newPasswordEdit(QStringLiteral("lineEditNewPwd"), tr("请输入8~16位新密码"), page);
    m_newPassword2 = newPasswordEdit(QStringLiteral("lineEditNewPwd2"), tr("请再次输入8~16位新密码"), page);
    m_passwordError = newLabel(QStringLiteral("labelError_2"), QString(), page);
    m_repeatError = newLabel(QStringLiteral("labelError_3"), QString(), page);
    // This name and that of the sign-out button below hold only until initUi, which gives both
    // buttons the name btnConfirm.
    m_savePassword = newButton(QStringLiteral("btnChangePwd_2"), tr("保存"), page);
    m_savePassword->setFixedSize(92, 30);
    grid->addWidget(m_oldPassword, 0, 1);
    grid->addWidget(m_passwordError, 0, 2);
    grid->addWidget(m_newPassword, 1, 1);
    grid->addWidget(m_newPassword2, 2, 1);
    grid->addWidget(m_repeatError, 2, 2);
    grid->addWidget(m_savePassword, 3, 1);
    grid->addWidget(newLabel(QStringLiteral("label_16"), tr("切换账号"), page), 4, 0);
    grid->addWidget(newLabel(QStringLiteral("label_17"), tr("确定更换其他账号登陆吗？"), page), 4, 1);
    m_changeUser = newButton(QStringLiteral("btnChangeUser"), tr("退出"), page);
    m_changeUser->setFixedSize(92, 30);
    grid->addWidget(m_changeUser, 5, 1);
    grid->setRowStretch(6, 1);
    return page;
}

// Lays out the general options without setting any state; initData checks the boxes and radio
// buttons afterwards.
QWidget *Widget_Setting::buildNormalPage()
{
    QGridLayout *grid = nullptr;
    QWidget *page = newPage(QStringLiteral("pageNormal"), &grid);
    auto checkBox = [page](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, page);
        box->setObjectName(QLatin1String(name));
        box->setCursor(Qt::PointingHandCursor);
        return box;
    };
    auto radio = [page](const char *name, const QString &text) {
        auto *button = new QRadioButton(text, page);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    grid->addWidget(newLabel(QStringLiteral("label"), tr("启动"), page), 0, 0);
    m_autoStart = checkBox("checkBox_auto", tr("开机自动启动"));
    grid->addWidget(m_autoStart, 0, 1, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("label_5"), tr("关闭窗口"), page), 1, 0);
    m_quit = radio("radioButton_quit", tr("退出程序"));
    m_tray = radio("radioButton_tray", tr("最小化到托盘，不退出程序"));
    grid->addWidget(m_quit, 1, 1);
    grid->addWidget(m_tray, 1, 2);
    // All four radio buttons share the page as parent, and Qt makes such siblings exclusive with
    // one another unless they are in groups. Separate groups let the close action and the render
    // mode each keep their own choice. This group receives its buttons in initUi.
    m_closeAction = new QButtonGroup(this);
    m_closeAction->setObjectName(QStringLiteral("buttonGroup"));
    grid->addWidget(newLabel(QStringLiteral("label_4"), tr("通知"), page), 2, 0);
    m_notice = checkBox("checkBox_notice", tr("接受桌面消息通知"));
    m_number = checkBox("checkBox_number", tr("显示消息通知数字红点"));
    grid->addWidget(m_notice, 2, 1);
    grid->addWidget(m_number, 2, 2);
    grid->addWidget(newLabel(QStringLiteral("label_6"), tr("写作设置"), page), 3, 0);
    m_audio = checkBox("checkBox_audio", tr("打字音效"));
    grid->addWidget(m_audio, 3, 1);
    grid->addWidget(newLabel(QStringLiteral("label_3"), tr("渲染方式"), page), 4, 0);
    m_openGl = radio("radioButton_opengl", tr("OpenGL"));
    m_dx = radio("radioButton_dx", tr("DX"));
    grid->addWidget(m_openGl, 4, 1);
    grid->addWidget(m_dx, 4, 2);
    m_renderMode = new QButtonGroup(this);
    m_renderMode->setObjectName(QStringLiteral("buttonGroup_2"));
    m_renderMode->addButton(m_openGl, 0);
    m_renderMode->addButton(m_dx, 1);
    // The hint tells the author that the render mode takes effect after a restart; the click
    // handler only stores the choice.
    QLabel *hint = newLabel(QStringLiteral("labelTips_2"), tr("（软件四周显示黑边或者窗体透明时选择DX，重启后生效)"), page);
    hint->setWordWrap(true);
    grid->addWidget(hint, 5, 1, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}

// The controls below the main check box depend on it: initData passes its state to
// enableLockControls after reading the stored lock type.
QWidget *Widget_Setting::buildSafetyPage()
{
    QGridLayout *grid = nullptr;
    QWidget *page = newPage(QStringLiteral("pageSafety"), &grid);
    grid->addWidget(newLabel(QStringLiteral("label_14"), tr("密码锁"), page), 0, 0);
    m_pwdLock = new QCheckBox(tr("开启密码锁"), page);
    m_pwdLock->setObjectName(QStringLiteral("checkBoxPwdLock"));
    grid->addWidget(m_pwdLock, 0, 1);
    grid->addWidget(newLabel(QStringLiteral("labelTips"), tr("（小黑屋状态下密码锁不生效）"), page), 0, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_changeLockPwd = newButton(QStringLiteral("btnChangePwd"), tr("修改密码"), page);
    m_forgotLockPwd = newButton(QStringLiteral("btnForgotPwd"), tr("忘记密码"), page);
    buttons->addWidget(m_changeLockPwd);
    buttons->addWidget(m_forgotLockPwd);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1, 1, 2);
    m_lockOnTray = new QCheckBox(tr("最小化到任务栏托盘后锁定"), page);
    m_lockOnTray->setObjectName(QStringLiteral("checkBoxTray"));
    grid->addWidget(m_lockOnTray, 2, 1, 1, 2);
    m_lockOnIdle = new QCheckBox(tr("应用程序闲置锁定时间"), page);
    m_lockOnIdle->setObjectName(QStringLiteral("checkBoxFree"));
    grid->addWidget(m_lockOnIdle, 3, 1);
    m_lockTime = new QComboBox(page);
    m_lockTime->setObjectName(QStringLiteral("comboBoxTime"));
    m_lockTime->setFixedSize(100, 26);
    grid->addWidget(m_lockTime, 3, 2, Qt::AlignLeft);
    // The casts give the braced list one element type; with four mixed pointer types the loop
    // would not compile.
    for (QWidget *widget : {static_cast<QWidget *>(m_pwdLock), static_cast<QWidget *>(m_lockOnTray),
                            static_cast<QWidget *>(m_lockOnIdle), static_cast<QWidget *>(m_lockTime)})
        widget->setCursor(Qt::PointingHandCursor);
    grid->setRowStretch(4, 1);
    return page;
}

// Shows the backup folder, the buttons that act on it and the space it uses. The folder's path and
// size are filled in by initData.
QWidget *Widget_Setting::buildBackupsPage()
{
    QGridLayout *grid = nullptr;
    QWidget *page = newPage(QStringLiteral("pageBackups"), &grid);
    grid->addWidget(newLabel(QStringLiteral("label_18"), tr("本地备份"), page), 0, 0);
    m_backupFolder = new QLineEdit(page);
    m_backupFolder->setObjectName(QStringLiteral("lineEditBackups"));
    m_backupFolder->setFixedSize(240, 26);
    grid->addWidget(m_backupFolder, 0, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_changePath = newButton(QStringLiteral("btnChangePath"), tr("更改目录"), page);
    m_openFolder = newButton(QStringLiteral("btnOpenFolder"), tr("打开文件夹"), page);
    buttons->addWidget(m_changePath);
    buttons->addWidget(m_openFolder);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1, 1, 2);
    auto *size = new QHBoxLayout;
    size->setSpacing(8);
    size->addWidget(newLabel(QStringLiteral("label_22"), tr("备份大小："), page));
    // The size given here is only a starting text, replaced by the measured folder size before the
    // dialog is shown.
    m_cacheSize = newLabel(QStringLiteral("labelCache"), QStringLiteral("100M"), page);
    size->addWidget(m_cacheSize);
    m_clear = newButton(QStringLiteral("btnClear"), tr("清理缓存"), page);
    size->addWidget(m_clear);
    size->addStretch(1);
    grid->addLayout(size, 2, 1, 1, 2);
    grid->setRowStretch(3, 1);
    return page;
}

// Lists the fixed shortcuts as display-only rows and puts the boss key, the one the author can
// change, below them. The rows are text only; changing one here does not change the shortcut
// itself.
QWidget *Widget_Setting::buildHotkeysPage()
{
    QGridLayout *grid = nullptr;
    QWidget *page = newPage(QStringLiteral("pageHotkeys"), &grid);
    grid->setVerticalSpacing(8);
    // Each entry holds the label's object name, its text, the field's object name and the keys
    // shown. The object names are not free to change: initUi looks up label_11 and lineEdit_6 to
    // hide that row.
    const struct
    {
        const char *label;
        QString text;
        const char *edit;
        const char *keys;
    } fixedKeys[] = {
        {"label_7", tr("保存内容"), "lineEdit_2", "Ctrl+S"},        {"label_8", tr("撤销操作"), "lineEdit_3", "Ctrl+Z"},
        {"label_9", tr("重做操作"), "lineEdit_4", "Ctrl+Shift+Z"},  {"label_10", tr("搜索替换"), "lineEdit_5", "Ctrl+F/Ctrl+P"},
        {"label_11", tr("关闭当前页"), "lineEdit_6", "Ctrl+W"},     {"label_15", tr("文首文尾"), "lineEdit", "Ctrl+↑/Ctrl+↓"},
        {"label_21", tr("全屏操作"), "lineEdit_7", "Ctrl+M"},
    };
    int row = 0;
    for (const auto &key : fixedKeys) {
        grid->addWidget(newLabel(QLatin1String(key.label), key.text, page), row, 0);
        // The arrows in one of the texts lie outside Latin-1, so the keys are read as UTF-8, while
        // the plain ASCII object names can use QLatin1String.
        auto *edit = new QLineEdit(QString::fromUtf8(key.keys), page);
        edit->setObjectName(QLatin1String(key.edit));
        edit->setFixedSize(160, 26);
        edit->setEnabled(false);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    // After the seven fixed keys row is 7, so the boss key takes grid row 7 and the stretch below
    // goes to row 8. Adding an entry to the array moves both along.
    grid->addWidget(newLabel(QStringLiteral("label_12"), tr("老板键"), page), row, 0);
    m_bossKey = new QLineEdit(page);
    m_bossKey->setObjectName(QStringLiteral("lineEditBoss"));
    m_bossKey->setFixedSize(160, 26);
    grid->addWidget(m_bossKey, row, 1);
    auto *restore = new QHBoxLayout;
    m_restoreKey = newButton(QStringLiteral("btnRestore"), tr("恢复默认"), page);
    restore->addWidget(m_restoreKey);
    m_keyError = newLabel(QStringLiteral("labelError"), QString(), page);
    restore->addWidget(m_keyError);
    restore->addStretch(1);
    grid->addLayout(restore, row, 2);
    grid->setRowStretch(row + 1, 1);
    return page;
}

// The site address and the business contact are read from the settings once, while the page is
// built, so the shown texts do not follow a later change.
QWidget *Widget_Setting::buildAboutPage()
{
    QGridLayout *grid = nullptr;
    QWidget *page = newPage(QStringLiteral("pageAbout"), &grid);
    CAppSettings settings;
    QLabel *logo = newLabel(QStringLiteral("label_En"), QString(), page);
    logo->setFixedSize(200, 60);
    grid->addWidget(logo, 0, 0, 1, 3);
    m_webSite = newButton(QStringLiteral("btnPalvern"), tr("官网:") + settings.webSiteUrl(), page);
    m_webSite->setFlat(true);
    grid->addWidget(m_webSite, 1, 0, 1, 2, Qt::AlignLeft);
    m_privacy = newButton(QStringLiteral("btnPrivacy"), tr("隐私政策"), page);
    m_privacy->setFlat(true);
    grid->addWidget(m_privacy, 1, 2, Qt::AlignLeft);
    grid->addWidget(newLabel(QStringLiteral("labelTitle_6"), tr("商务合作"), page), 2, 0);
    grid->addWidget(newLabel(QStringLiteral("label_13"), settings.businessContact(), page), 2, 1, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("label_19"), tr("软件版本"), page), 3, 0);
    grid->addWidget(newLabel(QStringLiteral("label_20"), QLatin1String(kVersion), page), 3, 1, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

// Sets up the frameless window and makes the changes that need the finished form. It runs before
// initConnects, so nothing done here reaches a handler.
void Widget_Setting::initUi()
{
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    // The window itself has to be see-through, or the margin in which the frame draws its shadow
    // would be painted as a solid border.
    setAttribute(Qt::WA_TranslucentBackground);
    CWindowFrame::attach(m_background, kShadowBlur);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("SysSetting"));
    // Both buttons end up with the same object name, so a style rule for btnConfirm covers the
    // two. Looking either up by the name it was built with finds nothing from here on.
    m_changeUser->setObjectName(QStringLiteral("btnConfirm"));
    m_savePassword->setObjectName(QStringLiteral("btnConfirm"));
    // Button and page are set separately, since checking a button from code does not emit
    // idClicked and so would not switch the page.
    m_navigation->button(0)->setChecked(true);
    m_pages->setCurrentIndex(0);
    // Key presses in the boss key field pass through this dialog's eventFilter before the field
    // handles them.
    m_bossKey->installEventFilter(this);
    m_closeAction->addButton(m_tray, 0);
    m_closeAction->addButton(m_quit, 1);
    // Takes the close-page row off the hot key page. The lookup result is used directly, so both
    // names must match the ones given in buildHotkeysPage.
    for (const char *name : {"label_11", "lineEdit_6"})
        findChild<QWidget *>(QLatin1String(name))->hide();
    m_privacy->hide();
}

// Copies the stored state into the controls. The auto-start state comes from m_ui, the render mode
// and backup folder from CAppSettings, and the rest from the settings row.
void Widget_Setting::initData()
{
    const T_SystemConf &row = conf();
    m_autoStart->setChecked(m_ui->isAutoStart());
    m_number->setChecked(row.isShowMsgPt != 0);
    m_notice->setChecked(row.isRecvMsg != 0);
    m_audio->setChecked(row.isSound != 0);
    (row.isTray != 0 ? m_tray : m_quit)->setChecked(true);
    // The lambda calls conf() again when the timer fires, so it uses the key stored at that
    // moment. With the dialog as context object, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(kBossKeyDelayMs, this, [this] { applyBossKey(conf().hideKey); });

    // The seconds travel as item data, so that selectLockTime and the change handler never have to
    // parse the translated text.
    for (const LockTime &time : kLockTimes)
        m_lockTime->addItem(tr(time.text), time.seconds);
    // pwdLockType is a set of bits: any nonzero value means the lock is on, and the two bits
    // tested next say whether it also locks on minimizing to the tray and on idling.
    m_pwdLock->setChecked(row.pwdLockType != 0);
    m_lockOnTray->setChecked(row.pwdLockType & PwdLock_Restore);
    m_lockOnIdle->setChecked(row.pwdLockType & PwdLock_Idle);
    enableLockControls(m_pwdLock->isChecked());
    selectLockTime(row.pwdLockTime);
    qDebug() << "PwdLock" << row.pwdLockType << row.pwdLockTime;

    CAppSettings settings;
    (settings.isDX() ? m_dx : m_openGl)->setChecked(true);
    // No folder has been chosen while the setting is empty; the program's default from backupDir()
    // is then shown and measured.
    QString folder = settings.backupFolder();
    if (folder.isEmpty())
        folder = backupDir();
    m_backupFolder->setText(folder);
    // Puts the cursor at the front so that a path longer than the field shows its beginning
    // instead of its end.
    m_backupFolder->setCursorPosition(0);
    // The folder is measured while the dialog is being constructed, so a large backup folder
    // delays its appearance.
    m_cacheSize->setText(sizeToString(folderSize(folder)));
}

// Finds the entry by its seconds: 300 selects index 2, the five minutes. A time that is not in the
// list, such as 45, gives -1 and falls back to index 0, the 30 seconds. Once connectLock has run,
// a call that changes the index also stores the new time.
void Widget_Setting::selectLockTime(int seconds)
{
    const int index = m_lockTime->findData(seconds);
    m_lockTime->setCurrentIndex(index < 0 ? 0 : index);
}

// Connects the controls to their handlers. Most of them use clicked signals, which report only the
// author's own actions; the auto-start box and the lock time box also report changes made from
// code, which is why this must follow initData.
void Widget_Setting::initConnects()
{
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    // The button id is used as the page index without any mapping.
    connect(m_navigation, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_changeUser, &QPushButton::clicked, this, &Widget_Setting::switchAccount);
    connect(m_savePassword, &QPushButton::clicked, this, &Widget_Setting::changeAccountPassword);
    connect(m_oldPassword, &QLineEdit::textChanged, m_passwordError, &QLabel::clear);
    // The message belongs to the pair of new passwords, so editing either field removes it.
    connect(m_newPassword, &QLineEdit::textChanged, m_repeatError, &QLabel::clear);
    connect(m_newPassword2, &QLineEdit::textChanged, m_repeatError, &QLabel::clear);
    // Applying the default key and saving are two steps; the timer in initData applies the stored
    // key without the second one.
    connect(m_restoreKey, &QPushButton::clicked, this, [this] {
        applyBossKey(kDefaultBossKey);
        save();
    });
    connect(m_changePath, &QPushButton::clicked, this, &Widget_Setting::changeBackupDir);
    connect(m_openFolder, &QPushButton::clicked, this, &Widget_Setting::openBackupDir);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearTempFiles(m_backupFolder->text()); });
    // buttonClicked has more than one overload in Qt 5, so the wanted one is picked by its
    // argument type. The handler compares the button itself and does not use the group ids: the
    // tray button stores 1, the quit button 0.
    connect(m_closeAction, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) {
                conf().isTray = button == m_tray ? 1 : 0;
                save();
            });
    // stateChanged also fires when code changes the box, so any later setChecked on it will call
    // setAutoStart as well.
    connect(m_autoStart, &QCheckBox::stateChanged, this,
            [this](int state) { m_ui->setAutoStart(state == Qt::Checked); });
    connect(m_audio, &QCheckBox::clicked, this, [this](bool checked) {
        conf().isSound = checked ? 1 : 0;
        save();
    });
    // The render mode goes to CAppSettings and not into the settings row, so there is no save()
    // here.
    connect(m_renderMode, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) { CAppSettings().setDX(button == m_dx); });
    // Both link handlers read the address at the moment of the click, from a fresh CAppSettings.
    connect(m_privacy, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(CAppSettings().privacyPageUrl())); });
    connect(m_webSite, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(CAppSettings().webSiteUrl())); });
    connectLock();
}

// Connects the password lock section. Switching the lock itself goes through onPwdLockClicked,
// while the two conditions below only change their own bit of the lock type.
void Widget_Setting::connectLock()
{
    connect(m_pwdLock, &QCheckBox::clicked, this, &Widget_Setting::onPwdLockClicked);
    connect(m_changeLockPwd, &QPushButton::clicked, this, &Widget_Setting::changeLockPassword);
    connect(m_forgotLockPwd, &QPushButton::clicked, this, &Widget_Setting::forgetLockPassword);
    connect(m_lockOnTray, &QCheckBox::clicked, this, [this](bool checked) { setLockBit(PwdLock_Restore, checked); });
    // The time choice has a meaning only while idle locking is on, so the combo box follows the
    // check box.
    connect(m_lockOnIdle, &QCheckBox::clicked, this, [this](bool checked) {
        m_lockTime->setEnabled(checked);
        setLockBit(PwdLock_Idle, checked);
    });
    // This signal also fires for changes made from code. Adding the first item to an empty combo
    // box moves its index from -1 to 0, so a connection made before initData would overwrite the
    // stored time with 30.
    connect(m_lockTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        conf().pwdLockTime = m_lockTime->currentData().toInt();
        save();
    });
}
