#ifndef SVCOLORAREA_H
#define SVCOLORAREA_H

#include <QPixmap>
#include <QWidget>

// The colour dialog's saturation and value square for one hue: white at the
// left to the full hue at the right, darkening to black at the bottom, with
// a ring marking the chosen colour.
class SVColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit SVColorArea(QWidget *parent = nullptr);
    ~SVColorArea() override;

    // Shows a colour given from outside and reports it.
    void setColor(const QColor &color);
    QPoint marker() const;

signals:
    void svChangedSignal(int hue, int saturation, int value);

public slots:
    void hueChangedSlot(int hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void paintColourLayer();
    void pick(const QPoint &at);
    void report();

    double m_scale = 1.0;
    int m_size = 256;
    int m_hue = 0;
    int m_satPos = 0;
    int m_valPos = 0;
    QPixmap m_colourLayer;
    QPixmap m_shadingLayer;
};

#endif
