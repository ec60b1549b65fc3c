/*
 * Fills the widget with the last colour its slot received, and passes the same three numbers on to
 * its own listeners after storing them.
 */
#include "ui/creation/sub/previewcolorarea.h"

#include <QPainter>

PreviewColorArea::PreviewColorArea(QWidget *parent)
    : QWidget(parent)
{
}

PreviewColorArea::~PreviewColorArea() = default;

void PreviewColorArea::svChangedSlot(int hue, int saturation, int value)
{
    m_color = QColor::fromHsv(hue, saturation, value, 255);
    update();
    emit svChangedSignal(hue, saturation, value);
}

void PreviewColorArea::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color);
}
