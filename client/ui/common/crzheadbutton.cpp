/*
 * Draws a picture cropped to a circle beneath the button's own painting, and lays a shade and a
 * caption over it while the pointer is there. Hover events set a flag that the painting reads. The
 * image size has to be set before the image, because the picture is loaded for the size in force
 * at that moment.
 */
#include "ui/common/crzheadbutton.h"

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kShadePicture = QStringLiteral(":/res/skin/light/left/icon_head_shade.png");

} // namespace

CRzHeadButton::CRzHeadButton(QWidget *parent)
    : QPushButton(parent)
{
    setStyleSheet(QStringLiteral("border: none;"));
    // Makes Qt send the hover events that event() reads and repaint the button when the pointer
    // enters or leaves.
    setAttribute(Qt::WA_Hover);
}

CRzHeadButton::~CRzHeadButton() = default;

void CRzHeadButton::setImage(const QString &path)
{
    m_image = QIcon(path).pixmap(QSize(m_imageSize * 2, m_imageSize * 2), QIcon::Normal, QIcon::Off);
    update();
}

void CRzHeadButton::setImageSize(int pixels)
{
    m_imageSize = pixels;
}

bool CRzHeadButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hovered = true;
        break;
    case QEvent::HoverLeave:
        m_hovered = false;
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void CRzHeadButton::paintEvent(QPaintEvent *event)
{
    // The avatar's painter is gone before the base class opens its own, since a widget takes one
    // active painter at a time.
    if (!m_image.isNull())
        paintAvatar();
    QPushButton::paintEvent(event);
}

void CRzHeadButton::paintAvatar()
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 51));
    painter.drawEllipse(rect());

    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, m_imageSize, m_imageSize));
    // The clip holds for the shade and the caption too, so neither reaches outside the circle.
    painter.setClipPath(circle);
    m_image = m_image.scaled(m_imageSize, m_imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(0, 0, m_image);

    if (m_hovered) {
        painter.drawPixmap(0, 0, QPixmap(kShadePicture).scaled(width(), height()));
        // With a height of 100 and a scale of 1 the caption's band runs from y 76 to y 92.
        const int bottom = height() - int(8 * scale);
        const QRect band(0, bottom - int(16 * scale), width(), int(16 * scale));
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(int(11 * scale));
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral("#FFFFFF")));
        painter.drawText(band, Qt::AlignCenter, tr("Edit"));
    }
    painter.setClipping(false);
}
