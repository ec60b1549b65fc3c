#ifndef CRELAUNCHER_H
#define CRELAUNCHER_H

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// Starts a program once it is there and its old instance has let go of the
// single-instance lock, or gives up: the exit codes are 0 started, 1 nothing
// to start within the time allowed, 2 the start failed.
class CRelauncher : public QObject
{
    Q_OBJECT
public:
    enum ExitCode { Started = 0, NothingToStart = 1, StartFailed = 2 };

    explicit CRelauncher(const QString &programPath, QObject *parent = nullptr);
    void start();

private:
    void checkFile();
    void startWhenFree();
    bool timeIsUp() const;

    QString m_path;
    QElapsedTimer m_clock;
    QTimer m_poll;
};

#endif
