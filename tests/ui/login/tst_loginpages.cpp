/*
 * Pins down the small rules of the login widgets: when buttons come on, what fields accept, which
 * error is shown, how the count-down ends and how the carousel turns. Most tests build one page
 * without the dialog and drive it with real key presses and clicks. Answers come from the local
 * service, or from a prepared reply put in place of its picture-code reply. init removes that
 * reply and restores the client key before each row, so a row may change both. Count-downs are
 * advanced by tick, without waiting for the clock.
 */
#include "testmain.h"

#include <QCheckBox>
#include <QImage>
#include <QSignalSpy>
#include <QUuid>

#include "common/picturecode.h"
#include "loginfixture.h"
#include "ui/common/verificationcodelabel.h"
#include "ui/login/ctimerbutton.h"
#include "ui/login/widget_banner.h"
#include "ui/login/widget_bindwechat.h"
#include "ui/login/widget_forgetpwd.h"
#include "ui/login/widget_login.h"
#include "ui/login/widget_register.h"
#include "ui/login/widget_tips.h"

namespace {
// Eleven digits, the length at which the code buttons come on. left(10) gives the number just too
// short, and 138000000012 cut to eleven digits gives this one again.
const QString kPhone = QStringLiteral("13800000001");
const QString kUnreachable = QStringLiteral("Cannot reach the writing service. Check the network and try again.");
// Made with: echo -n Ab3x | openssl enc -aes-128-ecb -K <hex of the test key> -nosalt -base64
const QString kAb3x = QStringLiteral("zIATlcFVDtcXhkMr2tQ2tw==");
// Five characters, one more than the label draws. Like the other two texts it is 24 Base64
// characters, which decode to a single block of 16 bytes.
const QString kAb3xY = QStringLiteral("Zl2M/gPf5t+T3f/gBbSOeg==");
// Well formed, but enciphered under a key other than the test key, so it must come out as
// unreadable and not as a wrong code.
const QString kAb3xOtherKey = QStringLiteral("v3ljrTj+AA7PmPQ2M23ARA==");

// Turns Ab3x into aB3X. Digits have no case and stay as they are, so a code of digits alone would
// come back unchanged.
QString swappedCase(const QString &text)
{
    QString swapped;
    for (const QChar c : text)
        swapped += c.isUpper() ? c.toLower() : c.toUpper();
    return swapped;
}

// Calls the slot by name through the meta-object, so renaming onTick shows up as a failed
// invocation at run time and not when compiling. A failing QVERIFY leaves only this helper; the
// calling test goes on, though it is marked as failed.
void tick(CTimerButton *button, int times)
{
    for (int i = 0; i < times; ++i)
        QVERIFY(QMetaObject::invokeMethod(button, "onTick"));
}

// Without braces the text has 36 characters, the same form as the dialog's own uuid.
QString pictureUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// One pixel is enough because the carousel test fills each picture with a single colour.
QRgb cornerOf(const QPixmap &pixmap) { return pixmap.toImage().pixel(0, 0); }
}

class TestLoginPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void decipher_data();
    void decipher();
    void pictureCodeReplies_data();
    void pictureCodeReplies();

    void loginButtonRule_data();
    void loginButtonRule();
    void enterSignsInOnlyWhenEnabled_data();
    void enterSignsInOnlyWhenEnabled();

    void codeButtonRule_data();
    void codeButtonRule();
    void actionButtonRule_data();
    void actionButtonRule();
    void differentRepeatSendsNothing();
    void newPictureKeepsCodeButtonAndIsSent();

    void timerButtonCountsDown();
    void failedSmsRequestStillCountsDown();

    void bindPageRules_data();
    void bindPageRules();
    void bindPageCountdownEnd_data();
    void bindPageCountdownEnd();
    void bindPageCodeFailures_data();
    void bindPageCodeFailures();

    void carouselWrapsAndDotFadesFromPrevious();
    void escapeKeepsDialogOpen();

private:
    // A page with a picture code holding at least one letter, for the
    // letter-case cases.
    void fetchLetteredCode(Widget_SmsCodePage &page);

    // One service for the suite. Its request list and SMS log grow from test to test, so tests
    // compare request counts before and after an action or use a phone number of their own.
    LoginFixture f;
};

void TestLoginPages::initTestCase()
{
    QVERIFY(f.start());
}

void TestLoginPages::init()
{
    f.service->clearFaults();
    f.service->setComputedReply(QStringLiteral("/account/authNumber"), nullptr);
    // The key lives in the settings and outlasts the page that read it. Without this, a row that
    // stored an empty key would spoil the picture codes of the rows after it.
    LoginFixture::setClientKey(LoginFixture::kPictureKey);
}

// Upper and lower case are equal for a code of digits alone, such as 4821, and for the empty code
// of a new page, so the loop fetches at least once and again until a letter turns up. Twenty tries
// bound it. The length check then shows whether the service delivered a code at all.
void TestLoginPages::fetchLetteredCode(Widget_SmsCodePage &page)
{
    const QString uuid = pictureUuid();
    for (int i = 0; i < 20 && page.pictureCode().toUpper() == page.pictureCode().toLower(); ++i)
        page.getCode(uuid);
    QCOMPARE(page.pictureCode().size(), 4);
}

// Every input that cannot be deciphered must give an empty string, whatever the reason, so callers
// have a single failure value to test for.
void TestLoginPages::decipher_data()
{
    QTest::addColumn<QString>("enciphered");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("code");
    const QByteArray key = LoginFixture::kPictureKey.toUtf8();
    QTest::newRow("vector of openssl") << kAb3x << key << QStringLiteral("Ab3x");
    QTest::newRow("five characters") << kAb3xY << key << QStringLiteral("Ab3xY");
    // The block deciphers to something under any key, so this row needs the result to be
    // recognised as no valid code.
    QTest::newRow("another key's text") << kAb3xOtherKey << key << QString();
    // AES-128 takes a key of exactly 16 bytes, so one byte less has to be refused and not padded.
    QTest::newRow("key of 15 bytes") << kAb3x << key.left(15) << QString();
    // The asterisk is outside the Base64 alphabet. A lenient decoder would skip it, so the text
    // must be checked strictly.
    QTest::newRow("not Base64") << QStringLiteral("zIAT*lcF") << key << QString();
    // Valid Base64, but its 16 characters decode to 12 bytes, which is less than one block of 16.
    QTest::newRow("not whole blocks") << QStringLiteral("zIATlcFVDtcXhkMr") << key << QString();
    QTest::newRow("empty") << QString() << key << QString();
}

void TestLoginPages::decipher()
{
    QFETCH(QString, enciphered);
    QFETCH(QByteArray, key);
    QFETCH(QString, code);
    QCOMPARE(PictureCode::decipher(enciphered, key), code);
}

void TestLoginPages::pictureCodeReplies_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("clientKey");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("error");
    const QString key = LoginFixture::kPictureKey;
    // Wraps an enciphered text in a successful envelope, as the service sends it.
    const auto picture = [](const QString &text) { return FakeReply::envelope(200, QJsonObject{{"code", text}}); };
    QTest::newRow("four characters, drawn") << picture(kAb3x) << key << "Ab3x" << true << QString();
    // The page holds the code, so typed text can be compared with it, while the label keeps its
    // old picture.
    QTest::newRow("five characters, compared but not drawn") << picture(kAb3xY) << key << "Ab3xY" << false << QString();
    QTest::newRow("no key configured")
        << picture(kAb3x) << QString() << QString() << false
        << "No picture-code key is configured, so the picture code cannot be shown.";
    QTest::newRow("another key") << picture(kAb3xOtherKey) << key << QString() << false
                                 << "The picture code cannot be read. Click the picture for a new one.";
    // A refusal shows the service's own message, whereas a dropped connection has none to show and
    // gets the general sentence.
    QTest::newRow("refused") << FakeReply::envelope(500, QJsonObject(), QStringLiteral("too many codes")) << key
                             << QString() << false << "too many codes";
    QTest::newRow("service down") << FakeReply::drop() << key << QString() << false << kUnreachable;
}

void TestLoginPages::pictureCodeReplies()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, clientKey);
    QFETCH(QString, code);
    QFETCH(bool, drawn);
    QFETCH(QString, error);
    Widget_Register page;
    auto *label = LoginFixture::child<VerificationCodeLabel>(&page, "labelCodeV");
    // A code from before the fetch, so that a label left alone can be told from one that was
    // cleared.
    label->setCode(QStringLiteral("OLD1"));
    // The reply is captured by value because the service keeps the function after this test has
    // returned, until init takes it out.
    f.service->setComputedReply(QStringLiteral("/account/authNumber"),
                                [reply](const FakeRequest &) { return std::optional<FakeReply>(reply); });
    // Stored before the fetch, as the reply is deciphered with the key found in the settings.
    LoginFixture::setClientKey(clientKey);

    page.getCode(pictureUuid());
    QCOMPARE(page.pictureCode(), code);
    // Each failure, and the five-character code too, must leave OLD1 on the label.
    QCOMPARE(label->code(), drawn ? code : QStringLiteral("OLD1"));
    QCOMPARE(LoginFixture::text(&page, "labelError"), error);
}

// The button needs at least one digit of the account and eight characters of the password; the
// account's full length is not asked for. The fields themselves drop what they do not take: 13a8b
// becomes 138, a twelfth digit is lost, and 33 characters become 32.
void TestLoginPages::loginButtonRule_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shownAccount");
    QTest::addColumn<int>("shownPasswordLength");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1 digit, 8 characters") << "1" << "abcdefgh" << "1" << 8 << true;
    QTest::newRow("10 digits, 8 characters") << "1380000000" << "abcdefgh" << "1380000000" << 8 << true;
    QTest::newRow("7 characters") << "1380000000" << "abcdefg" << "1380000000" << 7 << false;
    QTest::newRow("no account") << "" << "abcdefgh" << "" << 8 << false;
    QTest::newRow("no 12th digit") << "138000000012" << "abcdefgh" << "13800000001" << 8 << true;
    QTest::newRow("no letters") << "13a8b" << "abcdefgh" << "138" << 8 << true;
    QTest::newRow("no 33rd character") << "1" << QString(33, QLatin1Char('p')) << "1" << 32 << true;
}

void TestLoginPages::loginButtonRule()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, shownAccount);
    QFETCH(int, shownPasswordLength);
    QFETCH(bool, enabled);
    Widget_Login page;
    // Checked before typing, so a button that was enabled from the start cannot pass for one that
    // the rule switched on.
    QVERIFY(!LoginFixture::enabled(&page, "btnLogin"));
    LoginFixture::type(&page, "lineEditAccount", account);
    LoginFixture::type(&page, "lineEditPwd", password);
    QCOMPARE(LoginFixture::text(&page, "lineEditAccount"), shownAccount);
    QCOMPARE(LoginFixture::text(&page, "lineEditPwd").size(), shownPasswordLength);
    QCOMPARE(LoginFixture::enabled(&page, "btnLogin"), enabled);
    // The state a new page starts in, whatever was typed: Auto is checked, and btnWechat and its
    // label are hidden.
    QVERIFY(LoginFixture::child<QCheckBox>(&page, "checkBoxAuto")->isChecked());
    QVERIFY(LoginFixture::child<QPushButton>(&page, "btnWechat")->isHidden());
    QVERIFY(LoginFixture::child<QLabel>(&page, "labelOther")->isHidden());
}

void TestLoginPages::enterSignsInOnlyWhenEnabled_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");
    QTest::newRow("disabled") << "1234567" << 0 << QString();
    // No test of this suite creates the account, so the service refuses the sign-in. One request
    // and its message show that Return really signed in.
    QTest::newRow("enabled, refused") << "12345678" << 1 << "手机号或密码错误";
}

void TestLoginPages::enterSignsInOnlyWhenEnabled()
{
    QFETCH(QString, password);
    QFETCH(int, requests);
    QFETCH(QString, error);
    Widget_Login page;
    LoginFixture::type(&page, "lineEditAccount", QStringLiteral("13800000999"));
    LoginFixture::type(&page, "lineEditPwd", password);
    // The list also holds the requests of earlier tests, so only the growth counts.
    const int before = f.service->requests().size();
    QTest::keyClick(LoginFixture::child<QLineEdit>(&page, "lineEditPwd"), Qt::Key_Return);
    QCOMPARE(f.service->requests().size() - before, requests);
    QCOMPARE(LoginFixture::text(&page, "labelError"), error);
    // A refused sign-in keeps the password in its field for another try.
    QCOMPARE(LoginFixture::text(&page, "lineEditPwd"), password);
}

void TestLoginPages::codeButtonRule_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<int>("typed");  // 0 the code, 1 in another letter case, 2 nothing
    QTest::addColumn<bool>("enabled");
    QTest::newRow("11 digits, the code") << kPhone << 0 << true;
    QTest::newRow("10 digits, the code") << kPhone.left(10) << 0 << false;
    QTest::newRow("another letter case") << kPhone << 1 << false;
    QTest::newRow("no code typed") << kPhone << 2 << false;
}

void TestLoginPages::codeButtonRule()
{
    QFETCH(QString, phone);
    QFETCH(int, typed);
    QFETCH(bool, enabled);
    Widget_ForgetPwd page;
    QVERIFY(!LoginFixture::enabled(&page, "btnGetCode"));
    // The page needs its code before anything is typed. It must contain a letter, or the row with
    // the other letter case would type the correct code and find the button enabled.
    fetchLetteredCode(page);
    const QString code = page.pictureCode();
    LoginFixture::type(&page, "lineEditAccount", phone);
    // The comparison respects case: for Ab3x, typing aB3X must leave the button off.
    LoginFixture::type(&page, "lineEditCodeV", typed == 0 ? code : typed == 1 ? swappedCase(code) : QString());
    QCOMPARE(LoginFixture::enabled(&page, "btnGetCode"), enabled);
}

// The button asks for a phone of any length, an SMS code, and at least eight characters in both
// password fields. This is looser than the button for the SMS code, which wants all eleven digits.
void TestLoginPages::actionButtonRule_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("sms");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("a 1-digit phone is enough") << "1" << "123456" << "abcdefgh" << "abcdefgh" << true;
    QTest::newRow("7-character password") << kPhone << "123456" << "abcdefg" << "abcdefgh" << false;
    QTest::newRow("7-character repeat") << kPhone << "123456" << "abcdefgh" << "abcdefg" << false;
    QTest::newRow("no SMS code") << kPhone << "" << "abcdefgh" << "abcdefgh" << false;
    QTest::newRow("no phone") << "" << "123456" << "abcdefgh" << "abcdefgh" << false;
    // The field cuts the 17 letters to 16. The repeat differs from them and the button is still
    // enabled, because equality is judged on the click and not while typing.
    QTest::newRow("no 17th character") << kPhone << "123456" << "abcdefghijklmnopq" << "abcdefgh" << true;
}

void TestLoginPages::actionButtonRule()
{
    QFETCH(QString, phone);
    QFETCH(QString, sms);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(bool, enabled);
    Widget_Register page;
    QVERIFY(!LoginFixture::enabled(&page, "btnRegister"));
    LoginFixture::type(&page, "lineEditAccount", phone);
    LoginFixture::type(&page, "lineEditCode", sms);
    LoginFixture::type(&page, "lineEditPwd", password);
    LoginFixture::type(&page, "lineEditPwdV", repeat);
    // Changes only the 17-letter password; the shorter ones come back whole.
    QCOMPARE(LoginFixture::text(&page, "lineEditPwd"), password.left(16));
    QCOMPARE(LoginFixture::enabled(&page, "btnRegister"), enabled);
}

void TestLoginPages::differentRepeatSendsNothing()
{
    Widget_Register page;
    LoginFixture::type(&page, "lineEditAccount", kPhone);
    LoginFixture::type(&page, "lineEditCode", QStringLiteral("123456"));
    LoginFixture::type(&page, "lineEditPwd", QStringLiteral("abcdefgh"));
    // Differs in the case of the last letter alone. Both entries have eight characters, so the
    // button is enabled and the click reaches the comparison.
    LoginFixture::type(&page, "lineEditPwdV", QStringLiteral("abcdefgH"));
    const int before = f.service->requests().size();
    LoginFixture::click(&page, "btnRegister");
    QCOMPARE(LoginFixture::text(&page, "labelError"), QStringLiteral("The two passwords do not match"));
    // The mismatch is found on the page, before any request is made.
    QCOMPARE(f.service->requests().size(), before);
}

void TestLoginPages::newPictureKeepsCodeButtonAndIsSent()
{
    Widget_Register page;
    page.getCode(pictureUuid());
    const QString first = page.pictureCode();
    LoginFixture::type(&page, "lineEditAccount", kPhone);
    LoginFixture::type(&page, "lineEditCodeV", first);
    QVERIFY(LoginFixture::enabled(&page, "btnGetCode"));

    auto *label = LoginFixture::child<VerificationCodeLabel>(&page, "labelCodeV");
    // A click on the picture fetches a new code under the same uuid, while the field still holds
    // the first one.
    QTest::mouseClick(label, Qt::LeftButton);
    const QString second = page.pictureCode();
    QCOMPARE(label->code(), second);
    // The typed text now belongs to the old picture, and the button stays on nevertheless: a new
    // picture does not apply the rule again, only typing does.
    QVERIFY(LoginFixture::enabled(&page, "btnGetCode"));

    LoginFixture::click(&page, "btnGetCode");
    const FakeRequest sent = f.service->requests().constLast();
    QCOMPARE(sent.path, QStringLiteral("/account/sendCode"));
    // The request carries the code the page holds now, not the text in the field. The service has
    // replaced the first code and would refuse it.
    QCOMPARE(sent.json().value(QStringLiteral("code")).toString(), second);
    // The service holds the new code for this uuid, so the SMS goes out.
    QCOMPARE(LoginFixture::text(&page, "labelError"), QString());
    QCOMPARE(f.smsCodeFor(kPhone).size(), 6);
}

void TestLoginPages::timerButtonCountsDown()
{
    CTimerButton button;
    QSignalSpy ended(&button, &CTimerButton::sig_timeout);
    QCOMPARE(button.text(), QStringLiteral("Send Code"));
    // The count starts with the click itself, at 60 and before any tick.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.text(), QStringLiteral("60s after"));
    QVERIFY(button.isCounting());
    QVERIFY(button.isChecked());
    tick(&button, 1);
    QCOMPARE(button.text(), QStringLiteral("59s after"));
    // One tick and 59 more bring the count from 60 to 0, and 0s is still a counting state. The end
    // comes with the tick after that, so a whole count-down takes 61 ticks.
    tick(&button, 59);
    QCOMPARE(button.text(), QStringLiteral("0s after"));
    QVERIFY(button.isCounting());
    QCOMPARE(ended.count(), 0);
    tick(&button, 1);
    QCOMPARE(button.text(), QStringLiteral("Send Code"));
    QVERIFY(!button.isCounting());
    QVERIFY(!button.isChecked());
    // The count is set back to 60, so the next click starts from the full time.
    QCOMPARE(button.remainingSeconds(), 60);
    QCOMPARE(ended.count(), 1);
}

void TestLoginPages::failedSmsRequestStillCountsDown()
{
    Widget_Register page;
    page.getCode(pictureUuid());
    LoginFixture::type(&page, "lineEditAccount", kPhone);
    LoginFixture::type(&page, "lineEditCodeV", page.pictureCode());
    auto *button = LoginFixture::child<CTimerButton>(&page, "btnGetCode");
    // The page gives the button a first caption of its own. After a count-down it shows the timer
    // button's default, "Send Code", as the end of this test checks.
    QCOMPARE(button->text(), QStringLiteral("Get Code"));

    // Closed for the one click and opened again before the first check on the page, so a failure
    // here does not take the service from the tests that follow.
    f.service->refuseConnections();
    LoginFixture::click(&page, "btnGetCode");
    QVERIFY(f.service->listenAgain());
    QCOMPARE(LoginFixture::text(&page, "labelError"), kUnreachable);
    // The count-down belongs to the click and not to its success, so a failed request also has to
    // wait before another can be made.
    QVERIFY(button->isCounting());
    QVERIFY(!button->isEnabled());
    // Typing does not give the button back while it counts.
    LoginFixture::type(&page, "lineEditCodeV", page.pictureCode());
    QVERIFY(!button->isEnabled());
    // Sixty ticks reach 0s with the button still off; the next one ends the count. The phone and
    // the picture code are still valid then, so the button comes on by itself.
    tick(button, 60);
    QVERIFY(!button->isEnabled());
    tick(button, 1);
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Send Code"));
}

// The two buttons have separate rules. The code button needs all eleven digits, while the bind
// button needs only one digit of the phone and one of the code. In the row without letters, 13a9b
// becomes 139 and 1c2 becomes 12, so binding is enabled and asking for a code is not.
void TestLoginPages::bindPageRules_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shownPhone");
    QTest::addColumn<QString>("shownCode");
    QTest::addColumn<bool>("getCode");
    QTest::addColumn<bool>("bind");
    QTest::newRow("10 digits") << "1390000000" << "" << "1390000000" << "" << false << false;
    QTest::newRow("11 digits") << kPhone << "" << kPhone << "" << true << false;
    QTest::newRow("no 12th digit") << "138000000012" << "1" << kPhone << "1" << true << true;
    QTest::newRow("no letters") << "13a9b" << "1c2" << "139" << "12" << false << true;
    // The code field holds six digits, so 1234567 is cut to 123456.
    QTest::newRow("no 7th code digit") << kPhone << "1234567" << kPhone << "123456" << true << true;
    QTest::newRow("code only") << "" << "1" << "" << "1" << false << false;
}

void TestLoginPages::bindPageRules()
{
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(QString, shownPhone);
    QFETCH(QString, shownCode);
    QFETCH(bool, getCode);
    QFETCH(bool, bind);
    Widget_BindWechat page(pictureUuid(), nullptr);
    QVERIFY(!LoginFixture::enabled(&page, "btnGetCode"));
    QVERIFY(!LoginFixture::enabled(&page, "btnConfirm"));
    LoginFixture::type(&page, "lineEditAccount", phone);
    LoginFixture::type(&page, "lineEditCode", code);
    QCOMPARE(LoginFixture::text(&page, "lineEditAccount"), shownPhone);
    QCOMPARE(LoginFixture::text(&page, "lineEditCode"), shownCode);
    QCOMPARE(LoginFixture::enabled(&page, "btnGetCode"), getCode);
    QCOMPARE(LoginFixture::enabled(&page, "btnConfirm"), bind);
}

void TestLoginPages::bindPageCountdownEnd_data()
{
    QTest::addColumn<QString>("phoneAtEnd");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("11 digits") << kPhone << true;
    QTest::newRow("10 digits") << kPhone.left(10) << false;
}

// The service texts the code; the button stays off through the count-down
// and comes back only for a whole phone number.
void TestLoginPages::bindPageCountdownEnd()
{
    QFETCH(QString, phoneAtEnd);
    QFETCH(bool, enabled);
    Widget_BindWechat page(pictureUuid(), nullptr);
    LoginFixture::type(&page, "lineEditAccount", kPhone);
    auto *button = LoginFixture::child<CTimerButton>(&page, "btnGetCode");
    LoginFixture::click(&page, "btnGetCode");
    QCOMPARE(LoginFixture::text(&page, "labelError"), QString());
    QVERIFY(!f.smsCodeFor(kPhone).isEmpty());
    QVERIFY(button->isCounting());
    QVERIFY(!button->isEnabled());
    // Changes the number and then makes it whole again, since either edit could switch the button
    // back on if the page forgot that it is counting.
    LoginFixture::type(&page, "lineEditAccount", phoneAtEnd);
    LoginFixture::type(&page, "lineEditAccount", kPhone);
    QVERIFY(!button->isEnabled());
    // What counts is the number in the field when the count-down ends, not the one the code was
    // sent to.
    LoginFixture::type(&page, "lineEditAccount", phoneAtEnd);
    // 60 down to 0 and one more tick to end the count.
    tick(button, 61);
    QCOMPARE(button->isEnabled(), enabled);
}

// The same replies as in pictureCodeReplies, but this page has no picture to click: it fetches and
// deciphers the code itself when btnGetCode is pressed, so these errors appear in place of the
// SMS.
void TestLoginPages::bindPageCodeFailures_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("clientKey");
    QTest::addColumn<QString>("error");
    const QString key = LoginFixture::kPictureKey;
    QTest::newRow("no key configured")
        << FakeReply::envelope(200, QJsonObject{{"code", kAb3x}}) << QString()
        << "No picture-code key is configured, so the picture code cannot be shown.";
    QTest::newRow("another key") << FakeReply::envelope(200, QJsonObject{{"code", kAb3xOtherKey}}) << key
                                 << "The picture code cannot be read. Click the picture for a new one.";
    QTest::newRow("refused") << FakeReply::envelope(500, QJsonObject(), QStringLiteral("too many codes")) << key
                             << "too many codes";
    QTest::newRow("service down") << FakeReply::drop() << key << kUnreachable;
}

void TestLoginPages::bindPageCodeFailures()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, clientKey);
    QFETCH(QString, error);
    f.service->setComputedReply(QStringLiteral("/account/authNumber"),
                                [reply](const FakeRequest &) { return std::optional<FakeReply>(reply); });
    LoginFixture::setClientKey(clientKey);
    // No other test uses this number, so an empty result from the service's log shows that no SMS
    // was sent for it. kPhone would find codes from earlier tests.
    const QString phone = QStringLiteral("13800000077");
    Widget_BindWechat page(pictureUuid(), nullptr);
    LoginFixture::type(&page, "lineEditAccount", phone);
    LoginFixture::click(&page, "btnGetCode");
    QCOMPARE(LoginFixture::text(&page, "labelError"), error);
    QVERIFY(f.smsCodeFor(phone).isEmpty());
    // As on the registration page, the count-down runs even though no SMS went out.
    QVERIFY(LoginFixture::child<CTimerButton>(&page, "btnGetCode")->isCounting());
}

void TestLoginPages::carouselWrapsAndDotFadesFromPrevious()
{
    // Declared before the banner, so the picture files stay on disk until the banner is gone.
    QTemporaryDir dir;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    Widget_Banner banner;
    for (int i = 0; i < colours.size(); ++i) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(colours.at(i));
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(i));
        QVERIFY(picture.save(path));
        banner.addImage(path);
    }
    // Started after all the pictures are added; the dots are looked up afterwards, one for each
    // picture.
    banner.start();
    const QList<QPushButton *> dots = banner.findChildren<QPushButton *>(QStringLiteral("bannerBtn"));
    QCOMPARE(dots.size(), 3);
    QVERIFY(dots.at(0)->isChecked());
    QCOMPARE(cornerOf(banner.outgoingPixmap()), colours.at(0).rgb());

    // The slot is called directly instead of waiting for the timer. Three steps from picture 0
    // give 1, 2 and, past the last one, 0 again.
    for (int expected : {1, 2, 0}) {
        banner.onImageChangeTimeout();
        QCOMPARE(banner.currentIndex(), expected);
        QVERIFY(dots.at(expected)->isChecked());
    }
    // After the wrap the fade runs from blue, the last picture, to red, the first.
    QCOMPARE(cornerOf(banner.outgoingPixmap()), colours.at(2).rgb());
    QCOMPARE(cornerOf(banner.incomingPixmap()), colours.at(0).rgb());

    // Moves on to green, so that the click on the first dot starts from a picture that is not its
    // neighbour in the order.
    banner.onImageChangeTimeout();
    QTest::mouseClick(dots.at(0), Qt::LeftButton);
    QCOMPARE(banner.currentIndex(), 0);
    QVERIFY(dots.at(0)->isChecked());
    // A dot fades in from the picture before its own in the order, not from the one on show. For
    // dot 0 of three that is index 2, blue, although green was visible.
    QCOMPARE(cornerOf(banner.outgoingPixmap()), colours.at(2).rgb());
    QCOMPARE(cornerOf(banner.incomingPixmap()), colours.at(0).rgb());
}

void TestLoginPages::escapeKeepsDialogOpen()
{
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(882, 505));
    // A QDialog closes on Escape by default, so the dialog has to handle the key itself to stay
    // open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    // A uuid without braces: 32 hexadecimal digits and four hyphens.
    QCOMPARE(dialog.uuid().size(), 36);
}

QUILLORY_TEST_MAIN(TestLoginPages)
#include "tst_loginpages.moc"
