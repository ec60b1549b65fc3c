#include "ui/creation/audiothread.h"

#include "ui/creation/worker.h"

AudioThread::AudioThread()
    : m_worker(new Worker)
{
    connect(this, &AudioThread::setSource, m_worker, &Worker::setSource, Qt::QueuedConnection);
    connect(this, &AudioThread::play, m_worker, &Worker::play, Qt::QueuedConnection);
}

// The worker goes after what was asked of it before.
AudioThread::~AudioThread()
{
    m_worker->deleteLater();
}
