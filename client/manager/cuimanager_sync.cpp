#include "manager/cuimanager.h"

#include <QDebug>
#include <QWidget>

#include "manager/cpublicmanager.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/sub/widget_recyclebin.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_left.h"
#include "ui/creation/widget_creation_top.h"
#include "volume/cbookvolumecontroller.h"

// The editor goes first: the tabs may hand the editor a neighbour's
// chapter, which must not save over the one going.
void CUiManager::closeChapter(int localBookId, int localChapterId)
{
    if (!m_creation)
        return;
    T_Chapter *chapter = m_store->getChapter(localBookId, localChapterId);
    if (!chapter)
        return;
    if (m_creation->getContentWidget()->getChapter() == chapter)
        releaseEditorChapter();
    CBookVolumeController::instance()->dropChapter(*chapter);
    m_creation->getTopWidget()->dropChapterTab(chapter);
    if (Widget_RecycleBin *bin = m_creation->getLeftWidget()->recycleBin())
        bin->forgetChapter(localBookId, localChapterId);
}
