/*
 * Prepares a private folder tree and environment for the client program, starts it there, and
 * looks at its windows through the command-line tools xdotool and xwininfo. The environment is
 * edited only in the sandbox's own copy, which start() hands to the child, so changes must be made
 * before that call. rememberAuthor() is the exception: it works in the test's own process and
 * changes that process's environment for a moment. The window functions keep no state and ask the
 * display anew at each call.
 */
#include "startupsandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>

#include "common/userrecords.h"
#include "db/corvanedb.h"

namespace {
// Returns what the program printed, or an empty string when it cannot be started or takes over ten
// seconds. The exit code is not looked at, so the callers below see a failed tool as a display
// without matching windows.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

StartupSandbox::StartupSandbox()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    for (const char *folder : {"home", "program/data/config", "tmp"})
        QDir().mkpath(m_root.filePath(QLatin1String(folder)));
    m_environment.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
    // An inherited XDG folder would take precedence over HOME. Without these the client falls back
    // to the defaults below HOME, which is what dataFolder() spells out as .local/share.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        m_environment.remove(QLatin1String(name));
    m_environment.insert(QStringLiteral("TMPDIR"), tempFolder());
    setProgramFolder(m_root.filePath(QStringLiteral("program")));
}

QString StartupSandbox::clientPath()
{
    return qEnvironmentVariable("QUILLORY_TEST_BIN_DIR") + QStringLiteral("/client/QuilloryWriting");
}

QString StartupSandbox::dataFolder() const
{
    return m_root.filePath(QStringLiteral("home/.local/share/QuilloryWriting"));
}

QString StartupSandbox::programFolder() const { return m_environment.value(QStringLiteral("QUILLORY_PROGRAM_DIR")); }

QString StartupSandbox::tempFolder() const { return m_root.filePath(QStringLiteral("tmp")); }

void StartupSandbox::setProgramFolder(const QString &folder)
{
    m_environment.insert(QStringLiteral("QUILLORY_PROGRAM_DIR"), folder);
}

// The file is found through programFolder(), so a setting goes to whichever program folder is set
// at the time of the call. Call setProgramFolder() first when both are needed.
void StartupSandbox::setSetting(const QString &key, const QString &value) const
{
    QSettings settings(programFolder() + QStringLiteral("/data/config/setting.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/") + key, value);
}

bool StartupSandbox::rememberAuthor(int uid, const QString &token, const QString &uniqueCode) const
{
    const QString applicationName = QCoreApplication::applicationName();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The per-user data path depends on the application name and XDG_DATA_HOME, so both must point
    // into the sandbox before init() is called. They are put back afterwards whether or not the
    // author was stored.
    QCoreApplication::setApplicationName(QStringLiteral("QuilloryWriting"));
    qputenv("XDG_DATA_HOME", (root() + QStringLiteral("/home/.local/share")).toLocal8Bit());
    TS_Author_Info author;
    author.uid = uid;
    author.token = token;
    author.uniqueCode = uniqueCode;
    T_UserConf conf;
    const bool stored = COrvaneDb::instance()->init() && COrvaneDb::instance()->addUser(&author, &conf)
                        && COrvaneDb::instance()->setLastLogin(uid);
    QCoreApplication::setApplicationName(applicationName);
    qputenv("XDG_DATA_HOME", dataHome);
    return stored;
}

void StartupSandbox::start(QProcess &client, const QStringList &arguments) const
{
    client.setProcessEnvironment(m_environment);
    // The client's output goes straight to the output of the test, so it cannot be read back
    // through this QProcess.
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(clientPath(), arguments);
}

namespace {
// The ids of the mapped windows of a process, or of any with that name.
QStringList visibleWindowIds(qint64 pid, const QString &name)
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
    // The name is escaped and anchored because xdotool takes a pattern: "a.b" is searched as
    // ^a\.b$ and does not match "xa.b" or "a-b".
    arguments << (pid ? QStringList{QStringLiteral("--pid"), QString::number(pid)}
                      : QStringList{QStringLiteral("--name"),
                                    QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')});
    return run(QStringLiteral("xdotool"), arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString windowName(const QString &id)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
}
}

QStringList xdisplay::visibleWindowNames(qint64 pid)
{
    QStringList names;
    for (const QString &id : visibleWindowIds(pid, QString()))
        names << windowName(id);
    return names;
}

quint64 xdisplay::visibleWindow(qint64 pid, const QString &name)
{
    for (const QString &id : visibleWindowIds(pid, name)) {
        // A search by pid ignores the name and yields all visible windows of the process, so the
        // name is compared here.
        if (windowName(id) == name)
            return id.toULongLong();
    }
    return 0;
}

QList<quint64> xdisplay::stackingOrder()
{
    // xwininfo lists the root's children from the top of the stack down.
    static const QRegularExpression line(QStringLiteral("^\\s+0x([0-9a-f]+) "), QRegularExpression::MultilineOption);
    QList<quint64> order;
    // The id is captured without its 0x prefix and read in base 16: a row starting with "
    // 0x1e00007 " gives 31457287. Header lines do not match the pattern.
    auto matches = line.globalMatch(run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}));
    while (matches.hasNext())
        order << matches.next().captured(1).toULongLong(nullptr, 16);
    return order;
}

bool xdisplay::pressKey(quint64 window, const QString &key)
{
    const QString id = QString::number(window);
    // The key command names no window and so reaches whichever has the focus. Hence --sync, which
    // waits for the focus to change, and no key is sent if focusing fails.
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}) == 0
           && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}
