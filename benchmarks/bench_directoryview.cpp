// Times the directory page on a book of 30 volumes with 3,000 chapters, all
// expanded: loading the book until the page's first complete frame, and
// scrolling it from top to bottom a page at a time with a frame at each
// step; beside a plain Qt Quick list of 3,000 text rows of the same height,
// in the same run.
//
//   bench_directoryview [CHAPTERS_PER_VOLUME]
//
// times a book of 30 volumes of that many chapters (100 unless given)
// beside a plain list of as many rows.

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "volume/cbookvolumecontroller.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kVolumes = 30;
constexpr int kDefaultChaptersPerVolume = 100;
constexpr int kRounds = 5;
constexpr int kWidth = 300;
constexpr int kHeight = 800;

const char kPlainList[] = R"(
import QtQuick 2.12
import QtQuick.Controls 2.12
ListView {
    objectName: "plainList"
    clip: true
    model: %1
    ScrollBar.vertical: ScrollBar { width: 8 }
    delegate: Text {
        width: ListView.view.width
        height: 40
        text: "chapter " + index
        textFormat: Text.PlainText
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
    }
}
)";

void report(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 44, 2);
}

void ratio(const char *what, double ours, double plain, const char *goal)
{
    if (ours > 0 && plain > 0)
        std::printf("%-44s %10.2f (%s)\n", what, ours / plain, goal);
}

int chaptersPerVolume = kDefaultChaptersPerVolume;

// "3,000 chapters" for the rows of the book.
QByteArray rowsLabel(const char *what, const char *rest)
{
    const QString rows = QLocale(QLocale::English).toString(kVolumes * chaptersPerVolume);
    return QStringLiteral("%1: %2 %3").arg(QLatin1String(what), rows, QLatin1String(rest)).toUtf8();
}

// One book not yet on the service.
bool layBook()
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery query;
    if (!query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status) values(%1,'book',1)").arg(kAuthor)))
        return false;
    db.transaction();
    for (int volume = 1; volume <= kVolumes; ++volume) {
        if (!query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) "
                                       "values(1,0,%1,'volume %1')").arg(volume)))
            return false;
    }
    query.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,status,name,content) "
                                 "values(1,0,?,?,1,?,'')"));
    for (int volume = 1; volume <= kVolumes; ++volume) {
        for (int order = 1; order <= chaptersPerVolume; ++order) {
            query.addBindValue(volume);
            query.addBindValue(order);
            query.addBindValue(QStringLiteral("第%1章 chapter").arg((volume - 1) * chaptersPerVolume + order));
            if (!query.exec())
                return false;
        }
    }
    return db.commit();
}

QQuickItem *findList(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findList(child, name))
            return found;
    }
    return nullptr;
}

// What the event loop does between two frames as an author scrolls: the
// rows let go are deleted, the cache is filled. Without it the deleted rows
// pile up and every later deletion searches the growing queue.
void betweenFrames()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page at a time from the top to the end, each step drawn.
bool scrollThrough(QQuickWidget *page, QQuickItem *list)
{
    list->setProperty("contentY", 0);
    page->grabFramebuffer();
    betweenFrames();
    for (;;) {
        const qreal end = list->property("contentHeight").toReal() - list->height();
        const qreal next = qMin(end, list->property("contentY").toReal() + list->height());
        list->setProperty("contentY", next);
        if (page->grabFramebuffer().isNull())
            return false;
        betweenFrames();
        if (next >= end)
            return end > 0;
    }
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root, bench::QuickScene::Software);
    QApplication app(argc, argv);
    if (argc > 1)
        chaptersPerVolume = qMax(1, QByteArray(argv[1]).toInt());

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
    page->resize(kWidth, kHeight);
    page->show();

    const double open = bench::medianMs(kRounds, [&] {
        directory->loadBook(nullptr, nullptr);
        directory->loadBook(book, nullptr);
        directory->expandAll(true);
        return !page->grabFramebuffer().isNull();
    });
    report(rowsLabel("directory", "chapters to the first frame").constData(), open);
    QQuickItem *volumeList = findList(page->rootObject(), QStringLiteral("volumeList"));
    const double scroll = volumeList ? bench::medianMs(kRounds, [&] { return scrollThrough(page, volumeList); }) : -1;
    report("directory: scrolled top to bottom", scroll);

    const QString plainPath = root.filePath(QStringLiteral("plain.qml"));
    QFile plainFile(plainPath);
    const QByteArray plainList = QString::fromLatin1(kPlainList).arg(kVolumes * chaptersPerVolume).toLatin1();
    if (!plainFile.open(QIODevice::WriteOnly) || plainFile.write(plainList) < 0) {
        std::printf("writing the plain list failed\n");
        return 1;
    }
    plainFile.close();
    QQuickWidget plain;
    plain.setResizeMode(QQuickWidget::SizeRootObjectToView);
    plain.resize(kWidth, kHeight);
    plain.show();
    const double plainOpen = bench::medianMs(kRounds, [&] {
        plain.setSource(QUrl());
        plain.setSource(QUrl::fromLocalFile(plainPath));
        return plain.status() == QQuickWidget::Ready && !plain.grabFramebuffer().isNull();
    });
    report(rowsLabel("plain list", "rows to the first frame").constData(), plainOpen);
    const double plainScroll = bench::medianMs(kRounds, [&] { return scrollThrough(&plain, plain.rootObject()); });
    report("plain list: scrolled top to bottom", plainScroll);

    if (open > 0)
        std::printf("%-44s %10s (goal: under 100 ms)\n", "directory first frame", open < 100 ? "met" : "missed");
    ratio("ratio open directory / plain", open, plainOpen, "the goal is the first frame's time above");
    ratio("ratio scroll directory / plain", scroll, plainScroll, "goal: at most 3");
    delete page;
    return 0;
}
