/*
 * Passes the account requests to the API client and, where a reply changes who is signed in,
 * brings the store, the database and the client's headers into line. author_login() ends in
 * loginSuccess(), while author_wxBindPhone() updates the signed-in author itself; both fetch the
 * profile through author_info(). The store's author record is shared by all these steps and is
 * changed in place.
 */
#include "manager/cuserjobmanager.h"

#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/corvanehttp.h"

namespace {
// Tells only whether the exchange took place: a request the service refused still gives
// kReplySuccess here.
int transportCode(int result)
{
    return result == 0 ? kReplySuccess : CUserJobManager::kTransportErrorCode;
}
}

CUserJobManager *CUserJobManager::instance()
{
    // Made on the first call and never deleted, so it stays usable while other static objects are
    // torn down.
    static CUserJobManager *manager = new CUserJobManager;
    return manager;
}

CUserJobManager::CUserJobManager()
    : m_http(COrvaneHttp::instance())
    , m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
    , m_ui(CUiManager::instance())
{
}

int CUserJobManager::author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply)
{
    return transportCode(m_http->author_wxCodeLogin(request, reply));
}

int CUserJobManager::author_forgetPwd(TC_Author_ForgetPwd &request, T_Http_S &reply)
{
    return transportCode(m_http->author_forgetPwd(request, reply));
}

int CUserJobManager::author_authNumber(TC_Account_AuthNumber &request, TS_Account_AuthNumber &reply)
{
    return m_http->account_authNumber(request, reply);
}

void CUserJobManager::author_info(TC_Author_Info &request, TS_Author_Info &reply)
{
    // Both checks are needed, as a completed exchange may still carry a refusal. Nothing is
    // returned, so the caller has to read the reply's head.
    if (m_http->author_info(request, reply) == 0 && reply.head.code == kReplySuccess)
        updateAuthorInfo(reply);
}

void CUserJobManager::author_info_asyn(TC_Author_Info &request)
{
    m_http->author_info_asyn(request);
}

void CUserJobManager::author_login(TC_Author_Login &request, TS_Author_Login &reply)
{
    if (m_http->author_login(request, reply) == 0 && reply.head.code == kReplySuccess)
        loginSuccess(reply.uid, reply.token);
}

void CUserJobManager::author_pollingWx(TC_Author_PollingWx &request)
{
    m_http->author_pollingWx_asyn(request);
}

int CUserJobManager::author_register(TC_Author_Register &request, TS_Author_Register &reply)
{
    return m_http->author_register(request, reply);
}

int CUserJobManager::author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply)
{
    return transportCode(m_http->author_sendCode(request, reply));
}

int CUserJobManager::author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_SetNewPwd &reply)
{
    return transportCode(m_http->author_setNewPwd(request, reply));
}

int CUserJobManager::author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply)
{
    if (m_http->author_wxBindPhone(request, reply) != 0)
        return kTransportErrorCode;
    TS_Author_Info &author = m_store->authorInfo;
    // A refusal, or a store without a signed-in user, ends here with the author untouched.
    if (reply.head.code != kReplySuccess || m_store->userConf.uid <= 0)
        return kReplySuccess;
    author.isBindWx = true;
    author.token = reply.token;
    author.uid = reply.uid;
    // The client gets the new token before the profile request below is sent.
    m_http->setToken(author.token);
    m_db->updateUser(&author);
    TC_Author_Info profile;
    profile.custom.jobType = WriteJob_AuthorInfo;
    // The store's author serves as the reply record, so updateAuthorInfo() receives the very
    // object it updates.
    author_info(profile, author);
    m_db->setLastLogin(author.uid);
    return kReplySuccess;
}

void CUserJobManager::loginSuccess(int uid, const QString &token)
{
    TS_Author_Info &author = m_store->authorInfo;
    m_http->setToken(token);
    author.uid = uid;
    // False means there is no row for this user yet; the profile is then fetched and a row added.
    // Otherwise the author and settings come from the database, without a profile request.
    if (!m_db->getUserData(uid, &author, &m_store->userConf)) {
        TC_Author_Info profile;
        profile.custom.jobType = WriteJob_AuthorInfo;
        author_info(profile, author);
        // Set again because the author was the reply record of the request just made.
        author.token = token;
        // Made once, on the first sign-in on this machine; read from the
        // user's row ever after.
        author.uniqueCode = makeUniqueCode(uid, serverNow());
        m_db->addUser(&author, &m_store->userConf);
        m_store->userConf.uid = author.uid;
    }
    // Differs only for a row read from the database with an older token; the branch above has
    // already set it.
    if (token != author.token) {
        author.token = token;
        m_db->updateToken(uid, token);
    }
    if (author.autoLogin)
        m_db->setLastLogin(uid);
    else
        m_db->clearLastLogin();
    // Comes this late because the code is known only once the row has been read or made.
    m_http->setUniqueCode(author.uniqueCode);
    if (author.uid > 0)
        loadTodayStatistics();
}
