#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>

#include "../creation/authorsession.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"
#include "modalanswer.h"
#include "remote/apirecords_update.h"
#include "signingkey.h"
#include "statefulwritingservice.h"
#include "testenvironment.h"
#include "testmain.h"
#include "ui/common/dialog_updateonline.h"

// The online update as the author meets it: the offer, the download from
// the local writing service over loopback, and the package run only when
// gpgv finds it signed by a key of the configured keyring.

namespace {
const QString kPackagePath = QStringLiteral("/files/update/setup.sh");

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

// Runs the action in the program's own event loop, which, as in the client,
// a closed last window does not end: true when the action quit the program,
// false when the loop went on past it. The loop's end resets the quit, so
// later event loops of the suite run as before.
bool quitsTheProgram(const std::function<void()> &action)
{
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, [action] {
        action();
        // Reached only by a loop the action did not end.
        QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
    });
    const bool quit = QCoreApplication::exec() == 0;
    QApplication::setQuitOnLastWindowClosed(true);
    return quit;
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
    void secondUpdateStartsNothing();
    void unwritablePackageGivesTheToast_data();
    void unwritablePackageGivesTheToast();
    void choiceSavesChapterAndAuthor_data();
    void choiceSavesChapterAndAuthor();
    // Last: a started package quits the program, which ends every event
    // loop of this process that comes after it.
    void signedPackageRunsAndTheProgramQuits();

private:
    // Serves the package (with its byte at `tamper` changed when not -1)
    // and the signature the key made of the original.
    void offer(const QByteArray &package, const SigningKey &signer, int tamper);
    Dialog_UpdateOnline *startDownload();
    // Requests for the package since the service opened its port.
    int packageRequests() const;

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    std::unique_ptr<SigningKey> m_publisher;
    std::unique_ptr<SigningKey> m_stranger;
    QString m_marker;
    TS_UpdateOnline m_offer;
    std::unique_ptr<Dialog_UpdateOnline> m_dialog;
    // An author with a book open in the writing window.
    bool m_signedIn = false;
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
    QVERIFY(m_publisher->isValid() && m_stranger->isValid());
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

int TestUpdateOnline::packageRequests() const
{
    int count = 0;
    for (const FakeRequest &request : m_service->requests())
        count += request.path == kPackagePath ? 1 : 0;
    return count;
}

void TestUpdateOnline::nothingRunsUnchecked_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("status");
    const QString notSigned = QStringLiteral("The update is not signed by the publisher, so it was not run.");
    QTest::newRow("tampered package") << "tamper" << notSigned << 1;
    QTest::newRow("tampered package, forced") << "tamper" << notSigned << 2;
    QTest::newRow("another key") << "stranger" << notSigned << 1;
    QTest::newRow("no gpgv") << "no gpgv" << "The signature checker gpgv is not installed, so the update was not run." << 1;
    QTest::newRow("no keyring") << "no keyring" << "No key to check updates with is configured, so the update was not run." << 1;
    QTest::newRow("not found") << "404" << "The update could not be downloaded. Check the network and try again later." << 1;
}

void TestUpdateOnline::nothingRunsUnchecked()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(int, status);
    m_offer.status = status;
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
    // Closing is a decline: the program goes on, or quits for a forced update.
    const bool forced = status == 2;
    QCOMPARE(quitsTheProgram([close] { QTest::mouseClick(close, Qt::LeftButton); }), forced);
    QCOMPARE(dialog->isVisible(), forced);
}

// A second call while the download runs only shows the download again.
void TestUpdateOnline::secondUpdateStartsNothing()
{
    const QByteArray package = "#!/bin/sh\necho ran > '" + m_marker.toUtf8() + "'\n";
    // Signed by another key, so that it ends at the close button.
    offer(package, *m_stranger, -1);
    const int before = packageRequests();
    Dialog_UpdateOnline *dialog = startDownload();
    dialog->update();
    QPushButton *close = child<QPushButton>(dialog, "btn_close_popup");
    QVERIFY(QTest::qWaitFor([&] { return close->isVisible(); }, 30000));
    QCOMPARE(packageRequests() - before, 1);
    QVERIFY(!QFile::exists(m_marker));
}

void TestUpdateOnline::unwritablePackageGivesTheToast_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("optional") << 1;
    QTest::newRow("forced") << 2;
}

// Where the package cannot be written (a folder stands at its path, which
// stops root as well as any author), the toast says so, the dialog closes
// and the program goes on, even for a forced update; nothing is fetched.
void TestUpdateOnline::unwritablePackageGivesTheToast()
{
    QFETCH(int, status);
    m_offer.status = status;
    const QString blocker = updateDataDir() + QStringLiteral("/setup.sh");
    QVERIFY(QDir().mkpath(blocker));
    const int before = packageRequests();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    Dialog_UpdateOnline dialog(&m_offer);
    answerModal<Dialog_UpdateOnline>([](Dialog_UpdateOnline *shown) { clickAnswer(shown, QStringLiteral("立即更新")); });
    const int result = dialog.exec();
    QDir().rmdir(blocker);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), Dialog_UpdateOnline::tr("write not permission"));
    QCOMPARE(tips.first().at(2).toInt(), 1000);
    QCOMPARE(packageRequests(), before);
}

void TestUpdateOnline::choiceSavesChapterAndAuthor_data()
{
    QTest::addColumn<bool>("decline");
    QTest::newRow("decline") << true;
    QTest::newRow("accept") << false;
}

// The chapter open in the writing window and the author's settings are
// saved before a decline, and before the download starts.
void TestUpdateOnline::choiceSavesChapterAndAuthor()
{
    QFETCH(bool, decline);
    if (!m_signedIn) {
        scenario::useFastPasswords(*m_service);
        TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service->baseUrl());
        authorsession::TwoChapterBook made;
        QVERIFY(authorsession::signInWithTwoChapters(*m_service, QStringLiteral("13900005101"),
                                                     QStringLiteral("update book"), &made));
        m_signedIn = true;
        CUiManager::instance()->showBookshelf();
        CUiManager::instance()->openCreation(made.book);
    }
    Widget_Creation *window = authorsession::writingWindow();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const T_Chapter *chapter = window->getContentWidget()->getChapter();
    QVERIFY(chapter);
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" typed before the ") + QTest::currentDataTag());
    const QString typed = edit->toPlainText();
    QVERIFY(authorsession::storedText(chapter->localId) != typed);
    T_UserConf &conf = CPublicManager::instance()->userConf;
    conf.creation.fontSize += 1;
    const QString storedSize = QStringLiteral("select fontSize from tb_creation_conf where uid = %1").arg(conf.uid);
    QVERIFY(dbtest::scalar(storedSize).toInt() != conf.creation.fontSize);

    // Signed by another key, so that an accepted update ends at the close button.
    offer("#!/bin/sh\necho ran > '" + m_marker.toUtf8() + "'\n", *m_stranger, -1);
    m_dialog.reset(new Dialog_UpdateOnline(&m_offer));
    m_dialog->show();
    QTest::mouseClick(child<QPushButton>(m_dialog.get(), decline ? "btnCancel" : "btnConfirm"), Qt::LeftButton);
    QCOMPARE(authorsession::storedText(chapter->localId), typed);
    QCOMPARE(dbtest::scalar(storedSize).toInt(), conf.creation.fontSize);
    if (decline)
        QVERIFY(!m_dialog->isVisible());
    else
        QVERIFY(QTest::qWaitFor([&] { return child<QPushButton>(m_dialog.get(), "btn_close_popup")->isVisible(); }, 30000));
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
