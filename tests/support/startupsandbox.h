#ifndef STARTUPSANDBOX_H
#define STARTUPSANDBOX_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A fresh machine for one start of the real client: its own HOME, per-user
// data folder, program folder and temporary folder (which holds the
// single-instance channel), so that no case sees another's running client.
class StartupSandbox
{
public:
    StartupSandbox();

    static QString clientPath();
    QString root() const { return m_root.path(); }
    QString dataFolder() const;     // the client's per-user data folder
    QString programFolder() const;
    QString tempFolder() const;
    QProcessEnvironment environment() const { return m_environment; }
    void setProgramFolder(const QString &folder);
    void removeEnvironment(const QString &name) { m_environment.remove(name); }
    void setSetting(const QString &key, const QString &value) const;
    // Writes the database the client will find as an earlier run left it:
    // that author signed in with that token. It opens the database of this
    // process there.
    bool rememberAuthor(int uid, const QString &token, const QString &uniqueCode) const;

    void start(QProcess &client, const QStringList &arguments = {}) const;

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
};

// The X display as an outside observer sees it.
namespace xdisplay {
// Names of the mapped windows of a process.
QStringList visibleWindowNames(qint64 pid);
// The first mapped window of the process (pid 0: of any) with that name; 0
// when none.
quint64 visibleWindow(qint64 pid, const QString &name);
// The top-level windows from the top of the stack down.
QList<quint64> stackingOrder();
// Focuses the window and presses the key through the XTEST extension.
bool pressKey(quint64 window, const QString &key);
}

#endif
