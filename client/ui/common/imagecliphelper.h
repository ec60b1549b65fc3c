#ifndef IMAGECLIPHELPER_H
#define IMAGECLIPHELPER_H

#include <QImage>
#include <QRect>
#include <QWidget>

class QGestureEvent;

// The crop area of the image clipping dialog: the picture fitted into the
// area, a crop frame with eight handles over it, panning outside the frame
// and zooming by wheel or pinch. Everything outside the frame is dimmed.
class ImageClipHelper : public QWidget
{
    Q_OBJECT
public:
    // What a point is on; the handles are numbered clockwise from the top-left
    // corner, row by row.
    enum Hit {
        HitTopLeft = 1,
        HitTop,
        HitTopRight,
        HitLeft,
        HitRight,
        HitBottomLeft,
        HitBottom,
        HitBottomRight,
        HitInside,
        HitOutside,
    };

    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 40;
    static constexpr int kNormalZoom = 10;

    explicit ImageClipHelper(QWidget *parent = nullptr);
    ~ImageClipHelper() override;

    // 1 draws the frame as a circle (head images); any other type as a rectangle.
    void setClipType(int clipType);
    void setImage(const QString &path);
    // The part of the shown picture under the crop frame, at screen size.
    QImage clippedImage() const;

    int zoom() const;
    QRect cropRect() const;
    QRect pictureRect() const;
    QSize shownSize() const;
    int handleRadius() const;
    int hitAt(const QPoint &point) const;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSize initialCropSize() const;
    QVector<QPoint> handleCentres(const QRect &crop) const;
    void setHit(int hit);
    QRect movedCrop(int hit, int dx, int dy) const;
    QRect limitedCrop(int hit, QRect crop) const;
    void changeZoom(int steps);
    void rebuildShownPicture();
    void pinch(QGestureEvent *event);

    QImage m_fittedImage;
    QImage m_shownImage;
    QRect m_pictureRect;
    QRect m_livePictureRect;
    int m_zoom = kNormalZoom;
    int m_dx = 0;
    int m_dy = 0;
    int m_lastPinch = kNormalZoom;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_pinching = false;
    int m_hit = HitOutside;
    QRect m_cropRect;
    QRect m_liveCropRect;
    int m_handleRadius = 6;
    double m_scale = 1.0;
    int m_clipType = 2;
};

#endif
