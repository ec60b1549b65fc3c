/*
 * Paints the hue gradient once into a pixmap and draws the marker over it at each repaint. A press
 * or drag goes through pick(), which turns the mouse height into a position and a hue and emits
 * the hue; setHue() moves the marker without a signal. The position runs from 0 at the bottom of
 * the bar to 1 at the top.
 */
#include "ui/creation/sub/hcolorarea.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "common/dpiadapter.h"

namespace {
constexpr int kStops = 16;
constexpr int kMarkerHeight = 13;
}

HColorArea::HColorArea(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    m_barHeight = int(m_scale * 256);
    m_barWidth = int(m_scale * 20);
    paintStrip();
}

HColorArea::~HColorArea() = default;

void HColorArea::paintStrip()
{
    m_strip = QPixmap(int(m_scale * 29), int(m_scale * 270));
    m_strip.fill(Qt::transparent);
    QPainter painter(&m_strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, m_barHeight, 0, 0);
    for (int stop = 0; stop < kStops; ++stop)
        gradient.setColorAt(double(stop) / kStops, QColor::fromHsvF(double(stop) / kStops, 1, 1, 1));
    // The loop ends at 15/16, so the closing red is set by itself.
    gradient.setColorAt(1, QColor::fromHsvF(0, 1, 1, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(0, kBarTop, m_barWidth, m_barHeight);
}

void HColorArea::setHue(int hue)
{
    m_hue = hue;
    m_position = hue / 360.0;
    update();
}

void HColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_strip);
    // Hue 90 with a bar of 256 gives y 192 and a marker tip at 199; pick(199) gives 90 again.
    const int y = int(m_barHeight - m_barHeight * m_position);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(m_barWidth, y + kBarTop), QPoint(width(), y),
                                  QPoint(width(), y + kMarkerHeight)}));
}

void HColorArea::mousePressEvent(QMouseEvent *event)
{
    pick(event->pos().y());
}

void HColorArea::mouseMoveEvent(QMouseEvent *event)
{
    pick(event->pos().y());
}

// The top of the bar is hue 360: the same red as 0 once it is a colour.
void HColorArea::pick(int y)
{
    // The clamp holds a drag beyond the bar at hue 0 or 360.
    m_position = qBound(0.0, 1.0 - double(y - kBarTop) / m_barHeight, 1.0);
    update();
    m_hue = int(m_position * 360);
    emit hueChangedSignal(m_hue);
}
