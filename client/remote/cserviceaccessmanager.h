#ifndef CSERVICEACCESSMANAGER_H
#define CSERVICEACCESSMANAGER_H

#include <QNetworkAccessManager>

class CHttpBase;

// A network access manager that puts the client's common headers on every
// request at the moment it is sent, so the address a request finally goes to
// decides whether it carries the author's credentials. With a deadline set,
// every request it sends is aborted once that much time has passed, however
// slowly the server keeps sending; a request may carry a deadline of its own,
// which then holds for it alone. One manager serves many requests: nothing of
// a single request is kept in it.
class CServiceAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit CServiceAccessManager(const CHttpBase *headers, QObject *parent = nullptr);

    // 0 means none.
    void setDeadline(int milliseconds);
    // The deadline of this request alone, in place of the manager's.
    static void setRequestDeadline(QNetworkRequest &request, int milliseconds);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    void startDeadline(QNetworkReply *reply, const QNetworkRequest &request) const;

    const CHttpBase *m_headers = nullptr;
    int m_deadlineMs = 0;
};

#endif
