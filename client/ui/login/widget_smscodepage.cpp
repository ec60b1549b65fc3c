/*
 * Runs the form shared by the pages that set a password with the help of an SMS code. getCode()
 * comes first: it stores the uuid and the picture code that typed input is compared with. A
 * matching picture code and a full phone number enable the SMS button; the SMS code and both
 * passwords then enable the action button. Its click calls the derived page's send() and, on
 * success, emits the success text and later calls fillIn(). Edits rerun applyCodeRule() and
 * applyActionRule(), so the button states follow the fields.
 */
#include "ui/login/widget_smscodepage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "ui/common/verificationcodelabel.h"
#include "ui/login/ctimerbutton.h"
#include "ui/login/loginreplytext.h"
#include "ui/login/loginwidgets.h"
#include "ui/login/smscoderequest.h"

namespace {
constexpr int kPictureCodeLength = 4;
constexpr int kSmsCodeLength = 10;
constexpr int kMaxPasswordLength = 16;
constexpr int kFillInDelayMs = 1000;
const QString kFocusedFrame = QStringLiteral("#widgetCode{border: 1px solid #51A8FF;}");
const QString kRestingFrame = QStringLiteral("#widgetCode{border: 1px solid #CED4E4;}");
}

Widget_SmsCodePage::Widget_SmsCodePage(const QString &title, const char *actionName, const QString &actionText,
                                       QWidget *parent)
    : QWidget(parent)
{
    // Title and action texts arrive as arguments; a virtual call from this constructor would not
    // reach the derived page yet.
    buildForm(title, actionName, actionText);
    connect(m_phone, &QLineEdit::textChanged, this, &Widget_SmsCodePage::onPhoneChanged);
    connect(m_pictureInput, &QLineEdit::textChanged, this, &Widget_SmsCodePage::onPictureCodeChanged);
    for (QLineEdit *field : {m_smsCode, m_password, m_repeat})
        connect(field, &QLineEdit::textChanged, this, &Widget_SmsCodePage::onActionFieldChanged);
    // A click on the picture asks for a new one under the same uuid.
    connect(m_picture, &VerificationCodeLabel::sigClicked, this, [this] { getCode(m_uuid); });
    connect(m_getCode, &CTimerButton::clicked, this, &Widget_SmsCodePage::onGetCodeClicked);
    connect(m_getCode, &CTimerButton::sig_timeout, this, &Widget_SmsCodePage::onCountdownEnded);
    connect(m_action, &QPushButton::clicked, this, &Widget_SmsCodePage::onActionClicked);
    connect(m_gotoLogin, &QPushButton::clicked, this, [this] { emit sig_toggle(0); });
    // Lets eventFilter() see the focus changes of the SMS field, which it needs to recolour the
    // surrounding frame.
    m_smsCode->installEventFilter(this);
    applyCodeRule();
    applyActionRule();
}

Widget_SmsCodePage::~Widget_SmsCodePage() = default;

void Widget_SmsCodePage::buildForm(const QString &title, const char *actionName, const QString &actionText)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("widgetContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 30, 0, 16);
    column->setSpacing(12);

    QLabel *heading = LoginWidgets::label(m_content, "labelTitle", title);
    m_phone = LoginWidgets::phoneEdit(m_content, tr("Please enter account"));
    m_pictureInput = LoginWidgets::lineEdit(m_content, "lineEditCodeV", QStringLiteral("请输入验证码"),
                                            kPictureCodeLength);
    m_picture = new VerificationCodeLabel(m_content);
    m_picture->setObjectName(QStringLiteral("labelCodeV"));
    m_picture->setMinimumWidth(66);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_codeFrame = new QWidget(m_content);
    m_codeFrame->setObjectName(QStringLiteral("widgetCode"));
    m_codeFrame->setAttribute(Qt::WA_StyledBackground);
    m_codeFrame->setStyleSheet(kRestingFrame);
    m_smsCode = LoginWidgets::lineEdit(m_codeFrame, "lineEditCode", tr("Please Enter Verify Code"), kSmsCodeLength);
    m_getCode = new CTimerButton(m_codeFrame);
    m_getCode->setObjectName(QStringLiteral("btnGetCode"));
    m_getCode->setText(tr("Get Code"));
    m_getCode->setFixedWidth(66);
    m_getCode->setCursor(Qt::PointingHandCursor);
    m_getCode->setAutoDefault(false);
    m_password = LoginWidgets::passwordEdit(m_content, "lineEditPwd", tr("Please enter 8-16 bit password"),
                                            kMaxPasswordLength);
    m_repeat = LoginWidgets::passwordEdit(m_content, "lineEditPwdV", tr("Please enter 8-16 bit password again"),
                                          kMaxPasswordLength);
    m_error = LoginWidgets::errorLine(m_content);
    m_action = LoginWidgets::button(m_content, actionName, actionText);
    m_gotoLogin = LoginWidgets::button(m_content, "btnGotoLogin", tr("GotoLogin"));

    auto *pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(8);
    pictureRow->addWidget(m_pictureInput);
    pictureRow->addWidget(m_picture);
    auto *codeRow = new QHBoxLayout(m_codeFrame);
    // One pixel on each side keeps the field and the button off the frame's 1px border, which they
    // would otherwise cover.
    codeRow->setContentsMargins(1, 1, 1, 1);
    codeRow->setSpacing(0);
    codeRow->addWidget(m_smsCode);
    codeRow->addWidget(m_getCode);
    m_links = new QHBoxLayout;
    // The stretch keeps the login link on the right; what derived pages insert before it ends up
    // on the left.
    m_links->addStretch();
    m_links->addWidget(m_gotoLogin);

    column->addWidget(heading);
    column->addWidget(m_phone);
    column->addLayout(pictureRow);
    column->addWidget(m_codeFrame);
    column->addWidget(m_password);
    column->addWidget(m_repeat);
    column->addWidget(m_error);
    column->addWidget(m_action);
    column->addLayout(m_links);
    column->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(m_content);
    row->addStretch();
    DPIAdapter::instance()->scaleWidget(m_content);
}

QString Widget_SmsCodePage::passwordText() const { return m_password->text(); }

void Widget_SmsCodePage::getCode(const QString &uuid)
{
    // Stored before the fetch, so that a click on the picture can try again with this uuid after a
    // failure.
    m_uuid = uuid;
    const SmsCodeRequest::PictureAnswer fetched = SmsCodeRequest::fetchPictureCode(uuid);
    // After a failed fetch the previous code and its picture stay, and typed codes are still
    // compared with that one.
    if (!fetched.error.isEmpty()) {
        showError(fetched.error);
        return;
    }
    m_code = fetched.code;
    // A code that is not four characters stays undrawn, yet it is the one typed
    // codes are compared with.
    m_picture->setCode(m_code);
}

void Widget_SmsCodePage::applyCodeRule()
{
    // Needs 11 characters in the phone field, no running count-down and an exact match with the
    // stored code; the comparison is case-sensitive, so "ab1C" does not pass for "ab1c".
    m_getCode->setEnabled(m_phone->text().size() == kPhoneLength && !m_getCode->isCounting()
                          && m_pictureInput->text() == m_code);
}

void Widget_SmsCodePage::applyActionRule()
{
    // Checks lengths only: two different passwords of 8 characters enable the button, and the
    // mismatch is reported on the click. The phone number need not be complete here, unlike in
    // applyCodeRule().
    m_action->setEnabled(m_password->text().size() >= kMinPasswordLength && !m_smsCode->text().isEmpty()
                         && m_repeat->text().size() >= kMinPasswordLength && !m_phone->text().isEmpty());
}

void Widget_SmsCodePage::showError(const QString &text) { m_error->setText(text); }

void Widget_SmsCodePage::onPhoneChanged()
{
    // The phone number takes part in both rules; the picture code counts only for the first, the
    // SMS code and the passwords only for the second.
    applyCodeRule();
    applyActionRule();
    m_error->clear();
}

void Widget_SmsCodePage::onPictureCodeChanged()
{
    applyCodeRule();
    m_error->clear();
}

void Widget_SmsCodePage::onActionFieldChanged()
{
    applyActionRule();
    m_error->clear();
}

void Widget_SmsCodePage::onCountdownEnded()
{
    // The conditions of applyCodeRule() without the isCounting() test, since the signal itself
    // announces the end of the count-down. The fields are looked at again because they may have
    // been edited meanwhile.
    m_getCode->setEnabled(m_phone->text().size() == kPhoneLength && m_pictureInput->text() == m_code);
}

void Widget_SmsCodePage::onGetCodeClicked()
{
    if (m_phone->text().size() != kPhoneLength)
        return;
    // Disabled for the whole count-down, whatever the reply.
    m_getCode->setEnabled(false);
    m_smsCode->setFocus();
    // The stored picture code goes out with the stored uuid; the text in the input field is not
    // sent.
    const T_Http_S head = SmsCodeRequest::sendSmsCode(m_phone->text(), m_code, m_uuid);
    if (head.code == kReplySuccess)
        m_error->clear();
    else
        showError(loginReplyText(head));
}

void Widget_SmsCodePage::onActionClicked()
{
    // Compared before send(), so a mismatch never leaves as a request.
    if (m_password->text() != m_repeat->text()) {
        m_lastError = tr("The two passwords do not match");
        showError(m_lastError);
        return;
    }
    // Copied because fillIn() runs a second later, when the field may hold another number.
    const QString phone = m_phone->text();
    const T_Http_S head = send(phone, m_smsCode->text(), m_password->text());
    if (head.code != kReplySuccess) {
        showError(loginReplyText(head));
        return;
    }
    m_error->clear();
    emit sig_tips(successText());
    // Leaving the page within the second cancels the fill-in, not the toast.
    QTimer::singleShot(kFillInDelayMs, this, [this, phone] {
        // With the page as the timer's context the call is dropped if the page is destroyed first;
        // this test covers a page that still exists but was switched away.
        if (isVisible())
            fillIn(phone);
    });
}

bool Widget_SmsCodePage::eventFilter(QObject *watched, QEvent *event)
{
    // The colour is set on the frame, not on the field, because the border encloses the field and
    // the SMS button together.
    if (watched == m_smsCode && event->type() == QEvent::FocusIn)
        m_codeFrame->setStyleSheet(kFocusedFrame);
    else if (watched == m_smsCode && event->type() == QEvent::FocusOut)
        m_codeFrame->setStyleSheet(kRestingFrame);
    // The base returns false, so the field still receives the event; returning true would swallow
    // its own focus handling.
    return QWidget::eventFilter(watched, event);
}
