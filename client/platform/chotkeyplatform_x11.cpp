#include "platform/chotkeyplatform.h"

#ifndef Q_OS_WIN

#include <QVector>
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <iterator>

namespace {
// The US English layout, the layout a hot key falls back to: character to
// virtual-key code, with 0x100 for the keys that need Shift.
const struct {
    char character;
    quint16 virtualKey;
} kUsLayout[] = {
    {' ', 0x20},   {';', 0xBA},   {'=', 0xBB},   {',', 0xBC},   {'-', 0xBD},   {'.', 0xBE},
    {'/', 0xBF},   {'`', 0xC0},   {'[', 0xDB},   {'\\', 0xDC},  {']', 0xDD},   {'\'', 0xDE},
    {':', 0x1BA},  {'+', 0x1BB},  {'<', 0x1BC},  {'_', 0x1BD},  {'>', 0x1BE},  {'?', 0x1BF},
    {'~', 0x1C0},  {'{', 0x1DB},  {'|', 0x1DC},  {'}', 0x1DD},  {'"', 0x1DE},  {')', 0x130},
    {'!', 0x131},  {'@', 0x132},  {'#', 0x133},  {'$', 0x134},  {'%', 0x135},  {'^', 0x136},
    {'&', 0x137},  {'*', 0x138},  {'(', 0x139},
};

// Virtual-key codes outside the letter, digit and function-key ranges, and
// the X key symbol that names the same key.
const struct {
    quint16 virtualKey;
    quint32 keysym;
} kKeysyms[] = {
    {0x20, 0x0020},      // space
    {0x6A, 0xffaa},      // KP_Multiply
    {0x6B, 0xffab},      // KP_Add
    {0x6D, 0xffad},      // KP_Subtract
    {0x6F, 0xffaf},      // KP_Divide
    {0x1B, 0xff1b},      // Escape
    {0x09, 0xff09},      // Tab
    {0x08, 0xff08},      // BackSpace
    {0x0D, 0xff0d},      // Return
    {0x2D, 0xff63},      // Insert
    {0x2E, 0xffff},      // Delete
    {0x13, 0xff13},      // Pause
    {0x2A, 0xff61},      // Print
    {0x0C, 0xff0b},      // Clear
    {0x24, 0xff50},      // Home
    {0x23, 0xff57},      // End
    {0x25, 0xff51},      // Left
    {0x26, 0xff52},      // Up
    {0x27, 0xff53},      // Right
    {0x28, 0xff54},      // Down
    {0x21, 0xff55},      // Prior
    {0x22, 0xff56},      // Next
    {0xAE, 0x1008ff11},  // XF86AudioLowerVolume
    {0xAD, 0x1008ff12},  // XF86AudioMute
    {0xAF, 0x1008ff13},  // XF86AudioRaiseVolume
    {0xB3, 0x1008ff14},  // XF86AudioPlay
    {0xB2, 0x1008ff15},  // XF86AudioStop
    {0xB1, 0x1008ff16},  // XF86AudioPrev
    {0xB0, 0x1008ff17},  // XF86AudioNext
    {0xBA, 0x003b},      // semicolon
    {0xBB, 0x003d},      // equal
    {0xBC, 0x002c},      // comma
    {0xBD, 0x002d},      // minus
    {0xBE, 0x002e},      // period
    {0xBF, 0x002f},      // slash
    {0xC0, 0x0060},      // grave
    {0xDB, 0x005b},      // bracketleft
    {0xDC, 0x005c},      // backslash
    {0xDD, 0x005d},      // bracketright
    {0xDE, 0x0027},      // apostrophe
};

const struct {
    quint32 nativeBit;
    uint16_t mask;
} kModifiers[] = {
    {1, XCB_MOD_MASK_1},        // Alt
    {2, XCB_MOD_MASK_CONTROL},
    {4, XCB_MOD_MASK_SHIFT},
    {8, XCB_MOD_MASK_4},        // Super
};
constexpr uint16_t kHotKeyMasks = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;
// A grab names exact modifier states, so Caps Lock and Num Lock each need one.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Linux input codes that are extended keys in scan code set 1.
const struct {
    quint16 inputCode;
    quint16 scanCode;
} kExtendedKeys[] = {
    {69, 0x145},   // Num Lock
    {96, 0x11C},   // keypad Enter
    {97, 0x11D},   // right Ctrl
    {98, 0x135},   // keypad /
    {99, 0x137},   // Print
    {100, 0x138},  // right Alt
    {102, 0x147},  // Home
    {103, 0x148},  // Up
    {104, 0x149},  // Page Up
    {105, 0x14B},  // Left
    {106, 0x14D},  // Right
    {107, 0x14F},  // End
    {108, 0x150},  // Down
    {109, 0x151},  // Page Down
    {110, 0x152},  // Insert
    {111, 0x153},  // Delete
    {119, 0x045},  // Pause
    {125, 0x15B},  // left Super
    {126, 0x15C},  // right Super
    {127, 0x15D},  // Menu
};
// Input codes up to F12 equal their set-1 scan codes.
constexpr quint32 kLastPlainInputCode = 88;
// X key codes are the Linux input codes plus 8.
constexpr quint32 kXKeycodeOffset = 8;

struct Grab
{
    quint32 virtualKey = 0;
    quint32 nativeMods = 0;
    xcb_keycode_t keycode = 0;
    uint16_t mask = 0;
};

QVector<Grab> &grabs()
{
    static QVector<Grab> held;
    return held;
}

quint32 keysymOf(quint32 virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return 'a' + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    if (virtualKey >= 112 && virtualKey <= 135)
        return 0xffbe + (virtualKey - 112);  // F1 to F24
    for (const auto &row : kKeysyms) {
        if (row.virtualKey == virtualKey)
            return row.keysym;
    }
    return 0;
}

xcb_keycode_t keycodeOf(xcb_connection_t *connection, quint32 keysym)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return 0;
    xcb_keycode_t keycode = 0;
    if (xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
        keycode = codes[0];
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    return keycode;
}

uint16_t maskOf(quint32 nativeMods)
{
    uint16_t mask = 0;
    for (const auto &row : kModifiers) {
        if (nativeMods & row.nativeBit)
            mask |= row.mask;
    }
    return mask;
}

void ungrab(xcb_connection_t *connection, const Grab &grab)
{
    for (uint16_t lock : kLockVariants)
        xcb_ungrab_key(connection, grab.keycode, QX11Info::appRootWindow(), grab.mask | lock);
    xcb_flush(connection);
}

int findGrab(quint32 virtualKey, quint32 nativeMods)
{
    const QVector<Grab> &held = grabs();
    for (int i = 0; i < held.size(); ++i) {
        if (held[i].virtualKey == virtualKey && held[i].nativeMods == nativeMods)
            return i;
    }
    return -1;
}
}

quint32 CHotKeyPlatform::virtualKeyOf(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    if (code >= 'A' && code <= 'Z')
        return 0x100 | code;
    if (code >= '0' && code <= '9')
        return code;
    for (const auto &row : kUsLayout) {
        if (row.character == code)
            return row.virtualKey;
    }
    return 0;
}

int CHotKeyPlatform::scanCodeOf(quint32 nativeScanCode)
{
    if (nativeScanCode <= kXKeycodeOffset)
        return 0;
    const quint32 inputCode = nativeScanCode - kXKeycodeOffset;
    for (const auto &row : kExtendedKeys) {
        if (row.inputCode == inputCode)
            return row.scanCode;
    }
    return inputCode <= kLastPlainInputCode ? int(inputCode) : 0;
}

bool CHotKeyPlatform::registerHotKey(quint32, quint32 virtualKey, quint32 nativeMods)
{
    if (!QX11Info::isPlatformX11() || findGrab(virtualKey, nativeMods) >= 0)
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    const quint32 keysym = keysymOf(virtualKey);
    const xcb_keycode_t keycode = keysym ? keycodeOf(connection, keysym) : 0;
    if (!connection || !keycode)
        return false;
    const Grab grab{virtualKey, nativeMods, keycode, maskOf(nativeMods)};
    xcb_void_cookie_t cookies[std::size(kLockVariants)];
    for (size_t i = 0; i < std::size(kLockVariants); ++i) {
        cookies[i] = xcb_grab_key_checked(connection, 0, QX11Info::appRootWindow(), grab.mask | kLockVariants[i],
                                          keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool granted = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    if (!granted) {
        // Another client holds the key: release the variants that were granted.
        ungrab(connection, grab);
        return false;
    }
    grabs().append(grab);
    return true;
}

bool CHotKeyPlatform::unregisterHotKey(quint32, quint32 virtualKey, quint32 nativeMods)
{
    const int index = findGrab(virtualKey, nativeMods);
    if (index < 0)
        return false;
    if (xcb_connection_t *connection = QX11Info::connection())
        ungrab(connection, grabs().at(index));
    grabs().remove(index);
    return true;
}

bool CHotKeyPlatform::hotKeyPressed(const QByteArray &eventType, void *message, quint32 &virtualKey,
                                    quint32 &nativeMods)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    const uint16_t mask = press->state & kHotKeyMasks;
    for (const Grab &grab : grabs()) {
        if (grab.keycode == press->detail && grab.mask == mask) {
            virtualKey = grab.virtualKey;
            nativeMods = grab.nativeMods;
            return true;
        }
    }
    return false;
}

#endif
