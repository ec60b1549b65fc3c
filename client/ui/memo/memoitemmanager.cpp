#include "ui/memo/memoitemmanager.h"

MemoItemManager *MemoItemManager::instance()
{
    static MemoItemManager manager;
    return &manager;
}

// The memo list window and the sticky notes arrive with the memo windows;
// until then no list exists and nothing is changed.
bool MemoItemManager::memoInserted(int row)
{
    Q_UNUSED(row)
    return false;
}

bool MemoItemManager::deleteMemo(int row, int localId, bool fromSync)
{
    Q_UNUSED(row)
    Q_UNUSED(localId)
    Q_UNUSED(fromSync)
    return false;
}

bool MemoItemManager::updateMemo(int row, int localId, bool refreshWindow)
{
    Q_UNUSED(row)
    Q_UNUSED(localId)
    Q_UNUSED(refreshWindow)
    return false;
}

// No memo window is open before the memo windows exist.
void MemoItemManager::closeAll()
{
}
