/*
 * Paints chapter rows, opens their rename editor and watches the mouse over the list. The type set
 * by the owner decides nearly everything: with neither list type set, rows get only the style's
 * own drawing, a token size and no editor. Each row's data arrives as a T_ChapterListItem in the
 * display role, and a chapter id of 0 marks a row without a chapter. A rename runs from
 * createEditor through setEditorData to setModelData, which passes the text to the model, while a
 * flag in CUiManager tells the rest of the window that a name is being edited.
 */
#include "ui/creation/sub/chapterlistdelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/sub/chapterlistitem.h"

namespace {
const QString kFamily = QStringLiteral("Microsoft YaHei");
// Name of the dynamic property on the view that holds the row last hovered, -1 when the mouse is
// over none.
const char *const kHoverRow = "index";
constexpr int kNameLimit = 25;
constexpr int kTitleWeight = 57;

// Title and text line colours of an editable row, by theme.
struct RowColours
{
    int style;
    const char *currentTitle;
    const char *currentText;
    const char *title;
    const char *text;
};

// Kept out of the table below because dark is recognised by its bit, while the other styles must
// match exactly.
const RowColours kDarkRows = {STYLE_DARK, "#F5F5F5", "#CCCCCC", "#F5F5F5", "#CCCCCC"};
const RowColours kRowColours[] = {
    {STYLE_LIGHT, "#FFFFFF", "#F5F5F5", "#333333", "#999999"},
    {STYLE_KRAFT, "#FFFFFF", "#F5F5F5", "#333333", "#999999"},
    {STYLE_CUSTOM, "#FFFFFF", "#F5F5F5", "#333333", "#999999"},
    {STYLE_GREEN, "#E5FFEB", "#BADBC2", "#546658", "#7d9984"},
};

// The dark bit is tested first, so a style that combines it with other bits still gets the dark
// colours. A style found nowhere falls back to the first table entry, the light one.
const RowColours &rowColours(int style)
{
    if (style & STYLE_DARK)
        return kDarkRows;
    for (const RowColours &entry : kRowColours) {
        if (entry.style == style)
            return entry;
    }
    return kRowColours[0];
}

// An invalid index, or one that holds another type, yields a default item with chapter id 0, which
// is why callers test the id and not the index alone.
T_ChapterListItem itemOf(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).value<T_ChapterListItem>();
}
}

ChapterListDelegate::ChapterListDelegate(QWidget *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
{
}

ChapterListDelegate::~ChapterListDelegate() = default;

// Every event goes on to the view: the filter only watches.
bool ChapterListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events of a list view arrive at its viewport, so the view is the watched widget's
    // parent. Their positions are in viewport coordinates, which is what indexAt expects.
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *view = viewport ? qobject_cast<QListView *>(viewport->parentWidget()) : nullptr;
    if (!view)
        return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view->indexAt(press->pos());
        // A press below the last row gives id 0 and so no signal. The signals go out before the
        // view handles the press, so its current row is then still the old one.
        const int localChapterId = index.isValid() ? itemOf(index).localChapterId : 0;
        if (localChapterId > 0 && press->button() == Qt::LeftButton)
            emit sig_onMousePressedByLeftBtn(localChapterId);
        else if (localChapterId > 0 && press->button() == Qt::RightButton)
            emit sig_onMousePressedByRightBtn(localChapterId, index.row());
    } else if (event->type() == QEvent::MouseMove) {
        // Without a pressed button, Qt sends moves only to a widget that has mouse tracking on.
        trackHover(view, view->indexAt(static_cast<QMouseEvent *>(event)->pos()));
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// A read-only row names its chapter in full in the view's tool tip.
void ChapterListDelegate::trackHover(QListView *view, const QModelIndex &index) const
{
    if (!index.isValid()) {
        view->setToolTip(QString());
        // With -1 stored, coming back to the same row counts as a change and sets the tool tip
        // again.
        view->setProperty(kHoverRow, -1);
        return;
    }
    // Before the first move no row is stored: the first row hovered is new too.
    const QVariant stored = view->property(kHoverRow);
    if (m_type == kReadOnlyList && (!stored.isValid() || stored.toInt() != index.row()))
        view->setToolTip(itemOf(index).text);
    view->setProperty(kHoverRow, index.row());
}

// The style draws the row's background, selection and focus; the title is
// drawn here alone, so the style gets no text.
void ChapterListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    // This fills the option from the model, including the item's title as text, so the text can be
    // cleared only afterwards.
    initStyleOption(&row, index);
    row.text.clear();
    const QWidget *widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
    if (!index.isValid() || (m_type != kEditableList && m_type != kReadOnlyList))
        return;
    const T_ChapterListItem item = itemOf(index);
    if (item.localChapterId == 0)
        return;
    // The view uses one painter for all its rows; font, pen and render hint must not leak into the
    // next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_type == kReadOnlyList) {
        paintReadOnlyRow(painter, option, item, option.state & QStyle::State_Selected);
    } else {
        // The highlight colours follow the view's current row here, but the selection in a
        // read-only list. Without an item view as widget, no row counts as current.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        paintEditableRow(painter, option, item, view && view->currentIndex() == index);
    }
    painter->restore();
}

void ChapterListDelegate::paintEditableRow(QPainter *painter, const QStyleOptionViewItem &option,
                                           const T_ChapterListItem &item, bool current) const
{
    const RowColours &colours = rowColours(m_qss->currentStyle());
    const QRect row = option.rect;
    // Leaves 22 scaled pixels free on each side: a row 200 wide at scale 1.25 has 200 - 55 = 145
    // for its text.
    const int width = row.width() - int(44 * m_scale);
    QFont font(kFamily);
    font.setPixelSize(int(14 * m_scale));
    font.setWeight(kTitleWeight);
    painter->setFont(font);
    painter->setPen(QColor(current ? colours.currentTitle : colours.title));
    // The point is the start of the baseline, not a top corner. The title sits at 22 and the text
    // at 44 of the row's 56 units, and fontMetrics() measures with the font just set on the
    // painter.
    painter->drawText(QPointF(row.left() + 22 * m_scale, row.top() + 22 * m_scale),
                      painter->fontMetrics().elidedText(item.text, Qt::ElideRight, width));
    font.setPixelSize(int(12 * m_scale));
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(QColor(current ? colours.currentText : colours.text));
    painter->drawText(QPointF(row.left() + 22 * m_scale, row.top() + 44 * m_scale),
                      painter->fontMetrics().elidedText(item.content, Qt::ElideRight, width));
}

void ChapterListDelegate::paintReadOnlyRow(QPainter *painter, const QStyleOptionViewItem &option,
                                           const T_ChapterListItem &item, bool selected) const
{
    const int style = m_qss->currentStyle();
    QFont font(kFamily);
    font.setPixelSize(int(14 * m_scale));
    painter->setFont(font);
    // Selected rows get white text in the dark, light and green themes, and black in the remaining
    // ones.
    if (!selected)
        painter->setPen(QColor((style & STYLE_DARK) ? "#999999" : "#666666"));
    else if ((style & STYLE_DARK) || style == STYLE_LIGHT || style == STYLE_GREEN)
        painter->setPen(QColor("#FFFFFF"));
    else
        painter->setPen(QColor(Qt::black));
    QRect row = option.rect;
    row.setLeft(int(22 * m_scale));
    const int width = option.rect.width() - int(44 * m_scale);
    painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(item.text, Qt::ElideRight, width));
}

QSize ChapterListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    if (m_type == kReadOnlyList)
        return QSize(option.rect.width(), int(40 * m_scale));
    if (m_type != kEditableList)
        return QSize(10, 10);
    // Must leave room for both baselines of paintEditableRow; at scale 1.25 the row is 70 high and
    // the second baseline lies at 55.
    return QSize(option.rect.width(), int(56 * m_scale));
}

QWidget *ChapterListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    if (m_type != kEditableList)
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setMaxLength(kNameLimit);
    // A rename cancelled with Escape never reaches the model; left set, the
    // flag would keep the chapter editor from taking the keyboard for good.
    connect(editor, &QObject::destroyed, [] { CUiManager::instance()->chapterNameEditing = false; });
    return editor;
}

// The editor offers the chapter's own name, never a title with its volume.
void ChapterListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *field = qobject_cast<QLineEdit *>(editor);
    if (m_type != kEditableList || !field)
        return;
    // Raised once the view fills the editor. The model's setData lowers it on a commit, and the
    // editor's destruction lowers it in the other cases.
    CUiManager::instance()->chapterNameEditing = true;
    const T_ChapterListItem item = itemOf(index);
    if (item.localChapterId <= 0)
        return;
    field->setText(item.chapterName);
    field->setFocus();
}

// The model may refuse the name, for instance an empty one; the row then keeps its old title, as
// nothing here writes to the item.
void ChapterListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *field = qobject_cast<QLineEdit *>(editor))
        model->setData(index, field->text(), Qt::EditRole);
}

void ChapterListDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    Q_UNUSED(index)
    if (m_type != kEditableList)
        return;
    // Lays the field over the title line only: at scale 1.25 it starts 25 right of and 5 below the
    // row's corner and measures 180 by 35.
    const QRect row = option.rect;
    editor->setGeometry(int(row.left() + 20 * m_scale), int(row.top() + 4 * m_scale), int(144 * m_scale),
                        int(28 * m_scale));
}
