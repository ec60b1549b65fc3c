/*
 * Builds a temporary folder tree for the test process and points the process environment and the
 * settings file at it. The constructor does all of this, and instance() runs it on first use, so
 * that first call has to come before any code that looks up the folders. The settings file lies
 * below the program folder, which is why that folder is made first.
 */
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTranslator>

#include "common/cappsettings.h"

TestEnvironment::TestEnvironment()
    : m_root(QDir::tempPath() + QStringLiteral("/quillory-test-XXXXXX"))
{
    QDir().mkpath(programDir() + QStringLiteral("/data/config"));
    QDir().mkpath(userDataRoot() + QStringLiteral("/data"));
    QDir().mkpath(userDataRoot() + QStringLiteral("/config"));
    QDir().mkpath(userDataRoot() + QStringLiteral("/home/Documents"));
    qputenv("QUILLORY_PROGRAM_DIR", programDir().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (userDataRoot() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (userDataRoot() + QStringLiteral("/config")).toLocal8Bit());
    // Qt looks up the Documents folder in this file below XDG_CONFIG_HOME, so documents also land
    // in the temporary tree.
    QFile userDirs(userDataRoot() + QStringLiteral("/config/user-dirs.dirs"));
    if (userDirs.open(QIODevice::WriteOnly))
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + (userDataRoot() + QStringLiteral("/home/Documents")).toLocal8Bit() + "\"\n");
    // A suite that names no service of its own reaches none: the default
    // port is where a developer's own writing service answers (scripts/run),
    // whose replies would sign the suite's author out.
    setSetting(QStringLiteral("apiBaseUrl"), QStringLiteral("http://127.0.0.1:9"));
}

TestEnvironment &TestEnvironment::instance()
{
    static TestEnvironment environment;
    return environment;
}

QString TestEnvironment::programDir() const { return m_root.path() + QStringLiteral("/program"); }

QString TestEnvironment::userDataRoot() const { return m_root.path() + QStringLiteral("/user"); }

void TestEnvironment::setSetting(const QString &key, const QVariant &value) const
{
    QSettings settings(CAppSettings::filePath(programDir()), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/") + key, value);
}

bool TestEnvironment::loadTranslation()
{
    // Installing a translator does not hand over ownership, so it is static to outlive this call.
    static QTranslator translator;
    if (!translator.load(QStringLiteral(":/res/client.qm")))
        return false;
    return QCoreApplication::installTranslator(&translator);
}
