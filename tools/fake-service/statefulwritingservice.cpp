/*
 * Runs a fake writing service over HTTP whose answers come from a stored ServiceState. The state
 * lives on a thread of its own, and withState carries work there and waits for it to finish. A
 * request is tried as a served file, then as a computed reply, then against the faults set for its
 * path, and last as a real operation on the state. The mutex guards the computed replies, the log
 * lines and the log receiver; the state needs no lock because it is used on one thread.
 */
#include "statefulwritingservice.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <mutex>

#include "fakewritingservice.h"

namespace {
// Stops after the content key, so a JSON parser fails on it although the start looks like a
// successful envelope.
const QByteArray kMalformedBody = QByteArrayLiteral("{\"code\":200,\"content\":");
const QByteArray kQrPage = QByteArrayLiteral(
    "<html><body><p>Confirm this sign-in with: quillory-service scan --state FILE --uid N</p></body></html>");
}

struct StatefulWritingService::Private
{
    QString host;
    int port = 0;
    QThread thread;
    QObject *context = nullptr;  // lives on thread, where the state is used
    std::unique_ptr<ServiceState> state;
    std::unique_ptr<FakeWritingService> http;

    mutable std::mutex mutex;
    QMap<QString, ComputedReply> computed;
    QStringList logLines;
    std::function<void(const QString &)> logReceiver;
};

StatefulWritingService::StatefulWritingService(const QString &statePath, const QString &host, int port)
    : d(new Private)
{
    d->host = host;
    d->port = port;
    d->thread.start();
    d->context = new QObject;
    // The object has no parent, which moveToThread requires. From here on, calls queued to it run
    // on the state's thread.
    d->context->moveToThread(&d->thread);
    QMetaObject::invokeMethod(
        d->context,
        [this, statePath] {
            // Created on the thread that will use it, since a Qt SQL connection may be used just
            // from the thread that made it.
            d->state.reset(new ServiceState(statePath));
            d->state->setLog([this](const QString &line) {
                // The receiver is copied under the lock and called after it is released, so it may
                // call logLines without deadlocking. It runs on the state's thread and must not
                // call anything that goes through withState, which would wait for that same
                // thread.
                std::function<void(const QString &)> receiver;
                {
                    std::lock_guard<std::mutex> lock(d->mutex);
                    d->logLines.append(line);
                    receiver = d->logReceiver;
                }
                if (receiver)
                    receiver(line);
            });
        },
        Qt::BlockingQueuedConnection);
    // With a state that did not open there is no server at all, and isListening reports false.
    if (isStateOpen())
        listenAgain();
}

StatefulWritingService::~StatefulWritingService()
{
    // The server goes first, so no new request can reach a state that is being destroyed.
    d->http.reset();
    // State and context are destroyed on the thread they belong to, while its event loop still
    // runs. The thread then has to finish before the QThread object goes, as destroying a running
    // one aborts the program.
    QMetaObject::invokeMethod(d->context, [this] { d->state.reset(); delete d->context; },
                              Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

// Blocks until work has run, which is why work can be captured by reference. Calling it from the
// state's own thread would deadlock.
void StatefulWritingService::withState(const std::function<void(ServiceState &)> &work)
{
    QMetaObject::invokeMethod(
        d->context,
        [this, &work] {
            // Without a state work is skipped silently, so callers give their results a sensible
            // initial value, as isStateOpen does with false.
            if (!d->state)
                return;
            // The error is caught here because an exception must not pass through the event loop.
            // The caller gets a warning in the log and no other sign.
            try {
                work(*d->state);
            } catch (const ServiceError &error) {
                qWarning("quillory-service: %s", qPrintable(error.msg));
            }
        },
        Qt::BlockingQueuedConnection);
}

bool StatefulWritingService::isStateOpen() const
{
    bool open = false;
    const_cast<StatefulWritingService *>(this)->withState([&open](ServiceState &state) { open = state.isOpen(); });
    return open;
}

bool StatefulWritingService::isListening() const
{
    return d->http && d->http->isListening();
}

int StatefulWritingService::port() const
{
    return d->port;
}

QString StatefulWritingService::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(d->host).arg(d->port);
}

// Destroys the server but keeps the state, so listenAgain carries on with the same data.
void StatefulWritingService::refuseConnections()
{
    d->http.reset();
}

bool StatefulWritingService::listenAgain()
{
    d->http.reset(new FakeWritingService(d->host, d->port));
    if (!d->http->isListening())
        return false;
    // The port actually bound is kept, so a later listenAgain asks for the same one and baseUrl
    // stays the same.
    d->port = d->http->port();
    d->http->setDefaultResponder([this](const FakeRequest &request) { return answer(request); });
    return true;
}

void StatefulWritingService::setFault(const QString &path, const ServiceFault &fault)
{
    withState([&](ServiceState &state) { state.setFault(path, fault); });
}

void StatefulWritingService::clearFaults()
{
    withState([](ServiceState &state) { state.clearFaults(); });
}

// Replaces an earlier function for the path; an empty function turns the computed reply off.
void StatefulWritingService::setComputedReply(const QString &path, const ComputedReply &compute)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->computed.insert(path, compute);
}

QStringList StatefulWritingService::logLines() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->logLines;
}

void StatefulWritingService::setLogReceiver(const std::function<void(const QString &)> &receiver)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->logReceiver = receiver;
}

// The list belongs to the current server, so it is empty after refuseConnections and starts anew
// with listenAgain.
QList<FakeRequest> StatefulWritingService::requests() const
{
    return d->http ? d->http->requests() : QList<FakeRequest>();
}

// No value means the request is not for a file and goes on to the other steps. A path under
// /files/ without a picture is answered with 404 here.
std::optional<FakeReply> StatefulWritingService::servedFile(const FakeRequest &request)
{
    if (request.method != "GET")
        return std::nullopt;
    if (request.path == QLatin1String("/wx/qr"))
        return FakeReply::raw(kQrPage, QByteArrayLiteral("text/html"));
    if (!request.path.startsWith(QLatin1String("/files/")))
        return std::nullopt;
    QByteArray contentType;
    QByteArray bytes;
    withState([&](ServiceState &state) { bytes = state.picture(request.path, &contentType); });
    if (bytes.isEmpty())
        return FakeReply::httpError(404);
    return FakeReply::picture(bytes, contentType);
}

FakeReply StatefulWritingService::answer(const FakeRequest &request)
{
    if (const std::optional<FakeReply> file = servedFile(request))
        return *file;
    // Copied under the lock and run outside it, so the function may use the log or set replies. It
    // can also return no value to let the request go on.
    ComputedReply compute;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        compute = d->computed.value(request.path);
    }
    if (compute) {
        if (const std::optional<FakeReply> computed = compute(request))
            return *computed;
    }
    ServiceFault fault;
    // Reached after files and computed replies, so a request they answer does not take the fault
    // set for its path.
    withState([&](ServiceState &state) { fault = state.takeFault(request.path); });
    switch (fault.kind) {
    case ServiceFault::Kind::Stall:
        return FakeReply::stall();
    case ServiceFault::Kind::Trickle:
        return FakeReply::trickle();
    case ServiceFault::Kind::Malformed:
        return FakeReply::raw(kMalformedBody, QByteArrayLiteral("application/json"));
    case ServiceFault::Kind::Code:
    case ServiceFault::Kind::CodeOnce:
        return FakeReply::envelope(fault.code, QJsonObject(), QStringLiteral("fault switch"));
    case ServiceFault::Kind::LostReply:
    case ServiceFault::Kind::None:
        return answerFromState(request, fault);
    }
    return answerFromState(request, fault);
}

FakeReply StatefulWritingService::answerFromState(const FakeRequest &request, const ServiceFault &fault)
{
    ServiceAnswer answer;
    const QString base = baseUrl();
    // The operation runs and commits even when the reply is to be lost. A client that repeats an
    // addMemo with the same positive local id then gets the id of the memo already stored.
    withState([&](ServiceState &state) { answer = state.answer(request, base); });
    if (fault.kind == ServiceFault::Kind::LostReply)
        return FakeReply::drop();
    return FakeReply::envelope(answer.code, answer.content, answer.msg);
}
