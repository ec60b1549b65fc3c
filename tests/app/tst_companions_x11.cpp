#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

#include "../remote/localservice_client.h"
#include "common/cinstancechannel.h"
#include "signingkey.h"
#include "startupsandbox.h"
#include "statefulwritingservice.h"

// The loader, the auto-run program and the update relauncher as real
// processes in a program folder of their own, with recording stand-ins for
// the programs they start, and the whole chain up to the client's sign-in
// window.

namespace {
constexpr int kProcessWaitMs = 30000;
// A client started here may take a minute or more to sign in on a busy machine.
constexpr int kClientWaitMs = 120000;
// How long a program that is not meant to start anything is given to do
// so all the same.
constexpr int kNothingStartsMs = 2000;

QString builtProgram(const QString &name)
{
    return qEnvironmentVariable("QUILLORY_TEST_BIN_DIR") + QStringLiteral("/client/") + name;
}

// A program folder holding copies of the named built programs.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString &subfolder = QString())
        : m_path(subfolder.isEmpty() ? m_root.path() : m_root.filePath(subfolder))
    {
        QDir().mkpath(m_path + QStringLiteral("/data/config"));
    }

    QString path() const { return m_path; }
    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    bool copyProgram(const QString &name) const { return QFile::copy(builtProgram(name), file(name)); }

    // A stand-in that notes its path and arguments in "<name>.started".
    bool addRecorder(const QString &name) const
    {
        QFile script(file(name));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.started\"\n");
        script.close();
        return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    QStringList started(const QString &name) const
    {
        QFile record(file(name) + QStringLiteral(".started"));
        if (!record.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitStarted(const QString &name, int ms = kProcessWaitMs) const
    {
        return QTest::qWaitFor([&] { return !started(name).isEmpty(); }, ms);
    }

    void setSetting(const QString &key, const QString &value) const
    {
        QSettings settings(file(QStringLiteral("data/config/setting.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/") + key, value);
    }
    QVariant setting(const QString &key) const
    {
        return QSettings(file(QStringLiteral("data/config/setting.ini")), QSettings::IniFormat)
            .value(QStringLiteral("system/") + key);
    }

private:
    QTemporaryDir m_root;
    QString m_path;
};

// The process running that program, started detached by another; 0 while
// there is none.
qint64 clientPid(const QString &program)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("^") + program});
    pgrep.waitForFinished();
    return QString::fromLatin1(pgrep.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).toLongLong();
}

// The live process holding the single-instance lock file; 0 when none does.
qint64 lockHolder(const QString &lockPath)
{
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return 0;
    return ::kill(pid_t(pid), 0) == 0 ? pid : 0;
}

// Ends the client holding the lock that this test did not start itself (one
// started detached by another) when the test leaves, passed or failed: a
// client left running would hold its global keys on the display the next
// suite uses.
class LockHolderEnder
{
public:
    explicit LockHolderEnder(const QString &lockPath, qint64 spared) : m_lockPath(lockPath), m_spared(spared) {}
    ~LockHolderEnder()
    {
        const qint64 holder = lockHolder(m_lockPath);
        if (holder > 0 && holder != m_spared)
            ::kill(pid_t(holder), SIGKILL);
    }

private:
    QString m_lockPath;
    qint64 m_spared;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int runToEnd(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kProcessWaitMs) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}
}

class TestCompanions : public QObject
{
    Q_OBJECT
private slots:
    void autoRun_data();
    void autoRun();
    void loaderMeasuresTheScreen_data();
    void loaderMeasuresTheScreen();
    void relauncherStartsThePath();
    void relauncherEndsWithoutAProgram_data();
    void relauncherEndsWithoutAProgram();
    void relauncherWaitsForTheOldClient();
    void autostartEntry();
    void autostartEntryStartsTheLoader_data();
    void autostartEntryStartsTheLoader();
    void chainReachesTheSignInWindow();
    void updateBringsTheClientBack();
};

void TestCompanions::autoRun_data()
{
    QTest::addColumn<QString>("exeAuto");
    QTest::addColumn<bool>("starts");
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("not a number") << "x" << false;
}

void TestCompanions::autoRun()
{
    QFETCH(QString, exeAuto);
    QFETCH(bool, starts);
    ProgramFolder folder;
    QVERIFY(folder.copyProgram(QStringLiteral("QuilloryAutoRun")));
    QVERIFY(folder.addRecorder(QStringLiteral("QuilloryLoader")));
    if (!exeAuto.isNull())
        folder.setSetting(QStringLiteral("exeAuto"), exeAuto);
    QProcess autoRun;
    QCOMPARE(runToEnd(autoRun, folder.file(QStringLiteral("QuilloryAutoRun")), {}), 0);
    const QString loader = folder.file(QStringLiteral("QuilloryLoader"));
    if (!starts) {
        QVERIFY(!folder.waitStarted(QStringLiteral("QuilloryLoader"), kNothingStartsMs));
        return;
    }
    QVERIFY(folder.waitStarted(QStringLiteral("QuilloryLoader")));
    QCOMPARE(folder.started(QStringLiteral("QuilloryLoader")), (QStringList{loader, loader}));
}

void TestCompanions::loaderMeasuresTheScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("scale");
    QTest::newRow("144 dpi") << 144 << 1.5;
    QTest::newRow("96 dpi") << 96 << 1.0;
}

// On a display of its own, of that many dots per inch.
void TestCompanions::loaderMeasuresTheScreen()
{
    QFETCH(int, dpi);
    QFETCH(double, scale);
    ProgramFolder folder;
    QVERIFY(folder.copyProgram(QStringLiteral("QuilloryLoader")));
    QVERIFY(folder.addRecorder(QStringLiteral("QuilloryWriting")));
    QProcess loader;
    const QString server = QStringLiteral("-screen 0 1280x800x24 -dpi %1").arg(dpi);
    QCOMPARE(runToEnd(loader, QStringLiteral("xvfb-run"),
                      {QStringLiteral("-a"), QStringLiteral("-s"), server, folder.file(QStringLiteral("QuilloryLoader"))}),
             1);
    QCOMPARE(folder.setting(QStringLiteral("dpiScale")).toDouble(), scale);
    QCOMPARE(folder.setting(QStringLiteral("rwidth")).toInt(), 1280);
    QCOMPARE(folder.setting(QStringLiteral("rheight")).toInt(), 800);
    QVERIFY(folder.waitStarted(QStringLiteral("QuilloryWriting")));
    const QString client = folder.file(QStringLiteral("QuilloryWriting"));
    QCOMPARE(folder.started(QStringLiteral("QuilloryWriting")), (QStringList{client, client}));
}

// A path with spaces and Chinese is noted in "a.txt" as the shell gave it
// and started whole, a second later.
void TestCompanions::relauncherStartsThePath()
{
    ProgramFolder folder(QStringLiteral("写作 程序"));
    QVERIFY(folder.addRecorder(QStringLiteral("QuilloryWriting")));
    QTemporaryDir work;
    const QString client = folder.file(QStringLiteral("QuilloryWriting"));
    QProcess relauncher;
    relauncher.setWorkingDirectory(work.path());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runToEnd(relauncher, builtProgram(QStringLiteral("QuilloryUpdate")), {client}), 0);
    QVERIFY(clock.elapsed() >= 1000);
    QFile note(work.filePath(QStringLiteral("a.txt")));
    QVERIFY(note.open(QIODevice::ReadOnly));
    QCOMPARE(note.readAll(), client.toUtf8());
    QVERIFY(folder.waitStarted(QStringLiteral("QuilloryWriting")));
    QCOMPARE(folder.started(QStringLiteral("QuilloryWriting")), QStringList{client});
}

void TestCompanions::relauncherEndsWithoutAProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no argument") << "none" << 1;
    QTest::newRow("no file within ten seconds") << "missing" << 1;
    QTest::newRow("not executable") << "plain" << 2;
}

void TestCompanions::relauncherEndsWithoutAProgram()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("QuilloryWriting"));
    if (kind == QLatin1String("plain")) {
        QFile plain(path);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a program\n");
    }
    QProcess relauncher;
    relauncher.setWorkingDirectory(folder.path());
    const QStringList arguments = kind == QLatin1String("none") ? QStringList{} : QStringList{path};
    QCOMPARE(runToEnd(relauncher, builtProgram(QStringLiteral("QuilloryUpdate")), arguments), exitCode);
}

// The old client still holds its single-instance lock: the new one starts
// only once it has let go.
void TestCompanions::relauncherWaitsForTheOldClient()
{
    ProgramFolder folder;
    QVERIFY(folder.addRecorder(QStringLiteral("QuilloryWriting")));
    const QString client = folder.file(QStringLiteral("QuilloryWriting"));
    QLockFile oldClient(CInstanceChannel::lockPath(CInstanceChannel::channelOfCurrentUser(client)));
    QVERIFY(oldClient.tryLock(0));
    QProcess relauncher;
    relauncher.setWorkingDirectory(folder.path());
    relauncher.start(builtProgram(QStringLiteral("QuilloryUpdate")), {client});
    QVERIFY(relauncher.waitForStarted());
    QVERIFY(!folder.waitStarted(QStringLiteral("QuilloryWriting"), 1000 + kNothingStartsMs));
    QCOMPARE(relauncher.state(), QProcess::Running);
    oldClient.unlock();
    QVERIFY(folder.waitStarted(QStringLiteral("QuilloryWriting")));
    QVERIFY(relauncher.waitForFinished(kProcessWaitMs));
    QCOMPARE(relauncher.exitCode(), 0);
}

// The build's autostart entry is a valid desktop entry whose Exec line is
// the auto-run program beside the client.
void TestCompanions::autostartEntry()
{
    const QString entry = builtProgram(QStringLiteral("quillory-autorun.desktop"));
    QProcess validate;
    QCOMPARE(runToEnd(validate, QStringLiteral("desktop-file-validate"), {entry}), 0);
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QString exec;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    QCOMPARE(exec, QLatin1Char('"') + builtProgram(QStringLiteral("QuilloryAutoRun")) + QLatin1Char('"'));
}

void TestCompanions::autostartEntryStartsTheLoader_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::newRow("plain") << QString();
    QTest::newRow("space and Chinese") << QStringLiteral("羽笺 写作");
    QTest::newRow("shell characters") << QStringLiteral("a$b\"c`d\\e");
}

// The entry the build writes, written for a program folder of that name,
// is started as the desktop starts it at log-on (gio reads its Exec line):
// the auto-run program there starts the loader beside it.
void TestCompanions::autostartEntryStartsTheLoader()
{
    QFETCH(QString, subfolder);
    ProgramFolder folder(subfolder);
    QVERIFY(folder.copyProgram(QStringLiteral("QuilloryAutoRun")));
    QVERIFY(folder.addRecorder(QStringLiteral("QuilloryLoader")));
    folder.setSetting(QStringLiteral("exeAuto"), QStringLiteral("1"));
    QProcess write;
    QCOMPARE(runToEnd(write, QStringLiteral("cmake"),
                      {QStringLiteral("-DPROGRAM_DIR=") + folder.path(), QStringLiteral("-P"),
                       QFINDTESTDATA("../../autorun/autostartentry.cmake")}),
             0);
    const QString entry = folder.file(QStringLiteral("quillory-autorun.desktop"));
    QProcess validate;
    QCOMPARE(runToEnd(validate, QStringLiteral("desktop-file-validate"), {entry}), 0);
    QProcess launch;
    QCOMPARE(runToEnd(launch, QStringLiteral("gio"), {QStringLiteral("launch"), entry}), 0);
    QVERIFY(folder.waitStarted(QStringLiteral("QuilloryLoader")));
    const QString loader = folder.file(QStringLiteral("QuilloryLoader"));
    QCOMPARE(folder.started(QStringLiteral("QuilloryLoader")), (QStringList{loader, loader}));
}

// At log-on with automatic start on: the auto-run program starts the
// loader, the loader the client, and the author sees the sign-in window.
void TestCompanions::chainReachesTheSignInWindow()
{
    StartupSandbox sandbox;
    const QString folder = sandbox.programFolder();
    for (const char *name : {"QuilloryAutoRun", "QuilloryLoader", "QuilloryWriting"})
        QVERIFY(QFile::copy(builtProgram(QLatin1String(name)), folder + QLatin1Char('/') + QLatin1String(name)));
    sandbox.setSetting(QStringLiteral("exeAuto"), QStringLiteral("1"));
    QProcess autoRun;
    autoRun.setProcessEnvironment(sandbox.environment());
    QCOMPARE(runToEnd(autoRun, folder + QStringLiteral("/QuilloryAutoRun"), {}), 0);
    // The sign-in window's title as the client shows it, translated.
    QVERIFY(TestEnvironment::loadTranslation());
    const QString title = QCoreApplication::translate("Dialog_LoginMain", "Login");
    const QString client = folder + QStringLiteral("/QuilloryWriting");
    const bool shown = QTest::qWaitFor([&] { return xdisplay::visibleWindow(clientPid(client), title) != 0; },
                                       kProcessWaitMs);
    QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-f"), client});
    QVERIFY(shown);
    QCOMPARE(QSettings(folder + QStringLiteral("/data/config/setting.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("system/rheight"))
                 .toInt(),
             1080);
}

// The author takes an offered update in the running client: the signed
// package downloads from the local writing service and runs, the client
// quits, and the relauncher the package starts brings the client back once
// the old one has let go of its lock, signed in at the bookshelf.
void TestCompanions::updateBringsTheClientBack()
{
    const QString phone = QStringLiteral("13900000051");
    const QString password = QStringLiteral("password-51");
    const QString packagePath = QStringLiteral("/files/update/quillory-update.sh");
    QTemporaryDir serviceFolder;
    StatefulWritingService service(serviceFolder.filePath(QStringLiteral("state.db")));
    QVERIFY(service.isListening());
    qint64 uid = 0;
    service.withState([&](ServiceState &state) {
        state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000"));
        uid = state.createAccount(phone, password, phone);
    });
    const QString token = LocalServiceClient(service.baseUrl()).login(phone, password);
    QVERIFY(uid > 0 && !token.isEmpty());

    StartupSandbox sandbox;
    QVERIFY(sandbox.rememberAuthor(int(uid), token, QStringLiteral("uc-51")));
    sandbox.setSetting(QStringLiteral("apiBaseUrl"), service.baseUrl());
    const QString client = StartupSandbox::clientPath();
    SigningKey publisher(QStringLiteral("Quillory Publisher"));
    QVERIFY(publisher.isValid());
    QVERIFY(publisher.exportTo(sandbox.programFolder() + QStringLiteral("/data/config/publisher.gpg")));
    sandbox.setSetting(QStringLiteral("updateKeyring"), QStringLiteral("data/config/publisher.gpg"));

    // The package notes that it ran and hands over to the relauncher, as a
    // real one does once it has put the new files in place.
    const QString work = sandbox.root() + QStringLiteral("/package");
    QVERIFY(QDir().mkpath(work));
    const QString package = work + QStringLiteral("/quillory-update.sh");
    const QByteArray packageBytes = "#!/bin/sh\ncd '" + work.toUtf8() + "' || exit 1\necho ran > package-ran\nexec '"
                                    + builtProgram(QStringLiteral("QuilloryUpdate")).toUtf8() + "' '" + client.toUtf8()
                                    + "'\n";
    QVERIFY(writeFile(package, packageBytes));
    QVERIFY(publisher.sign(package, package + QStringLiteral(".sig")));
    QFile signature(package + QStringLiteral(".sig"));
    QVERIFY(signature.open(QIODevice::ReadOnly));
    const QByteArray signatureBytes = signature.readAll();
    service.withState([&](ServiceState &state) {
        state.storeFile(packagePath, "application/octet-stream", packageBytes);
        state.storeFile(packagePath + QStringLiteral(".sig"), "application/octet-stream", signatureBytes);
    });
    const auto offerVersion = [&](qint64 versionCode) {
        service.withState([&](ServiceState &state) {
            state.setUpdateOffer({{QStringLiteral("channel"), QStringLiteral("1")},
                                  {QStringLiteral("version_code"), versionCode},
                                  {QStringLiteral("name"), QStringLiteral("v9.0.0")},
                                  {QStringLiteral("url"), service.baseUrl() + packagePath},
                                  {QStringLiteral("update_log"), QStringLiteral("新版本")}});
        });
    };
    offerVersion(999999);

    QProcess first;
    first.setProcessEnvironment(sandbox.environment());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(client, QStringList());
    QVERIFY(first.waitForStarted());
    const qint64 firstPid = first.processId();
    const QString updateTitle = QStringLiteral("版本更新");
    QVERIFY(QTest::qWaitFor([&] { return xdisplay::visibleWindow(firstPid, updateTitle) != 0; }, kClientWaitMs));
    // "立即更新", the first button, reached from the update log as by keyboard.
    const quint64 dialog = xdisplay::visibleWindow(firstPid, updateTitle);
    QVERIFY(xdisplay::pressKey(dialog, QStringLiteral("Tab")));
    QVERIFY(xdisplay::pressKey(dialog, QStringLiteral("space")));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(work + QStringLiteral("/package-ran")); }, kClientWaitMs));
    // The client that comes back has the new version: nothing more to offer.
    offerVersion(0);
    QVERIFY(first.waitForFinished(kClientWaitMs));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);

    const QString lockPath = sandbox.tempFolder() + QLatin1Char('/')
                             + CInstanceChannel::channelOfCurrentUser(QFileInfo(client).canonicalFilePath())
                             + QStringLiteral(".lock");
    LockHolderEnder second(lockPath, firstPid);
    // The relauncher takes the lock for a moment to see that it is free: the
    // new client is the holder that shows the bookshelf.
    QVERIFY(QTest::qWaitFor([&] {
        const qint64 holder = lockHolder(lockPath);
        return holder != 0 && holder != firstPid
            && xdisplay::visibleWindow(holder, QStringLiteral("羽笺写作")) != 0;
    }, kClientWaitMs));
    QFile note(work + QStringLiteral("/a.txt"));
    QVERIFY(note.open(QIODevice::ReadOnly));
    QCOMPARE(note.readAll(), client.toUtf8());
}

QUILLORY_TEST_MAIN(TestCompanions)
#include "tst_companions_x11.moc"
