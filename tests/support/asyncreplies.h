#ifndef ASYNCREPLIES_H
#define ASYNCREPLIES_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QNetworkReply;

// Takes over every asynchronous reply of the API client, as the job
// manager's router does, and keeps the bytes of each, so that a suite can
// hand a real reply to the manager that owns its job type.
class AsyncReplies : public QObject
{
    Q_OBJECT
public:
    AsyncReplies();

    void clear() { m_bodies.clear(); }
    int count() const { return m_bodies.size(); }
    // Waits until at least count replies have come since the last clear;
    // false after the time-out.
    bool waitFor(int count, int timeoutMs = 5000) const;
    QByteArray at(int index) const { return m_bodies.value(index); }
    QByteArray last() const { return m_bodies.isEmpty() ? QByteArray() : m_bodies.last(); }

private:
    void take(QNetworkReply *reply);

    QList<QByteArray> m_bodies;
};

// The body of a plain GET of the address: the reply of a job type that no
// operation of the API client sends. Empty after the time-out.
QByteArray plainReplyBody(const QString &url);

#endif
