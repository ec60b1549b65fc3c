#include "manager/cuimanager.h"

#include <atomic>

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
{
    managerMade.store(true);
}

CUiManager::~CUiManager() = default;
