#include "testmain.h"

#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/jobtypes.h"
#include "common/records.h"
#include "common/userrecords.h"
#include "db/corvanedb.h"
#include "localservice_client.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_update.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
// How long a new service process may take to listen and to answer: under the
// sanitizers on a busy machine, tens of seconds.
constexpr int kServiceStartMs = 60000;

QString programPath()
{
    return qEnvironmentVariable("QUILLORY_TEST_BIN_DIR") + QStringLiteral("/tools/quillory-service/quillory-service");
}

QString lineValue(const QString &output, const QString &label)
{
    const QRegularExpression line(QStringLiteral("^%1: (\\S+)$").arg(QRegularExpression::escape(label)),
                                  QRegularExpression::MultilineOption);
    return line.match(output).captured(1);
}

T_Http_Custom headerWith(int jobType, int localBookId = 0, int bookId = 0, int localVolumeId = 0, int volumeId = 0)
{
    T_Http_Custom header;
    header.jobType = jobType;
    header.localBookId = localBookId;
    header.bookId = bookId;
    header.localVolumeId = localVolumeId;
    header.volumeId = volumeId;
    return header;
}
}

// quillory-service as a program of its own: started from the build tree on
// a demo state, spoken to by the project's API client, and killed.
class TestLocalServiceProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void apiClientSignsInAndRoundTripsABook();
    void stateSurvivesSigkillBetweenTwoRequests();
    void showListsWhatTheClientSent();
    void faultSwitchesSetWhileItRuns();
    void offeredPackageReachesANewClient();
    void listenRefusesAnAddressBeyondLoopback();

private:
    int runCommand(const QStringList &arguments, QString *output = nullptr);
    TS_Books_BookInfo bookInfo();
    bool startService(int port);
    // The body of the next asynchronous reply of the API client.
    QByteArray nextReply(const std::function<void()> &send);

    QTemporaryDir m_dir;
    QString m_statePath;
    QProcess m_service;
    int m_port = 0;
    QString m_phone;
    QString m_password;
    int m_bookId = 0;
    int m_uid = 0;
    int m_volumeId = 0;
    int m_chapterId = 0;
};

void TestLocalServiceProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(programPath()), qPrintable(programPath()));
    m_statePath = m_dir.filePath(QStringLiteral("state.db"));
    QProcess init;
    // Few digest rounds: the sign-ins must answer within the client's transfer
    // time-out also in the sanitizer build, where every round is slow.
    init.start(programPath(), {QStringLiteral("init"), QStringLiteral("--state"), m_statePath, QStringLiteral("--demo"),
                               QStringLiteral("--password-rounds"), QStringLiteral("1000")});
    QVERIFY(init.waitForFinished(30000));
    QCOMPARE(init.exitCode(), 0);
    const QString output = QString::fromUtf8(init.readAllStandardOutput());
    m_phone = lineValue(output, QStringLiteral("demo phone"));
    m_password = lineValue(output, QStringLiteral("demo password"));
    QVERIFY2(!m_phone.isEmpty() && !m_password.isEmpty(), qPrintable(output));
    QVERIFY(startService(0));
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void TestLocalServiceProgram::cleanupTestCase()
{
    m_service.kill();
    m_service.waitForFinished();
}

bool TestLocalServiceProgram::startService(int port)
{
    m_service.start(programPath(), {QStringLiteral("--state"), m_statePath, QStringLiteral("--port"),
                                    QString::number(port)});
    if (!m_service.waitForStarted())
        return false;
    const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QString output;
    const bool ready = QTest::qWaitFor([&] {
        m_service.waitForReadyRead(50);
        output += QString::fromUtf8(m_service.readAllStandardOutput());
        return listening.match(output).hasMatch();
    }, kServiceStartMs);
    if (!ready)
        return false;
    m_port = listening.match(output).captured(1).toInt();
    if (port != 0 && m_port != port)
        return false;
    // A new process, and this one's network stack, answer the first request
    // slowly under the sanitizers on a busy machine; the API client's
    // transfer time-out is meant for a service that is up.
    LocalServiceClient probe(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    return QTest::qWaitFor([&] { return probe.get(QStringLiteral("/synchronization/appVersion")).transportOk; }, kServiceStartMs);
}

QByteArray TestLocalServiceProgram::nextReply(const std::function<void()> &send)
{
    QByteArray body;
    bool done = false;
    QObject context;
    connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, &context, [&](QNetworkReply *reply) {
        body = reply->readAll();
        done = true;
        reply->deleteLater();
    });
    send();
    const bool answered = QTest::qWaitFor([&] { return done; }, 10000);
    return answered ? body : QByteArray();
}

void TestLocalServiceProgram::apiClientSignsInAndRoundTripsABook()
{
    COrvaneHttp *http = COrvaneHttp::instance();
    TC_Author_Login loginRequest{{}, m_phone, m_password};
    TS_Author_Login login;
    QCOMPARE(http->author_login(loginRequest, login), 0);
    QCOMPARE(login.head.code, 200);
    QVERIFY(!login.token.isEmpty());
    http->setToken(login.token);

    TC_Books_AddBook addRequest(QStringLiteral("Salt and Stone"), 100, 100, QStringLiteral("2"));
    addRequest.custom = headerWith(1002, 31);
    TS_Books_AddBook added;
    COrvaneUrl::setHttpBooksAdd(nextReply([&] { http->books_addBook_asyn(addRequest); }), &added);
    QCOMPARE(added.head.code, 200);
    QCOMPARE(added.head.custom.localBookId, 31);
    QVERIFY(added.bookId > 0);
    QCOMPARE(added.uid, login.uid);
    m_bookId = added.bookId;
    m_uid = login.uid;

    TC_Volume_Add volumeRequest(31, m_bookId, 5, 0, 101, QStringLiteral("Part One"));
    volumeRequest.custom = headerWith(1031, 31, m_bookId, 5);
    TS_Volume_Add volume;
    COrvaneUrl::setHttpVolumeAdd(nextReply([&] { http->volume_add_asyn(volumeRequest); }), &volume);
    QCOMPARE(volume.head.code, 200);
    QVERIFY(volume.volumeId > 0);
    m_volumeId = volume.volumeId;

    TC_Chapter_Add chapterRequest{headerWith(1008, 31, m_bookId, 5, volume.volumeId), QStringLiteral("Landfall"), 102};
    chapterRequest.custom.localChapterId = 12;
    TS_Chapter_Add chapter;
    COrvaneUrl::setHttpChapterAdd(nextReply([&] { http->chapter_add_asyn(chapterRequest); }), &chapter);
    QCOMPARE(chapter.head.code, 200);
    QCOMPARE(chapter.localId, 12);
    QVERIFY(chapter.chapterId > 0);
    m_chapterId = chapter.chapterId;

    T_Http_Custom editHeader = headerWith(1016, 31, m_bookId);
    editHeader.chapterId = chapter.chapterId;
    TC_Chapter_Edit_Content editRequest{editHeader, QStringLiteral("The boat touched the sand."), 103};
    TS_Chapter_Edit edited;
    COrvaneUrl::setHttpChapterEdit(nextReply([&] { http->chapter_edit_content_asyn(editRequest); }), &edited);
    QCOMPARE(edited.head.code, 200);
    QVERIFY(!edited.conflict);

    TC_Chapter_Query contentRequest{headerWith(1013, 31, m_bookId), m_bookId, chapter.chapterId};
    TS_Chapter_Content content;
    COrvaneUrl::setHttpChapterContent(nextReply([&] { http->chapter_content_asyn(contentRequest); }), &content);
    QCOMPARE(content.head.code, 200);
    QCOMPARE(content.content, QStringLiteral("The boat touched the sand."));
    QCOMPARE(content.chapterName, QStringLiteral("Landfall"));

    TC_Books_Query infoRequest{headerWith(1004, 31, m_bookId), m_bookId};
    TS_Books_BookInfo info;
    COrvaneUrl::setHttpBooksInfo(nextReply([&] { http->books_bookInfo_asyn(infoRequest); }), &info);
    QCOMPARE(info.head.code, 200);
    QCOMPARE(info.bookName, QStringLiteral("Salt and Stone"));
    QCOMPARE(info.cover, QStringLiteral("2"));
    QCOMPARE(info.chapterCount, 1);
    QCOMPARE(info.authorId, login.uid);
}

// Everything the first request stored is there for the second one, which a
// new process on the same port answers with the same token.
void TestLocalServiceProgram::stateSurvivesSigkillBetweenTwoRequests()
{
    QVERIFY(m_bookId > 0);
    COrvaneHttp *http = COrvaneHttp::instance();
    TC_Books_Query infoRequest{headerWith(1004, 31, m_bookId), m_bookId};

    m_service.kill();
    QVERIFY(m_service.waitForFinished());
    QCOMPARE(m_service.exitStatus(), QProcess::CrashExit);
    QVERIFY(startService(m_port));

    TS_Books_BookInfo info;
    COrvaneUrl::setHttpBooksInfo(nextReply([&] { http->books_bookInfo_asyn(infoRequest); }), &info);
    QCOMPARE(info.head.code, 200);
    QCOMPARE(info.bookName, QStringLiteral("Salt and Stone"));
}

int TestLocalServiceProgram::runCommand(const QStringList &arguments, QString *output)
{
    QProcess command;
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.start(programPath(), arguments);
    if (!command.waitForFinished(30000) || command.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(command.readAll());
    return command.exitCode();
}

// What the API client stored, as the author reads it from the terminal.
void TestLocalServiceProgram::showListsWhatTheClientSent()
{
    QVERIFY(m_chapterId > 0);
    QString output;
    QCOMPARE(runCommand({QStringLiteral("show"), QStringLiteral("--state"), m_statePath, QStringLiteral("--uid"),
                         QString::number(m_uid)},
                        &output),
             0);
    const QStringList expected{
        QStringLiteral("author %1: phone %2").arg(m_uid).arg(m_phone),
        QStringLiteral("\n  book %1 \"Salt and Stone\": updated ").arg(m_bookId),
        QStringLiteral("\n    volume %1 \"Part One\": updated ").arg(m_volumeId),
        QStringLiteral("\n      chapter %1 \"Landfall\": 26 characters, updated ").arg(m_chapterId),
    };
    int from = 0;
    for (const QString &line : expected) {
        from = output.indexOf(line, from);
        QVERIFY2(from >= 0, qPrintable(line + QStringLiteral(" in:\n") + output));
    }
    // The demo book the state was made with stands beside it.
    QVERIFY2(output.contains(QStringLiteral("\"守灯人\"")), qPrintable(output));

    QCOMPARE(runCommand({QStringLiteral("show"), QStringLiteral("--state"), m_statePath}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("author %1: ").arg(m_uid)), qPrintable(output));
    QCOMPARE(runCommand({QStringLiteral("show"), QStringLiteral("--state"), m_statePath, QStringLiteral("--uid"),
                         QStringLiteral("9999")},
                        &output),
             1);
    QVERIFY2(output.contains(QLatin1String("no author 9999")), qPrintable(output));
    QCOMPARE(runCommand({QStringLiteral("show"), QStringLiteral("--state"), m_dir.filePath(QStringLiteral("none.db"))}),
             1);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.db"))));
}

TS_Books_BookInfo TestLocalServiceProgram::bookInfo()
{
    TC_Books_Query request{headerWith(1004, 31, m_bookId), m_bookId};
    TS_Books_BookInfo info;
    COrvaneUrl::setHttpBooksInfo(nextReply([&] { COrvaneHttp::instance()->books_bookInfo_asyn(request); }), &info);
    return info;
}

// The subcommand writes the switch into the state file; the running
// service takes it from there at the next request, or for refused
// connections within a moment, and opens the same port again afterwards.
void TestLocalServiceProgram::faultSwitchesSetWhileItRuns()
{
    QVERIFY(m_bookId > 0);
    QCOMPARE(runCommand({QStringLiteral("fault"), QStringLiteral("--state"), m_statePath, QStringLiteral("--path"),
                         QStringLiteral("/books/bookinfo"), QStringLiteral("--kind"), QStringLiteral("once"),
                         QStringLiteral("--code"), QStringLiteral("300")}),
             0);
    QCOMPARE(bookInfo().head.code, 300);
    QCOMPARE(bookInfo().head.code, 200);

    QCOMPARE(runCommand({QStringLiteral("fault"), QStringLiteral("--state"), m_statePath, QStringLiteral("--kind"),
                         QStringLiteral("refuse"), QStringLiteral("--ms"), QStringLiteral("1500")}),
             0);
    QVERIFY(QTest::qWaitFor([this] { return bookInfo().head.code == 0; }, 5000));
    QVERIFY(QTest::qWaitFor([this] { return bookInfo().head.code == 200; }, 10000));
}

// The offer command with no more than it needs reaches a client whose
// database is new (its update check asks as the seeded row says), and
// serves the package and its signature at the offered address.
void TestLocalServiceProgram::offeredPackageReachesANewClient()
{
    const QString package = m_dir.filePath(QStringLiteral("setup.sh"));
    const QString signature = package + QStringLiteral(".sig");
    for (const auto &[path, bytes] : {qMakePair(package, QByteArray("#!/bin/sh\nexit 0\n")),
                                      qMakePair(signature, QByteArray("signature bytes"))}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/files/update/setup.sh").arg(m_port);
    QCOMPARE(runCommand({QStringLiteral("offer"), QStringLiteral("--state"), m_statePath, QStringLiteral("--version-code"),
                         QStringLiteral("7"), QStringLiteral("--name"), QStringLiteral("v7"), QStringLiteral("--url"), url,
                         QStringLiteral("--package"), package, QStringLiteral("--signature"), signature}),
             0);

    QVERIFY(COrvaneDb::instance()->init());
    TS_Author_Info author;
    TS_SynchronizaTion_SynData system;
    T_SysExtraData values;
    QVERIFY(COrvaneDb::instance()->getSysData(author, system, &values));
    TC_UpdateOnline check;
    check.custom.jobType = WriteJob_UpdateCheck;
    check.os = values.updateType;
    check.channel = values.updateChannel;
    check.versionCode = values.updateVersion;
    TS_UpdateOnline offer;
    COrvaneUrl::setHttpAppVersion(nextReply([&] { COrvaneHttp::instance()->updateOnline_asyn(check); }), &offer);
    QCOMPARE(offer.status, 1);
    QCOMPARE(offer.url, url);

    LocalServiceClient files(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    QCOMPARE(files.get(QStringLiteral("/files/update/setup.sh")).body, QByteArray("#!/bin/sh\nexit 0\n"));
    QCOMPARE(files.get(QStringLiteral("/files/update/setup.sh.sig")).body, QByteArray("signature bytes"));
}

void TestLocalServiceProgram::listenRefusesAnAddressBeyondLoopback()
{
    QProcess wide;
    wide.start(programPath(), {QStringLiteral("--state"), m_statePath, QStringLiteral("--listen"),
                               QStringLiteral("0.0.0.0")});
    QVERIFY(wide.waitForFinished(10000));
    QVERIFY(wide.exitCode() != 0);
    QVERIFY(wide.readAllStandardError().contains("loopback"));
}

QUILLORY_TEST_MAIN(TestLocalServiceProgram)
#include "tst_localserviceprogram.moc"
