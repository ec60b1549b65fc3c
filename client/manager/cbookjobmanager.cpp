#include "manager/cbookjobmanager.h"

#include <QDebug>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/corvanehttp.h"

CBookJobManager *CBookJobManager::instance()
{
    static CBookJobManager *manager = new CBookJobManager;
    return manager;
}

CBookJobManager::CBookJobManager()
    : m_http(COrvaneHttp::instance())
    , m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
    , m_ui(CUiManager::instance())
{
}

bool CBookJobManager::loadBooks()
{
    return m_db->getBooks(m_store->authorInfo.uid, m_store->bookList, m_store->recycledBookList);
}

JobRun CBookJobManager::execUserJob(const T_JobData &row)
{
    qDebug() << "CBookJobManager::execUserJob" << row.jobId << row.jobType;
    return JobRun::Waiting;
}

void CBookJobManager::asynBack(int jobType, int localBookId, const QByteArray &body)
{
    qDebug() << "CBookJobManager::asynBack" << jobType << localBookId << body.size();
}
