#ifndef CQTSPEECHENGINE_H
#define CQTSPEECHENGINE_H

#include "platform/cspeechengine.h"

// The speech of Qt's text-to-speech module, with the named plug-in (the
// platform's default when empty). Chinese is read with a Chinese voice:
// where the default voice is not one, a Mandarin voice of the engine is
// taken for the life of this object; nothing is stored.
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

private:
    void takeChineseVoice();

    QTextToSpeech *m_speech = nullptr;
};

#endif
