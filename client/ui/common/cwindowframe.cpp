/*
 * Switches a window between a shadow in a transparent margin and an opaque border, following what
 * CCompositing reports. Attaching stores one step that adds the shadow and one that removes it,
 * notes the layout's margin and applies the present state; later changes arrive by signal. While
 * the border is on, an event filter on the window paints it. The window's outer layout must have
 * its margin before attaching.
 */
#include "ui/common/cwindowframe.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include "manager/cqssmanager.h"
#include "platform/ccompositing.h"

namespace {
constexpr int kBorderWidth = 1;
}

CWindowFrame *CWindowFrame::attach(QWidget *background, double blur)
{
    return attach(
        background, [background, blur] { CQssManager::instance()->setShadow(background, blur); },
        [background] { background->setGraphicsEffect(nullptr); });
}

CWindowFrame *CWindowFrame::attach(QWidget *background, const ShadowStep &addShadow, const ShadowStep &removeShadow)
{
    return new CWindowFrame(background, addShadow, removeShadow);
}

// The window owns the frame, so callers need not delete it. The background must already be inside
// its window, because window() is asked here.
CWindowFrame::CWindowFrame(QWidget *background, const ShadowStep &addShadow, const ShadowStep &removeShadow)
    : QObject(background->window())
    , m_background(background)
    , m_addShadow(addShadow)
    , m_removeShadow(removeShadow)
{
    // Read before apply can shrink it, as this is the value apply restores when composition comes
    // back.
    m_margin = margin();
    background->window()->installEventFilter(this);
    CCompositing *compositing = CCompositing::instance();
    connect(compositing, &CCompositing::changed, this, &CWindowFrame::apply);
    apply(compositing->isRunning());
}

int CWindowFrame::borderWidth() { return kBorderWidth; }

QString CWindowFrame::borderSheet(const QString &objectName, const QString &background)
{
    return QStringLiteral("#%1{border: %2px solid %3; border-image: none; background: %4;}")
        .arg(objectName)
        .arg(kBorderWidth)
        .arg(CQssManager::frameColorFor(CQssManager::instance()->currentStyle()).name(), background);
}

int CWindowFrame::margin() const
{
    QLayout *layout = m_background ? m_background->window()->layout() : nullptr;
    return layout ? layout->contentsMargins().left() : 0;
}

void CWindowFrame::apply(bool composited)
{
    // The QPointer turns null if the background is destroyed before the window.
    if (!m_background)
        return;
    QWidget *window = m_background->window();
    if (QLayout *layout = window->layout()) {
        const int margin = composited ? m_margin : kBorderWidth;
        layout->setContentsMargins(margin, margin, margin, margin);
    }
    m_bordered = !composited;
    window->update();
    // A repeated state stops here, so no second shadow is added, and a window that starts without
    // composition has no shadow to remove.
    if (composited == m_hasShadow)
        return;
    m_hasShadow = composited;
    if (composited)
        m_addShadow();
    else
        m_removeShadow();
}

bool CWindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (m_bordered && event->type() == QEvent::Paint && m_background && watched == m_background->window()) {
        QWidget *window = m_background->window();
        // The whole window, under the background: its margin is the border,
        // and where the background's corners are rounded they show the
        // border's colour instead of the black of a transparent pixel.
        QPainter painter(window);
        painter.fillRect(window->rect(), CQssManager::frameColorFor(CQssManager::instance()->currentStyle()));
    }
    // Returning false lets the window go on to its own painting, on top of this fill.
    return false;
}
