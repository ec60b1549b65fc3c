// Times saving a 100,000-character chapter through the book job manager
// (the chapter row, the book's last edited chapter and the merge into the
// chapter's pending 1017 job row) beside a raw SQLite update of the chapter
// row and the job row on the same connection, in the same run.

#include <QApplication>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "common/jobtypes.h"
#include "common/jsontext.h"
#include "manager/cbookjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_chapters.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kChapterLength = 100000;
constexpr int kRounds = 21;

void report(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 44, 3);
}


bool saveThroughManager(T_Chapter *chapter, int round)
{
    chapter->content = bench::chapterText(kChapterLength, round);
    chapter->countWords();
    TC_Chapter_Edit_Content request;
    request.custom.localBookId = 1;
    request.custom.localChapterId = chapter->localId;
    request.custom.jobType = WriteJob_ChapterText;
    request.content = chapter->content;
    request.updateTime = 1700000000 + round;
    request.isSendToSrv = true;
    return CBookJobManager::instance()->chapter_edit_content(request);
}

// The same two rows written with bound values and no JSON work.
bool saveRaw(int localChapterId, int jobId, int round)
{
    const QString text = bench::chapterText(kChapterLength, round);
    if (!bench::updateChapterRaw(localChapterId, text, 1700000000 + round))
        return false;
    QSqlQuery job;
    job.prepare(QStringLiteral("update tb_job set content = ?,createTime = ? where jobId = ?"));
    job.addBindValue(compactJson(QJsonObject{{QStringLiteral("content"), text}}));
    job.addBindValue(1700000000 + round);
    job.addBindValue(jobId);
    return job.exec();
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    CPublicManager *store = CPublicManager::instance();
    if (!bench::signInWithBooks(kAuthor, [] { return bench::layOneChapterBook(kAuthor); })) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Chapter *chapter = store->getChapter(1, 1);
    // The first save writes the pending row; every timed one merges into it.
    if (!chapter || !saveThroughManager(chapter, 0)) {
        std::printf("the first save failed\n");
        return 1;
    }
    QSqlQuery pending(QStringLiteral("select max(jobId) from tb_job"));
    const int jobId = pending.next() ? pending.value(0).toInt() : 0;

    int round = 1;
    const double ours = bench::medianMs(kRounds, [&] { return saveThroughManager(chapter, round++); });
    report("CBookJobManager::chapter_edit_content", ours);
    const double raw = bench::medianMs(kRounds, [&] { return saveRaw(chapter->localId, jobId, round++); });
    report("raw SQLite update of the same two rows", raw);
    if (ours > 0 && raw > 0)
        std::printf("%-44s %10.2f (goal: at most 2)\n", "ratio save / raw", ours / raw);
    return 0;
}
