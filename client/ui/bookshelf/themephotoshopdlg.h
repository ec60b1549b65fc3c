#ifndef THEMEPHOTOSHOPDLG_H
#define THEMEPHOTOSHOPDLG_H

#include <QDialog>

class CBaseTitleBar;
class QAbstractButton;
class QButtonGroup;
class QGraphicsEffect;
class QImage;
class QLabel;
class QPushButton;
class QSlider;

// The effect dialog of the custom theme: shows the author's picture with
// one of four effects (none, opacity, blur, colour) and saves the result as
// the custom theme's picture "data/img/theme.png" of the program folder.
// Accepted only once that picture is written.
class ThemePhotoshopDlg : public QDialog
{
    Q_OBJECT
public:
    enum Effect { Original = 0, Opacity = 1, Blur = 2, Colour = 3 };

    explicit ThemePhotoshopDlg(QWidget *parent = nullptr);
    ~ThemePhotoshopDlg() override;

    void setImage(const QString &path);
    static QString themePicturePath();
    // The picture with the effect the preview shows, at full size; null
    // when the picture cannot be read.
    QImage renderedImage() const;
    QGraphicsEffect *previewEffect() const;

private:
    void buildForm();
    QSlider *newSlider(const QString &name, int minimum, int maximum, int page, int value);
    void switchEffect(QAbstractButton *button);
    void showOnlySlider(QSlider *slider);
    void save();
    QGraphicsEffect *copyOfEffect() const;

    double m_scale = 1.0;
    QString m_path;
    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QSlider *m_opacity = nullptr;
    QSlider *m_blur = nullptr;
    QSlider *m_colour = nullptr;
    QButtonGroup *m_effects = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

#endif
