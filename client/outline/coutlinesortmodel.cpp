/*
 * Decides which outline rows the page lists and in what order, reading both from the source
 * model's roles; a new filter type only re-runs the filter.
 */
#include "outline/coutlinesortmodel.h"

#include "outline/coutlinemodel.h"

COutlineSortModel::COutlineSortModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // Ascending puts first whatever lessThan ranks as smaller; the highest-first order is made
    // inside lessThan.
    sort(0, Qt::AscendingOrder);
}

void COutlineSortModel::setFilterType(int type)
{
    m_filterType = type;
    invalidateFilter();
}

// An entry being edited keeps its place even once its type leaves the filter.
bool COutlineSortModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return shows(index.data(COutlineModel::TypeRole).toInt(), index.data(COutlineModel::EditRole).toBool());
}

bool COutlineSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Local id 0 marks the unsaved entry, which goes first whatever its order number.
    const bool leftUnsaved = left.data(COutlineModel::LocalIdRole).toInt() == 0;
    const bool rightUnsaved = right.data(COutlineModel::LocalIdRole).toInt() == 0;
    if (leftUnsaved != rightUnsaved)
        return leftUnsaved;
    const int leftOrder = left.data(COutlineModel::OrderNumRole).toInt();
    const int rightOrder = right.data(COutlineModel::OrderNumRole).toInt();
    if (leftOrder != rightOrder)
        return leftOrder > rightOrder;
    // Equal order numbers keep the source order.
    return left.row() < right.row();
}
