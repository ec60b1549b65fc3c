#ifndef WIDGET_TIPS_H
#define WIDGET_TIPS_H

#include <QWidget>

class QLabel;

// The sign-in dialog's toast: one centred line over the page stack, hidden
// again after the display duration.
class widget_tips : public QWidget
{
    Q_OBJECT
public:
    explicit widget_tips(QWidget *parent = nullptr);
    ~widget_tips() override;

    int duration() const { return m_duration; }
    void setDuration(int ms) { m_duration = ms; }
    QString text() const;

public slots:
    void showTips(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_duration = 2000;
    QLabel *m_label = nullptr;
};

#endif
