#include "crelauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "common/cinstancechannel.h"

namespace {
// A path with no file yet is looked at once a second.
constexpr int kFileCheckMs = 1000;
// A found program starts a second later.
constexpr int kStartDelayMs = 1000;
// How often the old instance's lock is tried.
constexpr int kLockCheckMs = 100;
// All waiting together ends after this long.
constexpr qint64 kGiveUpMs = 10000;
}

CRelauncher::CRelauncher(const QString &programPath, QObject *parent)
    : QObject(parent)
    , m_path(programPath)
{
    m_poll.setSingleShot(true);
}

void CRelauncher::start()
{
    m_clock.start();
    checkFile();
}

bool CRelauncher::timeIsUp() const { return m_clock.elapsed() >= kGiveUpMs; }

void CRelauncher::checkFile()
{
    if (QFileInfo::exists(m_path)) {
        QTimer::singleShot(kStartDelayMs, this, &CRelauncher::startWhenFree);
        return;
    }
    if (timeIsUp()) {
        QCoreApplication::exit(NothingToStart);
        return;
    }
    m_poll.disconnect();
    connect(&m_poll, &QTimer::timeout, this, &CRelauncher::checkFile);
    m_poll.start(kFileCheckMs);
}

// The old client holds its lock until its application object is gone; a
// client started before that would count as a second start and end.
void CRelauncher::startWhenFree()
{
    const QString program = QFileInfo(m_path).canonicalFilePath();
    if (!CInstanceChannel::isFree(program) && !timeIsUp()) {
        m_poll.disconnect();
        connect(&m_poll, &QTimer::timeout, this, &CRelauncher::startWhenFree);
        m_poll.start(kLockCheckMs);
        return;
    }
    QCoreApplication::exit(QProcess::startDetached(m_path, {}) ? Started : StartFailed);
}
