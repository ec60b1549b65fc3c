#ifndef WIDGET_LOGIN_H
#define WIDGET_LOGIN_H

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in page: phone number and password, "Auto" to be signed in again
// at the next start, and the ways to registration and password reset.
class Widget_Login : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinPasswordLength = 8;

    explicit Widget_Login(QWidget *parent = nullptr);
    ~Widget_Login() override;

    void setAccount(const QString &account, const QString &pwd);
    // A line in the error row, until the author types.
    void showNotice(const QString &text);

signals:
    void sig_toggle(int index);

public slots:
    void onDealLogin();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void onTextChanged();

    QLabel *m_title = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_auto = nullptr;
    QPushButton *m_gotoForget = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_gotoRegister = nullptr;
    QPushButton *m_wechat = nullptr;
    QLabel *m_other = nullptr;
};

#endif
