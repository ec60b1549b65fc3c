#ifndef TEXTREADERBUTTON_H
#define TEXTREADERBUTTON_H

#include <QPushButton>

class QLabel;

// The round button that stands in for the minimised read-aloud panel. Its
// size and look come from the style sheet of the name its owner gives it.
class TextReaderButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TextReaderButton(QWidget *parent = nullptr);
    ~TextReaderButton() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_icon = nullptr;
};

#endif
