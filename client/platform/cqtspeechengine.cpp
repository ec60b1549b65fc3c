#include "platform/cqtspeechengine.h"

#include <QVoice>

#include <optional>

namespace {
bool isChinese(const QVoice &voice)
{
    return voice.name().contains(QLatin1String("Chinese"), Qt::CaseInsensitive)
        || voice.name().contains(QLatin1String("Mandarin"), Qt::CaseInsensitive);
}
}

CQtSpeechEngine::CQtSpeechEngine(const QString &engine, QObject *parent)
    : CSpeechEngine(parent)
    , m_home(new QObject)
{
    m_thread.setObjectName(QStringLiteral("speech"));
    m_home->moveToThread(&m_thread);
    m_thread.start();
    onEngineThread([this, engine] { startSpeech(engine); });
}

// The engine goes on its own thread, after whatever was asked of it.
CQtSpeechEngine::~CQtSpeechEngine()
{
    onEngineThread([this] {
        delete m_speech;
        m_speech = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
    delete m_home;
}

void CQtSpeechEngine::onEngineThread(const std::function<void()> &step)
{
    QMetaObject::invokeMethod(m_home, step, Qt::QueuedConnection);
}

// On the engine's thread. Its reports reach this object on its own thread,
// the start among them and in order.
void CQtSpeechEngine::startSpeech(const QString &engine)
{
    m_speech = new QTextToSpeech(engine);
    connect(m_speech, &QTextToSpeech::stateChanged, this, &CQtSpeechEngine::takeState, Qt::QueuedConnection);
    if (m_speech->state() != QTextToSpeech::BackendError)
        takeChineseVoice();
    const Report report{m_speech->state(), m_speech->rate(), m_speech->volume(), m_speech->voice().name()};
    QMetaObject::invokeMethod(this, [this, report] { takeStart(report); }, Qt::QueuedConnection);
}

// The engine's locale may be refused (speech-dispatcher takes no zh_CN),
// but its voices are listed under any locale. espeak-ng names its variants
// of a voice "name+variant": the plain voice is preferred.
void CQtSpeechEngine::takeChineseVoice()
{
    if (m_speech->locale().language() == QLocale::Chinese || isChinese(m_speech->voice()))
        return;
    const QVector<QVoice> voices = m_speech->availableVoices();
    std::optional<QVoice> chosen;
    for (const QVoice &voice : voices) {
        if (!voice.name().contains(QLatin1String("Mandarin"), Qt::CaseInsensitive))
            continue;
        if (!voice.name().contains(QLatin1Char('+'))) {
            chosen = voice;
            break;
        }
        if (!chosen)
            chosen = voice;
    }
    if (chosen)
        m_speech->setVoice(*chosen);
}

// A rate or volume set before the start is already on its way to the engine.
void CQtSpeechEngine::takeStart(const Report &report)
{
    m_started = true;
    if (!m_rateSet)
        m_rate = report.rate;
    if (!m_volumeSet)
        m_volume = report.volume;
    m_voiceName = report.voiceName;
    takeState(report.state);
    emit started();
}

void CQtSpeechEngine::takeState(QTextToSpeech::State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

QTextToSpeech::State CQtSpeechEngine::state() const
{
    return m_state;
}

void CQtSpeechEngine::say(const QString &text)
{
    onEngineThread([this, text] { m_speech->say(text); });
}

void CQtSpeechEngine::stop()
{
    onEngineThread([this] { m_speech->stop(); });
}

// An engine that cannot speak keeps its settings, as Qt's does.
void CQtSpeechEngine::setRate(double rate)
{
    if (m_state == QTextToSpeech::BackendError)
        return;
    m_rate = rate;
    m_rateSet = true;
    onEngineThread([this, rate] { m_speech->setRate(rate); });
}

double CQtSpeechEngine::rate() const
{
    return m_rate;
}

void CQtSpeechEngine::setVolume(double volume)
{
    if (m_state == QTextToSpeech::BackendError)
        return;
    m_volume = volume;
    m_volumeSet = true;
    onEngineThread([this, volume] { m_speech->setVolume(volume); });
}

double CQtSpeechEngine::volume() const
{
    return m_volume;
}

QString CQtSpeechEngine::voiceName() const
{
    return m_voiceName;
}
