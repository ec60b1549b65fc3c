#include "log/qbreakpadhandler.h"

#include <QDebug>
#include <QDir>

#include "common/helpers.h"
#include "platform/ccrashreporter.h"
#include "platform/cdebugoutput.h"

namespace {
// Runs inside the crashed process, so the line goes straight to the debugger
// output instead of through the logger's queue.
void DumpCallback(const char *dumpFolder, const char *dumpId, void *, bool written)
{
    CDebugOutput::writeCrashSafe({written ? "Succeed to write minidump" : "Failed to write minidump",
                                  ", dump path: ", dumpFolder, "/", dumpId, ".dmp\n"});
}
} // namespace

QBreakpadHandler *QBreakpadHandler::instance()
{
    static QBreakpadHandler *const handler = new QBreakpadHandler;
    return handler;
}

QBreakpadHandler::QBreakpadHandler() = default;

QBreakpadHandler::~QBreakpadHandler() = default;

void QBreakpadHandler::setDumpPath(const QString &path)
{
    const QString folder = QDir::isRelativePath(path) ? QDir::cleanPath(appDirPath() + QLatin1Char('/') + path) : path;
    QDir().mkpath(folder);
    if (!QDir(folder).exists()) {
        qDebug("Failed to set dump path which not exists: %s", folder.toLocal8Bit().constData());
        return;
    }
    m_dumpPath = folder;
    // Only one reporter can own the signal handlers: the old one goes first.
    m_handler.reset();
    m_handler = std::make_unique<CCrashReporter>(folder, DumpCallback, nullptr);
}

QString QBreakpadHandler::dumpPath() const { return m_dumpPath; }
