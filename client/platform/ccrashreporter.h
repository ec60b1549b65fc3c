#ifndef CCRASHREPORTER_H
#define CCRASHREPORTER_H

#include <QString>

// Writes a crash report "<id>.dmp" into a dump folder when the process dies
// of a fatal fault (on Linux: a fatal signal; aborts and unhandled C++
// exceptions end in one). After the report the callback is told whether it
// was written, and the process then ends with the fault's own status. One
// reporter is active at a time; destroying it puts back the handlers it
// replaced.
class CCrashReporter
{
public:
    // Runs in the crashed process: only async-signal-safe calls are allowed.
    using DumpCallback = void (*)(const char *dumpFolder, const char *dumpId, void *context, bool written);

    // The folder must exist; the id of the report is chosen now, so that the
    // crash itself needs no allocation.
    CCrashReporter(const QString &dumpFolder, DumpCallback callback, void *context);
    ~CCrashReporter();

    CCrashReporter(const CCrashReporter &) = delete;
    CCrashReporter &operator=(const CCrashReporter &) = delete;

private:
    bool m_armed = false;
};

#endif
