/*
 * Takes a writing goal, either words or minutes, and turns it into the lock record of the user's
 * configuration. The radio button pressed decides which field is open; the other is set to 0 and
 * disabled, so at most one goal is ever above zero. The confirm button opens on typing, while the
 * limits are tested on confirming. A valid goal is written to the shared record first, then handed
 * to the job manager, and the dialog accepts.
 */
#include "ui/creation/dialog_writinglock.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/userrecords.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"

namespace {
// These ids serve as button ids, grid rows and indexes into the field array in buildForm(), so
// they must match the order of its table.
constexpr int kWordsId = 0;
constexpr int kMinutesId = 1;
constexpr int kFewestMinutes = 10;
constexpr int kMostMinutes = 1440;
constexpr int kFewestWords = 1000;
constexpr int kMostWords = 200000;
constexpr int kToastMs = 1000;

const QString kRules = QStringLiteral(
    "1、点击确定后立即启动; \n2、码字页面将会自动锁定，无法打开电脑其他页面; \n"
    "3、锁定后，码字字数(粘贴复制乱码不算字数)、时间 (不计空闲时间)达到该数值时将立即解锁; \n"
    "4、否则无论关机还是重启都不会解锁，请谨慎设置！");
}

Dialog_WritingLock::Dialog_WritingLock(QWidget *parent)
    : EditorDialog("Dialog_WritingLock", QSize(380, 446), parent)
{
    buildForm();
    // Admits digits only, so neither a sign nor a decimal point can be typed.
    const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    for (QLineEdit *field : {m_words, m_minutes}) {
        field->setValidator(new QRegularExpressionValidator(digits, field));
        // textEdited skips changes made by code. The "0" that onKindPressed() writes into the
        // other field therefore cannot enable the button again.
        connect(field, &QLineEdit::textEdited, this,
                [this](const QString &text) { confirmButton()->setEnabled(!text.isEmpty()); });
    }
    confirmButton()->setEnabled(false);
    m_kinds->button(kWordsId)->setChecked(true);
    // Matches the words choice checked above: only the chosen kind's field takes input.
    m_minutes->setEnabled(false);
    connect(m_kinds, &QButtonGroup::idPressed, this, &Dialog_WritingLock::onKindPressed);
    connect(confirmButton(), &QPushButton::clicked, this, &Dialog_WritingLock::onConfirm);
    finishFrame(tr("Lock"));
}

Dialog_WritingLock::~Dialog_WritingLock() = default;

void Dialog_WritingLock::onKindPressed(int id)
{
    // The signal comes at the press, before the radio button is checked on release, so the choice
    // is taken from the id and not from checkedId().
    QLineEdit *chosen = id == kMinutesId ? m_minutes : m_words;
    QLineEdit *other = id == kMinutesId ? m_words : m_minutes;
    chosen->setEnabled(true);
    // onConfirm() stores both fields, so the goal not chosen has to read 0.
    other->setText(QStringLiteral("0"));
    other->setEnabled(false);
    // Whatever the field holds, the user has to type in it after pressing a kind before confirming
    // is possible.
    confirmButton()->setEnabled(false);
}

// A lock whose row cannot be written still holds for this run: the store's
// record is what every window asks.
void Dialog_WritingLock::onConfirm()
{
    const bool minutes = m_kinds->checkedId() == kMinutesId;
    // toInt() gives 0 for an empty text or a number too large for int, such as 99999999999, and 0
    // lies below both minimums.
    const int goal = (minutes ? m_minutes : m_words)->text().toInt();
    // Both ends are inclusive: 10 and 1440 minutes pass, as do 1000 and 200000 words, while 999
    // words is refused.
    const bool valid = minutes ? goal >= kFewestMinutes && goal <= kMostMinutes
                               : goal >= kFewestWords && goal <= kMostWords;
    if (!valid) {
        CUiManager::instance()->showErrorTips(minutes ? tr("Lock time: minimum 10 minutes, maximum 24 hours")
                                                      : tr("Lock words minimum 1000, maximum 200,000"),
                                              kToastMs);
        return;
    }
    CPublicManager *store = CPublicManager::instance();
    // A reference into the shared configuration, so the assignments below take effect at once,
    // before setLock() is called.
    T_WritingLock &lock = store->userConf.lock;
    // The stored type is not the button id: words has id 0 and type 1, minutes id 1 and type 2. A
    // goal of 5000 words is stored as type 1, time 0, words 5000.
    lock.lockType = minutes ? 2 : 1;
    lock.lockTime = m_minutes->text().toInt();
    lock.lockWords = m_words->text().toInt();
    CJobManager::instance()->setLock(store->authorInfo.uid, &lock);
    accept();
}

void Dialog_WritingLock::buildForm()
{
    auto *column = new QVBoxLayout(content());
    column->setObjectName(QStringLiteral("layoutContent"));
    column->setSpacing(16);
    column->setContentsMargins(16, 30, 16, 20);
    auto *rules = new QPlainTextEdit(kRules, content());
    rules->setObjectName(QStringLiteral("plainTextEdit"));
    rules->setMinimumHeight(104);
    rules->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rules->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rules->setReadOnly(true);
    // Disabling goes further than read-only: the text takes no focus and cannot be selected.
    rules->setEnabled(false);
    column->addWidget(rules);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    column->addLayout(grid);
    m_kinds = new QButtonGroup(this);
    m_kinds->setObjectName(QStringLiteral("buttonGroup"));
    m_kinds->setExclusive(true);
    struct GoalRow {
        const char *choiceName;
        QString choice;
        const char *fieldName;
        const char *unitName;
        QString unit;
    };
    // Words first, minutes second: the row number becomes the button's id and the field's index,
    // which the two assignments after the loop rely on.
    const GoalRow rows[] = {
        {"radioButtonWords", QStringLiteral("输入锁定字数"), "lineEditWords", "label", QStringLiteral("字")},
        {"radioButtonTime", QStringLiteral("输入码字时间"), "lineEditTime", "label_2", QStringLiteral("分钟")},
    };
    QLineEdit *fields[2] = {};
    for (int row = 0; row < 2; ++row) {
        auto *button = new QRadioButton(rows[row].choice, content());
        button->setObjectName(QLatin1String(rows[row].choiceName));
        button->setCursor(Qt::PointingHandCursor);
        m_kinds->addButton(button, row);
        fields[row] = new QLineEdit(QStringLiteral("0"), content());
        fields[row]->setObjectName(QLatin1String(rows[row].fieldName));
        fields[row]->setFixedSize(118, 22);
        auto *unit = new QLabel(rows[row].unit, content());
        unit->setObjectName(QLatin1String(rows[row].unitName));
        grid->addWidget(button, row, 0);
        grid->addWidget(fields[row], row, 1);
        grid->addWidget(unit, row, 2);
    }
    m_words = fields[kWordsId];
    m_minutes = fields[kMinutesId];
    column->addStretch();
    addButtons(column, "btnLayout");
}
