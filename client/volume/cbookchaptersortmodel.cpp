#include "volume/cbookchaptersortmodel.h"

#include "volume/cbookchaptermodel.h"

CBookChapterSortModel::CBookChapterSortModel(QObject *parent)
    : COrderedSortModel(CBookChapterModel::OrderNumRole, parent)
{
}

void CBookChapterSortModel::setChapterSort(int flag)
{
    setDescending(flag);
}
