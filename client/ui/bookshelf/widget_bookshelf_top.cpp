/*
 * Runs the bookshelf's top bar. The sync button only prods the job manager; the animation is
 * driven from outside through startSyncAnimation and stopSyncAnimation, which swap the button for
 * an animated label and back. Whether that label is hidden is the one record of a running sync.
 * Minimise, maximise and close are passed on as signals, the first two only while the writing lock
 * is off, and the theme and settings buttons act directly.
 */
#include "ui/bookshelf/widget_bookshelf_top.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

#include "common/dpiadapter.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_themesettings.h"

namespace {
constexpr int kTipsMs = 1000;
constexpr int kSettingsPage = 2;
// The label carries its own start time, in milliseconds since the epoch, under this property.
const char *const kStartProperty = "msec";

QString syncMovieFor(int style)
{
    // This is a bit test and takes every style that carries the dark bit; the tests after it
    // compare the whole value.
    if (style & STYLE_DARK)
        return QStringLiteral(":/res/skin/dark/top/gif_sync.gif");
    if (style == STYLE_GREEN)
        return QStringLiteral(":/res/skin/green/top/gif_sync.gif");
    if (style == STYLE_LIGHT || style == STYLE_KRAFT || style == STYLE_CUSTOM)
        return QStringLiteral(":/res/skin/light/top/gif_sync.gif");
    // An unlisted style yields an empty file name, so the label has no animation to play.
    return QString();
}
}

Widget_Bookshelf_Top::Widget_Bookshelf_Top(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    // The form comes first, because the movie and the connections need its widgets. The movie
    // itself has no file until changeSkin is called.
    buildForm();
    m_movie = new QMovie(this);
    m_syncLabel->setMovie(m_movie);
    // The job manager's timer slot: runs the queue, which syncs when it is empty.
    connect(m_sync, &QPushButton::clicked, this,
            [] { QMetaObject::invokeMethod(CJobManager::instance(), "onSynTimer"); });
    connect(m_min, &QPushButton::clicked, this, [this] {
        if (!Widget_Bookshelf::writingLocked())
            emit sig_minimize();
    });
    // A checkable button has already flipped its mark when clicked arrives, so under the lock the
    // mark is put back, in line with updateMaxButton.
    connect(m_max, &QPushButton::clicked, this, [this] {
        if (Widget_Bookshelf::writingLocked())
            m_max->setChecked(true);
        else
            emit sig_toggleSize();
    });
    connect(m_close, &QPushButton::clicked, this, &Widget_Bookshelf_Top::sig_close);
    connect(m_style, &QPushButton::clicked, this, [] { Widget_ThemeSettings::run(); });
    connect(m_setup, &QPushButton::clicked, this, [] { CUiManager::instance()->setBookshelfPage(kSettingsPage); });
}

Widget_Bookshelf_Top::~Widget_Bookshelf_Top() = default;

QPushButton *Widget_Bookshelf_Top::windowButton(const QString &name, bool checkable)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setFixedSize(20, 20);
    button->setFlat(true);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void Widget_Bookshelf_Top::buildForm()
{
    setObjectName(QStringLiteral("Widget_Bookshelf_Top"));
    // The theme sheets colour the bar itself.
    setAttribute(Qt::WA_StyledBackground);
    resize(779, 59);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(59);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("layoutMain"));
    layout->setContentsMargins(20, 0, 20, 0);
    m_sync = new QPushButton(this);
    m_sync->setObjectName(QStringLiteral("btnSync"));
    m_sync->setFixedSize(24, 24);
    m_sync->setCursor(Qt::PointingHandCursor);
    m_syncLabel = new QLabel(this);
    m_syncLabel->setObjectName(QStringLiteral("labelSync"));
    m_syncLabel->setFixedSize(24, 24);
    // Hidden means not syncing, so the bar starts in the idle state.
    m_syncLabel->hide();
    layout->addWidget(m_sync);
    layout->addWidget(m_syncLabel);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("layoutBtns"));
    buttons->setSpacing(15);
    m_style = windowButton(QStringLiteral("btn_style"), true);
    m_setup = windowButton(QStringLiteral("btn_setup"), true);
    m_min = windowButton(QStringLiteral("btn_min"), false);
    m_max = windowButton(QStringLiteral("btn_max"), true);
    m_close = windowButton(QStringLiteral("btn_close"), false);
    for (QPushButton *button : {m_style, m_setup, m_min, m_max, m_close})
        buttons->addWidget(button);
    layout->addLayout(buttons);
}

bool Widget_Bookshelf_Top::isSyncing() const
{
    // isHidden reads the label's own flag. isVisible would also be false while the whole window is
    // hidden, and a running sync would go unnoticed.
    return !m_syncLabel->isHidden();
}

void Widget_Bookshelf_Top::startSyncAnimation()
{
    // A second start during a sync keeps the first start time, so the minimum duration is not
    // stretched.
    if (!m_syncLabel->isHidden())
        return;
    m_sync->hide();
    m_syncLabel->show();
    m_syncLabel->setProperty(kStartProperty, QDateTime::currentMSecsSinceEpoch());
}

void Widget_Bookshelf_Top::stopSyncAnimation(bool ok)
{
    // Without a running animation there is nothing to end, and no success or failure tip appears.
    if (m_syncLabel->isHidden())
        return;
    // A sync that ends after 500 ms keeps its animation for another 1500 ms; one that took 2300 ms
    // ends it at once. During the wait the label stays shown, so isSyncing() remains true and the
    // result tip is held back too. The timer is bound to this widget and lapses if the bar is
    // destroyed first.
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_syncLabel->property(kStartProperty).toLongLong();
    if (elapsed >= kMinimumAnimationMs) {
        endSyncAnimation(ok);
        return;
    }
    // A coarse timer may fire up to 5 % early, short of the promised time.
    QTimer::singleShot(int(kMinimumAnimationMs - elapsed), Qt::PreciseTimer, this, [this, ok] { endSyncAnimation(ok); });
}

void Widget_Bookshelf_Top::endSyncAnimation(bool ok)
{
    m_sync->show();
    m_syncLabel->hide();
    CUiManager *ui = CUiManager::instance();
    if (ok)
        ui->showSuccessTips(tr("Synchronous success"), kTipsMs);
    else
        ui->showErrorTips(tr("Synchronization failure"), kTipsMs);
}

void Widget_Bookshelf_Top::changeSkin()
{
    // The old movie is stopped before its file is exchanged. The frames follow the display scale:
    // at 1.5 they are 36 pixels wide.
    m_movie->stop();
    m_movie->setFileName(syncMovieFor(CQssManager::instance()->currentStyle()));
    m_movie->setScaledSize(QSize(int(24 * m_scale), int(24 * m_scale)));
    m_movie->start();
}

void Widget_Bookshelf_Top::updateMaxButton()
{
    // A window size of 2 counts as maximised. The lock shows the button checked whatever the
    // stored size is.
    const bool maximised = CPublicManager::instance()->authorInfo.windowSize == 2;
    m_max->setChecked(Widget_Bookshelf::writingLocked() || maximised);
}
