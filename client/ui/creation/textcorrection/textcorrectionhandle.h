#ifndef TEXTCORRECTIONHANDLE_H
#define TEXTCORRECTIONHANDLE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class COrvaneHttp;
class CServiceAccessManager;
class QNetworkReply;

// The client of the outside text-correction service. Each segment goes as
// one signed POST; its answer comes back through correctResult. The
// credentials come from the writing service (a list of sets, tried in
// order, a rejected set dropped for good) and, once that list is used up,
// from the installation's configured default set.
class TextCorrectionHandle : public QObject
{
    Q_OBJECT
public:
    static TextCorrectionHandle *instance();

    // Fetches the credential sets while none are held; one fetch at a time.
    void getApiSecretKey();
    bool isFetching() const { return m_fetching; }
    // Sends one segment; the answer carries the same index and timestamp.
    void xunfeiCorrection(const QString &text, int index, qint64 timestamp);

    // The pieces of the signature, for the service's own date and host.
    static QString httpDate(qint64 secondsSinceEpoch);
    static QString signature(const QString &host, const QString &date, const QByteArray &secret);
    static QString authorization(const QString &apiKey, const QString &signature);

signals:
    // On success data is the service's result text (Base64); on failure the
    // message for the author, and index 0.
    void correctResult(bool result, const QString &data, int index, qlonglong timestamp);

private:
    struct Credential
    {
        QString appId;
        QString apiKey;
        QByteArray secret;
    };

    TextCorrectionHandle();
    CServiceAccessManager *accessManager();
    bool hasFetchedSet() const { return !m_appIds.isEmpty() && !m_apiKeys.isEmpty() && !m_apiSecrets.isEmpty(); }
    Credential credentialInUse() const;
    void onCredentialsFetched(QNetworkReply *reply);
    void onCorrectionReply(QNetworkReply *reply, const QString &text, int index, qint64 timestamp);
    void retryWithNextCredential(const QString &text, int index, qint64 timestamp);
    void fail(const QString &message, qint64 timestamp);

    COrvaneHttp *m_api = nullptr;
    QString m_defaultApiKey;
    QString m_defaultApiSecret;
    QString m_defaultAppId;
    QList<QString> m_appIds;
    QList<QString> m_apiKeys;
    QList<QByteArray> m_apiSecrets;
    QString m_host;
    QString m_url;
    bool m_fetching = false;
    CServiceAccessManager *m_manager = nullptr;
};

#endif
