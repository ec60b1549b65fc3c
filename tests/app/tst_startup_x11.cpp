/*
 * Starts the real client, and the run script that starts client and service, as separate processes
 * and judges them from outside: by window titles and stacking order on the X display, exit codes,
 * log files and the requests that reach local servers. Each test prepares a StartupSandbox first,
 * because settings, remembered author and folders have to be in place before the process starts.
 * Waiting is done mostly by polling with the event loop running, which also lets servers living in
 * the test's own thread answer.
 */
#include "testmain.h"

#include "common/cinstancechannel.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <unistd.h>

#include "common/csingleapplication.h"
#include "common/picturecode.h"
#include "fakewritingservice.h"
#include "remote/apirecords_account.h"
#include "remote/corvanehttp.h"
#include "startupsandbox.h"
#include "windowclose.h"

namespace {
// Window titles are the translated ones, as the task bar shows them.
const QString kSignInTitle = QStringLiteral("登录");
// The bookshelf title is the translated product name.
const QString kBookshelfTitle = QStringLiteral("羽笺写作");
const QString kInitErrorTitle = QStringLiteral("warning");
// How long a client started here may take to show a window, to take a
// message or to end: under the sanitizers on a busy machine, a minute or more.
constexpr int kClientWaitMs = 120000;
constexpr int kAuthor = 7;

// Port 0 makes the system choose an unused port. The probe closes when it goes out of scope, so
// the service can then bind the number.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Returns the unbroken text after the label, so "demo phone: 139" gives "139" for "demo phone".
// The label is escaped to match literally, and without a match the result is empty, which callers
// have to check.
QString lineValue(const QString &output, const QString &label)
{
    const QRegularExpression line(QStringLiteral("%1: (\\S+)").arg(QRegularExpression::escape(label)));
    return line.match(output).captured(1);
}

// Asks for a window of this very process, so that a window of the same title from another client
// does not count.
bool waitForWindow(const QProcess &client, const QString &name)
{
    return QTest::qWaitFor([&] { return xdisplay::visibleWindow(client.processId(), name) != 0; }, kClientWaitMs);
}

// Kills rather than asks, since the test has seen what it needed by then. The wait lets the
// process end before its QProcess and sandbox are destroyed.
void stop(QProcess &client)
{
    if (client.state() == QProcess::NotRunning)
        return;
    client.kill();
    client.waitForFinished(10000);
}

// Stands where a running client would: it holds the lock and listens on the
// channel, and reads the message a second start hands over.
class RunningInstanceStandIn
{
public:
    // The channel name has to be built from the same canonical path and user id as the client's
    // own, or a real start would not find this lock and would run as the first.
    RunningInstanceStandIn(const StartupSandbox &sandbox, bool listens, bool confirms)
        : m_channel(sandbox.tempFolder() + QLatin1Char('/')
                    + CInstanceChannel::channelName(QFileInfo(StartupSandbox::clientPath()).canonicalFilePath(),
                                                    QString::number(::getuid())))
        , m_lock(m_channel + QStringLiteral(".lock"))
        , m_confirms(confirms)
    {
        // Does not wait for the lock; a failure shows in isReady(), which the test checks before
        // it starts the client.
        m_lock.tryLock(0);
        if (!listens)
            return;
        // Without this the lock is held but nobody answers: the case of a running client that does
        // not listen.
        m_server.listen(m_channel);
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            QLocalSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { read(socket); });
        });
    }

    // Tells of the lock alone, not of whether the server listens.
    bool isReady() const { return m_lock.isLocked(); }
    QString message() const { return m_message; }

private:
    void read(QLocalSocket *socket)
    {
        m_bytes += socket->readAll();
        quint32 size = 0;
        QDataStream(m_bytes) >> size;
        if (m_bytes.size() < 4 + int(size))
            return;
        m_message = QString::fromUtf8(m_bytes.mid(4, int(size)));
        if (m_confirms)
            socket->write("\x06");
    }

    // Declared before the lock, whose file name is made from it: members are initialised in this
    // order.
    QString m_channel;
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_confirms;
    QByteArray m_bytes;
    QString m_message;
};
}

// The real client program started as an author starts it, on the X display,
// each time on a machine of its own.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests, and calls a slot ending in _data to get the rows
    // for the test of the same name.
    void initTestCase();
    void secondStartRaisesFirstAndKilledFirstLeavesNoLock();
    void secondStartForwards_data();
    void secondStartForwards();
    void failedInitialisationShowsBoxAndExits1();
    void signInWindowClosedByWindowManagerQuits();
    void rememberedAuthorOpensBookshelfWithToken();
    void webViewStartsWhereTheClientRunsAsRoot();
    void logGoesToDataFolderWhereProgramFolderIsReadOnly();
    void runScriptStartsServiceAndClient();
    void runScriptStopsAtAnotherProgramOnItsPort();

private:
    // Runs scripts/run in the sandbox until the sign-in window shows or the
    // script ends; its output so far.
    QString runScript(const StartupSandbox &sandbox, int port, QProcess &script, quint64 *window);
    // Ends the client the script started and waits for the script to end.
    void endScriptRun(QProcess &script, quint64 window, const QString &output);
};

// A failure here keeps the tests from running, so a missing client or xdotool shows at once and
// not as a series of long time-outs.
void TestStartup::initTestCase()
{
    QVERIFY2(QFile::exists(StartupSandbox::clientPath()), qPrintable(StartupSandbox::clientPath()));
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0);
}

void TestStartup::secondStartRaisesFirstAndKilledFirstLeavesNoLock()
{
    StartupSandbox sandbox;
    FakeWritingService service;
    sandbox.setSetting(QStringLiteral("apiBaseUrl"), service.baseUrl());
    QProcess first;
    sandbox.start(first);
    QVERIFY(waitForWindow(first, kSignInTitle));
    const quint64 signIn = xdisplay::visibleWindow(first.processId(), kSignInTitle);

    // A window of the test itself, laid over the sign-in window so that raising the latter shows
    // as a change in the stacking order.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.resize(1920, 1080);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    const quint64 coverId = cover.winId();
    // Reads the order as topmost first. The contains check matters because indexOf gives -1 for a
    // window that is not listed, which would otherwise count as above everything.
    auto isAbove = [](quint64 upper, quint64 lower) {
        const QList<quint64> order = xdisplay::stackingOrder();
        return order.contains(upper) && order.indexOf(upper) < order.indexOf(lower);
    };
    // Has to hold before the second start, or the later check that the sign-in window is on top
    // could pass without any raise.
    QVERIFY(QTest::qWaitFor([&] { return isAbove(coverId, signIn); }));

    QProcess second;
    sandbox.start(second);
    QVERIFY(second.waitForFinished(kClientWaitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(QTest::qWaitFor([&] { return isAbove(signIn, coverId); }, kClientWaitMs));
    QCOMPARE(first.state(), QProcess::Running);

    // Killed, the first leaves its lock and socket file behind.
    ::kill(pid_t(first.processId()), SIGKILL);
    // The first has to be gone before the next start, which would otherwise hand over to it and
    // end.
    QVERIFY(first.waitForFinished(10000));
    QProcess next;
    sandbox.start(next);
    // Showing the window proves that the next start took itself for the first one despite the
    // files left behind.
    QVERIFY(waitForWindow(next, kSignInTitle));
    QCOMPARE(next.state(), QProcess::Running);
    stop(next);
}

void TestStartup::secondStartForwards_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("listens");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    // Exit code 0 needs a confirmed hand-over. Without an argument, or with an empty one, the
    // default text is sent; any other argument goes as it is.
    QTest::newRow("no argument") << QStringList() << true << true << QStringLiteral("quillory-client") << 0;
    QTest::newRow("empty argument") << QStringList{QString()} << true << true << QStringLiteral("quillory-client") << 0;
    QTest::newRow("argument x") << QStringList{QStringLiteral("x")} << true << true << QStringLiteral("x") << 0;
    QTest::newRow("running one never confirms") << QStringList() << true << false << QStringLiteral("quillory-client")
                                                << 2;
    // Nothing can be delivered here, so the message stays empty and the start ends with 2, as it
    // does when the confirmation is missing.
    QTest::newRow("running one does not listen") << QStringList() << false << false << QString() << 2;
}

void TestStartup::secondStartForwards()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, listens);
    QFETCH(bool, confirms);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    StartupSandbox sandbox;
    RunningInstanceStandIn running(sandbox, listens, confirms);
    QVERIFY(running.isReady());

    QProcess second;
    sandbox.start(second, arguments);
    QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, kClientWaitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), exitCode);
    QCOMPARE(running.message(), message);
    // Nothing of a first start: no log, no database.
    QVERIFY(!QDir(sandbox.programFolder() + QStringLiteral("/logs")).exists());
    QVERIFY(!QDir(sandbox.dataFolder()).exists());
}

void TestStartup::failedInitialisationShowsBoxAndExits1()
{
    StartupSandbox sandbox;
    QVERIFY(QDir().mkpath(sandbox.dataFolder() + QStringLiteral("/data/db")));
    QFile database(sandbox.dataFolder() + QStringLiteral("/data/db/wrt.db"));
    QVERIFY(database.open(QIODevice::WriteOnly));
    // The file exists but holds no database, only one byte value repeated 4096 times, so opening
    // it cannot succeed as on a fresh start.
    database.write(QByteArray(4096, '\x5a'));
    database.close();

    QProcess client;
    sandbox.start(client);
    QVERIFY(waitForWindow(client, kInitErrorTitle));
    // The box is the only window: neither the sign-in window nor the bookshelf opens after the
    // failure.
    QCOMPARE(xdisplay::visibleWindowNames(client.processId()), QStringList{kInitErrorTitle});
    QCOMPARE(client.state(), QProcess::Running);
    QVERIFY(xdisplay::pressKey(xdisplay::visibleWindow(client.processId(), kInitErrorTitle), QStringLiteral("Escape")));
    QVERIFY(client.waitForFinished(kClientWaitMs));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 1);
}

// Alt+F4 on the sign-in window ends the program as its close button does.
void TestStartup::signInWindowClosedByWindowManagerQuits()
{
    StartupSandbox sandbox;
    QProcess client;
    sandbox.start(client);
    QVERIFY(waitForWindow(client, kSignInTitle));
    // This only asks the window to close; the process has to end by itself, which the normal exit
    // with code 0 confirms.
    QVERIFY(requestWindowClose(xdisplay::visibleWindow(client.processId(), kSignInTitle)));
    QVERIFY(client.waitForFinished(20000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
}

void TestStartup::rememberedAuthorOpensBookshelfWithToken()
{
    StartupSandbox sandbox;
    // Stored before the start, so that the client finds the author and goes to the bookshelf
    // without the sign-in window.
    QVERIFY(sandbox.rememberAuthor(kAuthor, QStringLiteral("tok-7"), QStringLiteral("uc-7")));
    FakeWritingService service;
    sandbox.setSetting(QStringLiteral("apiBaseUrl"), service.baseUrl());
    QProcess client;
    sandbox.start(client);
    QVERIFY(waitForWindow(client, kBookshelfTitle));
    QVERIFY(!xdisplay::visibleWindowNames(client.processId()).contains(kSignInTitle));
    // The window may show before the request is sent. The wait also guarantees that first() below
    // has an element.
    QVERIFY(QTest::qWaitFor([&] { return !service.requestsTo(QStringLiteral("/author/info")).isEmpty(); }, kClientWaitMs));
    const FakeRequest profile = service.requestsTo(QStringLiteral("/author/info")).first();
    QCOMPARE(profile.header("authorization"), QByteArray("Bearer tok-7"));
    QCOMPARE(profile.header("uniquecode"), QByteArray("uc-7"));
    stop(client);
}

// The bookshelf's web view starts where the client runs as root, with
// nothing set in the environment: the client turns the browser's sandbox
// off itself and says so in its log.
void TestStartup::webViewStartsWhereTheClientRunsAsRoot()
{
    StartupSandbox sandbox;
    // If the variable stayed set, it would turn the sandbox off by itself and the test would prove
    // nothing about the client.
    sandbox.removeEnvironment(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    QVERIFY(sandbox.rememberAuthor(kAuthor, QStringLiteral("tok-7"), QStringLiteral("uc-7")));
    FakeWritingService service;
    sandbox.setSetting(QStringLiteral("apiBaseUrl"), service.baseUrl());
    QTcpServer page;
    QVERIFY(page.listen(QHostAddress::LocalHost));
    bool requested = false;
    QObject::connect(&page, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so all of them are taken. An empty
        // page is enough, since only the request counts.
        while (QTcpSocket *socket = page.nextPendingConnection()) {
            requested = true;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    });
    sandbox.setSetting(QStringLiteral("hiddenWebPage"), QStringLiteral("http://127.0.0.1:%1/").arg(page.serverPort()));

    QProcess client;
    sandbox.start(client);
    QVERIFY(waitForWindow(client, kBookshelfTitle));
    // Also stops when the client ends, so that a crash fails at the next check and not after the
    // full wait.
    QVERIFY(QTest::qWaitFor([&] { return requested || client.state() == QProcess::NotRunning; }, kClientWaitMs));
    QVERIFY(requested);
    QCOMPARE(client.state(), QProcess::Running);
    // Only root needs the sandbox off; for other users the test ends with the page having been
    // requested. Where no log exists, value(0) gives an empty entry and the open fails cleanly.
    if (::geteuid() == 0) {
        QFile log(QDir(sandbox.programFolder() + QStringLiteral("/logs"))
                      .entryInfoList({QStringLiteral("client_*.log")}, QDir::Files)
                      .value(0)
                      .filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("web view sandbox turned off"));
    }
    stop(client);
}

void TestStartup::logGoesToDataFolderWhereProgramFolderIsReadOnly()
{
    StartupSandbox sandbox;
    // Below a plain file no folder can be made, whoever runs the test.
    QFile blocker(sandbox.root() + QStringLiteral("/usr"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path leads through the plain file, so creating the log folder there fails even for root,
    // whom read-only permissions would not stop.
    sandbox.setProgramFolder(blocker.fileName() + QStringLiteral("/lib/quillory"));

    QProcess client;
    sandbox.start(client);
    QVERIFY(waitForWindow(client, kSignInTitle));
    const QDir logs(sandbox.dataFolder() + QStringLiteral("/logs"));
    // The log file may exist before its first line is written, so the wait is for content as well.
    QVERIFY(QTest::qWaitFor([&] {
        const QFileInfoList files = logs.entryInfoList({QStringLiteral("client_*.log")}, QDir::Files);
        return files.size() == 1 && files.first().size() > 0;
    }, kClientWaitMs));
    QVERIFY(QDir(logs.filePath(QStringLiteral("crashes"))).exists());
    stop(client);
}

QString TestStartup::runScript(const StartupSandbox &sandbox, int port, QProcess &script, quint64 *window)
{
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("QUILLORY_BUILD_DIR"), qEnvironmentVariable("QUILLORY_TEST_BIN_DIR"));
    environment.insert(QStringLiteral("QUILLORY_SERVICE_PORT"), QString::number(port));
    // The sign-in below must answer within the client's time-out in every build.
    environment.insert(QStringLiteral("QUILLORY_SERVICE_PASSWORD_ROUNDS"), QStringLiteral("1000"));
    script.setProcessEnvironment(environment);
    // Errors join the normal output, so that a failing check can print everything the script said.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QFINDTESTDATA("../../scripts/run")});
    QString output;
    *window = 0;
    // Leaves after four minutes at the latest. The result is not used: callers judge by the window
    // and the script's state. The search passes 0 for the process, because the script starts the
    // client and its id is not known here.
    QTest::qWaitFor([&] {
        output += QString::fromUtf8(script.readAll());
        *window = xdisplay::visibleWindow(0, kSignInTitle);
        return *window != 0 || script.state() == QProcess::NotRunning;
    }, 240000);
    // Reads once more for what the script wrote between the last read and its end, such as its
    // closing error message.
    if (script.state() == QProcess::NotRunning)
        output += QString::fromUtf8(script.readAll());
    return output;
}

void TestStartup::endScriptRun(QProcess &script, quint64 window, const QString &output)
{
    // Takes the service's id from "(pid 123" in the output; without a match it is 0. That has to
    // be ruled out first, since kill with 0 addresses the test's own process group. Signal 0 sends
    // nothing and only asks whether the process exists.
    const qint64 servicePid = QRegularExpression(QStringLiteral("\\(pid (\\d+)")).match(output).captured(1).toLongLong();
    QVERIFY2(servicePid > 0 && ::kill(pid_t(servicePid), 0) == 0, qPrintable(output));
    QProcess pidOf;
    pidOf.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), QString::number(window)});
    QVERIFY(pidOf.waitForFinished(10000));
    const qint64 clientPid = pidOf.readAllStandardOutput().trimmed().toLongLong();
    // Guards the SIGTERM below for the same reason: an id of 0 would end the test itself.
    QVERIFY(clientPid > 0);
    ::kill(pid_t(clientPid), SIGTERM);
    QVERIFY(script.waitForFinished(kClientWaitMs));
    // The service is not a child of this process, so its end is seen by asking until the id is
    // gone.
    QVERIFY(QTest::qWaitFor([&] { return ::kill(pid_t(servicePid), 0) != 0; }, 10000));
}

// As an author runs it on a fresh account: the script finds the build,
// makes the service's state with the demo account, starts both and stops
// the service when the client ends. Then the author starts again from
// scratch by removing the state: a new demo account, and registration's
// picture code still reads under the client's key.
void TestStartup::runScriptStartsServiceAndClient()
{
    StartupSandbox sandbox;
    const int port = freePort();
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QString state = sandbox.dataFolder() + QStringLiteral("/service/state.db");
    const QString settingsPath = sandbox.programFolder() + QStringLiteral("/data/config/setting.ini");
    QStringList demoPhones;
    // Both rounds share sandbox and port, so the second meets the settings and log that the first
    // left, but no state.
    for (int run = 0; run < 2; ++run) {
        if (run == 1)
            QVERIFY(QFile::remove(state));
        QProcess script;
        quint64 window = 0;
        const QString output = runScript(sandbox, port, script, &window);
        QVERIFY2(window, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("building the client and the service with")), qPrintable(output));
        const QString phone = lineValue(output, QStringLiteral("demo phone"));
        const QString password = lineValue(output, QStringLiteral("demo password"));
        QVERIFY2(!phone.isEmpty() && !password.isEmpty(), qPrintable(output));
        QVERIFY(QFile::exists(state));
        const QSettings settings(settingsPath, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("system/apiBaseUrl")).toString(), baseUrl);

        // Points the HTTP client inside this test process at the script's service, so the demo
        // account can be tried directly.
        TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), baseUrl);
        TC_Author_Login request{{}, phone, password};
        TS_Author_Login login;
        // The returned 0 and the code 200 inside the answer are separate results, and both have to
        // be right.
        QCOMPARE(COrvaneHttp::instance()->author_login(request, login), 0);
        QCOMPARE(login.head.code, 200);
        QVERIFY(!login.token.isEmpty());

        TC_Account_AuthNumber pictureRequest;
        pictureRequest.uuid = QStringLiteral("run-%1").arg(run);
        TS_Account_AuthNumber picture;
        QCOMPARE(COrvaneHttp::instance()->account_authNumber(pictureRequest, picture), 0);
        QCOMPARE(picture.head.code, 200);
        // The key comes from the client's own settings file, reread in each round, so a service
        // whose key no longer matched it after the state was removed would fail here.
        const QByteArray key = settings.value(QStringLiteral("system/pictureCodeKey")).toString().toUtf8();
        QVERIFY2(!PictureCode::decipher(picture.code, key).isEmpty(), key.constData());

        demoPhones << phone;
        endScriptRun(script, window, output);
        // A failed check inside endScriptRun returns only from that method, so the loop has to
        // look for it before starting again.
        if (QTest::currentTestFailed())
            return;
    }
    // Both starts are in the service's log.
    QFile log(sandbox.dataFolder() + QStringLiteral("/service/service.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log lies beside the state but is not removed with it, so it has one line from each
    // round.
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("quillory-service listening on ") + baseUrl), 2);
}

// Whatever answers on the port is not a service of this state: the script
// says so and starts no client against it.
void TestStartup::runScriptStopsAtAnotherProgramOnItsPort()
{
    StartupSandbox sandbox;
    QTcpServer other;
    // Holds the port and accepts connections but never replies.
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    QProcess script;
    quint64 window = 0;
    const QString output = runScript(sandbox, other.serverPort(), script, &window);
    QCOMPARE(window, quint64(0));
    // Tells a script that gave up by itself from one still running at the time limit, and the exit
    // code below has meaning only once it has ended.
    QCOMPARE(script.state(), QProcess::NotRunning);
    QVERIFY(script.exitCode() != 0);
    QVERIFY2(output.contains(QStringLiteral("not a service of ")), qPrintable(output));
}

QUILLORY_TEST_MAIN(TestStartup)
#include "tst_startup_x11.moc"
