/*
 * Chooses one display factor from the stored settings and applies it to layouts and to the main
 * window's size. init reads the settings and stores the factor in the shared instance;
 * scaleWidget, scaleLayout and windowSize then work from that value. Where Qt is to do the
 * scaling, the stored factor is 1.0, so the layout methods do nothing and sizes are not enlarged
 * twice. chooseFactor and windowSizeFor take their input as arguments and do not use the stored
 * factor.
 */
#include "common/dpiadapter.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStackedWidget>

#include <cmath>
#include <cstdio>

#include "common/cappsettings.h"
#include "common/helpers.h"

namespace {
// Below this many logical pixels of screen height the program picks its own
// larger factor.
constexpr double kMinLogicalHeight = 800;
// Screens this tall that no factor of ours fits hand scaling to Qt.
constexpr int kQtScalingMinHeight = 1602;
constexpr double kLargestFactor = 2.25;
// Kept in descending order: chooseFactor takes the first one that fits, which is thereby the
// largest.
constexpr double kSmallerFactors[] = {1.75, 1.5, 1.25};
// Added to both sides of a scaled window size: the frame of the shadow.
constexpr int kWindowFrame = 28;
// Scales outside this range are damaged settings, not screens.
constexpr double kSmallestScale = 0.25;
constexpr double kLargestScale = 8.0;
// Qt's own limit on a widget's side.
constexpr double kLargestWindowSide = 16777215;

bool isUsableScale(double scale)
{
    // Written so that NaN fails too.
    return scale >= kSmallestScale && scale <= kLargestScale;
}

// A size in pixels computed in double, bounded before it becomes an int.
int windowSide(double pixels)
{
    return int(qBound(0.0, pixels, kLargestWindowSide));
}

// Keyed by "width_height" of the screen; the sizes are unscaled and without the frame.
const QHash<QString, QSize> &windowSizeTable()
{
    static const QHash<QString, QSize> table = [] {
        const struct {
            QSize size;
            std::initializer_list<const char *> screens;
        } rows[] = {
            {{1180, 722}, {"1920_1080", "1680_1050", "1280_1024", "1280_960"}},
            {{1062, 650}, {"1600_900", "1440_900", "1440_1050"}},
            {{994, 577}, {"1366_768", "1360_768", "1280_800", "1280_768", "1152_864", "1024_768"}},
            {{885, 540}, {"1280_720"}},
            {{767, 470}, {"1280_600"}},
        };
        QHash<QString, QSize> sizes;
        for (const auto &row : rows) {
            for (const char *screen : row.screens)
                sizes.insert(QLatin1String(screen), row.size);
        }
        return sizes;
    }();
    return table;
}

// The program folder named by the command line's program path; empty when
// there is none, so that no settings file is found.
QString programDirFor(const char *programPath)
{
    if (!programPath || !*programPath)
        return QString();
    return programDirOf(QString::fromLocal8Bit(programPath));
}

// The fraction is dropped here, while margins are rounded: at 1.5 a spacing of 5 becomes 7 and a
// margin of 5 becomes 8.
int scaledSpacing(int spacing, double factor)
{
    // A negative spacing means "the style's default" and stays so.
    return spacing < 0 ? spacing : int(spacing * factor);
}
}

DPIAdapter::DPIAdapter() = default;

DPIAdapter *DPIAdapter::instance()
{
    static DPIAdapter adapter;
    return &adapter;
}

bool DPIAdapter::isDX(const char *programPath)
{
    const QString dir = programDirFor(programPath);
    return !dir.isEmpty() && CAppSettings(dir).isDX();
}

// Tries the stored scale first, then the largest factor, then Qt's scaling, then the smaller
// factors. A height of 1080 at 1.25 leaves 864 logical pixels, so 1.25 is kept. At 1.5 it leaves
// only 720; 2.25, 1.75 and 1.5 do not fit either, and 1.25 is chosen.
DPIAdapter::FactorChoice DPIAdapter::chooseFactor(int screenHeight, double dpiScale)
{
    if (!isUsableScale(dpiScale))
        return {};
    const double height = screenHeight;
    if (height / dpiScale >= kMinLogicalHeight) {
        // Exactly 2 and 3 are left to Qt; any other scale that fits is applied by this class.
        if (dpiScale == 2.0 || dpiScale == 3.0)
            return {1.0, true};
        return {dpiScale, false};
    }
    // Unlike the first test this one is strict: a height of 1800 gives exactly 800 at 2.25, fails
    // here and goes to Qt below.
    if (height / kLargestFactor > kMinLogicalHeight)
        return {kLargestFactor, false};
    if (screenHeight >= kQtScalingMinHeight)
        return {1.0, true};
    for (double factor : kSmallerFactors) {
        if (height / factor > kMinLogicalHeight)
            return {factor, false};
    }
    return {};
}

// No value means that there is no usable setting, and init then leaves both the factor and Qt's
// attribute alone.
std::optional<DPIAdapter::FactorChoice> DPIAdapter::readFactor(const QString &programDir)
{
    if (programDir.isEmpty())
        return std::nullopt;
    const CAppSettings settings(programDir);
    if (!settings.hasDpiScale())
        return std::nullopt;
    const double dpiScale = settings.dpiScale();
    // Out of range (a non-number reads as 0): as if it were absent.
    if (!isUsableScale(dpiScale))
        return std::nullopt;
    return chooseFactor(settings.screenHeight(), dpiScale);
}

// A 1920 x 1080 screen at 1.25 finds 1180 x 722 in the table and gives 1503 x 930: 722 * 1.25 + 28
// is 930.5, cut to an int.
QSize DPIAdapter::windowSizeFor(const QSize &screen, double factor)
{
    if (!isUsableScale(factor))
        factor = 1.0;
    const QString key = QStringLiteral("%1_%2").arg(screen.width()).arg(screen.height());
    QSize size = windowSizeTable().value(key);
    if (size.isEmpty()) {
        if (screen.width() < 2048) {
            size = QSize(1180, 664);
        } else {
            // Dividing by the factor cancels the multiplication at the end, so the window takes
            // about 70% of the screen's width at any factor.
            const int width = windowSide(screen.width() / factor * 0.7);
            // Integer division comes first, so the height is a multiple of 9: a width of 2408
            // gives 150 * 9 = 1350.
            size = QSize(width, width / 16 * 9);
        }
    }
    return QSize(windowSide(size.width() * factor + kWindowFrame), windowSide(size.height() * factor + kWindowFrame));
}

void DPIAdapter::init(const char *programPath)
{
    const std::optional<FactorChoice> choice = readFactor(programDirFor(programPath));
    if (!choice)
        return;
    m_scale = choice->factor;
    // Qt looks at this attribute when the application object is constructed, so init must run
    // before that.
    if (choice->qtScaling)
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    std::printf("client dpi====================%f\n", m_scale);
    std::fflush(stdout);
}

double DPIAdapter::scale() const { return m_scale; }

void DPIAdapter::scaleWidget(QWidget *widget) const
{
    if (!widget || m_scale == 1.0 || !widget->layout())
        return;
    scaleLayout(widget->layout());
}

// Scales the current values in place, so each layout must be passed through only once: at 1.5 a
// margin of 10 becomes 15, and 23 after a second pass.
void DPIAdapter::scaleLayout(QLayout *layout) const
{
    if (!layout || m_scale == 1.0)
        return;
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(int(std::lround(margins.left() * m_scale)),
                               int(std::lround(margins.top() * m_scale)),
                               int(std::lround(margins.right() * m_scale)),
                               int(std::lround(margins.bottom() * m_scale)));
    if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        box->setSpacing(scaledSpacing(box->spacing(), m_scale));
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        grid->setVerticalSpacing(scaledSpacing(grid->verticalSpacing(), m_scale));
        grid->setHorizontalSpacing(scaledSpacing(grid->horizontalSpacing(), m_scale));
    } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        form->setVerticalSpacing(scaledSpacing(form->verticalSpacing(), m_scale));
        form->setHorizontalSpacing(scaledSpacing(form->horizontalSpacing(), m_scale));
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Every page is scaled, not just the visible one, and the stack's own layout keeps its
        // margins. A page without a layout passes null, which the check at the top absorbs.
        if (auto *stack = qobject_cast<QStackedWidget *>(item->widget())) {
            for (int page = 0; page < stack->count(); ++page)
                scaleLayout(stack->widget(page)->layout());
        } else if (QWidget *child = item->widget()) {
            // The descent follows layouts only: a child without one ends its branch, and widgets
            // placed inside it by hand are not reached.
            scaleLayout(child->layout());
        } else if (QLayout *inner = item->layout()) {
            scaleLayout(inner);
        }
    }
}

QSize DPIAdapter::windowSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the invalid size matches no table row and counts as narrow, which
    // gives 1180 x 664 before scaling.
    return windowSizeFor(screen ? screen->size() : QSize(), m_scale);
}
