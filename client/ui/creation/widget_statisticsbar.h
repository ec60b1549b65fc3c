#ifndef WIDGET_STATISTICSBAR_H
#define WIDGET_STATISTICSBAR_H

#include <QWidget>

class QLabel;

// The small floating panel at the top right of the editor in full-screen
// mode: time, speed, words and the goal-lock progress.
class Widget_StatisticsBar : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_StatisticsBar(QWidget *parent = nullptr);
    ~Widget_StatisticsBar() override;

    void setTexts(const QString &time, const QString &speed, const QString &words, const QString &lock);
    void setLockVisible(bool visible);

private:
    QLabel *m_time = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_words = nullptr;
    QLabel *m_lock = nullptr;
};

#endif
