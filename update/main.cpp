// QuilloryUpdate: started by an update package with the client's path, it
// notes the path in "a.txt" of its working directory and starts the client
// again once the old one has gone.

#include <QCoreApplication>
#include <QFile>

#include "crelauncher.h"

namespace {
void notePath(const QString &path)
{
    QFile note(QStringLiteral("a.txt"));
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    note.write(path.toLocal8Bit());
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The arguments are read in the local 8-bit encoding, as the shell gave them.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return CRelauncher::NothingToStart;
    const QString path = arguments.at(1);
    notePath(path);
    CRelauncher relauncher(path);
    relauncher.start();
    return app.exec();
}
