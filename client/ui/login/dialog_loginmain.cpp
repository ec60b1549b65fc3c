#include "ui/login/dialog_loginmain.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>

#include "manager/cjobmanager.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/login/widget_banner.h"
#include "ui/login/widget_bindwechat.h"
#include "ui/login/widget_forgetpwd.h"
#include "ui/login/widget_login.h"
#include "ui/login/widget_register.h"
#include "ui/login/widget_tips.h"
#include "ui/login/widget_wechatlogin.h"

namespace {
constexpr int kWidth = 882;
constexpr int kHeight = 505;
constexpr int kBannerWidth = 517;
// Room for the drop shadow around the frame.
constexpr int kShadowMargin = 10;
constexpr int kCloseInset = 28;
constexpr int kToastMs = 1000;
constexpr int kBindPhoneDelayMs = 20;
// The light skin's pictures, whatever the theme.
const char *const kBannerPictures[] = {":/res/skin/light/login/banner_1.jpg", ":/res/skin/light/login/banner_2.jpg",
                                       ":/res/skin/light/login/banner_3.jpg"};
}

Dialog_LoginMain::Dialog_LoginMain(QWidget *parent)
    : QDialog(parent)
    , m_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    buildForm();
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("loginCloseBtn"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoDefault(false);
    m_login = new Widget_Login(m_stack);
    m_register = new Widget_Register(m_stack);
    m_forgetPwd = new Widget_ForgetPwd(m_stack);
    m_tips = new widget_tips(m_stack);
    m_tips->setDuration(kToastMs);
    m_stack->addWidget(m_login);
    m_stack->addWidget(m_register);
    m_stack->addWidget(m_forgetPwd);
    m_stack->setCurrentWidget(m_login);

    setWindowTitle(tr("Login"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_frame, 15.0);

    for (const char *picture : kBannerPictures)
        m_banner->addImage(QLatin1String(picture));
    m_banner->start();
    m_login->setFocus();

    // The sign-in window is the program's only window: closing it ends the program.
    connect(m_close, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    connect(m_login, &Widget_Login::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
    for (Widget_SmsCodePage *page : {static_cast<Widget_SmsCodePage *>(m_register),
                                     static_cast<Widget_SmsCodePage *>(m_forgetPwd)}) {
        connect(page, &Widget_SmsCodePage::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
        connect(page, &Widget_SmsCodePage::sig_tips, this, &Dialog_LoginMain::onDealTips);
    }
    connect(m_register, &Widget_Register::sig_registerMsg, this, &Dialog_LoginMain::onRegistered);
    connect(m_forgetPwd, &Widget_ForgetPwd::sig_forgetpwdMsg, this, &Dialog_LoginMain::onPasswordReset);
}

// The WeChat window has no parent: it goes with the dialog.
Dialog_LoginMain::~Dialog_LoginMain() { delete m_weChat; }

void Dialog_LoginMain::buildForm()
{
    setObjectName(QStringLiteral("Dialog_LoginMain"));
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("widget_frame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    grid->addWidget(m_frame, 0, 0);
    auto *row = new QHBoxLayout(m_frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_banner = new Widget_Banner(m_frame);
    m_banner->setFixedWidth(kBannerWidth);
    m_stack = new QStackedWidget(m_frame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    row->addWidget(m_banner);
    row->addWidget(m_stack);
}

void Dialog_LoginMain::onDealToggle(int index)
{
    switch (index) {
    case 0:
        m_stack->setCurrentWidget(m_login);
        break;
    case 1:
        // The picture-code request is synchronous: the page shows after its reply.
        m_register->getCode(m_uuid);
        m_stack->setCurrentWidget(m_register);
        break;
    case 2:
        m_forgetPwd->getCode(m_uuid);
        m_stack->setCurrentWidget(m_forgetPwd);
        break;
    case 3:
        showWeChatLogin();
        break;
    case 4:
        m_stack->setCurrentWidget(m_login);
        QTimer::singleShot(kBindPhoneDelayMs, this, &Dialog_LoginMain::showBindPhonePage);
        break;
    default:
        break;
    }
}

void Dialog_LoginMain::showWeChatLogin()
{
    if (!m_weChat) {
        m_weChat = new Widget_WeChatLogin(nullptr);
        connect(m_weChat, &Widget_WeChatLogin::sig_toggle, this, &Dialog_LoginMain::onDealToggle);
        connect(m_weChat, &Widget_WeChatLogin::sig_quit, this, &Dialog_LoginMain::onWeChatSignedIn);
        // Its web page must go before the web engine does at the end of the
        // program, and nothing else deletes this dialog by then.
        connect(qApp, &QCoreApplication::aboutToQuit, m_weChat, [this] {
            delete m_weChat;
            m_weChat = nullptr;
        });
    }
    m_weChat->show();
}

// Over the pages, sized to them; the dialog's close button goes with them.
void Dialog_LoginMain::showBindPhonePage()
{
    if (!m_bindPhone) {
        m_bindPhone = new Widget_BindWechat(m_uuid, m_stack);
        m_bindPhone->setFixedSize(m_stack->size());
        m_bindPhone->move(0, 0);
    }
    m_bindPhone->show();
    m_bindPhone->raise();
    m_close->hide();
}

// The window announced its sign-in from inside its own poll handling, so it
// goes once that has returned.
void Dialog_LoginMain::onWeChatSignedIn()
{
    m_weChat->deleteLater();
    m_weChat = nullptr;
    CJobManager::instance()->restoreLogin();
}

void Dialog_LoginMain::onDealTips(const QString &tips) { m_tips->showTips(tips); }

void Dialog_LoginMain::showSignInExpired()
{
    m_stack->setCurrentWidget(m_login);
    m_login->showNotice(tr("Your sign-in has expired. Please sign in again."));
}

void Dialog_LoginMain::onRegistered(const QString &account, const QString &pwd)
{
    m_login->setAccount(account, pwd);
    m_stack->setCurrentWidget(m_login);
}

void Dialog_LoginMain::onPasswordReset(const QString &account)
{
    m_login->setAccount(account, QString());
    m_stack->setCurrentWidget(m_login);
}

void Dialog_LoginMain::keyPressEvent(QKeyEvent *event)
{
    // The dialog is left only by signing in or by quitting.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// The window system's close (Alt+F4, the task bar) ends the program as the
// close button does: hidden, the window could never come back.
void Dialog_LoginMain::closeEvent(QCloseEvent *event)
{
    QCoreApplication::quit();
    QDialog::closeEvent(event);
}

void Dialog_LoginMain::resizeEvent(QResizeEvent *event)
{
    m_close->move(width() - m_close->width() - kCloseInset, kCloseInset);
    QDialog::resizeEvent(event);
}
