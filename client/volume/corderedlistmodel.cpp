#include "volume/corderedlistmodel.h"

#include <QDebug>

bool COrderedListModel::beginOrderMove(int from, int to)
{
    const int count = rowCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return false;
    }
    const int destination = from < to ? to + 1 : to;
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination)) {
        qDebug() << "beginMoveRows error:" << from << destination;
        return false;
    }
    return true;
}

void COrderedListModel::notifyRow(int row)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

// The rows from first to last, when first is a row; only the rows a change
// touched, so that its cost follows the rows changed.
void COrderedListModel::notifyRows(int first, int last)
{
    if (first >= 0 && last >= first)
        emit dataChanged(index(first), index(last));
}

void COrderedListModel::notifyAll()
{
    notifyRows(0, rowCount() - 1);
}
