#ifndef TESTMAIN_H
#define TESTMAIN_H

#include <QApplication>
#include <QtTest>

#include "testenvironment.h"

// Like QTEST_MAIN, but the private folders exist before the application
// object does, so nothing ever touches the real user's files.
#define QUILLORY_TEST_RUN(TestObject, argc, argv)       \
    TestEnvironment::instance();                        \
    QApplication app(argc, argv);                       \
    app.setAttribute(Qt::AA_Use96Dpi, true);            \
    TestObject test;                                    \
    QTEST_SET_MAIN_SOURCE_PATH                          \
    return QTest::qExec(&test, argc, argv);

#define QUILLORY_TEST_MAIN(TestObject)                  \
    int main(int argc, char *argv[])                    \
    {                                                   \
        QUILLORY_TEST_RUN(TestObject, argc, argv)       \
    }

#endif
