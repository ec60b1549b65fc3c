/*
 * Splits a text into sentences and gives them to the speech engine one by one, stepping forward on
 * the engine's state reports. Calls from outside set the reader's own state, while onEngineState
 * takes the reports and moves on through sayCurrent. Two flags shared by both sides tell the end
 * of a sentence from the late report of an earlier stop, so pause and stop clear them before they
 * stop the engine.
 */
#include "ui/creation/sub/ctextreader.h"

#include "platform/cspeechengine.h"

namespace {
bool endsSentence(QChar c)
{
    static const QString kEnds = QStringLiteral("。！？!?…\n");
    return kEnds.contains(c);
}
}

CTextReader::CTextReader(CSpeechEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    m_engine->setParent(this);
    connect(m_engine, &CSpeechEngine::stateChanged, this, &CTextReader::onEngineState);
    // The connection brings later changes, so a failure the engine already had is read here.
    if (m_engine->state() == QTextToSpeech::BackendError)
        m_state = QTextToSpeech::BackendError;
}

CTextReader::~CTextReader() = default;

QStringList CTextReader::sentencesOf(const QString &text)
{
    QStringList sentences;
    QString current;
    // For "Hi!? Yes" the loop passes over "!" because "?" follows, closes "Hi!?" at the "?", and
    // closes "Yes" at the last character though no mark ends it.
    for (int i = 0; i < text.size(); ++i) {
        current += text.at(i);
        const bool last = i + 1 == text.size();
        // A run of closing marks ("！？", "……") stays with its sentence.
        if (!last && (!endsSentence(text.at(i)) || endsSentence(text.at(i + 1))))
            continue;
        if (!current.trimmed().isEmpty())
            sentences.append(current.trimmed());
        current.clear();
    }
    return sentences;
}

void CTextReader::say(const QString &text)
{
    if (m_state == QTextToSpeech::BackendError)
        return;
    // A reading under way ends first, even if the new text then proves blank; listeners get Ready
    // before the new Speaking.
    if (m_state != QTextToSpeech::Ready)
        stop();
    const QStringList sentences = sentencesOf(text);
    if (sentences.isEmpty())
        return;
    m_text = text;
    m_sentences = sentences;
    m_sentence = 0;
    sayCurrent();
    report(QTextToSpeech::Speaking);
}

void CTextReader::pause()
{
    if (m_state != QTextToSpeech::Speaking)
        return;
    // The state is still Speaking while the engine stops. With m_begun cleared, a Ready sent from
    // inside that call does not advance to the next sentence.
    m_begun = false;
    m_waitingForQuiet = false;
    m_engine->stop();
    report(QTextToSpeech::Paused);
}

void CTextReader::resume()
{
    if (m_state != QTextToSpeech::Paused)
        return;
    sayCurrent();
    report(QTextToSpeech::Speaking);
}

void CTextReader::stop()
{
    if (m_state == QTextToSpeech::BackendError)
        return;
    m_begun = false;
    m_waitingForQuiet = false;
    m_engine->stop();
    m_text.clear();
    m_sentences.clear();
    m_sentence = 0;
    report(QTextToSpeech::Ready);
}

void CTextReader::setRate(double rate)
{
    m_engine->setRate(rate);
}

double CTextReader::rate() const
{
    return m_engine->rate();
}

void CTextReader::setVolume(double volume)
{
    m_engine->setVolume(volume);
}

double CTextReader::volume() const
{
    return m_engine->volume();
}

// An engine still speaking was stopped a moment ago and has not said so
// yet: its report would come after the new sentence began and end it. The
// sentence waits for that report.
void CTextReader::sayCurrent()
{
    m_begun = false;
    m_waitingForQuiet = m_engine->state() == QTextToSpeech::Speaking;
    if (!m_waitingForQuiet)
        m_engine->say(sentence());
}

void CTextReader::onEngineState(QTextToSpeech::State engineState)
{
    if (engineState == QTextToSpeech::BackendError) {
        m_begun = false;
        m_waitingForQuiet = false;
        report(QTextToSpeech::BackendError);
        return;
    }
    if (m_state != QTextToSpeech::Speaking)
        return;
    if (m_waitingForQuiet) {
        if (engineState == QTextToSpeech::Ready)
            sayCurrent();
        return;
    }
    if (engineState == QTextToSpeech::Speaking) {
        m_begun = true;
        return;
    }
    if (engineState != QTextToSpeech::Ready || !m_begun)
        return;
    if (m_sentence + 1 < m_sentences.size()) {
        ++m_sentence;
        sayCurrent();
        return;
    }
    // After the last sentence, stop also clears the text and the index before Ready is reported.
    stop();
}

void CTextReader::report(QTextToSpeech::State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
