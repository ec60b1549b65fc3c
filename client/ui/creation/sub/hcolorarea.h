#ifndef HCOLORAREA_H
#define HCOLORAREA_H

#include <QPixmap>
#include <QWidget>

// The colour dialog's hue strip: red at the bottom, round the colour wheel
// to red again at the top, with a triangle marking the chosen hue.
class HColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit HColorArea(QWidget *parent = nullptr);
    ~HColorArea() override;

    // Marks a hue given from outside; reports nothing.
    void setHue(int hue);
    int hue() const { return m_hue; }
    // Where the colour bar begins and how high it is, in the widget.
    static constexpr int kBarTop = 7;
    int barHeight() const { return m_barHeight; }

signals:
    void hueChangedSignal(int hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void paintStrip();
    void pick(int y);

    double m_scale = 1.0;
    int m_barHeight = 256;
    int m_barWidth = 20;
    QPixmap m_strip;
    double m_position = 0.0;
    int m_hue = 0;
};

#endif
