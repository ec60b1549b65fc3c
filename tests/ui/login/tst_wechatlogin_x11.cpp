/*
 * Drives the WeChat sign-in through its real windows against a local writing service, and checks
 * both what the windows show and what reaches the service. init() signs out and opens the sign-in
 * window; openWeChatWindow() then brings up the QR window, while polls() and scan() read and
 * change the service's side. The tests share m_dialog and the service's fault settings, so
 * cleanup() hides the QR window, brings the service back and lets open requests settle. Tests that
 * end on the bookshelf set m_dialog to null, which keeps cleanup() away from it.
 */
#include "testmain.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <atomic>
#include <chrono>
#include <thread>

#include "loginfixture.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_account.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/login/widget_bindwechat.h"
#include "ui/login/widget_wechatlogin.h"

// The WeChat sign-in as the author meets it: the sign-in window of the
// window manager opens the QR window, the local writing service answers its
// polls and marks the code as scanned, and the sign-in ends on the bookshelf,
// by way of the phone binding for an author without a phone.

namespace {
const QString kPollPath = QStringLiteral("/author/pollingWx");
// Compared word for word with the QR window's notice and the bind page's error label, so a change
// of the program's wording has to be made here too.
const QString kUnreachable = QStringLiteral("Cannot reach the writing service. Check the network and try again.");

// Hidden windows of the same class are passed over and null means none is shown, so QTRY can call
// this until a window appears.
template <typename Window>
Window *visibleWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Window *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

QString pageText(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString &plain) {
        text = plain;
        done = true;
    });
    // The text arrives through the callback, so the event loop has to run here. After ten seconds
    // without it the result is empty, which the caller's check takes for a page that lacks its
    // text.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QString();
    return text;
}

enum class QrFailure { ServiceDown, ServiceError };
}

// Lets the enum be a column of a QTest data table, whose values travel as QVariant.
Q_DECLARE_METATYPE(QrFailure)

class TestWeChatLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void showsTheServicesQrPage();
    void oneOpenPollAlsoWhenSlowOrStopped();
    void hideStopsPollingShowMakesNewNonce();
    void scanSignsInOnce();
    void pollResults_data();
    void pollResults();
    void noQrAddressShowsNotice_data();
    void noQrAddressShowsNotice();
    void phoneBindingCompletesSignIn();

private:
    // The window manager's sign-in window with its WeChat window shown.
    Widget_WeChatLogin *openWeChatWindow();
    int polls() const;
    bool scan(qint64 uid, const QString &nonce);

    LoginFixture f;
    // Set by init(); null after a test that ended on the bookshelf, which tells cleanup() there is
    // no QR window to hide.
    Dialog_LoginMain *m_dialog = nullptr;
    // Runs on through the whole program without a reset, so a test compares it with a value it
    // read earlier.
    int m_failedPolls = 0;
};

void TestWeChatLogin::initTestCase()
{
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QVERIFY(f.start());
    // A refused connection leaves no request at the service, so polls() cannot see it. Failed
    // polls are counted here instead, from the error of the client's reply.
    connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, this, [this](QNetworkReply *reply) {
        if (reply->url().path() == kPollPath && reply->error() != QNetworkReply::NoError)
            ++m_failedPolls;
    });
}

void TestWeChatLogin::init()
{
    f.service->clearFaults();
    f.service->setComputedReply(kPollPath, nullptr);
    // An earlier test may have ended signed in, so the session and the sign-in state go back to
    // the start before the sign-in window opens.
    CJobManager::instance()->logout();
    CUiManager::instance()->setSignInState(CUiManager::kSignInNone);
    CUiManager::instance()->showLoginWindow();
    m_dialog = visibleWindow<Dialog_LoginMain>();
    QVERIFY(m_dialog);
}

// Every poll of the test answered before the next begins.
void TestWeChatLogin::cleanup()
{
    // Hiding stops the polling, so settle() below has only the requests already sent to wait for.
    // The QR window may be gone by now, hence the second check.
    if (m_dialog && m_dialog->weChatLogin())
        m_dialog->weChatLogin()->hide();
    // Needed when a test stopped at a failed check between refuseConnections() and listenAgain().
    if (!f.service->isListening())
        QVERIFY(f.service->listenAgain());
    f.service->setComputedReply(kPollPath, nullptr);
    QVERIFY(f.settle());
}

// The web pages go before the web engine does; the program's end does this
// when its event loop ends, which a test never enters.
void TestWeChatLogin::cleanupTestCase()
{
    // Held by QPointer, so a dialog that is destroyed along with another reads as null, and
    // deleting null does nothing.
    QList<QPointer<Dialog_LoginMain>> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog_LoginMain *>(widget))
            dialogs.append(dialog);
    }
    qDeleteAll(dialogs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Toggles the dialog to page 3, the WeChat window, and waits until it is on screen. Callers check
// for null, which means no window was made or it was not exposed in time.
Widget_WeChatLogin *TestWeChatLogin::openWeChatWindow()
{
    m_dialog->onDealToggle(3);
    Widget_WeChatLogin *window = m_dialog->weChatLogin();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

int TestWeChatLogin::polls() const
{
    int count = 0;
    for (const FakeRequest &request : f.service->requests())
        count += request.path == kPollPath ? 1 : 0;
    return count;
}

// Stands in for the phone that reads the QR code, by marking the nonce directly in the service's
// state. A uid of 0 stands for an author without an account: phoneBindingCompletesSignIn() passes
// it and then finds a new uid above 0.
bool TestWeChatLogin::scan(qint64 uid, const QString &nonce)
{
    int code = 0;
    f.service->withState([&](ServiceState &state) { code = state.scan(uid, nonce).code; });
    return code == ServiceCode::Ok;
}

void TestWeChatLogin::showsTheServicesQrPage()
{
    Widget_WeChatLogin *window = openWeChatWindow();
    QVERIFY(window);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(window->nonce().size(), 32);
    // The page address must carry the window's own nonce, since scan() names the same one to
    // finish the sign-in.
    QTRY_COMPARE_WITH_TIMEOUT(window->view()->url().toString(),
                              f.service->baseUrl() + QStringLiteral("/wx/qr?nonce_str=") + window->nonce(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(pageText(window->view()).contains(QStringLiteral("Confirm this sign-in")), 20000);
    QVERIFY(window->isPolling());
}

// Each poll takes longer than the tick; then the service stops for a few
// failed polls and comes back: polls go on, never two at the service at once.
void TestWeChatLogin::oneOpenPollAlsoWhenSlowOrStopped()
{
    // Shared with the handler, which can still be installed after this function has returned on a
    // failed check. The first counts the polls being answered right now, the second keeps the
    // highest such number.
    auto open = std::make_shared<std::atomic<int>>(0);
    auto most = std::make_shared<std::atomic<int>>(0);
    f.service->setComputedReply(kPollPath, [open, most](const FakeRequest &) {
        const int now = ++*open;
        int seen = most->load();
        // Raises the maximum without a lock. A failed exchange loads the current value into seen,
        // so the loop ends once the stored value is at least now. Two overlapping polls would give
        // now = 2 against seen = 1 and store 2, which fails the comparison with 1 below.
        while (now > seen && !most->compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        --*open;
        return std::optional<FakeReply>();
    });
    Widget_WeChatLogin *window = openWeChatWindow();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 3, 20000);
    QCOMPARE(most->load(), 1);

    const int failedBefore = m_failedPolls;
    f.service->refuseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(m_failedPolls >= failedBefore + 3, 20000);
    QVERIFY(f.service->listenAgain());
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 2, 20000);
    QCOMPARE(most->load(), 1);
    QVERIFY(window->isPolling());
}

void TestWeChatLogin::hideStopsPollingShowMakesNewNonce()
{
    Widget_WeChatLogin *window = openWeChatWindow();
    QVERIFY(window);
    const QString firstNonce = window->nonce();
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, 20000);
    window->hide();
    QVERIFY(!window->isPolling());
    QVERIFY(f.settle());
    // Read only after settle(), because a poll already on its way when the window was hidden may
    // still be counted.
    const int pollsWhenHidden = polls();
    // Past two ticks of the stopped timer.
    QTest::qWait(2500);
    QCOMPARE(polls(), pollsWhenHidden);

    m_dialog->onDealToggle(3);
    // The dialog shows the same window object again, so the new nonce is what sets this attempt
    // apart from the first, and the page must load with it.
    QCOMPARE(m_dialog->weChatLogin(), window);
    QVERIFY(window->isVisible());
    QVERIFY(window->nonce() != firstNonce);
    QTRY_COMPARE_WITH_TIMEOUT(window->view()->url().query(), QStringLiteral("nonce_str=") + window->nonce(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(polls() > pollsWhenHidden, 20000);
}

void TestWeChatLogin::scanSignsInOnce()
{
    const QString phone = QStringLiteral("13966660001");
    const qint64 uid = f.createAccount(phone, QStringLiteral("wechat-password"));
    QVERIFY(uid > 0);
    Widget_WeChatLogin *window = openWeChatWindow();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, 20000);
    QVERIFY(scan(uid, window->nonce()));

    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow<Widget_Bookshelf>(), 20000);
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInRestored);
    QCOMPARE(CPublicManager::instance()->authorInfo.uid, int(uid));
    QVERIFY(!m_dialog->weChatLogin());
    QVERIFY(f.settle());
    // The successful poll has to be the last one; the wait is again longer than two ticks.
    const int pollsSignedIn = polls();
    QTest::qWait(2500);
    QCOMPARE(polls(), pollsSignedIn);
    m_dialog = nullptr;
}

void TestWeChatLogin::pollResults_data()
{
    // Status 0 keeps the window open and polling whatever isBindPhone says. Status 1 closes it,
    // and isBindPhone picks the way on: 1 sends sig_quit, 2 sends sig_toggle for the bind page.
    // Status 2 leaves the window open but ends the polling.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("isBindPhone");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("polling");
    QTest::addColumn<int>("quits");
    QTest::addColumn<int>("toBindPage");
    QTest::newRow("not confirmed") << 0 << 0 << true << true << 0 << 0;
    QTest::newRow("failed poll") << 0 << 1 << true << true << 0 << 0;
    QTest::newRow("signed in, phone bound") << 1 << 1 << false << false << 1 << 0;
    QTest::newRow("signed in, phone missing") << 1 << 2 << false << false << 0 << 1;
    QTest::newRow("ended otherwise") << 2 << 0 << true << false << 0 << 0;
}

// The window alone, its signals unconnected, each record as the window
// manager hands it over.
void TestWeChatLogin::pollResults()
{
    QFETCH(int, status);
    QFETCH(int, isBindPhone);
    QFETCH(bool, open);
    QFETCH(bool, polling);
    QFETCH(int, quits);
    QFETCH(int, toBindPage);
    Widget_WeChatLogin window;
    QSignalSpy quit(&window, &Widget_WeChatLogin::sig_quit);
    QSignalSpy toggle(&window, &Widget_WeChatLogin::sig_toggle);
    // The rows that expect a closed window prove something only if it was on screen before the
    // record came.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TS_Author_PollingWx reply;
    reply.status = status;
    reply.isBindPhone = isBindPhone;
    window.pollingWx(reply);
    QCOMPARE(window.isVisible(), open);
    QCOMPARE(window.isPolling(), polling);
    QCOMPARE(quit.count(), quits);
    QCOMPARE(toggle.count(), toBindPage);
    // The signal's argument is the page number the dialog is to show, here the bind page.
    if (toBindPage)
        QCOMPARE(toggle.first().first().toInt(), 4);
}

void TestWeChatLogin::noQrAddressShowsNotice_data()
{
    QTest::addColumn<QrFailure>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("service down") << QrFailure::ServiceDown << kUnreachable;
    QTest::newRow("service error") << QrFailure::ServiceError << "fault switch";
}

// Without a QR address the notice takes the place of the web view, but the window keeps polling.
void TestWeChatLogin::noQrAddressShowsNotice()
{
    QFETCH(QrFailure, failure);
    QFETCH(QString, reason);
    // The failure has to be in place before the window opens, because opening it is what asks for
    // the QR address.
    if (failure == QrFailure::ServiceDown)
        f.service->refuseConnections();
    else
        f.service->setFault(QStringLiteral("/author/wxCodeLogin"), {ServiceFault::Kind::Code, 500});
    Widget_WeChatLogin *window = openWeChatWindow();
    QVERIFY(window);
    auto *notice = window->findChild<QLabel *>(QStringLiteral("labelNotice"));
    QVERIFY(notice->isVisible());
    QVERIFY(!window->view()->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("The QR code cannot be shown.\n") + reason);
    QVERIFY(window->isPolling());
    // Only the row that refused connections needs this; no poll could reach the service's list
    // otherwise.
    if (!f.service->isListening())
        QVERIFY(f.service->listenAgain());
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, 20000);
}

// A new author without a phone: the bind page over the sign-in pages; an
// unanswered binding says so; the SMS code from the service's log binds the
// phone and the bookshelf comes.
void TestWeChatLogin::phoneBindingCompletesSignIn()
{
    Widget_WeChatLogin *window = openWeChatWindow();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, 20000);
    QVERIFY(scan(0, window->nonce()));
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->bindPhonePage() && m_dialog->bindPhonePage()->isVisible(), 20000);
    QVERIFY(!window->isVisible());
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("loginCloseBtn"))->isVisible());
    const int uid = CPublicManager::instance()->authorInfo.uid;
    QVERIFY(uid > 0);
    QVERIFY(!CPublicManager::instance()->authorInfo.isBindPhone);

    QWidget *page = m_dialog->bindPhonePage();
    const QString phone = QStringLiteral("13977770001");
    LoginFixture::type(page, "lineEditAccount", phone);
    LoginFixture::click(page, "btnGetCode");
    QCOMPARE(LoginFixture::text(page, "labelError"), QString());
    const QString sms = f.smsCodeFor(phone);
    QVERIFY(!sms.isEmpty());
    LoginFixture::type(page, "lineEditCode", sms);

    // Refused only now, after the SMS code has been fetched, so that the binding is the request
    // that fails.
    f.service->refuseConnections();
    LoginFixture::click(page, "btnConfirm");
    QCOMPARE(LoginFixture::text(page, "labelError"), kUnreachable);
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInWindow);
    QVERIFY(f.service->listenAgain());

    // The same code serves again, since the refused request did not reach the service.
    LoginFixture::click(page, "btnConfirm");
    QCOMPARE(LoginFixture::text(page, "labelError"), QString());
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow<Widget_Bookshelf>(), 20000);
    QCOMPARE(CPublicManager::instance()->authorInfo.uid, uid);
    QVERIFY(CPublicManager::instance()->authorInfo.isBindPhone);
    // Starts at -1 so that 0 can only come from createAccount(), which refuses the phone because
    // the binding has already taken it.
    qint64 second = -1;
    f.service->withState([&](ServiceState &state) { second = state.createAccount(phone, QStringLiteral("x"), phone); });
    QCOMPARE(second, qint64(0));
    m_dialog = nullptr;
}

QUILLORY_TEST_MAIN(TestWeChatLogin)
#include "tst_wechatlogin_x11.moc"
