#ifndef WIDGET_FORGETPWD_H
#define WIDGET_FORGETPWD_H

#include "ui/login/widget_smscodepage.h"

// Page 2 of the sign-in dialog: a new password for an account whose
// password was forgotten.
class Widget_ForgetPwd : public Widget_SmsCodePage
{
    Q_OBJECT
public:
    explicit Widget_ForgetPwd(QWidget *parent = nullptr);
    ~Widget_ForgetPwd() override;

signals:
    void sig_forgetpwdMsg(const QString &account);

protected:
    T_Http_S send(const QString &phone, const QString &smsCode, const QString &password) override;
    QString successText() const override;
    void fillIn(const QString &phone) override;
};

#endif
