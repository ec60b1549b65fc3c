#ifndef CLCUSTOMEVENT_H
#define CLCUSTOMEVENT_H

#include <QEvent>
#include <QVariant>

// One message of the dispatcher, delivered to a receiver's customEvent.
class CLCustomEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);

    CLCustomEvent(quint16 messageId, const QVariant &payload);
    ~CLCustomEvent() override;

    quint16 messageId() const;
    const QVariant &payload() const;

private:
    quint16 m_messageId = 0;
    QVariant m_payload;
};

#endif
