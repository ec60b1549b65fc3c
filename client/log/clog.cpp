/*
 * Turns Qt messages into log entries in the thread that logs them and writes them later in the
 * thread CLog belongs to. messageHandler formats, queueEntry stores under m_pendingMutex and posts
 * writePending, which empties the queue into outputLog. Writers take m_writeMutex first and
 * m_pendingMutex inside it; keep that order to avoid a deadlock. Logging needs only the pending
 * lock, so a message raised during a write is queued and not blocked.
 */
#include "log/clog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

#include "common/helpers.h"
#include "log/qbreakpadhandler.h"
#include "platform/cdebugoutput.h"

namespace {
QString levelTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("[Debug]");
    case QtWarningMsg:
        return QStringLiteral("[Warning]");
    case QtCriticalMsg:
        return QStringLiteral("[Critical]");
    case QtFatalMsg:
        return QStringLiteral("[Fatal]");
    case QtInfoMsg:
        // Info messages get no tag, so their line begins with the time.
        break;
    }
    return QString();
}

// Noise of the image and painting libraries that says nothing about the program.
bool isDropped(QtMsgType type, const QString &message)
{
    // libpng text is dropped at warning level only, the setRenderHint text at every level.
    if (type == QtWarningMsg && message.contains(QLatin1String("libpng")))
        return true;
    return message.contains(QLatin1String("QPainter::setRenderHint"));
}
} // namespace

// Created on the first call, and the calling thread becomes the one that runs writePending; that
// thread needs an event loop.
CLog *CLog::instance()
{
    static CLog log;
    return &log;
}

CLog::CLog() = default;

CLog::~CLog()
{
    // m_file is set only by setLogFile, which also installs the handler. Restoring Qt's own
    // handler first keeps new messages from reaching an object being destroyed.
    if (m_file)
        qInstallMessageHandler(nullptr);
    // Entries logged after the event loop ended would otherwise be lost.
    QMutexLocker lock(&m_writeMutex);
    writeEntries(takePending());
    delete m_file;
}

void CLog::setLogFile(const QString &path)
{
    QMutexLocker lock(&m_writeMutex);
    delete m_file;
    m_file = openLogFile(path);
    if (!m_file->isOpen()) {
        // A program installed where its user cannot write (under /usr) keeps
        // its log and crash reports in the per-user data folder instead.
        const QString fallback = appDataPath() + QStringLiteral("/logs/") + QFileInfo(path).fileName();
        QFile *other = openLogFile(fallback);
        if (other->isOpen()) {
            delete m_file;
            m_file = other;
        } else {
            delete other;
        }
    }
    // Taken from the file in use, so after a fallback the crash reports follow the log into the
    // per-user folder.
    const QString folder = QFileInfo(m_file->fileName()).absolutePath();
    QBreakpadHandler::instance()->setDumpPath(folder + QStringLiteral("/crashes"));
    qInstallMessageHandler(messageHandler);
}

QFile *CLog::openLogFile(const QString &path)
{
    // Opening a QFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto *file = new QFile(path);
    file->open(QIODevice::WriteOnly | QIODevice::Append);
    return file;
}

void CLog::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isDropped(type, message))
        return;
    // Taken at logging time, because the entry may wait in the queue before it is written.
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss-z"));
    Entry entry;
    entry.outLine = levelTag(type) + QLatin1Char('[') + time + QLatin1Char(']');
    // The context's C strings are copied into the entry, which outlives this call. Without context
    // information the result is "[][0][]".
    entry.line = QStringLiteral("[%1][%2][%3]")
                     .arg(QString::fromUtf8(context.file), QString::number(context.line),
                          QString::fromUtf8(context.function));
    entry.msg = message;
    entry.type = int(type);
    if (type == QtFatalMsg)
        instance()->writeAtOnce(entry);
    else
        instance()->queueEntry(entry);
}

void CLog::outputLog(const QString &outLine, const QString &line, const QString &msg, int type)
{
    const QString text = outLine + line + msg + QStringLiteral("\r\n");
    QMutexLocker lock(&m_writeMutex);
    CDebugOutput::write(text, QtMsgType(type));
    if (!m_file || !m_file->isOpen())
        return;
    QTextStream stream(m_file);
    stream << text << "\n";
    // Two buffers have to be emptied, the stream's into the file object and the file object's into
    // the system, so that a crash right after does not lose the entry.
    stream.flush();
    m_file->flush();
}

void CLog::queueEntry(const Entry &entry)
{
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.append(entry);
        // One posted call serves a whole burst: of three messages logged before it runs, the first
        // posts it and the other two only append.
        if (m_drainQueued)
            return;
        m_drainQueued = true;
    }
    // Outside the lock: posting may itself log.
    QMetaObject::invokeMethod(this, "writePending", Qt::QueuedConnection);
}

void CLog::writeAtOnce(const Entry &entry)
{
    QMutexLocker lock(&m_writeMutex);
    writeEntries(takePending());
    outputLog(entry.outLine, entry.line, entry.msg, entry.type);
}

void CLog::writePending()
{
    // Locked before the entries are taken; otherwise a fatal entry could slip in ahead of entries
    // already removed from the queue but not yet written.
    QMutexLocker lock(&m_writeMutex);
    writeEntries(takePending());
}

void CLog::writeEntries(const QVector<Entry> &entries)
{
    for (const Entry &entry : entries)
        outputLog(entry.outLine, entry.line, entry.msg, entry.type);
}

QVector<CLog::Entry> CLog::takePending()
{
    QMutexLocker lock(&m_pendingMutex);
    // Cleared under the same lock as the swap, so an entry arriving afterwards posts a new call
    // and is not left waiting. If a fatal message emptied the queue first, the posted call finds
    // nothing to write.
    m_drainQueued = false;
    QVector<Entry> entries;
    entries.swap(m_pending);
    return entries;
}
