#ifndef CHTTPBASE_H
#define CHTTPBASE_H

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class CServiceAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The transport under the API client: the headers every request carries, the
// scratch body of the request builders, and synchronous and asynchronous GET
// and POST. All of them go through one long-lived network access manager,
// made on first use on the thread this object lives on, which is the thread
// that sends; headers, time-outs and deadline are set on each request.
class CHttpBase : public QObject
{
    Q_OBJECT
public:
    // Results of the synchronous calls besides 0 (success) and the network
    // layer's own error codes.
    static constexpr int kSyncTimedOut = 401;
    static constexpr int kPrecheckRefused = 99;
    static constexpr int kTransferTimeoutMs = 3000;
    static constexpr int kSyncLimitMs = 10000;
    // The headers that carry the author's credentials; only the writing
    // service itself gets them.
    static inline const QByteArray kAuthorizationHeader = QByteArrayLiteral("Authorization");
    static inline const QByteArray kUniqueCodeHeader = QByteArrayLiteral("uniquecode");

    explicit CHttpBase(QObject *parent = nullptr);
    ~CHttpBase() override;

    int httpGet(const QString &url, const QString &query, QByteArray &out, const QByteArray &userData);
    int httpPost(const QString &url, const QString &body, QByteArray &out, const QByteArray &userData);
    void httpGet_asyn(const QString &url, const QString &query, const QByteArray &userData);
    void httpPost_asyn(const QString &url, const QString &body, const QByteArray &userData);

    // Sets the common headers on a request, in name order. The credentials
    // go only to the writing service's own scheme, host and port; a request
    // to any other address loses them. The managers of this class apply it
    // again when they send, so the final address decides.
    void applyRawHeaders(QNetworkRequest &request) const;

    // The overall deadline of asynchronous requests and uploads, from the
    // settings, read once.
    static int requestDeadlineMs();
    // The name of a network error code, as in "ContentNotFoundError".
    static QString networkErrorName(int error);
    // The line of a failed reply: the error's name, its text and the address,
    // both without the address's query, where tokens travel.
    static QString networkErrorLine(const QNetworkReply *reply);
    // Writes that line to the debug log.
    static void logNetworkError(const QNetworkReply *reply);

signals:
    // One finished asynchronous reply; the receiver owns it (never its
    // manager, which serves the requests still in flight).
    void sigGetAsynData(QNetworkReply *reply);

protected:
    // The manager every request of this object is sent through.
    CServiceAccessManager *accessManager();

    QMap<QByteArray, QByteArray> rawHeaders;
    QJsonObject jsonBody;

private:
    static QUrl requestUrl(const QString &url, const QString &query);
    QNetworkRequest jsonRequest(const QUrl &url, const QByteArray &userData) const;
    static QNetworkRequest withBodyLength(QNetworkRequest request, const QByteArray &body);
    static QNetworkRequest withDeadline(QNetworkRequest request);
    QNetworkReply *sendAsync(QNetworkReply *reply);
    int waitForReply(QNetworkReply *reply, QByteArray &out);

    CServiceAccessManager *m_manager = nullptr;
};

#endif
