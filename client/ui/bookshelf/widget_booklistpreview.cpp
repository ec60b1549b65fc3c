/*
 * Shows the author's books in a list of fixed width and turns the choice of one into a request to
 * open it. Scrolling still runs through the list's own hidden scroll bar, which a second bar over
 * the right edge mirrors in both directions. The rows are reloaded a moment after each show. The
 * delegate reports a book by its local id, which is resolved to a record before the signal goes
 * out.
 */
#include "ui/bookshelf/widget_booklistpreview.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cpublicmanager.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/cbooklistmodel.h"

namespace {
constexpr int kWidth = 182;
}

Widget_BookListPreview::Widget_BookListPreview(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    setObjectName(QStringLiteral("Widget_BookListPreview"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    // It belongs to no layout, so it can lie over the list; resizeEvent places it.
    m_overlay = new QScrollBar(Qt::Vertical, this);
    m_overlay->setObjectName(QStringLiteral("previewScrollBar"));
    m_overlay->hide();
    connectScrollBars();
    connect(m_delegate, &CBookListDelegate::sig_open, this, &Widget_BookListPreview::openBook);
}

Widget_BookListPreview::~Widget_BookListPreview() = default;

void Widget_BookListPreview::buildForm()
{
    resize(kWidth, 531);
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Widget_BookListPreview_Bg"));
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(8, 10, 8, 0);
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_list = new QListView(background);
    m_list->setObjectName(QStringLiteral("listView"));
    // The policy only hides the bar. It keeps its range and value, which connectScrollBars relies
    // on.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAutoScrollMargin(1);
    m_list->setDragEnabled(false);
    m_list->setDragDropOverwriteMode(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setLayoutMode(QListView::Batched);
    m_list->setViewMode(QListView::IconMode);
    m_list->setModelColumn(0);
    m_list->setWordWrap(false);
    m_list->setItemAlignment(Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignTop);
    m_list->setSpacing(int(20 * m_scale));
    m_list->setMouseTracking(true);
    row->addWidget(m_list);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_model = new CBookListModel(CBookListModel::kListMode, this);
    m_delegate = new CBookListDelegate(CBookListModel::kListMode, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // An item view receives mouse events on its viewport, so a filter on the list itself would
    // miss them.
    m_list->viewport()->installEventFilter(m_delegate);
}

void Widget_BookListPreview::connectScrollBars()
{
    QScrollBar *inner = m_list->verticalScrollBar();
    // The two value connections do not loop, because setValue emits nothing when the value is
    // unchanged.
    connect(inner, &QScrollBar::valueChanged, m_overlay, &QScrollBar::setValue);
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_overlay->setRange(min, max);
        m_overlay->setPageStep(inner->pageStep());
        m_overlay->setSingleStep(inner->singleStep());
        // A range of 0 to 400 shows the bar; 0 to 0 means that everything fits and hides it.
        m_overlay->setVisible(max != 0);
    });
    connect(m_overlay, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
}

void Widget_BookListPreview::setPreview(bool preview)
{
    m_preview = preview;
    emit previewChanged(preview);
}

void Widget_BookListPreview::openBook(int localBookId)
{
    // The record is looked up at the moment of the click, and an id without one is dropped
    // silently.
    if (T_Book *book = CPublicManager::instance()->getBook(localBookId))
        emit sig_openBook(book);
}

void Widget_BookListPreview::resizeEvent(QResizeEvent *event)
{
    // The width is truncated: at a scale of 1.5 it is 10, so in a widget 182 wide the bar starts
    // at 172.
    const int barWidth = int(7 * m_scale);
    m_overlay->setGeometry(width() - barWidth, 0, barWidth, height());
    m_overlay->raise();
    QWidget::resizeEvent(event);
}

void Widget_BookListPreview::showEvent(QShowEvent *event)
{
    // With this as its context the timer is dropped if the widget is destroyed first. Each show
    // starts a timer of its own, so two quick shows reload twice.
    QTimer::singleShot(kRefreshDelayMs, this, [this] { m_model->reload(); });
    QWidget::showEvent(event);
}
