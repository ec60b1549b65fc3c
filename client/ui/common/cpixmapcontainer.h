#ifndef CPIXMAPCONTAINER_H
#define CPIXMAPCONTAINER_H

#include <QPixmap>
#include <QRect>
#include <QWidget>

// Shows a picture the way a cover fills its frame: scaled to cover the whole
// widget, centred, the overhang cropped.
class CPixmapContainer : public QWidget
{
    Q_OBJECT
public:
    explicit CPixmapContainer(QWidget *parent = nullptr);
    ~CPixmapContainer() override;

    // A path that cannot be loaded, the empty one among them, removes the picture.
    void setPixmapPath(const QString &path);

    QSize scaledSize() const;
    QRect sourceRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateCover();

    QPixmap m_source;
    QPixmap m_scaled;
    QRect m_sourceRect;
};

#endif
