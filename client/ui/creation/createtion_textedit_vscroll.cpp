/*
 * Gives a scroll bar a visibility and a range of its own. A wheel turn or the pointer's entry goes
 * through reveal(), which notes the time and fades the bar in; a timer signal of CUiManager later
 * leads to onTimer(), which fades it out, and clean() hides it at once. The range set from outside
 * is remembered in full and narrowed by the hidden ends.
 */
#include "ui/creation/createtion_textedit_vscroll.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include "common/helpers.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"

namespace {
const int kFadeMs = 300;
const int kGlideMs = 800;
const int kFadeAfterSeconds = 2;
}

Createtion_TextEdit_VScroll::Createtion_TextEdit_VScroll(QWidget *parent)
    : QScrollBar(parent)
    , m_fade(new QPropertyAnimation(this))
    , m_glide(new QPropertyAnimation(this, "value", this))
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setGraphicsEffect(m_opacity);
    m_fade->setTargetObject(m_opacity);
    m_fade->setPropertyName("opacity");
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(QEasingCurve::Linear);
    m_glide->setDuration(kGlideMs);
    m_glide->setEasingCurve(QEasingCurve::OutQuint);
    setMouseTracking(true);
    m_opacity->setOpacity(0);
    applySheet();
    CUiManager *windows = CUiManager::instance();
    connect(windows, &CUiManager::sig_CleanCreationScroll, this, &Createtion_TextEdit_VScroll::clean);
    connect(windows, &CUiManager::sig_CreationScrollTimer, this, &Createtion_TextEdit_VScroll::onTimer);
}

QString Createtion_TextEdit_VScroll::handleColor(int style)
{
    // Dark is tested as a bit and wins over whatever else the style holds; green must be the whole
    // value.
    if (style & STYLE_DARK)
        return QStringLiteral("#525252");
    if (style == STYLE_GREEN)
        return QStringLiteral("#255D3C");
    return QStringLiteral("#B9BFCC");
}

void Createtion_TextEdit_VScroll::applySheet()
{
    setStyleSheet(QStringLiteral("QScrollBar::handle:vertical{background:%1;}")
                      .arg(handleColor(CQssManager::instance()->currentStyle())));
}

void Createtion_TextEdit_VScroll::scrollToValue(int value)
{
    // Starting from the present value lets a call in mid-glide turn towards the new target without
    // a jump back.
    m_glide->stop();
    m_glide->setStartValue(this->value());
    m_glide->setEndValue(value);
    m_glide->start();
}

void Createtion_TextEdit_VScroll::setHiddenEnds(int top, int bottom)
{
    if (top == m_hiddenTop && bottom == m_hiddenBottom)
        return;
    m_hiddenTop = top;
    m_hiddenBottom = bottom;
    trimRange();
}

// Runs before the range is announced, so listeners only ever see the
// trimmed range.
void Createtion_TextEdit_VScroll::sliderChange(SliderChange change)
{
    // setRange() in trimRange() comes back through here; without the flag the trimmed range would
    // be taken for the full one and trimmed again, without end.
    if (change == SliderRangeChange && !m_trimming) {
        m_fullMinimum = minimum();
        m_fullMaximum = maximum();
        trimRange();
    }
    QScrollBar::sliderChange(change);
}

void Createtion_TextEdit_VScroll::trimRange()
{
    const int low = m_fullMinimum + m_hiddenTop;
    m_trimming = true;
    // A full range of 0 to 5000 with 1900 and 1500 hidden becomes 1900 to 3500. With a full
    // maximum of 3000 the upper end would be 1500, so the range collapses to 1900 alone.
    setRange(low, qMax(low, m_fullMaximum - m_hiddenBottom));
    m_trimming = false;
}

void Createtion_TextEdit_VScroll::stopScroll()
{
    if (m_glide->state() == QAbstractAnimation::Running)
        m_glide->stop();
}

void Createtion_TextEdit_VScroll::reveal()
{
    // Noted even when the bar is already shown, so that continued wheel turns put off the
    // fade-out.
    m_lastActivity = qint32(serverNow());
    if (m_shown)
        return;
    m_shown = true;
    m_fade->stop();
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void Createtion_TextEdit_VScroll::wheelEvent(QWheelEvent *event)
{
    reveal();
    QScrollBar::wheelEvent(event);
}

void Createtion_TextEdit_VScroll::enterEvent(QEvent *event)
{
    m_hovered = true;
    reveal();
    QScrollBar::enterEvent(event);
}

void Createtion_TextEdit_VScroll::leaveEvent(QEvent *event)
{
    // The wait is counted from the moment of leaving, however long the pointer rested on the bar.
    m_lastActivity = qint32(serverNow());
    m_hovered = false;
    QScrollBar::leaveEvent(event);
}

void Createtion_TextEdit_VScroll::onTimer()
{
    // With the last activity at 100, a tick at 101 changes nothing and one at 102 starts the fade.
    if (m_hovered || serverNow() - m_lastActivity < kFadeAfterSeconds || !m_shown)
        return;
    m_shown = false;
    m_fade->stop();
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void Createtion_TextEdit_VScroll::clean()
{
    m_shown = false;
    m_opacity->setOpacity(0);
    m_fade->stop();
    // The style is read again here, so the handle takes on the colour of a theme changed since.
    applySheet();
}
