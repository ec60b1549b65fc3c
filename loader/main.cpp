// QuilloryLoader: measures the primary screen, writes the measurements into
// the program folder's settings file, where the client reads them before it
// makes its application object, and starts the client beside it.

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include "common/cappsettings.h"

namespace {
constexpr double kBaseDpi = 96.0;
// Whatever happens, the loader ends with this code.
constexpr int kLoaderExitCode = 1;

void writeScreen(const QGuiApplication &app, CAppSettings &settings)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole-number dots per inch that the desktop reports for its
    // screens, as the client's scale expects it (Xvfb at 144 reads 143.86).
    const double dpi = qRound(screen->logicalDotsPerInchX());
    const double ratio = app.devicePixelRatio();
    settings.setScreenSize(qRound(screen->size().width() * ratio), qRound(screen->size().height() * ratio),
                           dpi / kBaseDpi);
    settings.sync();
}
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The programs share their own folder, whatever the environment says.
    const QString folder = QCoreApplication::applicationDirPath();
    CAppSettings settings(folder);
    writeScreen(app, settings);
    const QString client = folder + QStringLiteral("/QuilloryWriting");
    QProcess::startDetached(client, {client});
    return kLoaderExitCode;
}
