#ifndef AUDIOTHREAD_H
#define AUDIOTHREAD_H

#include <QObject>
#include <QUrl>

class QThread;
class Worker;

// One typing-sound player: a worker with its sound effect off the GUI
// thread, reached only through queued signals, so loading and playing a
// sound never holds up typing. All players share one sound thread: Qt's
// sound effect on PulseAudio aborts inside the sound library when effects
// are driven from several threads at once.
class AudioThread : public QObject
{
    Q_OBJECT
public:
    AudioThread();
    ~AudioThread() override;

    // For looking at the effect's state from outside; plays go through the
    // signals.
    Worker *worker() const { return m_worker; }

signals:
    void setSource(const QUrl &url);
    void play();

private:
    // Started with the first player and running until the process ends,
    // like the players themselves.
    static QThread *soundThread();

    Worker *m_worker;
};

#endif
