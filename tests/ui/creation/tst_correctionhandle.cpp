/*
 * Puts the process-wide TextCorrectionHandle through whole exchanges: a fetch of credential sets
 * from the fake writing service, then one text segment signed and sent to the fake correction
 * service, whose records show which set signed each request. The settings must point at both fakes
 * before the handle is used, so initTestCase starts them first. Each data row scripts how the
 * service treats the fetched sets and the default one, then waits for the fetch to end and for
 * correctResult. A second test pins the signing functions to fixed strings and looks for the same
 * values in the request that arrives.
 */
#include <QJsonArray>
#include <QLocale>
#include <QSignalSpy>
#include <QUrl>

#include "common/helpers.h"
#include "fakecorrection.h"
#include "fakewritingservice.h"
#include "testmain.h"
#include "ui/creation/textcorrection/textcorrectionhandle.h"

// The text-correction client against the stand-in service, a process of
// its own that checks every signature with Python's hmac, and the writing
// service's list of credential sets from the scripted fake.

namespace {
const QString kDefaultAppId = QStringLiteral("d0d0d0d0");
const QString kDefaultKey = QStringLiteral("dddddddddddddddddddddddddddddddd");
const QString kDefaultSecret = QStringLiteral("DefaultSecretDefaultSecret012345");
const QString kSegment = QStringLiteral("这是测试文本，含有一个错别字。");
const QString kEnabledPath = QStringLiteral("/correct/config/enabled");
const qint64 kFixedClock = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT

qint64 fixedClock() { return kFixedClock; }

// Each field follows from the index, so a recorded appId tells which set signed: n = 0 gives
// "aaaaaaaa", a key of 32 letters and "secret-a-" four times, 36 characters; n = 1 gives the same
// with b.
FakeCorrection::Set fetchedSet(int n, const QString &rule)
{
    const QString letter(QChar('a' + n));
    return {letter.repeated(8), letter.repeated(32), QStringLiteral("secret-%1-").arg(letter).repeated(4), rule};
}

// A global with a plain function, because qInstallMessageHandler takes a function pointer and has
// no place for captured state.
QStringList g_log;
void collectLog(QtMsgType, const QMessageLogContext &, const QString &message) { g_log.append(message); }

// Gives the value of the first pair with this name as it stands, with no percent-decoding, or an
// empty string when there is none. The cut is made by the length of the name, so "=" padding
// inside the value survives: "a=b=" asked for "a" gives "b=".
QString queryValue(const QString &query, const QString &name)
{
    for (const QString &part : query.split(QLatin1Char('&'))) {
        if (part.section(QLatin1Char('='), 0, 0) == name)
            return part.mid(name.size() + 1);
    }
    return QString();
}
}

class TestCorrectionHandle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void segmentAnswers_data();
    void segmentAnswers();
    void signsAsTheServiceChecks();

private:
    // Returns the offered sets in the order of the rules, which is also the order the handle is
    // expected to try them in.
    QList<FakeCorrection::Set> fetch(const QStringList &rules);

    FakeWritingService m_writing;
    FakeCorrection m_fake;
};

void TestCorrectionHandle::initTestCase()
{
    QVERIFY(m_writing.isListening());
    QVERIFY(m_fake.start());
    const TestEnvironment &environment = TestEnvironment::instance();
    environment.setSetting(QStringLiteral("apiBaseUrl"), m_writing.baseUrl());
    environment.setSetting(QStringLiteral("correctionUrl"), m_fake.url());
    environment.setSetting(QStringLiteral("correctionAppId"), kDefaultAppId);
    environment.setSetting(QStringLiteral("correctionApiKey"), kDefaultKey);
    environment.setSetting(QStringLiteral("correctionApiSecret"), kDefaultSecret);
    // A stalled answer ends the segment at the deadline.
    environment.setSetting(QStringLiteral("requestDeadlineMs"), 2000);
}

// Runs after each data row, and also when a check has left a test early, so the process-wide
// clock, locale and message handler do not leak into the next one. Emptying the recorded requests
// is what lets segmentAnswers expect exactly one fetch per row.
void TestCorrectionHandle::cleanup()
{
    qInstallMessageHandler(nullptr);
    setServerClock(nullptr);
    QLocale::setDefault(QLocale::c());
    m_fake.clearRecords();
    m_writing.clearRequests();
}

// The writing service offers sets with these rules; the handle holds them
// once the fetch has answered.
QList<FakeCorrection::Set> TestCorrectionHandle::fetch(const QStringList &rules)
{
    QList<FakeCorrection::Set> sets;
    QJsonArray offered;
    for (int i = 0; i < rules.size(); ++i) {
        sets.append(fetchedSet(i, rules.at(i)));
        offered.append(QJsonObject{{"id", sets.last().appId}, {"key", sets.last().apiKey},
                                   {"secret", sets.last().apiSecret}});
    }
    // The reply has to stand before the handle asks.
    m_writing.setReply(kEnabledPath, FakeReply::envelope(200, offered));
    TextCorrectionHandle *handle = TextCorrectionHandle::instance();
    handle->getApiSecretKey();
    // A second ask while the first is in flight fetches nothing more.
    handle->getApiSecretKey();
    // After a timeout the empty list fails the caller's size comparison in the rows that give
    // rules.
    if (!QTest::qWaitFor([&] { return !handle->isFetching(); }, 10000))
        return {};
    return sets;
}

// signedBy holds the appIds of the requests in order, one per attempt. A set refused with 401, 403
// or code 10163 gives way to the next, and the default set comes last; when that fails too, its
// own failure is the message. With A, B and the default all at 403, three requests end in "api ask
// exception[403]".
void TestCorrectionHandle::segmentAnswers_data()
{
    QTest::addColumn<QStringList>("fetchedRules");
    QTest::addColumn<QString>("defaultRule");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("signedBy");
    const QString d = kDefaultAppId;
    QTest::newRow("default set") << QStringList() << "accept" << true << "" << QStringList{d};
    QTest::newRow("A and B refused, then the default") << QStringList{"403", "403"} << "403" << false
                                                        << "api ask exception[403]"
                                                        << QStringList{"aaaaaaaa", "bbbbbbbb", d};
    QTest::newRow("401 moves on too") << QStringList{"401"} << "accept" << true << "" << QStringList{"aaaaaaaa", d};
    QTest::newRow("code without sets") << QStringList() << "code:10163" << false << "api ask exception[10163]"
                                       << QStringList{d};
    QTest::newRow("code with a set") << QStringList{"code:10163"} << "accept" << true << ""
                                     << QStringList{"aaaaaaaa", d};
    // Both this row and the next expect success; segmentAnswers then wants an empty text for
    // nopayload alone.
    QTest::newRow("no header") << QStringList() << "noheader" << true << "" << QStringList{d};
    QTest::newRow("no payload") << QStringList() << "nopayload" << true << "" << QStringList{d};
    QTest::newRow("error page") << QStringList() << "status:502" << false << "api ask exception[502]"
                                << QStringList{d};
    QTest::newRow("not JSON") << QStringList() << "nonjson" << false << "network is exception" << QStringList{d};
    QTest::newRow("dropped") << QStringList() << "drop" << false << "network is exception" << QStringList{d};
    QTest::newRow("stalled past the deadline") << QStringList() << "stall" << false << "network is exception"
                                               << QStringList{d};
}

void TestCorrectionHandle::segmentAnswers()
{
    QFETCH(QStringList, fetchedRules);
    QFETCH(QString, defaultRule);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(QStringList, signedBy);
    QList<FakeCorrection::Set> sets = fetch(fetchedRules);
    QCOMPARE(sets.size(), fetchedRules.size());
    QCOMPARE(m_writing.requestsTo(kEnabledPath).size(), 1);
    // The default set joins the list last, so the fake has a rule for each set the handle may sign
    // with.
    sets.append({kDefaultAppId, kDefaultKey, kDefaultSecret, defaultRule});
    m_fake.writeRules(sets, {{"char", "错别字", "错字", "char"}});

    TextCorrectionHandle *handle = TextCorrectionHandle::instance();
    // The spy has to exist before the segment is sent, or an early answer would be missed.
    QSignalSpy answers(handle, &TextCorrectionHandle::correctResult);
    handle->xunfeiCorrection(kSegment, 3, 4242);
    // Much longer than the 2000 ms deadline in the settings, so the stalled row ends with the
    // handle's own answer and not with this wait.
    QVERIFY(answers.wait(15000));
    const QList<QVariant> answer = answers.takeFirst();
    QCOMPARE(answer.at(0).toBool(), result);
    // The last number given to xunfeiCorrection returns with success and failure alike. The 3
    // returns on success only; a failure carries 0.
    QCOMPARE(answer.at(3).toLongLong(), 4242);
    QCOMPARE(answer.at(2).toInt(), result ? 3 : 0);
    if (!result)
        QCOMPARE(answer.at(1).toString(), message);
    // A successful answer carries its text as Base64, so the word is looked for in the decoded
    // UTF-8 bytes. After a failure the same argument is the plain message and this value is not
    // used.
    const QByteArray decoded = QByteArray::fromBase64(answer.at(1).toString().toLatin1());
    if (defaultRule == QLatin1String("nopayload"))
        QVERIFY(answer.at(1).toString().isEmpty());
    else if (result)
        QVERIFY2(decoded.contains("错别字"), decoded.constData());

    // The service is another process, so its records are waited for instead of being read at once.
    QVERIFY(m_fake.waitForRecords(signedBy.size()));
    QStringList seen;
    for (const QJsonObject &record : m_fake.records()) {
        QVERIFY2(record.value("signatureOk").toBool(), qPrintable(record.value("refused").toString()));
        QCOMPARE(record.value("text").toString(), kSegment);
        seen.append(record.value("appId").toString());
    }
    // The network layer sends a request again, once, whose connection
    // closed before any answer.
    if (defaultRule == QLatin1String("drop") && seen.size() == 2 && seen.at(0) == seen.at(1))
        seen.removeLast();
    // Comparing whole lists checks the order of the attempts and that none was made after the set
    // that settled the segment.
    QCOMPARE(seen, signedBy);
    // Nothing more is sent for the segment.
    QTest::qWait(50);
    // takeFirst has emptied the spy, so anything in it now would be a second answer.
    QCOMPARE(answers.size(), 0);
}

// The signature of a fixed moment, as the service recomputes it, under a
// Chinese locale too: the date keeps its English names.
void TestCorrectionHandle::signsAsTheServiceChecks()
{
    QCOMPARE(TextCorrectionHandle::signature(QStringLiteral("127.0.0.1"),
                                             QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"),
                                             QByteArrayLiteral("0123456789abcdef0123456789abcdef")),
             QStringLiteral("M9GiWVgPEGHQu9Qqh1ztcup1yPox7lm0WQoO7hGTerK="));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCOMPARE(TextCorrectionHandle::httpDate(kFixedClock), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    // Five days earlier falls on the first of the month, which shows that a one-digit day keeps
    // its leading zero.
    QCOMPARE(TextCorrectionHandle::httpDate(kFixedClock - 5 * 86400), QStringLiteral("Tue, 01 Nov 1994 08:49:37 GMT"));

    // A fetched set whose authorization carries "+" and "/" in its Base64.
    const QString key = QStringLiteral("?测ÿ");
    const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Built on the signature checked above. The request can match it only if the handle signs the
    // same host, date and secret by itself, hence the fixed clock further down.
    const QString expected = TextCorrectionHandle::authorization(
        key, QStringLiteral("M9GiWVgPEGHQu9Qqh1ztcup1yPox7lm0WQoO7hGTerK="));
    // The query is later compared undecoded, so both characters must travel unchanged. This check
    // makes sure the value really holds them.
    QVERIFY(expected.contains(QLatin1Char('+')) && expected.contains(QLatin1Char('/')));
    m_writing.setReply(kEnabledPath, FakeReply::envelope(200, QJsonArray{QJsonObject{
                                                                  {"id", "f1f1f1f1"}, {"key", key}, {"secret", secret}}}));
    m_fake.writeRules({{"f1f1f1f1", key, secret, "accept"}}, {}, false);
    g_log.clear();
    qInstallMessageHandler(collectLog);
    // Must be set before the segment is sent, since the date is part of what is signed.
    setServerClock(&fixedClock);
    TextCorrectionHandle *handle = TextCorrectionHandle::instance();
    handle->getApiSecretKey();
    QTRY_VERIFY_WITH_TIMEOUT(!handle->isFetching(), 10000);
    QSignalSpy answers(handle, &TextCorrectionHandle::correctResult);
    handle->xunfeiCorrection(kSegment, 0, 1);
    QVERIFY(answers.wait(15000));
    // Collecting stops once the answer is in, so g_log covers the fetch, the signing and the
    // request.
    qInstallMessageHandler(nullptr);
    QVERIFY(answers.first().at(0).toBool());

    QVERIFY(m_fake.waitForRecords(1));
    const QJsonObject record = m_fake.records().first();
    QVERIFY2(record.value("signatureOk").toBool(), qPrintable(record.value("refused").toString()));
    QCOMPARE(record.value("text").toString(), kSegment);
    const QString query = record.value("query").toString();
    QCOMPARE(queryValue(query, QStringLiteral("authorization")), expected);
    QCOMPARE(QUrl::fromPercentEncoding(queryValue(query, QStringLiteral("date")).toLatin1()),
             QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    const QString log = g_log.join(QLatin1Char('\n'));
    // Neither the secret nor what is derived from it may show up in the log; a failure prints the
    // string that was found.
    for (const QString &hidden : {secret, expected, QStringLiteral("M9GiWVgPEGHQu9Qqh1ztcup1yPox7lm0WQoO7hGTerK=")})
        QVERIFY2(!log.contains(hidden), qPrintable(hidden));
}

QUILLORY_TEST_MAIN(TestCorrectionHandle)
#include "tst_correctionhandle.moc"
