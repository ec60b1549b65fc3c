/*
 * Paints the ordinary button first and, while it is checked, lays a translucent black veil and a
 * centred tick over it, choosing the tick by the author's style at each repaint.
 */
#include "ui/bookshelf/themebutton.h"

#include <QIcon>
#include <QPainter>

#include "common/dpiadapter.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"

namespace {
const QColor kVeil(0, 0, 0, 0x33);
constexpr int kTickSize = 40;
}

ThemeButton::ThemeButton(QWidget *parent)
    : QPushButton(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
}

QString ThemeButton::tickIcon(int style)
{
    return style == STYLE_GREEN ? QStringLiteral(":/res/common/theme_checked_1.svg")
                                : QStringLiteral(":/res/common/theme_checked.svg");
}

void ThemeButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kVeil);
    const int side = int(kTickSize * m_scale);
    const QPixmap tick = QIcon(tickIcon(CPublicManager::instance()->authorInfo.style)).pixmap(side, side);
    // At a scale of 1.5 the side is 60, so on a 200 by 100 button the tick starts at (70, 20).
    const QRect target((width() - side) / 2, (height() - side) / 2, side, side);
    painter.drawPixmap(target, tick);
}
