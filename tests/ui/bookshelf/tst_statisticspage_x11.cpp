/*
 * Runs the statistics page in a web view and reads the results back out of its document with
 * scripts. init() writes a known set of rows for the signed-in author, showStatistics() opens the
 * page and waits until it has drawn, and the slots then compare bars, totals, theme class and
 * address. The page's own draw counter is the main signal: it rises with each drawing and starts
 * again with a reload, which tells the two apart. Loading, scripts and drawing are asynchronous,
 * so the slots wait on conditions with time limits. The request log is shared by the whole run.
 */
#include "testmain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <mutex>

#include "../../manager/bookjobfixture.h"
#include "../../manager/localauthor.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "themesheets.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_personaldata.h"

// The statistics page as the author reads it: the program folder's page in a
// real web view, fed from a week of the author's rows of the local database
// and the local writing service.

using namespace bookjob;

namespace {
const QString kPhone = QStringLiteral("13800000004");
const QString kPassword = QStringLiteral("password-4");

// Every address the page asks for.
class RequestLog : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_urls << info.requestUrl();
    }
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are added.
    QList<QUrl> urls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_urls;
    }

private:
    std::mutex m_mutex;
    QList<QUrl> m_urls;
};

// dayBefore(0) is today. The format is the one the rows are stored in, so the result also serves
// to find a row by its date.
QString dayBefore(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

// The page's answer to a script, once it came.
QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    // runJavaScript() returns at once and calls back later from the event loop, which qWaitFor()
    // keeps running. When no answer comes within 30 seconds the result is an invalid QVariant,
    // which the callers below turn into an empty string or 0.
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 30000);
    return result;
}

QString shownText(QWebEngineView *view, const QString &id)
{
    return evaluate(view, QStringLiteral("document.getElementById('%1').textContent").arg(id)).toString();
}

// The numbers over a chart's seven bars, oldest first.
QStringList barNumbers(QWebEngineView *view, const QString &id)
{
    // The script joins the numbers into one string and the split takes it apart again. A chart
    // without bars gives a list with one empty string, not an empty list, so it still fails a
    // comparison with seven values.
    return evaluate(view, QStringLiteral("Array.from(document.querySelectorAll('#%1 .num')).map(function(n)"
                          "{return n.textContent;}).join(',')")
                              .arg(id))
        .toString()
        .split(QLatin1Char(','));
}

int drawCount(QWebEngineView *view)
{
    // The fallback to 0 covers the time before the first drawing, when the variable does not
    // exist. A reload brings a new window object, so the count starts again from nothing.
    return evaluate(view, QStringLiteral("window.statisticsShown || 0")).toInt();
}
}

class TestStatisticsPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void weekAndTotalsShown();
    void sameThemeNumberHandsNewDataWithoutReload();
    void otherThemeReloadsWithItsNumber();
    void dataGivenDuringAReloadReachesThePage();
    void pageAsksForLocalFilesOnly();
    void drawnInEachTheme_data();
    void drawnInEachTheme();

private:
    // The page area with its statistics page drawn with data.
    QWebEngineView *showStatistics(Widget_Bookshelf_Content &content);

    LocalAuthor m_author;
    RequestLog m_requests;
};

void TestStatisticsPage::initTestCase()
{
    // The log is attached before a view exists, so the first page's requests are in it too.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&m_requests);
    QVERIFY(m_author.signIn(kPhone, kPassword));
    // The rows that init() inserts carry this same uid; with another one they would not be this
    // author's.
    CPublicManager::instance()->authorInfo.uid = int(m_author.uid);
    CPublicManager::instance()->authorInfo.userScore = 321;
    registerThemeSheets();
    const QString folder = appDirPath() + QStringLiteral("/data/h5");
    QVERIFY(QDir().mkpath(folder));
    // QFile::copy() does not overwrite, so a page left by an earlier run has to go first. The
    // result is not checked because the file may well be absent.
    QFile::remove(folder + QStringLiteral("/statistics.html"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLORY_STATISTICS_PAGE),
                        folder + QStringLiteral("/statistics.html")));
}

void TestStatisticsPage::init()
{
    // weekAndTotalsShown() sets a fault on the service; clearing it here keeps it from the slots
    // that follow.
    m_author.service->clearFaults();
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_statistics")));
    const QString insert = QStringLiteral("insert into tb_statistics(uid,date,writeTime,wordCount,writeSpeed,"
                                          "netIncrease) values(%1,'%2',%3,%4,%5,%6)");
    QStringList rows;
    // Six days of the week and one before it; two days ago nothing was written.
    for (int day : {7, 6, 5, 4, 3, 1, 0}) {
        // The values follow from the day, so each bar can be told apart: 6 days ago has 390
        // seconds, 1600 words, speed 906 and an increase of 206; today has 30, 1000, 900 and 200.
        // Three days ago the increase is -50, to show how a loss is drawn.
        rows << insert.arg(m_author.uid).arg(dayBefore(day)).arg(day * 60 + 30).arg(1000 + day * 100)
                    .arg(900 + day).arg(day == 3 ? -50 : 200 + day);
    }
    QVERIFY(dbtest::execAll(rows));
}

// Returns null when there is no statistics page after showPage(3). The wait's result is not
// reported: if nothing is drawn within 20 seconds the view is returned all the same and the
// caller's comparisons fail.
QWebEngineView *TestStatisticsPage::showStatistics(Widget_Bookshelf_Content &content)
{
    content.resize(760, 560);
    content.show();
    content.showPage(3);
    Widget_PersonalData *page = content.statisticsPage();
    if (!page)
        return nullptr;
    QWebEngineView *view = page->view();
    QTest::qWaitFor([view] { return drawCount(view) > 0; }, 20000);
    return view;
}

void TestStatisticsPage::weekAndTotalsShown()
{
    ServiceFault away;
    away.kind = ServiceFault::Kind::Code;
    away.code = 500;
    // The fault is set before the page is shown, because showing it asks the service for the
    // totals.
    m_author.service->setFault(QStringLiteral("/authorcount/getData"), away);
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showStatistics(content);
    QVERIFY(view);
    QCOMPARE(content.pages()->currentWidget(), content.statisticsPage());
    QCOMPARE(content.currentPage(), 3);
    // The bars run from six days ago to today: 1000 + 6 * 100 = 1600 first and 1000 last. The 0 is
    // the day without a row, and the 1700 words of seven days ago are not among the bars.
    QCOMPARE(barNumbers(view, QStringLiteral("wordData")),
             QStringList({"1600", "1500", "1400", "1300", "0", "1100", "1000"}));
    // 90 seconds are two minutes; a day without a row is 0.
    QCOMPARE(barNumbers(view, QStringLiteral("writeTimeData")), QStringList({"7", "6", "5", "4", "0", "2", "1"}));
    // Two zeros with different causes stand side by side: the first is the day with -50, drawn as
    // 0, the second the day without a row.
    QCOMPARE(barNumbers(view, QStringLiteral("NetGrowthWord")),
             QStringList({"206", "205", "204", "0", "0", "201", "200"}));
    QCOMPARE(shownText(view, QStringLiteral("userScore")), QStringLiteral("321"));
    QCOMPARE(evaluate(view, QStringLiteral("document.body.className")).toString(), QStringLiteral("theme0"));
    // Without the service's figures the totals are the local rows', the day
    // before the week included.
    QCOMPARE(shownText(view, QStringLiteral("sum_word")), QString::number(7 * 1000 + 100 * (7 + 6 + 5 + 4 + 3 + 1)));
    // The highest values come from seven days ago, 1000 + 700 words and speed 900 + 7, which shows
    // that the totals reach beyond the seven bars.
    QCOMPARE(shownText(view, QStringLiteral("max_word")), QStringLiteral("1700"));
    QCOMPARE(shownText(view, QStringLiteral("max_speed")), QStringLiteral("907"));
}

// Kraft has the light page: the page stays and is drawn again with the
// figures of now.
void TestStatisticsPage::sameThemeNumberHandsNewDataWithoutReload()
{
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showStatistics(content);
    QVERIFY(view);
    const int draws = drawCount(view);
    // The spy is made after the first load has started, so a count above 0 could only come from
    // the change of theme.
    QSignalSpy loads(view, &QWebEngineView::loadStarted);
    // Today's row is changed so that a page drawn again with the old figures can be told from one
    // given new ones.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_statistics set wordCount = 4321 where date = '%1'").arg(dayBefore(0))));
    CQssManager::instance()->applyStyle(STYLE_KRAFT);
    content.changeSkin();
    // Exactly one more drawing is expected. A reload would have set the counter back instead of
    // raising it.
    QTRY_COMPARE_WITH_TIMEOUT(drawCount(view), draws + 1, 30000);
    QCOMPARE(loads.count(), 0);
    QCOMPARE(barNumbers(view, QStringLiteral("wordData")).last(), QStringLiteral("4321"));
}

void TestStatisticsPage::otherThemeReloadsWithItsNumber()
{
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showStatistics(content);
    QVERIFY(view);
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    CQssManager::instance()->applyStyle(STYLE_DARK);
    content.changeSkin();
    // The load has to be waited for first: the old page may already have a draw count of 1, which
    // would satisfy the comparison below before the reload began.
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    QCOMPARE(view->url().query(), QStringLiteral("theme=1"));
    QTRY_COMPARE_WITH_TIMEOUT(drawCount(view), 1, 30000);
    QCOMPARE(evaluate(view, QStringLiteral("document.body.className")).toString(), QStringLiteral("theme1"));
    // The first bar shows that the new page was given the data as well as the theme.
    QCOMPARE(barNumbers(view, QStringLiteral("wordData")).first(), QStringLiteral("1600"));
}

void TestStatisticsPage::dataGivenDuringAReloadReachesThePage()
{
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showStatistics(content);
    QVERIFY(view);
    // The spy is in place before the theme changes, so a load that finishes during the calls below
    // is not missed.
    QSignalSpy loads(view, &QWebEngineView::loadFinished);
    CQssManager::instance()->applyStyle(STYLE_GREEN);
    content.changeSkin();
    // The row changes after the reload was set off, so 2468 can reach the page only through
    // figures read later than that.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_statistics set wordCount = 2468 where date = '%1'").arg(dayBefore(0))));
    // Asking the service for the figures runs the event loop: the new page
    // may have finished loading before the call returned.
    content.showPage(3);
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    // At least one drawing, not exactly one: the new page may be drawn with the earlier figures
    // and again with the later ones.
    QTRY_VERIFY_WITH_TIMEOUT(drawCount(view) >= 1, 30000);
    // Asked repeatedly, since a first drawing may still show 1000 for today before 2468 arrives.
    QTRY_COMPARE_WITH_TIMEOUT(barNumbers(view, QStringLiteral("wordData")).last(), QStringLiteral("2468"), 30000);
    QCOMPARE(view->url().query(), QStringLiteral("theme=2"));
}

void TestStatisticsPage::pageAsksForLocalFilesOnly()
{
    Widget_Bookshelf_Content content;
    QVERIFY(showStatistics(content));
    const QList<QUrl> urls = m_requests.urls();
    // An empty log would let the loop below pass without checking anything. The log is not cleared
    // between slots, so it also covers the requests of those run earlier.
    QVERIFY(!urls.isEmpty());
    for (const QUrl &url : urls)
        QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
}

void TestStatisticsPage::drawnInEachTheme_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("bar");
    QTest::newRow("light") << int(STYLE_LIGHT) << QColor("#51A8FF");
    QTest::newRow("dark") << int(STYLE_DARK) << QColor("#4D8FD6");
    QTest::newRow("green") << int(STYLE_GREEN) << QColor("#3DAA6A");
    // Kraft uses the light page, so its bars have the same colour as in light.
    QTest::newRow("kraft") << int(STYLE_KRAFT) << QColor("#51A8FF");
}

void TestStatisticsPage::drawnInEachTheme()
{
    QFETCH(int, style);
    QFETCH(QColor, bar);
    CQssManager::instance()->applyStyle(style);
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showStatistics(content);
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(&content));
    // The display shows the page a moment after it drew: wait for the bars
    // in the theme's colour.
    QImage shot;
    // Each attempt puts its picture into shot, so the one kept and checked below is the last one
    // taken. After a timeout that picture is still kept before the check fails.
    QTest::qWaitFor([&] {
        shot = screenshot(view);
        return holdsColour(shot, shot.rect(), bar);
    }, 30000);
    keep(shot, QStringLiteral("statistics_%1").arg(QTest::currentDataTag()));
    QVERIFY(holdsColour(shot, shot.rect(), bar));
}

// The program has its own main() because the settings below must be in place before the
// application object exists.
int main(int argc, char *argv[])
{
    // Test processes may run as root, where the browser's sandbox refuses to start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs OpenGL contexts that can be shared, and Qt accepts this attribute only
    // before the application is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QUILLORY_TEST_RUN(TestStatisticsPage, argc, argv)
}

#include "tst_statisticspage_x11.moc"
