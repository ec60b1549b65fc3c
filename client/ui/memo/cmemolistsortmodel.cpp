/*
 * Puts the source model's rows in order of updateTime and hands their display values through
 * unchanged. Dynamic sorting reacts to the source's change signals, while a switch of direction
 * has to call invalidate itself.
 */
#include "ui/memo/cmemolistsortmodel.h"

#include "common/bookrecords.h"

CMemoListSortModel::CMemoListSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // Stays ascending for both directions: lessThan turns round instead, so 200 comes before 100
    // under newest first.
    sort(0, Qt::AscendingOrder);
}

void CMemoListSortModel::setNewestFirst(bool newestFirst)
{
    m_newestFirst = newestFirst;
    invalidate();
}

QVariant CMemoListSortModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return sourceModel()->data(mapToSource(index), role);
}

bool CMemoListSortModel::filterAcceptsRow(int, const QModelIndex &) const
{
    return true;
}

bool CMemoListSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int leftTime = sourceModel()->data(left, Qt::DisplayRole).value<T_Memo>().updateTime;
    const int rightTime = sourceModel()->data(right, Qt::DisplayRole).value<T_Memo>().updateTime;
    return m_newestFirst ? leftTime > rightTime : leftTime < rightTime;
}
