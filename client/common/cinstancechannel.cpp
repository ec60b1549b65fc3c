/*
 * Turns a program path and a user into a lock file name in the temporary folder, and tests whether
 * that lock can be taken. Processes that pass the same path under the same user reach the same
 * file.
 */
#include "common/cinstancechannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

#include <unistd.h>

QString CInstanceChannel::channelName(const QString &programPath, const QString &user)
{
    // cleanPath makes differing spellings of a path, such as doubled slashes, hash alike. The line
    // break keeps path and user apart: "/a1" with "2" must differ from "/a" with "12".
    const QByteArray key = QDir::cleanPath(programPath).toUtf8() + '\n' + user.toUtf8();
    return QStringLiteral("quillory-")
           + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

QString CInstanceChannel::lockPath(const QString &channel)
{
    return QDir::tempPath() + QLatin1Char('/') + channel + QStringLiteral(".lock");
}

QString CInstanceChannel::channelOfCurrentUser(const QString &programPath)
{
    return channelName(programPath, QString::number(::getuid()));
}

bool CInstanceChannel::isFree(const QString &programPath)
{
    QLockFile lock(lockPath(channelOfCurrentUser(programPath)));
    // Only a lock whose process is gone counts as stale.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;
    // The lock is only probed, so the answer holds for this moment and reserves nothing for the
    // caller.
    lock.unlock();
    return true;
}
