#ifndef REFUSEDURL_H
#define REFUSEDURL_H

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// An address on a loopback port that nothing listens on, so that a
// connection to it is refused.
inline QString refusedUrl(const QString &path)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

#endif
