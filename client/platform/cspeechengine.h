#ifndef CSPEECHENGINE_H
#define CSPEECHENGINE_H

#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include <functional>

// The system's speech, as the client uses it: say one utterance, stop it,
// its rate and volume. An engine reports Speaking when an utterance begins,
// Ready when it ends or is stopped, BackendError when it cannot speak.
class CSpeechEngine : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<CSpeechEngine *(QObject *parent)>;

    explicit CSpeechEngine(QObject *parent = nullptr);
    ~CSpeechEngine() override;

    virtual QTextToSpeech::State state() const = 0;
    virtual void say(const QString &text) = 0;
    virtual void stop() = 0;
    // -1.0 to 1.0, 0.0 the normal rate.
    virtual void setRate(double rate) = 0;
    virtual double rate() const = 0;
    // 0.0 to 1.0.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    virtual QString voiceName() const = 0;

    // The system's engine unless a factory replaces it; null restores it.
    static CSpeechEngine *create(QObject *parent);
    static void setFactory(const Factory &factory);

signals:
    void stateChanged(QTextToSpeech::State state);
};

#endif
