#ifndef THEMEBUTTON_H
#define THEMEBUTTON_H

#include <QPushButton>

// A swatch of the theme picker: the theme's picture, and while checked a
// dark veil with a tick over it.
class ThemeButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ThemeButton(QWidget *parent = nullptr);

    // The tick a checked swatch shows under a theme: the green theme has
    // its own.
    static QString tickIcon(int style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1.0;
};

#endif
