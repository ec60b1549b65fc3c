#ifndef CDEBUGOUTPUT_H
#define CDEBUGOUTPUT_H

#include <QString>

#include <initializer_list>

// The debugger output that receives every log entry: the debugger's message
// channel on Windows, standard error elsewhere.
class CDebugOutput
{
public:
    static void write(const QString &text);
    // For a crashed process: no allocation and no locks, only the system's
    // own write, so it may run inside a signal handler.
    static void writeCrashSafe(std::initializer_list<const char *> parts);
};

#endif
