#ifndef QBREAKPADHANDLER_H
#define QBREAKPADHANDLER_H

#include <QObject>
#include <QString>

#include <memory>

class CCrashReporter;

// Arms the crash reporter: once a dump folder is set, a crash of the process
// leaves a report "<id>.dmp" there. Reports stay in the folder; nothing sends
// them anywhere.
class QBreakpadHandler : public QObject
{
    Q_OBJECT
public:
    static QBreakpadHandler *instance();

    // A relative path is taken from the program's folder. The folder is
    // created when missing; without it no handler is installed.
    void setDumpPath(const QString &path);
    QString dumpPath() const;

private:
    QBreakpadHandler();
    ~QBreakpadHandler() override;

    std::unique_ptr<CCrashReporter> m_handler;
    QString m_dumpPath;
};

#endif
