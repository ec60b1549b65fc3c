/*
 * Lays an icon button and a count badge over a push button by hand, without a layout. The outer
 * button's toggled signal drives the icon's checked state, and resizeEvent places both children,
 * so a changed offset shows at the next resize.
 */
#include "ui/bookshelf/ciconbutton.h"

#include <QLabel>
#include <QtGlobal>

#include "common/dpiadapter.h"

CIconButton::CIconButton(QWidget *parent)
    : QPushButton(parent)
    , m_icon(new QPushButton(this))
    , m_badge(new QLabel(this))
    , m_scale(DPIAdapter::instance()->scale())
{
    m_icon->setCheckable(true);
    // Clicks pass through to the outer button, so the icon does not toggle on its own.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(int(16 * m_scale), int(16 * m_scale));
    m_badge->setStyleSheet(QStringLiteral("background: #FF4446;border-radius: %1px;color:#FFFFFF;font-size:%2px;")
                               .arg(int(8 * m_scale))
                               .arg(int(11 * m_scale)));
    m_badge->hide();
    connect(this, &QPushButton::toggled, m_icon, &QPushButton::setChecked);
}

CIconButton::~CIconButton() = default;

void CIconButton::setIconObjectName(const QString &name)
{
    m_icon->setObjectName(name);
}

void CIconButton::setBadge(bool visible, int count)
{
    const int shown = qBound(0, count, 99);
    // Two digits need a wider badge: at scale 1.5 a count of 12 gives 30 px, 9 gives 24.
    m_badge->setFixedWidth(int((shown > 9 ? 20 : 16) * m_scale));
    m_badge->setText(QString::number(shown));
    m_badge->setVisible(visible);
}

void CIconButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_icon->move(int(m_iconOffset * m_scale), (height() - m_icon->height()) / 2);
    m_icon->raise();
    m_icon->show();
    m_badge->move(int(130 * m_scale + 20), int(2 * m_scale));
    m_badge->raise();
}
