/*
 * Runs gpgv over a package and its signature and turns the outcome into a Result. verify turns
 * down an unusable keyring first, then starts the child with a private home directory; the child's
 * end leads to onFinished, a failed start to NoChecker. The directory stays until the destructor
 * removes it.
 */
#include "platform/cpackageverifier.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {
const QByteArray kValidSignature = QByteArrayLiteral("[GNUPG:] VALIDSIG ");
}

CPackageVerifier::CPackageVerifier(QObject *parent)
    : QObject(parent)
{
}

CPackageVerifier::~CPackageVerifier()
{
    // The child has to end first, as it may still be using the directory removed below.
    if (m_gpgv && m_gpgv->state() != QProcess::NotRunning) {
        m_gpgv->kill();
        m_gpgv->waitForFinished();
    }
    if (!m_home.isEmpty())
        QDir(m_home).removeRecursively();
}

void CPackageVerifier::verify(const QString &package, const QString &signature, const QString &keyring)
{
    const auto answer = [this](Result result) {
        // Goes through the event loop, so this answer comes after verify has returned.
        QTimer::singleShot(0, this, [this, result] { emit finished(result); });
    };
    if (keyring.isEmpty() || !QFileInfo(keyring).isAbsolute() || !QFileInfo::exists(keyring)) {
        answer(NoKeyring);
        return;
    }
    // An empty GnuPG home of its own: gpgv must not fall back on the keys
    // the user happens to trust.
    QTemporaryDir home;
    // The local object dies when verify returns, while gpgv still needs the directory.
    home.setAutoRemove(false);
    m_home = home.path();
    m_gpgv = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GNUPGHOME"), m_home);
    m_gpgv->setProcessEnvironment(environment);
    connect(m_gpgv, &QProcess::errorOccurred, this, [this, answer](QProcess::ProcessError error) {
        // A crash also arrives through QProcess::finished; a failed start does not, so it is
        // answered here.
        if (error == QProcess::FailedToStart)
            answer(NoChecker);
    });
    connect(m_gpgv, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
                onFinished(status == QProcess::NormalExit ? exitCode : -1);
            });
    m_gpgv->start(QStringLiteral("gpgv"), {QStringLiteral("--status-fd"), QStringLiteral("1"),
                                           QStringLiteral("--keyring"), keyring, signature, package});
}

void CPackageVerifier::onFinished(int exitCode)
{
    const QByteArray status = m_gpgv->readAllStandardOutput();
    // The marker counts only at the start of a line, not within another status line's text.
    const bool valid = exitCode == 0 && (status.startsWith(kValidSignature) || status.contains("\n" + kValidSignature));
    emit finished(valid ? Valid : BadSignature);
}
