#ifndef WIDGET_BANNER_H
#define WIDGET_BANNER_H

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPropertyAnimation;
class QPushButton;
class QTimer;

// The sign-in dialog's carousel: every 3000 ms the next picture shows
// through the current one as it fades out; a dot per picture jumps to it.
class Widget_Banner : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Banner(QWidget *parent = nullptr);
    ~Widget_Banner() override;

    void addImage(const QString &path);
    // Once, after the last picture was added.
    void start();

    int currentIndex() const { return m_index; }
    QPixmap outgoingPixmap() const { return m_outgoing; }
    QPixmap incomingPixmap() const { return m_incoming; }

public slots:
    void onImageChangeTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildDots();
    void onDotClicked(int index);

    int m_fadeMs = 1000;
    int m_intervalMs = 3000;
    QStringList m_paths;
    QTimer *m_timer = nullptr;
    int m_index = 0;
    QPixmap m_outgoing;
    QPixmap m_incoming;
    QPropertyAnimation *m_fade = nullptr;
    QButtonGroup *m_dotGroup = nullptr;
    QList<QPushButton *> m_dots;
};

#endif
