/*
 * Builds the one shared store, copies the values of the system row into it and completes picture
 * downloads. A finished download is matched by its address to the entry waiting in pendingImages,
 * receives the bytes and is announced by signal; a failed one ends without a signal.
 */
#include "manager/cpublicmanager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace {
const QLatin1Char kCounterSeparator(',');
}

CPublicManager *CPublicManager::instance()
{
    static CPublicManager *store = new CPublicManager;
    return store;
}

CPublicManager::CPublicManager(QObject *parent)
    : QObject(parent)
    , imageManager(new QNetworkAccessManager)
    , pendingImages(new QMap<QString, T_Download_Img *>)
{
    // An empty uv splits into a list with one empty entry, not into an empty list.
    clientStatistics.uvList = clientStatistics.uv.split(kCounterSeparator);
    connect(imageManager, &QNetworkAccessManager::finished, this, &CPublicManager::onDownLoadImgFinished);
}

void CPublicManager::setSysExtraData(const T_SysExtraData &values)
{
    updateType = values.updateType;
    updateChannel = values.updateChannel;
    updateVersion = values.updateVersion;
    updateVersionName = values.updateVersionName;
    isFirstRun = values.isFirstRun;
    userGuide = values.userGuide;
}

void CPublicManager::onDownLoadImgFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        reply->deleteLater();
        return;
    }
    // An address with no entry still reaches the signal below, as a null image, so receivers have
    // to test the pointer.
    T_Download_Img *image = pendingImages->value(reply->url().toString(), nullptr);
    if (image) {
        image->data.append(reply->readAll());
        image->finished = true;
    }
    emit sig_downloadImgFinished(image);
    reply->deleteLater();
}
