/*
 * Checks the key tables and the key-down report without a window system. The tables are static
 * functions, tried row by row: a Qt key becomes a virtual-key code, modifiers become bits, the two
 * make a hot-key identifier, and a native scan code or Qt key becomes a key-down code. The report
 * tests send synthetic key events to a line edit and count sig_globalKeyDown. Those events are
 * delivered at once, so the spies are read without waiting.
 */
#include "testmain.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "common/qxtglobalshortcut.h"

// Key tables and the key-down report, offscreen: no window system takes a hot
// key here, so registration fails cleanly.
class TestGlobalShortcutKeys : public QObject
{
    Q_OBJECT
private slots:
    void virtualKeys_data();
    void virtualKeys();
    void modifiersAndIdentifier_data();
    void modifiersAndIdentifier();
    void keyDownCodes_data();
    void keyDownCodes();

    void noWindowSystemFailsCleanly();
    void keyDownsReportedByKindZeroOnly();
    void oneReportPerKeyPress();
    void systemKeysNotReported();
};

void TestGlobalShortcutKeys::virtualKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("virtualKey");
    QTest::newRow("n") << int('n') << 78u;
    QTest::newRow("z") << int('z') << 90u;
    QTest::newRow("digit 5") << int('5') << 53u;
    // 0x100 is added when the character needs Shift: 0x14E is 0x100 + 78, and "!" below is 0x100 +
    // 0x31, the key of digit 1.
    QTest::newRow("upper N needs Shift") << int('N') << 0x14Eu;
    QTest::newRow("space") << int(Qt::Key_Space) << 32u;
    // The four signs give the keypad's codes, with no Shift bit even for * and +.
    QTest::newRow("*") << int(Qt::Key_Asterisk) << 106u;
    QTest::newRow("+") << int(Qt::Key_Plus) << 107u;
    QTest::newRow("-") << int(Qt::Key_Minus) << 109u;
    QTest::newRow("/") << int(Qt::Key_Slash) << 111u;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 27u;
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 9u;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 8u;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 13u;
    QTest::newRow("Print") << int(Qt::Key_Print) << 42u;
    QTest::newRow("Clear") << int(Qt::Key_Clear) << 12u;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 34u;
    QTest::newRow("F1") << int(Qt::Key_F1) << 112u;
    QTest::newRow("F24") << int(Qt::Key_F24) << 135u;
    QTest::newRow("Volume Mute") << int(Qt::Key_VolumeMute) << 173u;
    QTest::newRow("Media Previous") << int(Qt::Key_MediaPrevious) << 177u;
    QTest::newRow("comma") << int(',') << 0xBCu;
    QTest::newRow("! needs Shift") << int('!') << 0x131u;
    // 0 stands for "no code", whether the character is not on the layout, the key is 0 or the key
    // has no code.
    QTest::newRow("not on the layout") << int(0x4E2D) << 0u;
    QTest::newRow("no key") << 0 << 0u;
    QTest::newRow("key without a code") << int(Qt::Key_Launch0) << 0u;
}

void TestGlobalShortcutKeys::virtualKeys()
{
    QFETCH(int, key);
    QFETCH(quint32, virtualKey);
    QCOMPARE(QxtGlobalShortcut::nativeKeycode(key), virtualKey);
}

void TestGlobalShortcutKeys::modifiersAndIdentifier_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<quint32>("virtualKey");
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<quint32>("identifier");
    // Modifier bits are Alt 1, Ctrl 2, Shift 4 and Meta 8, so Ctrl+Shift is 6. The identifier is
    // the exclusive or of key and modifiers: 78 ^ 6 = 72, and 65 ^ 15 = 78.
    QTest::newRow("Ctrl+Shift+N") << QKeySequence(QStringLiteral("Ctrl+Shift+N")) << 78u << 6u << 72u;
    QTest::newRow("Ctrl+Alt+Del") << QKeySequence(QStringLiteral("Ctrl+Alt+Del")) << 46u << 3u << 45u;
    QTest::newRow("Meta+Space") << QKeySequence(QStringLiteral("Meta+Space")) << 32u << 8u << 40u;
    QTest::newRow("Alt+F4") << QKeySequence(QStringLiteral("Alt+F4")) << 115u << 1u << 114u;
    QTest::newRow("all four") << QKeySequence(QStringLiteral("Ctrl+Alt+Shift+Meta+A")) << 65u << 15u << 78u;
}

void TestGlobalShortcutKeys::modifiersAndIdentifier()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(quint32, virtualKey);
    QFETCH(quint32, modifiers);
    QFETCH(quint32, identifier);
    QxtGlobalShortcut shortcut;
    // The result is ignored: registration fails offscreen, but the sequence is stored all the same
    // and can be read back.
    shortcut.setShortcut(sequence);
    // The key is kept as its lower-case character.
    QCOMPARE(shortcut.shortcut().toString(), sequence.toString());
    // One int holds the key and its modifier bits, parted by Qt::KeyboardModifierMask. The
    // lower-case key matters: 'n' gives 78, while 'N' would give 0x14E with its Shift bit.
    const int combination = shortcut.shortcut()[0];
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    const auto mods = Qt::KeyboardModifiers(combination & int(Qt::KeyboardModifierMask));
    QCOMPARE(QxtGlobalShortcut::nativeKeycode(key), virtualKey);
    QCOMPARE(QxtGlobalShortcut::nativeModifiers(mods), modifiers);
    QCOMPARE(QxtGlobalShortcut::hotKeyId(virtualKey, modifiers), identifier);
}

void TestGlobalShortcutKeys::keyDownCodes_data()
{
    QTest::addColumn<quint32>("nativeScanCode");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("code");
    // An X key code is the Linux key code plus 8. For plain keys the rest is the answer: 38 - 8 =
    // 30 = 0x1E.
    QTest::newRow("X: a") << 38u << int(Qt::Key_A) << false << 0x1E;
    QTest::newRow("X: Backspace") << 22u << int(Qt::Key_Backspace) << false << 0x0E;
    // Auto-repeat adds 0x4000: 0x400E is 0x4000 + 0x0E.
    QTest::newRow("X: Backspace repeated") << 22u << int(Qt::Key_Backspace) << true << 0x400E;
    QTest::newRow("X: Enter") << 36u << int(Qt::Key_Return) << false << 0x1C;
    // Extended keys add 0x100 to the code of their twin: keypad Enter is 0x100 + 0x1C. Here 104 -
    // 8 = 96 is not the answer, so these keys need a mapping.
    QTest::newRow("X: keypad Enter") << 104u << int(Qt::Key_Enter) << false << 0x11C;
    QTest::newRow("X: right Ctrl") << 105u << int(Qt::Key_Control) << false << 0x11D;
    QTest::newRow("X: Left") << 113u << int(Qt::Key_Left) << false << 0x14B;
    QTest::newRow("X: Insert") << 118u << int(Qt::Key_Insert) << false << 0x152;
    QTest::newRow("X: F12") << 96u << int(Qt::Key_F12) << false << 0x58;
    QTest::newRow("X: left Super") << 133u << int(Qt::Key_Meta) << false << 0x15B;
    QTest::newRow("X: Menu") << 135u << int(Qt::Key_Menu) << false << 0x15D;
    // With scan code 0, as in synthetic events, the Qt key decides. Key_Return and Key_Enter still
    // tell the two Enter keys apart.
    QTest::newRow("no native: a") << 0u << int(Qt::Key_A) << false << 0x1E;
    QTest::newRow("no native: Backspace") << 0u << int(Qt::Key_Backspace) << false << 0x0E;
    QTest::newRow("no native: Enter") << 0u << int(Qt::Key_Return) << false << 0x1C;
    QTest::newRow("no native: keypad Enter") << 0u << int(Qt::Key_Enter) << true << 0x411C;
    QTest::newRow("no native: F9") << 0u << int(Qt::Key_F9) << false << 0x43;
    QTest::newRow("no native: Down") << 0u << int(Qt::Key_Down) << false << 0x150;
    QTest::newRow("no native: unknown") << 0u << int(0x4E2D) << false << 0;
}

void TestGlobalShortcutKeys::keyDownCodes()
{
    QFETCH(quint32, nativeScanCode);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, code);
    QCOMPARE(QxtGlobalShortcut::keyDownCode(nativeScanCode, key, autoRepeat), code);
}

void TestGlobalShortcutKeys::noWindowSystemFailsCleanly()
{
    QxtGlobalShortcut shortcut;
    QVERIFY(shortcut.isEnabled());
    QVERIFY(!shortcut.isValid());
    QCOMPARE(shortcut.kind(), -1);
    // A failed registration still records the kind, so kind() goes from -1 to 0 while isValid()
    // stays false.
    QVERIFY(!shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), 0));
    QVERIFY(!shortcut.isValid());
    QVERIFY(!shortcut.property("valid").toBool());
    QCOMPARE(shortcut.kind(), 0);

    // Writing the property registers with kind -1.
    shortcut.setProperty("shortcut", QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    QCOMPARE(shortcut.kind(), -1);
    QCOMPARE(shortcut.shortcut().toString(), QStringLiteral("Ctrl+Shift+M"));
    QVERIFY(!shortcut.setShortcut(QKeySequence()));
}

void TestGlobalShortcutKeys::keyDownsReportedByKindZeroOnly()
{
    QxtGlobalShortcut other;
    other.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+M")), 1);
    QxtGlobalShortcut bossKey;
    // Registration fails here: the typing sounds must not depend on it.
    QVERIFY(!bossKey.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), 0));
    // Neither the failed registration nor being disabled stops the reports; the kind decides, as
    // the silence of kind 1 shows.
    bossKey.setEnabled(false);
    QSignalSpy otherDowns(&other, &QxtGlobalShortcut::sig_globalKeyDown);
    QSignalSpy downs(&bossKey, &QxtGlobalShortcut::sig_globalKeyDown);

    QLineEdit edit;
    QTest::keyClick(&edit, Qt::Key_A);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyPress(&edit, Qt::Key_Return);
    // Two clicks and one bare press make three reports, so releases add none.
    QCOMPARE(downs.count(), 3);
    QCOMPARE(downs.at(0).at(0).toInt(), 0x1E);
    QCOMPARE(downs.at(1).at(0).toInt(), 0x0E);
    QCOMPARE(downs.at(2).at(0).toInt(), 0x1C);
    QCOMPARE(otherDowns.count(), 0);
}

void TestGlobalShortcutKeys::oneReportPerKeyPress()
{
    QxtGlobalShortcut bossKey;
    bossKey.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), 0);
    QSignalSpy downs(&bossKey, &QxtGlobalShortcut::sig_globalKeyDown);

    // The line edit ignores F5, so the press travels on to its parent.
    QWidget window;
    auto *edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClick(edit, Qt::Key_F5);
    // Each press visits the edit and then the window, four visits in all, yet is reported once.
    // The second F5 is a press of its own, not a duplicate.
    QCOMPARE(downs.count(), 2);
    QCOMPARE(downs.at(0).at(0).toInt(), 0x3F);
}

void TestGlobalShortcutKeys::systemKeysNotReported()
{
    QxtGlobalShortcut bossKey;
    bossKey.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), 0);
    QSignalSpy downs(&bossKey, &QxtGlobalShortcut::sig_globalKeyDown);
    QLineEdit edit;
    // Windows delivers Alt combinations, F10 and Alt itself as system key messages, not ordinary
    // key-downs, and the report follows that rule. The two reports counted below are Ctrl (0x1D)
    // and B (0x30).
    QTest::keyClick(&edit, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(&edit, Qt::Key_F10);
    QTest::keyClick(&edit, Qt::Key_Alt);
    // Ctrl goes down first, as its own key-down.
    QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(downs.count(), 2);
    QCOMPARE(downs.at(0).at(0).toInt(), 0x1D);
    QCOMPARE(downs.at(1).at(0).toInt(), 0x30);
}

QUILLORY_TEST_MAIN(TestGlobalShortcutKeys)
#include "tst_globalshortcutkeys.moc"
