#include "volume/cbookvolumecontroller.h"

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cbookjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_volumes.h"

namespace {
constexpr int kToastMs = 1000;

const T_Volume *highestLiveVolume(const T_Book &book)
{
    const T_Volume *highest = nullptr;
    for (const T_Volume *volume : book.volumes) {
        if (volume->status != 0 && (!highest || volume->orderNum > highest->orderNum))
            highest = volume;
    }
    return highest;
}

int nextVolumeOrder(const T_Book &book)
{
    int largest = 0;
    for (const T_Volume *volume : book.volumes)
        largest = qMax(largest, volume->orderNum);
    return largest + 1;
}
}

CBookVolumeController *CBookVolumeController::instance()
{
    static CBookVolumeController controller;
    return &controller;
}

QMap<int, int> CBookVolumeController::volumeChapterMap(int localVolumeId) const
{
    // The directory's models are built with its page; until then no volume
    // is held and a move keeps the stored positions.
    Q_UNUSED(localVolumeId)
    return {};
}

T_Volume *CBookVolumeController::createVolume(T_Book *book, bool fromReplay)
{
    if (!book)
        return nullptr;
    const T_Volume *highest = highestLiveVolume(*book);
    TC_Volume_Add request(book->localId, book->bookId, 0, nextVolumeOrder(*book), int(serverNow()),
                          nextVolumeName(highest ? highest->volumeName : QString()));
    request.custom.jobType = WriteJob_VolumeAdd;
    request.custom.synFlag = fromReplay ? 1 : 0;
    if (!CBookJobManager::instance()->volume_add(request)) {
        CUiManager::instance()->showErrorTips(tr("create volume failure"), kToastMs);
        return nullptr;
    }
    return book->getVolume(request.custom.localVolumeId);
}

// The directory's volume model comes with its page; until then there is
// nothing shown to reload.
void CBookVolumeController::refreshBook(T_Book *book)
{
    Q_UNUSED(book)
}
