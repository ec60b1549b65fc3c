#ifndef CBOOKVOLUMESORTMODEL_H
#define CBOOKVOLUMESORTMODEL_H

#include "volume/corderedsortmodel.h"

// The volumes of the book in the author's order: the page's volume list.
class CBookVolumeSortModel : public COrderedSortModel
{
    Q_OBJECT
public:
    explicit CBookVolumeSortModel(QObject *parent = nullptr);

    void setVolumeSort(int flag);
};

#endif
