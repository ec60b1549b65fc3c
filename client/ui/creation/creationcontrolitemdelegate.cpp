/*
 * Paints the rows of a tool panel's list view and turns mouse presses on them into command
 * signals. serve() ties the parts together: it copies the model's item pointers, installs this
 * object as the view's delegate and filters the viewport's events. Painting and presses then both
 * go through itemAt(), which pairs a model row with the item at the same position, so the items
 * and the model's rows must stay in the same order. The theme is asked for on each paint, so a
 * style change needs only a repaint, while the scale is read once, at construction.
 */
#include "ui/creation/creationcontrolitemdelegate.h"

#include <QIcon>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include "common/dpiadapter.h"
#include "common/itemdata.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creationcontrolitemmodel.h"

namespace {
// Joins two icon paths in one string, the normal one first and the hovered one second, as in
// "a.svg&&&b.svg".
const QString kHoverSeparator = QStringLiteral("&&&");
const QString kCheckIcon = QStringLiteral(":/res/skin/light/creation/plane2/select.png");
const int kTextWeight = 40;
}

// The view is also the QObject parent, so it deletes the delegate with itself.
CreationControlItemDelegate::CreationControlItemDelegate(int panel, QListView *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::instance())
    , m_family(QStringLiteral("微软雅黑"))
    , m_view(parent)
    , m_panel(panel)
    , m_ui(CUiManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
{
}

CreationControlItemDelegate::~CreationControlItemDelegate() = default;

void CreationControlItemDelegate::serve(CreationControlItemModel *model)
{
    // The copied list holds the model's own pointers: the model has to outlive the painting, and
    // items it gains later need another setItems().
    setItems(model->items());
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    m_view->setItemDelegate(this);
    m_view->setMouseTracking(true);
    // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not
    // on the view.
    m_view->viewport()->installEventFilter(this);
}

T_ItemData *CreationControlItemDelegate::itemAt(const QModelIndex &index) const
{
    // Null covers a press below the last row and a delegate that has no items yet, so each caller
    // tests the result.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return nullptr;
    return m_items.at(index.row());
}

// Any button presses: a right press on a row acts as the left one.
bool CreationControlItemDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_view && watched == m_view->viewport()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        T_ItemData *item = itemAt(m_view->indexAt(press->pos()));
        if (item) {
            // The command goes out before the window closes. The item is read again afterwards, so
            // it has to survive the emission.
            emit m_ui->sig_Creation_Btn_Press(item);
            if (item->closeOnPress)
                m_view->window()->close();
        }
    }
    // A press that sent a command is not swallowed here: it goes on to the base class like other
    // events.
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize CreationControlItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // int() cuts fractions off. At a scale of 1.5 a tools row measures 303 by 48 pixels and a row
    // of another panel 165 by 48.
    const int width = m_panel == T_ItemData::kToolsPanel ? 202 : 110;
    return QSize(int(width * m_scale), int(32 * m_scale));
}

void CreationControlItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const T_ItemData *item = itemAt(index);
    // The base paint() calls this on its own copy of the option. The disabled state therefore
    // affects what the base draws, not the colours chosen in paintTool().
    if (item && (item->kind == T_ItemData::kSeparator || !item->enabled))
        option->state &= ~QStyle::State_Enabled;
}

bool CreationControlItemDelegate::isDark() const
{
    // Dark is a bit test, so it also holds for a style value that carries further bits, while
    // isGreen() wants an exact match.
    return (m_qss->currentStyle() & STYLE_DARK) != 0;
}

bool CreationControlItemDelegate::isGreen() const
{
    return m_qss->currentStyle() == STYLE_GREEN;
}

QString CreationControlItemDelegate::themed(const QString &path) const
{
    // Works on a copy and swaps every "light" in the path, file name included:
    // ":/res/skin/light/creation/plane2/select.png" becomes
    // ":/res/skin/dark/creation/plane2/select.png" in the dark theme.
    QString result = path;
    if (isDark())
        return result.replace(QStringLiteral("light"), QStringLiteral("dark"));
    if (isGreen())
        return result.replace(QStringLiteral("light"), QStringLiteral("green"));
    return result;
}

QString CreationControlItemDelegate::toolText(const T_ItemData &item) const
{
    // The theme switch names the theme it leads to, so its second text appears while the dark one
    // is on.
    return isDark() && item.id == Item_DarkLight ? item.text2 : item.text;
}

QString CreationControlItemDelegate::toolIcon(const T_ItemData &item, bool hovered) const
{
    if (isDark() && item.id == Item_DarkLight)
        return themed(item.icon2);
    // Splitting a string without the separator gives one entry, so index 0 exists even for an
    // empty string, and a hovered row with one path keeps its normal icon.
    const QStringList paths = item.icon.split(kHoverSeparator);
    return themed(hovered && paths.size() > 1 ? paths.at(1) : paths.at(0));
}

QString CreationControlItemDelegate::checkIcon() const
{
    return themed(kCheckIcon);
}

QRect CreationControlItemDelegate::toolIconRect(const QRect &row) const
{
    // The icon is centred vertically: at scale 1, a row at y 32 with height 32 puts the 22 pixel
    // square at y 37.
    const int side = int(22 * m_scale);
    return QRect(int(row.x() + 8 * m_scale), int(row.y() + (row.height() - 22 * m_scale) * 0.5), side, side);
}

QFont CreationControlItemDelegate::rowFont() const
{
    QFont font(m_family);
    font.setPixelSize(int(14 * m_scale));
    font.setWeight(kTextWeight);
    return font;
}

void CreationControlItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // The base goes first because it draws the row's background; the item's icon and text are laid
    // over it.
    QStyledItemDelegate::paint(painter, option, index);
    const T_ItemData *item = itemAt(index);
    if (!item)
        return;
    // The view passes the painter on to further rows, so font, pen and hints must be restored. The
    // early return above comes before save() and keeps the pair balanced.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setFont(rowFont());
    if (item->kind == T_ItemData::kToolRow)
        paintTool(painter, option, *item);
    else if (item->kind == T_ItemData::kFocusRow)
        paintFocusMode(painter, option, *item);
    painter->restore();
}

void CreationControlItemDelegate::paintTool(QPainter *painter, const QStyleOptionViewItem &option,
                                            const T_ItemData &item) const
{
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRect &row = option.rect;
    QColor pen("#000000");
    if (isDark())
        pen = QColor(hovered ? "#CCCCCC" : "#999999");
    else if (isGreen())
        pen = QColor("#3D4D41");
    const QRect iconRect = toolIconRect(row);
    painter->drawPixmap(iconRect, QIcon(toolIcon(item, hovered)).pixmap(iconRect.size()));
    painter->setPen(pen);
    // A point given to drawText() is the left end of the baseline, so the 20 is measured down to
    // the foot of the letters and not to their top.
    painter->drawText(QPoint(int(row.x() + 40 * m_scale), int(row.y() + 20 * m_scale)), toolText(item));
    painter->setPen(QColor(isGreen() ? "#3D4D41" : "#999999"));
    painter->drawText(QPoint(int(row.x() + 178 * m_scale), int(row.y() + 22 * m_scale)), item.shortcut);
}

void CreationControlItemDelegate::paintFocusMode(QPainter *painter, const QStyleOptionViewItem &option,
                                                 const T_ItemData &item) const
{
    const QRect &row = option.rect;
    QColor pen("#000000");
    if (isDark())
        pen = QColor("#999999");
    else if (isGreen())
        pen = QColor("#3D4D41");
    painter->setPen(pen);
    painter->drawText(QPoint(int(row.x() + 38 * m_scale), int(row.y() + 20 * m_scale)), item.text);
    if (!item.marked)
        return;
    const int side = int(18 * m_scale);
    // The mark spans 10 to 28 in unscaled pixels, which leaves a gap of 10 before the text at 38.
    const QRect check(int(row.x() + 10 * m_scale), int(row.y() + 4 * m_scale), side, side);
    painter->drawPixmap(check, QIcon(checkIcon()).pixmap(check.size()));
}
