#ifndef CINSTANCECHANNEL_H
#define CINSTANCECHANNEL_H

#include <QString>

// The name of a program's single-instance channel and the lock file that
// its running instance holds, derived from the program's path and the user,
// so that the client and the update relauncher find the same lock.
class CInstanceChannel
{
public:
    static QString channelName(const QString &programPath, const QString &user);
    static QString lockPath(const QString &channel);
    // The channel of that program for the user running this process.
    static QString channelOfCurrentUser(const QString &programPath);
    // True when no live instance of the program holds its lock.
    static bool isFree(const QString &programPath);
};

#endif
