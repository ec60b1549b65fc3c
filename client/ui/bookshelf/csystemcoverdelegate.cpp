/*
 * Draws items whose display data is a picture path, in layers: picture, dark shade, selection
 * frame, tick. The overlays are loaded once in the constructor and stretched by the two size
 * setters, which the owner calls before painting; the picture itself is loaded and scaled anew at
 * each paint. The cover size is also the size hint, so cells and drawing agree.
 */
#include "ui/bookshelf/csystemcoverdelegate.h"

#include <QPainter>

#include "manager/cqssmanager.h"

namespace {
QPixmap stretched(const QPixmap &picture, int w, int h)
{
    return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
}

CSystemCoverDelegate::CSystemCoverDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::instance())
    , m_shade(QStringLiteral(":/res/skin/dark/bookshelf/cover_shade.png"))
    , m_frame(QStringLiteral(":/res/skin/dark/bookshelf/cover_selected.png"))
    , m_darkIcon(QStringLiteral(":/res/skin/dark/bookshelf/cover_selected_icon.png"))
    , m_lightIcon(QStringLiteral(":/res/skin/light/bookshelf/cover_selected_icon.png"))
{
}

void CSystemCoverDelegate::setCoverSize(int w, int h)
{
    m_coverSize = QSize(w, h);
    // Each stretch overwrites the pixmap, so a second call would scale the first result, not the
    // loaded file.
    m_shade = stretched(m_shade, w, h);
    m_frame = stretched(m_frame, w, h);
}

void CSystemCoverDelegate::setSelectedIconSize(int w, int h)
{
    m_iconSize = QSize(w, h);
    m_darkIcon = stretched(m_darkIcon, w, h);
    m_lightIcon = stretched(m_lightIcon, w, h);
}

void CSystemCoverDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect target(option.rect.topLeft(), m_coverSize);
    const QPixmap picture(index.data().toString());
    // A path that does not load leaves the cell empty, even when it is selected.
    if (!picture.isNull()) {
        const bool dark = m_qss->currentStyle() & STYLE_DARK;
        painter->drawPixmap(target, stretched(picture, target.width(), target.height()));
        if (dark)
            painter->drawPixmap(target, m_shade);
        if (option.state & QStyle::State_Selected) {
            painter->drawPixmap(target, m_frame);
            // Centres the icon: a 120 x 160 cover and a 30 x 30 icon give an offset of (45, 65).
            const QPoint offset((target.width() - m_iconSize.width()) / 2, (target.height() - m_iconSize.height()) / 2);
            painter->drawPixmap(QRect(target.topLeft() + offset, m_iconSize), dark ? m_darkIcon : m_lightIcon);
        }
    }
    painter->restore();
}

QSize CSystemCoverDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_coverSize;
}

bool CSystemCoverDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                                       const QModelIndex &)
{
    return false;
}
