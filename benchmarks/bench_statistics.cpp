// Times the statistics page: from the "个人数据" click to the page drawn
// with data, the first time in a run and again, beside a bare web view
// loading the same file and making the same call.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

#include "benchutil.h"
#include "common/helpers.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_personaldata.h"

namespace {
// Repeats for the later clicks and the later bare loads; the first of each is timed apart and left
// out of the medians.
constexpr int kRounds = 5;

// Waits until the page's script drew the data as often as wanted.
bool waitForDraws(QWebEngineView *view, int draws)
{
    QElapsedTimer deadline;
    deadline.start();
    // The 20 seconds cover the whole wait, the inner loop included, so a page that never draws
    // ends in false.
    while (deadline.elapsed() < 20000) {
        bool answered = false;
        int shown = 0;
        // Before the page's script has set the counter the expression gives 0, so a page still
        // loading reads as no draws yet.
        view->page()->runJavaScript(QStringLiteral("window.statisticsShown || 0"), [&](const QVariant &value) {
            shown = value.toInt();
            answered = true;
        });
        // The script's result arrives through the event loop, so events must run here or the
        // callback would never be called.
        while (!answered && deadline.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (shown >= draws)
            return true;
    }
    return false;
}

// The draws wanted are counted over the life of the page, not per click, so the caller must raise
// the number with each click. Gives the milliseconds, or -1 without a page or when the draw does
// not come in time.
double clickToDrawn(Widget_Bookshelf &window, int draws)
{
    QElapsedTimer timer;
    timer.start();
    window.findChild<QPushButton *>(QStringLiteral("btnUserInfo"))->click();
    Widget_PersonalData *page = window.getShelfContent()->statisticsPage();
    if (!page || !waitForDraws(page->view(), draws))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The timer starts before the view is built, so creating and showing it is part of the result.
// Each call has a new view whose count starts afresh, which is why one draw is enough.
double bareView(const QString &url, const QString &data)
{
    QElapsedTimer timer;
    timer.start();
    QWebEngineView view;
    view.resize(713, 513);
    view.show();
    // The data is handed over only after loading ends, when the page's own script can take the
    // call.
    QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                     [&](bool) { view.page()->runJavaScript(Widget_PersonalData::dataScript(data)); });
    view.load(QUrl(url + QStringLiteral("?theme=0")));
    if (!waitForDraws(&view, 1))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void row(const char *what, double ms)
{
    std::printf("%-48s %10.1f ms\n", what, ms);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::usePrivateFolders(root);
    // The benchmark may run as root, where the browser's sandbox refuses to start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt wants this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString page = QStringLiteral(QUILLORY_STATISTICS_PAGE);
    const QString folder = appDirPath() + QStringLiteral("/data/h5");
    QDir().mkpath(folder);
    // The copy does not overwrite, so a file already at the target fails here just as a missing
    // source does.
    if (!QFile::copy(page, folder + QStringLiteral("/statistics.html"))) {
        std::printf("the statistics page %s is missing\n", qPrintable(page));
        return 1;
    }
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    // The callback lays no books and only reports success.
    if (!bench::signInWithBooks(1, [] { return true; }))
        return 1;

    Widget_Bookshelf window;
    window.show();
    const double first = clickToDrawn(window, 1);
    std::vector<double> again;
    // The first click made draw 1, so these wait for draws 2 to 6.
    for (int i = 0; i < kRounds; ++i)
        again.push_back(clickToDrawn(window, 2 + i));
    const double later = bench::medianOf(again);

    QString data;
    CJobManager::instance()->authorCountJson(data);
    const QString url = Widget_Bookshelf_Content::statisticsPageUrl();
    const double bareFirst = bareView(url, data);
    std::vector<double> bare;
    for (int i = 0; i < kRounds; ++i)
        bare.push_back(bareView(url, data));
    const double bareLater = bench::medianOf(bare);

    std::printf("statistics page, click to drawn with data (median of %d for later clicks)\n", kRounds);
    row("first click in the run", first);
    row("later click", later);
    row("bare view: first load and call", bareFirst);
    row("bare view: later load and call", bareLater);
    // A failed bare load is -1, which would make the ratio meaningless.
    if (bareFirst > 0 && bareLater > 0)
        std::printf("%-48s %10.2f / %.2f\n", "ratio to the bare view, first / later", first / bareFirst,
                    later / bareLater);
    // A first click of 850 ms prints 0.85 and meets the goal.
    std::printf("%-48s %10.2f (goal under 1)\n", "first click / 1000 ms", first / 1000.0);
    std::printf("%-48s %10.2f (goal under 1)\n", "later click / 200 ms", later / 200.0);
    return 0;
}
