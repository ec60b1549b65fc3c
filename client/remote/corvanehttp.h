#ifndef CORVANEHTTP_H
#define CORVANEHTTP_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "remote/chttpbase.h"
#include "remote/httprecords.h"

class QNetworkReply;

// The API client: the one object through which the program talks to the
// writing service. It holds the common request headers; the operations build
// their requests on the transport of CHttpBase.
class COrvaneHttp : public CHttpBase
{
    Q_OBJECT
public:
    // Upload kinds; every value other than a cover uploads a head image.
    static constexpr int kUploadHeadImage = 0;
    static constexpr int kUploadCover = 1;

    static COrvaneHttp *instance();

    void setToken(const QString &token);
    // Signing out: later requests carry no token.
    void clearToken();
    void setUniqueCode(const QString &code);

    static QString compactJson(const QJsonObject &object);
    // Reads the envelope of a reply that carries no job header; true exactly
    // when its code is 200.
    static bool parseReply(const QByteArray &bytes, T_Http_Reply &out);

    // Starts a multipart upload of a picture file and returns at once; the
    // outcome arrives as uploadFileResult.
    void uploadFile(const QString &filePath, int type);
    // Downloads a picture synchronously into a folder ending in "/"; the
    // local path, or the empty text when nothing could be stored.
    QString downloadImage(const QString &url, const QString &dir);

signals:
    void uploadFileResult(bool result, int type, QString url);

private:
    COrvaneHttp();
    ~COrvaneHttp() override;

    void onUploadFinished(QNetworkReply *reply);
};

#endif
