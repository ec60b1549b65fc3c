// The online update of a 100 MB signed package from the stateful local
// writing service over loopback, as the author takes it: from a click on
// "立即更新" in the real dialog to the package's start (the marker it
// writes). Beside it, in the same run, a plain download of the package and
// its signature to files and one gpgv run over the same files, and the
// longest stall of a 10 ms GUI timer during the update.
// Goals: at most 1.5 times the plain download and the gpgv run together,
// and no stall over 100 ms.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/cappsettings.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "remote/apirecords_update.h"
#include "signingkey.h"
#include "statefulwritingservice.h"
#include "ui/common/dialog_updateonline.h"

namespace {
constexpr int kRounds = 3;
constexpr qint64 kPackageBytes = 100 * 1000 * 1000;
constexpr int kTimerMs = 10;
constexpr int kStartWaitMs = 60000;
const QString kPackagePath = QStringLiteral("/files/update/quillory-update.sh");

// A shell package that writes the marker and ends, padded to its size with a
// comment line the shell never reaches.
QByteArray packageBytes(const QString &marker)
{
    QByteArray bytes = "#!/bin/sh\necho ran > '" + marker.toUtf8() + "'\nexit 0\n#";
    bytes += QByteArray(int(kPackageBytes) - bytes.size() - 1, 'x');
    bytes += '\n';
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The longest gap between two ticks of a 10 ms timer while it runs.
class StallWatch
{
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start(kTimerMs);
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// One update from the click to the package's marker, in ms; -1 when the
// dialog ends the update without starting the package. The dialog quits
// the program's event loop once the package has started.
double updateRound(const TS_UpdateOnline &offer, const QString &marker, StallWatch &stalls, qint64 *stall)
{
    QFile::remove(marker);
    Dialog_UpdateOnline dialog(&offer);
    dialog.show();
    QElapsedTimer clock;
    bool failed = false;
    QTimer::singleShot(0, [&] {
        stalls.start();
        clock.start();
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->objectName() == QLatin1String("btnConfirm") && button->isVisible())
                button->click();
        }
    });
    // A failed check shows the close button and never quits.
    QTimer failure;
    QObject::connect(&failure, &QTimer::timeout, [&] {
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("btn_close_popup"));
        if (close && close->isVisible()) {
            failed = true;
            QCoreApplication::exit(1);
        }
    });
    failure.start(50);
    QApplication::exec();
    *stall = stalls.stop();
    if (failed)
        return -1;
    while (!QFile::exists(marker)) {
        if (clock.elapsed() > kStartWaitMs)
            return -1;
        QThread::usleep(200);
    }
    return clock.nsecsElapsed() / 1e6;
}

// The package and its signature fetched to files as a plain program would.
bool plainDownload(QNetworkAccessManager &manager, const QString &url, const QString &folder)
{
    for (const QString &address : {url, url + QStringLiteral(".sig")}) {
        QFile file(folder + QLatin1Char('/') + address.section(QLatin1Char('/'), -1));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(address)));
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        file.write(reply->readAll());
        const bool ok = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        if (!ok)
            return false;
    }
    return true;
}

bool gpgvRun(const QString &keyring, const QString &signature, const QString &package)
{
    QProcess gpgv;
    gpgv.start(QStringLiteral("gpgv"), {QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--keyring"),
                                        keyring, signature, package});
    return gpgv.waitForFinished(kStartWaitMs) && gpgv.exitCode() == 0;
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);
    if (!COrvaneDb::instance()->init()) {
        std::printf("the local database could not be opened\n");
        return 1;
    }
    StatefulWritingService service(root.filePath(QStringLiteral("state.db")));
    SigningKey publisher(QStringLiteral("Quillory Publisher"));
    const QString files = root.filePath(QStringLiteral("files"));
    const QString plain = root.filePath(QStringLiteral("plain"));
    const QString keyring = root.filePath(QStringLiteral("publisher.gpg"));
    const QString package = files + QStringLiteral("/quillory-update.sh");
    const QString marker = root.filePath(QStringLiteral("package-ran"));
    if (!service.isListening() || !publisher.isValid() || !QDir().mkpath(files) || !QDir().mkpath(plain)
        || !publisher.exportTo(keyring) || !writeFile(package, packageBytes(marker))
        || !publisher.sign(package, package + QStringLiteral(".sig"))) {
        std::printf("the signed package could not be prepared (are gpg and gpgv installed?)\n");
        return 1;
    }
    const QByteArray packageData = readFile(package);
    const QByteArray signatureData = readFile(package + QStringLiteral(".sig"));
    service.withState([&](ServiceState &state) {
        state.storeFile(kPackagePath, "application/octet-stream", packageData);
        state.storeFile(kPackagePath + QStringLiteral(".sig"), "application/octet-stream", signatureData);
    });
    QSettings(CAppSettings::filePath(appDirPath()), QSettings::IniFormat)
        .setValue(QStringLiteral("system/updateKeyring"), keyring);

    TS_UpdateOnline offer;
    offer.status = 1;
    offer.name = QStringLiteral("v9.0.0");
    offer.url = service.baseUrl() + kPackagePath;

    QNetworkAccessManager manager;
    StallWatch stalls;
    std::vector<double> updates;
    std::vector<double> downloads;
    std::vector<double> checks;
    qint64 longestStall = 0;
    for (int round = 0; round < kRounds; ++round) {
        qint64 stall = 0;
        updates.push_back(updateRound(offer, marker, stalls, &stall));
        longestStall = std::max(longestStall, stall);
        downloads.push_back(bench::medianMs(1, [&] { return plainDownload(manager, offer.url, plain); }));
        checks.push_back(bench::medianMs(1, [&] {
            return gpgvRun(keyring, plain + QStringLiteral("/quillory-update.sh.sig"),
                           plain + QStringLiteral("/quillory-update.sh"));
        }));
    }

    const double update = bench::medianOf(updates);
    const double download = bench::medianOf(downloads);
    const double check = bench::medianOf(checks);
    std::printf("a %lld MB signed package over loopback, %d rounds\n", kPackageBytes / 1000000, kRounds);
    bench::report("update: click to the package's start", update, kRounds, 40, 1);
    bench::report("plain download of package and signature", download, kRounds, 40, 1);
    bench::report("one gpgv run over the same files", check, kRounds, 40, 1);
    if (update < 0 || download < 0 || check < 0)
        return 1;
    const double ratio = update / (download + check);
    std::printf("update / (download + gpgv): %.2f (goal: at most 1.50) %s\n", ratio, ratio <= 1.5 ? "met" : "missed");
    std::printf("longest stall of a %d ms GUI timer during the updates: %lld ms (goal: at most 100) %s\n", kTimerMs,
                longestStall, longestStall <= 100 ? "met" : "missed");
    return 0;
}
