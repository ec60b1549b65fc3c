/*
 * Checks which address the warm-up requests for each state of its setting: without the key it uses
 * the API's base URL, with an address it uses that one instead, and with an empty value it
 * requests nothing. Each row creates two new services, writes the settings file, runs the warm-up
 * thread to its end and compares the request counts.
 */
#include "testmain.h"

#include <QSettings>
#include <QThread>

#include "common/cappsettings.h"
#include "fakewritingservice.h"
#include "remote/warmupnetwork.h"

// The start-up warm-up on a thread of its own, as start-up runs it, against
// two local services: the API's and a separate warm-up address.
class TestWarmUpNetwork : public QObject
{
    Q_OBJECT
private slots:
    void requestsTheConfiguredAddress_data();
    void requestsTheConfiguredAddress();
};

void TestWarmUpNetwork::requestsTheConfiguredAddress_data()
{
    QTest::addColumn<QString>("setting");  // "api", "warm-up", "" or "absent"
    QTest::addColumn<int>("apiRequests");
    QTest::addColumn<int>("warmUpRequests");
    QTest::newRow("absent: the API base URL") << QStringLiteral("absent") << 1 << 0;
    QTest::newRow("own address") << QStringLiteral("warm-up") << 0 << 1;
    QTest::newRow("empty: none at all") << QString() << 0 << 0;
}

void TestWarmUpNetwork::requestsTheConfiguredAddress()
{
    QFETCH(QString, setting);
    QFETCH(int, apiRequests);
    QFETCH(int, warmUpRequests);
    FakeWritingService api;
    FakeWritingService warmUp;
    QSettings settings(CAppSettings::filePath(TestEnvironment::instance().programDir()), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/apiBaseUrl"), api.baseUrl());
    // A missing key and an empty value mean different things here, so the key has to be removed
    // rather than set to an empty string.
    if (setting == QLatin1String("absent"))
        settings.remove(QStringLiteral("system/warmUpUrl"));
    else
        settings.setValue(QStringLiteral("system/warmUpUrl"), setting.isEmpty() ? QString() : warmUp.url(QStringLiteral("/")));
    settings.sync();

    QThread *thread = QThread::create(warmUpNetwork);
    thread->start();
    // Waits by running this thread's event loop, where both services were created; QThread::wait
    // would block it. The thread must have finished before it is deleted.
    QVERIFY(QTest::qWaitFor([thread] { return thread->isFinished(); }, 10000));
    delete thread;
    QCOMPARE(api.requestCount(), apiRequests);
    QCOMPARE(warmUp.requestCount(), warmUpRequests);
    if (warmUpRequests)
        QCOMPARE(warmUp.lastRequest().method, QByteArray("GET"));
}

QUILLORY_TEST_MAIN(TestWarmUpNetwork)
#include "tst_warmupnetwork.moc"
