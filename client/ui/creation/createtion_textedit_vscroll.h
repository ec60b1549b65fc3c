#ifndef CREATETION_TEXTEDIT_VSCROLL_H
#define CREATETION_TEXTEDIT_VSCROLL_H

#include <QScrollBar>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The chapter text's vertical scroll bar: transparent while the author
// writes, faded in under the pointer or the wheel, faded out two seconds
// after the pointer leaves, and able to glide to a value.
class Createtion_TextEdit_VScroll : public QScrollBar
{
    Q_OBJECT
public:
    explicit Createtion_TextEdit_VScroll(QWidget *parent = nullptr);

    void scrollToValue(int value);
    void stopScroll();
    bool isShown() const { return m_shown; }
    QPropertyAnimation *fade() const { return m_fade; }
    QPropertyAnimation *glide() const { return m_glide; }
    QGraphicsOpacityEffect *opacityEffect() const { return m_opacity; }
    static QString handleColor(int style);
    // Keeps the first `top` and the last `bottom` units of the range the text
    // widget sets out of reach: the page's blank ends can then change without
    // an edit of the document.
    void setHiddenEnds(int top, int bottom);

protected:
    void sliderChange(SliderChange change) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void onTimer();
    void clean();

private:
    void reveal();
    void applySheet();
    void trimRange();

    bool m_hovered = false;
    qint32 m_lastActivity = 0;
    bool m_shown = false;
    QPropertyAnimation *m_fade = nullptr;
    QPropertyAnimation *m_glide = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    int m_fullMinimum = 0;
    int m_fullMaximum = 0;
    int m_hiddenTop = 0;
    int m_hiddenBottom = 0;
    bool m_trimming = false;
};

#endif
