#ifndef FLOAT_TIPS_H
#define FLOAT_TIPS_H

#include <QWidget>

class QLabel;

// A small frameless popup label in a speech bubble; its user places and shows
// it, and it closes at the next click outside it, as popups do.
class Float_Tips : public QWidget
{
    Q_OBJECT
public:
    explicit Float_Tips(QWidget *parent = nullptr);
    ~Float_Tips() override;

    void setText(const QString &text);

private:
    void buildForm();

    QLabel *m_label = nullptr;
};

#endif
