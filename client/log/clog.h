#ifndef CLOG_H
#define CLOG_H

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QFile;

// The program's log: one message handler formats every Qt message, and the
// GUI thread writes the entries, in the order they were logged, to the log
// file of this run and to the debugger output (which on Linux keeps the
// terminal to warnings and worse, see CDebugOutput). A fatal message is
// written at once, with every entry still waiting before it, because the
// process aborts right after it.
class CLog : public QObject
{
    Q_OBJECT
public:
    static CLog *instance();

    // Opens the file for appending (its folder is created), arms the crash
    // reporter for the folder "crashes" beside it and installs the message
    // handler. A file that cannot be opened is looked for under the same name
    // in "logs" of the per-user data folder; when that fails too only the
    // debugger output is left.
    void setLogFile(const QString &path);

    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

public slots:
    // Writes one entry: outLine + line + msg + CR LF; in the file one more LF.
    void outputLog(const QString &outLine, const QString &line, const QString &msg, int type = 3);

private:
    struct Entry
    {
        QString outLine;
        QString line;
        QString msg;
        int type = 3;
    };

    CLog();
    ~CLog() override;

    static QFile *openLogFile(const QString &path);
    void queueEntry(const Entry &entry);
    void writeAtOnce(const Entry &entry);
    Q_INVOKABLE void writePending();
    void writeEntries(const QVector<Entry> &entries);
    QVector<Entry> takePending();

    QFile *m_file = nullptr;
    // Held while entries are written, so that a fatal entry from another
    // thread lands after the ones being written.
    QRecursiveMutex m_writeMutex;
    QMutex m_pendingMutex;
    QVector<Entry> m_pending;
    bool m_drainQueued = false;
};

#endif
