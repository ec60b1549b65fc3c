/*
 * Sorts the volumes by the model's OrderNumRole and hands the sort flag on to setDescending.
 */
#include "volume/cbookvolumesortmodel.h"

#include <QDebug>

#include "volume/cbookvolumemodel.h"

CBookVolumeSortModel::CBookVolumeSortModel(QObject *parent)
    : COrderedSortModel(CBookVolumeModel::OrderNumRole, parent)
{
}

void CBookVolumeSortModel::setVolumeSort(int flag)
{
    qDebug() << "setVolumeSort" << flag;
    setDescending(flag);
}
