#ifndef CMESSAGEDISPATCHER_H
#define CMESSAGEDISPATCHER_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariant>

// The writing window's message bus: widgets register for numbered messages
// (MessageId) and others post to them without knowing the receiver. Each
// message arrives as a CLCustomEvent. Used on the GUI thread only.
class CMessageDispatcher : public QObject
{
    Q_OBJECT
public:
    CMessageDispatcher();
    ~CMessageDispatcher() override;

    static CMessageDispatcher *Instance();

    // Ids below 1000 are refused. A receiver may be registered more than
    // once and then gets each message once per entry.
    void Register(quint16 messageId, QObject *receiver);
    // Removes one entry of the receiver; a null receiver removes the first
    // entry whose object is gone.
    void UnRegister(quint16 messageId, QObject *receiver);
    // Delivers at once; false when nobody is registered for the id.
    bool PostRzMessage(quint16 messageId, const QVariant &payload = QVariant());
    // Queues one event per receiver; false when nobody is registered.
    bool PostRzMessageAsync(quint16 messageId, const QVariant &payload = QVariant());

private:
    QMap<quint16, QList<QPointer<QObject>>> m_receivers;
};

#endif
