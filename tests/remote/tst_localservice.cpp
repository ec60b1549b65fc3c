/*
 * Runs one stateful writing service for the whole suite and drives it over HTTP, partly through
 * the project's own API client and partly through a thin test client that exposes raw bodies and
 * codes. Helpers create accounts and demo objects, by reaching into the service's state or by
 * requests. Tests then compare replies, the state and the effect of the separate command-line
 * program, which works on the same state file. Because that file lives for the whole run, each
 * test takes phone numbers of its own and undoes the faults or computed replies it installed.
 */
#include "testmain.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <memory>

#include "common/picturecode.h"
#include "common/records.h"
#include "localservice_client.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_update.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvaneurl.h"
#include "remote/corvanehttp.h"
#include "statefulwritingservice.h"

namespace {
// Shared by the accounts that signedInAuthor creates, so a test can sign in again without being
// handed a password. The rows for refused sign-ins and resets use other texts and must keep
// differing from this one.
const QString kPassword = QStringLiteral("password-1");

// An account as the tests need it: its number from the service's state and the token from a real
// sign-in. The token is empty when the sign-in gave none, because a missing JSON value reads as an
// empty string.
struct Author
{
    qint64 uid = 0;
    QString token;
};

// The objects of one author that another author reaches for.
struct Owned
{
    // These are the service's numbers, not the client's local ids. demoObjectsOf fills them; one
    // that stays 0 means the request behind it did not give an id.
    qint64 bookId = 0;
    qint64 volumeId = 0;
    qint64 chapterId = 0;
    qint64 outlineId = 0;
    qint64 memoId = 0;
};

using Probe = std::function<ServiceReply(LocalServiceClient &, const Owned &)>;
using BodyOf = std::function<QJsonObject(const Owned &, int localId)>;
using Step = std::function<ServiceReply(LocalServiceClient &)>;
// Fetches one reply and reads it with the API client's parser.
using ReadCheck = std::function<void(LocalServiceClient &, const Owned &)>;

// The test run must set QUILLORY_TEST_BIN_DIR to the build's output folder. Without it the path
// starts at "/tools", the program does not start, and runProgram gives -1.
QString programPath()
{
    return qEnvironmentVariable("QUILLORY_TEST_BIN_DIR") + QStringLiteral("/tools/quillory-service/quillory-service");
}

QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> fields)
{
    QJsonObject result;
    // insert replaces an existing key, so if a list names a field twice the later value is the one
    // sent.
    for (const auto &field : fields)
        result.insert(field.first, field.second);
    return result;
}

// Builds the metadata that travels beside the body. The job type ends up as the second
// comma-separated value of the "userdata" header, which computedReplyFollowsTheJobType reads.
// Volume and memo adds carry their local id here instead of in the body, so those callers must
// fill the matching argument.
T_Http_Custom headerWith(int jobType, int localVolumeId = 0, int localMemoId = 0, int uid = 0)
{
    T_Http_Custom header;
    header.jobType = jobType;
    header.localVolumeId = localVolumeId;
    header.localMemoId = localMemoId;
    header.uid = uid;
    return header;
}

QString moveOrder(const QJsonObject &move)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{move}).toJson(QJsonDocument::Compact));
}
}

// Test data columns store their values in QVariant, which needs each of these types declared to
// the meta-type system. The function aliases must keep different signatures: two aliases of the
// same std::function type would declare one type twice and fail to compile.
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(BodyOf)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(ReadCheck)
Q_DECLARE_METATYPE(ServiceFault::Kind)

class TestLocalService : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them if it fails. The others run in the
    // order of declaration, and a slot ending in _data supplies the rows for the slot of the same
    // name without that ending.
    void initTestCase();
    void signInWithPictureAndSmsCode();
    void refusedAccountSteps_data();
    void refusedAccountSteps();
    void tokens_data();
    void tokens();
    void repeatedAddsGiveOneObject_data();
    void repeatedAddsGiveOneObject();
    void stateFromBeforeInstallationsOpens();
    void coverUploadedThenDownloaded();
    void repliesReadByTheApiClient_data();
    void repliesReadByTheApiClient();
    void updateOfferForOlderVersions_data();
    void updateOfferForOlderVersions();
    void demoBookIsListedForTheFirstReplay();
    void editFromAnotherDeviceIsListedUntilAcknowledged();
    void staleChapterEditGivesConflict();
    void anotherAuthorsObjectsAreOutOfReach_data();
    void anotherAuthorsObjectsAreOutOfReach();
    void clientSentUserIdIsIgnored();
    void missingFieldsAnswerAnError_data();
    void missingFieldsAnswerAnError();
    void faultSwitches_data();
    void faultSwitches();
    void computedReplyFollowsTheJobType();
    void refusedConnectionsThenTheSamePortAgain();
    void weChatSignInAfterScanAndPhoneBinding();

private:
    // The helpers below return values, so they can't use QVERIFY or QCOMPARE, which leave a
    // function with a plain return. A failed step shows up as an empty string, a zero id or -1,
    // and the calling test has to notice it.
    Author signedInAuthor(const QString &phone);
    Owned demoObjectsOf(const Author &author);
    QString smsCodeFor(const QString &phone) const;
    QString sendSmsCode(LocalServiceClient &client, const QString &phone);
    int runProgram(const QStringList &arguments);

    // Declared before m_service and therefore destroyed after it: the service lets go of its state
    // file before the folder is removed. The older state file and the cover pictures of single
    // tests go here too.
    QTemporaryDir m_dir;
    // Kept as a member because the command-line program gets the same path through --state, which
    // is how its edits and scans reach the running service.
    QString m_statePath;
    std::unique_ptr<StatefulWritingService> m_service;
    // Counter for the tests that run once per row and need fresh accounts each time. It is padded
    // to four digits and put behind a prefix: in a full run the four rows of tokens take
    // 13600000001 to 13600000004, and the first row of repeatedAddsGiveOneObject goes on with
    // 13500000005 and 13500000006. The prefixes differ from test to test, so a fixed number
    // elsewhere does not collide with a counted one.
    int m_nextPhone = 0;
};

// Prepares what the later tests share. The checks run from the folder to the state file to the
// listening socket, so the first one that fails names the cause.
void TestLocalService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_statePath = m_dir.filePath(QStringLiteral("state.db"));
    m_service.reset(new StatefulWritingService(m_statePath));
    QVERIFY(m_service->isStateOpen());
    QVERIFY(m_service->isListening());
    // Few digest rounds: the sign-ins must answer within the client's transfer
    // time-out also in the sanitizer build, where every round is slow.
    m_service->withState([](ServiceState &state) { state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000")); });
    // Points the project's API client at this service; the tests that go through COrvaneHttp
    // depend on it. It has to come after the service is listening, since the address contains the
    // port.
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service->baseUrl());
}

// Creates the account directly in the state, which skips the picture and SMS codes, and then signs
// in over HTTP so that the token is one the service issued itself. The phone must not have been
// used before in the shared state. The uid comes from the state and not from the sign-in reply, so
// it is filled even when the sign-in fails.
Author TestLocalService::signedInAuthor(const QString &phone)
{
    qint64 uid = 0;
    m_service->withState([&](ServiceState &state) { uid = state.createAccount(phone, kPassword, phone); });
    LocalServiceClient client(m_service->baseUrl());
    const ServiceReply reply = client.post(QStringLiteral("/account/login"),
                                           object({{"phone", phone}, {"password", kPassword}}));
    return {uid, reply.object().value(QStringLiteral("token")).toString()};
}

// Gives the author one object of each kind. The demo book is made in the state, its first chapter
// and volume are read back from the chapter menu, and the outline entry and the memo are added by
// request. Calling it also leaves the demo book's items in the author's change list, which the
// synchronisation tests have to count in.
Owned TestLocalService::demoObjectsOf(const Author &author)
{
    Owned owned;
    m_service->withState([&](ServiceState &state) { owned.bookId = state.createDemoBook(author.uid); });
    LocalServiceClient client(m_service->baseUrl(), author.token);
    const QJsonArray menu = client.get(QStringLiteral("/chapter/chapterList"),
                                       QStringLiteral("book_id=%1&order=asc").arg(owned.bookId))
                                .object().value(QStringLiteral("menu")).toArray();
    // Both ids come from the same menu entry, so the chapter does lie in that volume. With an
    // empty menu, first() gives an undefined value and both ids end up 0.
    owned.chapterId = menu.first().toObject().value(QStringLiteral("chapter_id")).toInt();
    owned.volumeId = menu.first().toObject().value(QStringLiteral("volume_id")).toInt();
    // The small update times here and in the memo below leave room for tests that edit with a
    // later one.
    owned.outlineId = client.post(QStringLiteral("/bookoutline/addOutline"),
                                  object({{"local_id", 1}, {"update_time", 10}, {"book_id", owned.bookId},
                                          {"type", 1}, {"title", "Plan"}, {"content", "The keeper's plan"}}))
                          .number("outline_id");
    // The memo's local id, 1, goes into the header through headerWith; the outline entry above
    // carries its own in the body.
    owned.memoId = client.post(QStringLiteral("/memo/addMemo"),
                               object({{"content", "Remember the lamp"}, {"color", "red"}, {"update_time", 10}}),
                               headerWith(3002, 0, 1))
                       .number("memo_id");
    return owned;
}

// Reads the code that a real phone would have received from the service's log. The pattern covers
// the whole line, so a line such as "SMS code for 13700000002: 123456" gives "123456" for that
// phone and nothing for another.
QString TestLocalService::smsCodeFor(const QString &phone) const
{
    const QRegularExpression line(QStringLiteral("^SMS code for %1: (\\d+)$").arg(phone));
    QString code;
    // The loop does not stop at the first match: a phone may have been sent several codes, and the
    // last line holds the newest. The refused account steps send two to the same phone. Without a
    // match the result is an empty string.
    for (const QString &entry : m_service->logLines()) {
        const QRegularExpressionMatch match = line.match(entry);
        if (match.hasMatch())
            code = match.captured(1);
    }
    return code;
}

// Takes the way a user takes to an SMS code: ask for a picture under a new uuid, read it, send its
// text back under the same uuid, then pick the SMS code from the log. The replies are not checked
// here; if sending is refused, the result is an earlier code for that phone or an empty string.
QString TestLocalService::sendSmsCode(LocalServiceClient &client, const QString &phone)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString key;
    // The reply carries the picture's text enciphered, so the key is read from the state of the
    // service that made it. A key from anywhere else would give a wrong text and the service would
    // refuse to send the SMS code.
    m_service->withState([&](ServiceState &state) { key = state.setting(QStringLiteral("picture_code_key")); });
    const ServiceReply picture = client.get(QStringLiteral("/account/authNumber"), QStringLiteral("uuid=") + uuid);
    const QString code = PictureCode::decipher(picture.object().value(QStringLiteral("code")).toString(), key.toUtf8());
    client.post(QStringLiteral("/account/sendCode"), object({{"phone", phone}, {"code", code}, {"uuid", uuid}}));
    return smsCodeFor(phone);
}

// Runs the service's command-line program to its end and gives its exit code. A program that does
// not start, runs longer than 30 seconds or crashes gives -1, so a comparison with 0 covers these
// cases as well. If time runs out, the QProcess destructor kills the program.
int TestLocalService::runProgram(const QStringList &arguments)
{
    QProcess process;
    process.start(programPath(), arguments);
    if (!process.waitForFinished(30000))
        return -1;
    // After a crash the exit code has no meaning, so the exit status is asked first.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The whole account flow through the project's API client: the enciphered
// picture code, the SMS code from the service's log, registration, sign-in.
void TestLocalService::signInWithPictureAndSmsCode()
{
    // The API client is one shared instance, so the token set further down stays with it after
    // this test. Another test that uses the client has to set its own, as the cover test does.
    COrvaneHttp *http = COrvaneHttp::instance();
    const QString phone = QStringLiteral("13700000001");
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString key;
    m_service->withState([&](ServiceState &state) { key = state.setting(QStringLiteral("picture_code_key")); });
    // Counted in bytes after the UTF-8 conversion, because that is the form in which the key is
    // handed to decipher.
    QCOMPARE(key.toUtf8().size(), 16);

    TC_Account_AuthNumber pictureRequest{{}, uuid};
    TS_Account_AuthNumber picture;
    // Two results are checked for each call: the return value is 0 when the exchange itself
    // worked, and head.code is what the service answered. A refusal also arrives as a complete
    // reply, so the first check alone would miss it.
    QCOMPARE(http->account_authNumber(pictureRequest, picture), 0);
    QCOMPARE(picture.head.code, 200);
    const QString pictureCode = PictureCode::decipher(picture.code, key.toUtf8());
    QCOMPARE(pictureCode.size(), 4);

    // The uuid is the one the picture was asked for with. It is how the service knows which
    // picture's text to compare, so a new uuid here would be refused.
    TC_Author_SendCode smsRequest{{}, phone, pictureCode, uuid};
    TS_Author_SendCode sms;
    QCOMPARE(http->author_sendCode(smsRequest, sms), 0);
    QCOMPARE(sms.head.code, 200);
    const QString smsCode = smsCodeFor(phone);
    QCOMPARE(smsCode.size(), 6);

    TC_Author_Register registerRequest{{}, phone, smsCode, kPassword};
    TS_Author_Register registered;
    QCOMPARE(http->author_register(registerRequest, registered), 0);
    QCOMPARE(registered.head.code, 200);
    QVERIFY(registered.uid > 0);

    TC_Author_Login loginRequest{{}, phone, kPassword};
    TS_Author_Login login;
    QCOMPARE(http->author_login(loginRequest, login), 0);
    QCOMPARE(login.head.code, 200);
    // Registration and sign-in must name the same account; a sign-in that merely succeeds would
    // not show that.
    QCOMPARE(login.uid, registered.uid);
    QVERIFY(!login.token.isEmpty());

    // The author information needs a signed-in caller, and without this line the service would
    // answer 300, as the tokens test shows.
    http->setToken(login.token);
    TC_Author_Info infoRequest;
    TS_Author_Info info;
    QCOMPARE(http->author_info(infoRequest, info), 0);
    QCOMPARE(info.head.code, 200);
    QVERIFY(info.isBindPhone);
}

// Each row is a complete little dialogue that ends with the request to be refused, together with
// the code expected for it. The steps run later, one per row, with a client that has no token.
void TestLocalService::refusedAccountSteps_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("code");
    const QString taken = QStringLiteral("13700000002");
    // Done here because the data function runs once. In the test function the same phone would be
    // registered again for every row.
    signedInAuthor(taken);

    // The picture is really asked for first, so the uuid is known to the service and only the text
    // is wrong. That gives 403, whereas the uuid in the next row was never used and gives 400.
    QTest::newRow("wrong picture code") << Step([](LocalServiceClient &client) {
        const QString uuid = QUuid::createUuid().toString();
        client.get(QStringLiteral("/account/authNumber"), QStringLiteral("uuid=") + uuid);
        return client.post(QStringLiteral("/account/sendCode"),
                           object({{"phone", "13700000003"}, {"code", "####"}, {"uuid", uuid}}));
    }) << 403;
    QTest::newRow("picture code never asked for") << Step([](LocalServiceClient &client) {
        return client.post(QStringLiteral("/account/sendCode"),
                           object({{"phone", "13700000003"}, {"code", ""}, {"uuid", "unknown"}}));
    }) << 400;
    // A valid SMS code is sent first, so the refusal is about the wrong text "x" and not about a
    // phone that has no code.
    QTest::newRow("wrong SMS code") << Step([this](LocalServiceClient &client) {
        sendSmsCode(client, QStringLiteral("13700000004"));
        return client.post(QStringLiteral("/account/register"),
                           object({{"phone", "13700000004"}, {"code", "x"}, {"password", kPassword}}));
    }) << 403;
    // The SMS code is right this time, which leaves the existing account as the only reason to
    // refuse, hence 409 and not 403.
    QTest::newRow("phone already registered") << Step([this, taken](LocalServiceClient &client) {
        const QString code = sendSmsCode(client, taken);
        return client.post(QStringLiteral("/account/register"),
                           object({{"phone", taken}, {"code", code}, {"password", kPassword}}));
    }) << 409;
    QTest::newRow("wrong password") << Step([taken](LocalServiceClient &client) {
        return client.post(QStringLiteral("/account/login"), object({{"phone", taken}, {"password", "password-2"}}));
    }) << 403;
    // Same code as for a wrong password: the caller can't tell from it whether the phone has an
    // account.
    QTest::newRow("unknown phone") << Step([](LocalServiceClient &client) {
        return client.post(QStringLiteral("/account/login"),
                           object({{"phone", "13799999999"}, {"password", kPassword}}));
    }) << 403;
    // The first reset uses the code up, so the second one with the same code is refused. The first
    // sets the password the account already has, and the account keeps working for the other rows
    // in whatever order they run.
    QTest::newRow("reset with a used SMS code") << Step([this, taken](LocalServiceClient &client) {
        const QString code = sendSmsCode(client, taken);
        client.post(QStringLiteral("/account/forgetPassword"),
                    object({{"phone", taken}, {"code", code}, {"password", kPassword}}));
        return client.post(QStringLiteral("/account/forgetPassword"),
                           object({{"phone", taken}, {"code", code}, {"password", "password-3"}}));
    }) << 403;
}

void TestLocalService::refusedAccountSteps()
{
    QFETCH(Step, step);
    QFETCH(int, code);
    LocalServiceClient client(m_service->baseUrl());
    const ServiceReply reply = step(client);
    // A refusal has to be a proper answer with a code and a message, so a broken connection must
    // not count as one.
    QVERIFY(reply.transportOk);
    QCOMPARE(reply.code, code);
    QVERIFY(!reply.msg.isEmpty());
}

// The three kinds of unusable token share the code 300, which is different from the 403 and 404 of
// other refusals. The service does not tell the client whether a token is unknown or has run out.
void TestLocalService::tokens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("none") << "none" << 300;
    QTest::newRow("unknown") << "unknown" << 300;
    QTest::newRow("expired") << "expired" << 300;
    QTest::newRow("signed in") << "valid" << 200;
}

void TestLocalService::tokens()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    // Every row signs in a new author, because the row "expired" spoils the tokens of its account.
    const Author author = signedInAuthor(QStringLiteral("1360000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    QVERIFY(!author.token.isEmpty());
    QString token = author.token;
    // For the expired row the token text stays as it was issued and only the service's record of
    // it changes. The row "valid" takes none of these branches.
    if (kind == QLatin1String("none"))
        token.clear();
    else if (kind == QLatin1String("unknown"))
        token = QStringLiteral("0123456789abcdef");
    else if (kind == QLatin1String("expired"))
        m_service->withState([&](ServiceState &state) { state.expireTokens(author.uid); });

    LocalServiceClient client(m_service->baseUrl(), token);
    // One GET and one POST request, so that the check of the token is covered for both ways into
    // the service.
    QCOMPARE(client.get(QStringLiteral("/author/info")).code, code);
    QCOMPARE(client.post(QStringLiteral("/synchronization/synBookData"), QJsonObject()).code, code);
}

// The body functions receive the local id and decide whether to use it. Books, chapters and
// outline entries put it into the body; volumes and memos leave it out and depend on the header.
// idKey names the field of the reply in which the service returns the new object's number.
void TestLocalService::repeatedAddsGiveOneObject_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("idKey");
    QTest::addColumn<BodyOf>("body");
    QTest::addColumn<int>("jobType");

    QTest::newRow("book") << "/books/addBook" << "book_id" << BodyOf([](const Owned &, int localId) {
        return object({{"book_name", "Again"}, {"local_id", localId}, {"update_time", 5}, {"cover", "1"}, {"import", 1}});
    }) << 1002;
    QTest::newRow("chapter") << "/chapter/addChapter" << "chapter_id" << BodyOf([](const Owned &owned, int localId) {
        return object({{"book_id", owned.bookId}, {"volume_id", owned.volumeId}, {"local_id", localId},
                       {"chapter_name", "Again"}, {"update_time", 5}});
    }) << 1008;
    QTest::newRow("volume, local id in the header") << "/volume/addVolume" << "volume_id"
                                                    << BodyOf([](const Owned &owned, int) {
        return object({{"book_id", owned.bookId}, {"volume_name", "Again"}, {"update_time", 5}});
    }) << 1031;
    QTest::newRow("memo, local id in the header") << "/memo/addMemo" << "memo_id" << BodyOf([](const Owned &, int) {
        return object({{"content", "Again"}, {"color", "blue"}, {"update_time", 5}});
    }) << 3002;
    QTest::newRow("outline entry") << "/bookoutline/addOutline" << "outline_id"
                                   << BodyOf([](const Owned &owned, int localId) {
        return object({{"local_id", localId}, {"update_time", 5}, {"book_id", owned.bookId}, {"type", 2},
                       {"title", "Again"}, {"content", ""}});
    }) << 1022;
}

// A client that resends an add after a lost reply must not get a second
// object; another local id, another author's same local id, or the same
// local id from another installation of the same author, is a new one.
void TestLocalService::repeatedAddsGiveOneObject()
{
    QFETCH(QString, path);
    QFETCH(QString, idKey);
    QFETCH(BodyOf, body);
    QFETCH(int, jobType);
    const Author first = signedInAuthor(QStringLiteral("1350000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    const Author second = signedInAuthor(QStringLiteral("1350000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    const Owned firstOwned = demoObjectsOf(first);
    const Owned secondOwned = demoObjectsOf(second);
    LocalServiceClient firstClient(m_service->baseUrl(), first.token);
    firstClient.setUniqueCode("installation-a");
    LocalServiceClient secondClient(m_service->baseUrl(), second.token);
    LocalServiceClient laterInstallation(m_service->baseUrl(), first.token);
    laterInstallation.setUniqueCode("installation-b");
    // Sends the local id in both header places, so one lambda serves all rows, and folds the reply
    // into one number: the new object's id, or the negated code on refusal. A refusal with 404
    // becomes -404, which fails the "greater than 0" checks and can't be mistaken for an id.
    const auto add = [&](LocalServiceClient &client, const Owned &owned, int localId) {
        const ServiceReply reply = client.post(path, body(owned, localId), headerWith(jobType, localId, localId));
        return reply.code == 200 ? reply.number(idKey.toLatin1().constData()) : -reply.code;
    };

    // The sequence varies one thing at a time from local id 41 of the first installation: a plain
    // repeat, another local id, another author, another installation.
    const qint64 id = add(firstClient, firstOwned, 41);
    QVERIFY(id > 0);
    QCOMPARE(add(firstClient, firstOwned, 41), id);
    const qint64 other = add(firstClient, firstOwned, 42);
    QVERIFY(other > 0);
    QVERIFY(other != id);
    const qint64 otherAuthors = add(secondClient, secondOwned, 41);
    QVERIFY(otherAuthors > 0);
    QVERIFY(otherAuthors != id);
    const qint64 otherInstallations = add(laterInstallation, firstOwned, 41);
    QVERIFY(otherInstallations > 0);
    QVERIFY(otherInstallations != id);
    QCOMPARE(add(laterInstallation, firstOwned, 41), otherInstallations);
    // Asked once more at the end, after the second installation has stored its own object 41. This
    // would fail if that later add had taken the place of the first installation's entry.
    QCOMPARE(add(firstClient, firstOwned, 41), id);
}

// A state file from before the service told installations apart opens with
// its books; an add from an installation never lands on one of them, and the
// program's subcommands work on the file.
void TestLocalService::stateFromBeforeInstallationsOpens()
{
    // This test runs a second service on a file of its own, so neither the shared service nor its
    // accounts are involved.
    const QString path = m_dir.filePath(QStringLiteral("older-state.db"));
    {
        // The inner block ends the lives of the database handle and the query before
        // removeDatabase is called. Qt requires that; otherwise it warns that the connection is
        // still in use, and the file could still be open when the service starts on it.
        QSqlDatabase older = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older-state"));
        older.setDatabaseName(path);
        QVERIFY(older.open());
        QSqlQuery query(older);
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TABLE book (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
            "local_id INTEGER NOT NULL DEFAULT 0, book_name TEXT NOT NULL DEFAULT '', intro TEXT NOT NULL DEFAULT '', "
            "cover TEXT NOT NULL DEFAULT '', channel_type INTEGER NOT NULL DEFAULT 0, cate_id INTEGER NOT NULL DEFAULT 0, "
            "first_cate_id INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 1, "
            "create_time INTEGER NOT NULL DEFAULT 0, update_time INTEGER NOT NULL DEFAULT 0)")));
        // The table is empty, so this book gets id 1. It belongs to uid 1, an account that does
        // not exist yet, and has local id 7, which the add further down uses again.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO book (uid, local_id, book_name) VALUES (1, 7, 'Kept')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older-state"));

    StatefulWritingService service(path);
    QVERIFY(service.isStateOpen());
    QVERIFY(service.isListening());
    qint64 uid = 0;
    service.withState([&](ServiceState &state) {
        state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000"));
        uid = state.createAccount(QStringLiteral("12600000001"), kPassword, QStringLiteral("older"));
    });
    // The old file has no accounts, so the first one created gets number 1 and thereby owns the
    // book "Kept". If this failed, the requests for book 1 below would be made by the wrong
    // author.
    QCOMPARE(uid, 1);
    LocalServiceClient client(service.baseUrl());
    client.setToken(client.login(QStringLiteral("12600000001"), kPassword));
    client.setUniqueCode("installation-a");
    QCOMPARE(client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=1")).object()
                 .value(QStringLiteral("book_name")).toString(),
             QStringLiteral("Kept"));
    // Local id 7 is repeated on purpose. If the service matched on author and local id alone, it
    // would return the old book's number 1; a number above 1 shows that it made a new book.
    const ServiceReply added = client.post(QStringLiteral("/books/addBook"),
                                           object({{"book_name", "New"}, {"local_id", 7}, {"update_time", 5},
                                                   {"cover", "1"}, {"import", 1}}),
                                           headerWith(1002));
    QCOMPARE(added.code, 200);
    QVERIFY(added.number("book_id") > 1);
    // The program changes the file while the service has it open, and the next request must
    // already see the new name.
    QCOMPARE(runProgram({QStringLiteral("edit"), QStringLiteral("--state"), path, QStringLiteral("--uid"),
                         QStringLiteral("1"), QStringLiteral("--kind"), QStringLiteral("book"), QStringLiteral("--id"),
                         QStringLiteral("1"), QStringLiteral("--set"), QStringLiteral("book_name=Renamed")}),
             0);
    QCOMPARE(client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=1")).object()
                 .value(QStringLiteral("book_name")).toString(),
             QStringLiteral("Renamed"));
}

// A cover goes up as the client's multipart form and comes back from the
// address the service gives, the same picture.
void TestLocalService::coverUploadedThenDownloaded()
{
    const Author author = signedInAuthor(QStringLiteral("12700000001"));
    COrvaneHttp *http = COrvaneHttp::instance();
    http->setToken(author.token);
    // RGB32 has no alpha channel, and PNG stores the pixels without loss, so the picture can later
    // be compared pixel by pixel.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString picturePath = m_dir.filePath(QStringLiteral("cover.png"));
    QVERIFY(image.save(picturePath));

    // The spy is connected before the upload starts, so the signal can't be missed. Its arguments
    // are the success flag, the number passed to uploadFile and the address of the stored picture.
    QSignalSpy uploaded(http, &COrvaneHttp::uploadFileResult);
    http->uploadFile(picturePath, 1);
    QVERIFY(uploaded.wait(10000));
    QCOMPARE(uploaded.first().at(0).toBool(), true);
    QCOMPARE(uploaded.first().at(1).toInt(), 1);
    const QString url = uploaded.first().at(2).toString();
    // The address has to lead back to this service, since the download below goes wherever it
    // points. On failure the address itself is printed.
    QVERIFY2(url.startsWith(m_service->baseUrl()), qPrintable(url));

    const QString folder = m_dir.filePath(QStringLiteral("covers")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    const QString stored = http->downloadImage(url, folder);
    QVERIFY(!stored.isEmpty());
    // Two QImages of different formats are never equal, and the PNG reader picks a format of its
    // own. The picture is therefore brought back to RGB32 before the comparison.
    QCOMPARE(QImage(stored).convertToFormat(QImage::Format_RGB32), image);
}

// Each row fetches a reply and hands its raw body to the parser that the real client uses, then
// checks the parsed structure against the ids in Owned or the demo content. The lambdas copy the
// two query builders because they run after this function has returned.
void TestLocalService::repliesReadByTheApiClient_data()
{
    QTest::addColumn<ReadCheck>("check");
    const auto bookQuery = [](const Owned &o) { return QStringLiteral("book_id=%1").arg(o.bookId); };
    const auto chapterQuery = [](const Owned &o) {
        return QStringLiteral("book_id=%1&chapter_id=%2").arg(o.bookId).arg(o.chapterId);
    };
    // The demo book has four chapters spread over two volumes. The order number counts through the
    // whole book from 1, so the fourth entry has 4 although it lies in the second volume.
    QTest::newRow("chapter menu") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        TS_Chapter_Menu menu;
        COrvaneUrl::setHttpChapterMenu(client.get(QStringLiteral("/chapter/chapterList"), bookQuery(o) + "&order=asc").body, &menu);
        QCOMPARE(menu.menuCount, 4);
        QCOMPARE(menu.menu[0].chapterId, int(o.chapterId));
        QCOMPARE(menu.menu[3].orderNum, 4);
        QVERIFY(menu.wordNum > 0);
    });
    QTest::newRow("chapter information") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        TS_Chapter_Info info;
        COrvaneUrl::setHttpChapterInfo(client.get(QStringLiteral("/newchapter/getChapterInfo"), chapterQuery(o)).body, &info);
        QCOMPARE(info.chapterId, int(o.chapterId));
        QCOMPARE(info.volumeId, int(o.volumeId));
        QCOMPARE(info.status, 1);
    });
    // Only one of the four chapters is named in c_ids, so a single entry in the list shows that
    // the service selects by id.
    QTest::newRow("chapters by ids") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        TS_Content_List list;
        COrvaneUrl::setHttpContentList(client.get(QStringLiteral("/chapter/getChapters"),
                                                  bookQuery(o) + QStringLiteral("&order_num=0&limit=0&c_ids=%1").arg(o.chapterId)).body,
                                       &list);
        QCOMPARE(list.objects.size(), 1);
        QCOMPARE(list.objects.first().value(QStringLiteral("content")).toString(),
                 QStringLiteral("每天黄昏，灯都会被点亮。"));
    });
    // The older version is stored first, because the demo chapter has none: after one post the
    // count is 1. The reply keeps the stored versions apart from the chapter's present text, and
    // storing a version must not change that text.
    QTest::newRow("chapter versions") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        client.post(QStringLiteral("/chapter/contentBlade"),
                    object({{"book_id", o.bookId}, {"chapter_id", o.chapterId}, {"content", "First draft"},
                            {"chapter_name", "灯"}, {"create_time", 50}, {"update_time", 50}}));
        TS_Chapter_TimeMachine versions;
        COrvaneUrl::setHttpChapterTimeMachine(client.get(QStringLiteral("/chapter/timeMachine"), chapterQuery(o)).body,
                                              &versions);
        QCOMPARE(versions.bladeCount, 1);
        QCOMPARE(versions.blade[0].content, QStringLiteral("First draft"));
        QCOMPARE(versions.content, QStringLiteral("每天黄昏，灯都会被点亮。"));
    });
    QTest::newRow("volumes") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        TS_Volume_List volumes;
        COrvaneUrl::setHttpVolumeList(client.get(QStringLiteral("/volume/volumeList"), bookQuery(o) + "&order=asc").body,
                                      &volumes);
        QCOMPARE(volumes.volumes.size(), 2);
        QCOMPARE(volumes.volumes.first().volumeId, int(o.volumeId));
        QCOMPARE(volumes.volumes.last().volumeName, QStringLiteral("第二卷"));
    });
    QTest::newRow("outline entries") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        TS_BookOutline_List list;
        COrvaneUrl::setHttpOutlineList(client.get(QStringLiteral("/bookoutline/outlineList"), bookQuery(o)).body, &list);
        QCOMPARE(list.outlines.size(), 1);
        QCOMPARE(list.outlines.first().outlineId, int(o.outlineId));
        QCOMPARE(list.outlines.first().title, QStringLiteral("Plan"));
    });
    QTest::newRow("memo") << ReadCheck([=](LocalServiceClient &client, const Owned &o) {
        TS_Memo_Detail memo;
        COrvaneUrl::setHttpMemoDetail(client.get(QStringLiteral("/memo/memoDetail"),
                                                 QStringLiteral("memo_id=%1").arg(o.memoId)).body,
                                      &memo);
        QCOMPARE(memo.memoId, int(o.memoId));
        QCOMPARE(memo.content, QStringLiteral("Remember the lamp"));
        QCOMPARE(memo.color, QStringLiteral("red"));
    });
    QTest::newRow("categories") << ReadCheck([](LocalServiceClient &client, const Owned &) {
        TS_Books_GetCate categories;
        COrvaneUrl::setHttpBooksGetCate(client.get(QStringLiteral("/books/getCate")).body, &categories);
        QCOMPARE(categories.version, 1);
        // The two groups are pointers that the parser may leave null, so they are tested before
        // the first use.
        QVERIFY(categories.female && categories.male);
        QCOMPARE(categories.male->count, 2);
        QCOMPARE(categories.male->items[0].childCount, 2);
        // A child category refers to its parent by the parent's id; this compares the two ends of
        // that link.
        QCOMPARE(categories.male->items[0].children[0].fId, categories.male->items[0].cateId);
    });
    // The words are saved first, then read with sensitive_type=2, which selects the author's own
    // list. The separator inside the text must come back unchanged, since the list is stored and
    // returned as one string.
    QTest::newRow("own sensitive words") << ReadCheck([](LocalServiceClient &client, const Owned &) {
        client.post(QStringLiteral("/sensitive/editSensitive"), object({{"words", "storm、wreck"}, {"update_time", 9}}));
        TS_Sensitive_Get words;
        COrvaneUrl::setHttpSensitiveGet(client.get(QStringLiteral("/sensitive/getSensitive"),
                                                   QStringLiteral("sensitive_type=2")).body,
                                        &words);
        QCOMPARE(words.sensitiveType, 2);
        QCOMPARE(words.sensitiveWords, QStringLiteral("storm、wreck"));
    });
    QTest::newRow("names") << ReadCheck([](LocalServiceClient &client, const Owned &) {
        TS_Sensitive_NameData names;
        COrvaneUrl::setHttpSensitiveNameData(client.get(QStringLiteral("/sensitive/nameData")).body, &names);
        QCOMPARE(names.namesByType.size(), 3);
        QVERIFY(names.namesByType.value(1).contains(QStringLiteral("Li")));
    });
    QTest::newRow("system versions") << ReadCheck([](LocalServiceClient &client, const Owned &) {
        TS_SynchronizaTion_SynData versions;
        COrvaneUrl::setHttpSynochronizaTionSynData(client.get(QStringLiteral("/synchronization/synData"),
                                                              QStringLiteral("{}")).body,
                                                   &versions);
        QCOMPARE(versions.cateVersion, 1);
        QCOMPARE(versions.levelVersion, 1);
    });
    // The two word counts sent differ, 900 in pc_word and 950 in all_word, so the result shows
    // which one the statistics use: 900 appears for today and as the maximum. The series covers
    // seven days and ends with today, so the other six are filled in by the service.
    QTest::newRow("statistics") << ReadCheck([](LocalServiceClient &client, const Owned &) {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        client.post(QStringLiteral("/authorcount/saveData"),
                    object({{"date", today}, {"update_time", 9}, {"pc_word", 900}, {"all_word", 950},
                            {"write_time", 30}, {"speed", 40}, {"netIncrease", 800}}));
        TS_AuthorCount_UserData statistics;
        COrvaneUrl::setHttpAuthorCountUserData(client.get(QStringLiteral("/authorcount/getData"),
                                                          QStringLiteral("channel=1")).body,
                                               &statistics);
        QCOMPARE(statistics.timeData.size(), 7);
        QCOMPARE(statistics.timeData.last(), today);
        QCOMPARE(statistics.wordData.last(), 900);
        QCOMPARE(statistics.maxWord, 900);
    });
}

// What the service answers has the keys and shapes the client's parsers read.
void TestLocalService::repliesReadByTheApiClient()
{
    QFETCH(ReadCheck, check);
    const Author author = signedInAuthor(QStringLiteral("1280000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    const Owned owned = demoObjectsOf(author);
    LocalServiceClient client(m_service->baseUrl(), author.token);
    // The checks inside the lambda leave only the lambda when they fail. That is enough as long as
    // nothing follows this call.
    check(client, owned);
}

// The offer made by the test is always version code 5. A client with 4 is told 1, or 2 if the
// offer is forced; a client that already has 5 is told 0.
void TestLocalService::updateOfferForOlderVersions_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("versionCode");
    QTest::addColumn<int>("status");
    QTest::newRow("older version") << false << 4 << 1;
    QTest::newRow("older version, forced") << true << 4 << 2;
    QTest::newRow("the offered version") << false << 5 << 0;
}

void TestLocalService::updateOfferForOlderVersions()
{
    QFETCH(bool, forced);
    QFETCH(int, versionCode);
    QFETCH(int, status);
    // Set anew for each row because the forced flag belongs to the offer. The state is shared, so
    // the offer stays behind after the test.
    m_service->withState([&](ServiceState &state) {
        state.setUpdateOffer(object({{"os", "windows"}, {"channel", "main"}, {"version_code", 5}, {"name", "1.5"},
                                     {"url", "http://127.0.0.1/setup.exe"}, {"update_log", "Faster saving"},
                                     {"forced", forced}}));
    });
    // No token is given: a client must be able to learn about an update before anyone has signed
    // in.
    LocalServiceClient client(m_service->baseUrl());
    TS_UpdateOnline offer;
    COrvaneUrl::setHttpAppVersion(client.get(QStringLiteral("/synchronization/appVersion"),
                                             QStringLiteral("os=windows&channel=main&version_code=%1").arg(versionCode))
                                      .body,
                                  &offer);
    QCOMPARE(offer.head.code, 200);
    QCOMPARE(offer.status, status);
    // Without an offer only the status counts, so the other fields are compared just for the rows
    // that have one.
    if (status != 0) {
        QCOMPARE(offer.versionCode, 5);
        QCOMPARE(offer.url, QStringLiteral("http://127.0.0.1/setup.exe"));
        QCOMPARE(offer.updateLog, QStringLiteral("Faster saving"));
    }
}

// The change goes through the program's edit command on the file the
// running service serves, as an admin on another terminal would make it.
// The demo book stands as if written on another device: the book, its two
// volumes, four chapters and their texts, in the order a replay needs them,
// each with what the replay reads from its extra text.
void TestLocalService::demoBookIsListedForTheFirstReplay()
{
    const Author author = signedInAuthor(QStringLiteral("13400000004"));
    const Owned owned = demoObjectsOf(author);
    LocalServiceClient client(m_service->baseUrl(), author.token);
    const QJsonArray changes = client.post(QStringLiteral("/synchronization/synBookData"), QJsonObject())
                                   .content.toArray();
    QStringList kinds;
    QStringList names;
    for (const QJsonValue &value : changes) {
        const QJsonObject change = value.toObject();
        QCOMPARE(change.value(QStringLiteral("book_id")).toInt(), owned.bookId);
        kinds << QString::number(change.value(QStringLiteral("change_type")).toInt());
        // The extra field is a string that itself contains JSON, so it has to be parsed a second
        // time. Reading it as a nested object would give nothing.
        const QJsonObject extra = QJsonDocument::fromJson(change.value(QStringLiteral("extra")).toString().toUtf8()).object();
        // At most the entries for the book, its volumes and its chapters carry one of these names;
        // those with change type 9 bring a text and add nothing. That is why eleven changes give
        // seven names.
        for (const char *key : {"book_name", "volume_name", "chapter_name"}) {
            if (extra.contains(QLatin1String(key)))
                names << extra.value(QLatin1String(key)).toString();
        }
    }
    // Type 1 is the book, 25 a volume, 4 a chapter and 9 a chapter's text. Each parent comes
    // before what it contains, and each volume is followed by its own two chapters. A replay that
    // goes through the list in order never meets a chapter whose volume is still unknown.
    QCOMPARE(kinds.join(QLatin1Char(' ')), QStringLiteral("1 25 4 9 4 9 25 4 9 4 9"));
    QCOMPARE(names, QStringList({QStringLiteral("守灯人"), QStringLiteral("第一卷"), QStringLiteral("灯"),
                                 QStringLiteral("风暴"), QStringLiteral("第二卷"), QStringLiteral("船"),
                                 QStringLiteral("船员")}));
}

void TestLocalService::editFromAnotherDeviceIsListedUntilAcknowledged()
{
    const Author author = signedInAuthor(QStringLiteral("13400000001"));
    const Author bystander = signedInAuthor(QStringLiteral("13400000002"));
    const Owned owned = demoObjectsOf(author);
    LocalServiceClient client(m_service->baseUrl(), author.token);
    // The demo book's own items come first.
    const int demoItems = client.post(QStringLiteral("/synchronization/synBookData"), QJsonObject()).content.toArray().size();
    // Counted before the edit so that the check below depends on the difference and not on the
    // size of the demo book. Without items here, the later check that one acknowledgement clears
    // them too would prove nothing.
    QVERIFY(demoItems > 0);

    QCOMPARE(runProgram({QStringLiteral("edit"), QStringLiteral("--state"), m_statePath, QStringLiteral("--uid"),
                         QString::number(author.uid), QStringLiteral("--kind"), QStringLiteral("chapter"),
                         QStringLiteral("--id"), QString::number(owned.chapterId), QStringLiteral("--set"),
                         QStringLiteral("content=Written on the tablet")}),
             0);

    const QJsonArray changes = client.post(QStringLiteral("/synchronization/synBookData"), QJsonObject())
                                   .content.toArray();
    // The earlier items are still listed although they have already been fetched once: fetching
    // does not acknowledge. The new edit is added at the end, which is why last() finds it.
    QCOMPARE(changes.size(), demoItems + 1);
    const QJsonObject change = changes.last().toObject();
    QCOMPARE(change.value(QStringLiteral("change_type")).toInt(), 9);
    QCOMPARE(change.value(QStringLiteral("book_id")).toInt(), owned.bookId);
    QCOMPARE(change.value(QStringLiteral("chapter_id")).toInt(), owned.chapterId);
    // The parser of the client expects text here, so the extra data must not arrive as a JSON
    // object.
    QVERIFY(change.value(QStringLiteral("extra")).isString());
    const ServiceReply fetched = client.get(QStringLiteral("/chapter/chapter"),
                                            QStringLiteral("book_id=%1&chapter_id=%2").arg(owned.bookId).arg(owned.chapterId));
    QCOMPARE(fetched.object().value(QStringLiteral("content")).toString(), QStringLiteral("Written on the tablet"));

    // The bystander has no demo book, so the list must be empty; anything in it would be another
    // author's change.
    LocalServiceClient other(m_service->baseUrl(), bystander.token);
    QCOMPARE(other.post(QStringLiteral("/synchronization/synBookData"), QJsonObject()).content.toArray().size(), 0);

    // Only the id of the last item is sent, but afterwards the whole list is empty. The
    // acknowledgement therefore covers everything up to that item: with the eleven demo items and
    // the one edit, twelve entries go at once.
    QCOMPARE(client.post(QStringLiteral("/synchronization/synAuthor"),
                         object({{"task_id", change.value(QStringLiteral("id"))}, {"syn_type", 2}}))
                 .code,
             200);
    QCOMPARE(client.post(QStringLiteral("/synchronization/synBookData"), QJsonObject()).content.toArray().size(), 0);
}

void TestLocalService::staleChapterEditGivesConflict()
{
    const Author author = signedInAuthor(QStringLiteral("13400000003"));
    const Owned owned = demoObjectsOf(author);
    ServiceAnswer edited;
    // Plays the other device by editing in the state, which raises the chapter's update time
    // without this client knowing of it.
    m_service->withState([&](ServiceState &state) {
        edited = state.edit(author.uid, QStringLiteral("chapter"), owned.chapterId,
                            object({{"content", "The other device's text"}}));
    });
    QCOMPARE(edited.code, 200);
    LocalServiceClient client(m_service->baseUrl(), author.token);
    const QString query = QStringLiteral("book_id=%1&chapter_id=%2").arg(owned.bookId).arg(owned.chapterId);
    // The stale and the fresh edit are both measured from the time the service reports, so the
    // test does not depend on the clock.
    const qint64 serviceVersion = client.get(QStringLiteral("/chapter/chapter"), query).number("update_time");

    const ServiceReply stale = client.post(QStringLiteral("/chapter/editChapter"),
                                           object({{"book_id", owned.bookId}, {"chapter_id", owned.chapterId},
                                                   {"update_time", serviceVersion - 60}, {"content", "Older text"}}));
    // A conflict is not an error code: the reply has 200 and says conflict in its content. A
    // client that looks only at the code would take its edit as saved, while the service has kept
    // the other device's text.
    QCOMPARE(stale.code, 200);
    QCOMPARE(stale.object().value(QStringLiteral("conflict")), QJsonValue(true));
    QCOMPARE(client.get(QStringLiteral("/chapter/chapter"), query).object().value(QStringLiteral("content")).toString(),
             QStringLiteral("The other device's text"));

    // One second past the stored time is enough to count as newer, so this edit replaces the text.
    const ServiceReply fresh = client.post(QStringLiteral("/chapter/editChapter"),
                                           object({{"book_id", owned.bookId}, {"chapter_id", owned.chapterId},
                                                   {"update_time", serviceVersion + 1}, {"content", "Newer text"}}));
    QCOMPARE(fresh.object().value(QStringLiteral("conflict")), QJsonValue(false));
    QCOMPARE(client.get(QStringLiteral("/chapter/chapter"), query).object().value(QStringLiteral("content")).toString(),
             QStringLiteral("Newer text"));
}

void TestLocalService::anotherAuthorsObjectsAreOutOfReach_data()
{
    QTest::addColumn<Probe>("probe");
    // Makes a probe from a path, a query pattern and a function that picks the ids. The ids are
    // known only when the test runs, so the pattern is filled then. The lambda keeps the two
    // pointers and not copies of the text, so callers must pass string literals.
    const auto get = [](const char *path, const char *query, std::function<QVariantList(const Owned &)> ids) {
        return Probe([=](LocalServiceClient &client, const Owned &owned) {
            QString filled = QString::fromLatin1(query);
            // Each arg call replaces the lowest marker that is left, so the ids must be listed in
            // the order of the markers. For "book_id=%1&chapter_id=%2" and the ids 3 and 5, the
            // first round gives "book_id=3&chapter_id=%2" and the second "book_id=3&chapter_id=5".
            for (const QVariant &id : ids(owned))
                filled = filled.arg(id.toLongLong());
            return client.get(QString::fromLatin1(path), filled);
        });
    };
    const auto post = [](const char *path, std::function<QJsonObject(const Owned &)> body) {
        return Probe([=](LocalServiceClient &client, const Owned &owned) {
            return client.post(QString::fromLatin1(path), body(owned));
        });
    };
    QTest::newRow("book information") << get("/books/bookinfo", "book_id=%1", [](const Owned &o) {
        return QVariantList{o.bookId};
    });
    QTest::newRow("book edit") << post("/books/editBook", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"book_name", "Taken"}, {"intro", ""}, {"channel_type", 1},
                       {"cate_id", 0}, {"cover", ""}, {"update_time", 1}});
    });
    QTest::newRow("book to the recycle bin") << post("/books/recycle", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"status", 0}, {"update_time", 1}});
    });
    QTest::newRow("book deleted") << post("/books/delBook", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"update_time", 1}});
    });
    QTest::newRow("volume list") << get("/volume/volumeList", "book_id=%1&order=asc", [](const Owned &o) {
        return QVariantList{o.bookId};
    });
    QTest::newRow("volume added to the book") << post("/volume/addVolume", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"volume_name", "Taken"}, {"update_time", 1}});
    });
    QTest::newRow("volume renamed") << post("/volume/editVolume", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"id", o.volumeId}, {"volume_name", "Taken"}, {"update_time", 1}});
    });
    QTest::newRow("chapter list") << get("/chapter/chapterList", "book_id=%1&order=asc", [](const Owned &o) {
        return QVariantList{o.bookId};
    });
    QTest::newRow("chapter text") << get("/chapter/chapter", "book_id=%1&chapter_id=%2", [](const Owned &o) {
        return QVariantList{o.bookId, o.chapterId};
    });
    QTest::newRow("chapters by ids") << get("/chapter/getChapters", "book_id=%1&order_num=0&limit=0&c_ids=%2",
                                            [](const Owned &o) { return QVariantList{o.bookId, o.chapterId}; });
    // The update time lies far ahead of the stored one, so the edit can't lose as a stale one,
    // which would be answered with 200 and a conflict. What remains to stop it is that the chapter
    // belongs to someone else.
    QTest::newRow("chapter edit") << post("/chapter/editChapter", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"chapter_id", o.chapterId}, {"update_time", 2000000000},
                       {"content", "Taken"}});
    });
    // Book and volume fit together and both exist, so the add would succeed for the owner.
    QTest::newRow("chapter added to the book") << post("/chapter/addChapter", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"volume_id", o.volumeId}, {"local_id", 9}, {"chapter_name", "Taken"},
                       {"update_time", 1}});
    });
    QTest::newRow("chapter deleted") << post("/chapter/delChapter", [](const Owned &o) {
        return object({{"book_id", o.bookId}, {"chapter_id", o.chapterId}, {"update_time", 1}});
    });
    QTest::newRow("chapter versions") << get("/chapter/timeMachine", "book_id=%1&chapter_id=%2", [](const Owned &o) {
        return QVariantList{o.bookId, o.chapterId};
    });
    QTest::newRow("outline list") << get("/bookoutline/outlineList", "book_id=%1", [](const Owned &o) {
        return QVariantList{o.bookId};
    });
    QTest::newRow("outline edit") << post("/bookoutline/editOutline", [](const Owned &o) {
        return object({{"type", 1}, {"update_time", 1}, {"book_id", o.bookId}, {"outline_id", o.outlineId},
                       {"title", "Taken"}, {"content", ""}});
    });
    // Memos belong to no book, so the memo's id is the only thing the request names and the
    // service must compare its owner directly.
    QTest::newRow("memo detail") << get("/memo/memoDetail", "memo_id=%1", [](const Owned &o) {
        return QVariantList{o.memoId};
    });
    QTest::newRow("memo edit") << post("/memo/editMemo", [](const Owned &o) {
        return object({{"memo_id", o.memoId}, {"content", "Taken"}, {"update_time", 1}});
    });
    QTest::newRow("memo deleted") << post("/memo/delMemo", [](const Owned &o) {
        return object({{"memo_id", o.memoId}, {"update_time", 1}});
    });
}

// Each request names the owner's ids but carries the other author's token:
// it is answered as for an object that does not exist, and changes nothing.
void TestLocalService::anotherAuthorsObjectsAreOutOfReach()
{
    QFETCH(Probe, probe);
    // Both accounts and the owned objects are new for each row, so a probe that did change
    // something can't disturb the next row.
    const Author owner = signedInAuthor(QStringLiteral("1330000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    const Author intruder = signedInAuthor(QStringLiteral("1330000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    const Owned owned = demoObjectsOf(owner);
    LocalServiceClient ownerClient(m_service->baseUrl(), owner.token);
    LocalServiceClient intruderClient(m_service->baseUrl(), intruder.token);
    // Reads everything a probe could have touched through the owner's own requests, as raw bodies,
    // so a change in any field shows up.
    const auto snapshot = [&] {
        return QList<QByteArray>{
            ownerClient.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(owned.bookId)).body,
            ownerClient.get(QStringLiteral("/chapter/getChapters"),
                            QStringLiteral("book_id=%1&order_num=0&limit=0&c_ids=").arg(owned.bookId)).body,
            ownerClient.get(QStringLiteral("/volume/volumeList"), QStringLiteral("book_id=%1").arg(owned.bookId)).body,
            ownerClient.get(QStringLiteral("/bookoutline/outlineList"), QStringLiteral("book_id=%1").arg(owned.bookId)).body,
            ownerClient.get(QStringLiteral("/memo/memoDetail"), QStringLiteral("memo_id=%1").arg(owned.memoId)).body,
        };
    };
    // The envelope carries the time of the answer, which differs between two snapshots even if
    // nothing changed. It is removed, and the rest is written out again by the same function for
    // both snapshots. The list is taken by value, so the caller's bodies stay as they were.
    const auto withoutTime = [](QList<QByteArray> bodies) {
        for (QByteArray &body : bodies) {
            QJsonObject envelope = QJsonDocument::fromJson(body).object();
            envelope.remove(QStringLiteral("server_time"));
            body = QJsonDocument(envelope).toJson();
        }
        return bodies;
    };
    // Has to be taken before the probe runs; it is the state that the last comparison expects to
    // find again.
    const QList<QByteArray> before = withoutTime(snapshot());

    const ServiceReply reply = probe(intruderClient, owned);
    QVERIFY(reply.transportOk);
    // The code is 404 and not a refusal such as 403, and the content is empty, so the answer does
    // not reveal that the object exists.
    QCOMPARE(reply.code, 404);
    QCOMPARE(reply.object(), QJsonObject());
    QCOMPARE(withoutTime(snapshot()), before);
}

void TestLocalService::clientSentUserIdIsIgnored()
{
    const Author victim = signedInAuthor(QStringLiteral("13200000001"));
    const Author sender = signedInAuthor(QStringLiteral("13200000002"));
    LocalServiceClient client(m_service->baseUrl(), sender.token);
    // The other author's uid is put in both places where a client could send one, the body and the
    // header. The service has to take the author from the token.
    const ServiceReply added = client.post(QStringLiteral("/books/addBook"),
                                           object({{"book_name", "Whose"}, {"local_id", 1}, {"update_time", 1},
                                                   {"cover", "1"}, {"import", 1}, {"uid", victim.uid}}),
                                           headerWith(1002, 0, 0, int(victim.uid)));
    QCOMPARE(added.code, 200);
    QCOMPARE(added.number("uid"), sender.uid);
    LocalServiceClient victimClient(m_service->baseUrl(), victim.token);
    // The reply's uid could be right while the book was filed wrongly, so the named author also
    // looks for it and must not find it.
    QCOMPARE(victimClient.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(added.number("book_id")))
                 .code,
             404);
}

// The last column is the name of the field that the error message must mention. A row can fail
// because a field is absent, has the wrong type or holds text that can't be parsed.
void TestLocalService::missingFieldsAnswerAnError_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");
    QTest::newRow("book add without a name") << QByteArray("POST") << "/books/addBook" << QString()
                                             << object({{"local_id", 1}, {"update_time", 1}}) << "book_name";
    QTest::newRow("chapter edit without a chapter") << QByteArray("POST") << "/chapter/editChapter" << QString()
                                                    << object({{"book_id", 1}, {"update_time", 1}}) << "chapter_id";
    QTest::newRow("a number sent as text") << QByteArray("POST") << "/books/recycle" << QString()
                                           << object({{"book_id", "one"}, {"status", 0}, {"update_time", 1}})
                                           << "book_id";
    // move_order is JSON packed into a string. The outer body is valid here and only the inner
    // text is broken, so the service must check it when it unpacks the string.
    QTest::newRow("move order that is not JSON") << QByteArray("POST") << "/volume/move" << QString()
                                                 << object({{"book_id", 1}, {"move_order", "[{"}, {"update_time", 1}})
                                                 << "move_order";
    QTest::newRow("book information without a query") << QByteArray("GET") << "/books/bookinfo" << QString()
                                                       << QJsonObject() << "book_id";
    QTest::newRow("chapter text with a word for an id") << QByteArray("GET") << "/chapter/chapter"
                                                        << "book_id=1&chapter_id=x" << QJsonObject() << "chapter_id";
    QTest::newRow("sign-in without a password") << QByteArray("POST") << "/account/login" << QString()
                                                << object({{"phone", "13200000001"}}) << "password";
    QTest::newRow("statistics without a day") << QByteArray("POST") << "/authorcount/saveData" << QString()
                                              << object({{"update_time", 1}}) << "date";
}

void TestLocalService::missingFieldsAnswerAnError()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    const Author author = signedInAuthor(QStringLiteral("1310000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    const Owned owned = demoObjectsOf(author);
    LocalServiceClient client(m_service->baseUrl(), author.token);
    // The 1 in the rows is a placeholder for the author's own book, whose number is known only
    // now. With a book of someone else, the answer could be 404 and hide the missing field. The
    // text "one" is not a number and stays, since it is what that row tests; queries of the GET
    // rows are left alone too.
    if (body.contains(QStringLiteral("book_id")) && body.value(QStringLiteral("book_id")).isDouble())
        body.insert(QStringLiteral("book_id"), owned.bookId);

    const ServiceReply reply = method == "GET" ? client.get(path, query) : client.post(path, body);
    QVERIFY(reply.transportOk);
    QCOMPARE(reply.code, 400);
    QVERIFY2(reply.msg.contains(field), qPrintable(reply.msg));
    // A following normal request shows that the bad one neither stopped the service nor harmed the
    // book.
    QCOMPARE(client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(owned.bookId)).code, 200);
}

// The columns after the kind are the code to inject, whether a reply arrives at all, the code the
// client then reads, whether the add took effect in spite of the fault, and the code of a second
// add while the switch is still set. A nextCode of 0 means that no second add is made.
void TestLocalService::faultSwitches_data()
{
    QTest::addColumn<ServiceFault::Kind>("kind");
    QTest::addColumn<int>("faultCode");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("nextCode");
    QTest::newRow("code 500") << ServiceFault::Kind::Code << 500 << true << 500 << false << 500;
    QTest::newRow("code 300") << ServiceFault::Kind::Code << 300 << true << 300 << false << 300;
    // This switch is used up by the first request, so the second add goes through with 200, while
    // in the two rows above the same code comes back.
    QTest::newRow("300 once, then normal") << ServiceFault::Kind::CodeOnce << 300 << true << 300 << false << 200;
    // A reply does arrive, so the transport counts as working, but no code can be read from its
    // body and the client reports 0.
    QTest::newRow("malformed body") << ServiceFault::Kind::Malformed << 0 << true << 0 << false << 0;
    QTest::newRow("reply lost after applying") << ServiceFault::Kind::LostReply << 0 << false << 0 << true << 0;
}

// The switch holds for its path only; whether the change was applied shows
// in which name a resend of the same local id finds.
void TestLocalService::faultSwitches()
{
    QFETCH(ServiceFault::Kind, kind);
    QFETCH(int, faultCode);
    QFETCH(bool, answered);
    QFETCH(int, code);
    QFETCH(bool, applied);
    QFETCH(int, nextCode);
    const Author author = signedInAuthor(QStringLiteral("1300000%1").arg(++m_nextPhone, 4, 10, QLatin1Char('0')));
    LocalServiceClient client(m_service->baseUrl(), author.token);
    const QString path = QStringLiteral("/books/addBook");
    // The local id stays 7 for each call and only the name changes, so the stored name tells which
    // of the adds created the book.
    const auto add = [&](const char *name) {
        return client.post(path, object({{"book_name", name}, {"local_id", 7}, {"update_time", 1}, {"cover", "1"},
                                         {"import", 1}}));
    };
    ServiceFault fault;
    fault.kind = kind;
    fault.code = faultCode;
    // Counts for the switch that works once. In the rows with kind Code the fault goes on after
    // the first request regardless.
    fault.remaining = 1;
    m_service->setFault(path, fault);

    const ServiceReply faulted = add("During the fault");
    QCOMPARE(faulted.transportOk, answered);
    QCOMPARE(faulted.code, code);
    // Sent while the fault is set, to show that other paths answer normally.
    QCOMPARE(client.get(QStringLiteral("/author/info")).code, 200);
    if (nextCode != 0)
        QCOMPARE(add("During the fault").code, nextCode);

    m_service->clearFaults();
    const ServiceReply resent = add("Resent");
    QCOMPARE(resent.code, 200);
    const ServiceReply info = client.get(QStringLiteral("/books/bookinfo"),
                                         QStringLiteral("book_id=%1").arg(resent.number("book_id")));
    // If an add under the fault was stored, the resend finds that book by its local id and the
    // first name remains. That holds for the lost reply, and also for the 300 given once: its
    // first add was refused, but the second one, sent under the same name, got 200. In the other
    // rows nothing was stored, and the resend creates the book under its own name.
    QCOMPARE(info.object().value(QStringLiteral("book_name")).toString(),
             applied || nextCode == 200 ? QStringLiteral("During the fault") : QStringLiteral("Resent"));
}

void TestLocalService::computedReplyFollowsTheJobType()
{
    const Author author = signedInAuthor(QStringLiteral("12900000001"));
    const Owned owned = demoObjectsOf(author);
    const QString path = QStringLiteral("/chapter/editChapter");
    // The function looks at each request on this path. Returning nullopt hands the request on to
    // the normal handling; returning a reply takes its place, and the service's state is then not
    // asked.
    m_service->setComputedReply(path, [](const FakeRequest &request) -> std::optional<FakeReply> {
        // The job type is the second value of the header, as in "1,1017,0". value() gives an empty
        // entry if the header is missing or too short, so such requests go to the normal handling.
        if (request.header("userdata").split(',').value(1) != "1017")
            return std::nullopt;
        const qint64 bookId = request.json().value(QStringLiteral("book_id")).toVariant().toLongLong();
        return FakeReply::envelope(500, object({{"book_id", bookId}}), QStringLiteral("merged edits refused"));
    });
    LocalServiceClient client(m_service->baseUrl(), author.token);
    // The time is far ahead of the stored one, so the plain edit further down is accepted without
    // a conflict.
    const QJsonObject edit = object({{"book_id", owned.bookId}, {"chapter_id", owned.chapterId},
                                     {"update_time", 2000000000}, {"content", "Edited"}});

    const ServiceReply merged = client.post(path, edit, headerWith(1017));
    QCOMPARE(merged.code, 500);
    // The number comes from the request's own body, which shows that the reply was computed for
    // this request and is not a fixed one.
    QCOMPARE(merged.number("book_id"), owned.bookId);
    const ServiceReply plain = client.post(path, edit, headerWith(1016));
    QCOMPARE(plain.code, 200);
    QCOMPARE(plain.object().value(QStringLiteral("conflict")), QJsonValue(false));
    // Puts an empty function in the lambda's place. The service is shared, and otherwise a later
    // edit with job type 1017 on this path would still be refused.
    m_service->setComputedReply(path, {});
}

void TestLocalService::refusedConnectionsThenTheSamePortAgain()
{
    const Author author = signedInAuthor(QStringLiteral("12900000002"));
    LocalServiceClient client(m_service->baseUrl(), author.token);
    // Noted while the service is listening, for the comparison after it has come back.
    const int port = m_service->port();

    m_service->refuseConnections();
    QVERIFY(!m_service->isListening());
    // A refused connection has to appear as a failed transport, unlike an error code, which comes
    // in a reply.
    QVERIFY(!client.get(QStringLiteral("/author/info")).transportOk);

    QVERIFY(m_service->listenAgain());
    // The port must be the same because it is part of the base address. This client and the
    // apiBaseUrl setting keep the old address and would otherwise reach nothing for the rest of
    // the run.
    QCOMPARE(m_service->port(), port);
    QCOMPARE(client.get(QStringLiteral("/author/info")).code, 200);
}

// The poll waits until the program's scan command marks the QR code; an
// author without a phone then binds one with an SMS code.
void TestLocalService::weChatSignInAfterScanAndPhoneBinding()
{
    const Author author = signedInAuthor(QStringLiteral("12900000003"));
    LocalServiceClient client(m_service->baseUrl());
    const auto poll = [&client](const QString &nonce) {
        return client.get(QStringLiteral("/author/pollingWx"), QStringLiteral("nonce_str=") + nonce);
    };
    // The nonce identifies one sign-in attempt: the page is requested with it and the poll asks
    // for it. It must differ from that of the second attempt below.
    const QString nonce = QStringLiteral("0123456789abcdef0123456789abcdef");
    const ServiceReply page = client.post(QStringLiteral("/author/wxCodeLogin"), object({{"nonce_str", nonce}}));
    QVERIFY(page.object().value(QStringLiteral("url")).toString().startsWith(m_service->baseUrl()));
    QCOMPARE(poll(nonce).number("status"), 0);

    // The scan comes from outside, through the state file. The program is told who scans but not
    // which nonce, so this attempt has to be the one that is waiting.
    QCOMPARE(runProgram({QStringLiteral("scan"), QStringLiteral("--state"), m_statePath, QStringLiteral("--uid"),
                         QString::number(author.uid)}),
             0);
    const ServiceReply confirmed = poll(nonce);
    QCOMPARE(confirmed.number("status"), 1);
    // Here 1 means that the account has a phone; the account without one gets 2 further down.
    QCOMPARE(confirmed.number("isBindPhone"), 1);
    QCOMPARE(confirmed.number("uid"), author.uid);
    LocalServiceClient signedIn(m_service->baseUrl(), confirmed.object().value(QStringLiteral("token")).toString());
    QCOMPARE(signedIn.get(QStringLiteral("/author/info")).object().value(QStringLiteral("isBindWx")), QJsonValue(true));
    // The token is handed out once. After the confirmed poll the attempt is gone, and asking again
    // with the same nonce gives 404.
    QCOMPARE(poll(nonce).code, 404);

    const QString newNonce = QStringLiteral("fedcba9876543210fedcba9876543210");
    client.post(QStringLiteral("/author/wxCodeLogin"), object({{"nonce_str", newNonce}}));
    ServiceAnswer scanned;
    // Scans with uid 0, which names no existing account, so the poll that follows signs in an
    // author without a phone. The nonce is given directly here.
    m_service->withState([&](ServiceState &state) { scanned = state.scan(0, newNonce); });
    QCOMPARE(scanned.code, 200);
    const ServiceReply unbound = poll(newNonce);
    QCOMPARE(unbound.number("isBindPhone"), 2);
    // The account without a phone already has a token, and binding is done as that signed-in
    // author.
    LocalServiceClient binding(m_service->baseUrl(), unbound.object().value(QStringLiteral("token")).toString());
    const QString phone = QStringLiteral("12900000004");
    const QString code = sendSmsCode(binding, phone);
    const ServiceReply bound = binding.post(QStringLiteral("/author/wxBindPhone"),
                                            object({{"phone", phone}, {"code", code}, {"source", "web_windows"}}));
    QCOMPARE(bound.code, 200);
    // Binding adds the phone to the account that is signed in; a different uid would mean that the
    // author had been moved to another account.
    QCOMPARE(bound.number("uid"), unbound.number("uid"));
    // The reply to the binding brings a token, and the last request uses that one, so it is tested
    // as well.
    binding.setToken(bound.object().value(QStringLiteral("token")).toString());
    QCOMPARE(binding.get(QStringLiteral("/author/info")).object().value(QStringLiteral("isBindPhone")), QJsonValue(true));
}

// Supplies the program's main function for this class. The class uses Q_OBJECT inside a .cpp file,
// so the moc output has to be included below, where the class is already complete.
QUILLORY_TEST_MAIN(TestLocalService)
#include "tst_localservice.moc"
