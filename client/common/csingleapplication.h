#ifndef CSINGLEAPPLICATION_H
#define CSINGLEAPPLICATION_H

#include <QApplication>
#include <QLockFile>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The application object of a program that runs once per user: the first
// start holds a lock file and listens on a local socket; a later start finds
// the lock taken and hands its message over that socket instead of running.
// Both names derive from the program's path and the user, so another build
// or another user starts a program of its own.
class CSingleApplication : public QApplication
{
    Q_OBJECT
public:
    CSingleApplication(int &argc, char **argv);
    ~CSingleApplication() override;

    // True when another instance holds the lock: this one must only forward.
    bool isRunning() const;
    // Hands the text to the running instance; true once it confirmed having
    // taken it within timeoutMs.
    bool sendMessage(const QString &text, int timeoutMs);

signals:
    // A later start's message; always emitted from the event loop, never
    // from inside the socket's own signals.
    void messageReceived(const QString &message);

private:
    void startListening();
    void readMessage(QLocalSocket *socket);

    QString m_channel;
    QLockFile m_lock;
    bool m_primary = false;
    std::unique_ptr<QLocalServer> m_server;
};

#endif
