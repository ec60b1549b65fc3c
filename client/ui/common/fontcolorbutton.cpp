/*
 * Shows the chosen colour as a thin rounded bar near the button's bottom; the bar is laid out on
 * show, from the size the button has by then.
 */
#include "ui/common/fontcolorbutton.h"

#include <QLabel>

#include "common/dpiadapter.h"

FontColorButton::FontColorButton(QWidget *parent)
    : QPushButton(parent)
    , m_scale(DPIAdapter::instance()->scale())
    , m_colorBar(new QLabel(this))
{
}

FontColorButton::~FontColorButton() = default;

void FontColorButton::setColor(const QString &color)
{
    m_colorBar->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;")
                                  .arg(color)
                                  .arg(1.5 * m_scale, 0, 'g'));
}

void FontColorButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    // At scale 1, a 30 by 30 button gets a 22 by 3 bar at (4, 26).
    m_colorBar->setFixedSize(int(width() - 8 * m_scale), int(3 * m_scale));
    m_colorBar->move(int(4 * m_scale), int(height() - 4 * m_scale));
    m_colorBar->show();
}
