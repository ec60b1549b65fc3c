// The settings file beside the program and the scale factor chosen from it.
// Any file content gives a factor in the range the program can draw with and
// positive window sizes; screen values written read back equal.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <cmath>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "fuzzcheck.h"

namespace {
constexpr double kSmallestFactor = 0.25;
constexpr double kLargestFactor = 8;
const QSize kScreens[] = {{1920, 1080}, {1366, 768}, {1280, 720}, {2560, 1440}, {3840, 2160}, {7680, 4320}};

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A new program folder per input: the settings cache keys files by name and
// would hand out an earlier input's values.
QString newProgramDir()
{
    static int runs = 0;
    const QString dir = scratch().filePath(QString::number(++runs));
    QDir().mkpath(dir + QStringLiteral("/data/config"));
    return dir;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkFactor(const QString &programDir)
{
    const std::optional<DPIAdapter::FactorChoice> choice = DPIAdapter::readFactor(programDir);
    if (!choice)
        return;
    const double factor = choice->factor;
    FUZZ_CHECK(std::isfinite(factor) && factor >= kSmallestFactor && factor <= kLargestFactor,
               QStringLiteral("factor %1 from %2").arg(factor, 0, 'g', 17).arg(visible(QString::fromUtf8(readFile(CAppSettings::filePath(programDir))))));
    for (const QSize &screen : kScreens) {
        const QSize window = DPIAdapter::windowSizeFor(screen, factor);
        FUZZ_CHECK(window.width() > 0 && window.height() > 0,
                   QStringLiteral("window %1 x %2 for screen %3 x %4 at factor %5")
                       .arg(window.width()).arg(window.height()).arg(screen.width()).arg(screen.height())
                       .arg(factor, 0, 'g', 17));
    }
}

void checkWrittenValues(const QString &programDir, int width, int height, double scale)
{
    {
        CAppSettings settings(programDir);
        settings.setScreenSize(width, height, scale);
        // Qt rewrites even a file it could not parse (sync() then reports the
        // parse error): the values must be in it all the same.
        settings.sync();
    }
    const CAppSettings read(programDir);
    FUZZ_CHECK(read.screenWidth() == width && read.screenHeight() == height && read.dpiScale() == scale,
               QStringLiteral("%1 x %2 at %3 read back as %4 x %5 at %6")
                   .arg(width).arg(height).arg(scale, 0, 'g', 17)
                   .arg(read.screenWidth()).arg(read.screenHeight()).arg(read.dpiScale(), 0, 'g', 17));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    if (!scratch().isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int width = input.take<int>();
    const int height = input.take<int>();
    double scale = input.take<double>();
    if (!std::isfinite(scale))
        scale = 1;
    const QByteArray content = input.rest();

    const QString programDir = newProgramDir();
    writeFile(CAppSettings::filePath(programDir), content);
    {
        // Every value the file may hold is read without harm.
        const CAppSettings settings(programDir);
        settings.apiBaseUrl();
        settings.uniqueCodeWord();
        settings.isDX();
        settings.exeAuto();
        settings.backupFolder();
    }
    checkFactor(programDir);
    // The same rules for values the program wrote itself.
    checkWrittenValues(programDir, width, height, scale);
    checkFactor(programDir);
    QDir(programDir).removeRecursively();
    return 0;
}
