/*
 * Keeps the loaded picture beside a copy scaled for the widget's present size and the part of that
 * copy to show. A new path and a resize both go through updateCover, so paintEvent only has to
 * draw what is ready.
 */
#include "ui/common/cpixmapcontainer.h"

#include <QPainter>
#include <QResizeEvent>

CPixmapContainer::CPixmapContainer(QWidget *parent)
    : QWidget(parent)
{
}

CPixmapContainer::~CPixmapContainer() = default;

void CPixmapContainer::setPixmapPath(const QString &path)
{
    m_source = QPixmap(path);
    updateCover();
    update();
}

QSize CPixmapContainer::scaledSize() const
{
    return m_scaled.size();
}

QRect CPixmapContainer::sourceRect() const
{
    return m_sourceRect;
}

void CPixmapContainer::updateCover()
{
    // Clearing the copy makes paintEvent draw nothing, and leaving here keeps the ratio below from
    // dividing by a zero height.
    if (m_source.isNull() || height() <= 0) {
        m_scaled = QPixmap();
        m_sourceRect = QRect();
        return;
    }
    const int w = width();
    const int h = height();
    const float pictureRatio = float(m_source.width()) / float(m_source.height());
    const float widgetRatio = float(w) / float(h);
    // A 400 by 200 picture in a 300 by 100 widget is scaled to 300 by 150 and shown from y 25.
    if (widgetRatio > pictureRatio) {
        const int scaledHeight = int(w / pictureRatio);
        m_scaled = m_source.scaled(w, scaledHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_sourceRect = QRect(0, (scaledHeight - h) / 2, w, h);
        return;
    }
    // In a 100 by 100 widget the same picture becomes 200 by 100 and is shown from x 50.
    const int scaledWidth = int(h * pictureRatio);
    m_scaled = m_source.scaled(scaledWidth, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_sourceRect = QRect((scaledWidth - w) / 2, 0, w, h);
}

void CPixmapContainer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect(), m_scaled, m_sourceRect);
}

void CPixmapContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCover();
}
