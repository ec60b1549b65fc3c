/*
 * Starts the running binary again with a flag before its arguments, and recognises that flag.
 */
#include "childprocess.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
const char kChildFlag[] = "--child";
}

bool ChildProcess::isChild(int argc, char *argv[], int argumentCount)
{
    // The 2 covers the program name and the flag: one argument needs argc of at least 3.
    return argc >= argumentCount + 2 && qstrcmp(argv[1], kChildFlag) == 0;
}

void ChildProcess::start(QProcess &process, const QStringList &arguments)
{
    process.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(kChildFlag)} + arguments);
}
