#include "remote/warmupnetwork.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "common/cappsettings.h"

namespace {
constexpr int kWarmUpWaitMs = 2000;
}

void warmUpNetwork()
{
    const QUrl url(CAppSettings().warmUpUrl());
    if (url.isEmpty() || !url.isValid())
        return;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    // A reply moves only while its thread turns events; without this loop
    // the request would never leave the machine.
    QEventLoop loop;
    QTimer::singleShot(kWarmUpWaitMs, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->abort();
    delete reply;
}
