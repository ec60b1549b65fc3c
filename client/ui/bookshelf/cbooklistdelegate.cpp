/*
 * Draws the book tiles of a list view and turns mouse events on them into signals and context
 * menus. The view drives painting and clicks: paint() splits by mode into the grid and the compact
 * list, and editorEvent() passes a release over a cover on to onRelease(). Hovering takes a
 * separate path through eventFilter() to trackHover(), which keeps the lit row that paintGrid()
 * reads. The book menu is built once and reused, so the clicked book travels to its actions as
 * properties set on the menu before it opens.
 */
#include "ui/bookshelf/cbooklistdelegate.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVariant>
#include <QWidgetAction>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "ui/bookshelf/bookshelf_book.h"

namespace {
// Text colours and resource paths of one style, for the grid only; the compact list picks its own
// in paintList().
struct GridLook
{
    QColor title;
    QColor words;
    QString defaultCover;
    QString addPicture;
    QString hoverShade;
};

// Dark is tested as a bit and wins over everything else, while green must match the whole value.
// Green keeps the light pictures and changes only the two text colours.
GridLook gridLook(int style)
{
    if (style & STYLE_DARK)
        return {QColor("#999999"), QColor("#7782A1"), QStringLiteral(":/res/skin/dark/bookshelf/book_def.svg"),
                QStringLiteral(":/res/skin/dark/bookshelf/book_add.svg"),
                QStringLiteral(":/res/skin/dark/bookshelf/book_shade.png")};
    GridLook look{QColor("#424242"), QColor("#666666"), QStringLiteral(":/res/skin/light/bookshelf/book_def.svg"),
                  QStringLiteral(":/res/skin/light/bookshelf/book_add.svg"),
                  QStringLiteral(":/res/skin/light/bookshelf/book_shade.png")};
    if (style == STYLE_GREEN) {
        look.title = QColor("#546658");
        look.words = QColor("#7D9984");
    }
    return look;
}

// The picture is drawn as vectors straight into the target, so it stays sharp at any display
// scale. The file is parsed again on each call.
void renderSvg(QPainter *painter, const QString &path, const QRect &target)
{
    QSvgRenderer renderer(path);
    renderer.render(painter, target);
}

// The corner radius is 2 units whatever the display scale, unlike the rectangles passed in, which
// callers have already scaled.
void drawRounded(QPainter *painter, const QRect &rect, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, 2, 2);
    painter->fillPath(path, colour);
}
}

// The scale is read once, so px() and all geometry built on it keep the value from construction.
// The default runner blocks in exec() until the menu closes; setMenuRunner() replaces it.
CBookListDelegate::CBookListDelegate(int mode, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_store(CPublicManager::instance())
    , m_qss(CQssManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
    , m_mode(mode)
    , m_menuRunner([](QMenu *menu, const QPoint &pos) { menu->exec(pos); })
{
    // Scaled once to the size of hitArea(), so painting a dark tile only copies it. This needs
    // m_scale, which the initialiser list has set by now.
    m_darkCoverShade = QPixmap(QStringLiteral(":/res/skin/dark/bookshelf/book_def_shade.png"))
                           .scaled(px(120), px(160), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    buildMenus();
}

// The menus are created without a parent widget, so nothing else frees them.
CBookListDelegate::~CBookListDelegate()
{
    delete m_bookMenu;
    delete m_addMenu;
}

void CBookListDelegate::setMenuRunner(const MenuRunner &runner)
{
    m_menuRunner = runner;
}

// Null when the parent is missing or is no QListView; callers test for that before they touch the
// list.
QListView *CBookListDelegate::view() const
{
    return qobject_cast<QListView *>(parent());
}

QMenu *CBookListDelegate::makeMenu()
{
    auto *menu = new QMenu;
    menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    return menu;
}

// The book actions read the menu's properties when they are triggered, not now, so one menu serves
// every book. onRelease() must therefore fill in the properties before it opens the menu.
void CBookListDelegate::buildMenus()
{
    m_bookMenu = makeMenu();
    const auto bookId = [this] { return m_bookMenu->property("localBookId").toInt(); };
    const auto row = [this] { return m_bookMenu->property("index").toInt(); };
    m_bookMenu->addAction(tr("Open"), this, [=] { emit sig_open(bookId()); });
    m_bookMenu->addAction(tr("BookInfo"), this, [=] { emit sig_info(bookId(), row()); });
    m_bookMenu->addAction(tr("Outline"), this, [=] { emit sig_outlinOpen(bookId()); });
    m_bookMenu->addAction(tr("BookExport"), this, [=] { emit sig_export(bookId()); });
    m_bookMenu->addSeparator();
    auto *label = new QLabel(tr("Delete"));
    label->setObjectName(QStringLiteral("menuItem"));
    label->setMouseTracking(true);
    auto *remove = new QWidgetAction(m_bookMenu);
    remove->setDefaultWidget(label);
    connect(remove, &QAction::triggered, this,
            [=] { emit sig_delete(bookId(), m_bookMenu->property("bookName").toString(), row()); });
    m_bookMenu->addAction(remove);
    // An open popup takes the mouse, so the grid may see no move that would end the highlight;
    // closing the menu ends it instead. The actions take their row from the menu's property and
    // not from m_hoverRow, so clearing the hover does not disturb them.
    connect(m_bookMenu, &QMenu::aboutToHide, this, &CBookListDelegate::clearHover);

    m_addMenu = makeMenu();
    m_addMenu->addAction(tr("Create"), this, &CBookListDelegate::sig_create);
    m_addMenu->addAction(tr("Create Outline"), this, &CBookListDelegate::sig_outlinCreate);
    m_addMenu->addAction(tr("Import"), this, &CBookListDelegate::sig_import);
    for (QMenu *menu : {m_bookMenu, m_addMenu}) {
        for (QAction *action : menu->actions())
            action->setShortcut(QKeySequence());
    }
}

// Each size has to hold what the mode's painter draws. At scale 1 the grid's word count ends at
// 226 of 230, and the compact list's title at 196 of 198.
QSize CBookListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_mode == 0 ? QSize(px(150), px(230)) : QSize(px(126), px(198));
}

// paintGrid() draws the cover in this same rectangle, so picture and clickable area agree there.
// At scale 1 the tile's width splits into 15 + 120 + 15 = 150.
QRect CBookListDelegate::hitArea(const QRect &rect) const
{
    return QRect(rect.left() + px(15), rect.top() + px(10), px(120), px(160));
}

// Lies over the lower part of the grid cover and is centred in the tile: at scale 1, 31 + 88 + 31
// = 150.
QRect CBookListDelegate::progressTrack(const QRect &rect) const
{
    return QRect(rect.left() + px(31), rect.top() + px(126), px(88), px(6));
}

// Dividing as double keeps the fraction: 1 of 3 on a track of 88 gives 29.33, cut to 29, where
// integer division would give 0. A total of zero or less means no fill and avoids dividing by
// zero.
int CBookListDelegate::progressWidth(int progress, int total, int trackWidth)
{
    if (total <= 0)
        return 0;
    return int(double(progress) / total * trackWidth);
}

void CBookListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The item's own background and state as the style draws them; the
    // name is the tile's to draw, under the cover.
    QStyleOptionViewItem base(option);
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
    // An invalid index still gets its background from the style, but has no book to draw.
    if (!index.isValid())
        return;
    const BookShelf_Book book = index.data().value<BookShelf_Book>();
    // Save and restore enclose both painters, so fonts, pens and hints do not leak into the next
    // tile. The early return in paintGrid() is covered too.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_mode == 0)
        paintGrid(painter, option, index, book);
    else
        paintList(painter, option, book);
    painter->restore();
}

// The drawing order is the stacking order: hover shade, cover, dark shade, progress bar, then the
// two text lines below the cover.
void CBookListDelegate::paintGrid(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                  const BookShelf_Book &book) const
{
    const int style = m_qss->currentStyle();
    const GridLook look = gridLook(style);
    const QRect rect = option.rect;
    QFont font(QStringLiteral("Microsoft YaHei"));
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The shade is larger than the cover and is drawn first, so it shows only around it. At scale
    // 1 it reaches 190 down, 20 past the cover's end at 170.
    if (m_hovering && index.row() == m_hoverRow)
        painter->drawPixmap(QRect(rect.topLeft(), QSize(px(150), px(190))), QPixmap(look.hoverShade));
    const QRect cover = hitArea(rect);
    // The grid's last row is the add tile. It has no book behind it, so it must leave before any
    // field of the book is used.
    if (index.row() == index.model()->rowCount() - 1) {
        renderSvg(painter, look.addPicture, cover);
        return;
    }
    // An empty path or an unreadable file both give a null pixmap, which selects the default
    // cover.
    const QPixmap picture(book.coverPath);
    if (!picture.isNull())
        painter->drawPixmap(cover, picture.scaled(cover.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        renderSvg(painter, look.defaultCover, cover);
    // Laid over real and default covers alike, to dim them in the dark style.
    if (style & STYLE_DARK)
        painter->drawPixmap(cover.topLeft(), m_darkCoverShade);

    // The state takes the place of the name while a book is syncing or importing; syncing wins
    // when both are set.
    QString title = book.bookName;
    if (book.syncing)
        title = tr("Synchronous");
    else if (book.importing)
        title = tr("Importing");
    if (book.isBusy())
        paintProgress(painter, rect, book, style == STYLE_GREEN);

    // trackHover() rebuilds this rectangle to decide when the name's tooltip appears, so the two
    // must be changed together.
    const QRect titleRect(cover.left(), cover.bottom() + px(12), cover.width(), px(23));
    font.setPixelSize(px(17));
    painter->setFont(font);
    painter->setPen(look.title);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(font).elidedText(title, Qt::ElideRight, px(120)));
    const QRect wordsRect(cover.left(), titleRect.bottom() + px(4), cover.width(), px(20));
    font.setPixelSize(px(15));
    painter->setFont(font);
    painter->setPen(look.words);
    painter->drawText(wordsRect, Qt::AlignLeft | Qt::AlignTop, QString::number(book.wordCount) + tr("Num"));
}

// At scale 1 the fill is 4 high inside a track of 6 and starts one unit down, which leaves an edge
// of 1 above and below. No fill is drawn until its width reaches a whole unit.
void CBookListDelegate::paintProgress(QPainter *painter, const QRect &rect, const BookShelf_Book &book,
                                      bool green) const
{
    const QRect track = progressTrack(rect);
    drawRounded(painter, track, QColor(green ? "#C4CCDC" : "#C7C7C7"));
    const int width = progressWidth(book.progress, book.total, track.width());
    if (width > 0)
        drawRounded(painter, QRect(track.left(), track.top() + 1, width, px(4)), QColor(green ? "#4D8057" : "#51A8FF"));
}

// Unlike the grid, the cover starts at the tile's own corner, and there is no hover shade,
// progress bar or word count.
void CBookListDelegate::paintList(QPainter *painter, const QStyleOptionViewItem &option,
                                  const BookShelf_Book &book) const
{
    const int style = m_qss->currentStyle();
    QColor title("#616161");
    const QString defaultCover = (style & STYLE_DARK) ? QStringLiteral(":/res/skin/dark/bookshelf/book_def.svg")
                                                      : QStringLiteral(":/res/skin/light/bookshelf/book_def.svg");
    // Only positive ids count, so a book whose id is 0 is not marked as current when the stored id
    // is 0 as well.
    if (book.localBookId > 0 && book.localBookId == m_store->userConf.currentBookId)
        title = QColor(style == STYLE_GREEN ? "#205134" : "#51A8FF");
    const QRect cover(option.rect.topLeft(), QSize(px(126), px(168)));
    // A set path whose picture is gone draws the default cover too, so the
    // list never shows a hole where a book's cover was.
    const QPixmap picture(book.coverPath);
    if (!picture.isNull())
        painter->drawPixmap(cover, picture);
    else
        renderSvg(painter, defaultCover, cover);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(px(16));
    painter->setFont(font);
    painter->setPen(title);
    const QRect titleRect(cover.left(), cover.bottom() + px(8), cover.width(), px(22));
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(font).elidedText(book.bookName, Qt::ElideRight, px(126)));
}

// Returning true tells the view that the event is dealt with. That happens only over the cover
// area; elsewhere the view goes on with its own handling.
bool CBookListDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    QListView *list = view();
    if (!index.isValid() || !list)
        return false;
    const QEvent::Type type = event->type();
    // Only these types are let through, because the cast to QMouseEvent below is valid for nothing
    // else.
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    if (!mouse)
        return false;
    auto *mouseEvent = static_cast<QMouseEvent *>(event);
    // The cursor is reset first and the hand set again only over the cover, so it does not linger
    // when the mouse moves off.
    list->unsetCursor();
    // Kept in viewport coordinates for openMenu(), which maps it to the screen.
    m_lastPos = mouseEvent->pos();
    if (!hitArea(option.rect).contains(mouseEvent->pos()))
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
        list->setCursor(Qt::PointingHandCursor);
        return true;
    }
    if (type == QEvent::MouseButtonRelease)
        return onRelease(mouseEvent, index, index.data().value<BookShelf_Book>());
    // Only a double click gets this far; it is consumed without an action of its own.
    return true;
}

// In the compact list only the left button acts. In the grid the add tile answers to any button,
// and on a book the left button opens it while the others bring up its menu. A busy book is not
// opened, but the release is still consumed.
bool CBookListDelegate::onRelease(const QMouseEvent *event, const QModelIndex &index, const BookShelf_Book &book)
{
    const bool left = event->button() == Qt::LeftButton;
    if (m_mode != 0) {
        if (left && !book.isBusy())
            emit sig_open(book.localBookId);
        return true;
    }
    if (index.row() == index.model()->rowCount() - 1) {
        openMenu(m_addMenu);
        return true;
    }
    if (left) {
        if (!book.isBusy())
            emit sig_open(book.localBookId);
        return true;
    }
    // Set before the menu opens, because the default runner returns only after the menu has
    // closed.
    m_bookMenu->setProperty("localBookId", book.localBookId);
    m_bookMenu->setProperty("index", index.row());
    m_bookMenu->setProperty("bookName", book.bookName);
    openMenu(m_bookMenu);
    return true;
}

// Relies on editorEvent() having stored the position of the current event. Without a list the
// position is used unmapped.
void CBookListDelegate::openMenu(QMenu *menu)
{
    QListView *list = view();
    const QPoint global = list ? list->viewport()->mapToGlobal(m_lastPos) : m_lastPos;
    m_menuRunner(menu, global);
}

// The repaint has to be asked for while m_hoverRow still names the lit tile. update() only
// schedules it, so the tile is painted after the state below is cleared.
void CBookListDelegate::clearHover()
{
    QListView *list = view();
    if (list && m_hoverRow >= 0)
        list->update(list->model()->index(m_hoverRow, 0));
    m_hovering = false;
    m_hoverRow = -1;
}

// A tile stays lit only while the mouse is over it: leaving the grid, or the
// grid going away under the mouse (a book opened), puts the light out.
bool CBookListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        trackHover(static_cast<QMouseEvent *>(event));
    else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
        clearHover();
    // Hover tracking only watches: the event still goes to the base class, whose answer decides
    // whether it is filtered out.
    return QStyledItemDelegate::eventFilter(watched, event);
}

// The event's position goes straight into indexAt(), which expects viewport coordinates, so the
// filter belongs on the list's viewport.
void CBookListDelegate::trackHover(QMouseEvent *event)
{
    QListView *list = view();
    if (!list)
        return;
    const QModelIndex index = list->indexAt(event->pos());
    if (!index.isValid()) {
        list->setToolTip(QString());
        // This property remembers whose name the tooltip holds: a row number over a title, -1 off
        // the tiles, -2 on a tile but off its title.
        list->setProperty("index", -1);
        list->unsetCursor();
        m_hovering = false;
        m_hoverRow = -1;
        return;
    }
    const QRect hit = hitArea(list->visualRect(index));
    const int previousRow = m_hoverRow;
    m_hoverRow = index.row();
    if (hit.contains(event->pos())) {
        m_hovering = true;
    } else {
        list->unsetCursor();
        m_hovering = false;
        m_hoverRow = -1;
    }
    // Both tiles are repainted, and only on a change. Going from the cover of row 3 to that of row
    // 4 redraws 4 and 3; moves within one cover redraw nothing.
    if (previousRow != m_hoverRow) {
        list->update(index);
        if (previousRow >= 0)
            list->update(list->model()->index(previousRow, 0));
    }
    const QRect title(hit.left(), hit.bottom() + px(12), hit.width(), px(23));
    if (!title.contains(event->pos())) {
        list->setToolTip(QString());
        list->setProperty("index", -2);
        return;
    }
    // Unset until the mouse first comes over a tile, which may be the first.
    const QVariant shown = list->property("index");
    // An unset property converts to 0, so without the validity test row 0 would seem to have its
    // tooltip already.
    if (!shown.isValid() || shown.toInt() != index.row())
        list->setToolTip(plainToolTip(index.data().value<BookShelf_Book>().bookName));
    list->setProperty("index", index.row());
}
