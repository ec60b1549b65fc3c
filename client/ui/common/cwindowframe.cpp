#include "ui/common/cwindowframe.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QWidget>

#include "manager/cqssmanager.h"
#include "platform/ccompositing.h"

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

CWindowFrame::CWindowFrame(QWidget *background, const ShadowStep &addShadow, const ShadowStep &removeShadow)
    : QObject(background->window())
    , m_background(background)
    , m_addShadow(addShadow)
    , m_removeShadow(removeShadow)
{
    m_margin = margin();
    CCompositing *compositing = CCompositing::instance();
    connect(compositing, &CCompositing::changed, this, &CWindowFrame::apply);
    apply(compositing->isRunning());
}

int CWindowFrame::margin() const
{
    QLayout *layout = m_background ? m_background->window()->layout() : nullptr;
    return layout ? layout->contentsMargins().left() : 0;
}

void CWindowFrame::apply(bool composited)
{
    if (!m_background)
        return;
    if (QLayout *layout = m_background->window()->layout()) {
        const int margin = composited ? m_margin : 0;
        layout->setContentsMargins(margin, margin, margin, margin);
    }
    if (composited == m_hasShadow)
        return;
    m_hasShadow = composited;
    if (composited)
        m_addShadow();
    else
        m_removeShadow();
}
