/*
 * Checks hot-key registration against a live X server from two sides. The program side registers
 * combinations through QxtGlobalShortcut; a second xcb connection then tries to grab the same
 * combination and so learns whether the server has it reserved. Key presses come from the external
 * xdotool, and their effect returns through the event loop into signal spies. Grabs belong to the
 * whole display, so the tests hold shortcuts and rival clients as locals, whose end releases the
 * keys.
 */
#include "testmain.h"

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

#include "common/qxtglobalshortcut.h"

namespace {
constexpr xcb_keysym_t kKeysymN = 'n';
constexpr xcb_keysym_t kKeysymM = 'm';
constexpr uint16_t kCtrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// Another X client on the same display, with a connection of its own.
class OtherClient
{
public:
    // The display comes from the DISPLAY variable. xcb_connect returns a connection object even on
    // failure, so errors are asked for in connected() and the object is still disconnected.
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    // Closing the connection makes the server drop this client's grabs, so a temporary
    // OtherClient() leaves nothing held.
    ~OtherClient() { xcb_disconnect(m_connection); }

    bool connected() const { return !xcb_connection_has_error(m_connection); }

    // Answers whether the server granted the grab. A refusal arrives as an error, so the checked
    // request waits for the server; no error object means granted.
    bool grab(xcb_keysym_t keysym, uint16_t mask)
    {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 0, root(), mask, keycodeOf(keysym),
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return !error;
    }

    void ungrab(xcb_keysym_t keysym, uint16_t mask)
    {
        // Nothing is read back here, so without the flush the request could stay in the local
        // buffer and the key stay held.
        xcb_ungrab_key(m_connection, keycodeOf(keysym), root(), mask);
        xcb_flush(m_connection);
    }

    // True when nobody else holds the combination: grabs it and lets it go.
    bool canGrab(xcb_keysym_t keysym, uint16_t mask)
    {
        // X lets a client repeat its own grab, so the answer means something only on a connection
        // that does not itself hold the combination.
        if (!grab(keysym, mask))
            return false;
        ungrab(keysym, mask);
        return true;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const
    {
        // The symbol table and the list of key codes are both allocated for this call and freed
        // here. Several keys may carry one symbol; the first is taken, and 0 is returned when none
        // does.
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t keycode = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return keycode;
    }

    xcb_connection_t *m_connection;
};

// Presses a key combination through the X server, as the keyboard would.
bool press(const QString &keys)
{
    // Blocks until xdotool ends. True means only that it exited with 0; the program sees the press
    // later, when the event loop runs, hence the QTRY_ macros in the tests.
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// Sends a key press to one window of ours, whichever window has the focus
// (other suites may show windows on the same display).
bool pressInto(const QWidget &window, const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("--window"), QString::number(window.winId()), keys})
           == 0;
}

// The same combinations as kKeysymN and kKeysymM with kCtrlShift, in the form setShortcut() takes;
// change them together.
const QKeySequence kCtrlShiftN(QStringLiteral("Ctrl+Shift+N"));
const QKeySequence kCtrlShiftM(QStringLiteral("Ctrl+Shift+M"));
}

class TestGlobalShortcutX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pressedHotKeyActivates();
    void disabledHotKeyStaysRegisteredAndSilent();
    void newKeyReleasesOld();
    void keyHeldByAnotherClientFails();
    void failedChangeLeavesUnregistered();
    void sameKeyTwiceInProgramFails();
    void destructionReleasesKey();
    void keyPressesOfOwnWindowsReported();
};

void TestGlobalShortcutX11::initTestCase()
{
    QVERIFY(QX11Info::isPlatformX11());
    QVERIFY(OtherClient().connected());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
}

void TestGlobalShortcutX11::pressedHotKeyActivates()
{
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(kCtrlShiftN, 0));
    QVERIFY(shortcut.isValid());
    QVERIFY(!OtherClient().canGrab(kKeysymN, kCtrlShift));
    // Caps Lock on must not hide the key from the grab.
    QVERIFY(!OtherClient().canGrab(kKeysymN, kCtrlShift | XCB_MOD_MASK_LOCK));

    QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);
    QVERIFY(press(QStringLiteral("ctrl+shift+n")));
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).value<QxtGlobalShortcut *>(), &shortcut);
}

void TestGlobalShortcutX11::disabledHotKeyStaysRegisteredAndSilent()
{
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(kCtrlShiftN, 0));
    // Presses arrive in order: once the marker's press is in, so is the one before.
    QxtGlobalShortcut marker;
    QVERIFY(marker.setShortcut(kCtrlShiftM));
    QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);
    QSignalSpy markerActivated(&marker, &QxtGlobalShortcut::activated);
    // Disabling silences the shortcut but keeps the grab: isValid() stays true, and
    // setEnabled(true) below works without a new setShortcut().
    shortcut.setDisabled();
    QVERIFY(!shortcut.isEnabled());
    QVERIFY(shortcut.isValid());
    QVERIFY(press(QStringLiteral("ctrl+shift+n")));
    QVERIFY(press(QStringLiteral("ctrl+shift+m")));
    QTRY_COMPARE(markerActivated.count(), 1);
    QCOMPARE(activated.count(), 0);

    shortcut.setEnabled(true);
    QVERIFY(press(QStringLiteral("ctrl+shift+n")));
    QTRY_COMPARE(activated.count(), 1);
}

void TestGlobalShortcutX11::newKeyReleasesOld()
{
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(kCtrlShiftN, 0));
    QVERIFY(shortcut.setShortcut(kCtrlShiftM, 0));
    QVERIFY(OtherClient().canGrab(kKeysymN, kCtrlShift));
    QVERIFY(!OtherClient().canGrab(kKeysymM, kCtrlShift));

    QxtGlobalShortcut marker;
    QVERIFY(marker.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+K"))));
    QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);
    QSignalSpy markerActivated(&marker, &QxtGlobalShortcut::activated);
    QVERIFY(press(QStringLiteral("ctrl+shift+n")));
    QVERIFY(press(QStringLiteral("ctrl+shift+m")));
    QVERIFY(press(QStringLiteral("ctrl+shift+k")));
    // K was pressed last, so once it is in, N and M have been handled too. The one activation is
    // M's; a leftover N grab would make it two.
    QTRY_COMPARE(markerActivated.count(), 1);
    QCOMPARE(activated.count(), 1);
}

void TestGlobalShortcutX11::keyHeldByAnotherClientFails()
{
    OtherClient holder;
    // Only the exact modifiers are taken. The same key with a lock bit added stays free, so the
    // shortcut can win some variants before it is refused.
    QVERIFY(holder.grab(kKeysymN, kCtrlShift));
    QxtGlobalShortcut shortcut;
    QVERIFY(!shortcut.setShortcut(kCtrlShiftN, 0));
    QVERIFY(!shortcut.isValid());
    // The lock variants granted before the refusal were given back.
    holder.ungrab(kKeysymN, kCtrlShift);
    QVERIFY(OtherClient().canGrab(kKeysymN, kCtrlShift | XCB_MOD_MASK_LOCK));
    QVERIFY(OtherClient().canGrab(kKeysymN, kCtrlShift | XCB_MOD_MASK_2));
    // Once the other client lets go the key can be had.
    QVERIFY(shortcut.setShortcut(kCtrlShiftN, 0));
}

void TestGlobalShortcutX11::failedChangeLeavesUnregistered()
{
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(kCtrlShiftM, 0));
    OtherClient holder;
    QVERIFY(holder.grab(kKeysymN, kCtrlShift));
    // The old key is given up although the new one is refused: there is no return to M.
    QVERIFY(!shortcut.setShortcut(kCtrlShiftN, 0));
    QVERIFY(!shortcut.isValid());
    QVERIFY(OtherClient().canGrab(kKeysymM, kCtrlShift));
}

void TestGlobalShortcutX11::sameKeyTwiceInProgramFails()
{
    QxtGlobalShortcut first;
    QxtGlobalShortcut second;
    QVERIFY(first.setShortcut(kCtrlShiftN));
    // The server accepts a repeated grab from the client that holds it, so a clash inside the
    // program cannot be left to the server. The press below shows that the first shortcut still
    // works.
    QVERIFY(!second.setShortcut(kCtrlShiftN));
    QSignalSpy activated(&first, &QxtGlobalShortcut::activated);
    QVERIFY(press(QStringLiteral("ctrl+shift+n")));
    QTRY_COMPARE(activated.count(), 1);
}

void TestGlobalShortcutX11::destructionReleasesKey()
{
    {
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(kCtrlShiftN, 0));
    }
    QVERIFY(OtherClient().canGrab(kKeysymN, kCtrlShift));
    // A shortcut made after the last one died still gets its hot key pressed.
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.setShortcut(kCtrlShiftN, 0));
    QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);
    QVERIFY(press(QStringLiteral("ctrl+shift+n")));
    QTRY_COMPARE(activated.count(), 1);
}

void TestGlobalShortcutX11::keyPressesOfOwnWindowsReported()
{
    OtherClient holder;
    QVERIFY(holder.grab(kKeysymN, kCtrlShift));
    QxtGlobalShortcut bossKey;
    // Unregistered and disabled, the boss key still feeds the typing sounds.
    QVERIFY(!bossKey.setShortcut(kCtrlShiftN, 0));
    bossKey.setEnabled(false);
    QSignalSpy downs(&bossKey, &QxtGlobalShortcut::sig_globalKeyDown);

    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(pressInto(edit, QStringLiteral("a")));
    QVERIFY(pressInto(edit, QStringLiteral("BackSpace")));
    QVERIFY(pressInto(edit, QStringLiteral("Left")));
    QVERIFY(pressInto(edit, QStringLiteral("Escape")));
    const auto codes = [&downs] {
        QList<int> seen;
        for (const QList<QVariant> &down : downs)
            seen << down.at(0).toInt();
        return seen;
    };
    // Escape, code 0x01, is sent last. Waiting for it means the earlier presses are in, so the
    // full list can be compared at once.
    QTRY_VERIFY(!downs.isEmpty() && downs.last().at(0).toInt() == 0x01);
    // One report per key press, however many widgets the press passed.
    QCOMPARE(codes(), QList<int>({0x1E, 0x0E, 0x14B, 0x01}));
}

QUILLORY_TEST_MAIN(TestGlobalShortcutX11)
#include "tst_globalshortcut_x11.moc"
