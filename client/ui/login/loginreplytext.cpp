/*
 * Turns a reply head into display text; as a free function has no tr(), it names its translation
 * context itself.
 */
#include "ui/login/loginreplytext.h"

#include <QCoreApplication>

#include "manager/cuserjobmanager.h"

QString loginReplyText(const T_Http_S &head)
{
    if (head.code == 0 || head.code == CUserJobManager::kTransportErrorCode)
        return QCoreApplication::translate("Dialog_LoginMain",
                                           "Cannot reach the writing service. Check the network and try again.");
    return head.msg;
}
