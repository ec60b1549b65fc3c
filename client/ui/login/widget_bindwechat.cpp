/*
 * Binds a phone number in two steps: one button fetches a picture code and uses it to request an
 * SMS code, the other sends the phone and the SMS code and, on success, restores the login. Edits
 * in the two fields and the end of the count-down decide which buttons are enabled. Failures of
 * either step go to one shared error line, which the next edit clears.
 */
#include "ui/login/widget_bindwechat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "remote/apirecords_account.h"
#include "ui/login/ctimerbutton.h"
#include "ui/login/loginreplytext.h"
#include "ui/login/loginwidgets.h"
#include "ui/login/smscoderequest.h"
#include "ui/login/widget_smscodepage.h"

namespace {
constexpr int kSmsCodeLength = 6;
constexpr int kCardWidth = 242;
constexpr int kCardHeight = 208;
constexpr int kTitleHeight = 18;
constexpr int kErrorHeight = 15;
constexpr double kShadowBlur = 15.0;
}

Widget_BindWechat::Widget_BindWechat(const QString &uuid, QWidget *parent)
    : QWidget(parent)
    , m_uuid(uuid)
{
    buildForm();
    connect(m_phone, &QLineEdit::textChanged, this, &Widget_BindWechat::onPhoneChanged);
    connect(m_code, &QLineEdit::textChanged, this, &Widget_BindWechat::onCodeChanged);
    connect(m_getCode, &CTimerButton::clicked, this, &Widget_BindWechat::onGetCodeClicked);
    connect(m_getCode, &CTimerButton::sig_timeout, this, &Widget_BindWechat::onCountdownEnded);
    connect(m_confirm, &QPushButton::clicked, this, &Widget_BindWechat::onConfirmClicked);
}

Widget_BindWechat::~Widget_BindWechat() = default;

void Widget_BindWechat::buildForm()
{
    setObjectName(QStringLiteral("Widget_BindWechat"));
    resize(421, 584);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Widget_BindWechat_Bg"));
    background->setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto *card = new QWidget(background);
    card->setObjectName(QStringLiteral("widgetContent"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The height grows by the lines of a long error text rather than squeeze the fields.
    card->setFixedWidth(kCardWidth);
    card->setMinimumHeight(kCardHeight);
    CQssManager::instance()->setShadow(card, kShadowBlur);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(13, 16, 13, 16);
    column->setSpacing(10);

    QLabel *title = LoginWidgets::label(card, "labelBind", tr("Bind PhoneNumber"));
    title->setMaximumHeight(kTitleHeight);
    m_phone = LoginWidgets::phoneEdit(card, tr("Please enter account"));
    m_code = LoginWidgets::digitsEdit(card, "lineEditCode", tr("Please Enter Verify Code"), kSmsCodeLength);
    m_getCode = new CTimerButton(card);
    m_getCode->setObjectName(QStringLiteral("btnGetCode"));
    m_getCode->setText(tr("Get Code"));
    m_getCode->setFixedSize(66, 30);
    m_getCode->setCursor(Qt::PointingHandCursor);
    m_getCode->setAutoDefault(false);
    // This button and the bind button start disabled by hand, because textChanged does not fire
    // for fields that are empty from the start.
    m_getCode->setEnabled(false);
    m_error = LoginWidgets::errorLine(card);
    m_error->setMinimumHeight(kErrorHeight);
    // errorLine fixed the height at 14 pixels. Lifting the maximum, with word wrap on, lets a long
    // text take several lines and the card grow with it.
    m_error->setMaximumHeight(QWIDGETSIZE_MAX);
    m_error->setWordWrap(true);
    m_confirm = LoginWidgets::button(card, "btnConfirm", tr("Bind"));
    m_confirm->setFixedSize(92, 30);
    m_confirm->setEnabled(false);

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(6);
    codeRow->addWidget(m_code);
    codeRow->addWidget(m_getCode);
    column->addWidget(title);
    column->addWidget(m_phone);
    column->addLayout(codeRow);
    column->addWidget(m_error);
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);

    // The stretches above and below share the free space, so the card stays centred when its
    // height changes.
    auto *centre = new QVBoxLayout(background);
    centre->addStretch();
    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();
}

void Widget_BindWechat::applyConfirmRule()
{
    // Only emptiness is checked here: one digit in each field enables the button, and the
    // service's reply decides whether the values are right.
    m_confirm->setEnabled(!m_phone->text().isEmpty() && !m_code->text().isEmpty());
}

void Widget_BindWechat::onPhoneChanged(const QString &text)
{
    applyConfirmRule();
    // During a count-down the button stays disabled even when an edit completes the 11 digits;
    // onCountdownEnded enables it then. With 10 digits it is disabled in either case.
    m_getCode->setEnabled(text.size() == Widget_SmsCodePage::kPhoneLength && !m_getCode->isCounting());
    m_error->clear();
}

void Widget_BindWechat::onCodeChanged()
{
    applyConfirmRule();
    m_error->clear();
}

// The service texts a code only with a picture code of the dialog's uuid;
// this page shows none, so it fetches one and sends it back at once.
void Widget_BindWechat::onGetCodeClicked()
{
    // The button's own click slot has run before this one, so the count-down is already on.
    // Disabling the button keeps a second click from sending another request until sig_timeout.
    m_getCode->setEnabled(false);
    // The SMS code is what the user types next, and the button just disabled can no longer hold
    // the focus.
    m_code->setFocus(Qt::OtherFocusReason);
    const SmsCodeRequest::PictureAnswer picture = SmsCodeRequest::fetchPictureCode(m_uuid);
    if (!picture.error.isEmpty()) {
        // The count-down goes on after a failure, so the next attempt waits for its end.
        m_error->setText(picture.error);
        return;
    }
    const T_Http_S head = SmsCodeRequest::sendSmsCode(m_phone->text(), picture.code, m_uuid);
    if (head.code != kReplySuccess)
        m_error->setText(loginReplyText(head));
}

void Widget_BindWechat::onCountdownEnded()
{
    // The phone may have been edited during the count-down, so its length is checked afresh.
    // CTimerButton has already reset itself when it emits sig_timeout, so later edits are judged
    // by length alone.
    m_getCode->setEnabled(m_phone->text().size() == Widget_SmsCodePage::kPhoneLength);
}

void Widget_BindWechat::onConfirmClicked()
{
    TC_Author_WxBindPhone request;
    request.phone = m_phone->text();
    request.code = m_code->text();
    TS_Author_Login reply;
    CJobManager::instance()->author_wxBindPhone(request, reply);
    // On a failure both fields keep their contents and the button stays enabled, so the user can
    // correct a digit and try again.
    if (reply.head.code != kReplySuccess) {
        m_error->setText(loginReplyText(reply.head));
        return;
    }
    m_error->clear();
    // Reached only after a successful reply. The sign-in dialog makes the same call after a WeChat
    // sign-in, so both ways end in restoreLogin.
    CJobManager::instance()->restoreLogin();
}
