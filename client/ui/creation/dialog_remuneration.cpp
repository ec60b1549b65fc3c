/*
 * Edits one pay rate in a short text field and accepts it only within fixed limits. A caller may
 * put in the present rate with setRemuneration(), and reads remuneration() after acceptance. Each
 * change of the text clears the error line and enables the confirm button unless the field is
 * empty; the range itself is tested on confirming.
 */
#include "ui/creation/dialog_remuneration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int kRateLength = 5;
// The lowest rate is 0.01 as single precision reads it, so 0.01 itself passes.
constexpr double kLowestRateExclusive = 0.0099999998;
constexpr double kHighestRate = 10000.0;
}

Dialog_Remuneration::Dialog_Remuneration(QWidget *parent)
    : EditorDialog("Dialog_Remuneration", QSize(310, 200), parent)
{
    buildForm();
    // Digits and dots may come in any order, so "1.2.3" can be typed. It converts to 0, which
    // onConfirm() refuses.
    m_rate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]+$")), m_rate));
    confirmButton()->setEnabled(false);
    // textChanged also fires for setText(), so a rate put in by setRemuneration() enables the
    // button without any typing.
    connect(m_rate, &QLineEdit::textChanged, this, [this](const QString &text) {
        confirmButton()->setEnabled(!text.isEmpty());
        m_error->clear();
    });
    connect(confirmButton(), &QPushButton::clicked, this, &Dialog_Remuneration::onConfirm);
    finishFrame(tr("Remuneration"));
}

Dialog_Remuneration::~Dialog_Remuneration() = default;

void Dialog_Remuneration::setRemuneration(double rate)
{
    QString text = QString::number(rate, 'f', 2);
    // Drops decimals while the text is too long and its value stays the same. 100 goes from
    // "100.00" to "100.0" and stops at five characters; 1234.5 stops at "1234.5", because no
    // decimals would alter it.
    for (int decimals = 1; text.size() > kRateLength && decimals >= 0; --decimals) {
        const QString shorter = QString::number(rate, 'f', decimals);
        if (shorter.toDouble() != text.toDouble())
            break;
        text = shorter;
    }
    // Must precede setText(), which cuts text to the limit in force. For "1234.5" the limit rises
    // to 6.
    m_rate->setMaxLength(qMax(kRateLength, text.size()));
    m_rate->setText(text);
}

double Dialog_Remuneration::remuneration() const
{
    return m_rate->text().toDouble();
}

void Dialog_Remuneration::onConfirm()
{
    const double rate = remuneration();
    // The upper limit is inclusive, so 10000 passes. A refused rate leaves the dialog open with
    // the typed text in place.
    if (rate <= kLowestRateExclusive || rate > kHighestRate) {
        m_error->setText(QStringLiteral("稿费设置范围:0.01元 - 10000元"));
        return;
    }
    accept();
}

void Dialog_Remuneration::buildForm()
{
    auto *column = new QVBoxLayout(content());
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    column->setSpacing(8);
    column->setContentsMargins(20, 8, 20, 18);
    m_error = new QLabel(content());
    m_error->setObjectName(QStringLiteral("lb_error"));
    m_error->setMaximumHeight(20);
    m_error->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_error->setAlignment(Qt::AlignCenter);
    column->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(12);
    row->addStretch();
    m_rate = new QLineEdit(content());
    m_rate->setObjectName(QStringLiteral("lineEdit"));
    m_rate->setFixedSize(70, 22);
    m_rate->setMaxLength(kRateLength);
    row->addWidget(m_rate);
    auto *unit = new QLabel(QStringLiteral("元/千字"), content());
    unit->setObjectName(QStringLiteral("labelMoney"));
    row->addWidget(unit);
    row->addStretch();
    column->addLayout(row);
    addButtons(column, "horizontalLayout_3");
}
