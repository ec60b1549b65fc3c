#include "manager/cuimanager.h"

#include <QDebug>
#include <QWidget>

#include "manager/cpublicmanager.h"
#include "ui/creation/widget_creation.h"

void CUiManager::closeChapter(int localBookId, int localChapterId)
{
    if (!m_creation)
        return;
    T_UserConf &conf = m_store->userConf;
    if (conf.currentBookId != localBookId || conf.currentChapterId != localChapterId)
        return;
    saveChapter();
    conf.currentChapterId = 0;
    m_creation->close();
}
