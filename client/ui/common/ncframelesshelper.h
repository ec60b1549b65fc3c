#ifndef NCFRAMELESSHELPER_H
#define NCFRAMELESSHELPER_H

#include <QCursor>
#include <QHash>
#include <QObject>

#include "ui/common/framelesswindowstate.h"

class QMouseEvent;
class QRect;
class QWidget;

// Lets frameless windows be dragged by their body and resized by their
// borders. The helper only watches the events of the windows it serves and
// never consumes one, so the windows' own widgets still see every click.
class NcFramelessHelper : public QObject
{
    Q_OBJECT
public:
    // Width in pixels of the border band that resizes, whatever the DPI.
    static constexpr int kEdgeWidth = 10;

    explicit NcFramelessHelper(QObject *parent = nullptr);
    ~NcFramelessHelper() override;

    void attachWidget(QWidget *window);
    void detachWidget(QWidget *window);
    void setMovable(bool movable);
    void setResizable(bool resizable);

    // The borders of the frame rectangle under a point, both in global coordinates.
    static EdgeFlags edgesAt(const QRect &frame, const QPoint &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPress(FramelessWindowState &state, const QMouseEvent *event);
    void onRelease(FramelessWindowState &state, const QMouseEvent *event);
    void onMove(FramelessWindowState &state, const QPoint &globalPos);
    void resizeToPointer(FramelessWindowState &state, const QPoint &globalPos);
    void updateCursor(FramelessWindowState &state, const QPoint &globalPos);
    void restoreWindow(const FramelessWindowState &state);

    bool m_movable = true;
    bool m_resizable = true;
    QCursor m_windowCursor;
    QHash<QWidget *, FramelessWindowState> m_states;
};

#endif
