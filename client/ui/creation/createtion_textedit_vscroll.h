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

protected:
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void onTimer();
    void clean();

private:
    void reveal();
    void applySheet();

    bool m_hovered = false;
    qint32 m_lastActivity = 0;
    bool m_shown = false;
    QPropertyAnimation *m_fade = nullptr;
    QPropertyAnimation *m_glide = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
};

#endif
