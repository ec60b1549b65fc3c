/*
 * Cross-fades a list of pictures, driven by a timer and an opacity animation. Each step loads the
 * current picture as the outgoing one and the next as the incoming one; painting draws the
 * incoming picture in full and the outgoing one over it at the falling opacity. All pictures must
 * be added before start(), because the dots are built there and m_dots must match m_paths index
 * for index.
 */
#include "ui/login/widget_banner.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char kOpacity[] = "ImageOpacity";
const QColor kNoPicture(QStringLiteral("#D8D8D8"));
}

Widget_Banner::Widget_Banner(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("widgetBanner"));
    // The property exists before the animation that drives it.
    setProperty(kOpacity, 1.0);
    m_fade = new QPropertyAnimation(this, kOpacity, this);
    m_timer->setInterval(m_intervalMs);
    m_fade->setDuration(m_fadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_timer, &QTimer::timeout, this, &Widget_Banner::onImageChangeTimeout);
    // The animation only changes the property's value; this repaint brings each step to the
    // screen.
    connect(m_fade, &QPropertyAnimation::valueChanged, this, [this] { update(); });
}

Widget_Banner::~Widget_Banner() = default;

void Widget_Banner::addImage(const QString &path) { m_paths.append(path); }

void Widget_Banner::start()
{
    buildDots();
    if (m_paths.isEmpty())
        return;
    m_dots.at(m_index)->setChecked(true);
    // A single picture needs neither timer nor fade: paintEvent draws it straight from its path.
    if (m_paths.size() == 1)
        return;
    // Until the first step only the outgoing picture is set, and it is drawn at the initial
    // opacity of 1.0.
    m_outgoing = QPixmap(m_paths.at(m_index));
    m_timer->start();
    update();
}

void Widget_Banner::buildDots()
{
    m_dotGroup = new QButtonGroup(this);
    m_dotGroup->setExclusive(true);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (int i = 0; i < m_paths.size(); ++i) {
        auto *dot = new QPushButton(this);
        dot->setObjectName(QStringLiteral("bannerBtn"));
        dot->setCheckable(true);
        dot->setCursor(Qt::PointingHandCursor);
        m_dotGroup->addButton(dot, i);
        m_dots.append(dot);
        row->addWidget(dot);
    }
    row->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->addStretch();
    column->addLayout(row);
    connect(m_dotGroup, &QButtonGroup::idClicked, this, &Widget_Banner::onDotClicked);
}

void Widget_Banner::onImageChangeTimeout()
{
    if (m_paths.isEmpty())
        return;
    // The picture that last faded in becomes the outgoing one, so the opacity's jump back to 1.0
    // at the start of a new fade does not change what is seen.
    m_outgoing = QPixmap(m_paths.at(m_index));
    m_index = (m_index + 1) % m_paths.size();
    m_incoming = QPixmap(m_paths.at(m_index));
    m_dots.at(m_index)->setChecked(true);
    // A fade on its way goes on with the new pictures.
    if (m_fade->state() != QAbstractAnimation::Running)
        m_fade->start();
}

void Widget_Banner::onDotClicked(int index)
{
    // The fade always starts from the picture before the clicked one.
    m_index = index == 0 ? m_paths.size() - 1 : index - 1;
    // The step moves on by one and so lands on the clicked picture. With three pictures, dot 0
    // sets m_index to 2, which wraps to 0 here; dot 2 sets it to 1, which becomes 2.
    onImageChangeTimeout();
    // Starting a running timer again restarts its interval, so the clicked picture gets the full
    // 3000 ms.
    m_timer->start();
    update();
}

void Widget_Banner::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_paths.isEmpty()) {
        painter.fillRect(rect(), kNoPicture);
        return;
    }
    if (m_paths.size() == 1) {
        painter.drawPixmap(rect(), QPixmap(m_paths.first()));
        return;
    }
    if (!m_incoming.isNull())
        painter.drawPixmap(rect(), m_incoming);
    if (!m_outgoing.isNull()) {
        // Opacity affects only what is drawn after it, so it is set once the incoming picture is
        // down. After a fade it rests at 0.0, and the incoming picture alone is visible.
        painter.setOpacity(property(kOpacity).toDouble());
        painter.drawPixmap(rect(), m_outgoing);
    }
}
