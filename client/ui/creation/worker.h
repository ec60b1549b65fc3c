#ifndef WORKER_H
#define WORKER_H

#include <QObject>
#include <QUrl>

class QSoundEffect;

// The sound effect of one typing-sound player, reached through the player's
// queued signals; it plays once at its default volume.
class Worker : public QObject
{
    Q_OBJECT
public:
    Worker();
    ~Worker() override;

    QSoundEffect *effect() const { return m_effect; }

public slots:
    void setSource(const QUrl &url);
    void play();

private:
    QSoundEffect *m_effect;
};

#endif
