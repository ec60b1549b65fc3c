/*
 * Builds a side panel with a directory widget above a bar holding the book's name, and slides a
 * book-list preview over the directory. The directory belongs to the shared CBookVolumeController
 * and is only hosted here; setBook passes it the book and keeps the pointer for the name label and
 * the recycle bin. A click on the bar's button goes to togglePreview, which sets the preview's own
 * flag; the preview's previewChanged signal then drives slidePreview, which does the moving.
 * resizeEvent must agree with that flag, since it places the preview directly.
 */
#include "ui/creation/widget_creation_left.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/widget_booklistpreview.h"
#include "ui/creation/sub/widget_recyclebin.h"
#include "volume/cbookvolumecontroller.h"

namespace {
constexpr int kPreviewSlideMs = 200;
constexpr int kButtonSize = 20;

// The function-local static is built on first use, so an opener can be set before a panel exists.
// It is shared by all panels and empty until set.
Widget_Creation_Left::RecycleBinOpener &recycleOpener()
{
    static Widget_Creation_Left::RecycleBinOpener opener;
    return opener;
}
}

void Widget_Creation_Left::setRecycleBinOpener(RecycleBinOpener opener)
{
    recycleOpener() = std::move(opener);
}

Widget_Creation_Left::Widget_Creation_Left(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    DPIAdapter::instance()->scaleWidget(this);
    m_windowManager = CUiManager::instance();
    m_store = CPublicManager::instance();
    // The preview is a child of the host but not in its layout, so the animation and resizeEvent
    // are free to position it.
    m_preview = new Widget_BookListPreview(m_previewHost);
    m_preview->show();
    m_previewAnimation = new QPropertyAnimation(m_preview, "pos", this);
    m_previewAnimation->setDuration(kPreviewSlideMs);
    connect(m_preview, &Widget_BookListPreview::previewChanged, this, &Widget_Creation_Left::slidePreview);
    connect(m_preview, &Widget_BookListPreview::sig_openBook, m_windowManager, &CUiManager::openCreation);
    m_previewButton->setFocusPolicy(Qt::NoFocus);
    CBookVolumeController *directory = CBookVolumeController::instance();
    connect(directory, &CBookVolumeController::sigRecycle, this, &Widget_Creation_Left::openRecycleBin);
    connect(m_previewButton, &QPushButton::clicked, this, &Widget_Creation_Left::togglePreview);
    // addWidget reparents the controller's single directory widget into this stack, so only one
    // panel can hold it at a time.
    m_stack->addWidget(directory->widget());
    m_stack->setCurrentWidget(directory->widget());
    setFocusPolicy(Qt::WheelFocus);
}

Widget_Creation_Left::~Widget_Creation_Left() = default;

void Widget_Creation_Left::buildForm()
{
    setObjectName(QStringLiteral("Widget_Creation_Left"));
    resize(231, 597);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_creation_left"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_previewHost = new QWidget(background);
    m_previewHost->setObjectName(QStringLiteral("widget_2"));
    auto *host = new QVBoxLayout(m_previewHost);
    host->setObjectName(QStringLiteral("verticalLayout_2"));
    host->setSpacing(0);
    host->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_previewHost);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    host->addWidget(m_stack);
    column->addWidget(m_previewHost);

    m_bar = new QWidget(background);
    m_bar->setObjectName(QStringLiteral("widget_3"));
    m_bar->setFixedHeight(kBarHeight);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(20);
    bar->setContentsMargins(30, 0, 10, 0);
    m_bookName = new QLabel(m_bar);
    m_bookName->setObjectName(QStringLiteral("lb_bookName"));
    m_bookName->setTextFormat(Qt::PlainText);
    m_bookName->setAlignment(Qt::AlignCenter);
    // The panel's width decides, not the name's: a long name is elided.
    m_bookName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_bookName);
    m_previewButton = new QPushButton(m_bar);
    m_previewButton->setObjectName(QStringLiteral("btnPreview"));
    m_previewButton->setFixedSize(kButtonSize, kButtonSize);
    m_previewButton->setCursor(Qt::PointingHandCursor);
    m_previewButton->setCheckable(true);
    bar->addWidget(m_previewButton);
    column->addWidget(m_bar);
}

// Starts from the present position, so a slide reversed halfway turns back without a jump: in a
// host 557 high, a preview caught at y 200 goes from 200 to 557 when hidden. At y equal to the
// host's height it lies just under the visible area and is clipped by the host.
void Widget_Creation_Left::slidePreview(bool shown)
{
    if (m_previewAnimation->state() == QAbstractAnimation::Running)
        m_previewAnimation->stop();
    m_previewAnimation->setStartValue(m_preview->pos());
    m_previewAnimation->setEndValue(shown ? QPoint(0, 0) : QPoint(0, m_previewHost->height()));
    m_previewAnimation->start();
}

void Widget_Creation_Left::togglePreview()
{
    // This is the state before the click, so the directory becomes visible exactly when the
    // preview is about to close.
    const bool shown = m_preview->preview();
    CBookVolumeController::instance()->widget()->setVisible(shown);
    m_preview->setPreview(!shown);
}

void Widget_Creation_Left::openRecycleBin()
{
    // An opener that is set replaces the built-in bin completely, and m_recycleBin then stays
    // null.
    if (recycleOpener()) {
        recycleOpener()(this, m_book);
        return;
    }
    // The bin is made once, owned by the panel and reused, so its list is set on each opening to
    // follow the current book.
    if (!m_recycleBin)
        m_recycleBin = new Widget_RecycleBin(this);
    m_windowManager->centerWidget(m_recycleBin, nullptr);
    m_recycleBin->setRecycleList(m_book);
    m_recycleBin->show();
    m_recycleBin->raise();
    m_recycleBin->activateWindow();
}

void Widget_Creation_Left::setBook(T_Book *book, T_Chapter *chapter)
{
    if (!book)
        return;
    // The bare pointer is kept and not owned, so the record must outlive its use here. It has to
    // be set before showBookName, which reads it.
    m_book = book;
    showBookName();
    CBookVolumeController *directory = CBookVolumeController::instance();
    directory->loadBook(book, chapter);
    closePreview();
}

void Widget_Creation_Left::closePreview()
{
    // setChecked does not emit clicked, so togglePreview does not run and the preview and
    // directory are put back by hand below.
    m_previewButton->setChecked(false);
    m_preview->setPreview(false);
    CBookVolumeController::instance()->widget()->setVisible(true);
}

void Widget_Creation_Left::closeRecycleBin()
{
    if (m_recycleBin && m_recycleBin->isVisible())
        m_recycleBin->closeBin();
}

// The whole name stays in the tool tip.
void Widget_Creation_Left::showBookName()
{
    const QString name = m_book ? m_book->bookName : QString();
    m_bookName->setToolTip(plainToolTip(name));
    // The cut depends on the label's present width, which is why resizeEvent calls this method
    // again.
    m_bookName->setText(m_bookName->fontMetrics().elidedText(name, Qt::ElideRight, m_bookName->width()));
}

void Widget_Creation_Left::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showBookName();
    // A resize may arrive before the constructor has made the preview.
    if (!m_preview)
        return;
    // A closed preview is parked below the host. With a panel 597 high and a bar of 40, it is 557
    // high and waits at y 597, or covers the directory at y 0 when open.
    const int y = m_preview->preview() ? 0 : height();
    m_preview->setGeometry(0, y, width(), height() - m_bar->height());
}
