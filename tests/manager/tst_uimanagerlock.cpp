/*
 * Drives the password lock through a table of occasions and checks whether the unlock dialog asks,
 * which windows are visible afterwards and whether the author is signed out. Each row goes the
 * same way: open the bookshelf, set the lock type, prepare an answer in the fixture, cause the
 * occasion through occur(), then compare. The answer has to be prepared first, because the
 * question is asked and answered inside the call that occur() makes. Further tests cover a lock
 * that was already answered and the idle counter itself. The tests share one fixture, which is
 * reset before each of them.
 */
#include "testmain.h"

#include "uimanagerfixture.h"

namespace {
// Stored as int in the data table and cast back in passwordLock(), so the enum needs no metatype.
enum Occasion { Start, Idle, Tray, SecondStart, BossKey };
// Used both as the stored lock time and as the number of ticks occur() sends, so that the last
// tick is the one that locks.
constexpr int kIdleLockSeconds = 3;
// The sign-in window a forgotten lock shows again outlives its grace time.
constexpr int kGraceMs = 600;
}

class TestUiManagerLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void passwordLock_data();
    void passwordLock();
    void answeredIdleLockAsksNoMore();
    void idleCount_data();
    void idleCount();
    void idleCountWhileMinimisedOrHidden();

private:
    bool occur(Occasion occasion);

    UiManagerFixture f;
};

void TestUiManagerLock::initTestCase()
{
    QVERIFY(f.start());
}

void TestUiManagerLock::init()
{
    // Qt Test calls init() before every data row too, so a row that signed the author out is
    // followed by a reset.
    QVERIFY(f.reset());
    UiManagerFixture::system().pwdLockTime = kIdleLockSeconds;
}

// What the author does; false only for a start the lock turned back.
bool TestUiManagerLock::occur(Occasion occasion)
{
    switch (occasion) {
    case Start:
        return f.ui->showBookshelf();
    case Idle:
        // Each call counts as one idle second, so the lock is reached without waiting: with a lock
        // time of 3, the third call brings up the dialog.
        for (int second = 0; second < kIdleLockSeconds; ++second)
            f.ui->checkPwdLock(PwdLock_Idle);
        return true;
    case Tray:
        f.ui->showMainWindow();
        return true;
    case SecondStart:
        f.ui->activeWindows(QString());
        return true;
    case BossKey:
        emit f.bossKey()->activated(f.bossKey());
        return true;
    }
    return true;
}

// The lock type is a set of bits. The rows show 4 as the idle bit (5 and 7 lock when idle, 3 does
// not) and 2 as the restore bit (3 asks from the tray, 5 does not). A start asks with 1 as well as
// with 2.
void TestUiManagerLock::passwordLock_data()
{
    QTest::addColumn<int>("lockType");
    QTest::addColumn<int>("occasion");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("afterClosedIdle");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("signedOut");
    using F = UiManagerFixture;

    QTest::newRow("start, right") << 1 << int(Start) << int(F::Right) << false << true << true << false;
    QTest::newRow("start, forgotten") << 2 << int(Start) << int(F::Forgotten) << false << true << false << true;
    QTest::newRow("start, no lock") << 0 << int(Start) << int(F::Right) << false << false << true << false;

    QTest::newRow("idle, right") << 5 << int(Idle) << int(F::Right) << false << true << true << false;
    QTest::newRow("idle, closed") << 5 << int(Idle) << int(F::Closed) << false << true << false << false;
    QTest::newRow("idle, forgotten") << 7 << int(Idle) << int(F::Forgotten) << false << true << false << true;
    QTest::newRow("idle without its bit") << 3 << int(Idle) << int(F::Right) << false << false << true << false;

    QTest::newRow("tray, right") << 3 << int(Tray) << int(F::Right) << false << true << true << false;
    QTest::newRow("tray, closed") << 3 << int(Tray) << int(F::Closed) << false << true << false << false;
    QTest::newRow("tray, forgotten") << 3 << int(Tray) << int(F::Forgotten) << false << true << false << true;
    QTest::newRow("tray without restore bit") << 5 << int(Tray) << int(F::Right) << false << false << true << false;

    QTest::newRow("second start, right") << 2 << int(SecondStart) << int(F::Right) << false << true << true << false;
    QTest::newRow("second start, closed") << 2 << int(SecondStart) << int(F::Closed) << false << true << false
                                          << false;
    QTest::newRow("second start without restore bit")
        << 1 << int(SecondStart) << int(F::Right) << false << false << true << false;

    // Even with all three bits set, 7 = 1 + 2 + 4, the boss key brings the window back without a
    // question. Only a password still owed from an idle lock makes it ask, as the last rows show.
    QTest::newRow("boss key never asks") << 7 << int(BossKey) << int(F::Right) << false << false << true << false;

    // Closing the start dialog quits the program: tst_uimanagerquit_x11.
    // A closed idle lock is owed its password on every way back.
    QTest::newRow("closed idle, tray, right") << 5 << int(Tray) << int(F::Right) << true << true << true << false;
    QTest::newRow("closed idle, tray, closed") << 5 << int(Tray) << int(F::Closed) << true << true << false << false;
    QTest::newRow("closed idle, second start, right")
        << 4 << int(SecondStart) << int(F::Right) << true << true << true << false;
    QTest::newRow("closed idle, boss key, right") << 5 << int(BossKey) << int(F::Right) << true << true << true
                                                  << false;
    QTest::newRow("closed idle, boss key, closed")
        << 5 << int(BossKey) << int(F::Closed) << true << true << false << false;
    QTest::newRow("closed idle, boss key, forgotten")
        << 4 << int(BossKey) << int(F::Forgotten) << true << true << false << true;
}

void TestUiManagerLock::passwordLock()
{
    QFETCH(int, lockType);
    QFETCH(int, occasion);
    QFETCH(int, answer);
    QFETCH(bool, afterClosedIdle);
    QFETCH(bool, asked);
    QFETCH(bool, shown);
    QFETCH(bool, signedOut);

    // A start opens the bookshelf itself through showBookshelf(). For the other occasions it has
    // to be open beforehand, and before the row's lock type applies.
    if (occasion != Start)
        f.shelf();
    UiManagerFixture::system().pwdLockType = lockType;
    // Closing the idle dialog leaves the window hidden and the password owed, which is the state
    // these rows begin from.
    if (afterClosedIdle) {
        f.answerUnlock(UiManagerFixture::Closed);
        occur(Idle);
        QVERIFY(f.asked);
        QVERIFY(!f.ui->currentWindow()->isVisible());
    } else if (occasion != Start && occasion != Idle) {
        // A way back needs a hidden window. The boss key in particular toggles, so with the window
        // visible it would hide it instead.
        f.ui->currentWindow()->hide();
    }
    // Shown only after the closed idle lock above, which would have hidden it too; the last check
    // expects it visible in those rows.
    QWidget note;
    note.show();

    // Every way back tried while the dialog asks must leave the window hidden.
    f.answerUnlock(UiManagerFixture::Answer(answer), [this] {
        f.ui->showMainWindow();
        f.ui->activeWindows(QString());
        emit f.bossKey()->activated(f.bossKey());
    });
    const bool started = occur(Occasion(occasion));
    // Rows without a question leave the prepared answer unused, so it is dropped before anything
    // else can use it.
    f.dropAnswer();

    QCOMPARE(f.asked, asked);
    QVERIFY(!f.mainShownWhileAsked);
    if (signedOut) {
        // Checking only after the grace time proves that the sign-in window stays, not just that
        // it appeared.
        QTest::qWait(kGraceMs);
        QCOMPARE(f.ui->signInState(), CUiManager::kSignInWindow);
        QVERIFY(UiManagerFixture::shown<Dialog_LoginMain>());
        QCOMPARE(UiManagerFixture::system().pwdLockPwd, QStringLiteral("0"));
        // Type and password are joined into one string, so "00" means type 0 and password "0": the
        // lock is cleared in the database as well as in memory.
        QCOMPARE(dbtest::scalar(QStringLiteral("select pwdLockType || pwdLockPwd from tb_system_conf where uid = %1")
                                    .arg(UiManagerFixture::kAuthor))
                     .toString(),
                 QStringLiteral("00"));
        QTRY_VERIFY(!UiManagerFixture::window<Widget_Bookshelf>());
        return;
    }
    QCOMPARE(f.ui->signInState(), CUiManager::kSignInRestored);
    // There may be no current window; the null check then counts as not shown.
    const QPointer<QWidget> main = f.ui->currentWindow();
    QCOMPARE(main && main->isVisible(), shown);
    QCOMPARE(started, occasion != Start || shown);
    // The idle lock hides every window; only the main window comes back.
    QCOMPARE(note.isVisible(), !(occasion == Idle && asked));
}

void TestUiManagerLock::answeredIdleLockAsksNoMore()
{
    Widget_Bookshelf *shelf = f.shelf();
    // Type 5 has no restore bit, so the tray asks here only because the closed idle lock is owed
    // its password. The right answer settles that debt.
    UiManagerFixture::system().pwdLockType = 5;
    f.answerUnlock(UiManagerFixture::Closed);
    occur(Idle);
    f.answerUnlock(UiManagerFixture::Right);
    occur(Tray);
    QVERIFY(f.asked && shelf->isVisible());

    shelf->hide();
    // Closed is prepared on purpose: a wrongly repeated question would set f.asked and leave the
    // shelf hidden, failing both checks.
    f.answerUnlock(UiManagerFixture::Closed);
    occur(Tray);
    f.dropAnswer();
    QVERIFY(!f.asked);
    QVERIFY(shelf->isVisible());
}

void TestUiManagerLock::idleCount_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("idle");
    QTest::newRow("nothing") << QString() << 2;
    QTest::newRow("mouse move") << QStringLiteral("move") << 0;
    QTest::newRow("mouse press") << QStringLiteral("press") << 0;
    QTest::newRow("key") << QStringLiteral("key") << 0;
}

void TestUiManagerLock::idleCount()
{
    QFETCH(QString, input);
    QFETCH(int, idle);
    Widget_Bookshelf *shelf = f.shelf();
    UiManagerFixture::system().pwdLockType = 4;
    // Far above the two seconds counted here, so the lock cannot step in and disturb the count.
    UiManagerFixture::system().pwdLockTime = 100;
    f.ui->checkPwdLock(PwdLock_Idle);
    f.ui->checkPwdLock(PwdLock_Idle);
    if (input == QLatin1String("move")) {
        QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent() delivers at once and leaves ownership with the caller, so the event can live
        // on the stack and the count can be read straight away.
        QApplication::sendEvent(shelf, &move);
    } else if (input == QLatin1String("press")) {
        QTest::mousePress(shelf, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
        QTest::mouseRelease(shelf, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    } else if (input == QLatin1String("key")) {
        QTest::keyClick(shelf, Qt::Key_A);
    }
    QCOMPARE(f.ui->idleSeconds(), idle);
}

// A minimised window still counts as idle, a hidden one does not: two ticks while minimised give
// 2, and the third, after hide(), gives 0 rather than 3.
void TestUiManagerLock::idleCountWhileMinimisedOrHidden()
{
    Widget_Bookshelf *shelf = f.shelf();
    UiManagerFixture::system().pwdLockType = 4;
    UiManagerFixture::system().pwdLockTime = 100;
    shelf->showMinimized();
    f.ui->checkPwdLock(PwdLock_Idle);
    f.ui->checkPwdLock(PwdLock_Idle);
    QCOMPARE(f.ui->idleSeconds(), 2);
    shelf->hide();
    f.ui->checkPwdLock(PwdLock_Idle);
    QCOMPARE(f.ui->idleSeconds(), 0);
}

QUILLORY_TEST_MAIN(TestUiManagerLock)
#include "tst_uimanagerlock.moc"
