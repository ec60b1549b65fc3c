#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "childprocess.h"
#include "common/csingleapplication.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_books.h"
#include "statefulwritingservice.h"
#include "syncauthorfixture.h"
#include "uimanagerfixture.h"

// The password lock on the ways a window comes back that no button of ours
// starts: a second start of the program over the local socket, a change of
// the screen's work area, and a sign-out the service forces with code 300.

namespace {
constexpr int kIdleLockSeconds = 3;
const QString kFirstStart = QStringLiteral("locked-first");
const QString kSecondStart = QStringLiteral("second");
const QByteArray kReady = "ready\n";
const QString kPhone = QStringLiteral("13800000038");

void idleUntilLocked(CUiManager *ui)
{
    for (int second = 0; second < kIdleLockSeconds; ++second)
        ui->checkPwdLock(PwdLock_Idle);
}

// What a panel moved or a monitor plugged in does: the window manager
// writes a new work area on the root window.
bool setWorkArea(const QRect &area)
{
    const QString value = QStringLiteral("%1, %2, %3, %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    return QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"),
                                                       QStringLiteral("_NET_WORKAREA"), QStringLiteral("32c"),
                                                       QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"), value})
           == 0;
}

bool clearWorkArea()
{
    return QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                                       QStringLiteral("_NET_WORKAREA")})
           == 0;
}

// A work area other than the present one, and the wait until the program
// has seen it.
bool changeWorkArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QSignalSpy changed(screen, &QScreen::availableGeometryChanged);
    const QRect full = screen->geometry();
    const int panel = screen->availableGeometry().height() == full.height() - 40 ? 60 : 40;
    return setWorkArea(full.adjusted(0, 0, 0, -panel)) && changed.wait(10000);
}

// The running client of the first start, signed in, its idle lock closed
// unanswered: the password is owed. A second start then brings the unlock
// dialog up; it is answered once the file named by argv[3] exists, that is
// once the second start has ended. 0 when the window came back after the
// answer and the process lived on.
int runLockedFirst(int argc, char *argv[])
{
    if (argc < 4)
        return 20;
    TestEnvironment::instance();
    CSingleApplication app(argc, argv);
    if (app.isRunning())
        return 21;
    UiManagerFixture f;
    if (!f.start() || !f.reset())
        return 22;
    Widget_Bookshelf *shelf = f.shelf();
    UiManagerFixture::system().pwdLockType = PwdLock_Start | PwdLock_Idle;
    UiManagerFixture::system().pwdLockTime = kIdleLockSeconds;
    f.answerUnlock(UiManagerFixture::Closed);
    idleUntilLocked(f.ui);
    if (!f.asked || shelf->isVisible())
        return 23;
    QObject::connect(&app, &CSingleApplication::messageReceived, f.ui, &CUiManager::activeWindows);

    const QString answerNow = QString::fromLocal8Bit(argv[3]);
    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [poll, answerNow] {
        auto *dialog = qobject_cast<Dialog_Unlock *>(QApplication::activeModalWidget());
        if (!dialog || !QFile::exists(answerNow))
            return;
        poll->stop();
        UiManagerFixture::give(dialog, UiManagerFixture::Right);
    });
    poll->start(20);
    auto *shown = new QTimer(&app);
    QObject::connect(shown, &QTimer::timeout, [shelf] {
        if (shelf->isVisible())
            QCoreApplication::exit(0);
    });
    shown->start(50);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(24); });
    fputs(kReady.constData(), stdout);
    fflush(stdout);
    return QApplication::exec();
}

int runSecond(int argc, char *argv[])
{
    CSingleApplication app(argc, argv);
    return app.isRunning() && app.sendMessage(QStringLiteral("quillory-client"), 5000) ? 0 : 30;
}

int runChild(int argc, char *argv[])
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    if (mode == kFirstStart)
        return runLockedFirst(argc, argv);
    if (mode == kSecondStart)
        return runSecond(argc, argv);
    return 40;
}
}

class TestUiManagerLockPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondStartWhileOwedKeepsTheFirstAlive();
    void workAreaChangeShowsNoOwedWindow_data();
    void workAreaChangeShowsNoOwedWindow();
    void signOutByCode300DuringIdleLockLeavesNoLock();

private:
    UiManagerFixture f;
};

void TestUiManagerLockPaths::initTestCase()
{
    QVERIFY(f.start());
}

void TestUiManagerLockPaths::init()
{
    QVERIFY(f.reset());
    UiManagerFixture::system().pwdLockTime = kIdleLockSeconds;
}

void TestUiManagerLockPaths::cleanup()
{
    f.dropAnswer();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen->availableGeometry() == screen->geometry())
        return;
    QSignalSpy changed(screen, &QScreen::availableGeometryChanged);
    QVERIFY(clearWorkArea());
    QVERIFY(changed.wait(10000));
}

// The second start is a real second process over the local socket; the
// first must survive the unlock dialog that the message brings up.
void TestUiManagerLockPaths::secondStartWhileOwedKeepsTheFirstAlive()
{
    QTemporaryDir channelFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), channelFolder.path());
    const QString answerNow = channelFolder.filePath(QStringLiteral("answer"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(first, {kFirstStart, answerNow});
    QVERIFY(QTest::qWaitFor([&] { return first.canReadLine() || first.state() == QProcess::NotRunning; }, 60000));
    QCOMPARE(first.readLine(), kReady);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(second, {kSecondStart});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);

    QFile marker(answerNow);
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

void TestUiManagerLockPaths::workAreaChangeShowsNoOwedWindow_data()
{
    QTest::addColumn<bool>("whileAsking");
    QTest::newRow("idle lock closed unanswered") << false;
    QTest::newRow("while the idle lock asks") << true;
}

void TestUiManagerLockPaths::workAreaChangeShowsNoOwedWindow()
{
    QFETCH(bool, whileAsking);
    Widget_Bookshelf *shelf = f.shelf();
    CPublicManager::instance()->authorInfo.windowSize = 2;
    UiManagerFixture::system().pwdLockType = PwdLock_Start | PwdLock_Idle;

    bool changed = false;
    if (whileAsking) {
        f.answerUnlock(UiManagerFixture::Right, [&] { changed = changeWorkArea(); });
        idleUntilLocked(f.ui);
        QVERIFY(changed);
        QVERIFY(!f.mainShownWhileAsked);
        // The right password shows it again.
        QVERIFY(shelf->isVisible());
        return;
    }
    f.answerUnlock(UiManagerFixture::Closed);
    idleUntilLocked(f.ui);
    QVERIFY(f.asked && !shelf->isVisible());
    QVERIFY(changeWorkArea());
    QVERIFY(!shelf->isVisible());
}

// The service ends the sign-in while the idle lock asks: the author signs
// in again, now without a password lock, and is never asked for one.
void TestUiManagerLockPaths::signOutByCode300DuringIdleLockLeavesNoLock()
{
    QTemporaryDir state;
    StatefulWritingService service(state.filePath(QStringLiteral("state.db")));
    QVERIFY(service.isListening());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), service.baseUrl());
    scenario::useFastPasswords(service);
    QVERIFY(scenario::createAuthor(service, kPhone) > 0);
    QVERIFY(scenario::signIn(kPhone));
    Widget_Bookshelf *shelf = f.shelf();
    UiManagerFixture::system().pwdLockType = PwdLock_Start | PwdLock_Idle;
    UiManagerFixture::system().pwdLockPwd =
        hashLockPassword(UiManagerFixture::kPassword, kLockPasswordMinIterations);

    // While the dialog asks, a book is sent and the service answers 300.
    service.setFault(QStringLiteral("/books/addBook"), {ServiceFault::Kind::CodeOnce, 300, 1});
    bool signedOut = false;
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        if (!qobject_cast<Dialog_Unlock *>(QApplication::activeModalWidget()))
            return;
        poll->deleteLater();
        TC_Books_AddBook add(QStringLiteral("book"), 1700000000, 1700000000, QString());
        CJobManager::instance()->books_add(add);
        signedOut = QTest::qWaitFor([&] { return UiManagerFixture::shown<Dialog_LoginMain>(); }, 30000);
        // A dialog the sign-out left open is closed, so that the test goes on.
        QTimer::singleShot(200, [] {
            if (auto *left = qobject_cast<Dialog_Unlock *>(QApplication::activeModalWidget()))
                UiManagerFixture::give(left, UiManagerFixture::Closed);
        });
    });
    poll->start(20);
    idleUntilLocked(f.ui);
    QVERIFY(signedOut);
    QCOMPARE(f.ui->signInState(), CUiManager::kSignInWindow);
    QTRY_VERIFY(!UiManagerFixture::window<Widget_Bookshelf>());
    QVERIFY(!UiManagerFixture::shown<Dialog_Unlock>());

    service.clearFaults();
    QVERIFY(scenario::signIn(kPhone));
    UiManagerFixture::system().pwdLockType = 0;
    shelf = f.shelf();
    shelf->hide();
    f.answerUnlock(UiManagerFixture::Closed);
    f.ui->showMainWindow();
    f.dropAnswer();
    QVERIFY(!f.asked);
    QVERIFY(shelf->isVisible());
    f.answerUnlock(UiManagerFixture::Closed);
    shelf->hide();
    f.ui->activeWindows(QString());
    f.dropAnswer();
    QVERIFY(!f.asked);
    QVERIFY(shelf->isVisible());
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestUiManagerLockPaths, runChild, 1)
#include "tst_uimanagerlockpaths_x11.moc"
