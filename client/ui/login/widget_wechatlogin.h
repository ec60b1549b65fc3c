#ifndef WIDGET_WECHATLOGIN_H
#define WIDGET_WECHATLOGIN_H

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QWebEngineView;
struct TS_Author_PollingWx;

// The WeChat sign-in window: the writing service's QR page for a nonce of
// its own, and once a second, while the window is shown, a poll asking
// whether the code was scanned and confirmed. The sign-in dialog owns it.
class Widget_WeChatLogin : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_WeChatLogin(QWidget *parent = nullptr);
    ~Widget_WeChatLogin() override;

    // One poll's result, its answer or its failure (status 0).
    void pollingWx(TS_Author_PollingWx &reply);

    QString nonce() const { return m_nonce; }
    bool isPolling() const;
    QWebEngineView *view() const { return m_view; }

signals:
    void sig_toggle(int index);
    // Signed in with a phone number bound.
    void sig_quit();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void loadQrPage();
    void onPollTick();

    QWebEngineView *m_view = nullptr;
    QLabel *m_notice = nullptr;
    QTimer *m_pollTimer = nullptr;
    QString m_nonce;
    // A poll is on its way: the next tick waits for its end.
    bool m_pollOpen = false;
};

#endif
