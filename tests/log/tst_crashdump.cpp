/*
 * Kills a child run of this test program in a different way for each data row, then checks what
 * the crash handler left behind. A real crash takes its process with it, so the parent passes the
 * mode as an argument, waits for the end, and judges by the exit signal, the dump folder and the
 * captured standard error. Parent and child agree on the dump folder through an environment
 * variable that names the program folder. How the dump path is resolved is tested in the parent
 * itself, without a crash.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/resource.h>

#include "childprocess.h"
#include "common/helpers.h"
#include "log/clog.h"
#include "log/qbreakpadhandler.h"

namespace {
// Both the pointer and its target are volatile, so the compiler can neither assume the null value
// nor drop the write.
volatile int *volatile nowhere = nullptr;

// A real fault even in the sanitizer build, where the null check would end
// the child before the fault's signal reaches the handler under test.
__attribute__((no_sanitize("undefined"))) void writeNowhere() { *nowhere = 1; }

// Each call holds at least 1024 bytes, so a stack of 8 MiB is used up within 8192 calls. Adding
// frame[0] after the inner call returns keeps the recursion from being turned into a loop.
int overflowStack(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    return overflowStack(depth + 1) + frame[0];
}

// Runs in a child process: arms the handler through the logger as start-up
// does, then dies in the way the mode names.
int runChild(int argc, char *argv[])
{
    // With a core size of zero the intended crashes leave no core file, which could land in the
    // working folder that the parent expects to find empty.
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    CLog::instance()->setLogFile(logDir() + QStringLiteral("/client_crash.log"));
    // Removed only after the handler is armed, so the fault meets a dump path that was valid and
    // has since gone.
    if (mode == QLatin1String("no-folder"))
        QDir(QBreakpadHandler::instance()->dumpPath()).removeRecursively();
    if (mode == QLatin1String("segv") || mode == QLatin1String("no-folder"))
        writeNowhere();
    if (mode == QLatin1String("abort"))
        std::abort();
    if (mode == QLatin1String("exception"))
        throw std::runtime_error("nobody catches this");
    if (mode == QLatin1String("stack-overflow"))
        return overflowStack(0);
    if (mode == QLatin1String("worker-segv")) {
        QThread *worker = QThread::create(writeNowhere);
        worker->start();
        // Without the wait the main thread could return 0 before the worker faults.
        worker->wait();
    }
    // An unknown mode ends here with a normal exit, which the parent's CrashExit check rejects.
    return 0;
}
} // namespace

class TestCrashDump : public QObject
{
    Q_OBJECT
private slots:
    void relativeDumpPath();
    void crashLeavesDump_data();
    void crashLeavesDump();
};

void TestCrashDump::relativeDumpPath()
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // The current folder is now elsewhere, so a path resolved against it would show up there. The
    // result must be the program folder plus "/logs/crashes", with the ".." step folded away.
    QBreakpadHandler::instance()->setDumpPath(QStringLiteral("logs/../logs/crashes"));
    const QString expected = TestEnvironment::instance().programDir() + QStringLiteral("/logs/crashes");
    QCOMPARE(QBreakpadHandler::instance()->dumpPath(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    QVERIFY(!QFileInfo::exists(elsewhere.path() + QStringLiteral("/logs")));

    // A folder that cannot be made keeps the earlier one.
    const QString blocker = TestEnvironment::instance().programDir() + QStringLiteral("/plain-file");
    // A plain file stands where a parent folder is needed, so creating "crashes" below it fails.
    QVERIFY(createFile(blocker, false));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Failed to set dump path which not exists: ")
                                                 + blocker + QStringLiteral("/crashes")));
    QBreakpadHandler::instance()->setDumpPath(blocker + QStringLiteral("/crashes"));
    QCOMPARE(QBreakpadHandler::instance()->dumpPath(), expected);
    // The temporary folder is deleted when this function returns, so the process moves out of it
    // first.
    QVERIFY(QDir::setCurrent(previous));
}

void TestCrashDump::crashLeavesDump_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("written");
    QTest::newRow("segmentation fault") << "segv" << SIGSEGV << true;
    QTest::newRow("abort") << "abort" << SIGABRT << true;
    // An uncaught exception reaches std::terminate, which calls abort by default, hence SIGABRT.
    QTest::newRow("uncaught exception") << "exception" << SIGABRT << true;
    // The handler cannot run on the exhausted stack, so a dump here shows that it has another one
    // to run on.
    QTest::newRow("stack overflow") << "stack-overflow" << SIGSEGV << true;
    QTest::newRow("fault on a worker thread") << "worker-segv" << SIGSEGV << true;
    QTest::newRow("dump folder gone") << "no-folder" << SIGSEGV << false;
}

void TestCrashDump::crashLeavesDump()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(bool, written);

    // Two separate folders tell a dump written below the program folder from one written relative
    // to the current folder.
    QTemporaryDir program;
    QTemporaryDir workingFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLORY_PROGRAM_DIR"), program.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(workingFolder.path());
    ChildProcess::start(child, {mode});
    QVERIFY(child.waitForFinished(60000));

    // Never a clean exit: the process ends by the fault's own signal.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // After a crash on Unix, QProcess gives the signal number as the exit code, for example 6 for
    // SIGABRT on Linux.
    QCOMPARE(child.exitCode(), signal);

    const QString folder = program.path() + QStringLiteral("/logs/crashes");
    const QStringList dumps = QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    const QString output = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY(QDir(workingFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    if (!written) {
        QVERIFY(dumps.isEmpty());
        QVERIFY2(output.contains(QLatin1String("Failed to write minidump, dump path: ") + folder + QLatin1Char('/')),
                 qPrintable(output));
        return;
    }

    QCOMPARE(dumps.size(), 1);
    const QString dumpFile = folder + QLatin1Char('/') + dumps.first();
    // The closing newline pins the end of the path, so the message must name exactly the file
    // found.
    QVERIFY2(output.contains(QLatin1String("Succeed to write minidump, dump path: ") + dumpFile + QLatin1Char('\n')),
             qPrintable(output));
    QFile dump(dumpFile);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QString report = QString::fromLocal8Bit(dump.readAll());
    // The newlines on both sides make the whole number match: "signal: 1" would otherwise be found
    // in "signal: 11".
    QVERIFY2(report.contains(QStringLiteral("\nsignal: %1\n").arg(signal)), qPrintable(report));
    QVERIFY(report.contains(QLatin1String("\nstack:\n")));
    // The trace names frames of the crashed program itself.
    const QString stack = report.mid(report.indexOf(QLatin1String("\nstack:\n")));
    // The heading itself brings two newlines, so more than 3 means at least two lines of trace
    // follow it.
    QVERIFY2(stack.count(QLatin1Char('\n')) > 3, qPrintable(report));
    QVERIFY2(stack.contains(QLatin1String("tst_crashdump")), qPrintable(report));
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestCrashDump, runChild, 1)
#include "tst_crashdump.moc"
