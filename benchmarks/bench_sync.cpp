// Sends 1,000 queued chapter edits of 3,000 characters each to the stateful
// local writing service through the job runner (one request at a time, each
// reply routed, its row deleted and the next row started), beside a plain
// loop that posts the same requests one at a time with a single
// QNetworkAccessManager, and beside the durable baseline: that loop with one
// committed delete of a queue row per answer, in the client database's
// journal mode, in the same run.

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "common/cappsettings.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_books.h"
#include "remote/corvanehttp.h"
#include "statefulwritingservice.h"

namespace {
constexpr int kEdits = 1000;
constexpr int kTextLength = 3000;
constexpr int kRounds = 3;
const QString kPhone = QStringLiteral("13600000001");
const QString kPassword = QStringLiteral("password-1");
const QString kEditPath = QStringLiteral("/chapter/editChapter");

int g_replies = 0;

int queuedRows()
{
    QSqlQuery query;
    return query.exec(QStringLiteral("select count(*) from tb_job")) && query.next() ? query.value(0).toInt() : -1;
}

// Runs the events until at least that many replies have been routed and
// the queue is empty.
bool waitForQueue(int replies, int timeoutMs = 300000)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    while (timer.elapsed() < timeoutMs) {
        if (g_replies >= replies && queuedRows() == 0)
            return true;
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    QSqlQuery query;
    query.exec(QStringLiteral("select jobType, count(*) from tb_job group by jobType"));
    while (query.next())
        std::printf("left in the queue: %d rows of job type %d\n", query.value(1).toInt(), query.value(0).toInt());
    return false;
}

bool signIn()
{
    TC_Author_Login request;
    request.phone = kPhone;
    request.password = kPassword;
    TS_Author_Login reply;
    CJobManager::instance()->author_login(request, reply, false);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    return reply.head.code == 200 && CBookJobManager::instance()->loadBooks();
}

// A book of kEdits chapters that the service knows, made through the
// client's own operations; untimed.
T_Book *createBook()
{
    TC_Books_AddBook add(QStringLiteral("基准之书"), 1700000000, 1700000000, QString());
    g_replies = 0;
    if (!CJobManager::instance()->books_add(add) || !waitForQueue(1))
        return nullptr;
    CBookJobManager::instance()->loadBooks();
    T_Book *book = CPublicManager::instance()->getBook(add.custom.localBookId);
    if (!book || book->bookId <= 0)
        return nullptr;
    TC_Volume_Add volume(book->localId, book->bookId, 0, 1, 1700000001, QStringLiteral("第一卷"));
    volume.custom.jobType = WriteJob_VolumeAdd;
    g_replies = 0;
    if (!CJobManager::instance()->volume_create(volume) || !waitForQueue(1))
        return nullptr;
    g_replies = 0;
    for (int i = 1; i <= kEdits; ++i) {
        TC_Chapter_Add chapter;
        chapter.custom.jobType = WriteJob_ChapterAdd;
        chapter.custom.localBookId = book->localId;
        chapter.custom.localVolumeId = volume.custom.localVolumeId;
        chapter.chapterName = QStringLiteral("第%1章").arg(i);
        chapter.orderNum = i;
        chapter.updateTime = 1700000010;
        if (!CJobManager::instance()->chapter_create(chapter))
            return nullptr;
    }
    return waitForQueue(kEdits) ? book : nullptr;
}

QString textOf(int round, int chapter)
{
    const QString tail = QStringLiteral(" %1-%2").arg(round).arg(chapter);
    return QString(kTextLength - tail.size(), QChar(0x5B57)) + tail;
}

// Queues one edit per chapter untimed, then times the runner from its
// first call to the routing of the last reply.
double runnerRound(T_Book *book, int round)
{
    for (int i = 0; i < book->chapters.size(); ++i) {
        T_Chapter *chapter = book->chapters.at(i);
        chapter->content = textOf(round, i);
        chapter->contentLoaded = true;
        TC_Chapter_Edit_Content edit;
        edit.custom.jobType = WriteJob_ChapterText;
        edit.custom.localBookId = book->localId;
        edit.custom.localChapterId = chapter->localId;
        edit.content = chapter->content;
        edit.updateTime = 1700001000 + round * 10;
        if (!CJobManager::instance()->chapter_edit_content(edit, false))
            return -1;
    }
    g_replies = 0;
    return bench::medianMs(1, [] {
        CJobManager::instance()->execUserJob();
        return waitForQueue(kEdits);
    });
}

// The runner's own requests of the last round, each with a later time, so
// that the service applies them as it did the runner's.
QList<FakeRequest> sentEdits(const StatefulWritingService &service)
{
    QList<FakeRequest> edits;
    for (const FakeRequest &request : service.requests()) {
        if (request.path == kEditPath)
            edits.append(request);
    }
    return edits.mid(edits.size() - kEdits);
}

// With rows, each answer is followed by the durable delete of one of them.
double plainRound(const StatefulWritingService &service, const QList<FakeRequest> &edits, int round,
                  bench::DurableRows *rows = nullptr)
{
    QNetworkAccessManager manager;
    const QUrl url(service.baseUrl() + kEditPath);
    QList<QByteArray> bodies;
    for (const FakeRequest &edit : edits) {
        QJsonObject body = edit.json();
        body.insert(QStringLiteral("update_time"), 1800000000 + round);
        bodies << QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    if (rows && !rows->fill(edits.size()))
        return -1;
    return bench::medianMs(1, [&] {
        for (int i = 0; i < edits.size(); ++i) {
            QNetworkRequest request(url);
            for (auto header = edits.at(i).headers.begin(); header != edits.at(i).headers.end(); ++header) {
                if (header.key() != "content-length" && header.key() != "host" && header.key() != "connection")
                    request.setRawHeader(header.key(), header.value());
            }
            if (!bench::postAndWait(manager, request, bodies.at(i)))
                return false;
            if (rows && !rows->remove(i + 1))
                return false;
        }
        return true;
    });
}

}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    StatefulWritingService service(root.path() + QStringLiteral("/state.db"));
    if (!service.isListening()) {
        std::printf("the local writing service did not start\n");
        return 1;
    }
    service.withState([](ServiceState &state) {
        state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000"));
        state.createAccount(kPhone, kPassword, kPhone);
    });
    CAppSettings().setApiBaseUrl(service.baseUrl());
    if (!COrvaneDb::instance()->init()) {
        std::printf("the database did not open\n");
        return 1;
    }
    CJobManager::instance();
    QObject::connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, &app, [] { ++g_replies; });
    // As during a replay: the empty queue at the end asks for no change list.
    CUiManager::instance()->setRefreshFlag(true);
    T_Book *book = signIn() ? createBook() : nullptr;
    if (!book || book->chapters.size() != kEdits) {
        std::printf("the book of %d chapters could not be made\n", kEdits);
        return 1;
    }

    std::vector<double> runner;
    std::vector<double> plain;
    std::vector<double> durable;
    bench::DurableRows rows;
    for (int round = 1; round <= kRounds; ++round) {
        runner.push_back(runnerRound(book, round));
        const QList<FakeRequest> edits = sentEdits(service);
        const bool complete = edits.size() == kEdits;
        plain.push_back(complete ? plainRound(service, edits, 2 * round) : -1);
        durable.push_back(complete ? plainRound(service, edits, 2 * round + 1, &rows) : -1);
        if (runner.back() < 0 || plain.back() < 0 || durable.back() < 0) {
            std::printf("round %d failed (runner %.0f, plain %.0f, durable %.0f)\n", round, runner.back(),
                        plain.back(), durable.back());
            return 1;
        }
    }
    const double runnerMs = bench::medianOf(runner);
    const double plainMs = bench::medianOf(plain);
    const double durableMs = bench::medianOf(durable);
    std::printf("%d chapter edits of %d characters to the local writing service, median of %d rounds\n", kEdits,
                kTextLength, kRounds);
    std::printf("%-44s %10.0f requests/s (%.1f ms)\n", "job runner", bench::perSecond(kEdits, runnerMs), runnerMs);
    std::printf("%-44s %10.0f requests/s (%.1f ms)\n", "plain QNetworkAccessManager loop", bench::perSecond(kEdits, plainMs), plainMs);
    std::printf("%-44s %10.0f requests/s (%.1f ms)\n", qPrintable(QStringLiteral("durable baseline (%1 journal)").arg(rows.journalMode())),
                bench::perSecond(kEdits, durableMs), durableMs);
    bench::reportRatios(runnerMs, durableMs, plainMs);
    return 0;
}
