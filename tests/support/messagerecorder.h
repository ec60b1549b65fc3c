#ifndef MESSAGERECORDER_H
#define MESSAGERECORDER_H

// A receiver registered for some of the writing window's numbered messages,
// as a toolbar or the status bar is; it keeps every message it gets.

#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>

#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"

class MessageRecorder : public QObject
{
public:
    QList<QPair<quint16, QVariant>> received;

    explicit MessageRecorder(const QList<quint16> &ids)
        : m_ids(ids)
    {
        for (quint16 id : m_ids)
            CMessageDispatcher::Instance()->Register(id, this);
    }
    ~MessageRecorder() override
    {
        for (quint16 id : m_ids)
            CMessageDispatcher::Instance()->UnRegister(id, this);
    }
    QVariant last(quint16 id) const
    {
        for (int i = received.size() - 1; i >= 0; --i) {
            if (received.at(i).first == id)
                return received.at(i).second;
        }
        return QVariant();
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == CLCustomEvent::kType) {
            const auto *message = static_cast<CLCustomEvent *>(event);
            received.append({message->messageId(), message->payload()});
        }
    }

private:
    QList<quint16> m_ids;
};

#endif
