/*
 * Shows a short message for a limited time. showTips() sets the text, brings the widget to the
 * front and schedules the hiding after m_duration, while showEvent() places it in the middle of
 * the parent.
 */
#include "ui/login/widget_tips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

widget_tips::widget_tips(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widget_tips"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_StyledBackground);
    resize(160, 60);
    // Equal minimum and maximum width fix it at 160; the height may vary from 40 to 60.
    setMinimumSize(160, 40);
    setMaximumSize(160, 60);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_tips_bg"));
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_label = new QLabel(background);
    m_label->setObjectName(QStringLiteral("labelTips"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    row->addWidget(m_label);
    // A child hidden explicitly stays hidden when its parent is shown, so the toast waits for
    // showTips().
    hide();
}

widget_tips::~widget_tips() = default;

QString widget_tips::text() const { return m_label->text(); }

void widget_tips::showTips(const QString &text)
{
    m_label->setText(text);
    raise();
    show();
    // Every toast has its own timer: an earlier one hides a later text early.
    QTimer::singleShot(m_duration, this, &QWidget::hide);
}

void widget_tips::showEvent(QShowEvent *event)
{
    // Worked out at show time, as the parent may have been resized: a parent of 400 x 300 puts a
    // 160 x 60 toast at (120, 120).
    if (QWidget *host = parentWidget())
        move((host->width() - width()) / 2, (host->height() - height()) / 2);
    QWidget::showEvent(event);
}
