/*
 * Sends pictures to the writing service as multipart forms and fetches pictures into a local
 * directory. uploadFile tags the reply with its type and ticket and returns at once;
 * onUploadFinished reads both tags back and reports through uploadFileResult. A download is over
 * when downloadImage returns: the bytes are fetched, decoded as a check and stored under a name
 * made from their MD5.
 */
#include "remote/corvanehttp.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include "common/helpers.h"
#include "remote/corvaneurl.h"
#include "remote/cserviceaccessmanager.h"

namespace {
const QByteArray kBoundary = QByteArrayLiteral("--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0");
const char *const kUploadTypeProperty = "type";
const char *const kUploadTicketProperty = "ticket";
constexpr int kHeadImageUploadId = 12;
constexpr int kCoverUploadId = 13;

QHttpPart formPart(const QString &disposition, const QByteArray &body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    part.setBody(body);
    return part;
}

// A quote or a line break in a file name would end the quoted value or the
// header; they are percent-escaped, as browsers send them.
QString quotedFileName(QString fileName)
{
    return fileName.replace(QLatin1Char('"'), QLatin1String("%22"))
        .replace(QLatin1Char('\r'), QLatin1String("%0D"))
        .replace(QLatin1Char('\n'), QLatin1String("%0A"));
}

// The part reads from the device while the request is sent and does not take ownership, so the
// file must be open and outlive the transfer; uploadFile sees to both.
QHttpPart filePart(const QString &fileName, QFile *file)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(quotedFileName(fileName)));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setBodyDevice(file);
    return part;
}

// The suffix of an address's last segment, dot included; ".png" without one.
QString pictureSuffix(const QString &url)
{
    const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral(".png") : name.mid(dot);
}

// Formats Qt reads but cannot write (GIF, WebP without its plugin) are kept
// as the bytes received instead of failing to store.
bool keepsReceivedBytes(const QByteArray &format)
{
    return QImageReader::supportedImageFormats().contains(format)
        && !QImageWriter::supportedImageFormats().contains(format);
}

// The suffix of path chooses the format. QSaveFile puts its file in place only on commit, so a
// failed write or encode leaves no partial picture at path.
bool storePicture(const QString &path, const QImage &image, const QByteArray &bytes)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool written = keepsReceivedBytes(format) ? file.write(bytes) == bytes.size()
                                                    : image.save(&file, format.constData());
    return written && file.commit();
}
}

int COrvaneHttp::uploadFile(const QString &filePath, int type)
{
    // Tickets count up from 1 across all objects of the class, so two running uploads of the same
    // type can still be told apart.
    static int lastTicket = 0;
    const int ticket = ++lastTicket;
    auto *file = new QFile(filePath);
    // The failure is emitted from the event loop, after the return, so the caller already holds
    // the ticket when the result arrives.
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        // Sending an empty picture would only earn a meaningless reply.
        QTimer::singleShot(0, this, [this, type, ticket] { emit uploadFileResult(false, type, QString(), ticket); });
        return ticket;
    }

    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QString url = COrvaneUrl::getUrl(kHeadImageUploadId);
    if (type == kUploadCover) {
        url = COrvaneUrl::getUrl(kCoverUploadId);
        multiPart->append(formPart(QStringLiteral("form-data; name=\"position\""), QByteArrayLiteral("cover")));
    }

    QNetworkRequest request{QUrl(url)};
    // With a Content-Type given here Qt does not add its own, so this boundary and the one set on
    // multiPart must be the same or the server cannot split the parts.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("multipart/form-data; boundary=") + kBoundary);
    // Ownership forms a chain: the reply owns multiPart, which owns file, so the deleteLater in
    // onUploadFinished frees all three.
    file->setParent(multiPart);
    multiPart->append(filePart(QFileInfo(filePath).fileName(), file));
    multiPart->setBoundary(kBoundary);

    // No transfer time-out: a large picture may take long to leave; the
    // deadline still ends an upload that stalls.
    CServiceAccessManager::setRequestDeadline(request, requestDeadlineMs());
    QNetworkReply *reply = accessManager()->post(request, multiPart);
    reply->setProperty(kUploadTypeProperty, type);
    reply->setProperty(kUploadTicketProperty, ticket);
    multiPart->setParent(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onUploadFinished(reply); });
    return ticket;
}

// Runs for failed transfers too, since finished also follows an error; parseReply alone decides
// which result is reported.
void COrvaneHttp::onUploadFinished(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    const int type = reply->property(kUploadTypeProperty).toInt();
    const int ticket = reply->property(kUploadTicketProperty).toInt();
    T_Http_Reply envelope;
    if (parseReply(body, envelope))
        emit uploadFileResult(true, type, envelope.content.value(QStringLiteral("url")).toString(), ticket);
    else
        emit uploadFileResult(false, type, QString(), ticket);
    reply->deleteLater();
}

QString COrvaneHttp::downloadImage(const QString &url, const QString &dir)
{
    if (url.isEmpty())
        return QString();
    const QString suffix = pictureSuffix(url);
    QByteArray bytes;
    httpGet(url, QString(), bytes, QByteArray());

    // Decoding is the test of the download: empty bytes or an error page give a null image, and
    // nothing is stored.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return QString();
    // dir must end with a separator, as none is added. Equal bytes with an equal suffix give the
    // same path, so a picture already stored is not written again.
    const QString path = dir + md5Hex(bytes) + suffix;
    if (QFileInfo::exists(path))
        return path;
    return storePicture(path, image, bytes) ? path : QString();
}
