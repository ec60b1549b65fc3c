#include "testmain.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "childprocess.h"
#include "manager/csyndatamanager.h"
#include "syncauthorfixture.h"

using namespace scenario;

// The client killed outright while its queue talks to the service, and
// started again on the same database: nothing half-written, nothing lost,
// nothing made twice. The client is this binary started again as a child,
// sharing the parent's program and data folders and the parent's service.

namespace {

const QString kPhone = QStringLiteral("13700000001");
constexpr int kChapters = 12;
const QString kAddChapter = QStringLiteral("/chapter/addChapter");
const QString kChapterText = QStringLiteral("/chapter/chapter");

QString textOf(int index)
{
    return QStringLiteral("第%1章的正文 \"引号\" & %1").arg(index);
}

// Runs the queue, and the change list after it, to the end.
bool runToTheEnd()
{
    bool changeListAsked = false;
    QObject::connect(COrvaneHttp::instance(), &COrvaneHttp::sigJobRequestSent,
                     [&changeListAsked](const T_Http_Custom &custom) {
                         if (custom.jobType == WriteJob_ChangeList)
                             changeListAsked = true;
                     });
    CJobManager::instance()->execUserJob();
    return QTest::qWaitFor(
        [&changeListAsked] {
            return changeListAsked && bookjob::jobRows().isEmpty() && !CSynDataManager::getInstance()->isReplaying()
                && bookjob::startedRequests() == 0;
        },
        240000);
}

// "write": a book of kChapters chapters, each with its text, then the
// queue; "run": the queue and the change list as they stand.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!COrvaneDb::instance()->init())
        return 2;
    CJobManager::instance();
    if (!signIn(kPhone))
        return 3;
    if (QString::fromLocal8Bit(argv[2]) == QLatin1String("write")) {
        T_Book *book = createBook(QStringLiteral("不怕断电的书"));
        if (!book)
            return 4;
        for (int i = 1; i <= kChapters; ++i) {
            T_Chapter *chapter = createChapter(book, QStringLiteral("第%1章").arg(i), i);
            if (!chapter || !editText(chapter, textOf(i), 1700001000 + i, true))
                return 5;
        }
    }
    return runToTheEnd() ? 0 : 6;
}

QString clientDatabase()
{
    QDirIterator files(TestEnvironment::instance().userDataRoot(), {QStringLiteral("wrt.db")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// The first column of a statement on the client's database, read through
// a connection of the test's own while no client runs.
QVariantList clientColumn(const QString &statement)
{
    QVariantList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("client"));
        db.setDatabaseName(clientDatabase());
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(statement);
            while (query.next())
                values << query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("client"));
    return values;
}

}

class TestSyncCrash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedDuringASend();
    void killedDuringAReplay();

private:
    // Starts the client; killAt, when set, kills it the moment it holds.
    void runClient(const QString &mode, const std::function<bool()> &killAt);
    // Opens the client's database after its end, the way a restart finds it.
    void checkClientDatabase();
    QJsonArray serviceChapters() const;

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    QString m_token;
    qint64 m_uid = 0;
    int m_bookId = 0;
};

void TestSyncCrash::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_service.reset(new StatefulWritingService(m_dir.filePath(QStringLiteral("state.db"))));
    QVERIFY(m_service->isListening());
    useFastPasswords(*m_service);
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service->baseUrl());
    m_uid = createAuthor(*m_service, kPhone);
    QVERIFY(m_uid > 0);
    LocalServiceClient client(m_service->baseUrl());
    m_token = client.post(QStringLiteral("/account/login"), {{"phone", kPhone}, {"password", kPassword}})
                  .object()
                  .value(QStringLiteral("token"))
                  .toString();
    QVERIFY(!m_token.isEmpty());
}

void TestSyncCrash::runClient(const QString &mode, const std::function<bool()> &killAt)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(child, {mode});
    QVERIFY(child.waitForStarted(30000));
    // The service answers on this thread: the events must keep running.
    if (killAt) {
        QVERIFY2(QTest::qWaitFor([&] { return killAt() || child.state() == QProcess::NotRunning; }, 240000),
                 "the moment to kill never came");
        QVERIFY2(child.state() == QProcess::Running, "the client ended before it could be killed");
        child.kill();
    }
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 300000));
    if (killAt) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        return;
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// The file is whole and every queued row still reads as what it was.
void TestSyncCrash::checkClientDatabase()
{
    QVERIFY(!clientDatabase().isEmpty());
    QCOMPARE(clientColumn(QStringLiteral("pragma integrity_check")), QVariantList{QStringLiteral("ok")});
    const QVariantList edits =
        clientColumn(QStringLiteral("select content from tb_job where jobType = %1").arg(WriteJob_ChapterEdit));
    for (const QVariant &edit : edits)
        QVERIFY(QJsonDocument::fromJson(edit.toString().toUtf8()).isObject());
}

QJsonArray TestSyncCrash::serviceChapters() const
{
    return scenario::serviceChapters(*m_service, m_token, m_bookId);
}

void TestSyncCrash::killedDuringASend()
{
    // Slow chapter adds, so that the kill lands with the queue half sent.
    m_service->setComputedReply(kAddChapter, [](const FakeRequest &) {
        QThread::msleep(100);
        return std::optional<FakeReply>();
    });
    runClient(QStringLiteral("write"), [this] { return requestsTo(*m_service, kAddChapter).size() >= kChapters / 3; });
    checkClientDatabase();
    QVERIFY(!clientColumn(QStringLiteral("select jobId from tb_job")).isEmpty());
    m_service->setComputedReply(kAddChapter, nullptr);
    runClient(QStringLiteral("run"), nullptr);
    checkClientDatabase();

    const QVariantList bookIds = clientColumn(QStringLiteral("select bookId from tb_book"));
    QCOMPARE(bookIds.size(), 1);
    m_bookId = bookIds.first().toInt();
    QVERIFY(m_bookId > 0);

    const QJsonArray chapters = serviceChapters();
    QCOMPARE(chapters.size(), kChapters);
    for (int i = 0; i < kChapters; ++i) {
        const int chapterId = chapters.at(i).toObject().value(QStringLiteral("chapter_id")).toInt();
        QCOMPARE(serviceText(*m_service, m_token, m_bookId, chapterId), textOf(i + 1));
    }
}

// Every chapter changed on the service; the client dies part way through
// the replay, and the next start replays the whole list again.
void TestSyncCrash::killedDuringAReplay()
{
    QVERIFY(m_bookId > 0);
    const QJsonArray chapters = serviceChapters();
    QCOMPARE(chapters.size(), kChapters);
    m_service->withState([&](ServiceState &state) {
        for (const QJsonValue &chapter : chapters) {
            const qint64 id = chapter.toObject().value(QStringLiteral("chapter_id")).toVariant().toLongLong();
            QCOMPARE(state.edit(m_uid, QStringLiteral("chapter"), id, {{"content", QStringLiteral("改 %1").arg(id)}}).code,
                     200);
        }
    });
    m_service->setComputedReply(kChapterText, [](const FakeRequest &) {
        QThread::msleep(100);
        return std::optional<FakeReply>();
    });
    runClient(QStringLiteral("run"), [this] { return requestsTo(*m_service, kChapterText).size() >= kChapters / 3; });
    checkClientDatabase();
    LocalServiceClient client(m_service->baseUrl(), m_token);
    QCOMPARE(client.post(QStringLiteral("/synchronization/synBookData"), {}).content.toArray().size(), kChapters);
    m_service->setComputedReply(kChapterText, nullptr);
    runClient(QStringLiteral("run"), nullptr);
    checkClientDatabase();

    QCOMPARE(client.post(QStringLiteral("/synchronization/synBookData"), {}).content.toArray().size(), 0);
    const QVariantList ids = clientColumn(QStringLiteral("select chapterId from tb_chapter order by chapterId"));
    const QVariantList texts = clientColumn(QStringLiteral("select content from tb_chapter order by chapterId"));
    QCOMPARE(ids.size(), kChapters);
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(texts.at(i).toString(), QStringLiteral("改 %1").arg(ids.at(i).toInt()));
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestSyncCrash, runChild, 1)
#include "tst_synccrash.moc"
