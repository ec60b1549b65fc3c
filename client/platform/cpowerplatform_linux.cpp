/*
 * Sends power requests to logind over D-Bus and hands the outcome to the caller's Answer, an empty
 * string meaning success. CPowerPlatform::instance chooses between this and a replacement held in
 * one static pointer, which setInstance changes.
 */
#include "platform/cpowerplatform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// logind's manager on the system bus; "interactive" lets the desktop ask
// for a password where its policy wants one.
class CLogindPower : public CPowerPlatform
{
public:
    void request(Action action, Answer answer) override
    {
        // Indexed by Action, so the order must follow the enum's values: Suspend is 2 and picks
        // the third name.
        static const char *const methods[] = {"PowerOff", "Reboot", "Suspend"};
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QLatin1String(methods[action]));
        call << true;
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            answer(bus.lastError().message().isEmpty() ? QStringLiteral("no system bus") : bus.lastError().message());
            return;
        }
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        // The lambda keeps its own copy of answer, since the reply comes after request has
        // returned; the watcher has no parent and deletes itself once the reply is handled.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [answer](QDBusPendingCallWatcher *finished) {
                             const QDBusPendingReply<> reply = *finished;
                             answer(reply.isError() ? reply.error().message() : QString());
                             finished->deleteLater();
                         });
    }
};

CPowerPlatform *&replacement()
{
    static CPowerPlatform *platform = nullptr;
    return platform;
}

}

CPowerPlatform::~CPowerPlatform() = default;

CPowerPlatform *CPowerPlatform::instance()
{
    static CLogindPower logind;
    return replacement() ? replacement() : &logind;
}

void CPowerPlatform::setInstance(CPowerPlatform *platform)
{
    replacement() = platform;
}
