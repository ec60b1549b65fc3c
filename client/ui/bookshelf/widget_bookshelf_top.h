#ifndef WIDGET_BOOKSHELF_TOP_H
#define WIDGET_BOOKSHELF_TOP_H

#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;

// The bookshelf's top bar: the manual sync button with its animation and
// the window buttons.
class Widget_Bookshelf_Top : public QWidget
{
    Q_OBJECT
public:
    // A sync shows its animation at least this long, however fast it ends.
    static constexpr int kMinimumAnimationMs = 2000;

    explicit Widget_Bookshelf_Top(QWidget *parent = nullptr);
    ~Widget_Bookshelf_Top() override;

    void startSyncAnimation();
    void stopSyncAnimation(bool ok);
    void changeSkin();
    void updateMaxButton();
    bool isSyncing() const;

    QPushButton *syncButton() const { return m_sync; }
    QLabel *syncLabel() const { return m_syncLabel; }
    QMovie *movie() const { return m_movie; }
    QPushButton *maxButton() const { return m_max; }

signals:
    // The window buttons; the bookshelf window answers them.
    void sig_minimize();
    void sig_toggleSize();
    void sig_close();

private:
    void buildForm();
    QPushButton *windowButton(const QString &name, bool checkable);
    void endSyncAnimation(bool ok);

    double m_scale = 1.0;
    QPushButton *m_sync = nullptr;
    QLabel *m_syncLabel = nullptr;
    QMovie *m_movie = nullptr;
    QPushButton *m_style = nullptr;
    QPushButton *m_setup = nullptr;
    QPushButton *m_min = nullptr;
    QPushButton *m_max = nullptr;
    QPushButton *m_close = nullptr;
};

#endif
