#include "manager/cuimanager.h"

#include <QDebug>

// The online update dialog takes the offer modally over the window in front;
// until it exists the offer is kept and written to the log.
void CUiManager::showUpdateDialog(const TS_UpdateOnline &reply)
{
    qDebug().noquote() << "update offered:" << reply.name << reply.versionCode << "status" << reply.status
                       << "channel" << reply.channel;
    m_lastUpdateOffer = reply;
    ++m_updateOffersShown;
}
