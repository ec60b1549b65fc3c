/*
 * Starts the program, or hands its first argument to an instance already running and exits. The
 * order in main matters: OpenGL attributes, scaling and the sandbox choice come before the
 * application object, the check for a running instance before the log file and windows, and the
 * job manager before the event loop. A network warm-up runs in its own thread meanwhile, and both
 * ways out of a full start wait for it for a limited time.
 */
#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSslSocket>
#include <QThread>
#include <QTranslator>

#include "common/csingleapplication.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "log/clog.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "platform/cwebengineplatform.h"
#include "remote/warmupnetwork.h"

namespace {
const QString kDefaultMessage = QStringLiteral("quillory-client");
constexpr int kForwardTimeoutMs = 5000;
// At most the warm-up's own wait, and a little for its reply to be dropped.
constexpr int kWarmUpJoinMs = 2500;

// Exit codes: a forward handed over, a failed start, a forward nobody took.
constexpr int kExitOk = 0;
constexpr int kExitInitFailed = 1;
constexpr int kExitNotForwarded = 2;

// Maps each style number to its sheet in the resources; registerThemes registers them all and
// applies number 1.
const struct
{
    int style;
    const char *path;
} kThemeSheets[] = {
    {1, ":/res/qss/light.qss"}, {2, ":/res/qss/dark.qss"},     {4, ":/res/qss/green.qss"},
    {8, ":/res/qss/kraft.qss"}, {16, ":/res/qss/custom.qss"},
};

void logSupport()
{
    qDebug() << "OpenSSL支持情况:" << QSslSocket::sslLibraryBuildVersionString() << QSslSocket::supportsSsl();
    qDebug() << QSqlDatabase::drivers();
}

void startLog()
{
    // Precise to the second, so two starts within the same second append to one file.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss.log"));
    CLog::instance()->setLogFile(logDir() + QStringLiteral("/client_") + name);
}

// Detached: nothing waits for it while the program runs.
QThread *startWarmUp()
{
    QThread *thread = QThread::create(warmUpNetwork);
    // The thread object deletes itself once finished, so a caller may keep it only through a
    // QPointer, which turns null by then.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

// Its network objects must not outlive the application object.
void joinWarmUp(const QPointer<QThread> &thread)
{
    // Null means the thread has finished and been deleted. The wait is bounded, so a stuck warm-up
    // delays the exit by at most 2500 ms.
    if (thread)
        thread->wait(kWarmUpJoinMs);
}

void registerThemes()
{
    CQssManager *qss = CQssManager::instance();
    for (const auto &sheet : kThemeSheets)
        qss->setQssStyle(sheet.style, QString::fromLatin1(sheet.path));
    qss->applyStyle(1);
}
}

int main(int argc, char *argv[])
{
    // Qt reads this when the application object is constructed; set later it has no effect on the
    // shared context web views need.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (DPIAdapter::isDX(argv[0])) {
        fputs("dx-----\n", stdout);
        QApplication::setAttribute(Qt::AA_UseOpenGLES);
    }
    DPIAdapter::instance()->init(argv[0]);
    // Remembered and reported further down, because the log file is not open yet.
    const bool sandboxOff = CWebEnginePlatform::disableSandboxWhereRoot();

    CSingleApplication app(argc, argv);
    QString message = kDefaultMessage;
    const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    qDebug() << argument;
    if (!argument.isEmpty())
        message = argument;
    // A second start ends here, before it opens a log file or shows a tray icon. It exits with 0
    // when the message was taken within 5000 ms and with 2 otherwise.
    if (app.isRunning())
        return app.sendMessage(message, kForwardTimeoutMs) ? kExitOk : kExitNotForwarded;

    // The tray icon keeps the program alive with all windows closed, so the event loop ends only
    // on an explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);
    logSupport();
    // installTranslator does not take ownership; as a local of main the object lives until the
    // event loop has ended.
    QTranslator translator;
    if (translator.load(QStringLiteral(":/res/client.qm")))
        QApplication::installTranslator(&translator);
    startLog();
    if (sandboxOff)
        qWarning() << "running as root: the web view sandbox turned off";
    QPointer<QThread> warmUp = startWarmUp();
    registerThemes();
    CUiManager::setAppFont();
    CUiManager::instance()->createTrayIcon();

    CJobManager *jobs = CJobManager::instance();
    if (!jobs->init()) {
        QMessageBox::warning(nullptr, QStringLiteral("warning"), QObject::tr("system init error!"), QMessageBox::Ok,
                             QMessageBox::NoButton);
        joinWarmUp(warmUp);
        return kExitInitFailed;
    }
    // Connected only after init succeeded, so a forwarded start cannot raise windows before the
    // jobs are ready.
    QObject::connect(&app, &CSingleApplication::messageReceived, CUiManager::instance(), &CUiManager::activeWindows);
    QApplication::exec();
    // Runs after the event loop has ended; the failed start above leaves without saving.
    jobs->saveUser();
    joinWarmUp(warmUp);
    return kExitOk;
}
