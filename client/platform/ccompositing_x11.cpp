#include "platform/ccompositing.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMetaObject>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// XCB_XFIXES_SELECTION_NOTIFY, the first event of the XFixes extension.
constexpr quint8 kSelectionNotify = 0;

// XFixes reports a new owner of the compositing manager's selection
// (_NET_WM_CM_Sn), which the xcb platform plugin asks for on every screen.
// The plugin updates its own answer when it handles the event, after the
// native filters, so the answer is read again on the next turn of the loop.
class CompositingWatch : public QAbstractNativeEventFilter
{
public:
    CompositingWatch(CCompositing *owner, quint8 firstEvent)
        : m_owner(owner)
        , m_selectionNotify(quint8(firstEvent + kSelectionNotify))
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) == m_selectionNotify)
            QMetaObject::invokeMethod(m_owner, &CCompositing::recheck, Qt::QueuedConnection);
        return false;
    }

private:
    CCompositing *m_owner;
    quint8 m_selectionNotify;
};

bool isXcb()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QX11Info::isPlatformX11();
}
} // namespace

CCompositing *CCompositing::instance()
{
    static CCompositing *compositing = new CCompositing;
    return compositing;
}

CCompositing::CCompositing()
{
    m_running = ask();
    watchPlatform();
}

CCompositing::~CCompositing() = default;

void CCompositing::setQuery(const Query &query)
{
    m_query = query;
    recheck();
}

void CCompositing::recheck()
{
    const bool running = ask();
    if (running == m_running)
        return;
    m_running = running;
    emit changed(running);
}

bool CCompositing::ask() const
{
    if (m_query)
        return m_query();
    // Other platforms (offscreen, Wayland) show translucency as it is drawn.
    if (!isXcb())
        return true;
    return QX11Info::isCompositingManagerRunning();
}

void CCompositing::watchPlatform()
{
    if (!isXcb() || !qGuiApp)
        return;
    xcb_connection_t *connection = QX11Info::connection();
    const char name[] = "XFIXES";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return;
    if (reply->present) {
        m_watch = std::make_unique<CompositingWatch>(this, reply->first_event);
        qGuiApp->installNativeEventFilter(m_watch.get());
    }
    std::free(reply);
}
