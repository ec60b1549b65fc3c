#ifndef QXTGLOBALSHORTCUTFILTER_H
#define QXTGLOBALSHORTCUTFILTER_H

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class QEvent;
class QKeyEvent;
class QxtGlobalShortcut;

// The one filter behind every QxtGlobalShortcut while at least one lives: it
// turns native hot-key presses into "activated" of the shortcut registered
// for the key, and the key presses of the program's own windows into
// "sig_globalKeyDown" of the first live shortcut of kind 0.
class QxtGlobalShortcutFilter : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Counts a shortcut in and out; the first installs the filter on the
    // application, the last removes it.
    static void attach(QxtGlobalShortcut *shortcut);
    static void detach(QxtGlobalShortcut *shortcut);

    // The registration table: (virtual-key code, native modifiers) to the
    // shortcut that registered it.
    static void bind(quint32 nativeKey, quint32 nativeMods, QxtGlobalShortcut *shortcut);
    static void unbind(quint32 nativeKey, quint32 nativeMods);
    static QxtGlobalShortcut *boundTo(quint32 nativeKey, quint32 nativeMods);

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using KeyPair = QPair<quint32, quint32>;

    QxtGlobalShortcutFilter() = default;
    static QxtGlobalShortcutFilter *&filter();
    // Plain key-downs only: with Alt, the Alt key itself and F10 the program
    // gets none.
    static bool isSystemKey(const QKeyEvent *event);
    void reportKeyDown(const QKeyEvent *event);

    QList<QxtGlobalShortcut *> m_shortcuts;
    QHash<KeyPair, QxtGlobalShortcut *> m_registered;
    // A key press travels from the window to the focus widget and up to its
    // parents as one event object; it is reported once. The object's address
    // alone does not tell presses apart (each is made in the same place), so
    // the mark also holds what the press says.
    struct PressMark
    {
        const QEvent *event = nullptr;
        int key = 0;
        int modifiers = 0;
        quint32 nativeScanCode = 0;
        bool autoRepeat = false;
        ulong timestamp = 0;

        bool operator==(const PressMark &other) const;
    };
    static PressMark markOf(const QKeyEvent *event);

    PressMark m_reportedPress;
};

#endif
