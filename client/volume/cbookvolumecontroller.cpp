#include "volume/cbookvolumecontroller.h"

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
