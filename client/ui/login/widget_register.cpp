/*
 * Supplies the registration variant of the shared SMS-code page. The base class calls send() with
 * the typed fields and, after a success, fillIn(), which hands phone number and password on
 * through sig_registerMsg.
 */
#include "ui/login/widget_register.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "common/cappsettings.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_account.h"
#include "ui/login/loginwidgets.h"

Widget_Register::Widget_Register(QWidget *parent)
    : Widget_SmsCodePage(tr("Register"), "btnRegister", tr("Register Now"), parent)
{
    setObjectName(QStringLiteral("Widget_Register"));
    // The agreement is not offered on this page yet: both stay hidden.
    QLabel *consent = LoginWidgets::label(content(), "labelAgreement", tr("Consent"));
    QPushButton *agreement = LoginWidgets::button(content(), "btnAgreement", tr("User Agreement"));
    consent->hide();
    agreement->hide();
    // Indexes 0 and 1 go before the base page's own entries, giving the order consent, agreement,
    // stretch, login link.
    linksRow()->insertWidget(0, consent);
    linksRow()->insertWidget(1, agreement);
    connect(agreement, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(CAppSettings().agreementPageUrl())); });
}

Widget_Register::~Widget_Register() = default;

T_Http_S Widget_Register::send(const QString &phone, const QString &smsCode, const QString &password)
{
    auto request = accountRequest<TC_Author_Register>(phone, smsCode, password);
    TS_Author_Register reply;
    CJobManager::instance()->author_register(request, reply);
    // The head is enough for the base page, which judges success by its code.
    return reply.head;
}

QString Widget_Register::successText() const { return tr("Registration Successful"); }

// The phone number is the one that was sent; the password is read from its field at this moment.
void Widget_Register::fillIn(const QString &phone) { emit sig_registerMsg(phone, passwordText()); }
