/*
 * Feeds key-down codes to a focused or unfocused editor and watches three things: the idle
 * counter, the writing counters and the play signals of three shared players. Settings, counters
 * and players live in process-wide singletons, so init() resets the first two and makes a new
 * editor for each test, while the players remain once made. One test follows a real key press
 * through to an effect that plays. The last runs this program again as a child process that has no
 * sound server to reach.
 */
#include <QApplication>
#include <QAtomicInt>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "childprocess.h"
#include "testmain.h"
#include "ui/creation/audiothread.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/worker.h"

// Key-down codes to typing sounds: what is excluded, which player is asked
// to play, what marks writing; and one real click on a PulseAudio sink.

namespace {
// The clock moves only when a test steps it, so a recorded time can be compared exactly.
qint64 testClock = 5000000;
qint64 steppedClock() { return testClock; }

CPublicManager *store() { return CPublicManager::instance(); }

struct EffectState
{
    QSoundEffect::Status status = QSoundEffect::Null;
    bool playing = false;
};

EffectState stateOf(AudioThread *player)
{
    const QSoundEffect *effect = player->worker()->effect();
    return {effect->status(), effect->isPlaying()};
}

const char *const kSounds[] = {":/res/sound/creation/writing.wav", ":/res/sound/creation/delete.wav",
                               ":/res/sound/creation/enter.wav"};

// A child: the three players load and play with no sound server to answer,
// then the child ends normally.
int playWithoutServer(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The players are declared after the application and so are destroyed before it. Holding them
    // by pointer keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<AudioThread>> players;
    for (const char *sound : kSounds) {
        players.push_back(std::make_unique<AudioThread>());
        emit players.back()->setSource(QUrl::fromLocalFile(QLatin1String(sound)));
        // Play is asked for at once, without waiting for the sound to load, and before the event
        // loop runs.
        emit players.back()->play();
    }
    // The loop gets 1.5 seconds in which a failed connection can do its harm. quit() then makes
    // exec() return 0, the exit code the parent expects.
    QTimer::singleShot(1500, &application, &QCoreApplication::quit);
    return application.exec();
}
}

class TestTypingSounds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void soundOffMakesNoPlayer();
    // QtTest runs the slots in the order declared here. This test also expects that no players
    // exist, so it has to stay ahead of keyDownCodes, which makes them.
    void unfocusedPlaysNothing();
    void keyDownCodes_data();
    void keyDownCodes();
    void backspaceClicksOnTheSink();
    void noSoundServerIsSilent();

private:
    void focusEdit();

    std::unique_ptr<Creation_TextEdit> m_edit;
};

void TestTypingSounds::initTestCase()
{
    setServerClock(&steppedClock);
    CUiManager::instance()->initBoosKey();
}

void TestTypingSounds::init()
{
    store()->writingCounters = T_WritingCounters();
    store()->userConf.system.isSound = 1;
    // Any value but zero would do: a zero read after a key press then proves that the press reset
    // the counter.
    CUiManager::instance()->setIdleSeconds(50);
    // The new editor is built before the old one is deleted, so two exist for a moment.
    m_edit.reset(new Creation_TextEdit);
    m_edit->resize(400, 300);
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
}

void TestTypingSounds::focusEdit()
{
    m_edit->activateWindow();
    m_edit->setFocus();
    // The window system grants focus some time after the request, so it is polled for.
    QTRY_VERIFY(m_edit->hasFocus());
}

// Runs first: once made, the players stay for the life of the process.
void TestTypingSounds::soundOffMakesNoPlayer()
{
    store()->userConf.system.isSound = 0;
    focusEdit();
    // The clock goes from 5000000 to 5000001, so the time recorded below can only come from this
    // key press.
    ++testClock;
    m_edit->on_GlobalKeyPressed(0x1E);
    QCOMPARE(CUiManager::instance()->idleSeconds(), 0);
    // With sound off the key still counts as writing; only the players are left out.
    QVERIFY(store()->writingCounters.started && store()->writingCounters.active);
    QCOMPARE(qint64(store()->writingCounters.lastChangeTime), testClock);
    const T_TypingSound &sounds = store()->typingSound;
    QVERIFY(!sounds.playersCreated);
    QVERIFY(!sounds.writingPlayer && !sounds.deletePlayer && !sounds.enterPlayer);
}

void TestTypingSounds::unfocusedPlaysNothing()
{
    m_edit->clearFocus();
    QTRY_VERIFY(!m_edit->hasFocus());
    m_edit->on_GlobalKeyPressed(0x1E);
    // A key pressed elsewhere still ends idleness, but it is not counted as writing in this
    // editor.
    QCOMPARE(CUiManager::instance()->idleSeconds(), 0);
    QVERIFY(!store()->writingCounters.active);
    QVERIFY(!store()->typingSound.playersCreated);
}

void TestTypingSounds::keyDownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("player");
    // These codes reset the idle counter and do nothing else. The right-hand and arrow keys carry
    // an added 0x100, as in 0x11D for right Ctrl against 0x1D for the left.
    const QList<QPair<int, const char *>> silent = {
        {0x3B, "F1"},     {0x43, "F9"},       {0x57, "F11"},         {0x58, "F12"},
        {0x1D, "Ctrl"},   {0x11D, "right Ctrl"}, {0x15B, "Windows"}, {0x15C, "right Windows"},
        {0x15D, "Menu"},  {0x148, "Up"},      {0x14B, "Left"},       {0x14D, "Right"},
        {0x150, "Down"},
    };
    for (const auto &key : silent)
        QTest::addRow("%s", key.second) << key.first << QString();
    // A repeated key adds 0x4000, and the rows pin down what follows. F1 is silent as 0x3B but
    // sounds as 0x403B, and the arrow 0x148 sounds as 0x4148. Repeated Backspace, Delete and Enter
    // keep their own sounds, while repeated keypad Enter, 0x411C, falls to the writing sound.
    const QList<std::tuple<int, const char *, const char *>> sounding = {
        {0x1E, "letter", "writing"},
        {0x2A, "Shift", "writing"},
        {0x403B, "F1 repeated", "writing"},
        {0x4148, "Up repeated", "writing"},
        {0x000E, "Backspace", "delete"},
        {0x400E, "Backspace repeated", "delete"},
        {0x0153, "Delete", "delete"},
        {0x4153, "Delete repeated", "delete"},
        {0x0152, "Insert", "writing"},
        {0x4152, "Insert repeated", "writing"},
        {0x001C, "Enter", "enter"},
        {0x011C, "keypad Enter", "enter"},
        {0x401C, "Enter repeated", "enter"},
        {0x411C, "keypad Enter repeated", "writing"},
    };
    for (const auto &key : sounding)
        QTest::addRow("%s", std::get<1>(key)) << std::get<0>(key) << QString::fromLatin1(std::get<2>(key));
}

void TestTypingSounds::keyDownCodes()
{
    QFETCH(int, code);
    QFETCH(QString, player);
    focusEdit();
    // The first sounding key makes the players; the spies watch them after.
    m_edit->on_GlobalKeyPressed(0x1E);
    const T_TypingSound &sounds = store()->typingSound;
    QVERIFY(sounds.playersCreated && sounds.writingPlayer && sounds.deletePlayer && sounds.enterPlayer);
    // A copy of the pointers, whereas sounds is a reference and shows later changes. Comparing the
    // two at the end proves that the second key made no new players, which the spies would have
    // missed.
    const AudioThread *kept[] = {sounds.writingPlayer, sounds.deletePlayer, sounds.enterPlayer};
    QSignalSpy writing(sounds.writingPlayer, &AudioThread::play);
    QSignalSpy erasing(sounds.deletePlayer, &AudioThread::play);
    QSignalSpy enter(sounds.enterPlayer, &AudioThread::play);
    // The key that made the players also marked writing, so its traces are cleared before the code
    // under test is sent.
    store()->writingCounters = T_WritingCounters();
    CUiManager::instance()->setIdleSeconds(50);

    m_edit->on_GlobalKeyPressed(code);
    QCOMPARE(CUiManager::instance()->idleSeconds(), 0);
    QCOMPARE(store()->writingCounters.active, !player.isEmpty());
    QCOMPARE(store()->writingCounters.started, !player.isEmpty());
    // Exactly one player may be asked, and only once. For 0x000E the three counts are 0, 1 and 0;
    // for a silent key all are 0.
    QCOMPARE(writing.count(), player == QLatin1String("writing") ? 1 : 0);
    QCOMPARE(erasing.count(), player == QLatin1String("delete") ? 1 : 0);
    QCOMPARE(enter.count(), player == QLatin1String("enter") ? 1 : 0);
    const AudioThread *now[] = {sounds.writingPlayer, sounds.deletePlayer, sounds.enterPlayer};
    QVERIFY(std::equal(std::begin(kept), std::end(kept), std::begin(now)));
}

// The whole path: a key press in the widget, the program's key-down report,
// the window manager's signal, the player's queued signals and the sound server.
void TestTypingSounds::backspaceClicksOnTheSink()
{
    focusEdit();
    m_edit->setPlainText(QStringLiteral("abcdef"));
    // setPlainText leaves the cursor at the start, where Backspace would have nothing to delete.
    m_edit->moveCursor(QTextCursor::End);
    QSignalSpy keyDowns(CUiManager::instance(), &CUiManager::sig_GlobalKeyPressed);
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QCOMPARE(keyDowns.count(), 1);
    QCOMPARE(keyDowns.first().first().toInt(), 0x0E);
    AudioThread *player = store()->typingSound.deletePlayer;
    QVERIFY(player);
    QTRY_COMPARE_WITH_TIMEOUT(int(stateOf(player).status), int(QSoundEffect::Ready), 20000);

    // The first click must have ended, so that the start seen below belongs to the second key
    // press.
    QTRY_VERIFY_WITH_TIMEOUT(!stateOf(player).playing, 20000);
    QAtomicInt played;
    QSoundEffect *effect = player->worker()->effect();
    // With the effect as context, the lambda runs in the effect's thread, so the flag is atomic.
    // The signal also comes when playing stops, hence the test of isPlaying().
    QMetaObject::Connection watch = connect(effect, &QSoundEffect::playingChanged, effect, [effect, &played] {
        if (effect->isPlaying())
            played.storeRelease(1);
    });
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QTRY_VERIFY_WITH_TIMEOUT(played.loadAcquire() == 1, 20000);
    // The lambda refers to a local variable, while the effect lives on after this test.
    disconnect(watch);
    // Two presses took away f and e.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));
}

// Without a sound server an author types in silence: nothing aborts. The
// library's failure came in some runs only, so the child runs a few times.
void TestTypingSounds::noSoundServerIsSilent()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the PulseAudio client at a socket path in the temporary folder that is meant to have
    // no server behind it.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + QDir::tempPath()
                                                           + QStringLiteral("/no-sound-server"));
    // The child then needs no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int run = 0; run < 5; ++run) {
        QProcess child;
        child.setProcessEnvironment(environment);
        ChildProcess::start(child, {QStringLiteral("play")});
        QVERIFY(child.waitForFinished(30000));
        // An abort shows up as a crash exit here, before the exit code is looked at.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestTypingSounds, playWithoutServer, 1)
#include "tst_typingsounds.moc"
