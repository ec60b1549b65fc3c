#include "manager/csystemmanager.h"

#include <QDebug>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "remote/corvanehttp.h"

namespace {
constexpr int kSuccess = 200;
}

CSystemManager *CSystemManager::getInstance()
{
    static CSystemManager *manager = new CSystemManager;
    return manager;
}

CSystemManager::CSystemManager()
    : m_http(COrvaneHttp::instance())
    , m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
{
}

void CSystemManager::clearUpdateData()
{
}

int CSystemManager::checkSystemData(TS_SynchronizaTion_SynData &local)
{
    Q_UNUSED(local)
    return kSuccess;
}

JobRun CSystemManager::execSystemJob(const T_JobData &row)
{
    qDebug() << "CSystemManager::execSystemJob" << row.jobId << row.jobType;
    return JobRun::Waiting;
}

void CSystemManager::asynBack(int jobType, const QByteArray &reply)
{
    qDebug() << "CSystemManager::asynBack" << jobType << reply.size();
}

void CSystemManager::onCheckNetWorkTimeOut()
{
}
