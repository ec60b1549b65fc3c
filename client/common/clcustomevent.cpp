/*
 * Carries a message id and its payload as one QEvent of type kType; neither changes after
 * construction.
 */
#include "common/clcustomevent.h"

CLCustomEvent::CLCustomEvent(quint16 messageId, const QVariant &payload)
    : QEvent(kType)
    , m_messageId(messageId)
    , m_payload(payload)
{
}

CLCustomEvent::~CLCustomEvent() = default;

quint16 CLCustomEvent::messageId() const { return m_messageId; }

const QVariant &CLCustomEvent::payload() const { return m_payload; }
