#include "common/csingleapplication.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "common/cinstancechannel.h"

namespace {
// A message is a short command line argument; anything longer is not ours.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
constexpr int kHeaderBytes = sizeof(quint32);
constexpr char kAck = '\x06';
constexpr int kConnectRetryMs = 50;
}

CSingleApplication::CSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_channel(CInstanceChannel::channelOfCurrentUser(applicationFilePath()))
    , m_lock(CInstanceChannel::lockPath(m_channel))
{
    // A first instance stays the owner however long it runs; only a lock
    // whose process is gone counts as stale, and tryLock clears that one.
    m_lock.setStaleLockTime(0);
    m_primary = m_lock.tryLock(0);
    if (m_primary)
        startListening();
}

CSingleApplication::~CSingleApplication() = default;

bool CSingleApplication::isRunning() const { return !m_primary; }

void CSingleApplication::startListening()
{
    m_server = std::make_unique<QLocalServer>();
    // Only this user may talk to the running program.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left by a killed instance is stale.
    QLocalServer::removeServer(m_channel);
    if (!m_server->listen(m_channel)) {
        qWarning() << "single instance: cannot listen on" << m_channel << m_server->errorString();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
            readMessage(socket);
        }
    });
}

void CSingleApplication::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < kHeaderBytes)
        return;
    quint32 size = 0;
    QDataStream(socket->peek(kHeaderBytes)).operator>>(size);
    if (size > kMaxMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + qint64(size))
        return;
    socket->read(kHeaderBytes);
    const QString message = QString::fromUtf8(socket->read(size));
    socket->write(&kAck, 1);
    socket->flush();
    // Handed on after this handler returns: a receiver may run a dialog, and
    // the socket must not be deleted under its own signal while it does.
    QMetaObject::invokeMethod(this, [this, message] { emit messageReceived(message); }, Qt::QueuedConnection);
}

bool CSingleApplication::sendMessage(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The first instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(m_channel);
        if (socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kConnectRetryMs);
    }
    const QByteArray bytes = text.toUtf8().left(kMaxMessageBytes);
    QByteArray packet;
    QDataStream(&packet, QIODevice::WriteOnly) << quint32(bytes.size());
    socket.write(packet + bytes);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(0, deadline.remainingTime()))))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.read(1).at(0) == kAck;
}
