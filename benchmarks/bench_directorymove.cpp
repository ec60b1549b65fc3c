// Times moving the first chapter of a 3,000-chapter volume below the last
// through the directory as an author has it (the page shown, the volume
// expanded, the frame after the move drawn; the rotation of the order
// numbers in the model, the records and the database rows renumbered, the
// move job stored) beside one SQLite transaction updating the same 3,000
// order numbers, in the same run; and a move over 30 rows, whose cost should
// shrink with the rows it changes.

#include <QApplication>
#include <QQuickWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "db/corvanedb.h"
#include "volume/cbookvolumecontroller.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kChapters = 3000;
constexpr int kRounds = 7;
constexpr int kShortMove = 30;

void report(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 44, 2);
}

// One book not yet on the service, so that the move is stored and not sent.
bool layBook()
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query;
    if (!query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status) values(%1,'book',1)").arg(kAuthor))
        || !query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(1,0,1,'v')")))
        return false;
    db.transaction();
    query.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,status,name,content) "
                                 "values(1,0,1,?,1,'chapter','')"));
    for (int order = 1; order <= kChapters; ++order) {
        query.addBindValue(order);
        if (!query.exec())
            return false;
    }
    return db.commit();
}

// The first row dropped below row `to`, up to the frame that shows it.
bool moveFirstBelow(CBookVolumeController *directory, QQuickWidget *page, int localVolumeId, int to)
{
    QSqlQuery before(QStringLiteral("select count(*) from tb_job"));
    const int jobs = before.next() ? before.value(0).toInt() : -1;
    directory->moveChapter(0, localVolumeId, to, localVolumeId, true);
    if (page->grabFramebuffer().isNull())
        return false;
    QSqlQuery after(QStringLiteral("select count(*) from tb_job"));
    return after.next() && after.value(0).toInt() == jobs + 1;
}

bool renumberRaw(int round)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("update tb_chapter set orderNum = ? where localId = ?"));
    for (int id = 1; id <= kChapters; ++id) {
        query.addBindValue((id + round) % kChapters + 1);
        query.addBindValue(id);
        if (!query.exec()) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root, bench::QuickScene::Software);
    QApplication app(argc, argv);

    if (!bench::signInWithBooks(kAuthor, layBook)) {
        std::printf("building the book failed\n");
        return 1;
    }
    T_Book *book = bench::listedBook(1);
    CBookVolumeController *directory = CBookVolumeController::instance();
    auto *page = qobject_cast<QQuickWidget *>(directory->widget());
    if (!book || !page) {
        std::printf("showing the book failed\n");
        return 1;
    }
    page->resize(300, 800);
    page->show();
    directory->loadBook(book, nullptr);
    directory->expandAll(true);
    page->grabFramebuffer();

    const double ours = bench::medianMs(kRounds, [&] { return moveFirstBelow(directory, page, 1, kChapters - 1); });
    report("directory move, first below the last", ours);
    const double near = bench::medianMs(kRounds, [&] { return moveFirstBelow(directory, page, 1, kShortMove); });
    report("directory move, first below the 30th", near);
    const double rows = bench::medianMs(kRounds, [&] { return COrvaneDb::instance()->updateChapterOrders(book->chapters); });
    report("of which the 3,000 chapter rows", rows);
    int round = 0;
    const double raw = bench::medianMs(kRounds, [&] { return renumberRaw(round++); });
    report("one transaction of 3,000 order numbers", raw);
    if (ours > 0)
        std::printf("%-44s %10s (goal: under 100 ms)\n", "directory move", ours < 100 ? "met" : "missed");
    if (ours > 0 && raw > 0)
        std::printf("%-44s %10.2f (goal: at most 3)\n", "ratio move / raw", ours / raw);
    if (ours > 0 && near > 0) {
        const double rowsRatio = double(kChapters) / (kShortMove + 1);
        std::printf("%-44s %10.2f (goal: at most %.2f, the ratio of rows changed)\n", "ratio long move / short move",
                    ours / near, rowsRatio);
    }
    delete page;
    return 0;
}
