/*
 * Draws a fading band of rounded outlines inside a widget's edge from an event filter. installOn()
 * makes the shadow a child of the widget and records it in a dynamic property, where removeFrom()
 * finds it again. On each paint event the filter draws first and then lets the event through.
 */
#include "ui/common/bordershadow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>
#include <QWidget>
#include <QtMath>

namespace {

const char kShadowProperty[] = "CustomBorderShadow";

// A rounded rectangle whose corners stay circular: the roundness applies to
// the shorter side and shrinks on the longer one.
QPainterPath roundedOutline(const QRect &rect, int roundness)
{
    // For 200 by 100 and roundness 10, x becomes 5 and y stays 10: 5% of 200 and 10% of 100 are
    // both 10.
    int xRound = roundness;
    int yRound = roundness;
    if (rect.width() > rect.height())
        xRound = int(roundness * rect.height() / qreal(rect.width()));
    else if (rect.height() > 0)
        yRound = int(roundness * rect.width() / qreal(rect.height()));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, xRound, yRound, Qt::RelativeSize);
    return path;
}

} // namespace

BorderShadow::BorderShadow(QObject *parent)
    : QObject(parent)
{
}

BorderShadow::~BorderShadow() = default;

void BorderShadow::setRadius(int radius)
{
    m_radius = radius;
}

void BorderShadow::installOn(QWidget *widget)
{
    if (!widget)
        return;
    // Installing the same shadow again must skip this, or removeFrom() would schedule it for
    // deletion.
    if (widget->property(kShadowProperty).value<QObject *>() != this)
        removeFrom(widget);
    setParent(widget);
    widget->setProperty(kShadowProperty, QVariant::fromValue<QObject *>(this));
    widget->installEventFilter(this);
}

void BorderShadow::removeFrom(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *shadow = widget->property(kShadowProperty).value<QObject *>()) {
        widget->removeEventFilter(shadow);
        shadow->deleteLater();
    }
    widget->setProperty(kShadowProperty, QVariant());
    widget->update();
}

bool BorderShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType())
        paintShadow(static_cast<QWidget *>(watched));
    return false;
}

void BorderShadow::paintShadow(QWidget *widget) const
{
    // Ends on return, before the widget opens its own painter.
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QColor color = m_color;
    for (int i = 0; i < m_width; ++i) {
        const int inset = m_width - i;
        const QRect outline(inset, inset, widget->width() - 2 * inset, widget->height() - 2 * inset);
        // The innermost outline (i = 0, inset 10) gets alpha 150, i = 4 gets 50 and i = 9 (inset
        // 1) gets 0. A wider band would go negative without qMax().
        color.setAlpha(qMax(0, int(150 - 50 * qSqrt(i))));
        painter.setPen(QPen(color, 1));
        painter.drawPath(roundedOutline(outline, m_radius));
    }
}
