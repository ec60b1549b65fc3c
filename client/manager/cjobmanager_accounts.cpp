/*
 * Checks that the texts an account request needs are there and passes the request to the user job
 * manager, which fills the caller's reply. A refusal is written into the same reply header as an
 * answer, so a window reads both in one place. Several operations then hand that header to
 * answerHeader, which logs it and asks for a new sign-in when it has expired. The two sign-ins
 * that take autoLogin store the choice in the shared author record before they forward.
 */
#include "manager/cjobmanager.h"

#include <initializer_list>

#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"

namespace {
constexpr int kSignInExpired = 300;

// True when every text is there; otherwise the reply says which code.
bool hasArguments(T_Http_S &head, std::initializer_list<const QString *> texts)
{
    // The check stops at the first empty text and does not say which one it was. A null QString
    // counts as empty, while a text of blanks passes.
    for (const QString *text : texts) {
        if (text->isEmpty()) {
            head.code = CJobManager::kMissingArgumentsCode;
            head.msg = QStringLiteral("参数不足");
            return false;
        }
    }
    // The header is untouched on this path, so what the reply holds afterwards comes from the call
    // that follows.
    return true;
}
}

// The reply's header goes to the log; an expired sign-in asks for a new one.
void CJobManager::answerHeader(T_Http_S &head)
{
    printSData(&head);
    // Other codes, failures included, cause nothing here: the caller reads them from the reply.
    if (head.code != kSignInExpired)
        return;
    // These are the steps onAnswered takes for an expired sign-in in an asynchronous reply, so
    // both kinds of request end alike for the author.
    m_ui->setRefreshFlag(false);
    m_ui->showSignInExpired();
}

void CJobManager::author_login(TC_Author_Login &request, TS_Author_Login &reply, bool autoLogin)
{
    if (!hasArguments(reply.head, {&request.phone, &request.password}))
        return;
    // Stored before the request goes out, and kept even when the sign-in is then refused by the
    // service. A request without phone or password leaves the earlier choice alone.
    m_store->authorInfo.autoLogin = autoLogin;
    m_userJobs->author_login(request, reply);
}

void CJobManager::author_register(TC_Author_Register &request, TS_Author_Register &reply)
{
    if (hasArguments(reply.head, {&request.phone, &request.code, &request.password}))
        m_userJobs->author_register(request, reply);
}

int CJobManager::author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply)
{
    // On a refusal the returned value equals reply.head.code; otherwise the result of the user job
    // manager is handed on.
    if (!hasArguments(reply.head, {&request.phone, &request.code, &request.uuid}))
        return kMissingArgumentsCode;
    return m_userJobs->author_sendCode(request, reply);
}

void CJobManager::author_forgetPassword(TC_Author_ForgetPwd &request, T_Http_S &reply)
{
    if (!hasArguments(reply, {&request.phone, &request.code, &request.password}))
        return;
    m_userJobs->author_forgetPwd(request, reply);
    answerHeader(reply);
}

void CJobManager::author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_SetNewPwd &reply)
{
    if (!hasArguments(reply.head, {&request.password, &request.newPassword}))
        return;
    m_userJobs->author_setNewPwd(request, reply);
    answerHeader(reply.head);
}

void CJobManager::author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply)
{
    if (!hasArguments(reply.head, {&request.nonceStr}))
        return;
    m_userJobs->author_wxCodeLogin(request, reply);
    answerHeader(reply.head);
}

void CJobManager::author_wxCodeLoginRemember(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply,
                                             bool autoLogin)
{
    if (!hasArguments(reply.head, {&request.nonceStr}))
        return;
    // This assignment is what sets the method apart from author_wxCodeLogin, which leaves the
    // stored choice as it is.
    m_store->authorInfo.autoLogin = autoLogin;
    m_userJobs->author_wxCodeLogin(request, reply);
    answerHeader(reply.head);
}

void CJobManager::author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply)
{
    if (!hasArguments(reply.head, {&request.phone, &request.code}))
        return;
    m_userJobs->author_wxBindPhone(request, reply);
    answerHeader(reply.head);
}

void CJobManager::author_pollingWx(TC_Author_PollingWx &request)
{
    // There is no reply to carry a refusal, so a request with an empty nonceStr is dropped without
    // a word to the caller.
    if (!request.nonceStr.isEmpty())
        m_userJobs->author_pollingWx(request);
}

void CJobManager::account_authNumber(TC_Account_AuthNumber &request, TS_Account_AuthNumber &reply)
{
    m_userJobs->author_authNumber(request, reply);
}

void CJobManager::author_info(TC_Author_Info &request, TS_Author_Info &reply)
{
    m_userJobs->author_info(request, reply);
    answerHeader(reply.head);
}

void CJobManager::author_update(TC_Author_Update &request, TS_Author_Update &reply)
{
    m_userJobs->author_update(request, reply);
    answerHeader(reply.head);
}

void CJobManager::authorCountJson(QString &out)
{
    m_userJobs->authorCountJson(out);
}
