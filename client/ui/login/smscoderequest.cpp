/*
 * Wraps two service calls whose replies are read as soon as each call returns. fetchPictureCode
 * turns a uuid into a deciphered code or an error text; the caller then passes that code to
 * sendSmsCode with the same uuid and judges the outcome by the returned head.
 */
#include "ui/login/smscoderequest.h"

#include <QCoreApplication>
#include <QDebug>

#include "common/cappsettings.h"
#include "common/picturecode.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_account.h"
#include "ui/login/loginreplytext.h"

namespace SmsCodeRequest {

PictureAnswer fetchPictureCode(const QString &uuid)
{
    TC_Account_AuthNumber request;
    request.uuid = uuid;
    TS_Account_AuthNumber reply;
    CJobManager::instance()->account_authNumber(request, reply);
    if (reply.head.code != kReplySuccess)
        return {QString(), loginReplyText(reply.head)};
    // The key is read from the settings at each call, and an empty one ends the fetch before
    // decipher runs.
    const QByteArray key = CAppSettings().pictureCodeKey().toUtf8();
    if (key.isEmpty())
        return {QString(), QCoreApplication::translate("Widget_SmsCodePage",
            "No picture-code key is configured, so the picture code cannot be shown.")};
    const QString code = PictureCode::decipher(reply.code, key);
    // An empty result counts as unreadable, so the last return always carries a code.
    if (code.isEmpty())
        return {QString(), QCoreApplication::translate("Widget_SmsCodePage",
            "The picture code cannot be read. Click the picture for a new one.")};
    return {code, QString()};
}

T_Http_S sendSmsCode(const QString &phone, const QString &pictureCode, const QString &uuid)
{
    TC_Author_SendCode request;
    request.phone = phone;
    request.code = pictureCode;
    request.uuid = uuid;
    TS_Author_SendCode reply;
    CJobManager::instance()->author_sendCode(request, reply);
    qDebug() << "author_sendCode reply" << reply.head.code << reply.head.msg;
    return reply.head;
}

}
