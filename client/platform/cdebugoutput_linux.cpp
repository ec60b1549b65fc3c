/*
 * Sends log text to standard error, by way of buffered stdio in normal running and by bare system
 * writes in a crashed process.
 */
#include "platform/cdebugoutput.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

bool CDebugOutput::takes(QtMsgType type)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    // An unset or non-numeric variable reads as 0, which keeps lesser entries out.
    return qEnvironmentVariableIntValue("QUILLORY_DEBUG_OUTPUT") == 1;
}

void CDebugOutput::write(const QString &text, QtMsgType type)
{
    if (!takes(type))
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void CDebugOutput::writeCrashSafe(std::initializer_list<const char *> parts)
{
    for (const char *part : parts) {
        size_t left = std::strlen(part);
        while (left > 0) {
            const ssize_t written = ::write(STDERR_FILENO, part, left);
            // Gives up on this part only; the following parts are still tried.
            if (written <= 0)
                break;
            part += written;
            left -= size_t(written);
        }
    }
}
