/*
 * Asks for the lock password and records how the prompt ended. There are three endings: a correct
 * password accepts the dialog, while closing it and confirming a forgotten password both reject
 * it. m_unlockResult is therefore set before each accept or reject, as the dialog code alone
 * cannot tell the last two apart. Typing drives the confirm button and clears an old error; a
 * wrong password leaves the prompt open for another try.
 */
#include "ui/lock/dialog_unlock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/lockpassword.h"
#include "manager/cpublicmanager.h"
#include "ui/common/cbusycursor.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/common/rzmessagebox.h"

namespace {
constexpr int kMaxPasswordLength = 8;
constexpr double kShadowBlur = 15.0;

// The button is created hidden and takes no room in the header while it stays so. Push buttons
// inside a dialog are auto-default unless told otherwise, which would let them react to Enter.
QPushButton *hiddenMacButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(12, 12);
    button->setAutoDefault(false);
    button->hide();
    return button;
}
}

Dialog_Unlock::Dialog_Unlock(QWidget *parent)
    : QDialog(parent)
    , m_store(CPublicManager::instance())
{
    // Everything below works on the widgets made here, so this call must stay first.
    buildForm();
    setWindowTitle(tr("coded lock"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, kShadowBlur);
    DPIAdapter::instance()->scaleWidget(m_background);

    // Enter belongs to the password check alone, never to a button.
    for (QPushButton *button : {m_close, m_forgot, m_confirm})
        button->setAutoDefault(false);
    // The result is stored first because reject() ends the dialog, after which the caller may read
    // it.
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_unlockResult = kClosed;
        reject();
    });
    connect(m_confirm, &QPushButton::clicked, this, &Dialog_Unlock::onConfirm);
    // textEdited reports only the user's own edits, not changes made from code, which is why
    // resetInput updates the confirm button itself.
    connect(m_password, &QLineEdit::textEdited, this, &Dialog_Unlock::onTextEdited);
    connect(m_forgot, &QPushButton::clicked, this, &Dialog_Unlock::onForgotPassword);
}

Dialog_Unlock::~Dialog_Unlock() = default;

void Dialog_Unlock::buildForm()
{
    setObjectName(QStringLiteral("Dialog_Unlock"));
    setFixedSize(348, 442);
    CFramedForm form(this, QStringLiteral("CommonWidgetBg"));
    m_background = form.background();
    auto *column = form.column();
    column->setContentsMargins(14, 12, 14, 24);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(hiddenMacButton("btnCloseMac", m_background));
    header->addWidget(hiddenMacButton("btnMinMac", m_background));
    header->addWidget(hiddenMacButton("btnMaxMac", m_background));
    auto *icon = new QLabel(m_background);
    icon->setObjectName(QStringLiteral("labelIcon"));
    icon->setFixedSize(20, 20);
    header->addWidget(icon);
    auto *product = new QLabel(tr("羽笺写作"), m_background);
    product->setObjectName(QStringLiteral("labelOv"));
    header->addWidget(product);
    header->addStretch(1);
    m_close = new QPushButton(m_background);
    m_close->setObjectName(QStringLiteral("btn_close_popup"));
    m_close->setFixedSize(20, 20);
    m_close->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_close);
    column->addLayout(header);

    auto *picture = new QLabel(m_background);
    picture->setObjectName(QStringLiteral("labelPixmap"));
    picture->setFixedSize(175, 175);
    column->addWidget(picture, 0, Qt::AlignHCenter);

    m_password = new QLineEdit(m_background);
    m_password->setObjectName(QStringLiteral("lineEditPwd"));
    m_password->setFixedSize(220, 26);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setPlaceholderText(tr("请输入密码锁"));
    column->addWidget(m_password, 0, Qt::AlignHCenter);

    m_error = new QLabel(m_background);
    m_error->setObjectName(QStringLiteral("labelError"));
    m_error->setAlignment(Qt::AlignCenter);
    column->addWidget(m_error);

    m_forgot = new QPushButton(tr("忘记密码锁"), m_background);
    m_forgot->setObjectName(QStringLiteral("btnForgotPwd"));
    m_forgot->setMinimumSize(66, 20);
    m_forgot->setFlat(true);
    m_forgot->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_forgot, 0, Qt::AlignHCenter);

    m_confirm = new QPushButton(tr("确定"), m_background);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_confirm->setFixedSize(92, 30);
    // Matches the empty field at the start; onTextEdited enables the button with the first
    // character.
    m_confirm->setEnabled(false);
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);
}

// Prepares the prompt for another use. Clearing the field from code does not reach onTextEdited,
// so the button's state is worked out again here.
void Dialog_Unlock::resetInput()
{
    m_error->clear();
    m_password->clear();
    m_confirm->setEnabled(!m_password->text().isEmpty());
}

void Dialog_Unlock::onTextEdited(const QString &text)
{
    m_confirm->setEnabled(!text.isEmpty());
    m_error->clear();
}

void Dialog_Unlock::onConfirm()
{
    // A password an earlier version kept in the clear is kept as a digest
    // from now on; the next save of the settings row writes it.
    const CBusyCursor busy;
    // The stored value is passed in directly, so that the conversion described above can replace
    // it. On a mismatch the typed text stays in the field and the message remains until the next
    // edit.
    if (!checkAndUpgradeLockPassword(m_password->text(), m_store->userConf.system.pwdLockPwd)) {
        m_error->setText(tr("wrong password"));
        return;
    }
    m_unlockResult = kUnlocked;
    accept();
}

void Dialog_Unlock::onForgotPassword()
{
    const int answer = RzMessageBox::warning(this, tr("Forget Password"),
                                             tr("log out of your account, reset the password."), tr("Ok"),
                                             tr("Cancel"), 0);
    // Answer 0 stands for the first button, Ok. With any other answer the prompt simply stays
    // open.
    if (answer != 0)
        return;
    // Nothing is logged out or reset here; kForgotten leaves that to whoever reads the result.
    m_unlockResult = kForgotten;
    reject();
}

// Escape never closes the prompt; Enter checks the password first.
void Dialog_Unlock::keyPressEvent(QKeyEvent *event)
{
    // The return has to come before the base class call, because QDialog rejects the dialog on
    // Escape.
    if (event->key() == Qt::Key_Escape)
        return;
    // Return is the main key and Enter the one on the keypad; both count. The line edit passes
    // them on to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onConfirm();
    // The base class would click a default button on Enter. Auto-default is off for the buttons
    // made here, so the password is not checked a second time.
    QDialog::keyPressEvent(event);
}
