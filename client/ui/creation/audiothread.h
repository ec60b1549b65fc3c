#ifndef AUDIOTHREAD_H
#define AUDIOTHREAD_H

#include <QObject>
#include <QThread>
#include <QUrl>

class Worker;

// One typing-sound player: a worker with its sound effect on a thread of its
// own, reached only through queued signals, so loading and playing a sound
// never holds up typing.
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
    QThread m_thread;
    Worker *m_worker;
};

#endif
