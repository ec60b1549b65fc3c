/*
 * Answers what a row needs to paint itself: the fill for its state, the shared font and a
 * ready-drawn icon. An icon is rendered from its SVG on first request and then served from a
 * cache, which the icon setters empty. From construction to destruction it also observes
 * QAccessible and passes activation on as a signal.
 */
#include "volume/cchapterrowlook.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>
#include <QtMath>

namespace {
// "qrc:/img/chapter.svg" as the resource path ":/img/chapter.svg".
QString resourcePath(const QString &source)
{
    const QUrl url(source);
    return url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : source;
}

QImage drawIcon(const QString &source, qreal size, qreal ratio)
{
    // Rounded up so that a fractional size keeps its last pixel: 15 at ratio 1.5 gives 22.5, so
    // 23.
    const int side = qCeil(size * ratio);
    if (side <= 0)
        return QImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(resourcePath(source));
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    // Set only after painting, so that the SVG was drawn over the image's full device pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}
}

CChapterRowLook::CChapterRowLook(QObject *parent)
    : QObject(parent)
    , m_assistiveActive(QAccessible::isActive())
{
    QAccessible::installActivationObserver(this);
}

CChapterRowLook::~CChapterRowLook()
{
    QAccessible::removeActivationObserver(this);
}

void CChapterRowLook::accessibilityActiveChanged(bool active)
{
    m_assistiveActive = active;
    if (active)
        emit accessibilityStarted();
}

// Chinese and Latin names look the same unshaped, and shaping is the
// largest part of making a row; scripts that need shaping keep it.
void CChapterRowLook::setFont(const QFont &font)
{
    QFont unshaped = font;
    // Added before the comparison in assign, so setting the same font again emits nothing.
    unshaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    assign(m_font, unshaped);
}

QColor CChapterRowLook::fill(bool selected, bool hovered) const
{
    if (selected)
        return m_selectedFill;
    return hovered ? m_hoveredFill : QColor(Qt::transparent);
}

QImage CChapterRowLook::icon(bool selected, qreal ratio)
{
    const QString &source = selected ? m_iconOn : m_iconOff;
    // The icon size is not in the key because setIconSize clears the cache.
    const QString key = source + QLatin1Char('@') + QString::number(ratio);
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return found.value();
    const QImage drawn = drawIcon(source, m_iconSize, ratio);
    m_icons.insert(key, drawn);
    return drawn;
}
