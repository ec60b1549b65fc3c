#include "manager/cuimanager.h"

#include <QDebug>

#include "common/records.h"

void CUiManager::updateUserInfo(TS_Author_Info &author)
{
    Q_UNUSED(author)
    emit sig_userInfoChanged();
}

// The WeChat page reads the polls once the sign-in window holds it; until
// then a poll only reaches the log.
void CUiManager::pollingWx(TS_Author_PollingWx &reply)
{
    qDebug() << "WeChat sign-in poll: status" << reply.status << "isBindPhone" << reply.isBindPhone;
}

void CUiManager::pollingBindWx(TS_Author_PollingBindWx &reply)
{
    qDebug() << "WeChat binding poll: status" << reply.status << "isBindPhone" << reply.isBindPhone;
}
