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

void COrderedListModel::notifyAll()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}
