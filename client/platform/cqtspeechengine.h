#ifndef CQTSPEECHENGINE_H
#define CQTSPEECHENGINE_H

#include <QThread>

#include <functional>

#include "platform/cspeechengine.h"

// The speech of Qt's text-to-speech module, with the named plug-in (the
// platform's default when empty). Chinese is read with a Chinese voice:
// where the default voice is not one, a Mandarin voice of the engine is
// taken for the life of this object; nothing is stored.
//
// Making the system's engine takes seconds (speech-dispatcher is reached
// and lists its voices), so it is made and driven on a thread of its own:
// what is asked of it before it is ready waits in order, and state, rate,
// volume and voice are what it last reported. Until it has started it
// reports Ready; one that cannot speak then reports BackendError.
class CQtSpeechEngine : public CSpeechEngine
{
    Q_OBJECT
public:
    CQtSpeechEngine(const QString &engine, QObject *parent);
    ~CQtSpeechEngine() override;

    QTextToSpeech::State state() const override;
    void say(const QString &text) override;
    void stop() override;
    void setRate(double rate) override;
    double rate() const override;
    void setVolume(double volume) override;
    double volume() const override;
    QString voiceName() const override;

    // Whether the engine has been made and has said whether it can speak.
    bool isStarted() const { return m_started; }

signals:
    void started();

private:
    struct Report
    {
        QTextToSpeech::State state = QTextToSpeech::Ready;
        double rate = 0.0;
        double volume = 1.0;
        QString voiceName;
    };

    void onEngineThread(const std::function<void()> &step);
    void startSpeech(const QString &engine);
    void takeChineseVoice();
    void takeStart(const Report &report);
    void takeState(QTextToSpeech::State state);

    QThread m_thread;
    QObject *m_home = nullptr;
    // Made, used and deleted on the engine's thread only.
    QTextToSpeech *m_speech = nullptr;

    bool m_started = false;
    QTextToSpeech::State m_state = QTextToSpeech::Ready;
    double m_rate = 0.0;
    double m_volume = 1.0;
    bool m_rateSet = false;
    bool m_volumeSet = false;
    QString m_voiceName;
};

#endif
