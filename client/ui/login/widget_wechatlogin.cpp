/*
 * Signs in by a QR code shown in a web view. Opening the window creates a nonce, loads the page
 * for it and starts the timer; ticks then send polls carrying that nonce. A poll's outcome has to
 * be handed back through pollingWx(), which lets the next tick poll again or, once confirmed,
 * stops the timer and signals where to go. m_pollOpen ties the two halves together.
 */
#include "ui/login/widget_wechatlogin.h"

#include <QDebug>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_account.h"
#include "ui/login/loginreplytext.h"

namespace {
constexpr int kPollMs = 1000;
constexpr int kWidth = 636;
constexpr int kHeight = 660;
constexpr int kNotConfirmed = 0;
constexpr int kPhoneBound = 1;
constexpr int kPhoneMissing = 2;
constexpr int kBindPhonePage = 4;
}

Widget_WeChatLogin::Widget_WeChatLogin(QWidget *parent)
    : QWidget(parent)
    , m_pollTimer(new QTimer(this))
{
    buildForm();
    m_pollTimer->setInterval(kPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &Widget_WeChatLogin::onPollTick);
}

Widget_WeChatLogin::~Widget_WeChatLogin() = default;

void Widget_WeChatLogin::buildForm()
{
    setObjectName(QStringLiteral("Widget_WeChatLogin"));
    setFixedSize(kWidth, kHeight);
    setWindowTitle(tr("WeChat Login"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Widget_WeChatLogin_Bg"));
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *page = new QVBoxLayout;
    page->setObjectName(QStringLiteral("layoutH5"));
    column->addLayout(page, 1);

    m_view = new QWebEngineView(background);
    m_view->setObjectName(QStringLiteral("qrView"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setZoomFactor(DPIAdapter::instance()->scale());
    m_notice = new QLabel(background);
    m_notice->setObjectName(QStringLiteral("labelNotice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    // View and notice share one place in the layout; loadQrPage() shows one and hides the other.
    m_notice->hide();
    page->addWidget(m_view);
    page->addWidget(m_notice);
}

bool Widget_WeChatLogin::isPolling() const { return m_pollTimer->isActive(); }

// A restore from the minimised state is no new show: the QR code the author
// may be scanning stays.
void Widget_WeChatLogin::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Set before loadQrPage() and the first tick, since both send it; a new value ties the
        // polls to the page loaded now.
        m_nonce = md5HexLatin1(QUuid::createUuid().toString());
        loadQrPage();
        // The first poll goes out a full interval after the show, not at once.
        m_pollTimer->start();
    }
    QWidget::showEvent(event);
}

void Widget_WeChatLogin::hideEvent(QHideEvent *event)
{
    // Minimising sends a spontaneous hide event, so polling goes on while the window is minimised.
    if (!event->spontaneous())
        m_pollTimer->stop();
    QWidget::hideEvent(event);
}

// A sign-in by QR code is always remembered for the next start.
void Widget_WeChatLogin::loadQrPage()
{
    TC_Author_WxCodeLogin request;
    request.nonceStr = m_nonce;
    TS_Author_WxCodeLogin reply;
    CJobManager::instance()->author_wxCodeLoginRemember(request, reply, true);
    // A failed reply and a successful one without a url both end as an empty address and share the
    // branch below.
    const QUrl address = reply.head.code == kReplySuccess ? QUrl(reply.url) : QUrl();
    if (address.isEmpty()) {
        qDebug() << "get wechat url error";
        // Polling goes on: the nonce is known to the service all the same.
        QString notice = tr("The QR code cannot be shown.");
        const QString reason = loginReplyText(reply.head);
        if (!reason.isEmpty())
            notice += QLatin1Char('\n') + reason;
        m_notice->setText(notice);
        m_view->hide();
        m_notice->show();
        return;
    }
    m_notice->hide();
    m_view->show();
    m_view->load(address);
}

// One poll at a time: overlapping polls would each sign the author in
// again on the same scan.
void Widget_WeChatLogin::onPollTick()
{
    if (m_pollOpen || m_nonce.isEmpty())
        return;
    TC_Author_PollingWx request;
    request.custom.jobType = WriteJob_PollingWx;
    request.nonceStr = m_nonce;
    qDebug() << "------author_pollingWx-------";
    // Set before the call, so that a reply delivered during it is not overwritten. Only
    // pollingWx() resets the flag: a failed poll must be reported there too, or later ticks send
    // nothing, even after the window is reopened.
    m_pollOpen = true;
    CJobManager::instance()->author_pollingWx(request);
}

void Widget_WeChatLogin::pollingWx(TS_Author_PollingWx &reply)
{
    m_pollOpen = false;
    qDebug() << "pollingWx:" << reply.status << reply.isBindPhone;
    // The timer keeps running, so the next tick asks again; a failure reported with status 0 takes
    // this way as well.
    if (reply.status == kNotConfirmed)
        return;
    // Stopped before the signals go out, so no further poll starts while their receivers act.
    m_pollTimer->stop();
    if (reply.isBindPhone == kPhoneBound) {
        close();
        // Emitted last: this window does nothing more after the receiver has acted.
        emit sig_quit();
    } else if (reply.isBindPhone == kPhoneMissing) {
        emit sig_toggle(kBindPhonePage);
        close();
    }
}
