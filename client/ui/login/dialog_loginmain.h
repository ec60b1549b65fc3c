#ifndef DIALOG_LOGINMAIN_H
#define DIALOG_LOGINMAIN_H

#include <QDialog>
#include <QString>

class QPushButton;
class QStackedWidget;
class Widget_Banner;
class Widget_BindWechat;
class Widget_ForgetPwd;
class Widget_Login;
class Widget_Register;
class Widget_WeChatLogin;
class widget_tips;

// The sign-in window: the program's only window while no author is signed
// in. The window manager creates it without parent and shows it non-modal.
// A carousel on the left; on the right the sign-in, registration and reset
// pages, with a toast over them. It also owns the WeChat sign-in window
// (page 3, a window of its own) and the phone-binding page (4) laid over
// the pages.
class Dialog_LoginMain : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_LoginMain(QWidget *parent = nullptr);
    ~Dialog_LoginMain() override;

    QString uuid() const { return m_uuid; }
    // Null until page 3 is first asked for, and again after its sign-in.
    Widget_WeChatLogin *weChatLogin() const { return m_weChat; }
    Widget_BindWechat *bindPhonePage() const { return m_bindPhone; }

public slots:
    void onDealToggle(int index);
    void onDealTips(const QString &tips);
    // Back on the sign-in page with a line saying that the sign-in expired.
    void showSignInExpired();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void onRegistered(const QString &account, const QString &pwd);
    void onPasswordReset(const QString &account);
    void showWeChatLogin();
    void showBindPhonePage();
    void onWeChatSignedIn();

    QString m_uuid;
    QPushButton *m_close = nullptr;
    Widget_Login *m_login = nullptr;
    Widget_Register *m_register = nullptr;
    Widget_ForgetPwd *m_forgetPwd = nullptr;
    widget_tips *m_tips = nullptr;
    Widget_WeChatLogin *m_weChat = nullptr;
    Widget_BindWechat *m_bindPhone = nullptr;
    QWidget *m_frame = nullptr;
    Widget_Banner *m_banner = nullptr;
    QStackedWidget *m_stack = nullptr;
};

#endif
