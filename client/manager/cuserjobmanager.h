#ifndef CUSERJOBMANAGER_H
#define CUSERJOBMANAGER_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CUiManager;
struct TC_Account_AuthNumber;
struct TC_Author_ForgetPwd;
struct TC_Author_Info;
struct TC_Author_Login;
struct TC_Author_PollingWx;
struct TC_Author_Register;
struct TC_Author_SendCode;
struct TC_Author_SetNewPwd;
struct TC_Author_Update;
struct TC_Author_WxBindPhone;
struct TC_Author_WxCodeLogin;
struct TS_Account_AuthNumber;
struct TS_Author_Login;
struct TS_Author_Register;
struct TS_Author_SendCode;
struct TS_Author_SetNewPwd;
struct TS_Author_Update;
struct TS_Author_WxCodeLogin;

// The job manager of the author's account: the account operations, the
// completion of a sign-in, the author's profile and the queued profile
// update, the replies of the account job types, today's statistics and the
// statistics page's data. The author is the store's record; what changes
// lives in the store, the database and the API client's headers.
class CUserJobManager : public QObject
{
    Q_OBJECT
public:
    static CUserJobManager *instance();

    // The client's code of a synchronous request that failed in transport.
    static constexpr int kTransportErrorCode = 10002;

    // Account operations. The synchronous ones wait for the reply; where a
    // result is returned it is 10002 after a transport failure and 200
    // otherwise, unless said otherwise, and the service's own code stays in
    // the reply record.
    int author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply);
    int author_forgetPwd(TC_Author_ForgetPwd &request, T_Http_S &reply);
    // The transport's result itself.
    int author_authNumber(TC_Account_AuthNumber &request, TS_Account_AuthNumber &reply);
    // A profile reply with code 200 is applied to the signed-in author.
    void author_info(TC_Author_Info &request, TS_Author_Info &reply);
    // The author-information request, without a row; its reply comes back
    // as job type 2.
    void author_info_asyn(TC_Author_Info &request);
    // A reply with code 200 completes the sign-in.
    void author_login(TC_Author_Login &request, TS_Author_Login &reply);
    // Its reply comes back as job type 4 or 5.
    void author_pollingWx(TC_Author_PollingWx &request);
    // The transport's result itself; no sign-in follows.
    int author_register(TC_Author_Register &request, TS_Author_Register &reply);
    int author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply);
    int author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_SetNewPwd &reply);
    // Changes the author locally first; when the service does not take the
    // change it waits as the author's one queued profile row.
    void author_update(TC_Author_Update &request, TS_Author_Update &reply);
    // 200 also when the service refused; the caller reads the reply's code.
    int author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply);

    // Token, the user's row (made with its unique code on the first sign-in
    // on this machine), the last-login mark and today's statistics.
    void loginSuccess(int uid, const QString &token);
    // Copies the profile fields of a reply into the author and stores it.
    void updateAuthorInfo(TS_Author_Info &reply);
    // The local file of the author's head image, fetched only when it is
    // missing or no longer the picture of the author's address; empty when
    // the author has none or it cannot be had.
    QString avatarPath(bool save);
    static QString headImageFolder();

    // The reply of an account job type (2 to 8).
    void asynBack(int jobType, const QByteArray &bytes);
    // An account request of that type ended without an answer to read.
    void asynFailed(int jobType);
    // Runs a queued account row; the row belongs to the caller.
    JobRun execUserJob(const T_JobData &job);

    void loadTodayStatistics();
    // The statistics page's data as compact JSON: seven days, oldest first,
    // the all-time figures, the author's level and score.
    void authorCountJson(QString &out);

private:
    CUserJobManager();

    void asynAuthorInfo(const QByteArray &bytes);
    void asynAuthorPollingWx(const QByteArray &bytes);
    void asynAuthorPollingBindWx(const QByteArray &bytes);
    void asynAuthorNotice(const QByteArray &bytes);
    // The author's row; a failure puts the database error into the head.
    void storeAuthor(T_Http_S &head);
    // The queued form of the signed-in author's profile (job type 2).
    QString profileJobContent() const;
    void supersedeQueuedProfile();
    // Downloads the author's head image into the folder; true when a local
    // file came of it.
    bool fetchHeadImage();

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CUiManager *m_ui = nullptr;
    // The author's address changed but its picture could not be fetched:
    // the local file is the old picture until a fetch succeeds.
    bool m_headImageStale = false;
};

#endif
