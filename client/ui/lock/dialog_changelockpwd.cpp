/*
 * Runs a single password form in three modes. buildForm always creates all the rows, and applyMode
 * then hides those the mode does not need and sets the title and height. Confirming goes through
 * onConfirm, which checks the old password, then the new pair, and accepts only if neither step
 * finds a fault; otherwise the dialog stays open with a message. The old password is compared with
 * the one in the shared settings, while the new one is only handed out through newPassword().
 */
#include "ui/lock/dialog_changelockpwd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/lockpassword.h"
#include "manager/cpublicmanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cbusycursor.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
// The placeholder texts also mention 8 characters, so the limit and those texts have to change
// together.
constexpr int kMaxPasswordLength = 8;
constexpr double kShadowBlur = 15.0;
constexpr int kWidth = 428;
}

Dialog_ChangeLockPwd::Dialog_ChangeLockPwd(int mode, QWidget *parent)
    : QDialog(parent)
    , m_store(CPublicManager::instance())
    , m_mode(mode)
    , m_scale(DPIAdapter::instance()->scale())
{
    // buildForm creates the widgets that applyMode and the connections below work on, so it has to
    // come first.
    buildForm();
    applyMode();
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, kShadowBlur);
    // This replaces the name given to the background in buildForm, so style rules must use the new
    // one.
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    for (QLineEdit *edit : {m_original, m_new, m_confirm})
        edit->setMaxLength(kMaxPasswordLength);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &Dialog_ChangeLockPwd::onConfirm);
}

Dialog_ChangeLockPwd::~Dialog_ChangeLockPwd() = default;

// Returns the field and hands the label back through labelOut, which must not be null. Both become
// children of m_background, so that has to be set beforehand.
QLineEdit *Dialog_ChangeLockPwd::passwordRow(const QString &labelName, const QString &label, const QString &editName,
                                             const QString &placeholder, QLabel **labelOut)
{
    *labelOut = new QLabel(label, m_background);
    (*labelOut)->setObjectName(labelName);
    auto *edit = new QLineEdit(m_background);
    edit->setObjectName(editName);
    edit->setFixedSize(220, 26);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(placeholder);
    return edit;
}

void Dialog_ChangeLockPwd::buildForm()
{
    setObjectName(QStringLiteral("Dialog_ChangeLockPwd"));
    CFramedForm form(this, QStringLiteral("Dialog_ChangeLockPwdBg"));
    m_background = form.background();
    auto *column = form.column();
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(10);
    m_titleBar = form.addTitleBar(45);

    auto *rows = new QGridLayout;
    rows->setContentsMargins(40, 10, 40, 0);
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(12);
    m_original = passwordRow(QStringLiteral("labelOriginal"), tr("原始密码"), QStringLiteral("lineEditOriginal"),
                             tr("请输入原始密码"), &m_originalLabel);
    m_new = passwordRow(QStringLiteral("labelNew"), tr("新密码"), QStringLiteral("lineEditNew"),
                        tr("请输入8位以内新密码"), &m_newLabel);
    m_confirm = passwordRow(QStringLiteral("labelConfirm"), tr("确认新密码"), QStringLiteral("lineEditConfirm"),
                            tr("请再次输入8位以内新密码"), &m_confirmLabel);
    int row = 0;
    // Labels go into column 0 and fields into column 1, in the order original, new, confirm.
    for (const auto &pair : {qMakePair(m_originalLabel, m_original), qMakePair(m_newLabel, m_new),
                             qMakePair(m_confirmLabel, m_confirm)}) {
        rows->addWidget(pair.first, row, 0, Qt::AlignRight);
        rows->addWidget(pair.second, row, 1);
        ++row;
    }
    column->addLayout(rows);

    m_error = new QLabel(m_background);
    m_error->setObjectName(QStringLiteral("labelError"));
    m_error->setAlignment(Qt::AlignCenter);
    column->addWidget(m_error);
    column->addStretch(1);

    m_cancel = new QPushButton(tr("取消"), m_background);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_ok = new QPushButton(tr("确定"), m_background);
    m_ok->setObjectName(QStringLiteral("btnConfirm"));
    form.addButtonRow({m_cancel, m_ok});
}

void Dialog_ChangeLockPwd::applyMode()
{
    struct ModeForm
    {
        QString title;
        int height;
        bool original;
        bool newRows;
    };
    // Indexed by mode, so the order must follow kCreate 0, kChange 1 and kVerify 2. Heights are
    // for a scale of 1.0: changing a password at 1.25 gives 268 * 1.25 = 335.
    const ModeForm forms[] = {
        {tr("Creat password"), 236, false, true},
        {tr("Change password"), 268, true, true},
        {tr("Verify password"), 204, true, false},
    };
    // The bound keeps the index inside the table: -1 would pick the first form and 7 the last.
    const ModeForm &form = forms[qBound(kCreate, m_mode, kVerify)];
    // Heights grow by the factor with the fonts; the outer margins do not.
    setFixedSize(kWidth, int(form.height * m_scale));
    m_titleBar->setTitle(form.title);
    m_originalLabel->setVisible(form.original);
    m_original->setVisible(form.original);
    for (QWidget *widget : {static_cast<QWidget *>(m_newLabel), static_cast<QWidget *>(m_new),
                            static_cast<QWidget *>(m_confirmLabel), static_cast<QWidget *>(m_confirm)})
        widget->setVisible(form.newRows);
}

// Returns the text as typed, which stays in the field after accepting until clearInputs runs.
QString Dialog_ChangeLockPwd::newPassword() const
{
    return m_new->text();
}

void Dialog_ChangeLockPwd::clearInputs()
{
    for (QLineEdit *edit : {m_original, m_new, m_confirm})
        edit->clear();
    m_error->clear();
}

// An empty result means the new password may be used. The first failing check decides the message,
// so an empty field is reported before a mismatch; "abc" against "abd" gives the mismatch text.
// Verifying has no new password and passes at once.
QString Dialog_ChangeLockPwd::newPasswordMessage() const
{
    if (m_mode == kVerify)
        return QString();
    if (m_new->text().isEmpty())
        return tr("Please enter new password");
    if (m_confirm->text().isEmpty())
        return tr("Please enter confirm password");
    if (m_new->text() != m_confirm->text())
        return tr("Two different passwords");
    return QString();
}

// The old password is asked about before the new one.
void Dialog_ChangeLockPwd::onConfirm()
{
    // Creating skips this step, as its form does not show the original field.
    if (m_mode != kCreate) {
        if (m_original->text().isEmpty()) {
            m_error->setText(tr("Please enter the original password"));
            return;
        }
        // The object lives to the end of the enclosing block, so it spans the password check and
        // ends on the failure return too.
        const CBusyCursor busy;
        if (!checkAndUpgradeLockPassword(m_original->text(), m_store->userConf.system.pwdLockPwd)) {
            m_error->setText(tr("The original password is incorrect"));
            return;
        }
    }
    const QString message = newPasswordMessage();
    if (!message.isEmpty()) {
        m_error->setText(message);
        return;
    }
    // Removes the message of an earlier failed attempt, so it is not still there if the dialog is
    // shown again.
    m_error->clear();
    accept();
}
