#include "manager/cuimanager.h"

#include <QDebug>
#include <QTimer>

#include "ui/common/dialog_updateonline.h"

// The offer is taken modally over the window in front, once the reply that
// brought it has been handled: the dialog's own event loop must not run
// inside the network reply's signal.
void CUiManager::showUpdateDialog(const TS_UpdateOnline &reply)
{
    qDebug().noquote() << "update offered:" << reply.name << reply.versionCode << "status" << reply.status
                       << "channel" << reply.channel;
    m_lastUpdateOffer = reply;
    ++m_updateOffersShown;
    QTimer::singleShot(0, this, [this] {
        Dialog_UpdateOnline dialog(&m_lastUpdateOffer, currentWindow());
        dialog.exec();
    });
}
