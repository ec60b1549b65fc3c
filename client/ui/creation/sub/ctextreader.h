#ifndef CTEXTREADER_H
#define CTEXTREADER_H

#include <QObject>
#include <QStringList>
#include <QTextToSpeech>

class CSpeechEngine;

// Reads a text aloud a sentence at a time, the next when the engine is done
// with the last. Pausing stops the engine and keeps the sentence; resuming
// says it again from its start. Rate and volume apply from the next
// sentence. The reader reports Ready only at the end of its text or after a
// stop, Speaking while reading, Paused, and BackendError when the engine
// cannot speak. The engine belongs to the reader.
class CTextReader : public QObject
{
    Q_OBJECT
public:
    CTextReader(CSpeechEngine *engine, QObject *parent);
    ~CTextReader() override;

    // The sentences of a text: each ends after 。！？!?… or a line feed;
    // blank ones are left out.
    static QStringList sentencesOf(const QString &text);

    QTextToSpeech::State state() const { return m_state; }
    // Reads the text from its first sentence; an empty text says nothing.
    void say(const QString &text);
    void pause();
    void resume();
    void stop();
    void setRate(double rate);
    double rate() const;
    void setVolume(double volume);
    double volume() const;
    CSpeechEngine *engine() const { return m_engine; }

    // What is being read: the text, and the sentence at which it stands.
    const QString &text() const { return m_text; }
    int sentenceIndex() const { return m_sentence; }
    QString sentence() const { return m_sentences.value(m_sentence); }

signals:
    void stateChanged(QTextToSpeech::State state);

private:
    void onEngineState(QTextToSpeech::State engineState);
    void sayCurrent();
    void report(QTextToSpeech::State state);

    CSpeechEngine *m_engine = nullptr;
    QTextToSpeech::State m_state = QTextToSpeech::Ready;
    QString m_text;
    QStringList m_sentences;
    int m_sentence = 0;
    // The engine has begun the sentence said last: its next Ready ends it.
    // A Ready before the beginning is the late report of an earlier stop.
    bool m_begun = false;
    // The present sentence is not said yet: the engine has a stop to report.
    bool m_waitingForQuiet = false;
};

#endif
