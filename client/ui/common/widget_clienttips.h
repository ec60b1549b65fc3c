#ifndef WIDGET_CLIENTTIPS_H
#define WIDGET_CLIENTTIPS_H

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

// A toast: a rounded, coloured strip with a small icon and one line of text
// that stays for 1200 ms after the last call and then fades out. Its host
// window creates it hidden and places it.
class Widget_ClientTips : public QWidget
{
    Q_OBJECT
public:
    // How long a toast stays fully visible after the last call.
    static constexpr int kHoldMs = 1200;

    explicit Widget_ClientTips(QWidget *parent = nullptr);
    ~Widget_ClientTips() override;

    // kind: 0 failure, 1 success, 2 a switch turned on, 3 off, 4 and 5
    // information, anything else plain; fadeMs: length of the fade-out.
    void showTips(const QString &text, int kind, int fadeMs);
    void setTipsKind(int look, bool checked);

private:
    void buildForm();
    void showIconOnly(QPushButton *icon);
    void setKindLook(int kind);
    void setBackground(const QString &styleSheet);
    QString themeBackground() const;
    void startFade();
    void onFadeFinished();

    QWidget *m_background = nullptr;
    QPushButton *m_info = nullptr;
    QPushButton *m_info2 = nullptr;
    QPushButton *m_tips = nullptr;
    QLabel *m_text = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QTimer *m_holdTimer = nullptr;
    int m_fadeMs = 0;
    double m_scale = 1.0;
};

#endif
