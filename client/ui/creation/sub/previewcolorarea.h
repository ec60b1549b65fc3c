/*
 * Declares a widget filled with a single colour, black at first, that takes hue, saturation and
 * value through a slot and sends them on through a signal.
 */
#ifndef PREVIEWCOLORAREA_H
#define PREVIEWCOLORAREA_H

#include <QColor>
#include <QWidget>

// The colour dialog's swatch of the chosen colour.
class PreviewColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewColorArea(QWidget *parent = nullptr);
    ~PreviewColorArea() override;

    QColor color() const { return m_color; }

signals:
    void svChangedSignal(int hue, int saturation, int value);

public slots:
    void svChangedSlot(int hue, int saturation, int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
};

#endif
