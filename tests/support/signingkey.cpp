/*
 * Runs gpg as a child process to make, export and use one key in a private home folder. The
 * constructor generates the key and keeps only whether that worked; exporting and signing then
 * work on the key in that home. Results come from the exit status of the process, and its output
 * is not read.
 */
#include "signingkey.h"

#include <QProcess>

namespace {
// Key generation and signing of a large package may take a while on a busy machine.
constexpr int kGpgWaitMs = 120000;

bool runGpg(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    // A program that cannot be started also makes waitForFinished() return false, so a missing gpg
    // gives the same answer as a timeout or a non-zero exit code.
    return process.waitForFinished(kGpgWaitMs) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}
}

SigningKey::SigningKey(const QString &name)
{
    m_made = gpg({QStringLiteral("--quick-gen-key"), name + QStringLiteral(" <test@quillory.invalid>"),
                  QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")});
}

// The key's agent would otherwise outlive its home.
SigningKey::~SigningKey()
{
    runGpg(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--kill"), QStringLiteral("all")});
}

bool SigningKey::exportTo(const QString &keyring) const
{
    // No key is named, so gpg exports every public key of the home, which holds just the one made
    // here. The --yes lets it replace an existing output file.
    return gpg({QStringLiteral("--yes"), QStringLiteral("--output"), keyring, QStringLiteral("--export")});
}

bool SigningKey::sign(const QString &file, const QString &signature) const
{
    return gpg({QStringLiteral("--yes"), QStringLiteral("--output"), signature, QStringLiteral("--detach-sign"), file});
}

bool SigningKey::gpg(QStringList arguments) const
{
    arguments = QStringList{QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--batch"),
                            QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                            QStringLiteral("--passphrase"), QString()}
                + arguments;
    return runGpg(QStringLiteral("gpg"), arguments);
}
