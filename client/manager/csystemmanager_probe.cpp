/*
 * Tests the network by resolving a host name and keeps the last result. Each lookup answers in
 * onLookupHost, and the timer repeats the probe.
 */
#include "manager/csystemmanager.h"

#include <QHostInfo>
#include <QTimer>

#include "common/cappsettings.h"
#include "manager/cuimanager.h"

namespace {
constexpr int kProbeIntervalMs = 3000;
constexpr int kTipsMs = 1000;
}

void CSystemManager::onCheckNetWorkTimeOut()
{
    QHostInfo::lookupHost(CAppSettings().probeHost(), this, &CSystemManager::onLookupHost);
}

// Only changes are shown: the first failure, and a success after a failure.
void CSystemManager::onLookupHost(const QHostInfo &info)
{
    // The first result starts the timer, so the first probe must be called directly.
    if (m_networkState == NetworkUnknown && !m_probeTimer->isActive())
        m_probeTimer->start(kProbeIntervalMs);
    if (info.error() != QHostInfo::NoError) {
        // The old state is compared before it is overwritten, so repeated failures stay quiet.
        if (m_networkState != NetworkUnreachable)
            CUiManager::instance()->showErrorTips(tr("network error"), kTipsMs);
        m_networkState = NetworkUnreachable;
        return;
    }
    if (m_networkState == NetworkUnreachable)
        CUiManager::instance()->showSuccessTips(tr("network success"), kTipsMs);
    m_networkState = NetworkReachable;
}
