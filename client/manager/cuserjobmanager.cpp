#include "manager/cuserjobmanager.h"

#include <QDebug>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_author.h"
#include "remote/corvanehttp.h"

CUserJobManager *CUserJobManager::instance()
{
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

void CUserJobManager::author_info_asyn(TC_Author_Info &request)
{
    m_http->author_info_asyn(request);
}

void CUserJobManager::asynBack(int jobType, const QByteArray &bytes)
{
    qDebug() << "CUserJobManager::asynBack" << jobType << bytes.size();
}

JobRun CUserJobManager::execUserJob(const T_JobData &job)
{
    qDebug() << "CUserJobManager::execUserJob" << job.jobId << job.jobType;
    return JobRun::Waiting;
}

void CUserJobManager::loadTodayStatistics()
{
}
