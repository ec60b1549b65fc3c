#ifndef CUSERJOBMANAGER_H
#define CUSERJOBMANAGER_H

#include <QByteArray>
#include <QObject>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CUiManager;
struct TC_Author_Info;

// The job manager of the author's account: the account operations, the
// completion of a sign-in, the author's profile and the queued profile
// update, the replies of the account job types and today's statistics.
class CUserJobManager : public QObject
{
    Q_OBJECT
public:
    static CUserJobManager *instance();

    // The author-information request, without a row; its reply comes back
    // as job type 2.
    void author_info_asyn(TC_Author_Info &request);
    // The reply of an account job type (2 to 8).
    void asynBack(int jobType, const QByteArray &bytes);
    // Runs a queued account row; the row belongs to the caller.
    JobRun execUserJob(const T_JobData &job);
    void loadTodayStatistics();

private:
    CUserJobManager();

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CUiManager *m_ui = nullptr;
};

#endif
