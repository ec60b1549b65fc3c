/*
 * Drives the read-aloud panel through its own widgets and checks after each step what the reader
 * behind it reports: state, text, sentence index, rate and volume. Most tests build a fresh panel
 * with makePanel(), which gives it a chapter text and a selected passage, then click buttons by
 * object name and move past a sentence with SpeechSession::endSentence(). The choice of engine
 * comes before the panel, so tests that need a missing or a recording engine make it first, and
 * init() asks for the default again. The theme is shared by the whole application, so cleanup()
 * puts it back to light.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <memory>

#include "manager/cqssmanager.h"
#include "speechsession.h"
#include "testmain.h"
#include "ui/creation/sub/ctextreader.h"
#include "ui/creation/sub/textreaderwidget.h"

// The read-aloud panel over the system's speech: the play button's rules by
// the reported state, the selection switch, speeds, volume, minimise and
// close, and the panel without a speech engine. Each reading is followed by
// the sentence of the text the reader stands at.

namespace {
// Short first sentences: the rows that pause on the second wait for the first to be read.
const QString kText = QStringLiteral("春风吹过。河水慢慢流向村庄，孩子们在岸边奔跑。夜色降临，灯火一盏一盏亮起。");
// Shares no sentence with kText or kOther, so the reader's text tells which of the three was read.
const QString kSelection = QStringLiteral("老人坐下。他说那年冬天特别冷，河面结了厚厚的冰。");
// The selection as it is after a change. A row that expects kOther shows that the selection is
// taken at the click on play, not when the panel was filled.
const QString kOther = QStringLiteral("雪落在屋顶上，一夜没有停。天亮时，整个山谷都白了。");
}

// One SpeechSession spans the whole run, while a panel belongs to a single test. QtTest runs
// init() and cleanup() around each data row, so rows do not share a panel either.
class TestTextReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sentences_data();
    void sentences();
    void playRules_data();
    void playRules();
    void selectionSwitchStopsThenReadsSelection();
    void readsEverySentenceThenReady();
    void emptyTextLeavesPlayUnchecked_data();
    void emptyTextLeavesPlayUnchecked();
    void speedsComeBackToNormal();
    void volumeFollowsSlider_data();
    void volumeFollowsSlider();
    void minimiseKeepsReadingCloseForgets();
    void withoutEngineThePanelSaysSo();
    void engineLostWhileReading();
    void engineGoneBeforeItStarted();

private:
    void makePanel();
    // The name must be the object name of a T somewhere below the panel. Otherwise findChild()
    // gives nullptr, which the helpers below use at once.
    template <typename T> T *child(const char *name) const
    {
        return m_panel->findChild<T *>(QLatin1String(name));
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Usable only between makePanel() and cleanup(), since it goes through m_panel.
    CTextReader *reader() const { return m_panel->reader(); }
    bool playChecked() const { return child<QPushButton>("btnPlay")->isChecked(); }

    SpeechSession m_speech;
    // Owns the panel through Qt's parent and child tree: resetting the host deletes the panel too,
    // so m_panel has to be cleared along with it.
    std::unique_ptr<QWidget> m_host;
    TextReaderWidget *m_panel = nullptr;
};

// The style sheets are registered once, as CQssManager is a single instance for the whole run.
// Light is applied before a panel exists because the speed test expects the light icon on a new
// one.
void TestTextReader::initTestCase()
{
    CQssManager *themes = CQssManager::instance();
    themes->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    themes->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    themes->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    themes->applyStyle(STYLE_LIGHT);
    m_speech.start();
}

void TestTextReader::cleanupTestCase()
{
    m_speech.finish();
}

// Runs before each data row, so an engine chosen by the row before is replaced even if that row
// failed halfway.
void TestTextReader::init()
{
    m_speech.useDefault();
}

// The theme is reset here because speedsComeBackToNormal() ends in green and would hand that on to
// the next panel.
void TestTextReader::cleanup()
{
    m_host.reset();
    m_panel = nullptr;
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

// Both texts are set with "btnSelect" still unchecked, so the first click on play reads kText. An
// engine other than the default has to be chosen before this call, since the panel brings its
// reader with it.
void TestTextReader::makePanel()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(700, 300);
    m_panel = new TextReaderWidget(m_host.get());
    m_host->show();
    m_panel->setText(kText);
    m_panel->setSelectText(kSelection);
}

void TestTextReader::sentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sentences");
    QTest::newRow("each mark ends one") << QStringLiteral("甲。乙！丙？丁!戊?")
                                        << QStringList{"甲。", "乙！", "丙？", "丁!", "戊?"};
    // Were each mark an end of its own, this would fall into five pieces. The question and
    // exclamation marks close one sentence together, as do the two ellipsis characters, which
    // leaves three.
    QTest::newRow("a run of marks stays together") << QStringLiteral("真的？！他说……好吧。")
                                                   << QStringList{"真的？！", "他说……", "好吧。"};
    // Between the two lines stand an empty line and one of two blanks; neither gives a sentence,
    // so the list has two entries and not four.
    QTest::newRow("line feeds end one, blank lines none") << QStringLiteral("第一行\n\n  \n第二行")
                                                          << QStringList{"第一行", "第二行"};
    QTest::newRow("no mark at the end") << QStringLiteral("开头。没有句号") << QStringList{"开头。", "没有句号"};
    QTest::newRow("nothing to say") << QStringLiteral(" \n\n ") << QStringList{};
}

void TestTextReader::sentences()
{
    QFETCH(QString, text);
    QFETCH(QStringList, sentences);
    QCOMPARE(CTextReader::sentencesOf(text), sentences);
}

// The play button by the state it finds: "ready", "speaking" (reading the
// first sentence), "paused" (on the second sentence) or "error" (no engine);
// with "btnSelect" checked or not, and the selection changed before the
// click or not.
void TestTextReader::playRules_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("changed");
    // An int column, with int constants below to match: QtTest checks the type of each value
    // against its column, and the enum itself would not pass.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<bool>("sameSentence");
    const int speaking = QTextToSpeech::Speaking;
    const int paused = QTextToSpeech::Paused;
    const int error = QTextToSpeech::BackendError;
    QTest::newRow("ready reads the text") << "ready" << false << false << speaking << kText << false;
    QTest::newRow("ready reads the selection") << "ready" << true << false << speaking << kSelection << false;
    QTest::newRow("ready reads the selection as it is now") << "ready" << true << true << speaking << kOther << false;
    QTest::newRow("speaking pauses") << "speaking" << false << false << paused << kText << true;
    // The selection changes while the old one is being read. A click on play then only pauses, so
    // the reader keeps kSelection and its sentence.
    QTest::newRow("speaking the selection pauses") << "speaking" << true << true << paused << kSelection << true;
    QTest::newRow("paused resumes") << "paused" << false << false << speaking << kText << true;
    QTest::newRow("paused resumes the text whatever is selected") << "paused" << false << true << speaking << kText << true;
    QTest::newRow("paused resumes the same selection") << "paused" << true << false << speaking << kSelection << true;
    // The one paused row that starts over: "btnSelect" is checked and the selection is no longer
    // the text being read, so kOther begins at sentence 0 instead of going on at 1.
    QTest::newRow("paused reads a new selection") << "paused" << true << true << speaking << kOther << false;
    QTest::newRow("no engine, text") << "error" << false << false << error << QString() << false;
    QTest::newRow("no engine, selection") << "error" << true << true << error << QString() << false;
}

void TestTextReader::playRules()
{
    QFETCH(QString, before);
    QFETCH(bool, select);
    QFETCH(bool, changed);
    QFETCH(int, state);
    QFETCH(QString, reading);
    QFETCH(bool, sameSentence);
    // Comes before makePanel() so that the reader starts out without an engine. The wait after it
    // is needed because the error state is reported later, not at construction.
    if (before == QLatin1String("error"))
        SpeechSession::useNoEngine();
    makePanel();
    if (before == QLatin1String("error"))
        QTRY_COMPARE(int(reader()->state()), int(QTextToSpeech::BackendError));
    if (select)
        click("btnSelect");
    if (before == QLatin1String("speaking") || before == QLatin1String("paused")) {
        click("btnPlay");
        QCOMPARE(int(reader()->state()), int(QTextToSpeech::Speaking));
    }
    // Ending the first sentence before the pause puts the reader at index 1. Otherwise resuming
    // and starting over would both show index 0, and sameSentence could not tell them apart.
    if (before == QLatin1String("paused")) {
        QVERIFY(SpeechSession::endSentence(reader()));
        click("btnPlay");
        QCOMPARE(int(reader()->state()), int(QTextToSpeech::Paused));
        QCOMPARE(reader()->sentenceIndex(), 1);
    }
    // Noted before the click under test: 1 in the paused rows, 0 in the speaking ones. Rows with
    // sameSentence false expect 0 whatever stands here.
    const int sentence = reader()->sentenceIndex();
    // The change comes after the reading has begun in the speaking and paused rows, so the reader
    // still holds the old text when play is clicked.
    if (changed)
        m_panel->setSelectText(kOther);

    click("btnPlay");
    QCOMPARE(int(reader()->state()), state);
    QCOMPARE(reader()->text(), reading);
    QCOMPARE(reader()->sentenceIndex(), sameSentence ? sentence : 0);
    QCOMPARE(playChecked(), state == QTextToSpeech::Speaking);
    if (state == QTextToSpeech::Speaking)
        QCOMPARE(m_panel->spoken(), reading);
    // The engine's late reports change nothing of it.
    QTest::qWait(0);
    QCOMPARE(int(reader()->state()), state);
    QCOMPARE(reader()->sentenceIndex(), sameSentence ? sentence : 0);
}

// The reader is first paused on its second sentence, so that the switch has something to reset: it
// has to drop the paused reading, and the next play begins the selection at index 0.
void TestTextReader::selectionSwitchStopsThenReadsSelection()
{
    makePanel();
    click("btnPlay");
    QVERIFY(SpeechSession::endSentence(reader()));
    click("btnPlay");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Paused));
    click("btnSelect");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    QVERIFY(m_panel->spoken().isEmpty());
    QVERIFY(!playChecked());
    click("btnPlay");
    QCOMPARE(reader()->text(), kSelection);
    QCOMPARE(reader()->sentenceIndex(), 0);
    QVERIFY(playChecked());
}

void TestTextReader::readsEverySentenceThenReady()
{
    makePanel();
    m_panel->setText(QStringLiteral("你好。再见！"));
    // Made before the first click, so it catches the whole reading: one change to Speaking and one
    // to Ready, the 2 expected below.
    QSignalSpy states(reader(), &CTextReader::stateChanged);
    click("btnPlay");
    QCOMPARE(reader()->sentence(), QStringLiteral("你好。"));
    QVERIFY(SpeechSession::endSentence(reader()));
    QCOMPARE(reader()->sentence(), QStringLiteral("再见！"));
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Speaking));
    QVERIFY(SpeechSession::endSentence(reader()));
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    QVERIFY(!playChecked());
    // Between the sentences it never reported Ready.
    QCOMPARE(states.count(), 2);
    // A recording engine can list what it was told to say. With any other engine the test settles
    // for its voice, which must be a Chinese one for these sentences.
    if (auto *recording = dynamic_cast<RecordingSpeech *>(reader()->engine()))
        QCOMPARE(recording->said, (QStringList{"你好。", "再见！"}));
    else
        QVERIFY2(reader()->engine()->voiceName().contains(QLatin1String("Chinese")),
                 qPrintable(reader()->engine()->voiceName()));
}

// Three ways to have nothing to say. In the last row the chapter has text, so it also shows that
// an empty selection does not fall back to the chapter.
void TestTextReader::emptyTextLeavesPlayUnchecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("select");
    QTest::newRow("empty chapter") << QString() << kSelection << false;
    QTest::newRow("blank chapter") << QStringLiteral("\n\n  ") << kSelection << false;
    QTest::newRow("no selection") << kText << QString() << true;
}

void TestTextReader::emptyTextLeavesPlayUnchecked()
{
    QFETCH(QString, text);
    QFETCH(QString, selection);
    QFETCH(bool, select);
    makePanel();
    m_panel->setText(text);
    m_panel->setSelectText(selection);
    if (select)
        click("btnSelect");
    click("btnPlay");
    QVERIFY(!playChecked());
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    // The state alone would not reveal a sentence handed over and finished at once, so the list of
    // what was said is checked too where there is one.
    if (auto *recording = dynamic_cast<RecordingSpeech *>(reader()->engine()))
        QVERIFY(recording->said.isEmpty());
}

// Three clicks run through the rates 0.1, 0.2 and back to 0.0. The button's icon is chosen at
// construction and at each click from the theme of that moment, so a change of theme alone leaves
// it as it was.
void TestTextReader::speedsComeBackToNormal()
{
    makePanel();
    auto *speed = child<QPushButton>("btnSpeed");
    QCOMPARE(speed->styleSheet(), QStringLiteral("border:none;image: url(:/res/skin/light/textreader/speed1.svg);"));
    QCOMPARE(reader()->rate(), 0.0);
    // A new theme shows from the next click on.
    CQssManager::instance()->applyStyle(STYLE_DARK);
    QVERIFY(speed->styleSheet().contains(QLatin1String("/light/")));
    // A second panel on the same host. It lives on the stack and is destroyed when the test
    // returns, before cleanup() deletes the host, so the host never deletes it.
    TextReaderWidget madeInTheDark(m_host.get());
    QVERIFY(madeInTheDark.findChild<QPushButton *>(QStringLiteral("btnSpeed"))
                ->styleSheet()
                .contains(QLatin1String("dark/textreader/speed1.svg")));
    const QList<QPair<double, QString>> steps = {{0.1, "dark/textreader/speed2.svg"},
                                                 {0.2, "dark/textreader/speed3.svg"},
                                                 {0.0, "dark/textreader/speed1.svg"}};
    for (const auto &step : steps) {
        click("btnSpeed");
        // An absolute tolerance, because the fuzzy comparison QCOMPARE makes for doubles is
        // relative and of no use against the 0.0 of the last step.
        QVERIFY(qAbs(reader()->rate() - step.first) < 1e-6);
        QVERIFY2(speed->styleSheet().contains(step.second), qPrintable(speed->styleSheet()));
    }
    QCOMPARE(m_panel->speed(), 0);
    CQssManager::instance()->applyStyle(STYLE_GREEN);
    // The fourth click starts the round again at the second speed, now with the green icon.
    click("btnSpeed");
    QVERIFY(speed->styleSheet().contains(QLatin1String("green/textreader/speed2.svg")));
}

void TestTextReader::volumeFollowsSlider_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("volume");
    QTest::newRow("muted") << 0 << 0.0;
    QTest::newRow("full") << 100 << 1.0;
    QTest::newRow("a third") << 33 << 0.33;
}

void TestTextReader::volumeFollowsSlider()
{
    QFETCH(int, value);
    QFETCH(double, volume);
    makePanel();
    // The volume before the slider is touched. After that it is the slider's value over 100, so 33
    // gives 0.33.
    QVERIFY(qAbs(reader()->volume() - 0.5) < 1e-6);
    child<QSlider>("voiceSlider")->setValue(value);
    QVERIFY2(qAbs(reader()->volume() - volume) < 1e-6, qPrintable(QString::number(reader()->volume())));
}

// Minimise and close both hide the panel, but only minimise emits sigHide and leaves the reading
// alone. Close stops it and drops both the text and the selection.
void TestTextReader::minimiseKeepsReadingCloseForgets()
{
    makePanel();
    m_panel->show();
    QSignalSpy hides(m_panel, &TextReaderWidget::sigHide);
    click("btnPlay");
    click("btnMin");
    QCOMPARE(hides.count(), 1);
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Speaking));
    QCOMPARE(reader()->text(), kText);

    m_panel->show();
    click("btn_close");
    // Still 1 from the minimise before: close must not announce itself through sigHide.
    QCOMPARE(hides.count(), 1);
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    QVERIFY(m_panel->spoken().isEmpty());
    // Nothing of the texts is left: with "btnSelect" or without, play has nothing to say.
    m_panel->show();
    click("btnPlay");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    click("btnSelect");
    click("btnPlay");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
}

void TestTextReader::withoutEngineThePanelSaysSo()
{
    SpeechSession::useNoEngine();
    makePanel();
    m_panel->show();
    // The engine is looked for on its own thread: the panel says so once it
    // has answered.
    auto *line = child<QLabel>("labelNoEngine");
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->text(), TextReaderWidget::tr("Reading aloud is not available: no speech engine was found."));
    for (const char *name : {"btnPlay", "btnSelect", "btnSpeed", "voiceSlider", "labelVoice"})
        QVERIFY2(!child<QWidget>(name)->isVisible(), name);
    // Icon and volume are noted before the controls are worked, to show below that neither moves
    // without an engine.
    const QString icon = child<QPushButton>("btnSpeed")->styleSheet();
    const double volume = reader()->volume();
    // The controls are hidden by now, so they are worked through click() and setValue(), which do
    // not need them on the screen.
    child<QPushButton>("btnPlay")->click();
    child<QPushButton>("btnSpeed")->click();
    child<QSlider>("voiceSlider")->setValue(90);
    QVERIFY(!playChecked());
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::BackendError));
    QCOMPARE(m_panel->speed(), 0);
    QCOMPARE(child<QPushButton>("btnSpeed")->styleSheet(), icon);
    QCOMPARE(reader()->volume(), volume);

    // The two window buttons have to go on working without an engine, or the notice could not be
    // put away.
    QSignalSpy hides(m_panel, &TextReaderWidget::sigHide);
    click("btnMin");
    QCOMPARE(hides.count(), 1);
    QVERIFY(!m_panel->isVisible());
    m_panel->show();
    click("btn_close");
    QVERIFY(!m_panel->isVisible());
}

// speech-dispatcher gone in the middle of a reading.
void TestTextReader::engineLostWhileReading()
{
    // Set before makePanel() so that the reader's engine is certain to be a RecordingSpeech; the
    // static_cast below relies on it, and fail() is called on that type.
    CSpeechEngine::setFactory([](QObject *parent) { return new RecordingSpeech(parent); });
    makePanel();
    m_panel->show();
    click("btnPlay");
    QVERIFY(playChecked());
    static_cast<RecordingSpeech *>(reader()->engine())->fail();
    QTRY_VERIFY(child<QLabel>("labelNoEngine")->isVisible());
    QVERIFY(!playChecked());
    QVERIFY(!child<QWidget>("btnPlay")->isVisible());
    // Even when pressed from code, the hidden button must not bring the reader out of its error
    // state.
    child<QPushButton>("btnPlay")->click();
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::BackendError));
}

// The panel closed while the system's engine is still being made: what was
// asked of it meanwhile is dropped with it, and nothing reaches the reader.
void TestTextReader::engineGoneBeforeItStarted()
{
    // Made without a parent and deleted by hand before the event loop has run, so the calls in
    // between reach an engine still starting.
    auto *engine = new CQtSpeechEngine(QString(), nullptr);
    QSignalSpy states(engine, &CSpeechEngine::stateChanged);
    engine->setVolume(0.5);
    engine->say(kText);
    engine->stop();
    // The volume asked for is reported at once, without waiting for the start.
    QCOMPARE(engine->volume(), 0.5);
    delete engine;
    // Gives anything still queued for the deleted engine its chance to arrive; the spy, which
    // outlives the engine, must stay at 0.
    QCoreApplication::processEvents();
    QCOMPARE(states.count(), 0);
}

QUILLORY_TEST_MAIN(TestTextReader)
#include "tst_textreader.moc"
