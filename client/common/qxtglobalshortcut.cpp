/*
 * Holds one system-wide hot key and translates Qt keys into the codes the platform layer takes.
 * setShortcut releases the old combination, splits the new one into key and modifiers, converts
 * both, registers them through CHotKeyPlatform and then binds them to this object in
 * QxtGlobalShortcutFilter. Release uses the stored native pair, so it must come before those
 * fields are overwritten. keyDownCode is independent of registration and turns a key press into a
 * scan code.
 */
#include "common/qxtglobalshortcut.h"

#include <QChar>
#include <QHash>

#include "common/qxtglobalshortcutfilter.h"
#include "platform/chotkeyplatform.h"

namespace {
constexpr int kHotKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
constexpr int kAutoRepeatBit = 0x4000;

// Qt keys with a fixed virtual-key code; every other key is looked up by its
// character in the keyboard layout.
const QHash<int, quint32> &virtualKeyTable()
{
    static const QHash<int, quint32> table = [] {
        QHash<int, quint32> keys{
            {Qt::Key_Space, 32},          {Qt::Key_Asterisk, 106},      {Qt::Key_Plus, 107},
            {Qt::Key_Minus, 109},         {Qt::Key_Slash, 111},         {Qt::Key_Escape, 27},
            {Qt::Key_Tab, 9},             {Qt::Key_Backtab, 9},         {Qt::Key_Backspace, 8},
            {Qt::Key_Return, 13},         {Qt::Key_Enter, 13},          {Qt::Key_Insert, 45},
            {Qt::Key_Delete, 46},         {Qt::Key_Pause, 19},          {Qt::Key_Print, 42},
            {Qt::Key_Clear, 12},          {Qt::Key_Home, 36},           {Qt::Key_End, 35},
            {Qt::Key_Left, 37},           {Qt::Key_Up, 38},             {Qt::Key_Right, 39},
            {Qt::Key_Down, 40},           {Qt::Key_PageUp, 33},         {Qt::Key_PageDown, 34},
            {Qt::Key_VolumeDown, 174},    {Qt::Key_VolumeMute, 173},    {Qt::Key_VolumeUp, 175},
            {Qt::Key_MediaPlay, 179},     {Qt::Key_MediaStop, 178},     {Qt::Key_MediaPrevious, 177},
            {Qt::Key_MediaNext, 176},
        };
        // F1 to F24 are consecutive on both sides, with native codes 112 to 135.
        for (int f = 0; f < 24; ++f)
            keys.insert(Qt::Key_F1 + f, 112 + f);
        return keys;
    }();
    return table;
}

// Set-1 scan codes of Qt keys in the US English layout, for key presses that
// carry no native scan code.
const QHash<int, int> &scanCodeTable()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> codes{
            {Qt::Key_Escape, 0x01},   {Qt::Key_Backspace, 0x0E}, {Qt::Key_Tab, 0x0F},
            {Qt::Key_Backtab, 0x0F},  {Qt::Key_Return, 0x1C},    {Qt::Key_Enter, 0x11C},
            {Qt::Key_Control, 0x1D},  {Qt::Key_Shift, 0x2A},     {Qt::Key_Space, 0x39},
            {Qt::Key_CapsLock, 0x3A}, {Qt::Key_NumLock, 0x145},  {Qt::Key_ScrollLock, 0x46},
            {Qt::Key_F11, 0x57},      {Qt::Key_F12, 0x58},       {Qt::Key_Home, 0x147},
            {Qt::Key_Up, 0x148},      {Qt::Key_PageUp, 0x149},   {Qt::Key_Left, 0x14B},
            {Qt::Key_Right, 0x14D},   {Qt::Key_End, 0x14F},      {Qt::Key_Down, 0x150},
            {Qt::Key_PageDown, 0x151}, {Qt::Key_Insert, 0x152},  {Qt::Key_Delete, 0x153},
            {Qt::Key_Meta, 0x15B},    {Qt::Key_Menu, 0x15D},     {Qt::Key_Minus, 0x0C},
            {Qt::Key_Equal, 0x0D},    {Qt::Key_BracketLeft, 0x1A}, {Qt::Key_BracketRight, 0x1B},
            {Qt::Key_Semicolon, 0x27}, {Qt::Key_Apostrophe, 0x28}, {Qt::Key_QuoteLeft, 0x29},
            {Qt::Key_Backslash, 0x2B}, {Qt::Key_Comma, 0x33},    {Qt::Key_Period, 0x34},
            {Qt::Key_Slash, 0x35},
        };
        // Only F1 to F10 are consecutive here, 0x3B to 0x44, so F11 and F12 are listed above.
        for (int f = 0; f < 10; ++f)
            codes.insert(Qt::Key_F1 + f, 0x3B + f);
        // The key rows of the layout, each starting at its first scan code.
        const struct {
            const char *keys;
            int firstCode;
        } rows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
        // Qt's codes for digits and letters equal the ASCII digits and capitals, so the characters
        // serve as keys: P, tenth in its row, gets 0x10 + 9 = 0x19.
        for (const auto &row : rows) {
            for (int i = 0; row.keys[i]; ++i)
                codes.insert(row.keys[i], row.firstCode + i);
        }
        return codes;
    }();
    return table;
}
}

QxtGlobalShortcut::QxtGlobalShortcut(QObject *parent)
    : QObject(parent)
{
    QxtGlobalShortcutFilter::attach(this);
}

QxtGlobalShortcut::~QxtGlobalShortcut()
{
    // Comes before detach, because unsetShortcut asks the filter whether the pair is bound to this
    // object.
    unsetShortcut();
    QxtGlobalShortcutFilter::detach(this);
}

bool QxtGlobalShortcut::setShortcut(const QKeySequence &shortcut, int kind)
{
    // Set even if the registration below fails, because the key-press reports of kind 0 do not
    // depend on it.
    m_kind = kind;
    unsetShortcut();
    const int combination = shortcut.isEmpty() ? 0 : shortcut[0];
    // Letters are folded to lower case before the layout lookup, H (0x48) to h (0x68); Qt's
    // special keys lie above the Unicode range and pass unchanged.
    m_key = int(QChar::toLower(uint(combination & ~kHotKeyModifiers)));
    m_mods = Qt::KeyboardModifiers(combination & kHotKeyModifiers);
    m_nativeKey = nativeKeycode(m_key);
    m_nativeMods = nativeModifiers(m_mods);
    // An empty sequence gives key 0 and so native key 0, which skips the registration; nothing new
    // is registered then.
    m_registered = m_nativeKey != 0
                   && CHotKeyPlatform::registerHotKey(hotKeyId(m_nativeKey, m_nativeMods), m_nativeKey, m_nativeMods);
    if (m_registered)
        QxtGlobalShortcutFilter::bind(m_nativeKey, m_nativeMods, this);
    return m_registered;
}

// Returns the combination last asked for, even if it was not registered; isValid tells which.
QKeySequence QxtGlobalShortcut::shortcut() const { return QKeySequence(m_key | int(m_mods)); }

int QxtGlobalShortcut::kind() const { return m_kind; }

bool QxtGlobalShortcut::isEnabled() const { return m_enabled; }

bool QxtGlobalShortcut::isValid() const { return m_registered; }

void QxtGlobalShortcut::setEnabled(bool enabled) { m_enabled = enabled; }

void QxtGlobalShortcut::setDisabled(bool disabled) { m_enabled = !disabled; }

quint32 QxtGlobalShortcut::nativeKeycode(int key)
{
    const auto fixed = virtualKeyTable().constFind(key);
    if (fixed != virtualKeyTable().constEnd())
        return *fixed;
    // A key that does not fit one UTF-16 unit cannot be looked up as a character; 0 reports that
    // it has no native code.
    if (key <= 0 || key > 0xFFFF)
        return 0;
    return CHotKeyPlatform::virtualKeyOf(QChar(key));
}

// Translates bit by bit, as Qt's and the native values differ: Control with Alt gives 2 | 1 = 3.
quint32 QxtGlobalShortcut::nativeModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 native = 0;
    if (modifiers & Qt::ShiftModifier)
        native |= NativeShift;
    if (modifiers & Qt::ControlModifier)
        native |= NativeControl;
    if (modifiers & Qt::AltModifier)
        native |= NativeAlt;
    if (modifiers & Qt::MetaModifier)
        native |= NativeMeta;
    return native;
}

// Registering and releasing must both take the id from here, so that they name the same hot key:
// Ctrl+Alt+F1 gives 112 ^ 3 = 115.
quint32 QxtGlobalShortcut::hotKeyId(quint32 nativeKey, quint32 nativeMods) { return nativeKey ^ nativeMods; }

// A press of A without a scan code from the platform gives 0x1E from the table, or 0x401E when
// repeated. A key the table lacks leaves the scan code 0.
int QxtGlobalShortcut::keyDownCode(quint32 nativeScanCode, int key, bool autoRepeat)
{
    int code = CHotKeyPlatform::scanCodeOf(nativeScanCode);
    if (code == 0)
        code = scanCodeTable().value(key);
    return autoRepeat ? code | kAutoRepeatBit : code;
}

void QxtGlobalShortcut::unsetShortcut()
{
    // Only the object that the filter has bound to this pair may release it.
    if (!m_registered || QxtGlobalShortcutFilter::boundTo(m_nativeKey, m_nativeMods) != this)
        return;
    if (!CHotKeyPlatform::unregisterHotKey(hotKeyId(m_nativeKey, m_nativeMods), m_nativeKey, m_nativeMods))
        return;
    QxtGlobalShortcutFilter::unbind(m_nativeKey, m_nativeMods);
    m_registered = false;
}
