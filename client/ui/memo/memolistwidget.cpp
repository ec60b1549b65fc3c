/*
 * Builds the memo list window and turns mouse gestures on its cards into sticky windows. A model
 * feeds a sort proxy, and the view shows the proxy's rows, so a shown row is mapped back to the
 * source before it indexes the store's memo list. Mouse events arrive through an event filter on
 * the viewport: a press records the start point, a long enough move starts a drag and a double
 * click opens the memo. Both gestures go through closedMemoAt, so a memo that already has a window
 * is left alone.
 */
#include "ui/memo/memolistwidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/memo/cmemolistdelegate.h"
#include "ui/memo/cmemolistmodel.h"
#include "ui/memo/cmemolistsortmodel.h"
#include "ui/memo/memoitemmanager.h"
#include "ui/memo/memoitemwidget.h"

namespace {
constexpr int kWidth = 380;
constexpr int kHeight = 722;
constexpr int kOuterMargin = 10;
constexpr int kTitleHeight = 46;
constexpr int kButtonSize = 20;
constexpr int kSyncSize = 16;
constexpr int kListMargin = 11;
// The distance must be exceeded, and is measured as |dx| + |dy|: a move by (1, 1) gives 2 and is
// still a click, a move by (2, 1) gives 3 and starts a drag.
constexpr int kDragDistance = 2;
constexpr int kDragImageAlpha = 178;
// The drag image hangs from the sticky window's title row.
constexpr int kHotSpotY = 23;
constexpr double kShadowBlur = 15.0;

// QDrag::exec returns only once the drag has ended, so the cursor read after it stands at the
// release point. Whether a target took the drop is not looked at.
QPoint execDrag(QDrag *drag)
{
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    return QCursor::pos();
}

// Returned by reference so that setDragRun can replace the one runner that all lists share.
MemoListWidget::DragRun &dragRun()
{
    static MemoListWidget::DragRun run = execDrag;
    return run;
}

// The window's pixels at 178/255 of their opacity.
QPixmap dragImage(QWidget *window)
{
    QPixmap shot(window->size());
    // A new QPixmap holds undefined pixels; without the fill they would show wherever the window
    // paints nothing.
    shot.fill(Qt::transparent);
    window->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QPixmap image(window->size());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, shot);
    // DestinationIn keeps the colours already drawn and multiplies their alpha by that of the
    // fill: an opaque pixel drops from 255 to 178, one at 100 to about 70, and a clear one stays
    // clear.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor(255, 255, 255, kDragImageAlpha));
    return image;
}
}

MemoListWidget::MemoListWidget(QWidget *parent)
    : QWidget(parent)
    , m_store(CPublicManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
{
    setObjectName(QStringLiteral("MemoListWidget"));
    setWindowTitle(tr("Form"));
    // Scaled sizes are cut to whole pixels: at a scale of 1.25 the window is 475 by 902, from
    // 902.5.
    setFixedSize(int(kWidth * m_scale), int(kHeight * m_scale));
    // Leaves the outer margin see-through around the background widget. On Windows a translucent
    // top-level window also needs the frameless hint set next.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("CommonWidgetBg"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildTitle(background));
    // The title's height is fixed, so the stretch gives the list all the rest: at scale 1, 722
    // less two margins of 10 and the title's 46 leaves 656.
    column->addLayout(buildList(background), 1);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(background, kShadowBlur);
}

MemoListWidget::~MemoListWidget() = default;

QPushButton *MemoListWidget::titleButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(int(kButtonSize * m_scale), int(kButtonSize * m_scale));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *MemoListWidget::buildTitle(QWidget *parent)
{
    auto *title = new QWidget(parent);
    title->setObjectName(QStringLiteral("CommonWidgetTitle"));
    title->setFixedHeight(int(kTitleHeight * m_scale));
    auto *row = new QHBoxLayout(title);
    row->setObjectName(QStringLiteral("layoutTitle"));
    row->setSpacing(int(16 * m_scale));
    row->setContentsMargins(int(20 * m_scale), 0, int(20 * m_scale), 0);
    QPushButton *add = titleButton("btnAddMemo", title);
    m_sort = titleButton("btnSort", title);
    m_sort->setCheckable(true);
    auto *label = new QLabel(QStringLiteral("便签"), title);
    label->setObjectName(QStringLiteral("CommonLabelTitle"));
    auto *sync = new QLabel(title);
    sync->setObjectName(QStringLiteral("labelSync"));
    sync->setFixedSize(int(kSyncSize * m_scale), int(kSyncSize * m_scale));
    QPushButton *close = titleButton("btn_close_popup", title);
    row->addWidget(add);
    row->addWidget(m_sort);
    row->addStretch();
    row->addWidget(label);
    row->addStretch();
    row->addWidget(sync);
    row->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The clicked signal carries the state after the click, and a checked button means oldest
    // first. The proxy is read only when the click comes, because buildList creates it after the
    // title.
    connect(m_sort, &QPushButton::clicked, this, [this](bool checked) { m_proxy->setNewestFirst(!checked); });
    connect(add, &QPushButton::clicked, MemoItemManager::instance(), &MemoItemManager::creatItemWidget);
    return title;
}

QLayout *MemoListWidget::buildList(QWidget *parent)
{
    m_view = new QListView(parent);
    m_view->setObjectName(QStringLiteral("listView"));
    auto *area = new QVBoxLayout;
    area->setSpacing(0);
    area->setContentsMargins(kListMargin, kListMargin, kListMargin, area->contentsMargins().bottom());
    area->addWidget(m_view);

    // A view does not take ownership of a model or delegate set on it, so the view is made the
    // parent of all three and they go with it.
    m_model = new CMemoListModel(m_view);
    m_proxy = new CMemoListSortModel(m_view);
    m_proxy->setSourceModel(m_model);
    m_view->setModel(m_proxy);
    m_delegate = new CMemoListDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setFlow(QListView::TopToBottom);
    m_view->setMovement(QListView::Static);
    m_view->setWrapping(false);
    m_view->setResizeMode(QListView::Fixed);
    m_view->setLayoutMode(QListView::SinglePass);
    m_view->setViewMode(QListView::ListMode);
    m_view->setWordWrap(false);
    m_view->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tracking on, moves also arrive while no button is held, which is why the event filter
    // tests the left button before it starts a drag.
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    // A card whose text grew or shrank takes its new height; the delegate
    // measures only the cards that changed.
    connect(m_proxy, &QAbstractItemModel::dataChanged, m_delegate,
            [this](const QModelIndex &changed) { emit m_delegate->sizeHintChanged(changed); });
    return area;
}

bool MemoListWidget::deleteMemo(int row, bool fromSync)
{
    // A shown row can differ from its source row: with three memos in reversed order, shown row 0
    // is source row 2. A shown row out of range maps to -1.
    const int modelRow = fromSync ? row : m_proxy->mapToSource(m_proxy->index(row, 0)).row();
    return m_model->removeMemo(modelRow, fromSync);
}

bool MemoListWidget::updateMemoRow(int row)
{
    return m_model->updateRow(row);
}

void MemoListWidget::setDragRun(const DragRun &run)
{
    dragRun() = run ? run : DragRun(execDrag);
}

bool MemoListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick)
        return false;
    // Only the three mouse event types get past the test above, so the cast holds.
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    // The point stays at the press during the whole move, so slow moves add up until they pass the
    // drag distance. A true "Invalid" property on the view blocks drags; if it was never set it
    // reads as false.
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        m_pressPos = mouse->pos();
    else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) && !m_view->property("Invalid").toBool()
             && (mouse->pos() - m_pressPos).manhattanLength() > kDragDistance)
        dragMemoAt(mouse->pos());
    else if (type == QEvent::MouseButtonDblClick && (mouse->buttons() & Qt::LeftButton))
        openMemoAt(mouse->pos());
    // The event is never consumed, so the view still does its own handling of it.
    return false;
}

// Gives null for empty space, for a row the store's list does not hold and for a memo whose window
// is open, so callers need a single test.
T_Memo *MemoListWidget::closedMemoAt(const QPoint &at) const
{
    const QModelIndex index = m_view->indexAt(at);
    if (!index.isValid())
        return nullptr;
    const int row = m_proxy->mapToSource(index).row();
    if (row < 0 || row >= m_store->memoList.size())
        return nullptr;
    T_Memo *memo = m_store->memoList.at(row);
    return MemoItemManager::instance()->hasItemWidget(memo->localId) ? nullptr : memo;
}

void MemoListWidget::openMemoAt(const QPoint &at)
{
    T_Memo *memo = closedMemoAt(at);
    if (!memo)
        return;
    MemoItemWidget *window = MemoItemManager::instance()->creatItemWidget();
    // Turns the manager's empty window into this memo's; left empty, it would start a new memo at
    // the first text typed.
    window->setMemo(memo);
    centerOnScreen(window);
    window->show();
}

void MemoListWidget::dragMemoAt(const QPoint &at)
{
    T_Memo *memo = closedMemoAt(at);
    if (!memo)
        return;
    auto *mime = new QMimeData;
    mime->setData(kDragFormat, QByteArray::number(memo->localId));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drag's own event loop may see the window go (a sign-out).
    QPointer<MemoItemWidget> window = MemoItemManager::instance()->creatItemWidget();
    // The window is filled before the drag starts because its own picture becomes the drag image;
    // it is then hidden while that picture follows the cursor.
    window->setMemo(memo);
    const QPixmap image = dragImage(window);
    const QPoint hotSpot(image.width() / 2, kHotSpotY);
    drag->setPixmap(image);
    drag->setHotSpot(hotSpot);
    window->hide();
    const QPoint released = dragRun()(drag);
    drag->deleteLater();
    if (!window)
        return;
    // Puts the window exactly where the drag image was: with an image 300 wide the hot spot is
    // (150, 23), so a release at (900, 400) moves the window to (750, 377).
    window->move(released - hotSpot);
    window->show();
}

void MemoListWidget::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, so receivers run while the window is still
    // open. The title's close button ends up here too, through QWidget::close.
    emit sig_closed();
    QWidget::closeEvent(event);
}
