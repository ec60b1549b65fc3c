/*
 * Draws the square from two stacked pixmaps, a colour layer for the current hue under a fixed
 * black shading, and puts the ring on top. The chosen colour is held as a hue and two scaled
 * positions, which mouse input changes through pick(). A hue change repaints the colour layer and
 * keeps both positions.
 */
#include "ui/creation/sub/svcolorarea.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "common/dpiadapter.h"

SVColorArea::SVColorArea(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    m_size = int(m_scale * 256);
    // The shading does not depend on the hue, so it is painted just once here.
    m_shadingLayer = QPixmap(m_size, m_size);
    m_shadingLayer.fill(Qt::transparent);
    QPainter painter(&m_shadingLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QLinearGradient shade(0, 0, 0, m_size);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(0, 0, m_size, m_size, shade);
    paintColourLayer();
}

SVColorArea::~SVColorArea() = default;

// An achromatic colour (hue -1) has no hue to show: the layer is white.
void SVColorArea::paintColourLayer()
{
    m_colourLayer = QPixmap(m_size, m_size);
    QPainter painter(&m_colourLayer);
    QLinearGradient gradient(0, 0, m_size, 0);
    gradient.setColorAt(0, QColor(QStringLiteral("#ffffff")));
    gradient.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    painter.fillRect(0, 0, m_size, m_size, gradient);
}

QPoint SVColorArea::marker() const
{
    // Value grows upwards while y grows downwards: at scale 1, value 200 puts the ring at y 55.
    return QPoint(m_satPos, int(m_scale * 255) - m_valPos);
}

void SVColorArea::setColor(const QColor &color)
{
    m_hue = color.hsvHue();
    m_satPos = int(color.hsvSaturation() * m_scale);
    m_valPos = int(color.value() * m_scale);
    paintColourLayer();
    update();
    // The colour's own numbers are sent, not report()'s, which lose a little to rounding: at scale
    // 1.5, saturation 101 is kept as 151 and would come back as 100.
    emit svChangedSignal(m_hue, color.hsvSaturation(), color.value());
}

// The strip's top gives 360, which no colour takes: it is the red of 0.
void SVColorArea::hueChangedSlot(int hue)
{
    m_hue = hue % 360;
    paintColourLayer();
    report();
    update();
}

void SVColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_colourLayer);
    painter.drawPixmap(0, 0, m_shadingLayer);
    const bool light = m_valPos > m_scale * 128;
    painter.setPen(QPen(light ? Qt::black : Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const double radius = m_scale * 6;
    painter.drawEllipse(QPointF(marker()), radius, radius);
}

void SVColorArea::mousePressEvent(QMouseEvent *event)
{
    pick(event->pos());
}

void SVColorArea::mouseMoveEvent(QMouseEvent *event)
{
    pick(event->pos());
}

void SVColorArea::pick(const QPoint &at)
{
    const double edge = m_scale * 255;
    // Drags outside the square stay on its nearest edge.
    m_satPos = int(qBound(0.0, double(at.x()), edge));
    m_valPos = int(qBound(0.0, edge - at.y(), edge));
    report();
    update();
}

void SVColorArea::report()
{
    emit svChangedSignal(m_hue, int(m_satPos / m_scale), int(m_valPos / m_scale));
}
