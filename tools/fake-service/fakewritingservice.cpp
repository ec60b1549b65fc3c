/*
 * Runs an httplib server on a background thread and turns each GET or POST into a FakeRequest that
 * is first recorded and then answered. The handlers set up in listenOn pass every request to
 * Private::handle, which calls record for the reply to give and then delays, stalls, trickles,
 * drops or sends it. Worker threads and the owner's thread share the scripts, the records and the
 * stopping flag under one mutex. One condition variable announces both new requests and the stop,
 * so each waiter checks its own condition again after waking.
 */
#include "fakewritingservice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <httplib.h>
#include <mutex>
#include <thread>

#include "fakeroutes.h"

namespace {
const char *const kLoopback = "127.0.0.1";
// Stalled and trickling requests each hold a worker until the service stops.
constexpr size_t kWorkerThreads = 64;
// Length announced for a trickled body. At one byte a second, with the first sent at once, it
// would take 4095 seconds, or over 68 minutes, to complete.
constexpr size_t kTrickleLength = 4096;
// Announced for a dropped reply, of which no byte is sent, so the client sees the body end too
// early.
constexpr size_t kDroppedLength = 64;
constexpr int kTrickleIntervalMs = 1000;

// Headers httplib adds for its own handlers; no client sent them.
bool isServerAddedHeader(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

FakeRequest recordOf(const httplib::Request &req)
{
    FakeRequest request;
    request.method = QByteArray::fromStdString(req.method);
    request.path = QString::fromStdString(req.path);
    request.target = QByteArray::fromStdString(req.target);
    // The query is cut from the raw target and keeps its percent-encoding. "/a?b=1" gives "b=1",
    // while "/a?" gives an empty query with hasQuery still true.
    const int mark = request.target.indexOf('?');
    if (mark >= 0) {
        request.hasQuery = true;
        request.query = request.target.mid(mark + 1);
    }
    for (const auto &header : req.headers) {
        if (!isServerAddedHeader(header.first))
            request.headers.insert(QByteArray::fromStdString(header.first).toLower(),
                                   QByteArray::fromStdString(header.second));
    }
    return request;
}

void readBody(const httplib::Request &req, const httplib::ContentReader &reader, FakeRequest &request)
{
    if (!req.is_multipart_form_data()) {
        // The body arrives in pieces of any size, so they are appended; returning true asks
        // httplib for the next one.
        reader([&request](const char *data, size_t length) {
            request.body.append(data, int(length));
            return true;
        });
        return;
    }
    // The first callback opens a part at its headers, and the second adds data to the part opened
    // last, possibly several times per part.
    reader(
        [&request](const httplib::MultipartFormData &part) {
            request.parts.append({QByteArray::fromStdString(part.name), QByteArray::fromStdString(part.filename),
                                  QByteArray::fromStdString(part.content_type), QByteArray()});
            return true;
        },
        [&request](const char *data, size_t length) {
            if (!request.parts.isEmpty())
                request.parts.last().body.append(data, int(length));
            return true;
        });
}

std::string envelopeOf(const FakeRequest &request, const FakeReply &reply)
{
    // A negative serverTime stands for the current time, while 0 is sent as it is. Without an echo
    // mode of Request or Fixed the "userdata" key is left out altogether.
    QJsonObject envelope{
        {QStringLiteral("code"), reply.code},
        {QStringLiteral("msg"), reply.msg},
        {QStringLiteral("server_time"),
         reply.serverTime < 0 ? QDateTime::currentSecsSinceEpoch() : reply.serverTime},
        {QStringLiteral("content"), reply.content},
    };
    if (reply.echo == FakeReply::Echo::Request)
        envelope.insert(QStringLiteral("userdata"), QString::fromLatin1(request.header("userdata")));
    else if (reply.echo == FakeReply::Echo::Fixed)
        envelope.insert(QStringLiteral("userdata"), QString::fromLatin1(reply.echoText));
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact).toStdString();
}

// A client that went away must not end the test process while a worker
// writes to its socket.
void ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
}

struct FakeWritingService::Private
{
    httplib::Server server;
    std::thread thread;
    int port = -1;

    // Guards stopping, the replies, both defaults and the requests. It is not recursive, so a
    // method that holds it must not call another one that locks it.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    QMap<QString, FakeReply> replies;
    FakeReply defaultReply;
    Responder defaultResponder;
    QList<FakeRequest> requests;

    void handle(const FakeRequest &request, httplib::Response &res);
    FakeReply record(const FakeRequest &request);
    // Waits up to the time given; false once the service is stopping.
    bool pause(int milliseconds);
    void waitForStop();
};

// Stores the request before its reply is chosen, so a test can see it even while the answer is
// delayed or stalled. A script for the path wins over the responder, and the default reply is used
// when neither exists.
FakeReply FakeWritingService::Private::record(const FakeRequest &request)
{
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.append(request);
        changed.notify_all();
        if (replies.contains(request.path) || !defaultResponder)
            return replies.value(request.path, defaultReply);
        responder = defaultResponder;
    }
    // Called on a copy after the lock is released, so the responder may use the service's own
    // methods without a deadlock and does not hold up other requests.
    return responder(request);
}

bool FakeWritingService::Private::pause(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for returns the final value of stopping. A wake-up caused by a new request does not
    // shorten the pause, because the predicate is still false.
    return !changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
}

void FakeWritingService::Private::waitForStop()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return stopping; });
}

void FakeWritingService::Private::handle(const FakeRequest &request, httplib::Response &res)
{
    const FakeReply reply = record(request);
    res.status = reply.httpStatus;
    // The delay comes before the kind is looked at, so it also applies to a trickled or dropped
    // reply. A stop during it turns the answer into a 503.
    if (reply.delayMs > 0 && !pause(reply.delayMs)) {
        res.status = 503;
        return;
    }
    switch (reply.kind) {
    case FakeReply::Kind::Stall:
        waitForStop();
        res.status = 503;
        return;
    case FakeReply::Kind::Trickle:
        // httplib calls the provider after this function has returned, so it captures the Private
        // object and not the local reply. A false result breaks off the body when the service
        // stops.
        res.set_content_provider(kTrickleLength, reply.contentType.toStdString(),
                                 [this](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (offset > 0 && !pause(kTrickleIntervalMs))
                                         return false;
                                     return sink.write(" ", 1);
                                 });
        return;
    case FakeReply::Kind::Drop:
        res.set_content_provider(kDroppedLength, reply.contentType.toStdString(),
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    case FakeReply::Kind::Raw:
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
        return;
    case FakeReply::Kind::Envelope:
        res.set_content(envelopeOf(request, reply), "application/json");
        return;
    }
}

FakeWritingService::FakeWritingService()
    : d(new Private)
{
    listenOn(QString::fromLatin1(kLoopback), 0);
}

FakeWritingService::FakeWritingService(const QString &host, int port)
    : d(new Private)
{
    listenOn(host, port);
}

void FakeWritingService::listenOn(const QString &host, int port)
{
    ignoreBrokenPipes();
    // httplib takes ownership of the pool returned here.
    d->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request per connection, so a client that keeps an idle connection open does not occupy a
    // worker.
    d->server.set_keep_alive_max_count(1);
    const auto answerGet = [this](bool routed) {
        return [this, routed](const httplib::Request &req, httplib::Response &res) {
            FakeRequest request = recordOf(req);
            request.routed = routed;
            d->handle(request, res);
        };
    };
    // With a content reader in its signature the handler gets the body unread, so readBody has to
    // run before handle records the request.
    const auto answerPost = [this](bool routed) {
        return [this, routed](const httplib::Request &req, httplib::Response &res,
                              const httplib::ContentReader &reader) {
            FakeRequest request = recordOf(req);
            request.routed = routed;
            readBody(req, reader, request);
            d->handle(request, res);
        };
    };
    // httplib takes the first pattern that matches, so the routes go first.
    for (const FakeRoute &route : fakeRoutes()) {
        if (qstrcmp(route.method, "GET") == 0)
            d->server.Get(route.path, answerGet(true));
        else
            d->server.Post(route.path, answerPost(true));
    }
    d->server.Get(".*", answerGet(false));
    d->server.Post(".*", answerPost(false));

    const std::string address = host.toStdString();
    // Binding happens on the calling thread, so the port is known before the constructor returns.
    // A failure leaves it at -1 or below and no thread is started.
    if (port == 0)
        d->port = d->server.bind_to_any_port(address);
    else
        d->port = d->server.bind_to_port(address, port) ? port : -1;
    if (d->port <= 0)
        return;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    const QDeadlineTimer deadline(5000);
    // Waits up to five seconds for the server loop, so that isListening() normally holds as soon
    // as the constructor is done.
    while (!d->server.is_running() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set and announced before the server is stopped and joined. Otherwise stalled workers
// would sleep on, and the join would wait for them. Setting it under the mutex keeps a worker that
// is about to wait from missing it.
FakeWritingService::~FakeWritingService()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

bool FakeWritingService::isListening() const
{
    return d->server.is_running();
}

int FakeWritingService::port() const
{
    return d->port;
}

QString FakeWritingService::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(QLatin1String(kLoopback)).arg(d->port);
}

QString FakeWritingService::url(const QString &path) const
{
    return baseUrl() + path;
}

void FakeWritingService::setReply(const QString &path, const FakeReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replaces an earlier script for the path. GET and POST share one entry, and the query plays
    // no part in the lookup.
    d->replies.insert(path, reply);
}

void FakeWritingService::setDefaultReply(const FakeReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultReply = reply;
}

void FakeWritingService::setDefaultResponder(const Responder &responder)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultResponder = responder;
}

// A default responder stays in force; it is removed by setting an empty one.
void FakeWritingService::clearReplies()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replies.clear();
    d->defaultReply = FakeReply();
}

QList<FakeRequest> FakeWritingService::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

QList<FakeRequest> FakeWritingService::requestsTo(const QString &path) const
{
    QList<FakeRequest> matching;
    // Works on the copy that requests() returns, so the lock is not held while filtering.
    for (const FakeRequest &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

int FakeWritingService::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.size();
}

FakeRequest FakeWritingService::lastRequest() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.isEmpty() ? FakeRequest() : d->requests.last();
}

void FakeWritingService::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

bool FakeWritingService::waitForRequests(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        {
            std::unique_lock<std::mutex> lock(d->mutex);
            // Tested before the deadline, so a count already reached gives true even with a
            // time-out of 0.
            if (d->requests.size() >= count)
                return true;
            if (deadline.hasExpired())
                return false;
            d->changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        // Runs with the mutex released, since event handlers may call the service. The wait above
        // is kept to 5 ms so that a client living on this thread gets its events handled promptly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
