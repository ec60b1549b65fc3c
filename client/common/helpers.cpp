#include "common/helpers.h"

#include <QCoreApplication>
#include <QDir>

QString programDirOf(const QString &programPath)
{
    const QString overridden = qEnvironmentVariable("QUILLORY_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return overridden;
    const QString path = QDir::fromNativeSeparators(programPath);
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

QString appDirPath()
{
    return programDirOf(QCoreApplication::applicationFilePath());
}
