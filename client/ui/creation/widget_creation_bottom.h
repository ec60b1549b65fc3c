#ifndef WIDGET_CREATION_BOTTOM_H
#define WIDGET_CREATION_BOTTOM_H

#include <QWidget>

class QLabel;
class QPushButton;

// The bar under the chapter editor: the chapter's word count (or the
// selection's over it), the typing speed, the writing and idle times with
// their lamps, and the chapter's pay with the button to the pay rate.
class Widget_Creation_Bottom : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Bottom(QWidget *parent = nullptr);
    ~Widget_Creation_Bottom() override;

    // seconds: the length of the countdown shown before the first speed.
    void updateStatus(bool active, int seconds);

signals:
    void sig_openSetMoneyDlg();

protected:
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // How much of their captions the texts carry. As the bar narrows the
    // form's widths give way first, then the captions shorten and at last
    // go, so that every figure stays whole.
    enum class Captions { Form, Full, Short, None };

    void buildForm();
    void hidePay(bool hide);
    void hideStatistics(bool hide);
    void fitCaptions();
    void showTexts(Captions captions);
    int neededWidth() const;

    QWidget *m_bar = nullptr;
    QWidget *m_widgetWord = nullptr;
    QWidget *m_widgetTime = nullptr;
    QLabel *m_labelWord = nullptr;
    QLabel *m_labelSelectWord = nullptr;
    QLabel *m_wordCount = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_writeTime = nullptr;
    QLabel *m_freeTime = nullptr;
    QPushButton *m_writeLamp = nullptr;
    QPushButton *m_freeLamp = nullptr;
    QPushButton *m_setMoney = nullptr;
    QLabel *m_money = nullptr;
    // The length of the countdown before the first speed, as last given.
    int m_countdown = 0;
};

#endif
