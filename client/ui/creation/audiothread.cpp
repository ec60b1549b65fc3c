#include "ui/creation/audiothread.h"

#include "ui/creation/worker.h"

AudioThread::AudioThread()
    : m_worker(new Worker)
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &AudioThread::setSource, m_worker, &Worker::setSource, Qt::QueuedConnection);
    connect(this, &AudioThread::play, m_worker, &Worker::play, Qt::QueuedConnection);
    m_thread.start(QThread::InheritPriority);
}

AudioThread::~AudioThread()
{
    m_thread.quit();
    m_thread.wait();
}
