// Times the bookshelf with 200 books whose covers are 600 x 800 PNG files:
// from creating the window to the grid's first complete paint, and a full
// repaint while scrolling through the whole shelf, beside drawing the same
// 200 covers scaled into an image in a plain loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "benchutil.h"
#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"

namespace {
constexpr int kBooks = 200;
constexpr int kRounds = 5;

// Draws text on the images, which needs the application object to exist, so main calls this after
// creating it.
QStringList writeCovers(const QString &folder)
{
    QStringList paths;
    for (int i = 0; i < kBooks; ++i) {
        QImage image(600, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 600, 800);
        // Steps the hue by 37 degrees: book 10 starts at 370 % 360 = 10 and ends at 490 % 360 =
        // 130. As 37 and 360 share no divisor, none of the 200 covers starts with the same hue as
        // another.
        gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 220));
        gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 120));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Sans"), 60));
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i + 1));
        // The painter has to let go of the image before it is saved; left to its destructor, it
        // would still be active on the image during the save.
        painter.end();
        const QString path = QStringLiteral("%1/cover%2.png").arg(folder).arg(i);
        image.save(path);
        paths.append(path);
    }
    return paths;
}

// Puts the books straight into the shared store, bypassing the database. Every window built later
// reads this one list, so it is filled once, before the first timing.
void fillShelf(const QStringList &covers)
{
    CPublicManager *store = CPublicManager::instance();
    for (int i = 0; i < covers.size(); ++i) {
        auto *book = new T_Book(i + 1, QStringLiteral("Book number %1").arg(i + 1));
        book->localCover = covers.at(i);
        book->wordNum = 1000 * i;
        store->bookList.append(book);
    }
}

// The view's next paint has ended once the event loop runs again.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter sees the event before the view has painted, so the flag is set through a zero
        // timer that fires on a later turn of the event loop. With this object as context, the
        // timer is dropped if the watch is destroyed first.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { painted = true; });
        // Returning false passes the event on; true would swallow the paint being waited for.
        return false;
    }
};

// Builds a new window in each round, so creation, loading the list, layout and painting all count.
// The watch is declared after the window and is therefore destroyed before it.
bool firstPaint()
{
    Widget_Bookshelf window;
    window.reloadBookList();
    QListView *grid = window.getShelfContent()->bookList()->listView();
    PaintWatch watch;
    grid->viewport()->installEventFilter(&watch);
    window.show();
    QElapsedTimer deadline;
    deadline.start();
    // Turns the event loop until the grid has painted, and gives up after 10 seconds; the round
    // then returns false.
    while (!watch.painted && deadline.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return watch.painted;
}

// Every screenful of the shelf repainted once, top to bottom.
bool scrollThrough(QListView *grid)
{
    QScrollBar *bar = grid->verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        // The last step is cut to the end of the range. With a maximum of 1000 and a page step of
        // 300 the positions are 0, 300, 600, 900 and 1000. A shelf that fits without scrolling has
        // a maximum of 0 and is painted once.
        bar->setValue(qMin(value, bar->maximum()));
        // repaint draws at once, whereas update would only queue a request, and several of those
        // could merge into one paint.
        grid->viewport()->repaint();
        if (value >= bar->maximum())
            break;
    }
    return true;
}

// Gives the yardstick for scrolling: each cover is loaded, scaled smoothly to 120 x 160 and drawn
// over the one before, with no view, layout or text around it.
bool plainLoop(const QStringList &covers)
{
    QImage target(120, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QString &path : covers)
        painter.drawPixmap(0, 0, QPixmap(path).scaled(120, 160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

void row(const char *what, double ms)
{
    bench::report(what, ms, kRounds, 48, 2);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::usePrivateFolders(root);
    QApplication app(argc, argv);
    // The style is registered and applied before any window is built, so the first round does not
    // pay for a restyle that later rounds would escape.
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    const QStringList covers = writeCovers(root.path());
    fillShelf(covers);

    const double first = bench::medianMs(kRounds, firstPaint);
    Widget_Bookshelf window;
    window.reloadBookList();
    window.show();
    QListView *grid = window.getShelfContent()->bookList()->listView();
    // Lets the new window be laid out and shown first, since scrollThrough takes its range and
    // page step from the scroll bar.
    QCoreApplication::processEvents();
    const double repaint = bench::medianMs(kRounds, [grid] { return scrollThrough(grid); });
    const double loop = bench::medianMs(kRounds, [&covers] { return plainLoop(covers); });

    std::printf("bookshelf of %d books, 600 x 800 PNG covers, window %d x %d\n", kBooks, window.width(),
                window.height());
    row("window to the grid's first complete paint", first);
    row("repaint of every screenful while scrolling", repaint);
    row("plain loop: 200 covers loaded and scaled", loop);
    if (first > 0)
        std::printf("%-48s %10.2f (goal under 1)\n", "first paint / 1000 ms", first / 1000.0);
    if (repaint > 0 && loop > 0)
        std::printf("%-48s %10.2f (goal at most 2)\n", "scrolling repaint / plain loop", repaint / loop);
    return 0;
}
