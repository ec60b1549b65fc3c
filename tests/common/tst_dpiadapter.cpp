/*
 * Tests how the interface factor is chosen from screen height and DPI scale, how it is read from
 * the settings file, and how it is applied to layouts and the window size. The data-driven slots
 * call static functions with their own numbers or with a temporary program folder. The remaining
 * slots go through the shared DPIAdapter instance and depend on their order, because init changes
 * its factor for the rest of the process.
 */
#include "testmain.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"

Q_DECLARE_METATYPE(QMargins)

namespace {
// A program folder whose settings file holds the given "system" lines.
struct SettingsFolder
{
    // The [system] header is written even when no lines are given, so the "empty file" row still
    // reads a file with that section.
    explicit SettingsFolder(const QByteArray &systemLines)
    {
        // QFile::open creates a file but not its parent folders, so these must exist first.
        QDir().mkpath(dir.path() + QStringLiteral("/data/config"));
        QFile file(CAppSettings::filePath(dir.path()));
        if (file.open(QIODevice::WriteOnly))
            file.write("[system]\n" + systemLines);
    }
    // Deletes the folder when the struct goes out of scope, so the struct has to live until the
    // settings have been read.
    QTemporaryDir dir;
};
}

// The factor is process-wide and chosen once, so the slots run in order: first
// at the factor 1, then after init has read 1.25 from the settings file.
class TestDpiAdapter : public QObject
{
    Q_OBJECT
private slots:
    void factorRule_data();
    void factorRule();
    void readFactor_data();
    void readFactor();
    void isDX_data();
    void isDX();
    void windowSizeFor_data();
    void windowSizeFor();

    // Order matters from here on: this slot needs the factor 1, the next one sets 1.25, and the
    // layout tree and primary screen slots expect that value.
    void nothingScaledAtFactorOne();
    void initReadsSettingsBesideProgram();
    void scaleWidgetScalesLayoutTree();
    void scaleWidgetWithoutLayout();
    void windowSizeOfPrimaryScreen();
};

void TestDpiAdapter::factorRule_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("dpiScale");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("qtScaling");
    // Logical pixels are height divided by scale. With at least 800 of them a scale such as 1.5 is
    // kept as it is; with fewer, a smaller factor is looked for.
    QTest::newRow("1440 logical pixels keep 1.5") << 2160 << 1.5 << 1.5 << false;
    // 2160 / 3 is only 720, so the largest factor leaving more than 800 is taken: 2160 / 2.25 =
    // 960.
    QTest::newRow("720 logical, 2160 tall: 2.25") << 2160 << 3.0 << 2.25 << false;
    // 1700 / 2.25 is about 756, too low, but 1700 / 2 = 850 fits. A result of 2 is not returned as
    // a factor: it becomes 1.0 with qtScaling set.
    QTest::newRow("680 logical, 1700 tall: Qt scaling") << 1700 << 2.5 << 1.0 << true;
    QTest::newRow("1800 tall is not above 800 at 2.25") << 1800 << 2.5 << 1.0 << true;
    // The edge for factor 2: 1602 / 2 = 801 is enough, while the 800.5 of the next row is not, so
    // that row falls to 1.75.
    QTest::newRow("1602 tall: Qt scaling") << 1602 << 2.25 << 1.0 << true;
    QTest::newRow("1601 tall: 1.75") << 1601 << 2.25 << 1.75 << false;
    // 1400 / 1.75 is exactly 800, which does not count as above, so 1.5 is next with about 933.
    QTest::newRow("1400 tall: 1.5") << 1400 << 2.0 << 1.5 << false;
    QTest::newRow("540 logical, 1080 tall: 1.25") << 1080 << 2.0 << 1.25 << false;
    // Even 1000 / 1.25 gives just 800, so nothing is scaled. The next row has the same height but
    // keeps its 1.25, because a scale that is already set needs only 800, not more.
    QTest::newRow("1000 tall: no factor fits") << 1000 << 1.5 << 1.0 << false;
    QTest::newRow("exactly 800 logical keeps 1.25") << 1000 << 1.25 << 1.25 << false;
    // Here 800 logical pixels are enough to keep the scale, but whole scales of 2 and 3 are left
    // to Qt.
    QTest::newRow("800 logical at 2: Qt scaling") << 1600 << 2.0 << 1.0 << true;
    QTest::newRow("1080 logical at 3: Qt scaling") << 3240 << 3.0 << 1.0 << true;
    QTest::newRow("1080 at 1") << 1080 << 1.0 << 1.0 << false;
    // From here on come unusable heights and scales, which give 1.0 without Qt scaling, and the
    // accepted limits 0.25 and 8, each with a value just outside. At 8 the search still runs and
    // ends at 2.25, as for scale 3.
    QTest::newRow("no height") << 0 << 1.5 << 1.0 << false;
    QTest::newRow("zero scale") << 2160 << 0.0 << 1.0 << false;
    QTest::newRow("negative scale") << 2160 << -1.5 << 1.0 << false;
    QTest::newRow("not a number") << 2160 << qQNaN() << 1.0 << false;
    QTest::newRow("infinite") << 2160 << qInf() << 1.0 << false;
    QTest::newRow("smallest scale") << 2160 << 0.25 << 0.25 << false;
    QTest::newRow("below the smallest scale") << 2160 << 0.2 << 1.0 << false;
    QTest::newRow("largest scale") << 2160 << 8.0 << 2.25 << false;
    QTest::newRow("above the largest scale") << 2160 << 8.5 << 1.0 << false;
}

void TestDpiAdapter::factorRule()
{
    QFETCH(int, height);
    QFETCH(double, dpiScale);
    QFETCH(double, factor);
    QFETCH(bool, qtScaling);
    const DPIAdapter::FactorChoice choice = DPIAdapter::chooseFactor(height, dpiScale);
    QCOMPARE(choice.factor, factor);
    QCOMPARE(choice.qtScaling, qtScaling);
}

void TestDpiAdapter::readFactor_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("qtScaling");
    // Without a usable dpiScale there is no choice at all, which differs from a choice of 1.0. The
    // factor and qtScaling of such rows only fill the columns.
    QTest::newRow("no dpiScale, whatever rheight says") << QByteArray("rheight=2160\n") << false << 1.0 << false;
    QTest::newRow("empty file") << QByteArray() << false << 1.0 << false;
    QTest::newRow("rule applied") << QByteArray("rheight=2160\ndpiScale=3\n") << true << 2.25 << false;
    QTest::newRow("Qt scaling") << QByteArray("rheight=1700\ndpiScale=2.5\n") << true << 1.0 << true;
    // Here a choice is made: the scale is valid, but a height of 0 leads to the factor 1.0.
    QTest::newRow("no rheight reads as 0") << QByteArray("dpiScale=1.5\n") << true << 1.0 << false;
    QTest::newRow("dpiScale 0 is absent") << QByteArray("rheight=2160\ndpiScale=0\n") << false << 1.0 << false;
    QTest::newRow("dpiScale text is absent") << QByteArray("rheight=2160\ndpiScale=big\n") << false << 1.0 << false;
    QTest::newRow("negative dpiScale is absent") << QByteArray("rheight=2160\ndpiScale=-2\n") << false << 1.0 << false;
    QTest::newRow("tiny dpiScale is absent") << QByteArray("rheight=2160\ndpiScale=1e-9\n") << false << 1.0 << false;
    QTest::newRow("huge dpiScale is absent") << QByteArray("rheight=2160\ndpiScale=2000000\n") << false << 1.0 << false;
}

void TestDpiAdapter::readFactor()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, chosen);
    QFETCH(double, factor);
    QFETCH(bool, qtScaling);
    const SettingsFolder folder(lines);
    const std::optional<DPIAdapter::FactorChoice> choice = DPIAdapter::readFactor(folder.dir.path());
    QCOMPARE(choice.has_value(), chosen);
    // Dereferencing an empty optional is undefined, so rows without a choice end here.
    if (!choice)
        return;
    QCOMPARE(choice->factor, factor);
    QCOMPARE(choice->qtScaling, qtScaling);
}

void TestDpiAdapter::isDX_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("dx");
    // Only the value 1 switches it on; 2 does not count as true.
    QTest::newRow("1") << QByteArray("isDX=1\n") << true;
    QTest::newRow("0") << QByteArray("isDX=0\n") << false;
    QTest::newRow("2") << QByteArray("isDX=2\n") << false;
    QTest::newRow("absent") << QByteArray("dpiScale=1\n") << false;
}

void TestDpiAdapter::isDX()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, dx);
    const SettingsFolder folder(lines);
    // The variable is removed for the duration of the calls, so that the path passed in decides
    // which folder is read.
    const QByteArray overridden = qgetenv("QUILLORY_PROGRAM_DIR");
    qunsetenv("QUILLORY_PROGRAM_DIR");
    // Kept in a variable because constData points into the array, which must outlive the call.
    const QByteArray programPath = (folder.dir.path() + QStringLiteral("/QuilloryWriting")).toLocal8Bit();
    const bool found = DPIAdapter::isDX(programPath.constData());
    // A bare name is no folder, even with a folder of that name (holding a
    // settings file) in the working directory.
    const QFileInfo folderInfo(folder.dir.path());
    const QString workingDir = QDir::currentPath();
    // Moves to the parent of the temporary folder, where its bare name would resolve as a relative
    // path and find the settings file.
    QDir::setCurrent(folderInfo.absolutePath());
    const bool withoutFolder = DPIAdapter::isDX(folderInfo.fileName().toLocal8Bit().constData());
    const bool withoutFolderReads = DPIAdapter::readFactor(programDirOf(folderInfo.fileName())).has_value();
    QDir::setCurrent(workingDir);
    const bool withoutPath = DPIAdapter::isDX(nullptr);
    // Restored before the first check, and the working directory likewise, because a failed
    // QCOMPARE or QVERIFY leaves the function at once. That is why all results are collected in
    // variables first.
    qputenv("QUILLORY_PROGRAM_DIR", overridden);
    QCOMPARE(found, dx);
    QVERIFY(!withoutFolder);
    QVERIFY(!withoutFolderReads);
    QVERIFY(!withoutPath);
}

void TestDpiAdapter::windowSizeFor_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("window");
    // The expected sizes contain 28 pixels in each direction that the factor does not touch. Here
    // 1180 * 1.25 + 28 = 1503, and 722 * 1.25 + 28 = 930.5, cut to 930. The row below shows the
    // same base size at factor 1.
    QTest::newRow("1920x1080 at 1.25") << QSize(1920, 1080) << 1.25 << QSize(1503, 930);
    QTest::newRow("1280x1024 at 1") << QSize(1280, 1024) << 1.0 << QSize(1208, 750);
    QTest::newRow("1440x900 at 1") << QSize(1440, 900) << 1.0 << QSize(1090, 678);
    QTest::newRow("1366x768 at 1.5") << QSize(1366, 768) << 1.5 << QSize(1519, 893);
    QTest::newRow("1280x720 at 1") << QSize(1280, 720) << 1.0 << QSize(913, 568);
    QTest::newRow("1280x600 at 1") << QSize(1280, 600) << 1.0 << QSize(795, 498);
    // Narrow screens without a size of their own share one default, which an invalid QSize gets as
    // well.
    QTest::newRow("unlisted narrow screen") << QSize(1600, 1200) << 1.0 << QSize(1208, 692);
    QTest::newRow("no screen") << QSize() << 1.0 << QSize(1208, 692);
    // These wide screens get 70 percent of their size plus the 28: 2560 * 0.7 + 28 = 1820 and 1440
    // * 0.7 + 28 = 1036. In the next row 3840 * 0.7 + 28 = 2716, with no further multiplication by
    // 1.5.
    QTest::newRow("2560x1440 at 1") << QSize(2560, 1440) << 1.0 << QSize(1820, 1036);
    QTest::newRow("3840x2160 at 1.5") << QSize(3840, 2160) << 1.5 << QSize(2716, 1540);
    QTest::newRow("tiny factor counts as 1") << QSize(2560, 1440) << 1e-9 << QSize(1820, 1036);
    QTest::newRow("huge factor counts as 1") << QSize(2560, 1440) << 2e6 << QSize(1820, 1036);
    // NaN is treated as 1, giving the same 1208 x 750 as the 1280x1024 row.
    QTest::newRow("factor not a number") << QSize(1920, 1080) << qQNaN() << QSize(1208, 750);
    // 70 percent of this width would be 1400000000, so the result shows that the size is capped.
    QTest::newRow("absurd screen is bounded") << QSize(2000000000, 1) << 0.25 << QSize(4194331, 2359321);
}

void TestDpiAdapter::windowSizeFor()
{
    QFETCH(QSize, screen);
    QFETCH(double, factor);
    QFETCH(QSize, window);
    QCOMPARE(DPIAdapter::windowSizeFor(screen, factor), window);
}

// Has to run before init. With 1.25 the margins would become 11 and the spacing 6.
void TestDpiAdapter::nothingScaledAtFactorOne()
{
    QCOMPARE(DPIAdapter::instance()->scale(), 1.0);
    QWidget widget;
    auto *layout = new QVBoxLayout(&widget);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(5);
    DPIAdapter::instance()->scaleWidget(&widget);
    DPIAdapter::instance()->scaleLayout(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(9, 9, 9, 9));
    QCOMPARE(layout->spacing(), 5);
}

void TestDpiAdapter::initReadsSettingsBesideProgram()
{
    // Both settings must be in place before init, which picks the factor from them. 1000 / 1.25 is
    // exactly 800 logical pixels, so the scale is kept.
    TestEnvironment::instance().setSetting(QStringLiteral("rheight"), 1000);
    TestEnvironment::instance().setSetting(QStringLiteral("dpiScale"), 1.25);
    DPIAdapter::instance()->init("/opt/quillory/QuilloryWriting");
    QCOMPARE(DPIAdapter::instance()->scale(), 1.25);
}

void TestDpiAdapter::scaleWidgetScalesLayoutTree()
{
    QWidget widget;
    auto *top = new QVBoxLayout(&widget);
    top->setContentsMargins(9, 10, 11, 2);
    top->setSpacing(6);

    // A layout nested directly in another one, with separate horizontal and vertical spacing, both
    // of which must be scaled.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(7);
    top->addLayout(grid);

    // Reached through a widget inside the layout, and its own layout holds a further one, so the
    // walk has to pass through widgets and layouts alike.
    auto *child = new QWidget;
    auto *childLayout = new QHBoxLayout(child);
    childLayout->setContentsMargins(4, 4, 4, 4);
    childLayout->setSpacing(3);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    childLayout->addLayout(form);
    top->addWidget(child);

    auto *stack = new QStackedWidget;
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    pageLayout->setSpacing(4);
    // The first page becomes the current one, so the page with the layout is a hidden one and must
    // be scaled all the same. This first page has no layout, which the walk has to accept.
    stack->addWidget(new QWidget);
    stack->addWidget(page);
    stack->layout()->setContentsMargins(4, 4, 4, 4);
    top->addWidget(stack);

    DPIAdapter::instance()->scaleWidget(&widget);

    // Margins round half away from zero, spacings are truncated.
    QCOMPARE(top->contentsMargins(), QMargins(11, 13, 14, 3));
    // 6 * 1.25 = 7.5 becomes 7, while the margins of 10 and 2 give 12.5 and 2.5 and round up to 13
    // and 3.
    QCOMPARE(top->spacing(), 7);
    QCOMPARE(grid->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(grid->horizontalSpacing(), 6);
    QCOMPARE(grid->verticalSpacing(), 8);
    QCOMPARE(childLayout->contentsMargins(), QMargins(5, 5, 5, 5));
    // 3 * 1.25 = 3.75 is cut to 3, so a small spacing may not grow at all.
    QCOMPARE(childLayout->spacing(), 3);
    QCOMPARE(form->horizontalSpacing(), 10);
    QCOMPARE(form->verticalSpacing(), 12);
    QCOMPARE(pageLayout->contentsMargins(), QMargins(10, 10, 10, 10));
    QCOMPARE(pageLayout->spacing(), 5);
    // Only the pages of a stacked widget are scaled, not its own layout.
    QCOMPARE(stack->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
}

// A widget without a layout, a null widget and a null layout are all accepted, and no layout is
// created along the way.
void TestDpiAdapter::scaleWidgetWithoutLayout()
{
    QWidget widget;
    DPIAdapter::instance()->scaleWidget(&widget);
    DPIAdapter::instance()->scaleWidget(nullptr);
    DPIAdapter::instance()->scaleLayout(nullptr);
    QVERIFY(!widget.layout());
}

void TestDpiAdapter::windowSizeOfPrimaryScreen()
{
    // The real screen size is read at run time, so the check holds on any display. The 1.25 is the
    // factor set by initReadsSettingsBesideProgram, without which this slot does not match.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(DPIAdapter::instance()->windowSize(), DPIAdapter::windowSizeFor(screen, 1.25));
}

QUILLORY_TEST_MAIN(TestDpiAdapter)
#include "tst_dpiadapter.moc"
