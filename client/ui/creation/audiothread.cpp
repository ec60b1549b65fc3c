#include "ui/creation/audiothread.h"

#include <QThread>

#include "ui/creation/worker.h"

AudioThread::AudioThread()
    : m_worker(new Worker)
{
    QThread *thread = soundThread();
    m_worker->moveToThread(thread);
    connect(thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &AudioThread::setSource, m_worker, &Worker::setSource, Qt::QueuedConnection);
    connect(this, &AudioThread::play, m_worker, &Worker::play, Qt::QueuedConnection);
}

// The worker goes on its own thread, after what was asked of it before.
AudioThread::~AudioThread()
{
    m_worker->deleteLater();
}

QThread *AudioThread::soundThread()
{
    static QThread *thread = [] {
        auto *started = new QThread;
        started->setObjectName(QStringLiteral("typing sounds"));
        started->start(QThread::InheritPriority);
        return started;
    }();
    return thread;
}
