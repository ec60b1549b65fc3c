#ifndef CPACKAGEVERIFIER_H
#define CPACKAGEVERIFIER_H

#include <QObject>
#include <QString>

class QProcess;

// Checks a downloaded update package against its detached OpenPGP
// signature with gpgv, as a child process, without blocking: the package
// counts as signed only when gpgv ends with 0 and reports a valid signature
// by a key of the configured keyring, and of no other.
class CPackageVerifier : public QObject
{
    Q_OBJECT
public:
    enum Result { Valid, NoKeyring, NoChecker, BadSignature };

    explicit CPackageVerifier(QObject *parent = nullptr);
    ~CPackageVerifier() override;

    // keyring: an absolute path; answered once through finished.
    void verify(const QString &package, const QString &signature, const QString &keyring);

signals:
    void finished(CPackageVerifier::Result result);

private:
    void onFinished(int exitCode);

    QProcess *m_gpgv = nullptr;
    QString m_home;
};

#endif
