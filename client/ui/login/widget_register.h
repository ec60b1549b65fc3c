#ifndef WIDGET_REGISTER_H
#define WIDGET_REGISTER_H

#include "ui/login/widget_smscodepage.h"

// Page 1 of the sign-in dialog: a new account for a phone number.
class Widget_Register : public Widget_SmsCodePage
{
    Q_OBJECT
public:
    explicit Widget_Register(QWidget *parent = nullptr);
    ~Widget_Register() override;

signals:
    void sig_registerMsg(const QString &account, const QString &pwd);

protected:
    T_Http_S send(const QString &phone, const QString &smsCode, const QString &password) override;
    QString successText() const override;
    void fillIn(const QString &phone) override;
};

#endif
