/*
 * Logs through Qt's message functions and reads the resulting file back to check the format, order
 * and filtering of the entries, and which of them also reach standard error. The tests that log in
 * this process share one file, chosen in initTestCase, so each uses texts of its own. Entries are
 * written once the GUI thread handles its queued work, which is why the tests wait with
 * QTRY_VERIFY, whose waiting runs the event loop. The fatal and exit cases need a process that
 * ends, so they start a child that enters runChild and logs to a separate file.
 */
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <unistd.h>

#include "childprocess.h"
#include "log/clog.h"

namespace {
// Opens the file anew on each call, so a repeated call sees what was written in between. A file
// that cannot be opened reads as an empty log. It is not opened in text mode, which keeps "\r\n"
// intact for the checks on line ends.
QString readLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

// Runs in a child process: logs a few entries without ever running an event
// loop, then either aborts through a fatal message or returns from main.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The mode and the log path arrive in the order runLoggingChild passes them, after argv[1],
    // which is not read here.
    const QString mode = QString::fromLocal8Bit(argv[2]);
    CLog::instance()->setLogFile(QString::fromLocal8Bit(argv[3]));
    qDebug("child entry one");
    qWarning("child entry two");
    // qFatal aborts the process, so the return below is reached just in the other modes.
    if (mode == QLatin1String("fatal"))
        qFatal("child fatal entry");
    return 0;
}
} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared; a slot ending in _data
// supplies the rows for the one it is named after.
class TestCLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void entryFormat_data();
    void entryFormat();
    void droppedTexts();
    void entriesEndWithCrLfLf();
    void workerEntriesFollowEarlierOnes();
    void debuggerOutput_data();
    void debuggerOutput();
    void unopenableFileKeepsDebuggerOutput();
    void fatalEntryReachesFile();
    void entriesLeftAtExitReachFile();

private:
    QString log() const { return readLog(m_logPath); }
    QProcess *runLoggingChild(const QString &mode, const QString &logPath);

    // Set once in initTestCase. A test that points the logger elsewhere has to set this path again
    // before it ends.
    QString m_logPath;
};

void TestCLog::initTestCase()
{
    m_logPath = TestEnvironment::instance().programDir() + QStringLiteral("/logs/run/client_test.log");
    CLog::instance()->setLogFile(m_logPath);
    // Checked before the test logs anything: the file has to exist as soon as setLogFile returns,
    // and its folder with it.
    QVERIFY(QFile::exists(m_logPath));
}

void TestCLog::entryFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tag");
    QTest::newRow("debug") << int(QtDebugMsg) << "[Debug]";
    QTest::newRow("warning") << int(QtWarningMsg) << "[Warning]";
    QTest::newRow("critical") << int(QtCriticalMsg) << "[Critical]";
    // With an empty tag the pattern in entryFormat wants the line to start right at the bracket of
    // the time.
    QTest::newRow("info has no tag") << int(QtInfoMsg) << "";
}

void TestCLog::entryFormat()
{
    QFETCH(int, type);
    QFETCH(QString, tag);
    // The row's name makes the text unique, so the wait below cannot be satisfied by an earlier
    // row's entry.
    const QString text = QStringLiteral("format check %1").arg(QTest::currentDataTag());
    int line = 0;
    switch (type) {
    // The assignment and the call must stay on one source line, because the entry's line number is
    // compared with __LINE__.
    case QtDebugMsg: line = __LINE__; qDebug("%s", qPrintable(text)); break;
    case QtWarningMsg: line = __LINE__; qWarning("%s", qPrintable(text)); break;
    case QtCriticalMsg: line = __LINE__; qCritical("%s", qPrintable(text)); break;
    default: line = __LINE__; qInfo("%s", qPrintable(text)); break;
    }
    QTRY_VERIFY(log().contains(text));

    // Groups 1 to 6 are tag, time, milliseconds, source file, line and function. The milliseconds
    // may be unpadded, as in 7 for 007. Tag and text are escaped, since the brackets of "[Debug]"
    // would otherwise be read as a set of characters.
    const QRegularExpression entry(QStringLiteral("(?:^|\\n)(%1)\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)-(\\d{1,3})\\]"
                                                  "\\[([^\\]]*)\\]\\[(\\d+)\\]\\[([^\\]]*)\\]%2\\r\\n\\n")
                                       .arg(QRegularExpression::escape(tag), QRegularExpression::escape(text)));
    const QRegularExpressionMatch match = entry.match(log());
    QVERIFY2(match.hasMatch(), qPrintable(log().right(400)));
    QVERIFY(QDateTime::fromString(match.captured(2), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    // Path and signature are compared in part: __FILE__ may carry folders, and the function comes
    // with its return type and parameters.
    QVERIFY(match.captured(4).endsWith(QLatin1String("tst_clog.cpp")));
    QCOMPARE(match.captured(5).toInt(), line);
    QVERIFY2(match.captured(6).contains(QLatin1String("TestCLog::entryFormat")), qPrintable(match.captured(6)));
}

void TestCLog::droppedTexts()
{
    qWarning("libpng warning: iCCP: known incorrect sRGB profile (warning)");
    qDebug("libpng is mentioned (debug)");
    qInfo("libpng is mentioned (info)");
    qWarning("QPainter::setRenderHint: Painter must be active (warning)");
    qDebug("QPainter::setRenderHint: Painter must be active (debug)");
    qCritical("QPainter::setRenderHint: Painter must be active (critical)");
    // Logged last: once it is in the file, the entries before it have been written or dropped.
    // Without it the checks for absent texts could pass just because nothing had been written yet.
    qDebug("dropped texts sentinel");
    QTRY_VERIFY(log().contains(QLatin1String("dropped texts sentinel")));

    const QString text = log();
    // The libpng text is dropped as a warning, while other mentions of the library stay; the
    // QPainter text must be missing at all three levels tried.
    QVERIFY(!text.contains(QLatin1String("libpng warning")));
    QVERIFY(text.contains(QLatin1String("libpng is mentioned (debug)")));
    QVERIFY(text.contains(QLatin1String("libpng is mentioned (info)")));
    QVERIFY(!text.contains(QLatin1String("QPainter::setRenderHint")));
}

void TestCLog::entriesEndWithCrLfLf()
{
    qDebug("separator first");
    qDebug("separator second");
    QTRY_VERIFY(log().contains(QLatin1String("separator second")));
    const QString text = log();
    QVERIFY(text.contains(QLatin1String("separator first\r\n\n[Debug][")));
    // Holds as long as nothing else is logged after the second entry; the check below covers the
    // whole shared file, earlier tests' entries included.
    QVERIFY(text.endsWith(QLatin1String("separator second\r\n\n")));
    QVERIFY(!text.contains(QLatin1String("\r\n\r\n")));
}

void TestCLog::workerEntriesFollowEarlierOnes()
{
    qDebug("gui entry before the worker");
    QThread *worker = QThread::create([] { qDebug("entry from the worker"); });
    worker->start();
    // wait() blocks this thread without running its event loop, so the queued entries stay
    // unwritten, and the worker's entry is sure to come before the next one.
    QVERIFY(worker->wait(10000));
    delete worker;
    qDebug("gui entry after the worker");

    // Nothing is written before the GUI thread takes its queued work.
    QVERIFY(!log().contains(QLatin1String("gui entry before the worker")));
    QVERIFY(!log().contains(QLatin1String("entry from the worker")));

    QTRY_VERIFY(log().contains(QLatin1String("gui entry after the worker")));
    const QString text = log();
    const int before = text.indexOf(QLatin1String("gui entry before the worker"));
    const int fromWorker = text.indexOf(QLatin1String("entry from the worker"));
    const int after = text.indexOf(QLatin1String("gui entry after the worker"));
    // Once this index is known to be found, the two comparisons below also rule out -1 for the
    // others.
    QVERIFY(before >= 0);
    QVERIFY(fromWorker > before);
    QVERIFY(after > fromWorker);
}

void TestCLog::debuggerOutput_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("debugOutput");
    QTest::addColumn<bool>("onStandardError");
    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray() << false;
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray() << false;
    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray() << true;
    QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray() << true;
    QTest::newRow("debug, every line asked for") << int(QtDebugMsg) << QByteArray("1") << true;
    QTest::newRow("info, every line asked for") << int(QtInfoMsg) << QByteArray("1") << true;
    // Of the values tried, just "1" lets debug and info entries through; "yes" counts the same as
    // empty.
    QTest::newRow("debug, other value") << int(QtDebugMsg) << QByteArray("yes") << false;
}

// The terminal the client was started from gets warnings and worse; the log
// file keeps every entry.
void TestCLog::debuggerOutput()
{
    QFETCH(int, type);
    QFETCH(QByteArray, debugOutput);
    QFETCH(bool, onStandardError);
    const QString text = QStringLiteral("debugger output check %1").arg(QTest::currentDataTag());
    // The value changes from row to row within one process, so the logger has to follow it while
    // running.
    qputenv("QUILLORY_DEBUG_OUTPUT", debugOutput);
    QTemporaryFile captured;
    QVERIFY(captured.open());
    fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    QVERIFY(savedStderr >= 0);
    // The swap is made on the descriptor itself, so it catches output however it is written to
    // standard error. The saved duplicate is what allows the way back.
    dup2(captured.handle(), STDERR_FILENO);
    switch (type) {
    case QtDebugMsg: qDebug("%s", qPrintable(text)); break;
    case QtInfoMsg: qInfo("%s", qPrintable(text)); break;
    case QtWarningMsg: qWarning("%s", qPrintable(text)); break;
    default: qCritical("%s", qPrintable(text)); break;
    }
    // Standard error stays redirected until the entry is in the file, so the capture spans the
    // time in which the entry is handled.
    QTRY_VERIFY(log().contains(text));
    fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    qunsetenv("QUILLORY_DEBUG_OUTPUT");

    // The duplicated descriptor shares its file position with this one, and the writes have moved
    // it to the end.
    captured.seek(0);
    const QString output = QString::fromLocal8Bit(captured.readAll());
    // The entry alone, without the extra line feed of the file.
    const QRegularExpression entry(QStringLiteral("(?:^|\\n)(?:\\[(?:Debug|Warning|Critical)\\])?\\[[^\\]]+\\]"
                                                  "\\[[^\\]]*\\]\\[\\d+\\]\\[[^\\]]*\\]%1\\r\\n")
                                       .arg(QRegularExpression::escape(text)));
    // Compared with the row's flag, so an entry that should have stayed off standard error fails
    // too.
    QCOMPARE(entry.match(output).hasMatch(), onStandardError);
    QVERIFY(!output.contains(text + QStringLiteral("\r\n\n")));
}

void TestCLog::unopenableFileKeepsDebuggerOutput()
{
    // A folder of that name cannot be opened as a file.
    const QString folder = TestEnvironment::instance().programDir() + QStringLiteral("/logs/folder.log");
    QVERIFY(QDir().mkpath(folder));
    CLog::instance()->setLogFile(folder);
    qDebug("entry without a file");
    // Handles the queued entry while the folder is still the target. Otherwise it could be written
    // after the switch back and turn up in the real log.
    QCoreApplication::processEvents();
    CLog::instance()->setLogFile(m_logPath);
    qDebug("entry with the file again");
    QTRY_VERIFY(log().contains(QLatin1String("entry with the file again")));
    QVERIFY(!log().contains(QLatin1String("entry without a file")));
}

QProcess *TestCLog::runLoggingChild(const QString &mode, const QString &logPath)
{
    // The test object owns the process, so callers do not delete it.
    auto *child = new QProcess(this);
    ChildProcess::start(*child, {mode, logPath});
    return child;
}

void TestCLog::fatalEntryReachesFile()
{
    const QString path = TestEnvironment::instance().programDir() + QStringLiteral("/logs/client_fatal.log");
    QProcess *child = runLoggingChild(QStringLiteral("fatal"), path);
    QVERIFY(child->waitForFinished(30000));
    // qFatal ends the child by aborting, which QProcess reports as a crash; a normal exit would
    // mean the fatal message did not stop it.
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);

    const QString text = readLog(path);
    // The leading "]" ties each text to the end of its entry's header.
    const int one = text.indexOf(QLatin1String("]child entry one\r\n\n"));
    const int two = text.indexOf(QLatin1String("]child entry two\r\n\n"));
    const int fatal = text.indexOf(QLatin1String("]child fatal entry\r\n\n"));
    QVERIFY2(one >= 0 && two > one && fatal > two, qPrintable(text));
    // Searches backwards from the fatal text for the nearest tag; lying after the second entry, it
    // can belong to no other entry than the fatal one.
    QVERIFY(text.lastIndexOf(QLatin1String("[Fatal]["), fatal) > two);

    // The warning and the fatal entry went to standard error, the debug entry did not.
    const QString output = QString::fromLocal8Bit(child->readAllStandardError());
    QVERIFY(!output.contains(QLatin1String("child entry one")));
    QVERIFY(output.contains(QLatin1String("child entry two\r\n")));
    QVERIFY(output.contains(QLatin1String("child fatal entry\r\n")));
}

void TestCLog::entriesLeftAtExitReachFile()
{
    const QString path = TestEnvironment::instance().programDir() + QStringLiteral("/logs/client_exit.log");
    QProcess *child = runLoggingChild(QStringLiteral("exit"), path);
    QVERIFY(child->waitForFinished(30000));
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->exitCode(), 0);
    // The child returned from main without ever running an event loop, so its entries can have
    // reached the file just through what happens on the way out.
    const QString text = readLog(path);
    QVERIFY2(text.contains(QLatin1String("]child entry one\r\n\n")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("]child entry two\r\n\n")));
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestCLog, runChild, 2)
#include "tst_clog.moc"
