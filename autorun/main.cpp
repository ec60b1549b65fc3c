// QuilloryAutoRun: started at each log-on by the desktop's autostart entry,
// it starts the loader beside it only while the author has automatic start
// ("exeAuto") turned on.

#include <QCoreApplication>
#include <QProcess>

#include "common/cappsettings.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString loader = folder + QStringLiteral("/QuilloryLoader");
    if (CAppSettings(folder).exeAuto())
        QProcess::startDetached(loader, {loader});
    return 0;
}
