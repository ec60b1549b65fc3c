#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QStringList>

#include "testmain.h"

class QProcess;

// The running test binary started again as a child process that does one
// thing and ends, so that how a process dies or exits can be watched from
// outside. The child is told by the flag "--child" before its arguments.
class ChildProcess
{
public:
    // True when this process is such a child with at least argumentCount
    // arguments after the flag (argv[2] on).
    static bool isChild(int argc, char *argv[], int argumentCount);
    // Starts the binary in process with the flag and these arguments; the
    // process's environment and folder are the caller's to set before.
    static void start(QProcess &process, const QStringList &arguments);
};

// Like QUILLORY_TEST_MAIN, but a child started through ChildProcess runs
// runChild(argc, argv) instead, before any private folder or application
// object exists.
#define QUILLORY_TEST_MAIN_WITH_CHILD(TestObject, runChild, childArguments) \
    int main(int argc, char *argv[])                                        \
    {                                                                       \
        if (ChildProcess::isChild(argc, argv, childArguments))              \
            return runChild(argc, argv);                                    \
        QUILLORY_TEST_RUN(TestObject, argc, argv)                           \
    }

#endif
