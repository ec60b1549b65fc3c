/*
 * Key events reach the settings page in two ways here: QTest sends them straight to the field to
 * try the capture, and xdotool sends them to the X display to try the global grab. Before each
 * test, init puts a known key into memory and only then opens the bookshelf, whose page takes the
 * key over from there. The tests compare the field, the error label, the key in memory and the
 * saved row. The same executable also plays the second program that holds a combination.
 */
#include "childprocess.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>

#include "../../manager/uimanagerfixture.h"
#include "common/qxtglobalshortcut.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_setting.h"

// The boss key as the author sets it on the settings page: the key
// combination pressed into its field, registered on the X display, pressed
// through XTEST, kept over a restart, refused where another program holds it.

namespace {
// Combinations no desktop or other suite uses, so the grabs are ours.
const QString kCaptured = QStringLiteral("Ctrl+Alt+K");
const QString kHeldElsewhere = QStringLiteral("Ctrl+Alt+J");
const QString kConflict = QStringLiteral("Shortcut key conflict");

// One key event as QTest::keyPress takes it; the modifiers are those reported with the event, so a
// held Ctrl must be named again in each later press.
struct Press
{
    int key;
    Qt::KeyboardModifiers modifiers;
};
using Presses = QList<Press>;

// True only if xdotool ran and exited with 0; a tool that cannot start gives a negative code and
// so false. It tells that the key was sent, not that the program has reacted, so callers poll for
// the effect.
bool pressOnDisplay(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// The child: holds Ctrl+Alt+J on the display until it is killed.
int holdKey(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QxtGlobalShortcut held;
    // A failed grab ends the child before it prints anything, so the parent finds no "ready" line
    // and its comparison fails.
    if (!held.setShortcut(QKeySequence(kHeldElsewhere), 0))
        return 3;
    // Qt::endl also flushes; without that the word could stay in the buffer of the pipe while the
    // parent waits for it.
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}
}
// The macro specialises a Qt template and so has to stand outside the unnamed namespace; it lets a
// list of presses travel through a test data column.
Q_DECLARE_METATYPE(Presses)

class TestSettingBossKey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void capture_data();
    void capture();
    void capturedKeyHidesAndShowsAlsoAfterRestart();
    void keyHeldByAnotherProgram();
    void restoreSavesTheDefault();

private:
    // Looked up at each call, because the restart test replaces the bookshelf and its page halfway
    // through.
    Widget_Setting *page() const
    {
        return f.window<Widget_Bookshelf>()->getShelfContent()->settingPage();
    }
    QLineEdit *field() const { return page()->findChild<QLineEdit *>(QStringLiteral("lineEditBoss")); }
    QString error() const { return page()->findChild<QLabel *>(QStringLiteral("labelError"))->text(); }
    void openShelf();

    UiManagerFixture f;
};

void TestSettingBossKey::initTestCase()
{
    QVERIFY(f.start());
}

void TestSettingBossKey::init()
{
    QVERIFY(f.reset());
    // Set in memory only: the database row still holds Ctrl+Shift+N, which lets capture tell a key
    // kept in memory from a saved one.
    UiManagerFixture::system().hideKey = kCaptured;
    openShelf();
}

// The page registers the stored key a moment after it is built.
void TestSettingBossKey::openShelf()
{
    Widget_Bookshelf *shelf = f.shelf();
    QVERIFY(QTest::qWaitForWindowExposed(shelf));
    QTRY_COMPARE(field()->text(), UiManagerFixture::system().hideKey);
    page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page()));
}

void TestSettingBossKey::capture_data()
{
    QTest::addColumn<Presses>("presses");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("N alone") << Presses{{Qt::Key_N, Qt::NoModifier}} << kCaptured << "" << kCaptured;
    QTest::newRow("Ctrl+Shift+N") << Presses{{Qt::Key_N, ctrlShift}} << "Ctrl+Shift+N" << "" << "Ctrl+Shift+N";
    for (const auto &reserved : {qMakePair(Qt::Key_S, ctrl), qMakePair(Qt::Key_Z, ctrl), qMakePair(Qt::Key_Y, ctrl),
                                 qMakePair(Qt::Key_W, ctrl), qMakePair(Qt::Key_M, ctrl), qMakePair(Qt::Key_Z, ctrlShift)}) {
        // Modifier and key are joined into one number, as QKeySequence expects: Ctrl is 0x04000000
        // and S is 0x53, so 0x04000053 reads as "Ctrl+S" and names the row.
        const QString name = QKeySequence(int(reserved.second) | reserved.first).toString(QKeySequence::PortableText);
        QTest::newRow(qPrintable(name)) << Presses{{reserved.first, reserved.second}} << kCaptured << kConflict
                                        << kCaptured;
    }
    // A reserved entry that names two combinations must not block either half by a partial match
    // of its text.
    QTest::newRow("Ctrl+F is not the entry Ctrl+F/Ctrl+P") << Presses{{Qt::Key_F, ctrl}} << "Ctrl+F" << "" << "Ctrl+F";
    // Modifiers without a final key are no combination: the field goes back to the stored key and
    // no message appears.
    QTest::newRow("Ctrl and Shift alone") << Presses{{Qt::Key_Control, ctrl}, {Qt::Key_Shift, ctrlShift}} << kCaptured
                                          << "" << kCaptured;
    QTest::newRow("Shift, Ctrl, K") << Presses{{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, ctrlShift},
                                               {Qt::Key_K, ctrlShift}}
                                    << "Ctrl+Shift+K" << "" << "Ctrl+Shift+K";
    // The text puts the modifiers in the order Ctrl, Shift, Alt, whatever order they were pressed
    // in.
    QTest::newRow("Alt, Ctrl, Shift, L") << Presses{{Qt::Key_L, Qt::AltModifier | ctrlShift}} << "Ctrl+Shift+Alt+L"
                                         << "" << "Ctrl+Shift+Alt+L";
}

// Every press of the sequence, then one release: only a complete, free
// combination is applied, and only at the release.
void TestSettingBossKey::capture()
{
    QFETCH(Presses, presses);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    field()->setFocus();
    for (const Press &press : presses)
        QTest::keyPress(field(), Qt::Key(press.key), press.modifiers);
    QCOMPARE(UiManagerFixture::system().hideKey, kCaptured);
    // Only the last key is released, so a row needs at least one press.
    QTest::keyRelease(field(), Qt::Key(presses.constLast().key), presses.constLast().modifiers);
    QCOMPARE(field()->text(), shown);
    QCOMPARE(error(), message);
    QCOMPARE(UiManagerFixture::system().hideKey, stored);
    // Captured keys wait for the next save of the row.
    QCOMPARE(dbtest::scalar(QStringLiteral("select hideKey from tb_system_conf where uid = %1").arg(UiManagerFixture::kAuthor))
                 .toString(),
             QStringLiteral("Ctrl+Shift+N"));
}

void TestSettingBossKey::capturedKeyHidesAndShowsAlsoAfterRestart()
{
    // A different key in memory, so that Ctrl+Alt+K in the saved row can only come from the
    // capture that follows.
    UiManagerFixture::system().hideKey = QStringLiteral("Ctrl+Shift+N");
    QTest::keyPress(field(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(field(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(field()->text(), kCaptured);
    // Any settings change saves the row, the key with it.
    page()->findChild<QCheckBox *>(QStringLiteral("checkBox_audio"))->click();
    page()->hide();
    Widget_Bookshelf *shelf = f.window<Widget_Bookshelf>();
    QVERIFY(pressOnDisplay(QStringLiteral("ctrl+alt+k")));
    QTRY_VERIFY(!shelf->isVisible());
    QVERIFY(pressOnDisplay(QStringLiteral("ctrl+alt+k")));
    QTRY_VERIFY(shelf->isVisible());

    // A new start reads the row; the new bookshelf's page registers it.
    f.ui->showLoginWindow();
    // Objects given to deleteLater go only when this event is delivered; sending it here removes
    // them before the next bookshelf opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The grab is moved to another combination first, so Ctrl+Alt+K works below only if the new
    // page registers it.
    f.ui->setBoosKey(QStringLiteral("Ctrl+Shift+N"));
    CPublicManager *store = CPublicManager::instance();
    store->userConf = T_UserConf();
    QVERIFY(COrvaneDb::instance()->getUserData(UiManagerFixture::kAuthor, &store->authorInfo, &store->userConf));
    QCOMPARE(UiManagerFixture::system().hideKey, kCaptured);
    f.ui->setSignInState(CUiManager::kSignInRestored);
    openShelf();
    page()->hide();
    shelf = f.window<Widget_Bookshelf>();
    QVERIFY(pressOnDisplay(QStringLiteral("ctrl+alt+k")));
    QTRY_VERIFY(!shelf->isVisible());
    QVERIFY(pressOnDisplay(QStringLiteral("ctrl+alt+k")));
    QTRY_VERIFY(shelf->isVisible());
}

void TestSettingBossKey::keyHeldByAnotherProgram()
{
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(holder, {QStringLiteral("hold")});
    QVERIFY(holder.waitForStarted());
    // Also ends when the child has stopped, so a failed grab shows at once instead of after 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || holder.state() != QProcess::Running, 20000);
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));

    QTest::keyPress(field(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(field(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    // Ended before the comparisons, since a failing one returns from the test. The refusal is
    // already decided at the key release.
    holder.kill();
    holder.waitForFinished();
    // A refused combination empties the field, yet the key in memory stays the earlier one.
    QCOMPARE(field()->text(), QString());
    QCOMPARE(error(), kConflict);
    QCOMPARE(UiManagerFixture::system().hideKey, kCaptured);
}

void TestSettingBossKey::restoreSavesTheDefault()
{
    page()->findChild<QPushButton *>(QStringLiteral("btnRestore"))->click();
    // The field held Ctrl+Alt+K from init, so this text is the work of the button.
    QCOMPARE(field()->text(), QStringLiteral("Ctrl+Shift+N"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select hideKey from tb_system_conf where uid = %1").arg(UiManagerFixture::kAuthor))
                 .toString(),
             QStringLiteral("Ctrl+Shift+N"));
}

// An argument decides the role: plain runs are the suite, while a start with "hold" runs holdKey.
QUILLORY_TEST_MAIN_WITH_CHILD(TestSettingBossKey, holdKey, 1)
#include "tst_settingbosskey_x11.moc"
