/*
 * Builds the phone and password form and runs the sign-in. An edit of either field goes through
 * onTextChanged(), which decides whether the login button is enabled and empties the error row. A
 * click or the Enter key leads to onDealLogin(), which sends the request through CJobManager and
 * then either shows the reply's text or calls restoreLogin(). Moving to another page is left to
 * whoever receives sig_toggle with the page index.
 */
#include "ui/login/widget_login.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_account.h"
#include "ui/login/loginreplytext.h"
#include "ui/login/loginwidgets.h"

Widget_Login::Widget_Login(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Login"));
    // Has to run first: the focus proxy and the connections below use the widgets it creates.
    buildForm();
    // Focus given to the page starts the typing in the phone field.
    setFocusProxy(m_account);
    connect(m_account, &QLineEdit::textChanged, this, &Widget_Login::onTextChanged);
    connect(m_password, &QLineEdit::textChanged, this, &Widget_Login::onTextChanged);
    connect(m_login, &QPushButton::clicked, this, &Widget_Login::onDealLogin);
    connect(m_gotoRegister, &QPushButton::clicked, this, [this] { emit sig_toggle(1); });
    connect(m_gotoForget, &QPushButton::clicked, this, [this] { emit sig_toggle(2); });
    connect(m_wechat, &QPushButton::clicked, this, [this] { emit sig_toggle(3); });
    // No textChanged has been emitted yet, so the rule is applied once by hand; with both fields
    // empty the login button starts disabled.
    onTextChanged();
}

Widget_Login::~Widget_Login() = default;

void Widget_Login::buildForm()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widgetContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 40, 0, 20);
    column->setSpacing(16);

    m_title = LoginWidgets::label(content, "labelTitle", tr("Login"));
    m_account = LoginWidgets::phoneEdit(content, tr("Please enter account"));
    m_password = LoginWidgets::passwordEdit(content, "lineEditPwd", tr("Please enter password"), 32);
    m_auto = new QCheckBox(tr("Auto"), content);
    m_auto->setObjectName(QStringLiteral("checkBoxAuto"));
    m_auto->setChecked(true);
    m_auto->setCursor(Qt::PointingHandCursor);
    m_gotoForget = LoginWidgets::button(content, "btnGotoForgetPwd", tr("Forget Pwd"));
    m_error = LoginWidgets::errorLine(content);
    m_login = LoginWidgets::button(content, "btnLogin", tr("Login"));
    m_gotoRegister = LoginWidgets::button(content, "btnGotoRegister", tr("Register"));
    m_wechat = new QPushButton(content);
    m_wechat->setObjectName(QStringLiteral("btnWechat"));
    m_wechat->setFixedSize(30, 30);
    // In a QDialog an auto-default button can be pressed by Enter; switching this off leaves the
    // key to keyPressEvent().
    m_wechat->setAutoDefault(false);
    m_wechat->hide();
    m_other = LoginWidgets::label(content, "labelOther", tr("Other login methods"));
    m_other->setAlignment(Qt::AlignCenter);
    m_other->hide();

    auto *options = new QHBoxLayout;
    options->addWidget(m_auto);
    options->addStretch();
    options->addWidget(m_gotoForget);
    auto *links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(m_gotoRegister);
    links->addStretch();

    column->addWidget(m_title);
    column->addWidget(m_account);
    column->addWidget(m_password);
    column->addLayout(options);
    column->addWidget(m_error);
    column->addWidget(m_login);
    column->addLayout(links);
    column->addStretch();
    column->addWidget(m_other);
    column->addWidget(m_wechat, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(content);
    row->addStretch();
    // Comes after the form is assembled, so the sizes and margins set above are in place when it
    // is scaled.
    DPIAdapter::instance()->scaleWidget(content);
}

void Widget_Login::setAccount(const QString &account, const QString &pwd)
{
    // A changed text emits textChanged, which updates the button and clears the error row; a
    // notice meant to stay must therefore be set after this call.
    m_account->setText(account);
    m_password->setText(pwd);
}

void Widget_Login::showNotice(const QString &text) { m_error->setText(text); }

void Widget_Login::onTextChanged()
{
    // A password of 7 characters keeps the button disabled, one of 8 enables it; the phone number
    // only has to be non-empty.
    m_login->setEnabled(!m_account->text().isEmpty() && m_password->text().size() >= kMinPasswordLength);
    m_error->clear();
}

void Widget_Login::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Enter && event->key() != Qt::Key_Return) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter obeys the same rule as a click, so it sends nothing while the fields are incomplete.
    if (m_login->isEnabled())
        onDealLogin();
}

void Widget_Login::onDealLogin()
{
    TC_Author_Login request;
    request.phone = m_account->text();
    request.password = m_password->text();
    TS_Author_Login reply;
    // The reply is read straight after this call, so it has to be filled by the time the call
    // returns. The state of the check box travels beside the request, not in it.
    CJobManager::instance()->author_login(request, reply, m_auto->isChecked());
    qDebug() << "author_login reply" << reply.head.code << reply.head.msg;
    if (reply.head.code != kReplySuccess) {
        m_error->setText(loginReplyText(reply.head));
        return;
    }
    m_error->clear();
    CJobManager::instance()->restoreLogin();
}
