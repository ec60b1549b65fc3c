#include "volume/corderedsortmodel.h"

COrderedSortModel::COrderedSortModel(int orderRole, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_orderRole(orderRole)
{
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

bool COrderedSortModel::filterAcceptsRow(int, const QModelIndex &) const
{
    return true;
}

bool COrderedSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int a = sourceModel()->data(left, m_orderRole).toInt();
    const int b = sourceModel()->data(right, m_orderRole).toInt();
    return m_descending == 0 ? a < b : a > b;
}

void COrderedSortModel::setDescending(int flag)
{
    m_descending = flag;
    invalidate();
}
