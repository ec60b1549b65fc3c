#ifndef CBASETITLEBAR_H
#define CBASETITLEBAR_H

#include <QWidget>

class QLabel;
class QPushButton;

// The title bar of the frameless dialogs: a centred title and a close button
// whose signal the dialogs connect to their reject().
class CBaseTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CBaseTitleBar(QWidget *parent = nullptr);
    ~CBaseTitleBar() override;

    // Also the title of the window the bar belongs to.
    void setTitle(const QString &title);

signals:
    void sig_close();

private:
    void buildForm();

    QLabel *m_title = nullptr;
    QPushButton *m_closeButton = nullptr;
};

#endif
