#ifndef CRZHEADBUTTON_H
#define CRZHEADBUTTON_H

#include <QPixmap>
#include <QPushButton>

// The bookshelf's round avatar button; while hovered it is shaded and says
// "Edit".
class CRzHeadButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CRzHeadButton(QWidget *parent = nullptr);
    ~CRzHeadButton() override;

    void setImage(const QString &path);
    void setImageSize(int pixels);

    // The DPI factor, set by the owner before the picture.
    double scale = 1.0;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintAvatar();

    QPixmap m_image;
    int m_imageSize = 100;
    bool m_hovered = false;
};

#endif
