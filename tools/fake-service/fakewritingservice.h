#ifndef FAKEWRITINGSERVICE_H
#define FAKEWRITINGSERVICE_H

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "fakereply.h"
#include "fakerequest.h"

// A stand-in for the writing service that a test starts in its own process:
// HTTP on an ephemeral 127.0.0.1 port, served on threads of its own. It
// records every request and answers each path by a script (FakeReply), by
// default a successful envelope that echoes "userdata". Scripts and records
// may be used from the test thread while requests arrive.
class FakeWritingService
{
public:
    FakeWritingService();
    // Serves on the given loopback address and port; port 0 takes any free
    // one. Not listening when the address cannot be bound.
    FakeWritingService(const QString &host, int port);
    ~FakeWritingService();
    FakeWritingService(const FakeWritingService &) = delete;
    FakeWritingService &operator=(const FakeWritingService &) = delete;

    bool isListening() const;
    int port() const;
    // "http://127.0.0.1:<port>", the value for the API base URL setting.
    QString baseUrl() const;
    QString url(const QString &path) const;

    void setReply(const QString &path, const FakeReply &reply);
    // The script of every path that has none of its own.
    void setDefaultReply(const FakeReply &reply);
    void clearReplies();
    // Computes the reply of every path that has no script of its own from
    // the request; it runs on a worker thread of the service.
    using Responder = std::function<FakeReply(const FakeRequest &)>;
    void setDefaultResponder(const Responder &responder);

    QList<FakeRequest> requests() const;
    QList<FakeRequest> requestsTo(const QString &path) const;
    int requestCount() const;
    FakeRequest lastRequest() const;
    void clearRequests();
    // Runs the calling thread's events until at least count requests have
    // been recorded since the last clearRequests; false after the time-out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    void listenOn(const QString &host, int port);

    struct Private;
    std::unique_ptr<Private> d;
};

#endif
