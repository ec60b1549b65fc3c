/*
 * Paints one chapter row as a fill rectangle with a single texture of icon and name over it.
 * setRows, setRow and the model's dataChanged lead to readRow, which compares the roles with the
 * cached values and redraws or signals where they differ. redraw marks the picture stale and asks
 * for a frame; updatePaintNode then has drawPicture make a new image. The name's layout is kept
 * until the name or its place changes. Without a look or a width, nothing is drawn.
 */
#include "volume/cchapterrowitem.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QtMath>
#include <QTextOption>

#include "volume/cbookchaptermodel.h"

namespace {
// Lays the layout's text out as one line; false when it is wider than width.
bool layOutLine(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // QTextLayout makes lines only between beginLayout and endLayout, and the width can be read
    // once the line exists.
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF());
    layout.endLayout();
    return line.naturalTextWidth() <= width;
}

// The row's nodes: the fill, and over it the picture of icon and name, whose
// texture the node keeps and lets go with it.
class RowNode : public QSGNode
{
public:
    // An image node does not own its texture by default, so it is freed here; the child nodes go
    // with the base class.
    ~RowNode() override { delete texture; }

    QSGRectangleNode *fill = nullptr;
    QSGImageNode *picture = nullptr;
    QSGTexture *texture = nullptr;
};

// Packs the extra parts a row needs into one set of bits. The index must be valid: missing data
// would read as 0, which counts as a line above the row.
int partsOf(const QModelIndex &at)
{
    const int line = at.data(CBookChapterModel::MoveLineRole).toInt();
    return (at.data(CBookChapterModel::EditingRole).toBool() ? CChapterRowItem::EditorPart : 0)
           | (line == 0 || line == 1 ? CChapterRowItem::LinePart : 0)
           | (at.data(CBookChapterModel::ConflictRole).toInt() != 0 ? CChapterRowItem::ConflictPart : 0);
}
}

CChapterRowItem::CChapterRowItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode.
    setFlag(ItemHasContents);
}

void CChapterRowItem::setLook(CChapterRowLook *look)
{
    if (m_look == look)
        return;
    // The old look must be cut off, or its changes would go on redrawing a row that no longer uses
    // it.
    if (m_look)
        disconnect(m_look, nullptr, this, nullptr);
    m_look = look;
    if (m_look) {
        connect(m_look, &CChapterRowLook::changed, this, [this] {
            placeName();
            emit stateChanged();
        });
        // Assistive technology may start long after the row was made, so the name is offered again
        // then.
        connect(m_look, &CChapterRowLook::accessibilityStarted, this, &CChapterRowItem::offerName);
    }
    placeName();
    emit lookChanged();
    emit stateChanged();
}

QObject *CChapterRowItem::rows() const
{
    return m_rows;
}

void CChapterRowItem::setRows(QObject *object)
{
    // An object that is not an item model becomes null and leaves the row without a source.
    auto *rows = qobject_cast<QAbstractItemModel *>(object);
    if (m_rows == rows)
        return;
    disconnect(m_rowsWatch);
    m_rows = rows;
    if (m_rows) {
        m_rowsWatch = connect(m_rows, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex &from, const QModelIndex &to) {
                                  // A change of rows 2 to 5 is read again by row 3 but ignored by
                                  // row 6.
                                  if (m_row >= from.row() && m_row <= to.row())
                                      readRow();
                              });
    }
    readRow();
    emit rowsChanged();
}

void CChapterRowItem::setRow(int row)
{
    if (m_row == row)
        return;
    m_row = row;
    readRow();
    emit rowsChanged();
}

void CChapterRowItem::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // Hovering changes just the fill colour, so a plain update is enough and the texture is kept.
    update();
    emit stateChanged();
}

void CChapterRowItem::setNameEnd(qreal end)
{
    if (qFuzzyCompare(m_nameEnd, end))
        return;
    m_nameEnd = end;
    placeName();
}

QRectF CChapterRowItem::nameRect() const
{
    if (!m_look)
        return QRectF();
    const qreal left = m_look->nameX();
    // A negative m_nameEnd means no end was set. With a width of 200, nameX 30 and nameRight 10,
    // the name runs from 30 to 190, 160 wide; an end of 150 cuts it to 120. An end left of the
    // start gives width 0.
    const qreal right = m_nameEnd >= 0 ? m_nameEnd : width() - m_look->nameRight();
    return QRectF(left, m_look->lineWidth(), qMax<qreal>(0, right - left), m_look->fillHeight());
}

QColor CChapterRowItem::color() const
{
    return m_look ? m_look->fill(m_selected, m_hovered && !m_editing) : QColor(Qt::transparent);
}

bool CChapterRowItem::overName(qreal x) const
{
    const QRectF place = nameRect();
    return x >= place.left() && x <= place.right();
}

// Qt Quick calls this on the render thread while the GUI thread is blocked, which is why the
// item's members can be read here. Returning null after deleting the old node leaves the row
// without nodes.
QSGNode *CChapterRowItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (!m_look || width() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = old ? static_cast<RowNode *>(old) : new RowNode;
    if (!node->fill) {
        node->fill = window()->createRectangleNode();
        node->appendChildNode(node->fill);
    }
    node->fill->setRect(QRectF(0, m_look->lineWidth(), width(), m_look->fillHeight()));
    node->fill->setColor(color());
    const qreal ratio = window()->effectiveDevicePixelRatio();
    // A new node has no picture yet, so it gets one even if the last picture was not stale.
    const QImage picture = m_pictureStale || !node->picture ? drawPicture(ratio) : QImage();
    if (!picture.isNull()) {
        if (!node->picture) {
            node->picture = window()->createImageNode();
            node->appendChildNode(node->picture);
        }
        QSGTexture *texture = window()->createTextureFromImage(picture);
        // The new texture is set before the old one is deleted, so the node does not point to a
        // freed texture.
        node->picture->setTexture(texture);
        delete node->texture;
        node->texture = texture;
        // The image is measured in device pixels: 300 of them at a ratio of 1.5 are 200 item
        // pixels. The source rectangle below stays in image pixels.
        const QSizeF size = QSizeF(picture.size()) / ratio;
        // Whole pixels, so that the picture is not smoothed across two.
        const qreal top = qRound(m_look->lineWidth() + (m_look->fillHeight() - size.height()) / 2);
        node->picture->setRect(QRectF(QPointF(qRound(m_look->iconX()), top), size));
        node->picture->setSourceRect(QRectF(QPointF(), picture.size()));
        m_pictureStale = false;
    }
    return node;
}

// The icon and, unless the editor is over it, the name, from the icon's
// left edge to the name's end, at ratio device pixels to the pixel.
QImage CChapterRowItem::drawPicture(qreal ratio)
{
    const QRectF place = nameRect();
    if (!m_nameLaidOut)
        layOutName(place.width());
    const QTextLine line = m_nameLayout.lineAt(0);
    // With iconX 8, nameX 30, an icon of 16 and a name 100 wide, nameLeft is 22 and the picture
    // 122 wide. While editing, the name counts as 0 and the picture shrinks to 22.
    const qreal nameWidth = m_editing ? 0 : qMin(line.naturalTextWidth(), place.width());
    const qreal nameLeft = place.left() - m_look->iconX();
    const QSizeF size(qMax(m_look->iconSize(), nameLeft + nameWidth), qMax(m_look->iconSize(), line.height()));
    // Rounded up so that no part of a pixel is cut off: 122 at a ratio of 1.25 is 152.5, which
    // makes 153.
    QImage picture(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it draws in item pixels.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(QPointF(0, (size.height() - m_look->iconSize()) / 2), m_look->icon(m_selected, ratio));
    if (nameWidth > 0) {
        painter.setPen(m_look->nameColour(m_selected));
        m_nameLayout.draw(&painter, QPointF(nameLeft, (size.height() - line.height()) / 2));
    }
    return picture;
}

void CChapterRowItem::componentComplete()
{
    QQuickItem::componentComplete();
    // Names read before completion were turned away by offerName, so it is tried again here.
    offerName();
}

// A row moved to a screen of another pixel ratio draws its picture again
// at that ratio.
void CChapterRowItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged)
        redraw();
}

void CChapterRowItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    // The height plays no part in fitting the name.
    if (newGeometry.width() != oldGeometry.width())
        placeName();
}

// The roles the row shows, read again whenever the row's data or index
// changes.
void CChapterRowItem::readRow()
{
    // Without a valid index the row keeps showing its last values.
    const QModelIndex at = m_rows && m_row >= 0 ? m_rows->index(m_row, 0) : QModelIndex();
    if (!at.isValid())
        return;
    const int localId = at.data(CBookChapterModel::LocalIdRole).toInt();
    const QString name = at.data(CBookChapterModel::ChapterNameRole).toString();
    if (localId != m_localId || name != m_name) {
        m_localId = localId;
        m_name = name;
        setObjectName(QStringLiteral("chapter_%1").arg(localId));
        m_nameLaidOut = false;
        redraw();
        offerName();
        emit chapterChanged();
    }
    readState(at.data(CBookChapterModel::SelectedRole).toBool(), at.data(CBookChapterModel::EditingRole).toBool());
    // The parts are not in this item's picture, so a change needs a signal but no redraw.
    const int parts = partsOf(at);
    if (parts != m_parts) {
        m_parts = parts;
        emit partsChanged();
    }
}

void CChapterRowItem::readState(bool selected, bool editing)
{
    // Both states alter the picture: selection picks the icon and the name's colour, and editing
    // leaves the name out.
    if (selected == m_selected && editing == m_editing)
        return;
    m_selected = selected;
    m_editing = editing;
    redraw();
    emit stateChanged();
}

// The page's Accessible attached to the row, made only while assistive
// technology runs: a row costs nothing more when none does.
void CChapterRowItem::offerName()
{
    QQmlContext *context = qmlContext(this);
    // Context and completion are needed because the attached property is looked up by name through
    // the page's imports.
    if (!m_look || !m_look->assistiveActive() || !context || !context->isValid() || !isComponentComplete())
        return;
    QQmlProperty::write(this, QStringLiteral("Accessible.role"), int(QAccessible::ListItem), context);
    QQmlProperty::write(this, QStringLiteral("Accessible.name"), m_name, context);
}

// The name shaped once, on one line; only a name longer than its place is
// shaped again, cut with an ellipsis.
void CChapterRowItem::layOutName(qreal width)
{
    m_nameLayout.setFont(m_look->font());
    m_nameLayout.setText(m_name);
    if (!layOutLine(m_nameLayout, width)) {
        m_nameLayout.setText(QFontMetricsF(m_look->font()).elidedText(m_name, Qt::ElideRight, width));
        layOutLine(m_nameLayout, width);
    }
    m_nameLaidOut = true;
}

// The name's place moved: it is cut again to fit when next drawn.
void CChapterRowItem::placeName()
{
    // The shaping waits for drawPicture, so several changes before the next frame cost one layout.
    m_nameLaidOut = false;
    redraw();
    emit nameRectChanged();
}

void CChapterRowItem::redraw()
{
    // The flag tells updatePaintNode to make a new texture; update() alone would repaint with the
    // old one.
    m_pictureStale = true;
    update();
}
