#ifndef WIDGET_BINDWECHAT_H
#define WIDGET_BINDWECHAT_H

#include <QString>
#include <QWidget>

class CTimerButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The page over the sign-in dialog's pages on which an author who signed in
// with WeChat and has no phone number yet binds one: the phone, an SMS code
// texted to it, and "Bind", which completes the sign-in.
class Widget_BindWechat : public QWidget
{
    Q_OBJECT
public:
    // uuid: the sign-in dialog's, for the picture code the SMS request needs.
    Widget_BindWechat(const QString &uuid, QWidget *parent);
    ~Widget_BindWechat() override;

private:
    void buildForm();
    void applyConfirmRule();
    void onPhoneChanged(const QString &text);
    void onCodeChanged();
    void onGetCodeClicked();
    void onCountdownEnded();
    void onConfirmClicked();

    QString m_uuid;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    CTimerButton *m_getCode = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_confirm = nullptr;
};

#endif
