#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "modalanswer.h"
#include "remote/apirecords_update.h"
#include "statefulwritingservice.h"
#include "testenvironment.h"
#include "testmain.h"
#include "ui/common/dialog_updateonline.h"

// The online update as the author meets it: the offer, the download from
// the local writing service over loopback, and the package run only when
// gpgv finds it signed by a key of the configured keyring.

namespace {
const QString kPackagePath = QStringLiteral("/files/update/setup.sh");

int run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitCode();
}

// A signing key of its own in a temporary GnuPG home.
class SigningKey
{
public:
    explicit SigningKey(const QString &name)
    {
        gpg({QStringLiteral("--quick-gen-key"), name + QStringLiteral(" <test@quillory.invalid>"),
             QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")});
    }
    ~SigningKey() { run(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--kill"), QStringLiteral("all")}); }

    bool exportTo(const QString &keyring) const
    {
        return gpg({QStringLiteral("--output"), keyring, QStringLiteral("--export")});
    }
    bool sign(const QString &file, const QString &signature) const
    {
        return gpg({QStringLiteral("--output"), signature, QStringLiteral("--detach-sign"), file});
    }

private:
    bool gpg(QStringList arguments) const
    {
        arguments = QStringList{QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--batch"),
                                QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                QStringLiteral("--passphrase"), QString()}
                    + arguments;
        return run(QStringLiteral("gpg"), arguments) == 0;
    }

    QTemporaryDir m_home;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}
}

class TestUpdateOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void packageName_data();
    void packageName();
    void signatureAddressKeepsTheQuery();
    void progressShowsDecimalMegabytes();
    void offerByStatus_data();
    void offerByStatus();
    void declineLetsTheProgramGoOn();
    void nothingRunsUnchecked_data();
    void nothingRunsUnchecked();
    // Last: a started package quits the program, which ends every event
    // loop of this process that comes after it.
    void signedPackageRunsAndTheProgramQuits();

private:
    // Serves the package (with its byte at `tamper` changed when not -1)
    // and the signature the key made of the original.
    void offer(const QByteArray &package, const SigningKey &signer, int tamper);
    Dialog_UpdateOnline *startDownload();

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    std::unique_ptr<SigningKey> m_publisher;
    std::unique_ptr<SigningKey> m_stranger;
    QString m_marker;
    TS_UpdateOnline m_offer;
    std::unique_ptr<Dialog_UpdateOnline> m_dialog;
};

void TestUpdateOnline::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(COrvaneDb::instance()->init());
    m_service.reset(new StatefulWritingService(m_dir.filePath(QStringLiteral("state.db"))));
    QVERIFY(m_service->isListening());
    m_publisher.reset(new SigningKey(QStringLiteral("Quillory Publisher")));
    m_stranger.reset(new SigningKey(QStringLiteral("Someone Else")));
    const QString keyring = m_dir.filePath(QStringLiteral("publisher.gpg"));
    QVERIFY(m_publisher->exportTo(keyring));
    TestEnvironment::instance().setSetting(QStringLiteral("updateKeyring"), keyring);
    m_marker = m_dir.filePath(QStringLiteral("package-ran"));
}

void TestUpdateOnline::init()
{
    m_dialog.reset();
    QFile::remove(m_marker);
    m_offer = TS_UpdateOnline();
    m_offer.status = 1;
    m_offer.name = QStringLiteral("v2.1.0");
    m_offer.updateLog = QStringLiteral("修复了若干问题。\n新增合并对话框。");
    m_offer.url = m_service->baseUrl() + kPackagePath;
}

void TestUpdateOnline::packageName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://h/files/setup.sh" << "setup.sh";
    QTest::newRow("query") << "http://h/files/setup.sh?v=2&os=pc" << "setup.sh";
    QTest::newRow("space") << "http://h/files/my%20setup.sh" << "my setup.sh";
    QTest::newRow("empty segment") << "http://h/files/" << "";
    QTest::newRow("dot dot") << "http://h/files/.." << "";
    QTest::newRow("encoded slash") << "http://h/files/..%2F" << "";
    QTest::newRow("backslash") << "http://h/files/a%5Cb.sh" << "";
    QTest::newRow("control character") << "http://h/files/a%01.sh" << "";
}

void TestUpdateOnline::packageName()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(Dialog_UpdateOnline::packageNameOf(QUrl(url)), name);
}

void TestUpdateOnline::signatureAddressKeepsTheQuery()
{
    QCOMPARE(Dialog_UpdateOnline::signatureUrlOf(QUrl(QStringLiteral("http://h/files/a%20b.sh?v=2"))).toString(QUrl::FullyEncoded),
             QStringLiteral("http://h/files/a%20b.sh.sig?v=2"));
}

void TestUpdateOnline::progressShowsDecimalMegabytes()
{
    QCOMPARE(Dialog_UpdateOnline::progressText(1500000, 30000000), QStringLiteral("1.5Mb/30.0Mb"));
}

void TestUpdateOnline::offerByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("optional") << 1 << QStringList{"立即更新", "暂不更新"};
    QTest::newRow("forced") << 2 << QStringList{"立即更新"};
}

void TestUpdateOnline::offerByStatus()
{
    QFETCH(int, status);
    QFETCH(QStringList, buttons);
    m_offer.status = status;
    Dialog_UpdateOnline dialog(&m_offer);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList shown;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->isVisible())
            shown << button->text();
    }
    QCOMPARE(shown, buttons);
    QCOMPARE(child<QLabel>(&dialog, "updateonline_lb_version")->text(), QStringLiteral("v2.1.0"));
    QCOMPARE(child<QTextBrowser>(&dialog, "updateonline_text")->toPlainText(), m_offer.updateLog);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
}

void TestUpdateOnline::declineLetsTheProgramGoOn()
{
    Dialog_UpdateOnline dialog(&m_offer);
    answerModal<Dialog_UpdateOnline>([](Dialog_UpdateOnline *shown) { clickAnswer(shown, QStringLiteral("暂不更新")); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(QDir(updateDataDir()).isEmpty());
}

void TestUpdateOnline::offer(const QByteArray &package, const SigningKey &signer, int tamper)
{
    const QString original = m_dir.filePath(QStringLiteral("setup.sh"));
    const QString signature = original + QStringLiteral(".sig");
    QFile::remove(signature);
    QVERIFY(writeFile(original, package));
    QVERIFY(signer.sign(original, signature));
    QByteArray served = package;
    if (tamper >= 0)
        served[tamper] = char(served.at(tamper) ^ 0x01);
    const QByteArray sig = readAll(signature);
    m_service->withState([&](ServiceState &state) {
        state.storeFile(kPackagePath, "application/octet-stream", served);
        state.storeFile(kPackagePath + QStringLiteral(".sig"), "application/octet-stream", sig);
    });
}

Dialog_UpdateOnline *TestUpdateOnline::startDownload()
{
    m_dialog.reset(new Dialog_UpdateOnline(&m_offer));
    m_dialog->show();
    QTest::mouseClick(child<QPushButton>(m_dialog.get(), "btnConfirm"), Qt::LeftButton);
    return m_dialog.get();
}

void TestUpdateOnline::nothingRunsUnchecked_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("tampered package") << "tamper" << "The update is not signed by the publisher, so it was not run.";
    QTest::newRow("another key") << "stranger" << "The update is not signed by the publisher, so it was not run.";
    QTest::newRow("no gpgv") << "no gpgv" << "The signature checker gpgv is not installed, so the update was not run.";
    QTest::newRow("no keyring") << "no keyring" << "No key to check updates with is configured, so the update was not run.";
    QTest::newRow("not found") << "404" << "The update could not be downloaded. Check the network and try again later.";
}

void TestUpdateOnline::nothingRunsUnchecked()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QByteArray package = "#!/bin/sh\necho ran > '" + m_marker.toUtf8() + "'\n";
    offer(package, fault == QLatin1String("stranger") ? *m_stranger : *m_publisher,
          fault == QLatin1String("tamper") ? package.size() - 2 : -1);
    if (fault == QLatin1String("404"))
        m_offer.url = m_service->baseUrl() + QStringLiteral("/files/update/missing.sh");
    const QByteArray path = qgetenv("PATH");
    if (fault == QLatin1String("no gpgv"))
        qputenv("PATH", m_dir.filePath(QStringLiteral("empty")).toUtf8());
    const QString keyring = m_dir.filePath(QStringLiteral("publisher.gpg"));
    if (fault == QLatin1String("no keyring"))
        TestEnvironment::instance().setSetting(QStringLiteral("updateKeyring"), QString());

    Dialog_UpdateOnline *dialog = startDownload();
    QPushButton *close = child<QPushButton>(dialog, "btn_close_popup");
    const bool failed = QTest::qWaitFor([&] { return close->isVisible(); }, 30000);
    qputenv("PATH", path);
    TestEnvironment::instance().setSetting(QStringLiteral("updateKeyring"), keyring);
    QVERIFY(failed);
    QCOMPARE(child<QLabel>(dialog, "updateonline_lbProgress")->text(), Dialog_UpdateOnline::tr(reason.toUtf8()));
    QVERIFY(QDir(updateDataDir()).isEmpty());
    QVERIFY(!QFile::exists(m_marker));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

void TestUpdateOnline::signedPackageRunsAndTheProgramQuits()
{
    // Large enough that the progress moves before the end.
    QByteArray package = "#!/bin/sh\necho ran > '" + m_marker.toUtf8() + "'\nexit 0\n";
    package += '#' + QByteArray(3000000, 'x') + '\n';
    offer(package, *m_publisher, -1);
    Dialog_UpdateOnline dialog(&m_offer);
    QString progress;
    answerModal<Dialog_UpdateOnline>([&progress](Dialog_UpdateOnline *shown) {
        clickAnswer(shown, QStringLiteral("立即更新"));
        // The quit that follows the package's start ends this wait too.
        QTest::qWaitFor([&] {
            progress = child<QLabel>(shown, "updateonline_lbProgress")->text();
            return progress == QLatin1String("3.0Mb/3.0Mb");
        }, 30000) || QFile::exists(QString());
    });
    dialog.exec();
    // The quit ended the dialog's loop, not a choice: it is still up.
    QVERIFY(dialog.isVisible());
    QCOMPARE(progress, QStringLiteral("3.0Mb/3.0Mb"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_marker), 30000);
    const QString stored = updateDataDir() + QStringLiteral("/setup.sh");
    QCOMPARE(readAll(stored), package);
    QVERIFY(QFileInfo(stored).isExecutable());
}

QUILLORY_TEST_MAIN(TestUpdateOnline)
#include "tst_updateonline.moc"
