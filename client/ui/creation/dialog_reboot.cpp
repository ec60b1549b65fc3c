/*
 * Lays out a prompt and three exclusive radio buttons, and closes with acceptance when the confirm
 * button is clicked. The choice lives only in the button group, whose ids double as the action
 * numbers, so a caller reads checkedAction() after the dialog is accepted.
 */
#include "ui/creation/dialog_reboot.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Dialog_Reboot::Dialog_Reboot(QWidget *parent)
    : EditorDialog("Dialog_Reboot", QSize(354, 208), parent)
{
    buildForm();
    connect(confirmButton(), &QPushButton::clicked, this, &QDialog::accept);
    finishFrame(tr("Reboot"));
}

Dialog_Reboot::~Dialog_Reboot() = default;

int Dialog_Reboot::checkedAction() const
{
    // The group would answer -1 with nothing checked, but buildForm() checks the first button and
    // an exclusive group keeps one checked.
    return m_choices->checkedId();
}

void Dialog_Reboot::buildForm()
{
    auto *column = new QVBoxLayout(content());
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    column->setSpacing(20);
    column->setContentsMargins(20, 20, 0, 20);
    auto *prompt = new QLabel(QStringLiteral("请选择对应操作（重启后仍将进入小黑屋模式）"), content());
    prompt->setObjectName(QStringLiteral("label_2"));
    prompt->setAlignment(Qt::AlignCenter);
    column->addWidget(prompt);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(40);
    row->addStretch();
    m_choices = new QButtonGroup(this);
    m_choices->setObjectName(QStringLiteral("buttonGroup"));
    m_choices->setExclusive(true);
    const std::pair<const char *, QString> choices[] = {
        {"radioButton_shutdown", QStringLiteral("关机")},
        {"radioButton_reboot", QStringLiteral("重启")},
        {"radioButton_sleep", QStringLiteral("睡眠")},
    };
    // Ids follow the table's order, 0 to 2, and are what checkedAction() returns, so reordering
    // the entries changes the action a caller sees.
    int id = 0;
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(choice.second, content());
        button->setObjectName(QLatin1String(choice.first));
        button->setCursor(Qt::PointingHandCursor);
        m_choices->addButton(button, id++);
        row->addWidget(button);
    }
    row->addStretch();
    // Needs the loop above to have run: before it the group has no button with id 0.
    m_choices->button(0)->setChecked(true);
    column->addLayout(row);
    addButtons(column, "horizontalLayout_3");
}
