#include "manager/csyndatamanager.h"

#include <QDebug>

#include "common/jobtypes.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/corvanehttp.h"

CSynDataManager *CSynDataManager::getInstance()
{
    static CSynDataManager *manager = new CSynDataManager;
    return manager;
}

CSynDataManager::CSynDataManager()
    : m_http(COrvaneHttp::instance())
    , m_store(CPublicManager::instance())
    , m_bookJobs(CBookJobManager::instance())
    , m_userJobs(CUserJobManager::instance())
    , m_ui(CUiManager::instance())
    , m_db(COrvaneDb::instance())
{
}

void CSynDataManager::requestSynData()
{
    T_Http_Custom custom;
    custom.jobType = WriteJob_ChangeList;
    m_http->synchronizaTion_synBookData_asyn(custom);
}

void CSynDataManager::onGetSynData(const QByteArray &body)
{
    qDebug() << "CSynDataManager::onGetSynData" << body.size();
}

void CSynDataManager::execNext()
{
    qDebug() << "CSynDataManager::execNext";
}
