/*
 * Draws recycle bin rows as three text columns and opens a restore and delete menu on a
 * right-button release. One menu serves all rows: editorEvent() stores the row, book id and name
 * on it as properties, and the chosen action reads them back to emit its signal. The frameless
 * menu comes from the shelf delegate's makeMenu(), so both look alike.
 */
#include "ui/bookshelf/cbookrecycledelegate.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "ui/bookshelf/bookrecycleitem.h"
#include "ui/bookshelf/cbooklistdelegate.h"

namespace {
// Unscaled measures; each goes through px() before use. The columns follow one another, so at
// scale 1 the name starts at 30, the word count at 236 and the time at 436.
constexpr double kLeft = 30;
constexpr double kNameWidth = 206;
constexpr double kWordsWidth = 200;
constexpr double kTimeWidth = 176;
constexpr double kLineInset = 24;

struct RowLook
{
    QColor text;
    QColor line;
};

// Green is matched as a whole value before the dark bit is tested; any other style gets the light
// colours.
RowLook rowLook(int style)
{
    if (style == STYLE_GREEN)
        return {QColor("#205134"), QColor("#97bda0")};
    if (style & STYLE_DARK)
        return {QColor("#999999"), QColor("#2E2E2E")};
    return {QColor("#424242"), QColor("#EAEAEA")};
}
}

CBookRecycleDelegate::CBookRecycleDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
    , m_menuRunner([](QMenu *menu, const QPoint &pos) { menu->exec(pos); })
{
    buildMenu();
}

// makeMenu() leaves ownership to the caller, and the menu has no parent that would free it.
CBookRecycleDelegate::~CBookRecycleDelegate()
{
    delete m_menu;
}

void CBookRecycleDelegate::setMenuRunner(const MenuRunner &runner)
{
    m_menuRunner = runner;
}

// The lambdas read the menu's properties at the moment an action is triggered, so the values must
// be in place before the menu is shown.
void CBookRecycleDelegate::buildMenu()
{
    m_menu = CBookListDelegate::makeMenu();
    const auto row = [this] { return m_menu->property("index").toInt(); };
    const auto bookId = [this] { return m_menu->property("localBookId").toInt(); };
    const auto name = [this] { return m_menu->property("bookName").toString(); };
    QAction *restore = m_menu->addAction(tr("Restore"), this, [=] { emit sig_restore(row(), bookId(), name()); });
    restore->setShortcut(QKeySequence());
    auto *label = new QLabel(tr("Delete"));
    label->setObjectName(QStringLiteral("menuItem"));
    label->setMouseTracking(true);
    // Owned by the delegate and not by the menu, so it outlives the menu's deletion in the
    // destructor and goes with the delegate's other children.
    auto *remove = new QWidgetAction(this);
    remove->setDefaultWidget(label);
    connect(remove, &QAction::triggered, this, [=] { emit sig_delete(row(), bookId(), name()); });
    m_menu->addAction(remove);
}

// The index is ignored, so every row has the same size.
QSize CBookRecycleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(px(572), px(50));
}

// Every event that reaches a row is the delegate's: a left click neither
// selects nor activates it.
bool CBookRecycleDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &,
                                       const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    const BookRecycleItem item = index.data().value<BookRecycleItem>();
    auto *list = qobject_cast<QListView *>(parent());
    if (!list)
        return false;
    list->unsetCursor();
    if (event->type() != QEvent::MouseButtonRelease)
        return true;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return true;
    // These must come before the runner, since the default one blocks in exec() and an action can
    // fire before it returns.
    m_menu->setProperty("index", index.row());
    m_menu->setProperty("localBookId", item.localBookId);
    m_menu->setProperty("bookName", item.bookName);
    m_menuRunner(m_menu, mouse->globalPos());
    return true;
}

// Only the item's panel is drawn by the style, which gives background and selection but no text;
// the columns are painted on top of it.
void CBookRecycleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
    if (!index.isValid())
        return;
    const BookRecycleItem item = index.data().value<BookRecycleItem>();
    const RowLook look = rowLook(m_qss->currentStyle());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(px(14));
    painter->setFont(font);
    painter->setPen(look.text);

    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QRect name = option.rect;
    // The left edge is moved before the width is set: setLeft() keeps the right edge and so
    // changes the width, which the next line then fixes.
    name.setLeft(option.rect.left() + px(kLeft));
    name.setWidth(px(kNameWidth));
    // Shortening to 10 less than the column keeps a long name from touching the word count.
    painter->drawText(name, align, painter->fontMetrics().elidedText(item.bookName, Qt::ElideRight, name.width() - 10));
    // QRect::right() is the last column inside the rectangle, so the next one starts at right() +
    // 1: a name from 30 with width 206 ends at 235, and the words begin at 236.
    const QRect words(name.right() + 1, option.rect.top(), px(kWordsWidth), option.rect.height());
    painter->drawText(words, align, QString::number(item.wordCount));
    const QRect time(words.right() + 1, option.rect.top(), px(kTimeWidth), option.rect.height());
    // The time is held in seconds since the epoch and shown in local time.
    painter->drawText(time, align,
                      QDateTime::fromSecsSinceEpoch(item.deleteTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

    // The line is inset equally on both sides and stays 1 high at any scale. At scale 1 a row 572
    // wide gets a line of 572 - 48 = 524.
    painter->fillRect(QRect(option.rect.left() + px(kLineInset), option.rect.bottom() + 1,
                            option.rect.width() - px(2 * kLineInset), 1),
                      look.line);
    painter->restore();
}
