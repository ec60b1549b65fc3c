#ifndef SCALEDRUN_H
#define SCALEDRUN_H

#include <QProcess>

#include "childprocess.h"
#include "common/dpiadapter.h"

// The screen factor is chosen once, before the application object exists, so
// a suite runs again at another factor in a child process of its own; the
// child's only argument is the "dpiScale" it starts with.
namespace ScaledRun {

// In the child: the factor comes from the settings file, as at a real start.
// False when the adapter did not take it, which would run the cases at 1 again.
inline bool chooseFactor(char *argv[])
{
    const double factor = QString::fromLocal8Bit(argv[2]).toDouble();
    // A screen high enough that the factor asked for is the one chosen.
    TestEnvironment::instance().setSetting(QStringLiteral("rheight"), int(1000 * qMax(factor, 1.0)));
    TestEnvironment::instance().setSetting(QStringLiteral("dpiScale"), factor);
    DPIAdapter::instance()->init(argv[0]);
    return DPIAdapter::instance()->scale() == factor && factor != 1.0;
}

// Runs every case of this suite in a child at the factor; the child's output
// when it fails, empty when it passes.
inline QByteArray failuresAt(double factor)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    ChildProcess::start(child, {QString::number(factor)});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return QByteArray();
    return output.isEmpty() ? QByteArrayLiteral("the child did not finish") : output;
}

} // namespace ScaledRun

// The suite's main: the child run chooses its factor, then both run the cases.
#define QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestObject)                  \
    int runScaled(int, char *argv[])                                    \
    {                                                                   \
        if (!ScaledRun::chooseFactor(argv))                             \
            return 2;                                                   \
        int childArgc = 1;                                              \
        QUILLORY_TEST_RUN(TestObject, childArgc, argv)                  \
    }                                                                   \
    QUILLORY_TEST_MAIN_WITH_CHILD(TestObject, runScaled, 1)

#endif
