// Sends 1,000 queued memo edits to the fake writing service through the job
// runner (one request at a time, each reply routed, its row deleted and the
// next row started), beside a plain loop that posts the same requests one at
// a time with a single QNetworkAccessManager, and beside the durable
// baseline: that loop with one committed delete of a queue row per answer,
// in the client database's journal mode, in the same run.

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <cstdio>

#include "benchutil.h"
#include "common/cappsettings.h"
#include "common/jobtypes.h"
#include "db/corvanedb.h"
#include "fakewritingservice.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/corvanehttp.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kEdits = 1000;
constexpr int kRounds = 3;
const QString kEditPath = QStringLiteral("/memo/editMemo");

bool queueEdits()
{
    COrvaneDb *db = COrvaneDb::instance();
    for (int i = 0; i < kEdits; ++i) {
        T_Http_Custom custom;
        custom.uid = kAuthor;
        custom.jobType = WriteJob_MemoEdit;
        custom.localMemoId = i + 1;
        custom.memoId = 1000 + i;
        const QString content = QStringLiteral("{\"content\":\"edit %1\"}").arg(i);
        if (!db->insertLocalJob(custom, content, 100, 0))
            return false;
    }
    return true;
}

// Queues the edits untimed, then times the runner from its first call to the
// routing of the last reply.
double runnerRound(int &replies)
{
    if (!queueEdits())
        return -1;
    replies = 0;
    return bench::medianMs(1, [&] {
        CJobManager::instance()->execUserJob();
        QEventLoop loop;
        while (replies < kEdits)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        return true;
    });
}

// With rows, each answer is followed by the durable delete of one of them.
double plainRound(const FakeWritingService &service, bench::DurableRows *rows = nullptr)
{
    QNetworkAccessManager manager;
    const QUrl url(service.url(kEditPath));
    if (rows && !rows->fill(kEdits))
        return -1;
    return bench::medianMs(1, [&] {
        for (int i = 0; i < kEdits; ++i) {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            request.setRawHeader("userdata", QByteArray("7,3007,0,0,0,0,0,1,0,1,1000,0,0"));
            const QByteArray body =
                QStringLiteral("{\"memo_id\":%1,\"content\":\"edit %1\",\"update_time\":100}").arg(i).toUtf8();
            if (!bench::postAndWait(manager, request, body))
                return false;
            if (rows && !rows->remove(i + 1))
                return false;
        }
        return true;
    });
}

template <typename Round>
double median(Round round)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const double ms = round();
        if (ms < 0)
            return -1;
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    FakeWritingService service;
    if (!service.isListening()) {
        std::printf("the fake writing service did not start\n");
        return 1;
    }
    CAppSettings().setApiBaseUrl(service.baseUrl());
    if (!COrvaneDb::instance()->init()) {
        std::printf("the database did not open\n");
        return 1;
    }
    CPublicManager::instance()->authorInfo.uid = kAuthor;
    // As during a replay: the empty queue at the end asks for no change list.
    CUiManager::instance()->setRefreshFlag(true);
    int replies = 0;
    QObject::connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, &app, [&replies] { ++replies; });

    const double runner = median([&] { return runnerRound(replies); });
    const double plain = median([&] { return plainRound(service); });
    bench::DurableRows rows;
    const double durable = median([&] { return plainRound(service, &rows); });
    if (runner < 0 || plain < 0 || durable < 0) {
        std::printf("a round failed\n");
        return 1;
    }
    std::printf("%d memo edits to the fake writing service, median of %d rounds\n", kEdits, kRounds);
    std::printf("%-44s %10.0f requests/s (%.1f ms)\n", "job runner", bench::perSecond(kEdits, runner), runner);
    std::printf("%-44s %10.0f requests/s (%.1f ms)\n", "plain QNetworkAccessManager loop", bench::perSecond(kEdits, plain), plain);
    std::printf("%-44s %10.0f requests/s (%.1f ms)\n", qPrintable(QStringLiteral("durable baseline (%1 journal)").arg(rows.journalMode())),
                bench::perSecond(kEdits, durable), durable);
    bench::reportRatios(runner, durable, plain);
    return 0;
}
