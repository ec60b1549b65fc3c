#ifndef QXTGLOBALSHORTCUT_H
#define QXTGLOBALSHORTCUT_H

#include <QKeySequence>
#include <QObject>

// One key combination registered as a system-wide hot key (the boss key).
// A shortcut set with kind 0 also reports every key press that reaches the
// program's own windows, which the typing sounds follow; that report does not
// depend on the hot key being registered.
class QxtGlobalShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut)
public:
    // Native modifier bits of a hot key.
    enum NativeModifier : quint32 {
        NativeAlt = 1,
        NativeControl = 2,
        NativeShift = 4,
        NativeMeta = 8,
    };

    explicit QxtGlobalShortcut(QObject *parent = nullptr);
    ~QxtGlobalShortcut() override;

    // Releases the current hot key, then registers the first combination of
    // the sequence; false when it cannot be registered (taken or no key).
    bool setShortcut(const QKeySequence &shortcut, int kind = -1);
    QKeySequence shortcut() const;
    int kind() const;
    bool isEnabled() const;
    bool isValid() const;

    // The virtual-key code of a Qt key (0 when it has none), the native bits
    // of the Shift, Control, Alt and Meta modifiers, and the identifier of
    // the registration made from the two.
    static quint32 nativeKeycode(int key);
    static quint32 nativeModifiers(Qt::KeyboardModifiers modifiers);
    static quint32 hotKeyId(quint32 nativeKey, quint32 nativeMods);
    // The key-down code reported for a key press: the keyboard scan code
    // (set 1, bit 8 for extended keys) with bit 14 set for an auto-repeat.
    // The scan code comes from the native one when the window system gives it,
    // else from the Qt key (US English layout).
    static int keyDownCode(quint32 nativeScanCode, int key, bool autoRepeat);

public slots:
    void setEnabled(bool enabled = true);
    void setDisabled(bool disabled = true);

signals:
    void activated(QxtGlobalShortcut *self);
    void sig_globalKeyDown(int keyCode);

private:
    friend class QxtGlobalShortcutFilter;

    void unsetShortcut();

    int m_kind = -1;
    bool m_enabled = true;
    int m_key = 0;
    Qt::KeyboardModifiers m_mods;
    quint32 m_nativeKey = 0;
    quint32 m_nativeMods = 0;
    bool m_registered = false;
};

#endif
