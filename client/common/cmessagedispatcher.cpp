/*
 * Delivers messages by id to the objects registered for it, either at once or through Qt's event
 * queue. Register and UnRegister maintain one receiver list per id, and both ways of posting walk
 * that list in order of registration. Receivers are held as QPointer, so a destroyed one reads as
 * null and is logged instead of called.
 */
#include "common/cmessagedispatcher.h"

#include <QCoreApplication>
#include <QDebug>

#include "common/clcustomevent.h"
#include "common/messageid.h"

namespace {
// Made during static initialisation so that widgets built at any time find it.
CMessageDispatcher dispatcher;

void logNullReceiver()
{
    qCritical() << "-------The Reciver is NULL!-------";
}
} // namespace

CMessageDispatcher::CMessageDispatcher() = default;

CMessageDispatcher::~CMessageDispatcher() = default;

CMessageDispatcher *CMessageDispatcher::Instance() { return &dispatcher; }

void CMessageDispatcher::Register(quint16 messageId, QObject *receiver)
{
    if (messageId < MsgFirstValidId) {
        qDebug() << "-------Register Message ID:" << messageId << "Is Invalid!-------";
        return;
    }
    // Duplicates are not filtered: an object registered twice receives each message twice and
    // needs two UnRegister calls.
    m_receivers[messageId].append(QPointer<QObject>(receiver));
}

void CMessageDispatcher::UnRegister(quint16 messageId, QObject *receiver)
{
    if (messageId < MsgFirstValidId) {
        qDebug() << "-------UnRegister Message ID:" << messageId << "Is Invalid!-------";
        return;
    }
    auto found = m_receivers.find(messageId);
    if (found == m_receivers.end())
        return;
    QList<QPointer<QObject>> &receivers = found.value();
    for (int i = 0; i < receivers.size(); ++i) {
        if (receivers.at(i).data() != receiver)
            continue;
        receivers.removeAt(i);
        break;
    }
    // An id without receivers must lose its entry, because posting takes an existing entry to mean
    // that someone is registered.
    if (receivers.isEmpty())
        m_receivers.erase(found);
}

bool CMessageDispatcher::PostRzMessage(quint16 messageId, const QVariant &payload)
{
    if (!m_receivers.contains(messageId)) {
        qDebug() << "-------PostMessage Message ID:" << messageId << "Not Register!-------";
        return false;
    }
    // sendEvent does not take ownership, so one event on the stack serves all receivers in turn.
    CLCustomEvent event(messageId, payload);
    // The list is looked up again at every position: a handler may register
    // or unregister receivers of this id while the message is delivered.
    for (int i = 0;; ++i) {
        const auto found = m_receivers.constFind(messageId);
        if (found == m_receivers.constEnd() || i >= found.value().size())
            break;
        // A copy, since the handler may change the list or destroy the receiver while it runs.
        const QPointer<QObject> receiver = found.value().at(i);
        if (receiver)
            QCoreApplication::sendEvent(receiver.data(), &event);
        else
            logNullReceiver();
    }
    // True says that the id had an entry, not that a receiver was alive or handled the message.
    return true;
}

bool CMessageDispatcher::PostRzMessageAsync(quint16 messageId, const QVariant &payload)
{
    const auto found = m_receivers.constFind(messageId);
    if (found == m_receivers.constEnd()) {
        qDebug() << "-------PostMessage Message ID:" << messageId << "Not Register!-------";
        return false;
    }
    // postEvent only queues and runs no handler here, so the list can be walked directly. The
    // queue owns and deletes each posted event, which is why every receiver gets its own.
    for (const QPointer<QObject> &receiver : found.value()) {
        if (receiver)
            QCoreApplication::postEvent(receiver.data(), new CLCustomEvent(messageId, payload));
        else
            logNullReceiver();
    }
    return true;
}
