#ifndef FONTCOLORBUTTON_H
#define FONTCOLORBUTTON_H

#include <QPushButton>

class QLabel;

// The toolbar's font-colour button: a push button with a bar in the chosen
// colour along its bottom.
class FontColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FontColorButton(QWidget *parent = nullptr);
    ~FontColorButton() override;

    // Any colour a style sheet accepts.
    void setColor(const QString &color);

protected:
    void showEvent(QShowEvent *event) override;

private:
    double m_scale = 1.0;
    QLabel *m_colorBar = nullptr;
};

#endif
