#include "manager/cuimanager.h"

#include <QDebug>
#include <atomic>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"

namespace {
std::atomic_bool managerMade{false};
}

CUiManager *CUiManager::instance()
{
    static CUiManager manager;
    return &manager;
}

bool CUiManager::exists()
{
    return managerMade.load();
}

CUiManager::CUiManager()
    : m_db(COrvaneDb::instance())
    , m_store(CPublicManager::instance())
    , m_qssManager(CQssManager::instance())
{
    managerMade.store(true);
}

CUiManager::~CUiManager() = default;

void CUiManager::showDbError(const QString &text)
{
    qDebug().noquote() << text;
}

void CUiManager::cleanCreationScroll()
{
    emit sig_CleanCreationScroll();
}
