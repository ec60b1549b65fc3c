/*
 * Opens the read-aloud panel in a real writing window once per theme and judges it by pixels taken
 * from the screen. Each row goes through one panel as it is ready, reading, paused and minimised,
 * then opens a second window with no speech engine and looks at the notice. Drawing happens some
 * time after a click or a change of theme, so most picture checks poll until the expected pixels
 * appear. Theme, engine choice and writing window outlast a row, and cleanup() resets all three.
 */
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "speechsession.h"
#include "testmain.h"
#include "ui/creation/sub/ctextreader.h"
#include "ui/creation/sub/textreaderbutton.h"
#include "ui/creation/sub/textreaderwidget.h"
#include "writingwindow_fixture.h"

namespace {
// One minute, in milliseconds. It bounds the wait for the panel to open and, separately for each
// control, the wait for it to be drawn.
constexpr int kPanelWaitMs = 60000;
}

// The read-aloud panel over the chapter as the display shows it in every
// theme: reading, paused, the round button and the panel without a speech
// engine. With QUILLORY_SHOT_DIR set the pictures are kept there.

class TestTextReaderDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void panelStates_data();
    void panelStates();

private:
    TextReaderWidget *openPanel();
    TextReaderWidget *openPanel(int style, const QColor &background);
    static bool verifyDrawn(TextReaderWidget *panel, const QColor &background);

    SpeechSession m_speech;
    WritingWindowFixture m_fixture;
    // A member because the application keeps only a pointer to an installed translator and does
    // not own it.
    QTranslator m_translator;
};

// A QVERIFY that fails here keeps QtTest from running the rows at all, so they can count on the
// window fixture and the translation.
void TestTextReaderDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    m_speech.start();
    QVERIFY(m_fixture.start());
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestTextReaderDrawing::cleanupTestCase()
{
    m_fixture.finish();
    m_speech.finish();
}

// Also runs when a row stopped at a failed check, with a window open or the engine switched off.
// After a complete row finish() has already been called, so it has to bear being called again.
void TestTextReaderDrawing::cleanup()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    m_fixture.finish();
    m_speech.useDefault();
}

// The background is what the controls must stand out from; the accent is looked for in the play
// button and in the round button.
void TestTextReaderDrawing::panelStates_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("accent");
    QTest::newRow("light") << int(STYLE_LIGHT) << QColor(0xFF, 0xFF, 0xFF) << QColor(0x51, 0xA8, 0xFF);
    QTest::newRow("dark") << int(STYLE_DARK) << QColor(0x2B, 0x2F, 0x33) << QColor(0x5B, 0x8D, 0xEF);
    QTest::newRow("green") << int(STYLE_GREEN) << QColor(0xF4, 0xFA, 0xF6) << QColor(0x60, 0xBF, 0x8F);
    QTest::newRow("kraft") << int(STYLE_KRAFT) << QColor(0xFB, 0xF4, 0xE6) << QColor(0xB0, 0x8A, 0x5B);
}

// The panel over a chapter of a new writing window, drawn in the theme.
TextReaderWidget *TestTextReaderDrawing::openPanel(int style, const QColor &background)
{
    // The theme is applied to a panel already open, so each row also covers the change from light.
    // Failures come back as nullptr, since QVERIFY cannot be used in a function that returns a
    // value.
    TextReaderWidget *panel = openPanel();
    if (!panel)
        return nullptr;
    CQssManager::instance()->applyStyle(style);
    // The theme's background in the empty stretch between the slider and the window buttons.
    auto *panelBackground = panel->findChild<QWidget *>(QStringLiteral("TextReaderWidgetBg"));
    // A point 8 pixels left of "btnMin" at half the panel's height. The button's x is used as a
    // coordinate of panelBackground, so both must count from the same left edge.
    const QPoint stretch(panel->findChild<QWidget *>(QStringLiteral("btnMin"))->x() - 8, panelBackground->height() / 2);
    if (!QTest::qWaitFor([&] { return screenshot(panelBackground).pixelColor(stretch) == background; }))
        return nullptr;
    return panel;
}

TextReaderWidget *TestTextReaderDrawing::openPanel()
{
    // One chapter is enough here. The steps depend on each other: the book must exist before the
    // window opens, and the chapter has its text before the toolbar button is clicked.
    if (!m_fixture.reset(1))
        return nullptr;
    Widget_Creation *window = m_fixture.open(m_fixture.book);
    if (!window)
        return nullptr;
    Widget_Creation_Content *content = window->getContentWidget();
    content->setChapterText(QStringLiteral("天色渐渐暗下来，远处的山只剩下一道淡淡的影子。她合上书，听窗外的雨声。"), true);
    QTest::mouseClick(window->getTopWidget()->findChild<QPushButton *>(QStringLiteral("btnReader")), Qt::LeftButton);
    // The speech engine's first start lists every voice: seconds on a busy
    // machine or under the sanitizers.
    if (!QTest::qWaitFor([content] { return content->readerPanel() && content->readerPanel()->isVisible(); },
                         kPanelWaitMs))
        return nullptr;
    return content->readerPanel();
}

// Every control stands out from the panel's background once the display
// has drawn it.
bool TestTextReaderDrawing::verifyDrawn(TextReaderWidget *panel, const QColor &background)
{
    // More than 10 pixels that contrast with the background count as drawn. The name of a control
    // that fails is logged, as the caller learns only true or false.
    for (const char *name : {"btnPlay", "btnSelect", "btnSpeed", "labelVoice", "voiceSlider", "btnMin", "btn_close"}) {
        auto *widget = panel->findChild<QWidget *>(QLatin1String(name));
        if (!QTest::qWaitFor([&] { return contrastingPixels(screenshot(widget), background) > 10; }, kPanelWaitMs)) {
            qWarning() << name << "is not drawn";
            return false;
        }
    }
    return true;
}

void TestTextReaderDrawing::panelStates()
{
    QFETCH(int, style);
    QFETCH(QColor, background);
    QFETCH(QColor, accent);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    TextReaderWidget *panel = openPanel(style, background);
    QVERIFY(panel);
    auto *play = panel->findChild<QPushButton *>(QStringLiteral("btnPlay"));
    QVERIFY(verifyDrawn(panel, background));
    // The play button's disc in the theme's own colour.
    QVERIFY(holdsColour(screenshot(play), QRect(6, 25, 6, 6), accent));
    // The reference for the button at rest: reading has to look different from it, and pausing has
    // to bring back exactly this picture.
    const QImage ready = screenshot(play);

    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(play->isChecked());
    // The pause picture replaces the play picture.
    QTRY_VERIFY(screenshot(play) != ready);
    keep(screenshot(panel), QStringLiteral("textreader-reading-%1").arg(tag));
    keep(screenshot(panel->window()), QStringLiteral("textreader-window-%1").arg(tag));
    QTest::mouseClick(play, Qt::LeftButton);
    QTRY_COMPARE(screenshot(play), ready);
    keep(screenshot(panel), QStringLiteral("textreader-paused-%1").arg(tag));

    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("btnMin")), Qt::LeftButton);
    // Searched from the panel's parent, because the round button is not inside the panel it stands
    // in for.
    auto *round = panel->parentWidget()->findChild<TextReaderButton *>(QStringLiteral("textReaderBtn"));
    QVERIFY(round->isVisible());
    QCOMPARE(round->size(), QSize(64, 64));
    // On a button 64 pixels wide this square covers x 30 to 33 and y 4 to 7, the middle of the
    // upper edge.
    QTRY_VERIFY(holdsColour(screenshot(round), QRect(30, 4, 4, 4), accent));
    keep(screenshot(round), QStringLiteral("textreader-button-%1").arg(tag));
    QTest::mouseClick(round, Qt::LeftButton);
    // The reading is stopped and the first window closed before the engine is taken away; the
    // second openPanel() then makes a new panel that starts without one.
    panel->stopReading();
    m_fixture.finish();

    SpeechSession::useNoEngine();
    panel = openPanel(style, background);
    QVERIFY(panel);
    auto *line = panel->findChild<QLabel *>(QStringLiteral("labelNoEngine"));
    QTRY_VERIFY(line->isVisible());
    QTRY_VERIFY(contrastingPixels(screenshot(line), background) > 100);
    QVERIFY(line->sizeHint().width() <= line->width() || line->heightForWidth(line->width()) <= line->height());
    keep(screenshot(panel), QStringLiteral("textreader-noengine-%1").arg(tag));
}

QUILLORY_TEST_MAIN(TestTextReaderDrawing)
#include "tst_textreaderdrawing_x11.moc"
