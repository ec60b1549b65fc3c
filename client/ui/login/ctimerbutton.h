#ifndef CTIMERBUTTON_H
#define CTIMERBUTTON_H

#include <QPushButton>

class QTimer;

// The button on which a page asks for an SMS code: a click starts a
// 60-second count-down shown on the button; it is back at rest one tick
// after reaching 0.
class CTimerButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    explicit CTimerButton(QWidget *parent = nullptr);
    ~CTimerButton() override;

    bool isCounting() const;
    int remainingSeconds() const { return m_remaining; }
    void reset();

signals:
    void sig_timeout();

private slots:
    void onClicked();
    void onTick();

private:
    void showRemaining();

    QTimer *m_timer = nullptr;
    int m_remaining = kSeconds;
};

#endif
