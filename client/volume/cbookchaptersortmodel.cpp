/*
 * Sorts one volume's chapters by order number and finds the selected one by asking each shown row
 * in turn for its selected flag.
 */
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

int CBookChapterSortModel::selectedRow() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (index(row, 0).data(CBookChapterModel::SelectedRole).toBool())
            return row;
    }
    return -1;
}
