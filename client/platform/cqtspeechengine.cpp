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
    , m_speech(new QTextToSpeech(engine, this))
{
    connect(m_speech, &QTextToSpeech::stateChanged, this, &CSpeechEngine::stateChanged);
    if (m_speech->state() != QTextToSpeech::BackendError)
        takeChineseVoice();
}

CQtSpeechEngine::~CQtSpeechEngine() = default;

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

QTextToSpeech::State CQtSpeechEngine::state() const
{
    return m_speech->state();
}

void CQtSpeechEngine::say(const QString &text)
{
    m_speech->say(text);
}

void CQtSpeechEngine::stop()
{
    m_speech->stop();
}

void CQtSpeechEngine::setRate(double rate)
{
    m_speech->setRate(rate);
}

double CQtSpeechEngine::rate() const
{
    return m_speech->rate();
}

void CQtSpeechEngine::setVolume(double volume)
{
    m_speech->setVolume(volume);
}

double CQtSpeechEngine::volume() const
{
    return m_speech->volume();
}

QString CQtSpeechEngine::voiceName() const
{
    return m_speech->voice().name();
}
