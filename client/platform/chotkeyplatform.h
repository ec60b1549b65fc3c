#ifndef CHOTKEYPLATFORM_H
#define CHOTKEYPLATFORM_H

#include <QByteArray>
#include <QChar>
#include <QtGlobal>

// The operating system's side of the global shortcut: keys are named by
// virtual-key codes and the native modifier bits of QxtGlobalShortcut, and
// each platform turns them into its own hot-key registration. GUI thread only.
class CHotKeyPlatform
{
public:
    // The virtual-key code of a character in the keyboard layout (shift state
    // in the high byte), 0 when no key gives it.
    static quint32 virtualKeyOf(QChar character);
    // The keyboard scan code (set 1, bit 8 for extended keys) of a key event's
    // native scan code; 0 when it is unknown.
    static int scanCodeOf(quint32 nativeScanCode);

    // Registers a hot key; false when another program holds it, this program
    // already registered it, or the key or the window system cannot take it.
    static bool registerHotKey(quint32 id, quint32 virtualKey, quint32 nativeMods);
    static bool unregisterHotKey(quint32 id, quint32 virtualKey, quint32 nativeMods);
    // True when a native event is the press of a registered hot key; gives the
    // key and modifiers it was registered with.
    static bool hotKeyPressed(const QByteArray &eventType, void *message, quint32 &virtualKey,
                              quint32 &nativeMods);
};

#endif
