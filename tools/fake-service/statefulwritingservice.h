#ifndef STATEFULWRITINGSERVICE_H
#define STATEFULWRITINGSERVICE_H

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "fakereply.h"
#include "fakerequest.h"
#include "servicestate.h"

class FakeWritingService;
class QObject;
class QThread;

// The writing service that keeps state: every operation is answered from a
// ServiceState file, on a loopback port. Tests use it in process; the
// program quillory-service runs one. Fault switches (kept in the state, so
// the program's subcommands can set them while it runs) and replies computed
// from the request change the answers per path.
class StatefulWritingService
{
public:
    explicit StatefulWritingService(const QString &statePath, const QString &host = QStringLiteral("127.0.0.1"),
                                    int port = 0);
    ~StatefulWritingService();
    StatefulWritingService(const StatefulWritingService &) = delete;
    StatefulWritingService &operator=(const StatefulWritingService &) = delete;

    bool isListening() const;
    bool isStateOpen() const;
    int port() const;
    QString baseUrl() const;

    // Runs on the state's own thread and waits for it.
    void withState(const std::function<void(ServiceState &)> &work);

    // Closes the port, so connections are refused, until listenAgain opens
    // the same port again.
    void refuseConnections();
    bool listenAgain();

    void setFault(const QString &path, const ServiceFault &fault);
    void clearFaults();
    // A reply computed from the request; none lets the state answer.
    using ComputedReply = std::function<std::optional<FakeReply>(const FakeRequest &)>;
    void setComputedReply(const QString &path, const ComputedReply &compute);

    // The service's log, and a receiver for each new line (any thread).
    QStringList logLines() const;
    void setLogReceiver(const std::function<void(const QString &)> &receiver);
    // Requests since the port was last opened.
    QList<FakeRequest> requests() const;

private:
    FakeReply answer(const FakeRequest &request);
    FakeReply answerFromState(const FakeRequest &request, const ServiceFault &fault);
    std::optional<FakeReply> servedFile(const FakeRequest &request);

    struct Private;
    std::unique_ptr<Private> d;
};

#endif
