/*
 * Plays whole sign-in stories through the dialog: registration, password reset, failing sign-ins
 * and a remembered sign-in that has expired. They run against one local service and one database,
 * so accounts outlive the test that made them and the tests use different phone numbers. init puts
 * the service and the sign-in state back before each test or row. fillSmsPage does the form work
 * that registration and reset share, and restartedToBookshelf initialises the job manager again to
 * see what was remembered. From initTestCase on, log messages are gathered so that a test can
 * search them for secrets.
 */
#include "testmain.h"

#include <QCheckBox>
#include <QMutex>
#include <QSignalSpy>

#include "loginfixture.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/verificationcodelabel.h"
#include "ui/login/dialog_loginmain.h"
#include "ui/login/widget_banner.h"
#include "ui/login/widget_smscodepage.h"
#include "ui/login/widget_tips.h"

namespace {
const QString kUnreachable = QStringLiteral("Cannot reach the writing service. Check the network and try again.");

// Every message of the process, to show what never reaches the log.
QMutex logMutex;
// Guarded by logMutex, as messages can come from any thread. It is not emptied between tests, so a
// search covers all that was gathered so far.
QStringList logged;
// Stays null until qInstallMessageHandler has returned, and a message may reach keepMessage before
// that, hence the null test there.
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // Held for the append alone. The earlier handler runs after this scope, so slow output in
        // one thread does not hold up others that log.
        QMutexLocker lock(&logMutex);
        logged.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The secret as a whole word in a logged message, if any.
QString loggedSecret(const QStringList &secrets)
{
    QMutexLocker lock(&logMutex);
    for (const QString &secret : secrets) {
        // Escaped so that the secret is matched literally. The word boundaries let 1234 be found
        // in "code 1234." but not in 91234. They fit secrets that begin and end with a letter,
        // digit or underscore, such as novel-1x, and an empty secret would match nearly any
        // message, so callers pass real ones.
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(secret)));
        for (const QString &message : qAsConst(logged)) {
            if (message.contains(word))
                return secret + QStringLiteral(" in: ") + message;
        }
    }
    // Empty means that no secret was found; otherwise the result names the secret and the message
    // for the failure text.
    return QString();
}

// The first three end without a usable answer and share one error sentence. The last two are
// answered by the service, whose own message is shown.
enum class Failure { ServiceDown, Stalled, Trickling, Expired, WrongPassword };
}

// Lets the enum travel through QVariant, which addColumn and QFETCH need. It has to stand outside
// the namespace and before the first use as a column.
Q_DECLARE_METATYPE(Failure)

class TestLoginFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void registerThenSignIn_data();
    void registerThenSignIn();
    void resetThenSignInWithNewPassword();
    void signInFailures_data();
    void signInFailures();
    void leavingPageCancelsFillInNotToast();
    void forgottenRememberedSignInSaysExpired();

private:
    // Opens the page from the sign-in page, types the phone and the picture
    // code, asks for the SMS code and types it with the password twice.
    QString fillSmsPage(Dialog_LoginMain &dialog, const char *gotoButton, int index, const QString &phone,
                        const QString &password);
    bool restartedToBookshelf();

    LoginFixture f;
    // Raised for each row of registerThenSignIn, since a number registered by one row is taken in
    // the next.
    int m_nextPhone = 0;
};

void TestLoginFlow::initTestCase()
{
    QVERIFY(f.start());
    // Installed after the start, so what the start itself logs is not gathered.
    previousHandler = qInstallMessageHandler(keepMessage);
}

void TestLoginFlow::init()
{
    f.service->clearFaults();
    // Takes back the code 300 reply of signInFailures, which would otherwise answer the sign-ins
    // of later rows and tests too.
    f.service->setComputedReply(QStringLiteral("/account/login"), nullptr);
    CJobManager::instance()->logout();
    // Set after the logout so that this value is the one that stands. signInFailures relies on it
    // when it checks that a failed sign-in leaves the state alone.
    CUiManager::instance()->setSignInState(CUiManager::kSignInWindow);
}

// Gives the picture code and the SMS code with a space between them, or an empty string when the
// wrong page opened or the label shows another code than the page holds.
QString TestLoginFlow::fillSmsPage(Dialog_LoginMain &dialog, const char *gotoButton, int index, const QString &phone,
                                   const QString &password)
{
    LoginFixture::click(LoginFixture::page(dialog, 0), gotoButton);
    // Another kind of page makes the cast null, which then differs from the expected page and ends
    // the attempt.
    auto *page = qobject_cast<Widget_SmsCodePage *>(LoginFixture::currentPage(dialog));
    if (page != LoginFixture::page(dialog, index))
        return QString();
    // Drawn as the service made it, deciphered under the shared key.
    if (LoginFixture::child<VerificationCodeLabel>(page, "labelCodeV")->code() != page->pictureCode())
        return QString();
    LoginFixture::type(page, "lineEditAccount", phone);
    LoginFixture::type(page, "lineEditCodeV", page->pictureCode());
    // The button comes on only for a whole phone number and the matching picture code, so both are
    // typed first. The service's log can be read right after the click because the click returns
    // with the request answered.
    LoginFixture::click(page, "btnGetCode");
    const QString sms = f.smsCodeFor(phone);
    LoginFixture::type(page, "lineEditCode", sms);
    LoginFixture::type(page, "lineEditPwd", password);
    LoginFixture::type(page, "lineEditPwdV", password);
    return page->pictureCode() + QLatin1Char(' ') + sms;
}

// A fresh start of the job manager on the same database.
bool TestLoginFlow::restartedToBookshelf()
{
    // Answers still under way would otherwise arrive after the state below was reset and mix with
    // those of the new start.
    if (!f.settle())
        return false;
    // The author and the state are emptied first, so a restored sign-in can come only from what
    // init finds in the database and not from leftovers in memory.
    CPublicManager::instance()->authorInfo = TS_Author_Info();
    CUiManager::instance()->setSignInState(CUiManager::kSignInNone);
    if (!CJobManager::instance()->init())
        return false;
    return CUiManager::instance()->signInState() == CUiManager::kSignInRestored;
}

void TestLoginFlow::registerThenSignIn_data()
{
    QTest::addColumn<bool>("autoLogin");
    QTest::newRow("Auto checked") << true;
    QTest::newRow("Auto unchecked") << false;
}

void TestLoginFlow::registerThenSignIn()
{
    QFETCH(bool, autoLogin);
    // The counter is padded to four digits, so 1 gives 13900000001, a full eleven digits.
    const QString phone = QStringLiteral("1390000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0'));
    // For the counter 1 this is novel-1x, exactly the eight characters at which the buttons come
    // on.
    const QString password = QStringLiteral("novel-%1x").arg(m_nextPhone);
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QStringList codes = fillSmsPage(dialog, "btnGotoRegister", 1, phone, password).split(QLatin1Char(' '));
    QCOMPARE(codes.size(), 2);
    QWidget *registration = LoginFixture::page(dialog, 1);
    QCOMPARE(LoginFixture::text(registration, "labelError"), QString());
    LoginFixture::click(registration, "btnRegister");
    // The toast is up as soon as the click returns, while the change to the sign-in page comes
    // later and is waited for below.
    auto *toast = dialog.findChild<widget_tips *>(QStringLiteral("widget_tips"));
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->text(), QStringLiteral("Registration Successful"));

    QWidget *signIn = LoginFixture::page(dialog, 0);
    QVERIFY(QTest::qWaitFor([&] { return LoginFixture::currentPage(dialog) == signIn; }));
    QCOMPARE(LoginFixture::text(signIn, "lineEditAccount"), phone);
    QCOMPARE(LoginFixture::text(signIn, "lineEditPwd"), password);
    QVERIFY(LoginFixture::enabled(signIn, "btnLogin"));

    LoginFixture::child<QCheckBox>(signIn, "checkBoxAuto")->setChecked(autoLogin);
    LoginFixture::click(signIn, "btnLogin");
    QCOMPARE(LoginFixture::text(signIn, "labelError"), QString());
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInRestored);
    QVERIFY(CPublicManager::instance()->authorInfo.uid > 0);
    // Both the registration and the sign-in have run by now, so the password, the picture code and
    // the SMS code have all been sent before the log is searched.
    const QString secret = loggedSecret({password, codes.at(0), codes.at(1)});
    QVERIFY2(secret.isEmpty(), qPrintable(secret));

    // One comparison serves both rows: the restart must restore the sign-in with Auto checked and
    // must not without it.
    QCOMPARE(restartedToBookshelf(), autoLogin);
}

void TestLoginFlow::resetThenSignInWithNewPassword()
{
    const QString phone = QStringLiteral("13911110001");
    QVERIFY(f.createAccount(phone, QStringLiteral("old-password")) > 0);
    const QString password = QStringLiteral("new-password");
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY(!fillSmsPage(dialog, "btnGotoForgetPwd", 2, phone, password).isEmpty());
    LoginFixture::click(LoginFixture::page(dialog, 2), "btnResetPwd");
    QCOMPARE(dialog.findChild<widget_tips *>()->text(), QStringLiteral("Password reset Successful"));
    QWidget *signIn = LoginFixture::page(dialog, 0);
    QVERIFY(QTest::qWaitFor([&] { return LoginFixture::currentPage(dialog) == signIn; }));
    QCOMPARE(LoginFixture::text(signIn, "lineEditAccount"), phone);
    // Unlike after a registration, only the phone is carried over. The button therefore stays off
    // until the new password is typed.
    QCOMPARE(LoginFixture::text(signIn, "lineEditPwd"), QString());
    QVERIFY(!LoginFixture::enabled(signIn, "btnLogin"));

    LoginFixture::type(signIn, "lineEditPwd", password);
    LoginFixture::click(signIn, "btnLogin");
    QCOMPARE(LoginFixture::text(signIn, "labelError"), QString());
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInRestored);
}

void TestLoginFlow::signInFailures_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("error");
    QTest::newRow("service down") << Failure::ServiceDown << kUnreachable;
    QTest::newRow("stalled") << Failure::Stalled << kUnreachable;
    QTest::newRow("trickling past ten seconds") << Failure::Trickling << kUnreachable;
    QTest::newRow("code 300") << Failure::Expired << "sign-in expired";
    QTest::newRow("wrong password") << Failure::WrongPassword << "手机号或密码错误";
}

void TestLoginFlow::signInFailures()
{
    QFETCH(Failure, failure);
    QFETCH(QString, error);
    const QString phone = QStringLiteral("13922220001");
    if (f.smsCodeFor(phone).isEmpty())
        f.createAccount(phone, QStringLiteral("right-password"));
    // Each fault is put in place before the dialog is built and stays until init of the next row
    // clears it, except for the closed port, which is opened again right after the click.
    if (failure == Failure::ServiceDown)
        f.service->refuseConnections();
    if (failure == Failure::Stalled)
        f.service->setFault(QStringLiteral("/account/login"), {ServiceFault::Kind::Stall});
    if (failure == Failure::Trickling)
        f.service->setFault(QStringLiteral("/account/login"), {ServiceFault::Kind::Trickle});
    // The request itself succeeds here; only the code inside the envelope refuses the sign-in.
    if (failure == Failure::Expired)
        f.service->setComputedReply(QStringLiteral("/account/login"), [](const FakeRequest &) {
            return std::optional<FakeReply>(FakeReply::envelope(300, QJsonObject(), QStringLiteral("sign-in expired")));
        });
    Dialog_LoginMain dialog;
    dialog.show();
    // The second dot changes when the carousel leaves its first picture, so the spy tells whether
    // it moved. value(1) gives null instead of reading past the end if there are fewer dots.
    auto *secondDot = dialog.findChild<Widget_Banner *>()->findChildren<QPushButton *>().value(1);
    QSignalSpy carousel(secondDot, &QPushButton::toggled);
    QWidget *signIn = LoginFixture::page(dialog, 0);
    LoginFixture::type(signIn, "lineEditAccount", phone);
    LoginFixture::type(signIn, "lineEditPwd", QStringLiteral("wrong-password"));

    // Returns once the request is answered or given up. Events are handled meanwhile, which is how
    // the carousel can move during this one call.
    LoginFixture::click(signIn, "btnLogin");
    // The first half is true for the other failures, so listenAgain runs only where the port was
    // closed.
    QVERIFY(failure != Failure::ServiceDown || f.service->listenAgain());
    QCOMPARE(LoginFixture::text(signIn, "labelError"), error);
    QCOMPARE(LoginFixture::text(signIn, "lineEditAccount"), phone);
    QCOMPARE(LoginFixture::text(signIn, "lineEditPwd"), QStringLiteral("wrong-password"));
    QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInWindow);
    // The carousel went on while the request waited for its ten seconds.
    if (failure == Failure::Trickling)
        QVERIFY(!carousel.isEmpty());
}

void TestLoginFlow::leavingPageCancelsFillInNotToast()
{
    const QString phone = QStringLiteral("13933330001");
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!fillSmsPage(dialog, "btnGotoRegister", 1, phone, QStringLiteral("password-1")).isEmpty());
    QWidget *registration = LoginFixture::page(dialog, 1);
    // The second click follows at once, so the page is left in the gap between the success and the
    // delayed fill-in.
    LoginFixture::click(registration, "btnRegister");
    LoginFixture::click(registration, "btnGotoLogin");
    auto *toast = dialog.findChild<widget_tips *>();
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->text(), QStringLiteral("Registration Successful"));
    QVERIFY(QTest::qWaitFor([&] { return toast->isHidden(); }));
    // Past the second after which the fill-in would have come.
    QTest::qWait(500);
    QWidget *signIn = LoginFixture::page(dialog, 0);
    QCOMPARE(LoginFixture::currentPage(dialog), signIn);
    QCOMPARE(LoginFixture::text(signIn, "lineEditAccount"), QString());
    QCOMPARE(LoginFixture::text(signIn, "lineEditPwd"), QString());
}

// The service lost the remembered sign-in (its state was made anew): the
// next start asks for a new sign-in and says why.
void TestLoginFlow::forgottenRememberedSignInSaysExpired()
{
    const QString phone = QStringLiteral("13944440001");
    const QString password = QStringLiteral("remembered-password");
    const qint64 uid = f.createAccount(phone, password);
    QVERIFY(uid > 0);
    {
        // The inner scope destroys this dialog before the restart, so the window found further
        // down is one that the program opened itself.
        Dialog_LoginMain dialog;
        QWidget *signIn = LoginFixture::page(dialog, 0);
        LoginFixture::type(signIn, "lineEditAccount", phone);
        LoginFixture::type(signIn, "lineEditPwd", password);
        LoginFixture::child<QCheckBox>(signIn, "checkBoxAuto")->setChecked(true);
        LoginFixture::click(signIn, "btnLogin");
        QCOMPARE(CUiManager::instance()->signInState(), CUiManager::kSignInRestored);
    }
    // Only the service forgets the sign-in. The client's database still holds it, which makes the
    // restart try it.
    f.service->withState([uid](ServiceState &state) { state.expireTokens(uid); });

    // The start first reports the sign-in as restored from the database. The state falls back to
    // the window only when the service has refused it, so that is waited for separately.
    QVERIFY(restartedToBookshelf());
    QVERIFY(QTest::qWaitFor(
        [] { return CUiManager::instance()->signInState() == CUiManager::kSignInWindow; }, 10000));
    Dialog_LoginMain *window = nullptr;
    // The test holds no pointer to this window, so it is looked for among the top-level widgets,
    // passing over other types and hidden dialogs.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *login = qobject_cast<Dialog_LoginMain *>(top); login && login->isVisible())
            window = login;
    }
    QVERIFY(window);
    QCOMPARE(LoginFixture::currentPage(*window), LoginFixture::page(*window, 0));
    QCOMPARE(LoginFixture::text(LoginFixture::page(*window, 0), "labelError"),
             QStringLiteral("Your sign-in has expired. Please sign in again."));
}

QUILLORY_TEST_MAIN(TestLoginFlow)
#include "tst_loginflow.moc"
