#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include <QString>
#include <QTemporaryDir>

// A private program folder and per-user data folder for one test process, so
// that suites can run side by side. It points QUILLORY_PROGRAM_DIR and the
// XDG folders at temporary places before the application object exists.
class TestEnvironment
{
public:
    TestEnvironment();

    static TestEnvironment &instance();

    QString programDir() const;
    QString userDataRoot() const;
    // Writes a key of the settings file's "system" group.
    void setSetting(const QString &key, const QVariant &value) const;
    // Installs the built translation ":/res/client.qm"; false when it is missing.
    static bool loadTranslation();

private:
    QTemporaryDir m_root;
};

#endif
