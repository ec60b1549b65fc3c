/*
 * Lays out four right-aligned text lines, which setTexts fills with ready-made strings; nothing is
 * calculated or formatted here. The lock line can be hidden separately from the others.
 */
#include "ui/creation/widget_statisticsbar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The label gets its own name at first, but the constructor later gives all four a shared one, so
// look them up through the members.
QLabel *addLine(QWidget *parent, QVBoxLayout *layout, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(label);
    return label;
}
}

Widget_StatisticsBar::Widget_StatisticsBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_StatisticsBar"));
    setWindowTitle(QStringLiteral("Form"));
    resize(144, 108);
    // The window itself stays see-through; the inner widget is there to carry a styled background.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Widget_StatisticsBarBg"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(12);
    column->setContentsMargins(0, 0, 0, 0);
    // This spacer and its twin below share the spare height, keeping the lines vertically centred.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_time = addLine(background, column, "labelTime");
    m_speed = addLine(background, column, "labelSpeed");
    m_words = addLine(background, column, "labelWords");
    m_lock = addLine(background, column, "labelLock");
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // One selector styles all four lines.
    for (QLabel *label : {m_time, m_speed, m_words, m_lock})
        label->setObjectName(QStringLiteral("labelStatus"));
}

Widget_StatisticsBar::~Widget_StatisticsBar() = default;

void Widget_StatisticsBar::setTexts(const QString &time, const QString &speed, const QString &words,
                                    const QString &lock)
{
    m_time->setText(time);
    m_speed->setText(speed);
    m_words->setText(words);
    m_lock->setText(lock);
}

void Widget_StatisticsBar::setLockVisible(bool visible)
{
    // A hidden label gives up its place in the layout, so the other three lines close up.
    m_lock->setVisible(visible);
}
