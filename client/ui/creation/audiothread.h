#ifndef AUDIOTHREAD_H
#define AUDIOTHREAD_H

#include <QObject>
#include <QUrl>

class Worker;

// One typing-sound player: a worker with its sound effect, reached only
// through queued signals, so that loading and playing a sound happen after
// the key press has been handled and never inside it. The effects stay on
// the GUI thread: Qt's sound effect on PulseAudio, driven from any other
// thread, aborts the program inside the sound library when no sound server
// answers (and when several threads load at once), and the effect does its
// loading and playing on the sound library's own thread anyway.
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
    Worker *m_worker;
};

#endif
