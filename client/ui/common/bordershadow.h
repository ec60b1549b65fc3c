#ifndef BORDERSHADOW_H
#define BORDERSHADOW_H

#include <QColor>
#include <QObject>

class QWidget;

// Paints a soft shadow band inside the edge of a translucent frameless window,
// before the window paints itself. The widget it is installed on owns it.
class BorderShadow : public QObject
{
    Q_OBJECT
public:
    explicit BorderShadow(QObject *parent = nullptr);
    ~BorderShadow() override;

    // Roundness of the corners in percent, as a rounded rectangle reads it.
    void setRadius(int radius);
    // Replaces a shadow installed on the widget before and becomes the widget's child.
    void installOn(QWidget *widget);
    // Takes the widget's shadow off, if it has one.
    static void removeFrom(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintShadow(QWidget *widget) const;

    QColor m_color = Qt::lightGray;
    int m_width = 10;
    int m_radius = 5;
};

#endif
