#ifndef DIALOG_LOGINMAIN_H
#define DIALOG_LOGINMAIN_H

#include <QDialog>
#include <QString>

class QPushButton;
class QStackedWidget;
class Widget_Banner;
class Widget_ForgetPwd;
class Widget_Login;
class Widget_Register;
class widget_tips;

// The sign-in window: the program's only window while no author is signed
// in. The window manager creates it without parent and shows it non-modal.
// A carousel on the left; on the right the sign-in, registration and reset
// pages, with a toast over them.
class Dialog_LoginMain : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_LoginMain(QWidget *parent = nullptr);
    ~Dialog_LoginMain() override;

    QString uuid() const { return m_uuid; }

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

    QString m_uuid;
    QPushButton *m_close = nullptr;
    Widget_Login *m_login = nullptr;
    Widget_Register *m_register = nullptr;
    Widget_ForgetPwd *m_forgetPwd = nullptr;
    widget_tips *m_tips = nullptr;
    QWidget *m_frame = nullptr;
    Widget_Banner *m_banner = nullptr;
    QStackedWidget *m_stack = nullptr;
};

#endif
