/*
 * Sends a window the close request of the window manager protocol over Qt's own X connection. It
 * needs a running application on X11; without a connection the answer is false.
 */
#include "windowclose.h"

#include <QByteArray>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet. A failed request gives
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
}

bool requestWindowClose(quint64 window)
{
    xcb_connection_t *connection = QX11Info::connection();
    if (!connection)
        return false;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = internAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // Requests are buffered until flushed. Success means sent, not that the window exists or
    // closed.
    return xcb_flush(connection) > 0;
}
