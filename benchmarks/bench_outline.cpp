// Times the outline page over a book of 1,000 entries of 500 characters:
// building and showing the page up to its first complete frame, and
// switching the type filter up to the next frame, beside a plain Qt Quick
// list of 1,000 text rows shown and re-filled the same way, in the same run.

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTimer>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <memory>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "outline/coutlinecontroller.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kEntries = 1000;
constexpr int kLength = 500;
constexpr int kRounds = 7;
constexpr int kFrameWaitMs = 10000;

void report(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 44, 2);
}

bool layBook()
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query;
    // The outline rows below name local book 1, and main asks for the same id. That holds because
    // this is the first book put into a new database.
    if (!query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status) values(%1,'book',1)").arg(kAuthor)))
        return false;
    // One transaction around the 1,000 inserts replaces a commit for each row.
    db.transaction();
    query.prepare(QStringLiteral("insert into tb_outline(localBookId,bookId,outlineId,type,title,content,orderNum) "
                                 "values(1,0,0,?,'',?,?)"));
    for (int order = 1; order <= kEntries; ++order) {
        // Types cycle through 1 to 4: entry 1 gets type 2, entry 3 gets type 4 and entry 4 gets
        // type 1. Each type ends up with 250 entries.
        query.addBindValue(order % 4 + 1);
        query.addBindValue(bench::chapterText(kLength, order));
        query.addBindValue(order);
        if (!query.exec())
            return false;
    }
    return db.commit();
}

// Makes the change and runs the events until the widget's next frame; false
// when none comes in time.
bool nextFrame(QQuickWidget *widget, const std::function<void()> &change)
{
    QEventLoop loop;
    bool swapped = false;
    // The loop is the context object of both the connection and the timer. When it goes out of
    // scope they go with it, so no late frame can write to the local flag.
    QObject::connect(widget->quickWindow(), &QQuickWindow::afterRendering, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(kFrameWaitMs, &loop, &QEventLoop::quit);
    // The change is made only after the signal is connected, so a frame rendered while it runs is
    // noticed.
    change();
    // A quit() sent before exec() has no effect. If the frame has already come, entering the loop
    // would wait for another one or for the full ten seconds.
    if (!swapped)
        loop.exec();
    return swapped;
}

bool showOutline(T_Book *book)
{
    COutlineController *outline = COutlineController::instance();
    // The old page is deleted so that the next widget() call has to build a new one, which puts
    // construction inside the round. Pointers to the earlier page are invalid from here on.
    delete outline->widget();
    auto *page = qobject_cast<QQuickWidget *>(outline->widget());
    // Ready means that the page's QML has loaded without errors. Anything else fails the round
    // before it waits for a frame.
    if (!page || page->status() != QQuickWidget::Ready)
        return false;
    return nextFrame(page, [&] {
        outline->addAllItem(book);
        outline->setHeight(800);
        page->resize(351, 800);
        page->show();
    });
}

// The name rows is resolved through the root context, where showPlain sets the model, and display
// is the role under which a string list model gives its text.
const char kPlainList[] = "import QtQuick 2.12\n"
                          "ListView { width: 351; height: 800; model: rows\n"
                          "  delegate: Text { width: 331; text: display; wrapMode: Text.WrapAnywhere } }\n";

bool showPlain(QStringListModel *rows, std::unique_ptr<QQuickWidget> &plain)
{
    // The previous round's widget is destroyed here. The caller owns the pointer, so the last
    // widget survives for the re-fill rounds.
    plain.reset(new QQuickWidget);
    plain->rootContext()->setContextProperty(QStringLiteral("rows"), rows);
    plain->setResizeMode(QQuickWidget::SizeRootObjectToView);
    return nextFrame(plain.get(), [&] {
        plain->setContent(QUrl(), nullptr, nullptr);
        QQmlComponent component(plain->engine());
        component.setData(kPlainList, QUrl());
        // The root object is created in the root context because rows is defined there.
        plain->setContent(QUrl(), &component, component.create(plain->rootContext()));
        plain->resize(351, 800);
        plain->show();
    });
}

void ratio(const char *what, double ours, double plain, const char *goal)
{
    // A ratio is printed only when both times are positive, which leaves out a failed measurement
    // and a division by zero.
    if (ours > 0 && plain > 0)
        std::printf("%-44s %10.2f (goal: %s)\n", what, ours / plain, goal);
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
    T_Book *book = CPublicManager::instance()->getBook(1);
    if (!book || book->outlines.size() != kEntries) {
        std::printf("reading the book failed\n");
        return 1;
    }
    COutlineController *outline = COutlineController::instance();
    auto *page = qobject_cast<QQuickWidget *>(outline->widget());

    const double shown = bench::medianMs(kRounds, [&] { return showOutline(book); });
    report("outline page shown, first frame", shown);
    // The rounds above replaced the page, so the pointer taken before them is stale and must be
    // fetched again.
    page = qobject_cast<QQuickWidget *>(outline->widget());
    int type = 0;
    const double filtered = bench::medianMs(kRounds, [&] {
        // Seven rounds select types 1, 2, 3, 4, 1, 2, 3. The filter differs from the one before
        // each time, so there is something new to draw.
        type = type % 4 + 1;
        return nextFrame(page, [&] { outline->setFilter(type); });
    });
    report("outline type filter switched, next frame", filtered);

    QStringList all;
    QStringList quarter;
    for (int row = 0; row < kEntries; ++row) {
        all << bench::chapterText(kLength, row);
        // Every fourth row gives 250 rows, as many as one type leaves on the outline page.
        if (row % 4 == 0)
            quarter << all.last();
    }
    QStringListModel rows(all);
    std::unique_ptr<QQuickWidget> plain;
    const double plainShown = bench::medianMs(kRounds, [&] { return showPlain(&rows, plain); });
    report("plain list of 1,000 rows shown, first frame", plainShown);
    int swap = 0;
    const double plainFiltered = bench::medianMs(kRounds, [&] {
        // Odd rounds set the 250 rows and even rounds the full 1,000, so the model's content
        // changes in each round.
        return nextFrame(plain.get(), [&] { rows.setStringList(++swap % 2 ? quarter : all); });
    });
    report("plain list re-filled, next frame", plainFiltered);

    ratio("ratio shown / plain shown", shown, plainShown, "page under 500 ms");
    ratio("ratio filter / plain re-fill", filtered, plainFiltered, "switch under 100 ms");
    delete outline->widget();
    return 0;
}
