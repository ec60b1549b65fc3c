/*
 * Carries out moves of volumes and chapters that are given in the rows the user sees, after
 * turning them into the models' own rows. The volume model queues the write job for its moves
 * itself; chapter moves change the chapter models here and then go through queueChapterMove. Jobs
 * name chapters by local id, so the ids are read before rows shift. moveVolumePos and
 * moveChapterPos just set the drop line.
 */
#include "volume/cbookvolumecontroller.h"

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_chapters.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumemodel.h"
#include "volume/cbookvolumesortmodel.h"

void CBookVolumeController::moveVolume(int from, int to, int count)
{
    if (hasModels())
        m_volumeModel->moveItem(volumeModelRow(from), volumeModelRow(to), count);
}

void CBookVolumeController::moveVolumePos(int index, bool bottom)
{
    if (hasModels())
        m_volumeModel->setMoveLine(volumeModelRow(index), bottom);
}

void CBookVolumeController::moveChapterPos(int index, int fromVolumeId, int toVolumeId, bool bottom)
{
    // The drop line belongs to the volume under the pointer, so the source volume plays no part.
    Q_UNUSED(fromVolumeId)
    CBookChapterModel *chapters = hasModels() ? m_volumeModel->chapterModel(toVolumeId) : nullptr;
    if (chapters)
        chapters->setMoveLine(chapterModelRow(toVolumeId, index), bottom);
}

void CBookVolumeController::moveChapter(int from, int localFromVolumeId, int to, int localToVolumeId, bool bottom)
{
    if (!hasModels())
        return;
    if (localFromVolumeId == localToVolumeId)
        moveWithinVolume(from, to, localFromVolumeId, bottom);
    else
        moveBetweenVolumes(from, localFromVolumeId, to, localToVolumeId, bottom);
}

// Rows are the proxy's; the landing row is the one the drop line was drawn
// on, or its neighbour toward the dragged row when the line is on that side.
void CBookVolumeController::moveWithinVolume(int from, int to, int localVolumeId, bool bottom)
{
    CBookChapterModel *chapters = m_volumeModel->chapterModel(localVolumeId);
    if (!chapters || !m_volumeModel->chapterSortModel(localVolumeId))
        return;
    const int source = chapterModelRow(localVolumeId, from);
    int landing = chapterModelRow(localVolumeId, to);
    // Both ids are read before moveItem, after which these rows hold other chapters. The target id
    // stays that of the row with the line, even when the landing row becomes its neighbour.
    const int movedId = chapters->rowAt(source).chapter.localId;
    const int targetId = chapters->rowAt(landing).chapter.localId;
    // Dragging row 5 to below row 2 lands on row 3; dragging row 2 to above row 5 lands on row 4.
    if (to < from && bottom)
        landing = chapterModelRow(localVolumeId, to + 1);
    else if (from < to && !bottom)
        landing = chapterModelRow(localVolumeId, to - 1);
    chapters->moveItem(source, landing, 1);
    // Row 3 dropped below row 2 lands on 3 again: the source equals the landing row, and no job is
    // queued.
    if (m_book && from != to && source >= 0 && landing >= 0 && source != landing)
        queueChapterMove(localVolumeId, localVolumeId, movedId, targetId, bottom);
}

// The target is checked before the source row leaves: a refused position
// must not take the chapter out of its volume.
void CBookVolumeController::moveBetweenVolumes(int from, int localFromVolumeId, int to, int localToVolumeId,
                                               bool bottom)
{
    if (!m_book || !m_book->getVolume(localFromVolumeId) || !m_book->getVolume(localToVolumeId))
        return;
    CBookChapterModel *source = m_volumeModel->chapterModel(localFromVolumeId);
    CBookChapterModel *target = m_volumeModel->chapterModel(localToVolumeId);
    if (!source || !target || !m_volumeModel->chapterSortModel(localFromVolumeId)
        || !m_volumeModel->chapterSortModel(localToVolumeId))
        return;
    const int sourceRow = chapterModelRow(localFromVolumeId, from);
    if (sourceRow < 0)
        return;
    // An empty volume has no row to map, so the chapter goes to position 0 and the job gets 0 as
    // its target id.
    const bool empty = target->rowCount() == 0;
    const int landing = empty ? 0 : chapterModelRow(localToVolumeId, to);
    if (!target->acceptsInsert(landing)) {
        target->clearMoveLines();
        source->clearMoveLines();
        return;
    }
    const int targetId = empty ? 0 : target->rowAt(landing).chapter.localId;
    // A copy, because removeRow takes the original away while the insert and the job still need
    // its data. The landing row stays valid, as it counts in the other model.
    T_ChapterRow moved = source->rowAt(sourceRow);
    source->removeRow(moved.chapter.localId);
    // Set before the insert, so that the target model receives a row that already names its new
    // volume.
    moved.localVolumeId = localToVolumeId;
    target->insertRow(moved, landing, bottom);
    queueChapterMove(localFromVolumeId, localToVolumeId, moved.chapter.localId, targetId, bottom);
}

// Callers check m_book first, since it is used here without a test. A direction of 1 means below
// the target chapter, 0 above it.
void CBookVolumeController::queueChapterMove(int localFromVolumeId, int localToVolumeId, int localFromChapterId,
                                             int localToChapterId, bool bottom)
{
    TC_Chapter_Move request;
    request.custom.localBookId = m_book->localId;
    request.custom.jobType = WriteJob_ChapterMove;
    request.localFromVolumeId = localFromVolumeId;
    request.localToVolumeId = localToVolumeId;
    request.localFromChapterId = localFromChapterId;
    request.localToChapterId = localToChapterId;
    request.updateTime = int(serverNow());
    request.direction = bottom ? 1 : 0;
    jobs()->chapter_move(request);
}
