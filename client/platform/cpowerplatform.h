#ifndef CPOWERPLATFORM_H
#define CPOWERPLATFORM_H

#include <QString>
#include <functional>

// The desktop's facility to power off, restart or suspend the computer.
// Requests return at once; the answer comes later on the GUI thread.
class CPowerPlatform
{
public:
    enum Action { PowerOff = 0, Reboot = 1, Suspend = 2 };
    // error is empty when the desktop took the request.
    using Answer = std::function<void(const QString &error)>;

    virtual ~CPowerPlatform();
    virtual void request(Action action, Answer answer) = 0;

    // The desktop's own one unless replaced; a replacement is not owned and
    // null restores the desktop's.
    static CPowerPlatform *instance();
    static void setInstance(CPowerPlatform *platform);
};

#endif
