/*
 * Supplies the password-reset variant of the shared SMS-code page. The base class owns the input
 * fields and the click handling; it calls send() here, then successText(), and about a second
 * later fillIn().
 */
#include "ui/login/widget_forgetpwd.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>

#include "manager/cjobmanager.h"
#include "remote/apirecords_account.h"
#include "ui/login/loginwidgets.h"

Widget_ForgetPwd::Widget_ForgetPwd(QWidget *parent)
    : Widget_SmsCodePage(tr("ForgetPwd"), "btnResetPwd", tr("Reset Password"), parent)
{
    setObjectName(QStringLiteral("Widget_ForgetPwd"));
    QPushButton *gotoRegister = LoginWidgets::button(content(), "btnGotoRegister", tr("Free Registration"));
    // Index 0 puts the button before the stretch and the login link that the base page has already
    // placed in this row.
    linksRow()->insertWidget(0, gotoRegister);
    connect(gotoRegister, &QPushButton::clicked, this, [this] { emit sig_toggle(1); });
}

Widget_ForgetPwd::~Widget_ForgetPwd() = default;

T_Http_S Widget_ForgetPwd::send(const QString &phone, const QString &smsCode, const QString &password)
{
    auto request = accountRequest<TC_Author_ForgetPwd>(phone, smsCode, password);
    T_Http_S reply;
    CJobManager::instance()->author_forgetPassword(request, reply);
    qDebug() << "author_forgetPwd reply" << reply.code << reply.msg;
    return reply;
}

QString Widget_ForgetPwd::successText() const { return tr("Password reset Successful"); }

// Passes on the phone number alone; the new password is not part of the signal.
void Widget_ForgetPwd::fillIn(const QString &phone) { emit sig_forgetpwdMsg(phone); }
