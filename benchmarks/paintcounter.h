#ifndef PAINTCOUNTER_H
#define PAINTCOUNTER_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>

namespace bench {

// Counts the paints a widget receives, so that a timed round can end at the
// repaint the author sees.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }

    int paints = 0;

    // True once a paint beyond the count `before` came, false after the limit.
    bool waitBeyond(int before, int limitMs = 10000) const
    {
        QElapsedTimer waited;
        waited.start();
        while (paints == before && waited.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return paints > before;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

}

#endif
