#ifndef WIDGET_SMSCODEPAGE_H
#define WIDGET_SMSCODEPAGE_H

#include <QString>
#include <QWidget>

#include "remote/httprecords.h"

class CTimerButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class VerificationCodeLabel;

// What registration and password reset share: a phone number, the picture
// code the service sends enciphered, an SMS code asked for with that
// picture code, a password typed twice, and one action that sends them.
class Widget_SmsCodePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPhoneLength = 11;
    static constexpr int kMinPasswordLength = 8;

    ~Widget_SmsCodePage() override;

    // Fetches, deciphers and draws a new picture code for the dialog's uuid.
    void getCode(const QString &uuid);
    QString pictureCode() const { return m_code; }

signals:
    void sig_toggle(int index);
    void sig_tips(const QString &tips);

protected:
    Widget_SmsCodePage(const QString &title, const char *actionName, const QString &actionText,
                       QWidget *parent);

    // The page's own request with the fields as typed; its reply head.
    virtual T_Http_S send(const QString &phone, const QString &smsCode, const QString &password) = 0;
    virtual QString successText() const = 0;
    // A second after a success, while the page is still shown.
    virtual void fillIn(const QString &phone) = 0;

    // A registration or reset request of the fields as typed.
    template <typename Request>
    static Request accountRequest(const QString &phone, const QString &smsCode, const QString &password)
    {
        Request request;
        request.phone = phone;
        request.code = smsCode;
        request.password = password;
        return request;
    }
    QString passwordText() const;
    // The row of ways to the other pages, "GotoLogin" in it.
    QHBoxLayout *linksRow() const { return m_links; }
    QWidget *content() const { return m_content; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm(const QString &title, const char *actionName, const QString &actionText);
    void applyCodeRule();
    void applyActionRule();
    void showError(const QString &text);
    void onPhoneChanged();
    void onPictureCodeChanged();
    void onActionFieldChanged();
    void onCountdownEnded();
    void onGetCodeClicked();
    void onActionClicked();

    QString m_code;
    QString m_uuid;
    QString m_lastError;

    QWidget *m_content = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_pictureInput = nullptr;
    VerificationCodeLabel *m_picture = nullptr;
    QWidget *m_codeFrame = nullptr;
    QLineEdit *m_smsCode = nullptr;
    CTimerButton *m_getCode = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repeat = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_action = nullptr;
    QPushButton *m_gotoLogin = nullptr;
    QHBoxLayout *m_links = nullptr;
};

#endif
