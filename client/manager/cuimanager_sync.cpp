#include "manager/cuimanager.h"

#include <QDebug>
#include <QWidget>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"

void CUiManager::backupsDb()
{
    const QString path = COrvaneDb::databasePath();
    qDebug().noquote() << "bbbbbbbackupsDb" << path;
    if (!COrvaneDb::copyToBackup(path))
        qDebug().noquote() << "backup of the database failed" << path;
}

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
