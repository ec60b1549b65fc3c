#ifndef WINDOWCLOSE_H
#define WINDOWCLOSE_H

#include <QtGlobal>

// Asks an X window to close as a window manager does on Alt+F4: the ICCCM
// message WM_DELETE_WINDOW. True once the message went out.
bool requestWindowClose(quint64 window);

#endif
