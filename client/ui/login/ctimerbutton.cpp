/*
 * Runs a one-second timer behind a push button and rewrites the button's text at each tick. A
 * click shows the current count and starts the timer; the tick that finds the count at 0 resets
 * the button and then emits sig_timeout.
 */
#include "ui/login/ctimerbutton.h"

#include <QTimer>

CTimerButton::CTimerButton(QWidget *parent)
    : QPushButton(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    setCheckable(true);
    setText(tr("Send Code"));
    // Connected before any page can connect, so the count-down has started
    // when the page sees the click.
    connect(this, &QPushButton::clicked, this, &CTimerButton::onClicked);
    connect(m_timer, &QTimer::timeout, this, &CTimerButton::onTick);
}

CTimerButton::~CTimerButton() = default;

bool CTimerButton::isCounting() const { return m_timer->isActive(); }

void CTimerButton::reset()
{
    m_timer->stop();
    m_remaining = kSeconds;
    setText(tr("Send Code"));
    setChecked(false);
}

void CTimerButton::onClicked()
{
    showRemaining();
    m_timer->start();
}

void CTimerButton::onTick()
{
    if (m_remaining > 0) {
        --m_remaining;
        showRemaining();
        return;
    }
    // The reset comes first, so a slot on sig_timeout finds isCounting() false and the count back
    // at 60.
    reset();
    emit sig_timeout();
}

void CTimerButton::showRemaining() { setText(tr("%1s after").arg(m_remaining)); }
