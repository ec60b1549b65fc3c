/*
 * Gives typed access to the program's INI file through one QSettings object. Getters and setters
 * go through value and setValue, which put the group prefix before the key. A default applies when
 * the key is absent, so an entry that is present but empty stays empty; only the numeric limits
 * read through positiveValue also replace unusable entries. Some defaults are worked out from
 * other settings at each call and therefore follow their changes. QSettings delays its writes, so
 * a caller that must know whether they reached the disk calls sync.
 */
#include "common/cappsettings.h"

#include <QUrl>

#include "common/helpers.h"

namespace {
const QString kGroup = QStringLiteral("system/");
const QString kDefaultApiBaseUrl = QStringLiteral("http://127.0.0.1:18080");
const QString kDefaultWebSite = QStringLiteral("http://127.0.0.1:18080/site");
const QString kDefaultMobileWebHost = QStringLiteral("http://127.0.0.1:18080/m");
const QString kDefaultCorrectionUrl = QStringLiteral("http://127.0.0.1:18081/v1/private/s9a87e3ec");
const QString kDefaultUniqueCodeWord = QStringLiteral("orvanes");
constexpr int kDefaultRequestDeadlineMs = 30000;
constexpr int kDefaultUnsentReportTries = 20;
// 86400 seconds, one day.
constexpr int kDefaultUnsentReportSeconds = 24 * 3600;
}

// An explicit path with IniFormat needs no organisation or application name, which lets the object
// be built before QCoreApplication exists.
CAppSettings::CAppSettings(const QString &programDir)
    : m_settings(filePath(programDir.isEmpty() ? appDirPath() : programDir), QSettings::IniFormat)
{
}

// An empty folder is not replaced here, only in the constructor; passed directly, it gives a path
// that starts at the file system root.
QString CAppSettings::filePath(const QString &programDir)
{
    return programDir + QStringLiteral("/data/config/setting.ini");
}

QString CAppSettings::fileName() const { return m_settings.fileName(); }

QString CAppSettings::apiBaseUrl() const
{
    return value(QStringLiteral("apiBaseUrl"), kDefaultApiBaseUrl).toString();
}

// Also moves warmUpUrl and probeHost, unless these have entries of their own. The web site and
// mobile host keep their own defaults.
void CAppSettings::setApiBaseUrl(const QString &url) { setValue(QStringLiteral("apiBaseUrl"), url); }

QString CAppSettings::webSiteUrl() const
{
    return value(QStringLiteral("webSite"), kDefaultWebSite).toString();
}

QString CAppSettings::mobileWebHost() const
{
    return value(QStringLiteral("mobileWebHost"), kDefaultMobileWebHost).toString();
}

QString CAppSettings::warmUpUrl() const
{
    // The service itself unless told otherwise, so a build never reaches a
    // public site of its own accord; an empty value turns the warm-up off.
    return value(QStringLiteral("warmUpUrl"), apiBaseUrl()).toString();
}

QString CAppSettings::feedbackSiteUrl() const { return value(QStringLiteral("feedbackSite")).toString(); }

QString CAppSettings::feedbackPageUrl() const
{
    const QString site = feedbackSiteUrl();
    // An unset site stays empty instead of turning into the bare path "/feedback", so callers can
    // test the result for emptiness.
    return site.isEmpty() ? QString() : site + QStringLiteral("/feedback");
}

QString CAppSettings::hiddenWebPageUrl() const { return value(QStringLiteral("hiddenWebPage")).toString(); }

// The path is appended as it stands, so the configured host should carry no trailing slash; the
// same holds for the privacy page.
QString CAppSettings::agreementPageUrl() const { return mobileWebHost() + QStringLiteral("/agreement"); }

QString CAppSettings::privacyPageUrl() const { return mobileWebHost() + QStringLiteral("/privacy"); }

QString CAppSettings::businessContact() const { return value(QStringLiteral("businessContact")).toString(); }

QString CAppSettings::probeHost() const
{
    // QUrl::host drops the scheme, port and path. A base URL written as a bare host name parses as
    // a path and leaves this default empty.
    return value(QStringLiteral("probeHost"), QUrl(apiBaseUrl()).host()).toString();
}

QString CAppSettings::uniqueCodeWord() const
{
    return value(QStringLiteral("uniqueCodeWord"), kDefaultUniqueCodeWord).toString();
}

int CAppSettings::unsentReportTries() const
{
    return positiveValue(QStringLiteral("unsentReportTries"), kDefaultUnsentReportTries);
}

int CAppSettings::unsentReportSeconds() const
{
    return positiveValue(QStringLiteral("unsentReportSeconds"), kDefaultUnsentReportSeconds);
}

// Reads the key without a default, so a missing entry fails toInt just as text does. With a
// default of 20, "35" gives 35, while "0", "-5", "20s" and a missing key all give 20.
int CAppSettings::positiveValue(const QString &key, int defaultValue) const
{
    bool isNumber = false;
    const int number = value(key).toInt(&isNumber);
    return isNumber && number > 0 ? number : defaultValue;
}

int CAppSettings::requestDeadlineMs() const
{
    return positiveValue(QStringLiteral("requestDeadlineMs"), kDefaultRequestDeadlineMs);
}

void CAppSettings::setRequestDeadlineMs(int milliseconds)
{
    setValue(QStringLiteral("requestDeadlineMs"), milliseconds);
}

QString CAppSettings::pictureCodeKey() const { return value(QStringLiteral("pictureCodeKey")).toString(); }

void CAppSettings::setPictureCodeKey(const QString &key) { setValue(QStringLiteral("pictureCodeKey"), key); }

QString CAppSettings::correctionUrl() const
{
    return value(QStringLiteral("correctionUrl"), kDefaultCorrectionUrl).toString();
}

QString CAppSettings::correctionHost() const
{
    // Taken from the configured address by default, so changing correctionUrl alone keeps the
    // request address and the signed host name in step.
    return value(QStringLiteral("correctionHost"), QUrl(correctionUrl()).host()).toString();
}

QString CAppSettings::correctionAppId() const { return value(QStringLiteral("correctionAppId")).toString(); }

QString CAppSettings::correctionApiKey() const { return value(QStringLiteral("correctionApiKey")).toString(); }

QString CAppSettings::correctionApiSecret() const
{
    return value(QStringLiteral("correctionApiSecret")).toString();
}

// The flag is stored as a number and only 1 turns it on; a hand-written "true" converts to 0 and
// reads as off. exeAuto follows the same rule.
bool CAppSettings::isDX() const { return value(QStringLiteral("isDX"), 0).toInt() == 1; }

void CAppSettings::setDX(bool on) { setValue(QStringLiteral("isDX"), on ? 1 : 0); }

double CAppSettings::dpiScale() const { return value(QStringLiteral("dpiScale"), 0).toDouble(); }

// Tells a missing scale from a stored 0, since dpiScale returns 0 for both. This call bypasses
// value, so it has to add the group prefix itself.
bool CAppSettings::hasDpiScale() const { return m_settings.contains(kGroup + QStringLiteral("dpiScale")); }

int CAppSettings::screenHeight() const { return value(QStringLiteral("rheight"), 0).toInt(); }

int CAppSettings::screenWidth() const { return value(QStringLiteral("rwidth"), 0).toInt(); }

// Once this has run, hasDpiScale is true, whatever the scale passed in.
void CAppSettings::setScreenSize(int width, int height, double scale)
{
    setValue(QStringLiteral("rwidth"), width);
    setValue(QStringLiteral("rheight"), height);
    setValue(QStringLiteral("dpiScale"), scale);
}

QString CAppSettings::updateKeyring() const { return value(QStringLiteral("updateKeyring")).toString(); }

bool CAppSettings::exeAuto() const { return value(QStringLiteral("exeAuto"), 0).toInt() == 1; }

void CAppSettings::setExeAuto(bool on) { setValue(QStringLiteral("exeAuto"), on ? 1 : 0); }

QString CAppSettings::backupFolder() const { return value(QStringLiteral("backup")).toString(); }

void CAppSettings::setBackupFolder(const QString &folder) { setValue(QStringLiteral("backup"), folder); }

QVariant CAppSettings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings.value(kGroup + key, defaultValue);
}

// Changes the value in memory at once, so getters of this object see it before the file is
// written.
void CAppSettings::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(kGroup + key, value);
}

bool CAppSettings::sync()
{
    // Writes pending changes and takes in those other processes made to the file. The status is
    // read afterwards because a delayed write can only report its error then.
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
