/*
 * Serves all attached QxtGlobalShortcut objects through one shared filter on the application.
 * attach() has to come before bind(), because the registration table lives in that filter and
 * bind() does nothing while it is missing. A native hot-key press is looked up in the table and
 * activates the shortcut bound to it, if enabled; a key press in the program's windows is compared
 * with the last one reported and goes to the first shortcut of kind 0. Both filter methods return
 * false, so the events travel on.
 */
#include "common/qxtglobalshortcutfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "common/qxtglobalshortcut.h"
#include "platform/chotkeyplatform.h"

QxtGlobalShortcutFilter *&QxtGlobalShortcutFilter::filter()
{
    static QxtGlobalShortcutFilter *current = nullptr;
    return current;
}

void QxtGlobalShortcutFilter::attach(QxtGlobalShortcut *shortcut)
{
    QxtGlobalShortcutFilter *&current = filter();
    if (!current) {
        current = new QxtGlobalShortcutFilter;
        // Installation is tried only at creation, so the application object has to exist before
        // the first shortcut is attached.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            app->installNativeEventFilter(current);
            app->installEventFilter(current);
        }
    }
    current->m_shortcuts.append(shortcut);
}

void QxtGlobalShortcutFilter::detach(QxtGlobalShortcut *shortcut)
{
    QxtGlobalShortcutFilter *&current = filter();
    if (!current)
        return;
    current->m_shortcuts.removeAll(shortcut);
    // An entry left behind by a release the platform refused must not outlive
    // its shortcut.
    for (auto it = current->m_registered.begin(); it != current->m_registered.end();) {
        // erase() already returns the entry after the removed one, so the loop header does not
        // step.
        it = it.value() == shortcut ? current->m_registered.erase(it) : std::next(it);
    }
    if (!current->m_shortcuts.isEmpty())
        return;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(current);
        app->removeEventFilter(current);
    }
    delete current;
    // The null lets the next attach() build and install a fresh filter.
    current = nullptr;
}

void QxtGlobalShortcutFilter::bind(quint32 nativeKey, quint32 nativeMods, QxtGlobalShortcut *shortcut)
{
    if (QxtGlobalShortcutFilter *current = filter())
        current->m_registered.insert(qMakePair(nativeKey, nativeMods), shortcut);
}

void QxtGlobalShortcutFilter::unbind(quint32 nativeKey, quint32 nativeMods)
{
    if (QxtGlobalShortcutFilter *current = filter())
        current->m_registered.remove(qMakePair(nativeKey, nativeMods));
}

QxtGlobalShortcut *QxtGlobalShortcutFilter::boundTo(quint32 nativeKey, quint32 nativeMods)
{
    const QxtGlobalShortcutFilter *current = filter();
    return current ? current->m_registered.value(qMakePair(nativeKey, nativeMods)) : nullptr;
}

bool QxtGlobalShortcutFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    quint32 nativeKey = 0;
    quint32 nativeMods = 0;
    if (!CHotKeyPlatform::hotKeyPressed(eventType, message, nativeKey, nativeMods))
        return false;
    QxtGlobalShortcut *shortcut = m_registered.value(qMakePair(nativeKey, nativeMods));
    if (shortcut && shortcut->isEnabled())
        emit shortcut->activated(shortcut);
    return false;
}

bool QxtGlobalShortcutFilter::eventFilter(QObject *, QEvent *event)
{
    // A release or a shortcut check means the previous press has been delivered.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) {
        // An empty mark equals no real press, as its event pointer is null; without the reset, a
        // second identical press made at the same address could pass for the first one still
        // travelling.
        m_reportedPress = PressMark();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *press = static_cast<const QKeyEvent *>(event);
    const PressMark mark = markOf(press);
    if (mark == m_reportedPress)
        return false;
    // Stored before the signal goes out, so a slot that gets the same event delivered again causes
    // no second report.
    m_reportedPress = mark;
    reportKeyDown(press);
    return false;
}

bool QxtGlobalShortcutFilter::PressMark::operator==(const PressMark &other) const
{
    // The event pointer is only compared, never followed: the event it names may be gone by then.
    return event == other.event && key == other.key && modifiers == other.modifiers
           && nativeScanCode == other.nativeScanCode && autoRepeat == other.autoRepeat
           && timestamp == other.timestamp;
}

QxtGlobalShortcutFilter::PressMark QxtGlobalShortcutFilter::markOf(const QKeyEvent *event)
{
    return PressMark{event,
                     event->key(),
                     int(event->modifiers()),
                     event->nativeScanCode(),
                     event->isAutoRepeat(),
                     event->timestamp()};
}

bool QxtGlobalShortcutFilter::isSystemKey(const QKeyEvent *event)
{
    return (event->modifiers() & Qt::AltModifier) || event->key() == Qt::Key_Alt || event->key() == Qt::Key_F10;
}

void QxtGlobalShortcutFilter::reportKeyDown(const QKeyEvent *event)
{
    if (isSystemKey(event))
        return;
    for (QxtGlobalShortcut *shortcut : qAsConst(m_shortcuts)) {
        if (shortcut->kind() != 0)
            continue;
        emit shortcut->sig_globalKeyDown(
            QxtGlobalShortcut::keyDownCode(event->nativeScanCode(), event->key(), event->isAutoRepeat()));
        // Leaves at the first match, which also keeps the loop from going on over a list that a
        // slot may have changed.
        return;
    }
}
