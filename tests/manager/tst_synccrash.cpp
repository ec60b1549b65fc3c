#include "testmain.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

#include "childprocess.h"
#include "common/helpers.h"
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

const QString kHalfReplyBook = QStringLiteral("断在回复中间的书");
constexpr int kHalfReplyChapters = 3;
const QString kRandomBook = QStringLiteral("随机改写的书");
constexpr int kRandomChapters = 20;
constexpr int kRandomEdits = 500;
const QString kBurstBook = QStringLiteral("一千次改写的书");
constexpr int kBurstChapters = 20;
constexpr int kBurstEdits = 1000;
const QString kEditChapter = QStringLiteral("/chapter/editChapter");

QString burstText(int edit)
{
    return QStringLiteral("第%1次改写。").arg(edit);
}

// The seed of the randomised run: fixed, unless the environment names one.
quint32 randomSeed()
{
    bool isNumber = false;
    const quint32 seed = qEnvironmentVariable("QUILLORY_SYNC_SEED").toUInt(&isNumber);
    return isNumber ? seed : 20261227u;
}

T_Book *bookNamed(const QString &name)
{
    for (T_Book *book : qAsConst(CPublicManager::instance()->bookList)) {
        if (book->bookName == name && CJobManager::instance()->chapterList(book))
            return book;
    }
    return nullptr;
}

// A book of chapters with a text each; the process stops dead when the first
// chapter add is answered, between the reply's two steps.
int writeAndStopInAReply()
{
    CJobManager::setReplyStepHook([](const T_Http_Custom &custom) {
        if (custom.jobType == WriteJob_ChapterAdd)
            abort();
    });
    T_Book *book = createBook(kHalfReplyBook);
    if (!book)
        return 4;
    for (int i = 1; i <= kHalfReplyChapters; ++i) {
        T_Chapter *chapter = createChapter(book, QStringLiteral("第%1章").arg(i), i);
        if (!chapter || !editText(chapter, textOf(i), int(serverNow()), true))
            return 5;
    }
    return runToTheEnd() ? 0 : 6;
}

// Edits from..kRandomEdits of the randomised run, each drawn from the seed
// and its number, so that a second process goes on where the first was
// killed; the number of edits made is kept in the progress file.
int editsMade(const QString &progressPath)
{
    QFile file(progressPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toInt() : 0;
}

// The book of that name with its chapters, made the first time.
T_Book *bookWithChapters(const QString &name, int chapters)
{
    T_Book *book = bookNamed(name);
    if (!book) {
        book = createBook(name);
        for (int i = 1; book && i <= chapters; ++i) {
            if (!createChapter(book, QStringLiteral("第%1章").arg(i), i))
                return nullptr;
        }
    }
    return book && book->chapters.size() == chapters ? book : nullptr;
}

// The number of edits made so far, for the parent and a later child.
bool noteProgress(const QString &progressPath, int made)
{
    QSaveFile progress(progressPath);
    return progress.open(QIODevice::WriteOnly) && progress.write(QByteArray::number(made)) >= 0 && progress.commit();
}

int editAtRandom(quint32 seed, int from, const QString &progressPath)
{
    T_Book *book = bookWithChapters(kRandomBook, kRandomChapters);
    if (!book)
        return 4;
    for (int i = from; i < kRandomEdits; ++i) {
        QRandomGenerator draw(seed * 1000003u + quint32(i));
        T_Chapter *chapter = book->chapters.at(int(draw.bounded(kRandomChapters)));
        const QString text = QStringLiteral("第%1次改写：%2").arg(i).arg(draw.generate());
        if (!editText(chapter, text, int(serverNow()), draw.bounded(2) == 0))
            return 5;
        if (!noteProgress(progressPath, i + 1))
            return 7;
        QTest::qWait(int(draw.bounded(4)));
    }
    return runToTheEnd() ? 0 : 6;
}

// Edits from..kBurstEdits of the burst, each sent at once, with the replies
// handled between them as a typing author's client does.
int editInABurst(int from, const QString &progressPath)
{
    T_Book *book = bookWithChapters(kBurstBook, kBurstChapters);
    if (!book)
        return 4;
    for (int i = from; i < kBurstEdits; ++i) {
        if (!editText(book->chapters.at(i % kBurstChapters), burstText(i), int(serverNow()), true))
            return 5;
        if (!noteProgress(progressPath, i + 1))
            return 7;
        QCoreApplication::processEvents();
    }
    return runToTheEnd() ? 0 : 6;
}

// "write": a book of kChapters chapters, each with its text, then the
// queue; "run": the queue and the change list as they stand; "halfreply",
// "random SEED FROM PROGRESS" and "burst FROM PROGRESS" as above.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!COrvaneDb::instance()->init())
        return 2;
    CJobManager::instance();
    if (!signIn(kPhone))
        return 3;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("halfreply"))
        return writeAndStopInAReply();
    if (mode == QLatin1String("random") && argc >= 6)
        return editAtRandom(QString::fromLocal8Bit(argv[3]).toUInt(), QString::fromLocal8Bit(argv[4]).toInt(),
                            QString::fromLocal8Bit(argv[5]));
    if (mode == QLatin1String("burst") && argc >= 5)
        return editInABurst(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    if (mode == QLatin1String("write")) {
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
    void killedBetweenReplySteps();
    void randomEditsFaultsAndAKill();
    void killedDuringABurstOfEdits();

private:
    // Starts the client; killAt, when set, kills it the moment it holds.
    void runClient(const QStringList &arguments, const std::function<bool()> &killAt,
                   bool crashesItself = false);
    void runClient(const QString &mode, const std::function<bool()> &killAt)
    {
        runClient(QStringList{mode}, killAt);
    }
    // The service's texts of the book's chapters against the client's, by
    // server id; every chapter has one.
    void compareTexts(const QString &bookName);
    // Opens the client's database after its end, the way a restart finds it.
    void checkClientDatabase();
    QJsonArray serviceChapters() const;
    // The texts of the edits the service has received, in their order.
    QStringList editsReceived() const;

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

void TestSyncCrash::runClient(const QStringList &arguments, const std::function<bool()> &killAt,
                              bool crashesItself)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(child, arguments);
    QVERIFY(child.waitForStarted(30000));
    // The service answers on this thread: the events must keep running.
    if (killAt) {
        QVERIFY2(QTest::qWaitFor([&] { return killAt() || child.state() == QProcess::NotRunning; }, 240000),
                 "the moment to kill never came");
        QVERIFY2(child.state() == QProcess::Running, "the client ended before it could be killed");
        child.kill();
    }
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 300000));
    if (killAt || crashesItself) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        return;
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// The file is whole, still under the write-ahead log, and every queued row
// still reads as what it was.
void TestSyncCrash::checkClientDatabase()
{
    QVERIFY(!clientDatabase().isEmpty());
    QCOMPARE(clientColumn(QStringLiteral("pragma integrity_check")), QVariantList{QStringLiteral("ok")});
    QCOMPARE(clientColumn(QStringLiteral("pragma journal_mode")), QVariantList{QStringLiteral("wal")});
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

void TestSyncCrash::compareTexts(const QString &bookName)
{
    const QString book = QStringLiteral("(select localId from tb_book where bookName = '%1')").arg(bookName);
    const QVariantList bookIds = clientColumn(QStringLiteral("select bookId from tb_book where bookName = '%1'").arg(bookName));
    QCOMPARE(bookIds.size(), 1);
    const int bookId = bookIds.first().toInt();
    QVERIFY(bookId > 0);
    const QVariantList ids =
        clientColumn(QStringLiteral("select chapterId from tb_chapter where localBookId = %1 order by localId").arg(book));
    const QVariantList texts =
        clientColumn(QStringLiteral("select content from tb_chapter where localBookId = %1 order by localId").arg(book));
    QCOMPARE(scenario::serviceChapters(*m_service, m_token, bookId).size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY2(ids.at(i).toInt() > 0, qPrintable(QStringLiteral("chapter %1 has no server id").arg(i)));
        QCOMPARE(serviceText(*m_service, m_token, bookId, ids.at(i).toInt()), texts.at(i).toString());
    }
    QCOMPARE(clientColumn(QStringLiteral("select jobId from tb_job")), QVariantList());
}

// Killed after the answered add's row is gone and before the chapter has
// its id: both steps are undone together, and the next start sends the add
// again and the texts with the id it brings.
void TestSyncCrash::killedBetweenReplySteps()
{
    runClient(QStringList{QStringLiteral("halfreply")}, nullptr, true);
    checkClientDatabase();
    runClient(QStringLiteral("run"), nullptr);
    checkClientDatabase();
    compareTexts(kHalfReplyBook);
}

// Random edits of twenty chapters while the service fails, answers late or
// loses answers at random, and the client is killed once part way; a second
// start makes the rest of the edits. The service ends with the client's
// text of every chapter and the queue empty.
void TestSyncCrash::randomEditsFaultsAndAKill()
{
    const quint32 seed = randomSeed();
    qInfo("random seed %u (QUILLORY_SYNC_SEED)", seed);
    QRandomGenerator draw(seed);
    const QStringList paths{QStringLiteral("/chapter/editChapter"), kAddChapter};
    QTimer faults;
    connect(&faults, &QTimer::timeout, this, [&] {
        const QString path = paths.at(int(draw.bounded(paths.size())));
        m_service->clearFaults();
        m_service->setComputedReply(path, nullptr);
        switch (draw.bounded(6)) {
        case 0:
            m_service->setFault(path, {ServiceFault::Kind::CodeOnce, 500, 1});
            break;
        case 1:
            m_service->setFault(path, {ServiceFault::Kind::LostReply, 0, 0});
            break;
        case 2:
            m_service->setFault(path, {ServiceFault::Kind::Malformed, 0, 0});
            break;
        case 3: {
            const int holdMs = int(draw.bounded(50, 400));
            m_service->setComputedReply(path, [holdMs](const FakeRequest &) {
                QThread::msleep(holdMs);
                return std::optional<FakeReply>();
            });
            break;
        }
        default:
            break;
        }
    });
    faults.start(int(draw.bounded(20, 60)));
    const int killAfter = 30 + int(draw.bounded(70));
    const QString progress = m_dir.filePath(QStringLiteral("random-progress"));
    const QString seedText = QString::number(seed);
    // Killed once it has made that many edits: a state of the client's own,
    // reached on a fast machine as on a slow one, with most edits still to
    // come (the service may have seen few of them yet).
    runClient(QStringList{QStringLiteral("random"), seedText, QStringLiteral("0"), progress},
              [&] { return editsMade(progress) >= killAfter; });
    checkClientDatabase();
    QFile made(progress);
    QVERIFY(made.open(QIODevice::ReadOnly));
    const QString from = QString::fromLatin1(made.readAll());
    made.close();
    QVERIFY(from.toInt() > 0 && from.toInt() < kRandomEdits);
    // The service is well again for the restarted client: it makes the rest
    // of the edits and the queue delivers everything the first one left,
    // within the test's time however loaded the machine (under faults that
    // go on, a row's delays grow to minutes).
    faults.stop();
    m_service->clearFaults();
    for (const QString &path : paths)
        m_service->setComputedReply(path, nullptr);
    runClient(QStringList{QStringLiteral("random"), seedText, from, progress}, nullptr);
    checkClientDatabase();
    compareTexts(kRandomBook);
}

QStringList TestSyncCrash::editsReceived() const
{
    QStringList texts;
    for (const FakeRequest &request : requestsTo(*m_service, kEditChapter))
        texts << request.json().value(QStringLiteral("content")).toString();
    return texts;
}

// Killed half way through a thousand edits sent as they are made, then
// started again to make the rest. An edit whose answer the queue took is
// never sent again; only the one request on the way at the kill may be, its
// row still queued; every edit still queued reaches the service, and each
// chapter ends with its last edit.
void TestSyncCrash::killedDuringABurstOfEdits()
{
    const QString progress = m_dir.filePath(QStringLiteral("burst-progress"));
    const int before = editsReceived().size();
    runClient(QStringList{QStringLiteral("burst"), QStringLiteral("0"), progress},
              [&] { return editsMade(progress) >= kBurstEdits / 2; });
    checkClientDatabase();
    const QStringList sentBeforeKill = editsReceived().mid(before);
    QStringList queued;
    for (const QVariant &row :
         clientColumn(QStringLiteral("select content from tb_job where jobType = %1").arg(WriteJob_ChapterEdit)))
        queued << QJsonDocument::fromJson(row.toString().toUtf8()).object().value(QStringLiteral("content")).toString();
    int onTheWay = 0;
    for (const QString &text : queued)
        onTheWay += sentBeforeKill.contains(text) ? 1 : 0;
    QVERIFY2(onTheWay <= 1, qPrintable(QStringLiteral("%1 queued edits had been sent").arg(onTheWay)));

    const int made = editsMade(progress);
    QVERIFY(made >= kBurstEdits / 2);
    qInfo("killed after %d edits: %d sent, %d queued", made, int(sentBeforeKill.size()), int(queued.size()));
    runClient(QStringList{QStringLiteral("burst"), QString::number(made), progress}, nullptr);
    checkClientDatabase();
    const QStringList sentAfterRestart = editsReceived().mid(before + sentBeforeKill.size());
    for (const QString &text : sentAfterRestart) {
        QVERIFY2(!sentBeforeKill.contains(text) || queued.contains(text),
                 qPrintable(QStringLiteral("the answered edit \"%1\" was sent again").arg(text)));
    }

    compareTexts(kBurstBook);
    const QString book = QStringLiteral("(select localId from tb_book where bookName = '%1')").arg(kBurstBook);
    const QVariantList texts =
        clientColumn(QStringLiteral("select content from tb_chapter where localBookId = %1 order by localId").arg(book));
    QCOMPARE(texts.size(), kBurstChapters);
    for (int i = 0; i < kBurstChapters; ++i)
        QCOMPARE(texts.at(i).toString(), burstText(kBurstEdits - kBurstChapters + i));
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestSyncCrash, runChild, 1)
#include "tst_synccrash.moc"
