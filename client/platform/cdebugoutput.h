#ifndef CDEBUGOUTPUT_H
#define CDEBUGOUTPUT_H

#include <QString>
#include <QtGlobal>

#include <initializer_list>

// The debugger output beside the log file: the debugger's message channel on
// Windows, which takes every entry; standard error elsewhere, which is the
// terminal the author started the client from, so it takes warnings and worse
// only, and every entry when QUILLORY_DEBUG_OUTPUT is 1.
class CDebugOutput
{
public:
    static void write(const QString &text, QtMsgType type);
    static bool takes(QtMsgType type);
    // For a crashed process: no allocation and no locks, only the system's
    // own write, so it may run inside a signal handler.
    static void writeCrashSafe(std::initializer_list<const char *> parts);
};

#endif
