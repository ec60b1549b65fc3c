/*
 * Builds the panel and drives a CTextReader from its buttons. The texts handed in are only stored;
 * play() picks one by the state of the select button, remembers it in m_spoken and gives it to the
 * reader. State changes come back through onReaderState(), which keeps the play button in step,
 * and a backend error replaces the controls with a message.
 */
#include "ui/creation/sub/textreaderwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "platform/cspeechengine.h"
#include "ui/creation/sub/ctextreader.h"

namespace {
constexpr int kWidth = 476;
constexpr int kHeight = 78;
constexpr int kOuterMargin = 10;
constexpr double kShadowBlur = 15.0;
constexpr int kPlaySize = 58;
constexpr int kSmallButton = 24;
constexpr int kVoiceIcon = 26;
constexpr int kSliderWidth = 106;
constexpr int kSliderHeight = 12;
constexpr int kInitialVolume = 50;
// The rate of each speed, from the normal one up.
constexpr double kRates[] = {0.0, 0.1, 0.2};
// Must equal the number of entries in kRates, since nextSpeed() uses it to wrap its index.
constexpr int kSpeeds = 3;

QString skinFolder(int style)
{
    // Dark is tested as a bit and so wins over whatever else the style holds; green must match the
    // whole value.
    if (style & STYLE_DARK)
        return QStringLiteral("dark");
    if (style == STYLE_GREEN)
        return QStringLiteral("green");
    return QStringLiteral("light");
}

int scaled(int pixels)
{
    return int(pixels * DPIAdapter::instance()->scale());
}
}

TextReaderWidget::TextReaderWidget(QWidget *parent)
    : QWidget(parent)
    , m_reader(new CTextReader(CSpeechEngine::create(nullptr), this))
{
    setObjectName(QStringLiteral("TextReaderWidget"));
    setWindowTitle(tr("Form"));
    setFixedSize(scaled(kWidth), scaled(kHeight));
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    DPIAdapter::instance()->scaleWidget(m_background);
    CQssManager::instance()->setShadow(m_background, kShadowBlur);
    // The slider got its first value before its signal was connected, so the reader has to be told
    // the volume here.
    m_reader->setVolume(kInitialVolume / 100.0);
    showSpeedIcon();
    connectControls();
    // The signals are connected only now, so an engine that failed during construction is found by
    // asking for the state.
    if (m_reader->state() == QTextToSpeech::BackendError)
        showNoEngine();
}

TextReaderWidget::~TextReaderWidget() = default;

QPushButton *TextReaderWidget::addButton(QWidget *parent, const char *name, int size)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(scaled(size), scaled(size));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void TextReaderWidget::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("TextReaderWidgetBg"));
    outer->addWidget(m_background);
    auto *row = new QHBoxLayout(m_background);
    row->setSpacing(20);
    row->setContentsMargins(20, 0, 20, 0);

    m_controls = new QWidget(m_background);
    m_controls->setObjectName(QStringLiteral("widgetControls"));
    auto *controls = new QHBoxLayout(m_controls);
    controls->setSpacing(20);
    controls->setContentsMargins(0, 0, 0, 0);
    m_play = addButton(m_controls, "btnPlay", kPlaySize);
    // Being checkable, the button flips on each click before play() runs; play() then sets it from
    // the reader's state.
    m_play->setCheckable(true);
    controls->addWidget(m_play);
    auto *choices = new QHBoxLayout;
    choices->setSpacing(20);
    choices->setContentsMargins(10, 0, 0, 0);
    m_select = addButton(m_controls, "btnSelect", kSmallButton);
    m_select->setCheckable(true);
    m_speedButton = addButton(m_controls, "btnSpeed", kSmallButton);
    choices->addWidget(m_select);
    choices->addWidget(m_speedButton);
    controls->addLayout(choices);
    auto *voice = new QHBoxLayout;
    voice->setSpacing(4);
    auto *voiceIcon = new QLabel(m_controls);
    voiceIcon->setObjectName(QStringLiteral("labelVoice"));
    voiceIcon->setFixedSize(scaled(kVoiceIcon), scaled(kVoiceIcon));
    m_volume = new QSlider(Qt::Horizontal, m_controls);
    m_volume->setObjectName(QStringLiteral("voiceSlider"));
    m_volume->setFixedSize(scaled(kSliderWidth), scaled(kSliderHeight));
    m_volume->setRange(0, 100);
    m_volume->setValue(kInitialVolume);
    m_volume->setCursor(Qt::PointingHandCursor);
    voice->addWidget(voiceIcon);
    voice->addWidget(m_volume);
    controls->addLayout(voice);
    row->addWidget(m_controls);

    // Shares the row with the controls and stays hidden until showNoEngine() swaps the two.
    m_noEngine = new QLabel(tr("Reading aloud is not available: no speech engine was found."), m_background);
    m_noEngine->setObjectName(QStringLiteral("labelNoEngine"));
    m_noEngine->setWordWrap(true);
    m_noEngine->hide();
    row->addWidget(m_noEngine, 1);
    row->addStretch();

    auto *window = new QHBoxLayout;
    window->setSpacing(10);
    window->setContentsMargins(0, 0, 0, 0);
    m_min = addButton(m_background, "btnMin", kSmallButton);
    m_close = addButton(m_background, "btn_close", kSmallButton);
    window->addWidget(m_min);
    window->addWidget(m_close);
    row->addLayout(window);
}

void TextReaderWidget::connectControls()
{
    connect(m_reader, &CTextReader::stateChanged, this, &TextReaderWidget::onReaderState);
    connect(m_play, &QPushButton::clicked, this, &TextReaderWidget::play);
    connect(m_select, &QPushButton::clicked, this, &TextReaderWidget::switchSelection);
    connect(m_speedButton, &QPushButton::clicked, this, &TextReaderWidget::nextSpeed);
    // The slider's 0 to 100 becomes 0.0 to 1.0 for the reader.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { m_reader->setVolume(value / 100.0); });
    // Minimising leaves the reader alone, so reading goes on while the panel is hidden; closing
    // goes through stopReading() instead.
    connect(m_min, &QPushButton::clicked, this, [this] {
        emit sigHide();
        hide();
    });
    connect(m_close, &QPushButton::clicked, this, &TextReaderWidget::closePanel);
}

void TextReaderWidget::setText(const QString &text)
{
    m_text = text;
}

void TextReaderWidget::setSelectText(const QString &text)
{
    m_selection = text;
}

void TextReaderWidget::stopReading()
{
    m_reader->stop();
    m_text.clear();
    m_selection.clear();
    m_spoken.clear();
}

void TextReaderWidget::onReaderState(QTextToSpeech::State state)
{
    if (state == QTextToSpeech::BackendError)
        showNoEngine();
    // A pause leaves the button as it is here, and play() unchecks it after its own pause. Ready
    // and the error state both uncheck it.
    if (state == QTextToSpeech::Speaking)
        m_play->setChecked(true);
    else if (state != QTextToSpeech::Paused)
        m_play->setChecked(false);
}

// One button serves for start, pause and resume, so the reader's state decides what a click means.
// The text is chosen when a reading starts, so texts set later wait for the next start.
void TextReaderWidget::play()
{
    switch (m_reader->state()) {
    case QTextToSpeech::Ready:
        m_spoken = m_select->isChecked() ? m_selection : m_text;
        m_reader->say(m_spoken);
        break;
    case QTextToSpeech::Speaking:
        m_reader->pause();
        break;
    case QTextToSpeech::Paused:
        // Whole-chapter reading resumes even if the chapter text has changed since. In selection
        // mode it resumes only if the selection is still the text being read: pause in one
        // sentence, select another, and play starts the new one from its beginning.
        if (!m_select->isChecked() || m_selection == m_spoken) {
            m_reader->resume();
            break;
        }
        m_reader->stop();
        m_spoken = m_selection;
        m_reader->say(m_spoken);
        break;
    case QTextToSpeech::BackendError:
        break;
    }
    // A click toggles the button itself; it shows only what the reader does.
    m_play->setChecked(m_reader->state() == QTextToSpeech::Speaking);
}

void TextReaderWidget::switchSelection()
{
    // The text source has just changed, so the old reading is ended instead of being left for
    // play() to resume. The button is already flipped when this runs, and play() reads it at the
    // next click.
    m_reader->stop();
    m_spoken.clear();
}

void TextReaderWidget::nextSpeed()
{
    if (m_reader->state() == QTextToSpeech::BackendError)
        return;
    // Steps through 0, 1, 2 and back to 0, which gives the rates 0.0, 0.1, 0.2 and 0.0 again.
    m_speed = (m_speed + 1) % kSpeeds;
    m_reader->setRate(kRates[m_speed]);
    showSpeedIcon();
}

void TextReaderWidget::showSpeedIcon()
{
    // The icon files count from 1, so index 2 shows speed3.svg. The skin is looked up on each
    // call, so a skin changed in between shows at the next speed change.
    m_speedButton->setStyleSheet(QStringLiteral("border:none;image: url(:/res/skin/%1/textreader/speed%2.svg);")
                                     .arg(skinFolder(CQssManager::instance()->currentStyle()))
                                     .arg(m_speed + 1));
}

void TextReaderWidget::closePanel()
{
    stopReading();
    hide();
}

void TextReaderWidget::showNoEngine()
{
    // Nothing in this class brings the controls back, so the message stays for the life of the
    // panel. A second call changes nothing.
    m_controls->hide();
    m_controls->setEnabled(false);
    m_noEngine->show();
}
