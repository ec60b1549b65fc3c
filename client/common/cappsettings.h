#ifndef CAPPSETTINGS_H
#define CAPPSETTINGS_H

#include <QSettings>
#include <QString>
#include <QVariant>

// The program's settings file "<program folder>/data/config/setting.ini",
// INI group "system". Each key has a named getter and setter; the file is
// readable before the application object exists.
class CAppSettings
{
public:
    // The settings file of the program folder (appDirPath by default).
    explicit CAppSettings(const QString &programDir = QString());

    static QString filePath(const QString &programDir);
    QString fileName() const;

    // Service addresses; the defaults point at the local test service port so
    // that an unconfigured build never reaches the network.
    QString apiBaseUrl() const;
    void setApiBaseUrl(const QString &url);
    QString webSiteUrl() const;
    QString mobileWebHost() const;
    QString warmUpUrl() const;
    // Pages of the service: the web site's feedback page and the mobile web
    // host's agreement and privacy pages.
    // The writing service's web site of the feedback page, and the page
    // the bookshelf loads once into a hidden web view; both empty by
    // default, which loads nothing.
    QString feedbackSiteUrl() const;
    QString feedbackPageUrl() const;
    QString hiddenWebPageUrl() const;
    QString agreementPageUrl() const;
    QString privacyPageUrl() const;
    // The address for business enquiries the settings page shows; empty
    // unless the deployment sets it.
    QString businessContact() const;
    // The host the network probe looks up; by default the API base URL's
    // host, so that an unconfigured build asks no name server outside.
    QString probeHost() const;
    // The word the "uniquecode" header digests; shared with the service.
    QString uniqueCodeWord() const;
    // How long an asynchronous request or an upload may run in all before it
    // is aborted; a value that is not positive counts as absent.
    int requestDeadlineMs() const;
    void setRequestDeadlineMs(int milliseconds);
    // When the author is told that a queued change keeps failing: after this
    // many failed tries or this many seconds since its first failure,
    // whichever comes first; values that are not positive count as absent.
    int unsentReportTries() const;
    int unsentReportSeconds() const;
    // The 16-character key of the picture codes, equal to the account
    // service's; empty unless configured, and then no picture code can be read.
    QString pictureCodeKey() const;
    void setPictureCodeKey(const QString &key);
    // The outside text-correction service: the address its requests go to
    // and the host name they are signed for (loopback unless configured),
    // and the credential set used when the writing service offers none;
    // the set is empty unless configured, and then no text can be checked.
    QString correctionUrl() const;
    QString correctionHost() const;
    QString correctionAppId() const;
    QString correctionApiKey() const;
    QString correctionApiSecret() const;

    // The OpenPGP keyring (binary, as "gpg --export" writes it) whose keys
    // may sign update packages; relative to the program folder, empty by
    // default, and then no package is ever run.
    QString updateKeyring() const;

    // Start-up and screen values.
    // Draws through DirectX rather than OpenGL from the next start (Windows).
    bool isDX() const;
    void setDX(bool on);
    double dpiScale() const;
    bool hasDpiScale() const;
    int screenHeight() const;  // "rheight"
    int screenWidth() const;   // "rwidth"
    void setScreenSize(int width, int height, double scale);

    bool exeAuto() const;
    void setExeAuto(bool on);
    QString backupFolder() const;
    void setBackupFolder(const QString &folder);

    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    bool sync();

private:
    int positiveValue(const QString &key, int defaultValue) const;

    mutable QSettings m_settings;
};

#endif
