/*
 * Shows a picture under a movable, resizable clip frame and cuts out the framed part. The picture
 * and the frame each have a settled rectangle and a live one: a mouse move derives the live one
 * from the settled one plus the whole offset since the press, and the release makes it the settled
 * one. Painting uses the live rectangles, while hit tests and clippedImage() use the settled ones.
 * Wheel and pinch both go through changeZoom(), which rescales the fitted picture about its
 * centre. All rectangles are in widget coordinates, and setImage() resets them together with the
 * zoom.
 */
#include "ui/common/imagecliphelper.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"

namespace {

enum class Edge { Left, Top, Right, Bottom };

// After one edge of the frame is pulled back into the area, the frame stays
// square-ish by moving a neighbouring edge by the frame's other dimension.
enum class Follow { TopFromWidth, LeftFromHeight, RightFromHeight, BottomFromWidth };

// One correction: the edge to pull back, and the neighbouring edge that is then recomputed from
// the frame's new size.
struct LimitStep
{
    Edge edge;
    Follow follow;
};

// The corrections for one handle; the second works on the rectangle the first one leaves.
struct HandleLimit
{
    int hit;
    LimitStep first;
    LimitStep second;
};

// Which edges a handle's drag may push out of the area, in the order they are
// pulled back.
const HandleLimit kHandleLimits[] = {
    {ImageClipHelper::HitTopLeft, {Edge::Left, Follow::TopFromWidth}, {Edge::Top, Follow::LeftFromHeight}},
    {ImageClipHelper::HitTop, {Edge::Top, Follow::RightFromHeight}, {Edge::Right, Follow::TopFromWidth}},
    {ImageClipHelper::HitTopRight, {Edge::Right, Follow::TopFromWidth}, {Edge::Top, Follow::RightFromHeight}},
    {ImageClipHelper::HitLeft, {Edge::Left, Follow::BottomFromWidth}, {Edge::Bottom, Follow::LeftFromHeight}},
    {ImageClipHelper::HitBottomLeft, {Edge::Left, Follow::BottomFromWidth}, {Edge::Bottom, Follow::LeftFromHeight}},
    {ImageClipHelper::HitRight, {Edge::Right, Follow::BottomFromWidth}, {Edge::Bottom, Follow::RightFromHeight}},
    {ImageClipHelper::HitBottomRight, {Edge::Right, Follow::BottomFromWidth}, {Edge::Bottom, Follow::RightFromHeight}},
    {ImageClipHelper::HitBottom, {Edge::Bottom, Follow::RightFromHeight}, {Edge::Right, Follow::BottomFromWidth}},
};

// Indexed by setHit() with the hit value less HitTopLeft, so the order must match the hit values:
// the eight handles, then inside, then outside.
const Qt::CursorShape kHitCursors[] = {
    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeHorCursor,
    Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::PointingHandCursor, Qt::ArrowCursor,
};

int edgeOf(const QRect &rect, Edge edge)
{
    switch (edge) {
    case Edge::Left:
        return rect.left();
    case Edge::Top:
        return rect.top();
    case Edge::Right:
        return rect.right();
    case Edge::Bottom:
        return rect.bottom();
    }
    return 0;
}

void setEdge(QRect &rect, Edge edge, int value)
{
    switch (edge) {
    case Edge::Left:
        rect.setLeft(value);
        break;
    case Edge::Top:
        rect.setTop(value);
        break;
    case Edge::Right:
        rect.setRight(value);
        break;
    case Edge::Bottom:
        rect.setBottom(value);
        break;
    }
}

// QRect counts its right and bottom pixels as part of the rectangle, so the recomputed side is one
// pixel longer than the other: with width 100 and bottom 200, top becomes 100 and the height 101.
void follow(QRect &rect, Follow how)
{
    switch (how) {
    case Follow::TopFromWidth:
        rect.setTop(rect.bottom() - rect.width());
        break;
    case Follow::LeftFromHeight:
        rect.setLeft(rect.right() - rect.height());
        break;
    case Follow::RightFromHeight:
        rect.setRight(rect.left() + rect.height());
        break;
    case Follow::BottomFromWidth:
        rect.setBottom(rect.top() + rect.width());
        break;
    }
}

// Pulls one edge back inside the area, checking the area's side of that edge
// first and the opposite side second.
void limitEdge(QRect &rect, const QRect &area, const LimitStep &step)
{
    const bool horizontal = step.edge == Edge::Left || step.edge == Edge::Right;
    const int low = horizontal ? area.left() : area.top();
    const int high = horizontal ? area.right() : area.bottom();
    const bool lowSideFirst = step.edge == Edge::Left || step.edge == Edge::Top;
    // With an area from 0 to 299 and a frame with left -10, right 99 and bottom 199, the left edge
    // is set to 0, the width becomes 100, and TopFromWidth moves the top to 99.
    const int bounds[2] = {lowSideFirst ? low : high, lowSideFirst ? high : low};
    for (int bound : bounds) {
        // Read again on each pass, because the first bound may have moved the edge.
        const int value = edgeOf(rect, step.edge);
        const bool outside = bound == low ? value < low : high < value;
        if (outside) {
            setEdge(rect, step.edge, bound);
            follow(rect, step.follow);
        }
    }
}

// A dragged frame keeps its size and stops at the area's borders.
QRect limitMovedFrame(QRect rect, const QRect &area)
{
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (area.right() < rect.left())
        rect.moveLeft(area.right());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    if (area.bottom() < rect.top())
        rect.moveTop(area.bottom());
    if (rect.right() < area.left())
        rect.moveRight(area.left());
    // Moving the right edge shifts the whole frame: in an area from 0 to 299, a 100 wide frame at
    // left 250 ends at 349 and goes back to left 200. This check follows the ones for the left
    // edge, so a frame wider than the area ends flush with the right border.
    if (area.right() < rect.right())
        rect.moveRight(area.right());
    if (rect.bottom() < area.top())
        rect.moveBottom(area.top());
    if (area.bottom() < rect.bottom())
        rect.moveBottom(area.bottom());
    return rect;
}

QRect centredOn(const QSize &size, const QPoint &centre)
{
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(centre);
    return rect;
}

} // namespace

ImageClipHelper::ImageClipHelper(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    m_handleRadius = int(6 * m_scale);
    // Without tracking, Qt sends no moves while no button is held, and the cursor could not change
    // over the handles.
    setAttribute(Qt::WA_MouseTracking);
    grabGesture(Qt::PinchGesture);
}

ImageClipHelper::~ImageClipHelper() = default;

void ImageClipHelper::setClipType(int clipType)
{
    m_clipType = clipType;
}

int ImageClipHelper::zoom() const
{
    return m_zoom;
}

QRect ImageClipHelper::cropRect() const
{
    return m_cropRect;
}

QRect ImageClipHelper::pictureRect() const
{
    return m_pictureRect;
}

QSize ImageClipHelper::shownSize() const
{
    return m_shownImage.size();
}

int ImageClipHelper::handleRadius() const
{
    return m_handleRadius;
}

void ImageClipHelper::setImage(const QString &path)
{
    // Fitted to the widget's current size, so the widget must have its final size before this
    // call. A 1200 by 600 picture in a 300 by 300 widget becomes 300 by 150. An unreadable file
    // gives a null image, for which clippedImage() returns a null image too.
    m_fittedImage = QImage(path).scaled(width(), height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_shownImage = m_fittedImage;
    m_pictureRect = centredOn(m_shownImage.size(), rect().center());
    m_livePictureRect = m_pictureRect;
    m_zoom = kNormalZoom;
    m_cropRect = centredOn(initialCropSize(), rect().center());
    m_liveCropRect = m_cropRect;
    update();
}

QSize ImageClipHelper::initialCropSize() const
{
    if (m_clipType == 1) {
        // The starting square is no larger than the picture's shorter side: at scale 1 a 300 by
        // 150 picture gets 150 rather than 160.
        const double side = qMin(160 * m_scale, double(qMin(m_fittedImage.width(), m_fittedImage.height())));
        return QSize(int(side), int(side));
    }
    return QSize(int(120 * m_scale), int(160 * m_scale));
}

QVector<QPoint> ImageClipHelper::handleCentres(const QRect &crop) const
{
    const QPoint centre = crop.center();
    // The order is part of the contract: hitAt() adds the index to HitTopLeft to get the hit
    // value.
    return {crop.topLeft(),
            QPoint(centre.x(), crop.top()),
            crop.topRight(),
            QPoint(crop.left(), centre.y()),
            QPoint(crop.right(), centre.y()),
            crop.bottomLeft(),
            QPoint(centre.x(), crop.bottom()),
            crop.bottomRight()};
}

int ImageClipHelper::hitAt(const QPoint &point) const
{
    const QVector<QPoint> centres = handleCentres(m_cropRect);
    const int radiusSquared = m_handleRadius * m_handleRadius;
    for (int i = 0; i < centres.size(); ++i) {
        const QPoint d = point - centres.at(i);
        // Compares squared distances, so no root is needed: with radius 6 an offset of (4, 4)
        // gives 32, within 36, while (5, 4) gives 41 and misses. Handles are tried before the
        // inside of the frame, because their circles overlap it.
        if (d.x() * d.x() + d.y() * d.y() <= radiusSquared)
            return HitTopLeft + i;
    }
    return m_cropRect.contains(point) ? HitInside : HitOutside;
}

void ImageClipHelper::setHit(int hit)
{
    m_hit = hit;
    // The hit set at the press holds for the whole drag, since mouseMoveEvent() looks for a new
    // one only while no button is pressed.
    setCursor(kHitCursors[hit - HitTopLeft]);
}

bool ImageClipHelper::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        pinch(static_cast<QGestureEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void ImageClipHelper::pinch(QGestureEvent *event)
{
    auto *gesture = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture));
    if (!gesture)
        return;
    switch (gesture->state()) {
    case Qt::GestureStarted:
        // A new gesture counts its scale from 1 again, so the value to compare with starts at the
        // normal zoom.
        m_lastPinch = kNormalZoom;
        // While this is set, mouseMoveEvent() leaves the frame and the picture where they are.
        m_pinching = true;
        break;
    case Qt::GestureUpdated: {
        // The total factor covers the whole gesture, so only the difference from the last update
        // is applied: factors 1.2 and then 1.5 give 12 and 15, and the second update adds 3 steps.
        const int value = int(10 * gesture->totalScaleFactor());
        changeZoom(value - m_lastPinch);
        m_lastPinch = value;
        break;
    }
    // Finished and cancelled gestures both end here, and the zoom reached so far stays.
    default:
        m_lastPinch = kNormalZoom;
        m_pinching = false;
        break;
    }
}

void ImageClipHelper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressPos = event->pos();
    setHit(hitAt(event->pos()));
}

void ImageClipHelper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // Until this point the settled rectangles still hold the state at the press, from which each
    // move is computed.
    m_cropRect = m_liveCropRect;
    m_pictureRect = m_livePictureRect;
    update();
}

void ImageClipHelper::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        setHit(hitAt(event->pos()));
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || m_pinching)
        return;
    // Measured from the press and not from the previous move, so a frame stopped at a border
    // follows the pointer again as soon as the pointer comes back.
    m_dx = event->pos().x() - m_pressPos.x();
    m_dy = event->pos().y() - m_pressPos.y();
    // A drag that starts outside the frame moves the picture, with no limit; any other drag moves
    // or resizes the frame, which is kept to the widget.
    if (m_hit == HitOutside)
        m_livePictureRect = m_pictureRect.translated(m_dx, m_dy);
    else
        m_liveCropRect = limitedCrop(m_hit, movedCrop(m_hit, m_dx, m_dy));
    update();
}

// Every handle changes the width and the height by the same number of pixels.
QRect ImageClipHelper::movedCrop(int hit, int dx, int dy) const
{
    QRect crop = m_cropRect;
    switch (hit) {
    case HitTopLeft:
        // The horizontal movement alone drives the corner handles: dx 10 moves both left and top
        // by 10, so a 100 by 100 frame becomes 90 by 90 with its bottom right corner fixed.
        crop.setTopLeft(QPoint(crop.left() + dx, crop.top() + dx));
        break;
    case HitTop:
        // The top handle follows dy and takes the right edge along: dy -10 raises the top by 10
        // and moves the right edge out by 10, while left and bottom stay.
        crop.setTopRight(QPoint(crop.right() - dy, crop.top() + dy));
        break;
    case HitTopRight:
        crop.setTopRight(QPoint(crop.right() + dx, crop.top() - dx));
        break;
    case HitLeft:
    // The side handles share the cases of the bottom corners, so dragging the left or right side
    // moves the bottom edge as well.
    case HitBottomLeft:
        crop.setBottomLeft(QPoint(crop.left() + dx, crop.bottom() - dx));
        break;
    case HitRight:
    case HitBottomRight:
        crop.setBottomRight(QPoint(crop.right() + dx, crop.bottom() + dx));
        break;
    case HitBottom:
        crop.setBottomRight(QPoint(crop.right() + dy, crop.bottom() + dy));
        break;
    default:
        crop.translate(dx, dy);
        break;
    }
    return crop;
}

QRect ImageClipHelper::limitedCrop(int hit, QRect crop) const
{
    // The limit is the widget, not the picture, so the frame may reach beyond the picture's
    // borders.
    const QRect area = rect();
    if (area.contains(crop))
        return crop;
    if (hit == HitInside)
        return limitMovedFrame(crop, area);
    for (const HandleLimit &limit : kHandleLimits) {
        if (limit.hit != hit)
            continue;
        // The order matters: the first step may move the edge that the second one checks.
        limitEdge(crop, area, limit.first);
        limitEdge(crop, area, limit.second);
    }
    return crop;
}

void ImageClipHelper::wheelEvent(QWheelEvent *event)
{
    // One step for each wheel event, however large its delta.
    changeZoom(event->angleDelta().y() > 0 ? 1 : -1);
}

void ImageClipHelper::changeZoom(int steps)
{
    // The zoom counts in tenths of the fitted size; steps beyond either limit are dropped.
    m_zoom = qBound(kMinZoom, m_zoom + steps, kMaxZoom);
    rebuildShownPicture();
}

void ImageClipHelper::rebuildShownPicture()
{
    // Scaled from the fitted picture each time and not from the shown one, so repeated zooming
    // does not add up blur. At zoom 12 a 300 by 150 picture is shown at 360 by 180.
    const int width = qRound(m_fittedImage.width() * m_zoom / 10.0);
    const int height = qRound(m_fittedImage.height() * m_zoom / 10.0);
    m_shownImage = m_fittedImage.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_pictureRect = centredOn(m_shownImage.size(), m_pictureRect.center());
    // The live rectangle has to follow at once, or the new picture would be painted stretched into
    // the old size.
    m_livePictureRect = m_pictureRect;
    update();
}

void ImageClipHelper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), QColor(QStringLiteral("#DCDCDC")));
    painter.drawImage(m_livePictureRect, m_shownImage);
    // A half-transparent black veil dims the whole area; the picture is drawn again below inside
    // the frame, which therefore looks bright.
    painter.fillRect(rect(), QColor(QStringLiteral("#A0000000")));

    const bool green = CQssManager::instance()->currentStyle() == STYLE_GREEN;
    painter.setBrush(QColor(green ? QStringLiteral("#60BF8F") : QStringLiteral("#51A8FF")));
    for (const QPoint &centre : handleCentres(m_liveCropRect))
        painter.drawEllipse(centre, m_handleRadius, m_handleRadius);

    QPainterPath frame;
    // Both sides come from the height, so the shape stays a true circle when resizing has left the
    // width a pixel off.
    if (m_clipType == 1)
        frame.addEllipse(QRect(m_liveCropRect.topLeft(), QSize(m_liveCropRect.height(), m_liveCropRect.height())));
    else
        frame.addRect(m_liveCropRect);
    // Set after the handles are drawn, as it would otherwise cut off the parts of them outside the
    // frame.
    painter.setClipPath(frame);
    painter.drawImage(m_livePictureRect, m_shownImage);
}

QImage ImageClipHelper::clippedImage() const
{
    if (m_cropRect.width() <= 0 || m_cropRect.height() <= 0 || m_shownImage.isNull())
        return QImage();
    // Transparent at first, so the parts of the frame that lie beyond the picture stay transparent
    // in the cut. For clip type 1 the result is the whole rectangle too; the circle exists only on
    // screen.
    QImage cut(m_cropRect.size(), QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    // Moves the frame from widget to picture coordinates: with the picture at (0, 75) and the
    // frame at (75, 75), the cut starts at (75, 0) in the shown picture. Its pixels are those of
    // the zoomed picture, not of the file.
    painter.drawImage(QPoint(0, 0), m_shownImage, m_cropRect.translated(-m_pictureRect.topLeft()));
    return cut;
}
