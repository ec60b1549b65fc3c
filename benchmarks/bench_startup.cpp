// Times the client from process start to its first window on the screen
// (warm: the database exists, the program has run before), beside a bare
// QApplication that shows one empty window, in the same run on the same X
// display. Goal: at most 1 s and at most 3 times the bare program.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <xcb/xcb.h>

#include "benchutil.h"
#include "fakewritingservice.h"

namespace {
constexpr int kRounds = 5;
constexpr int kWindowWaitMs = 30000;
const char kBareFlag[] = "--bare-window";

// The bare program: the least a Qt Widgets program does to show a window.
int runBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    return app.exec();
}

// Watches the root window for the first top-level window a process maps.
class MapWatch
{
public:
    MapWatch() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    bool isOpen() const { return m_root != 0; }

    // Drops what arrived before the start being timed.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            free(event);
    }

    bool waitForMap(const QElapsedTimer &since)
    {
        while (since.elapsed() < kWindowWaitMs) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::usleep(200);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped)
                return true;
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

QProcessEnvironment sandboxEnvironment(const QTemporaryDir &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("QUILLORY_PROGRAM_DIR"), root.filePath(QStringLiteral("program")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.remove(QLatin1String(name));
    return environment;
}

// One start until the first window is mapped; the process is then ended.
bool timeStart(MapWatch &watch, const QProcessEnvironment &environment, const QString &program,
               const QStringList &arguments, double *ms)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    watch.drain();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool shown = watch.waitForMap(timer);
    *ms = timer.nsecsElapsed() / 1e6;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return shown;
}

double medianStart(MapWatch &watch, const QProcessEnvironment &environment, const QString &program,
                   const QStringList &arguments)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        double ms = 0;
        if (!timeStart(watch, environment, program, arguments, &ms))
            return -1;
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], kBareFlag) == 0)
        return runBare(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display; try: xvfb-run -a %s\n", argv[0]);
        return 1;
    }
    QCoreApplication app(argc, argv);
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/../client/QuilloryWriting");
    QTemporaryDir root;
    for (const char *folder : {"home", "tmp", "program/data/config"})
        QDir().mkpath(root.filePath(QLatin1String(folder)));
    FakeWritingService service;
    QSettings(root.filePath(QStringLiteral("program/data/config/setting.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("system/apiBaseUrl"), service.baseUrl());
    const QProcessEnvironment environment = sandboxEnvironment(root);

    MapWatch watch;
    if (!watch.isOpen()) {
        std::fprintf(stderr, "bench_startup: cannot open the X display\n");
        return 1;
    }
    // The first run builds the database; the timed ones find it.
    double firstMs = 0;
    if (!timeStart(watch, environment, client, {}, &firstMs)) {
        std::fprintf(stderr, "bench_startup: the client showed no window\n");
        return 1;
    }
    const double bare = medianStart(watch, environment, QCoreApplication::applicationFilePath(),
                                    {QLatin1String(kBareFlag)});
    const double warm = medianStart(watch, environment, client, {});
    bench::report("bare QApplication, one empty window", bare, kRounds, 40, 1);
    bench::report("client, first window (warm database)", warm, kRounds, 40, 1);
    std::printf("%-40s first run building the database: %.1f ms\n", "", firstMs);
    if (bare > 0 && warm > 0)
        std::printf("%-40s %10.2fx (goal: at most 1000 ms and 3x)\n", "ratio client / bare", warm / bare);
    return bare > 0 && warm > 0 ? 0 : 1;
}
