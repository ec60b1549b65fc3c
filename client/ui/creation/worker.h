#ifndef WORKER_H
#define WORKER_H

#include <QObject>
#include <QUrl>

class QSoundEffect;

// The sound effect of one typing-sound player, living on the player's own
// thread; it plays once at its default volume.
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
