/*
 * Plays one sound effect, a child object that follows the worker between threads.
 */
#include "ui/creation/worker.h"

#include <QSoundEffect>

Worker::Worker()
    : m_effect(new QSoundEffect(this))
{
}

Worker::~Worker() = default;

void Worker::setSource(const QUrl &url)
{
    m_effect->setSource(url);
}

void Worker::play()
{
    m_effect->play();
}
