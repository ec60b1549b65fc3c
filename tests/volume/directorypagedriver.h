#ifndef DIRECTORYPAGEDRIVER_H
#define DIRECTORYPAGEDRIVER_H

// Finding the directory page's items and driving them with the mouse, as
// an author does: synthetic events sent to the page's widget.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

#include "quickitems.h"
#include "volume/cbookvolumecontroller.h"

namespace directory {

inline QQuickWidget *page()
{
    return qobject_cast<QQuickWidget *>(CBookVolumeController::instance()->widget());
}

using quickitems::findItem;

inline QQuickItem *item(const QString &name)
{
    return findItem(page()->rootObject(), name);
}

inline QPoint centreOf(QQuickItem *target, qreal dx = 0, qreal dy = 0)
{
    const QPointF local(target->width() / 2 + dx, target->height() / 2 + dy);
    return target->mapToScene(local).toPoint();
}

// The point dy pixels below the top of an item, at its horizontal centre.
inline QPoint pointIn(QQuickItem *target, qreal dy)
{
    return target->mapToScene(QPointF(target->width() / 2, dy)).toPoint();
}

// A chapter's row as the author sees it: one item drawing its fill, icon
// and name, with the parts it shows now and then as its children.
inline QQuickItem *chapterRow(int localChapterId)
{
    return item(QStringLiteral("chapter_%1").arg(localChapterId));
}

inline QQuickItem *volumeHeader(int localVolumeId)
{
    return item(QStringLiteral("volume_%1").arg(localVolumeId));
}

inline void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, page()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(page(), &event);
    // The drag attachment delivers its moves through the event loop.
    QCoreApplication::processEvents();
}

// A press, a move in small steps and, when release is set, the release.
inline void dragTo(QPoint from, QPoint to, bool release = true)
{
    sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
        sendMouse(QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::NoButton, Qt::LeftButton);
        QTest::qWait(5);
    }
    if (release)
        sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace directory

#endif
