#ifndef CHTTPBASE_H
#define CHTTPBASE_H

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The transport under the API client: the headers every request carries, the
// scratch body of the request builders, and synchronous and asynchronous GET
// and POST. Every request gets a network access manager of its own.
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

    explicit CHttpBase(QObject *parent = nullptr);
    ~CHttpBase() override;

    int httpGet(const QString &url, const QString &query, QByteArray &out, const QByteArray &userData);
    int httpPost(const QString &url, const QString &body, QByteArray &out, const QByteArray &userData);
    void httpGet_asyn(const QString &url, const QString &query, const QByteArray &userData);
    void httpPost_asyn(const QString &url, const QString &body, const QByteArray &userData);

    // Sets the common headers on a request, in name order. The token goes
    // only to the writing service itself.
    void applyRawHeaders(QNetworkRequest &request) const;

signals:
    // One finished asynchronous reply; the receiver owns it and its manager.
    void sigGetAsynData(QNetworkReply *reply);

protected slots:
    void onFinished(QNetworkReply *reply);

protected:
    QMap<QByteArray, QByteArray> rawHeaders;
    QJsonObject jsonBody;

private:
    static QUrl requestUrl(const QString &url, const QString &query);
    QNetworkRequest jsonRequest(const QUrl &url, const QByteArray &userData) const;
    static QNetworkRequest withBodyLength(QNetworkRequest request, const QByteArray &body);
    QNetworkAccessManager *newManager();
    QNetworkAccessManager *newAsyncManager();
    int waitForReply(QNetworkReply *reply, QByteArray &out);
};

#endif
