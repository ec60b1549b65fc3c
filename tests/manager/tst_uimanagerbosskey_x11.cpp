#include "testmain.h"

#include <QProcess>
#include <QSignalSpy>

#include "uimanagerfixture.h"

namespace {
// A combination no desktop or other suite uses, so the grab is ours.
const QString kBossKey = QStringLiteral("Ctrl+Alt+Shift+K");

bool pressBossKey()
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+k")})
           == 0;
}
}

// The boss key as the author presses it: a real hot key on the X display.
class TestUiManagerBossKey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void hidesAndShowsTheBookshelf();
    void leavesTheSignInWindowAlone();

private:
    UiManagerFixture f;
};

void TestUiManagerBossKey::initTestCase()
{
    QVERIFY(f.start());
}

void TestUiManagerBossKey::init()
{
    QVERIFY(f.reset());
    // The author's stored key: the bookshelf's settings page registers it again.
    UiManagerFixture::system().hideKey = kBossKey;
    QVERIFY(f.ui->setBoosKey(kBossKey));
}

void TestUiManagerBossKey::hidesAndShowsTheBookshelf()
{
    Widget_Bookshelf *shelf = f.shelf();
    QVERIFY(QTest::qWaitForWindowExposed(shelf));
    QSignalSpy pressed(f.bossKey(), &QxtGlobalShortcut::activated);

    QVERIFY(pressBossKey());
    QTRY_VERIFY(!shelf->isVisible());
    QVERIFY(pressBossKey());
    QTRY_VERIFY(shelf->isVisible());
    QCOMPARE(pressed.count(), 2);
}

void TestUiManagerBossKey::leavesTheSignInWindowAlone()
{
    Dialog_LoginMain *signIn = f.window<Dialog_LoginMain>();
    QVERIFY(signIn && signIn->isVisible());
    QSignalSpy pressed(f.bossKey(), &QxtGlobalShortcut::activated);
    QVERIFY(pressBossKey());
    QVERIFY(pressed.wait());
    QVERIFY(signIn->isVisible());
    QVERIFY(!f.ui->currentWindow());
}

QUILLORY_TEST_MAIN(TestUiManagerBossKey)
#include "tst_uimanagerbosskey_x11.moc"
